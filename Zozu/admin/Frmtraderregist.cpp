/*
 * Shows one trader's record for editing and sends the changed record back to the server as request
 * 1043. FillFrom loads a record: part of it goes into the visible entries, the rest into carried_,
 * which the window sends along without showing it. TeButton1Click checks the entries, picks the
 * digest, lets RequestText join entries and carried fields into one text, sends it and reloads the
 * trader list. FillFrom has to succeed first, since the confirm button stays disabled until then.
 * Whether a new password is sent depends on whether the password entries are showing.
 */
#include "Frmtraderregist.h"

#include <QDate>
#include <QGridLayout>

#include <memory>

#include "AdminCommon.h"
#include "BaseData.h"
#include "Conditions.h"
#include "Frmrightsetting.h"
#include "Frmtradermanage.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "Numbers.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "gbk.h"

namespace {

// The record fields the window sends back unchanged.
const char* const kCarried[] = {"CODE", "LASTSETTIME", "MEMBERID", "CERTID", "RIGHTS", "PCRIGHTS", "BUYRIGHTS", "SELLRIGHTS"};

// A max of 0 sets no limit. The constructor passes it for the three entries it disables, where
// nothing can be typed.
TbsSkinEdit* Edit(QWidget* parent, const char* name, int max) {
  auto* e = new TbsSkinEdit(parent, name);
  if (max) e->SetMaxLength(max);
  return e;
}

// Accepts digits and hyphens only, so "010-1234" passes while "+86" or a blank between digits
// fails. Empty text passes, which is what keeps telephone and fax optional.
bool PhoneText(const AnsiString& text) {
  for (char c : text)
    if (!(c >= '0' && c <= '9') && c != '-') return false;
  return true;
}

// The pair "\r\n" is removed before the single "\n"; the other way round, each pair would leave
// its "\r" behind. Every search starts again at the front, so a pair that forms by a removal goes
// too: "\r\r\n\n" becomes "\r\n" and then empty. A lone "\r" is kept.
AnsiString WithoutLineBreaks(AnsiString text) {
  for (const char* brk : {"\r\n", "\n"})
    for (size_t at; (at = text.find(brk)) != AnsiString::npos;) text.erase(at, std::char_traits<char>::length(brk));
  return text;
}

}  // namespace

TTraderRegistForm::TTraderRegistForm(QWidget* owner) : TKitForm(owner, "交易员修改", 520, 330) {
  setObjectName("TTraderRegistForm");
  btn_commit->hide();
  btn_close->hide();
  QWidget* p = ImagePanel1;
  auto* required = new TLabel(p);
  required->SetCaption("必填项：");
  Body->addWidget(required);
  QGridLayout* grid = FieldGrid(Body);
  int cell = 0;
  TRADERID = Edit(p, "TRADERID", 0);
  QLROLE = Edit(p, "QLROLE", 0);
  LBCBTRADERSTATUS = new TbsSkinComboBox(p, "LBCBTRADERSTATUS");
  MEMBER = Edit(p, "MEMBER", 0);
  NAME = Edit(p, "NAME", 30);
  PlaceField(grid, 2, cell, "交易员代码", TRADERID);
  PlaceField(grid, 2, cell, "交易员类型", QLROLE);
  PlaceField(grid, 2, cell, "状态", LBCBTRADERSTATUS);
  PlaceField(grid, 2, cell, "债券交易参与人名称", MEMBER);
  PlaceField(grid, 2, cell, "交易员名称", NAME);
  bsSkinButton1 = new TbsSkinButton(p, "bsSkinButton1");
  bsSkinButton1->SetCaption("设置权限");
  bsSkinButton1->OnClick = [this](QObject*) { Guard(this, [this] { bsSkinButton1Click(); }); };
  BtPwd = new TbsSkinButton(p, "BtPwd");
  BtPwd->SetCaption("设置密码");
  BtPwd->OnClick = [this](QObject*) { Guard(this, [this] { BtPwdClick(); }); };
  grid->addWidget(bsSkinButton1, cell / 2 + 1, 0);
  grid->addWidget(BtPwd, cell / 2 + 1, 1);
  // Four positions are two rows, so the password entry lands directly below the two buttons: they
  // sit in row cell / 2 + 1, and (cell + 4) / 2 is cell / 2 + 2 for any cell.
  cell += 4;
  TEditPwd = Edit(p, "TEditPwd", 32);
  TEditPwdRepeat = Edit(p, "TEditPwdRepeat", 32);
  TEditPwd->setEchoMode(QLineEdit::Password);
  TEditPwdRepeat->setEchoMode(QLineEdit::Password);
  grid->addWidget(TEditPwd, cell / 2, 1);
  TeLabel1 = PlaceField(grid, 2, ++cell, "密码确认", TEditPwdRepeat);
  TeLabel1->setObjectName("TeLabel1");
  BtCancelPwd = new TbsSkinButton(p, "BtCancelPwd");
  BtCancelPwd->SetCaption("取消");
  BtCancelPwd->OnClick = [this](QObject*) { Guard(this, [this] { BtCancelPwdClick(); }); };
  grid->addWidget(BtCancelPwd, cell / 2 + 1, 0);
  auto* optional = new TLabel(p);
  optional->SetCaption("选填项：");
  Body->addWidget(optional);
  QGridLayout* more = FieldGrid(Body);
  int at = 0;
  TELEPHONE = Edit(p, "TELEPHONE", 38);
  FAX = Edit(p, "FAX", 38);
  EMAIL = Edit(p, "EMAIL", 78);
  ADDRESS = Edit(p, "ADDRESS", 198);
  PlaceField(more, 2, at, "联系电话", TELEPHONE);
  PlaceField(more, 2, at, "传真", FAX);
  PlaceField(more, 2, at, "电子邮件", EMAIL);
  PlaceField(more, 2, at, "地址", ADDRESS, true);
  TeButton1 = AddButton("TeButton1", "确定(&O)", [this] { TeButton1Click(); });
  Tbtn_close = AddButton("Tbtn_close", "取消(&C)", [this] { close(); });

  FillComboFromDictionary(LBCBTRADERSTATUS, "TRADER_STATUS");
  // No status is chosen until FillFrom selects the record's own, so the first dictionary entry
  // does not pass for the trader's status.
  LBCBTRADERSTATUS->SetItemIndex(-1);
  // These three are for display. The texts of TRADERID and QLROLE still go into the request,
  // whereas the firm is sent as the carried MEMBERID and not from MEMBER.
  TRADERID->setEnabled(false);
  QLROLE->setEnabled(false);
  MEMBER->setEnabled(false);
  carried_["PCRIGHTS"] = "0";
  ShowPassword(false);
  TeButton1->setEnabled(false);  // until filled from a trader
}

// Looks the field up with find, as operator[] would insert missing names and is not available in a
// const method. A field that was not carried reads as empty text.
AnsiString TTraderRegistForm::Carried(const AnsiString& field) const {
  auto it = carried_.find(field);
  return it == carried_.end() ? AnsiString() : it->second;
}

// The button is disabled first, so each early return leaves it disabled. All field names are
// checked before anything is written, so a refused record changes neither the entries nor
// carried_; they still show the trader loaded before.
bool TTraderRegistForm::FillFrom(const AnsiString& record) {
  TeButton1->setEnabled(false);
  XmlNode doc;
  try {
    doc = CreateDOM(record);
  } catch (const std::exception&) {
    return false;
  }
  XmlNode root = doc.DocumentElement();
  if (!root) return false;
  for (const AnsiString& f : TTraderManageForm::FieldNames())
    if (!root.HasAttribute(f)) return false;
  auto value = [&](const char* f) { return root.GetAttribute(f); };
  TRADERID->SetText(value("TRADERID"));
  QLROLE->SetText(value("QLROLE"));
  MEMBER->SetText(value("MEMBER"));
  NAME->SetText(value("NAME"));
  TELEPHONE->SetText(value("TELEPHONE"));
  FAX->SetText(value("FAX"));
  EMAIL->SetText(value("EMAIL"));
  ADDRESS->SetText(value("ADDRESS"));
  // The record gives the status as a caption, so it is looked up among the combo's items.
  // RequestText turns the chosen caption back into a code.
  LBCBTRADERSTATUS->SetItemIndex(LBCBTRADERSTATUS->Items.IndexOf(value("LBCBTRADERSTATUS")));
  // Every name in the list is overwritten, so none of these values can remain from a trader shown
  // earlier.
  for (const char* f : kCarried) carried_[f] = value(f);
  TeButton1->setEnabled(true);
  return true;
}

// The first item with the caption decides. The loop goes on after meeting a default item because
// the match may come later: with A=1, B=2 (default) and C=3, caption C gives 3 and an unknown
// caption gives 2.
AnsiString TTraderRegistForm::CodeOfCaption(const AnsiString& field, const AnsiString& caption) {
  XmlNode table = BaseData().FindFieldRecord(field);
  if (!table) return "";
  AnsiString fallback;
  for (const XmlNode& item : table.ChildNodes()) {
    if (!item.IsElement()) continue;
    if (item.GetAttribute("Caption") == caption) return item.GetAttribute("Code");
    // Only the first default item with a non-empty code is kept; later defaults do not replace it.
    if (fallback.empty() && item.GetAttribute("Default") == "true") fallback = item.GetAttribute("Code");
  }
  return fallback;
}

// Asks isHidden and not isVisible, since isVisible is also false while the window itself is not on
// screen. This is the only record of whether a password change is under way.
bool TTraderRegistForm::PasswordShown() const { return !TEditPwd->isHidden(); }

// The four widgets are switched together, and TeButton1Click takes their state as the choice
// between the old digest and a new one.
void TTraderRegistForm::ShowPassword(bool on) {
  TEditPwd->setVisible(on);
  TEditPwdRepeat->setVisible(on);
  TeLabel1->setVisible(on);
  BtCancelPwd->setVisible(on);
}

// The rights editor, given the carried rights; its 确定 writes them back into this window.
void TTraderRegistForm::bsSkinButton1Click() {
  // Both texts are converted before the editor is made, so a failing conversion opens no window.
  const long long rights = StrToInt(Carried("RIGHTS"));
  const long long pcRights = StrToInt(Carried("PCRIGHTS"));
  auto editor = std::make_unique<TRightSettingForm>();
  editor->Rights = rights;
  editor->PcRights = pcRights;
  TRightSettingForm::RunModal(*editor);
}

void TTraderRegistForm::BtPwdClick() { ShowPassword(true); }

// Hiding the entries makes the next commit send the carried digest again. They are cleared as
// well, so a dropped password does not reappear when the entries are next shown.
void TTraderRegistForm::BtCancelPwdClick() {
  ShowPassword(false);
  TEditPwd->clear();
  TEditPwdRepeat->clear();
}

// Joins seventeen fields with "~". A value is known by its position alone, so the order is fixed,
// empty values keep their place, and a "~" inside a value would shift everything after it; that is
// why TeButton1Click refuses it in the e-mail, address and new password.
AnsiString TTraderRegistForm::RequestText(const AnsiString& digest, const AnsiString& today) const {
  AnsiString certId = Carried("CERTID");
  // Pads with blanks on the right to at least 40 characters: 18 characters get 22 blanks, an empty
  // value becomes 40 blanks, and a longer one is not cut.
  if (certId.size() < 40) certId.resize(40, ' ');
  const std::vector<AnsiString> fields = {
      TRADERID->Text(),
      Trim(NAME->Text()),
      CodeOfCaption("ROLE", Trim(QLROLE->Text())),
      Carried("RIGHTS"),
      CodeOfCaption("TRADER_STATUS", Trim(LBCBTRADERSTATUS->Text())),
      digest,
      Carried("LASTSETTIME"),
      certId,
      Carried("MEMBERID"),
      today,
      ADDRESS->Text(),
      TELEPHONE->Text(),
      EMAIL->Text(),
      FAX->Text(),
      Carried("PCRIGHTS"),
      Trim(Carried("BUYRIGHTS")),
      Trim(Carried("SELLRIGHTS")),
  };
  AnsiString text;
  for (size_t i = 0; i < fields.size(); ++i) text += (i ? "~" : "") + fields[i];
  return WithoutLineBreaks(text);
}

// The checks stop at the first failure and leave the window open with its entries. Nothing is sent
// before all of them have passed.
void TTraderRegistForm::TeButton1Click() {
  if (Trim(NAME->Text()).empty()) return ShowInfoOwned(this, "请输入交易员姓名!");
  if (!PhoneText(Trim(FAX->Text()))) return ShowInfoOwned(this, "传真输入错误!");
  if (!PhoneText(Trim(TELEPHONE->Text()))) return ShowInfoOwned(this, "电话输入错误!");
  if (Trim(EMAIL->Text()).find('~') != AnsiString::npos) return ShowInfoOwned(this, "电子邮件存在非法字符!");
  if (Trim(ADDRESS->Text()).find('~') != AnsiString::npos) return ShowInfoOwned(this, "地址存在非法字符!");
  if (!CheckReservedChars(ImagePanel1)) return;
  const int minimum = MinimumPasswordLength();
  // The trader's present digest is the default, so a commit without the password entries leaves
  // the password as it was.
  AnsiString digest = Carried("CODE");
  if (PasswordShown()) {
    AnsiString pw = TEditPwd->Text(), repeat = TEditPwdRepeat->Text();
    // The refusal is collected and shown only after both local copies have been cleared; a return
    // from inside the chain would skip that. The minimum length is compared with the QString, so
    // it counts characters and not the bytes of pw.
    AnsiString refusal;
    if (Trim(pw).empty()) refusal = "请输入密码!";
    else if (pw.find(' ') != AnsiString::npos) refusal = "密码禁止包含空格字符!";
    else if (TEditPwd->text().size() < minimum)
      refusal = "密码长度必须不小于" + std::to_string(minimum) + "位！";
    else if (Trim(pw).find('~') != AnsiString::npos) refusal = "密码存在非法字符!";
    else if (pw != repeat) refusal = "密码确认不正确!";
    if (refusal.empty()) digest = PasswordDigest(pw);
    ClearPassword(pw);
    ClearPassword(repeat);
    if (!refusal.empty()) return ShowInfoOwned(this, refusal);
  }
  const AnsiString today = ToGbk(QDate::currentDate().toString(u"yyyy-MM-dd"));
  bool sent = false;
  try {
    http->SetParameter("cmd", "1043");
    http->SendQuiet(servlet::kMaintain, RequestText(digest, today));
    // Set as soon as sending has returned without an exception, so only a failure before this
    // point keeps the window open.
    sent = true;
    ShowInfoOwned(this, "修改成功!");
  } catch (const std::exception& e) {
    ShowException(e);
  }
  // Runs after a failed request too, so the list shows the server's state in either case.
  ReloadTraderList();
  // A refused change keeps the window open with its entries.
  if (sent) close();
}

// The trader list shows the list as the server now holds it; a list window closed meanwhile
// is made again and loads when shown.
void TTraderRegistForm::ReloadTraderList() {
  try {
    const TWindowCreator creator = [] { return static_cast<QWidget*>(new TTraderManageForm()); };
    // Has to be asked before the next call, which creates the window when there is none. Only a
    // list that was already there is reloaded explicitly.
    const bool existed = WindowManager && WindowManager->GetWindow(TTraderManageForm::Key);
    auto* list = qobject_cast<TTraderManageForm*>(OpenOrActivateWindow(TTraderManageForm::Key, creator, false));
    if (!list) return;
    if (existed) list->ReloadAfterChange();
    OpenOrActivateWindow(TTraderManageForm::Key, creator, true);
  } catch (const std::exception& e) {
    // The error ends here, so a failed reload does not stop TeButton1Click from closing the window
    // after a successful change.
    ShowException(e);
  }
}

QWidget* CreateTraderRegistForm() { return new TTraderRegistForm(); }
