/*
 * Runs a list of intention declarations whose query, captions, entry window and withdrawal all
 * come from an IntentionListSpec. ListOf turns the spec into the settings of TListForm, and the
 * form keeps a copy in intention_ for its button handlers. FetchText and ShowReply both pass the
 * reply through TrimmedReply, so a row reads the same whichever way it came in.
 */
#include "IntentionList.h"

#include <algorithm>

#include "BaseData.h"
#include "Colors.h"
#include "baseForm.h"
#include "HttpClient.h"
#include "InboxForm.h"
#include "Messages.h"
#include "RecordText.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"

namespace {

ListSpec ListOf(const IntentionListSpec& p) {
  ListSpec s;
  s.caption = p.caption;
  s.width = p.width;
  s.height = p.height;
  s.meta = p.meta;
  s.query.request.number = p.query;
  s.query.request.wait = false;
  s.query.fieldRows = true;
  s.query.duplicates = p.duplicates;
  s.buttonsOnTop = true;
  s.buttons = DeclarationListButtons<TIntentionListForm>();
  s.keepsLeftRecord = p.keepsLeftRecord;
  return s;
}

}  // namespace

TIntentionListForm::TIntentionListForm(const IntentionListSpec& spec, QWidget* owner)
    : TListForm(ListOf(spec), owner), intention_(spec) {
  btn_commit->hide();
  btn_commit->setEnabled(false);
  btn_close->hide();
  btn_close->setEnabled(false);
  // Codes become captions here. HG_FRISTJE is compared with "0" exactly, so a text such as "0.00"
  // stays visible.
  Grid->OnFormat = [](TXMLGrid*, const AnsiString& field, AnsiString& value) {
    const AnsiString name = Trim(field);
    if (name == "DIR") value = BaseData().GetCaption("BOND_DIR_HG", Trim(value), "");
    else if (name == "HG_STATUS") value = BaseData().GetCaption("HG_ORDER_STATUS", Trim(value), "");
    else if (name == "HG_FRISTJE" && value == "0") value = "";
  };
}

// Rebuilds the reply with "~" between fields and "^" between records, with neither at the end: two
// records of two fields become "a~b^c~d". A blank reply gives an empty text.
AnsiString TIntentionListForm::TrimmedReply(const AnsiString& reply) {
  if (Trim(reply).empty()) return "";
  // A record has the grid's fields, in the grid's order.
  std::vector<AnsiString> names;
  int key = -1;
  // A negative count is raised to 0 before the cast, since as a size_t it would become a huge
  // width.
  const size_t width = static_cast<size_t>(std::max(Grid->GetFieldNames(names, key), 0));
  AnsiString out;
  bool first = true;
  rec::ForEachLine(reply, width, [&](std::string_view line) {
    if (!first) out += "^";
    first = false;
    const std::vector<AnsiString> fields = rec::Fields(line, width);
    for (size_t f = 0; f < fields.size(); ++f) out += (f ? "~" : "") + Trim(fields[f]);
  });
  return out;
}

AnsiString TIntentionListForm::FetchText() { return TrimmedReply(TListForm::FetchText()); }

// The grid is cleared first, so an empty reply leaves an empty list instead of the old rows.
void TIntentionListForm::ShowReply(const AnsiString& reply) {
  Grid->Clear();
  const AnsiString text = TrimmedReply(reply);
  if (!text.empty()) Grid->AppendFieldRecords(text, true);
}

void TIntentionListForm::TeButton1Click(QObject*) { Refresh(); }

void TIntentionListForm::TeThemeButton1Click(QObject*) {
  if (auto* f = qobject_cast<TbaseForm*>(OpenOrActivateWindow(intention_.entryKey, intention_.entryCreator)))
    f->SetCaption(intention_.entryCaption);
}

void TIntentionListForm::TeThemeButton3Click(QObject*) {
  Guard(this, [&] {
    if (!HasSelection()) {
      ShowInfoOwned(this, kChooseOneRecord);
      return;
    }
    // The record and its text are taken before the question is asked, so a selection that changes
    // while the box is open can't alter what is withdrawn or which row is removed.
    const AnsiString record = SelectedRecord();
    const AnsiString text = intention_.withdrawText(record);
    if (CurrentMessageService().Show(this, "是否要撤销该条数据？", "提示！", MessageKind::OkCancel) != MessageOk) return;
    http->SetParameter("msg", text);
    http->SetParameter("cmd", intention_.withdrawCommand);
    http->SendQuiet(servlet::kQuote, text);
    (void)http->GetResult();
    // Reached only when the request hasn't thrown; otherwise the row stays.
    Grid->RemoveRecord(record);
    ShowInfoOwned(this, "撤销成功！");
  });
}

void TIntentionListForm::RowSelected(const AnsiString& record) {
  Grid->OptionsSet().RowSelectedBack = GetRootAttribute(record, "DIR", "") == "S" ? clGreen : clRed;
}
