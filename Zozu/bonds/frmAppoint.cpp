/*
 * Takes an account and a trading unit, checks both, and after a successful declaration opens or
 * refreshes the list of appointed trades. The first failing check raises an exception, which ends
 * the checks.
 */
#include "frmAppoint.h"

#include "Exceptions.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "frmAppointManage.h"

namespace {

EntrySpec AppointSpec() {
  EntrySpec s;
  s.caption = "指定交易录入";
  s.width = 300;
  s.height = 150;
  s.path = servlet::kQuote;
  s.command = 1263;
  s.fields = {"ACCOUNT", "FIRMID"};
  s.success = "录入成功！";
  return s;
}

// Empty text passes, so callers test for emptiness first. The unsigned type keeps bytes above 127
// positive, and both character tests reject them.
bool AllOf(const AnsiString& text, bool (*ok)(unsigned char)) {
  for (unsigned char c : text)
    if (!ok(c)) return false;
  return true;
}

}  // namespace

TAppointForm::TAppointForm(QWidget* owner) : TEntryForm(AppointSpec(), owner) {
  ACCOUNT = AddField("证券账户    ", new TbsSkinEdit(ImagePanel1, "ACCOUNT"));
  ACCOUNT->SetCharCase(ecUpperCase);
  ACCOUNT->SetMaxLength(10);
  FIRMID = AddField("席位    ", new TbsSkinEdit(ImagePanel1, "FIRMID"));
  FIRMID->SetCharCase(ecUpperCase);
  FIRMID->SetMaxLength(5);
  btn_commit->SetCaption("确定(&N)");
  btn_close->SetCaption("关闭(&C)");
}

bool TAppointForm::IsAlphaNumeric(const AnsiString& text) {
  return AllOf(text, [](unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

bool TAppointForm::IsDigits(const AnsiString& text) {
  return AllOf(text, [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// The character checks see the untrimmed text, so a blank at either end fails there and not at the
// length: "1234 " is reported as not numeric.
void TAppointForm::ValidateInput() {
  const AnsiString account = ACCOUNT->Text(), unit = FIRMID->Text();
  if (Trim(account).empty()) throw AppException("请输入证券账户！");
  if (Trim(unit).empty()) throw AppException("请输入交易单元号！");
  if (!IsAlphaNumeric(account)) throw AppException("证券账户应该为数字或者字母！");
  if (Trim(account).size() != 10) throw AppException("证券账户应该为10位");
  if (!IsDigits(unit)) throw AppException("交易单元号应该为数字！");
  if (Trim(unit).size() != 5) throw AppException("交易单元号应该为5位");
}

// "录入成功！", closing, then the list of appointed trades opened or brought forward and
// loaded again.
void TAppointForm::Succeeded(const AnsiString&) {
  // Shown before closing because this form owns the message; after close() none of its members are
  // read.
  ShowInfoOwned(this, Spec().success);
  close();
  QWidget* list = OpenOrActivateWindow(TAppointManageForm::Key, [] { return static_cast<QWidget*>(new TAppointManageForm()); },
                                       true, false);
  // The cast gives null for any other kind of window, and the refresh is then skipped.
  if (auto* l = qobject_cast<TAppointManageForm*>(list)) l->Refresh();
}
