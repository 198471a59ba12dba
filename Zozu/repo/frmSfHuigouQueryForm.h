// The participant's tri-party repo intention quotes (query 3141), opened by SFYXSB; a new
// quote is entered in the intention entry, a selected one withdrawn with 1171.
#pragma once

#include "ListForm.h"

class TSfHuigouQueryForm : public TListForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFYXSB";
  explicit TSfHuigouQueryForm(QWidget* owner = nullptr);
  void TeButton1Click(QObject* Sender);
  void TeThemeButton1Click(QObject* Sender);
  // Asks, sends 1171 with the selected declaration number and removes its row.
  void TeThemeButton3Click(QObject* Sender);
  // Shows a 3141 reply (the entry's reload after its declaration).
  void ShowReply(const AnsiString& reply);
  // The reply with every record's values trimmed of spaces.
  static AnsiString TrimmedReply(const AnsiString& reply);

 protected:
  AnsiString RequestText() override { return "~"; }
  AnsiString FetchText() override;
  void RowSelected(const AnsiString& record) override;
};
