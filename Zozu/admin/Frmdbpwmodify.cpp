/*
 * Collects the old password and the new one typed twice, checks them locally, and sends one
 * "~"-joined message with the trader's id and the two digests. Each refusal wipes the plain-text
 * copies, shows its reason and empties the edits, so the user starts again. The window closes
 * itself only after the server's result has been read.
 */
#include "Frmdbpwmodify.h"

#include <QGridLayout>

#include "AdminCommon.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "Numbers.h"
#include "ServletPaths.h"
#include "TextFields.h"

namespace {
TbsSkinEdit* PasswordEdit(QWidget* parent, const char* name) {
  auto* e = new TbsSkinEdit(parent, name);
  e->setEchoMode(QLineEdit::Password);
  e->SetMaxLength(20);
  return e;
}

// The entry's text, read into a buffer that the caller clears.
AnsiString Typed(TbsSkinEdit* e) { return e->Text(); }
}  // namespace

TDBPassModifyForm::TDBPassModifyForm(QWidget* owner) : TKitForm(owner, "口令修改", 260, 150) {
  setObjectName("TDBPassModifyForm");
  // The two buttons inherited from the base give way to btn_confirm and btn_cancel below; without
  // focus they also stay out of the tab order.
  btn_commit->hide();
  btn_close->hide();
  btn_commit->setFocusPolicy(Qt::NoFocus);
  btn_close->setFocusPolicy(Qt::NoFocus);
  QGridLayout* grid = FieldGrid(Body);
  int cell = 0;
  edt_originalPW = PasswordEdit(ImagePanel1, "edt_originalPW");
  edt_newPW = PasswordEdit(ImagePanel1, "edt_newPW");
  edt_newPWConfirm = PasswordEdit(ImagePanel1, "edt_newPWConfirm");
  PlaceField(grid, 1, cell, "原密码：", edt_originalPW)->setObjectName("lbl_originalPW");
  PlaceField(grid, 1, cell, "新密码：", edt_newPW)->setObjectName("lbl_newPW");
  PlaceField(grid, 1, cell, "新密码确认：", edt_newPWConfirm)->setObjectName("lbl_newPWConfirm");
  btn_confirm = AddButton("btn_confirm", "确认(&O)", [this] { btn_confirmClick(); });
  btn_cancel = AddButton("btn_cancel", "关闭(&C)", [this] { btn_cancelClick(); });
}

void TDBPassModifyForm::FormShow(QObject*) { edt_originalPW->setFocus(); }

void TDBPassModifyForm::ClearEntries() {
  edt_originalPW->clear();
  edt_newPW->clear();
  edt_newPWConfirm->clear();
}

void TDBPassModifyForm::btn_confirmClick() {
  const int minimum = MinimumPasswordLength();
  AnsiString oldPw = Typed(edt_originalPW), newPw = Typed(edt_newPW), confirm = Typed(edt_newPWConfirm);
  auto refuse = [&](const AnsiString& text) {
    ClearPassword(oldPw);
    ClearPassword(newPw);
    ClearPassword(confirm);
    ShowInfoOwned(this, text);
    ClearEntries();
  };
  // Lengths count characters, as typed.
  if (edt_newPW->text().size() < minimum) return refuse("密码长度必须超过" + std::to_string(minimum) + "位！");
  if (newPw.find(' ') != AnsiString::npos) return refuse("密码禁止包含空格字符！");
  if (newPw != confirm) return refuse("密码确认错误！");
  // The digests have to be taken before the copies are cleared just below. The message reads
  // id~old~new, in that order.
  AnsiString msg = OwnTraderId() + "~" + PasswordDigest(oldPw) + "~" + PasswordDigest(newPw);
  ClearPassword(oldPw);
  ClearPassword(newPw);
  ClearPassword(confirm);
  http->SetParameter("cmd", "1054");
  http->SetWaitForm("系统正在提交数据", "请稍候...");
  http->SendForm(servlet::kQuote, msg);
  // An exception here or in SendForm skips the rest, so the success text appears only when both
  // calls returned, and otherwise the window stays open.
  http->GetResult();
  ShowInfoOwned(this, "修改成功！");
  ClearEntries();
  close();
}

void TDBPassModifyForm::btn_cancelClick() {
  ClearEntries();
  close();
}
