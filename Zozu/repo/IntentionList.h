// A list of the trader's own intention declarations: the grid of its query (values trimmed of
// spaces, DIR and HG_STATUS shown by their captions, a zero amount empty, the selected row
// green for "S" and red otherwise), 新增 opening the entry under its key with its caption,
// 撤销 withdrawing the selected declaration after asking, 刷新 reloading the list.
#pragma once

#include <functional>

#include "ListForm.h"
#include "OpenWindow.h"

struct IntentionListSpec {
  AnsiString caption;
  int width, height;
  AnsiString meta;
  int query;
  AnsiString entryKey;
  TWindowCreator entryCreator;
  AnsiString entryCaption;
  AnsiString withdrawCommand;
  // The withdrawal's text for the selected record.
  std::function<AnsiString(const AnsiString& record)> withdrawText;
};

class TIntentionListForm : public TListForm {
  Q_OBJECT
 public:
  TIntentionListForm(const IntentionListSpec& spec, QWidget* owner = nullptr);
  void TeButton1Click(QObject* Sender);
  void TeThemeButton1Click(QObject* Sender);
  // Asks, sends the withdrawal of the selected declaration and removes its row.
  void TeThemeButton3Click(QObject* Sender);
  // Shows a reply of the query as the list's own refresh does (the entry's reload after its
  // declaration).
  void ShowReply(const AnsiString& reply);
  // The reply with every record's values trimmed of spaces.
  static AnsiString TrimmedReply(const AnsiString& reply);

 protected:
  AnsiString RequestText() override { return "~"; }
  AnsiString FetchText() override;
  void RowSelected(const AnsiString& record) override;

 private:
  IntentionListSpec intention_;
};
