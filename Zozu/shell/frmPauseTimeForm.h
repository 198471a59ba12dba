// The market-making duration monitor ("做市持续时间监控"): a table the server pushes whole, the
// first record naming the columns. It shows itself when a tracked value above 30 changed.
// Resident: made hidden after login, closing hides it.
#pragma once
#include <vector>

#include "AnsiString.h"
#include "ListForm.h"

class TPauseTimeForm : public TListForm {
  Q_OBJECT
 public:
  explicit TPauseTimeForm(QWidget* owner = nullptr);
  ~TPauseTimeForm() override;

  TXMLGrid* xgrid_Pausetime;

  static constexpr int kTableColumns = 1000;
  static constexpr int kInitialRows = 100;

  // The pushed monitor table: records joined by "^", fields by "~"; record 1 the names.
  void TradeLogMsg(const AnsiString& text);
  // One data record of the row currentRow; empty when its number of values is not the
  // number of columns. Notes changed tracked values on the way.
  AnsiString MakeMonitorRecord(const AnsiString& line);
  void EnsureCapacity(int rows, int columns);
  void FormDestroy(QObject* Sender);

  // The grid's current column definition, one line each.
  const std::vector<AnsiString>& MetaLines() const { return metaLines; }
  int TableRows() const { return static_cast<int>(valueTable.size() / kTableColumns); }
  int StoredValue(int row, int column) const;

 private:
  std::vector<AnsiString> metaLines;
  AnsiString lastText;
  bool changed = false;
  std::vector<int> valueTable;  // rows x kTableColumns
  int rowCount = 0, columnCount = 0;
  int currentRow = 0, currentColumn = 0;
};
