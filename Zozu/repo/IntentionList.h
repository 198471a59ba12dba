// A list of the trader's own intention declarations: the grid of its query (values trimmed of
// spaces, DIR and HG_STATUS shown by their captions, a zero amount empty, the selected row
// green for "S" and red otherwise), 新增 opening the entry under its key with its caption,
// 撤销 withdrawing the selected declaration after asking, 刷新 reloading the list.
#pragma once

#include <functional>
#include <vector>

#include "ListForm.h"
#include "OpenWindow.h"

// The buttons 新增(&N) and 撤销(&D), calling the form's TeThemeButton1Click and
// TeThemeButton3Click, and 刷新(&R) reloading the list, of a declaration list of type F.
template <class F>
std::vector<ListButton> DeclarationListButtons() {
  auto own = [](TListForm& f) -> F& { return static_cast<F&>(f); };
  return {
      {"TeThemeButton1", "新增(&N)", "", false, "",
       [own](TListForm& f, const AnsiString&) { own(f).TeThemeButton1Click(nullptr); }},
      {"TeThemeButton3", "撤销(&D)", "", false, "",
       [own](TListForm& f, const AnsiString&) { own(f).TeThemeButton3Click(nullptr); }},
      {"TeButton1", "刷新(&R)", "", false, "", [](TListForm& f, const AnsiString&) { f.Refresh(); }},
  };
}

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
  bool keepsLeftRecord = false;  // a withdrawn declaration stays selected (see ListSpec)
  bool duplicates = false;       // the refresh keeps every row of a repeated number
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
  // The reply with every record's values trimmed of spaces, its records cut with the grid's
  // fields.
  AnsiString TrimmedReply(const AnsiString& reply);

 protected:
  AnsiString RequestText() override { return "~"; }
  AnsiString FetchText() override;
  void RowSelected(const AnsiString& record) override;

 private:
  IntentionListSpec intention_;
};
