/*
 * Two descriptions built here, one for the list of waiting declarations and one for its answer
 * form, configure the base classes, and the list's buttons join them by opening the form with a
 * mode and the record.
 */
#include "frmDemoInbox.h"

#include "Exceptions.h"
#include "ServletPaths.h"

namespace {
AnswerSpec DemoAnswerSpec() {
  AnswerSpec s;
  s.form.caption = "示例申报确认";
  s.form.width = 420;
  s.form.height = 200;
  s.form.columns = 2;
  s.form.path = servlet::kQuote;
  s.shown = {{"REQUESTNO", "要约号"}, {"BONDID", "证券代码"}, {"NAME", "对手方"}, {"PRICE", "价格"}};
  // Both numbers are repeated as text in AcceptNo and RefuseNo, so change them together.
  s.accept = 1948;
  s.refuse = 1949;
  // ACCOUNTID names the input the constructor adds, not a shown field; a refusal leaves it out.
  s.acceptFields = {"BONDID", "ACCOUNTID", "REQUESTNO"};
  s.refuseFields = {"BONDID", "REQUESTNO"};
  s.okCaption = "示例申报确认";
  s.rejectCaption = "示例申报拒绝";
  return s;
}
}  // namespace

TDemoAnswerForm::TDemoAnswerForm(QWidget* owner) : TAnswerForm(DemoAnswerSpec(), owner) {
  ACCOUNTID = AddOwnInput("本方证券账户", new TbsSkinEdit(ImagePanel1, "ACCOUNTID"));
  ACCOUNTID->SetCharCase(ecUpperCase);
  ACCOUNTID->SetMaxLength(10);
}

void TDemoAnswerForm::Check() {
  // An account of spaces only counts as empty too.
  if (Trim(ACCOUNTID->Text()).empty()) throw AppException("本方证券账户为空！");
}

const InboxSpec& TDemoInboxForm::Spec() {
  // Built on the first call; later calls return the same object.
  static const InboxSpec spec = [] {
    InboxSpec s;
    s.list.caption = "示例申报确认";
    s.list.width = 500;
    s.list.height = 300;
    s.list.meta =
        "<Meta><REQUESTNO PK=\"REQUESTNO\">要约号</REQUESTNO><BONDID>证券代码</BONDID><NAME>对手方</NAME>"
        "<PRICE Type=\"number\">价格</PRICE></Meta>";
    s.list.buttonsOnTop = true;
    auto answer = [](const char* mode) {
      // Keeps only the pointer, which stays valid because the modes are string literals.
      return [mode](TListForm& f, const AnsiString& record) {
        // The unchecked cast relies on this spec being given to a TInboxForm.
        static_cast<TInboxForm&>(f).OpenAnswer<TDemoAnswerForm>(TDemoAnswerForm::Key, mode, record);
      };
    };
    s.list.buttons = {{"TeThemeButton1", "确认(&N)", "", true, kChooseOneRecord, answer("OK")},
                      {"TeThemeButton3", "拒绝(&D)", "", true, kChooseOneRecord, answer("REJECT")}};
    s.kind = 'U';
    s.window = "TDemoInboxForm";
    s.lamp = "rspic";
    s.functionCode = "DEMOINBOX";
    return s;
  }();
  return spec;
}

TDemoInboxForm::TDemoInboxForm(QWidget* owner) : TInboxForm(Spec(), owner) {}
