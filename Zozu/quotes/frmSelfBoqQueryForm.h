// 双向报价: the own participant's two-way quotes (query 3000 + participant), the withdrawal of the
// selected one (1001), the quote entry window for a new quote or for modifying the selected
// one, the filter to the own trader's quotes and the security information over a code.
#pragma once

#include <functional>

#include "OwnQuoteList.h"

class TbsSkinComboBox;
class TLabel;

// What the quote entry window offers to the hand-over of a quote to modify; the entry window's
// registration sets it. Without a creator the buttons open nothing.
struct QuoteEntryHooks {
  TWindowCreator create;
  std::function<void(QWidget* entry)> loadBondList;
  std::function<void(QWidget* entry, int row)> setModifyRow;
  std::function<void(QWidget* entry, const AnsiString& companies)> setCounterparties;
  std::function<void(QWidget* entry)> enterModifyMode;
};
extern QuoteEntryHooks BoqManageEntry;

class TSelfBoqQueryForm : public TOwnQuoteList {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SelfBoqQuery";
  explicit TSelfBoqQueryForm(QWidget* owner = nullptr);

  TbsSkinComboBox* TYPE;
  TLabel* TitleLabel;
  // The grid row of the selected record; 0 until a row is selected.
  int SelectedRow = 0;
  // The settlement-place code of the row being formatted.
  AnsiString RowPlaceCode;

  void FormCreate();
  void TeButton1Click(QObject* Sender);
  void TeThemeButton1Click(QObject* Sender);
  void TeThemeButton2Click(QObject* Sender);
  void TeThemeButton3Click(QObject* Sender);
  void TYPEChange();
  void XMLGrid1DataChange();
  void XMLGrid1Format(const AnsiString& aFieldName, AnsiString& aVal);

 protected:
  void RowSelected(const AnsiString& record) override;
};

QWidget* CreateSelfBoqQueryForm();
