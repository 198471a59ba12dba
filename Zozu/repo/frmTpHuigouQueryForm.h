// The trader's own agreement repo intention declarations (query "3117~"), opened by YXSB under
// the key TpHuigouQuery: 新增 opens the intention entry, 撤销 withdraws the selected declaration
// with 1141, 刷新 reloads the list.
#pragma once

#include "ListForm.h"

class TTpHuigouQueryForm : public TListForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "TpHuigouQuery";
  explicit TTpHuigouQueryForm(QWidget* owner = nullptr);
  void TeButton1Click(QObject* Sender);
  void TeThemeButton1Click(QObject* Sender);
  // Asks, sends 1141 with the selected declaration's bond and number and removes its row.
  void TeThemeButton3Click(QObject* Sender);
  // Shows a 3117 reply as the list's own refresh does (the entry's reload after a declaration).
  void ShowReply(const AnsiString& reply);

 protected:
  AnsiString RequestText() override { return "~"; }
  AnsiString FetchText() override;
  void RowSelected(const AnsiString& record) override;
};
