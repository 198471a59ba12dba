// The window list ("激活"): every window registered by key, also those beyond the Window menu;
// the chosen one is brought to the front through the dispatcher. Resident: closing hides it.
#pragma once
#include "AnsiString.h"
#include "baseForm.h"

class QTreeWidget;

class TMoreWindowForm : public TbaseForm {
  Q_OBJECT
 public:
  explicit TMoreWindowForm(QWidget* owner = nullptr);

  QTreeWidget* lsv_WindowName;  // caption; hidden columns 1 key and 2 menu mark
  TbsSkinButton* bsSkinButton1;
  TbsSkinButton* bsSkinButton2;

  // Appends one row: the window's caption now, its key and its menu mark.
  void AddWindowEntry(QWidget* window, const AnsiString& key, const AnsiString& mark);
  // Shows the rows of the window list again (the registry changed); the selected key stays
  // selected while its row is there.
  void ShowRows();
  void ActivateSelected();
  void FormShow(QObject* Sender) override;
  void FormClose(QObject* Sender, TCloseAction& Action) override;

  // The rows as shown: caption, key, mark.
  int RowCount() const;
  AnsiString RowText(int row, int column) const;
  int SelectedIndex() const;
  void SelectIndex(int row);
};
