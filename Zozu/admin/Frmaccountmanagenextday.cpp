/*
 * Lists the pairs of trading unit and account of the user's participant and lets permitted users
 * add or delete them. The list form asks Fetch for the rows; Loaded then shows the count and looks
 * for the earlier choice, and a selected row becomes target_, the record that deletion sends.
 * Adding runs in a second, modal form, which checks the input and sends it itself, after which the
 * list is queried again. Both forms send their changes through SendMaintain.
 */
#include "Frmaccountmanagenextday.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

#include "BaseData.h"
#include "Conditions.h"
#include "HttpClient.h"
#include "KitCommon.h"
#include "Messages.h"
#include "QueryKit.h"
#include "RecordText.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "Validators.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "XmlString.h"
#include "StockString.h"

namespace {

// The hidden columns are still needed: MARKET_MAKER decides whether a row can be deleted,
// COMPANY_ID is sent with the deletion, and SEQUENCENO is the row key that Loaded selects by.
const char kMeta[] =
    "<Meta><SEAT_ID Align=\"center\" Width=\"110\">交易单元代码</SEAT_ID>"
    "<ACCOUNT_ID Align=\"center\" Width=\"110\">账户代码</ACCOUNT_ID>"
    "<MARKET_MAKER Visible=\"false\">是否做市商</MARKET_MAKER>"
    "<COMPANY_ID Visible=\"false\">债券交易参与人代码</COMPANY_ID>"
    "<SEQUENCENO PK=\"SEQUENCENO\" Visible=\"false\">SEQUENCENO</SEQUENCENO></Meta>";

// The order is that of the values in a reply line, because Fetch pairs names and values by
// position.
const std::vector<AnsiString> kFields = {"ACCOUNT_ID", "SEAT_ID", "MARKET_MAKER", "COMPANY_ID"};

// The list kit hands its buttons a TListForm. The cast holds because this specification is used by
// TAccountManageNextDayForm alone.
void Do(TListForm& f, void (TAccountManageNextDayForm::*action)()) {
  (static_cast<TAccountManageNextDayForm&>(f).*action)();
}

ListButton Button(const char* name, const char* caption, void (TAccountManageNextDayForm::*action)()) {
  return {name, caption, "", false, "", [action](TListForm& f, const AnsiString&) { Do(f, action); }};
}

ListSpec AccountManageSpec() {
  ListSpec s;
  s.caption = "交易商账户管理";
  s.width = 560;
  s.height = 400;
  s.grid = "FirmManageGrid";
  s.meta = kMeta;
  s.buttons = {
      Button("BtnAdd", "新增(&N)", &TAccountManageNextDayForm::BtnAddClick),
      Button("BtnDelete", "删除(&D)", &TAccountManageNextDayForm::BtnDeleteClick),
      Button("BtnQuery", "查询(&Q)", &TAccountManageNextDayForm::BtnQueryClick),
      {"BtnClose", "关闭(&C)", "", false, "", [](TListForm& f, const AnsiString&) { f.close(); }},
  };
  return s;
}

// The same pair: participant, trading unit and account.
bool SamePair(const AnsiString& a, const AnsiString& b) {
  // SEQUENCENO is left out on purpose: Fetch numbers the rows anew for each reply, so the same
  // pair can carry another number after a refresh.
  for (const char* f : {"COMPANY_ID", "SEAT_ID", "ACCOUNT_ID"})
    if (GetRootAttribute(a, f, "") != GetRootAttribute(b, f, "")) return false;
  return true;
}

TLabel* Label(QWidget* parent, const char* name, const char* caption) {
  auto* l = new TLabel(parent, name);
  l->SetCaption(caption);
  return l;
}

// Turns the exception of CheckInteger into a result, so that the caller can show its own message.
// The empty second argument is of no matter, as the error text is dropped.
bool IsInteger(const AnsiString& text) {
  try {
    CheckInteger(text, "");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool IsAlphaNum(const AnsiString& text) {
  try {
    CheckAlphaNum(text, "");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Sends one change, "1037" to add or "1039" to delete. A failure is not caught here; both callers
// show it to the user.
void SendMaintain(THttpClient* http, const char* command, const AnsiString& text) {
  http->SetParameter("cmd", command);
  http->SendQuiet(servlet::kMaintain, text);
}

}  // namespace

TAccountManageNextDayForm::TAccountManageNextDayForm(QWidget* owner) : TListForm(AccountManageSpec(), owner) {
  setObjectName("TAccountManageNextDayForm");
  TeGroupFields = new TbsSkinGroupBox(ImagePanel1, "TeGroupFields");
  auto* grid = new QGridLayout(TeGroupFields);
  COMPANY_ID = new TbsSkinEdit(TeGroupFields, "COMPANY_ID");
  SEAT_ID = new TbsSkinEdit(TeGroupFields, "SEAT_ID");
  ACCOUNT_ID = new TbsSkinEdit(TeGroupFields, "ACCOUNT_ID");
  // The fields only mirror the selected row; new pairs are entered in the other form.
  for (TbsSkinEdit* e : {COMPANY_ID, SEAT_ID, ACCOUNT_ID}) e->setReadOnly(true);
  MARKET_MAKER = new TbsSkinComboBox(TeGroupFields, "MARKET_MAKER");
  auto* makerLabel = Label(TeGroupFields, "Label3", "是否做市账户：");
  MARKET_MAKER->hide();
  makerLabel->hide();
  ACCOUNTID = Label(TeGroupFields, "ACCOUNTID", "账户代码：");
  AccountID_M = Label(TeGroupFields, "AccountID_M", "做市账户：");
  AccountID_M->hide();
  Label2 = Label(TeGroupFields, "Label2", "注：做市账户不可删除");
  RecordsCount = Label(TeGroupFields, "RecordsCount", "");
  grid->addWidget(Label(TeGroupFields, "Label1", "债券交易参与人代码："), 0, 0);
  grid->addWidget(COMPANY_ID, 0, 1);
  grid->addWidget(Label(TeGroupFields, "Label4", "交易单元代码："), 1, 0);
  grid->addWidget(SEAT_ID, 1, 1);
  grid->addWidget(ACCOUNTID, 2, 0);
  // Shares its cell with ACCOUNTID. SetTarget shows one of the two labels, depending on whether
  // the account is a market maker's.
  grid->addWidget(AccountID_M, 2, 0);
  grid->addWidget(ACCOUNT_ID, 2, 1);
  grid->addWidget(makerLabel, 3, 0);
  grid->addWidget(MARKET_MAKER, 3, 1);
  grid->addWidget(Label2, 4, 0, 1, 2);
  grid->addWidget(RecordsCount, 5, 0, 1, 2);
  Body->addWidget(TeGroupFields);
  ClearGroupBox(TeGroupFields);
  FillComboFromDictionary(MARKET_MAKER, "MEMBER_TYPE");
  Button("BtnAdd")->setEnabled(IsUserRoleXOrS());
  // Nothing is selected yet, so there is nothing to delete; SetTarget enables the button.
  Button("BtnDelete")->setEnabled(false);
}

std::vector<AnsiString> TAccountManageNextDayForm::Fetch() {
  // Kept before the query because Loaded clears target_ and needs the earlier choice to find it
  // among the new rows.
  kept_ = target_;
  AnsiString reply;
  try {
    QueryRequest q;
    q.number = 3011;
    q.request = GetParticipantIdOfUser();
    q.wait = false;
    // With the kit's own failure message turned off, the handler below shows the error, so the
    // user sees it once.
    q.showFailure = false;
    reply = QueryText(http, q);
  } catch (const std::exception& e) {
    ShowInfoOwned(this, ExceptionMessage(e));
    // After a failed query the rows of the last successful one are returned, so the list is not
    // emptied by an error.
    return rows_;
  }
  rows_.clear();
  if (Trim(reply).empty()) {
    BtnClearClick();
    return rows_;
  }
  std::vector<std::pair<AnsiString, AnsiString>> byUnit;  // trading unit, record
  rec::ForEachLine(reply, kFields.size(), [&](std::string_view line) {
    mox::XmlString r;
    r.FromValues(kFields, AnsiString(line));
    // Numbered in reply order, before sorting: if unit 30002 comes first and 30001 second, they
    // get 0 and 1 and are listed as 1, 0. The numbers are unique within one reply, which is what a
    // key needs.
    r.AddAttribute("SEQUENCENO", std::to_string(byUnit.size()));
    const AnsiString record = r.GetRecord();
    byUnit.emplace_back(Trim(GetRootAttribute(record, "SEAT_ID", "")), record);
  });
  // Listed by trading unit, ascending; the pairs of one unit in reply order.
  std::stable_sort(byUnit.begin(), byUnit.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [unit, record] : byUnit) rows_.push_back(std::move(record));
  return rows_;
}

// The count; the pair chosen before the query stays the target while it is listed.
void TAccountManageNextDayForm::Loaded() {
  // Listed by trading unit (the first column), whatever order the grid was sorted in before.
  if (!Grid->IsEmpty()) Grid->SortByColumn(1, false);
  RecordsCount->SetCaption("共查询到" + std::to_string(rows_.size()) + "条记录");
  // Cleared first, so that a pair no longer listed cannot remain the target of a deletion.
  target_.clear();
  for (const AnsiString& r : rows_)
    if (!kept_.empty() && SamePair(r, kept_)) {
      SelectKey(GetRootAttribute(r, "SEQUENCENO", ""));
      return;
    }
  Button("BtnDelete")->setEnabled(false);
}

// Makes the record the target and sets the buttons for it. Without the needed role both buttons
// stay off, whatever the row.
void TAccountManageNextDayForm::SetTarget(const AnsiString& record) {
  target_ = record;
  mox::XmlString(record).FillGroupBox(TeGroupFields);
  if (!IsUserRoleXOrS()) {
    Button("BtnAdd")->setEnabled(false);
    Button("BtnDelete")->setEnabled(false);
    return;
  }
  // "M" marks a market maker's account, which may not be deleted, as the note on the form says.
  const bool maker = GetRootAttribute(record, "MARKET_MAKER", "") == "M";
  Button("BtnAdd")->setEnabled(true);
  Button("BtnDelete")->setEnabled(!maker);
  ACCOUNTID->setVisible(!maker);
  AccountID_M->setVisible(maker);
}

void TAccountManageNextDayForm::RowSelected(const AnsiString& record) {
  // An empty record does not replace the target, so the last real row stays in force.
  if (record.empty() || record == "<Record/>") return;
  SetTarget(record);
}

void TAccountManageNextDayForm::BtnClearClick() { ClearGroupBox(TeGroupFields); }

void TAccountManageNextDayForm::BtnAddClick() {
  if (!CheckReservedChars(TeGroupFields)) return;
  try {
    auto entry = std::make_unique<TAddAccountFirmForm>();
    entry->ShowModal();
    // The list is queried again however the form was closed, since it can save several pairs
    // before it closes.
    Refresh();
  } catch (const std::exception& e) {
    ShowErrorOwned(this, ExceptionMessage(e));
  }
}

void TAccountManageNextDayForm::BtnDeleteClick() {
  // The button state is checked along with the target, so the role and market maker rules set in
  // SetTarget also hold if this method is called by another way.
  if (target_.empty() || !Button("BtnDelete")->isEnabled()) return;
  mox::XmlString record(target_);
  // Select fixes the order of the values as participant, unit, account, maker flag, the same order
  // in which the add form sends them.
  const AnsiString text = record.Select({"COMPANY_ID", "SEAT_ID", "ACCOUNT_ID", "MARKET_MAKER"}).GetValuesText();
  if (CurrentMessageService().Show(this, "是否删除？", "删除确认", MessageKind::QuestionNo) != MessageYes) return;
  try {
    SendMaintain(http, "1039", text);
  } catch (const std::exception& e) {
    ShowInfoOwned(this, ExceptionMessage(e));
    return;
  }
  ShowInfoOwned(this, "提交成功!");
  Refresh();
}

TAddAccountFirmForm::TAddAccountFirmForm(QWidget* owner) : TKitForm(owner, "账户席位新增", 420, 260) {
  // Both ways of input are built here: the edits share their grid cells with the combos and stay
  // hidden until FormShow finds that codes are typed by hand.
  setObjectName("TAddAccountFirmForm");
  btn_commit->hide();
  btn_close->hide();
  btn_commit->setEnabled(false);
  btn_close->setEnabled(false);
  TeGroupFields = new TbsSkinGroupBox(ImagePanel1, "TeGroupFields");
  auto* grid = new QGridLayout(TeGroupFields);
  COMPANY_ID = new TLabel(TeGroupFields, "COMPANY_ID");
  SEAT_ID = new TbsSkinComboBox(TeGroupFields, "SEAT_ID");
  ACCOUNT_ID = new TbsSkinComboBox(TeGroupFields, "ACCOUNT_ID");
  for (TbsSkinComboBox* c : {SEAT_ID, ACCOUNT_ID}) c->SetStyle(csDropDown);
  SEAT_ID->SetText("请选择席位代码");
  ACCOUNT_ID->SetText("请输入账户代码");
  ED_SEAT_ID = new TbsSkinEdit(TeGroupFields, "ED_SEAT_ID");
  ED_SEAT_ID->SetMaxLength(5);
  ED_ACCOUNT_ID = new TbsSkinEdit(TeGroupFields, "ED_ACCOUNT_ID");
  ED_ACCOUNT_ID->SetMaxLength(10);
  ED_SEAT_ID->hide();
  ED_ACCOUNT_ID->hide();
  MARKET_MAKER = new TbsSkinComboBox(TeGroupFields, "MARKET_MAKER");
  MARKET_MAKER->SetStyle(csDropDown);
  // Hidden and disabled, so this caption stays as it is; BtnAddClick translates it into the code
  // to send.
  MARKET_MAKER->SetText("普通债券交易参与人");
  MARKET_MAKER->hide();
  MARKET_MAKER->setEnabled(false);
  grid->addWidget(Label(TeGroupFields, "Label2", "债券交易参与人代码："), 0, 0);
  grid->addWidget(COMPANY_ID, 0, 1);
  grid->addWidget(Label(TeGroupFields, "Label3", "交易单元代码："), 1, 0);
  grid->addWidget(SEAT_ID, 1, 1);
  grid->addWidget(ED_SEAT_ID, 1, 1);
  grid->addWidget(Label(TeGroupFields, "Label4", "账户代码："), 2, 0);
  grid->addWidget(ACCOUNT_ID, 2, 1);
  grid->addWidget(ED_ACCOUNT_ID, 2, 1);
  grid->addWidget(MARKET_MAKER, 3, 1);
  grid->addWidget(Label(TeGroupFields, "Label1", "注：此处所新增的账户均为非做市账户"), 4, 0, 1, 2);
  Body->addWidget(TeGroupFields);
  BtnAdd = AddButton("BtnAdd", "保存", [this] { BtnAddClick(); });
  BtnClear = AddButton("BtnClear", "重置", [this] { BtnClearClick(); });
  BtnClose = AddButton("BtnClose", "关闭", [this] { close(); });
  // Has to precede the ManualMode call at the end of the constructor, which reads the participant
  // from this caption.
  COMPANY_ID->SetCaption(GetParticipantIdOfUser());
  Timer1 = new QTimer(this);
  // The units are fetched 50 ms after the event loop gets control, so that the query does not hold
  // up the constructor.
  Timer1->setInterval(50);
  Timer1->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, [this] { Guard(this, [this] { SEAT_IDChange(); }); });
  if (!ManualMode()) Timer1->start();
}

// For participant 901 both codes are typed; for others the unit is picked from the loaded list.
bool TAddAccountFirmForm::ManualMode() const { return Trim(COMPANY_ID->Caption()) == "901"; }

void TAddAccountFirmForm::FormShow(QObject* Sender) {
  TKitForm::FormShow(Sender);
  if (!ManualMode()) return;
  SEAT_ID->hide();
  ACCOUNT_ID->hide();
  ED_SEAT_ID->show();
  ED_ACCOUNT_ID->show();
}

// Loads the participant's trading units into the combo and preselects the first. It runs once from
// Timer1. On a failed query the form closes, as no unit could then pass the list check in
// BtnAddClick.
void TAddAccountFirmForm::SEAT_IDChange() {
  Timer1->stop();
  AnsiString reply;
  try {
    http->SetParameter("cmd", "3036" + GetParticipantIdOfUser());
    http->SendQuiet(servlet::kQuery, FResultXml);
    reply = http->GetResult();
  } catch (const std::exception& e) {
    ShowErrorOwned(this, ExceptionMessage(e));
    close();
    return;
  }
  SEAT_ID->Items.Clear();
  if (reply.empty()) return;
  rec::ForEachLine(reply, [this](std::string_view line) { SEAT_ID->Items.Add(GetNthField(AnsiString(line), "~", 1)); });
  if (SEAT_ID->Items.Count() > 0) SEAT_ID->SetText(SEAT_ID->Items[0]);
}

void TAddAccountFirmForm::BtnClearClick() {
  SEAT_ID->SetText("请选择交易单元号");
  // The prompt is ordinary text in the combo, not a placeholder. If it is left there, saving is
  // refused because it is not ten bytes long.
  ACCOUNT_ID->SetText("请输入账户代码");
  ED_SEAT_ID->SetText("");
  ED_ACCOUNT_ID->SetText("");
}

// Asks, sends and reports. Errors are shown and not passed on, and the form stays open in each
// case, so the input can be corrected or another pair added.
void TAddAccountFirmForm::Send(const AnsiString& text) {
  if (!Confirm(this, "确定要执行新增操作吗？")) return;
  try {
    SendMaintain(http, "1037", text);
    ShowInfoOwned(this, "提交成功!");
  } catch (const std::exception& e) {
    ShowInfoOwned(this, ExceptionMessage(e));
  }
}

void TAddAccountFirmForm::BtnAddClick() {
  if (!CheckReservedChars(TeGroupFields)) return;
  const AnsiString badAccount = "账户代码不合法，请重新输入", badUnit = "交易单元号不合法，请重新输入";
  if (ManualMode()) {
    const AnsiString unit = ED_SEAT_ID->Text(), account = ED_ACCOUNT_ID->Text();
    // The length is checked apart from the digits, because a shorter number would also pass as an
    // integer.
    if (unit.size() != 5) return ShowInfoOwned(this, badUnit);
    if (!IsInteger(unit)) return ShowInfoOwned(this, badUnit);
    if (account.size() != 10) return ShowInfoOwned(this, badAccount);
    if (!IsAlphaNum(account)) return ShowInfoOwned(this, badAccount);
    // The record is joined by hand in the order participant, unit, account, maker flag:
    // "901~12345~A123456789~N". The closing "N" is fixed, as this form adds accounts that are not
    // market makers'.
    return Send(COMPANY_ID->Caption() + "~" + unit + "~" + account + "~N");
  }
  const AnsiString unit = SEAT_ID->Text(), account = ACCOUNT_ID->Text();
  if (account.size() != 10 || !IsAlphaNum(account)) return ShowInfoOwned(this, badAccount);
  if (!IsInteger(unit)) return ShowInfoOwned(this, badUnit);
  // The combo also accepts typed text, so a well-formed number still has to be one of the loaded
  // units.
  if (unit.empty() || SEAT_ID->Items.IndexOf(unit) < 0) return ShowInfoOwned(this, "交易单元号错误，请重新选择！");
  RememberComboText(ACCOUNT_ID);
  mox::XmlString record(GroupBoxToRecord(TeGroupFields));
  // The participant is shown in a label rather than an input field, so its value is put into the
  // record explicitly.
  record.AddAttribute("COMPANY_ID", COMPANY_ID->Caption());
  // Must run before the values are taken out, or the caption would be sent in place of its code.
  record.CaptionToCode("MEMBER_TYPE", "MARKET_MAKER");
  FResultXml = record.Select({"COMPANY_ID", "SEAT_ID", "ACCOUNT_ID", "MARKET_MAKER"}).GetValuesText();
  Send(FResultXml);
}

void TAddAccountFirmForm::FormClose(QObject* Sender, TCloseAction& Action) {
  TKitForm::FormClose(Sender, Action);
  // Closing just hides the form. BtnAddClick of the list form owns it through a unique_ptr, so a
  // form that freed itself on closing would be deleted twice.
  Action = caHide;
}

QWidget* CreateAccountManageNextDayForm() { return new TAccountManageNextDayForm(); }
