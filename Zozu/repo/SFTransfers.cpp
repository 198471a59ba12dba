/*
 * Runs the transfers into and out of the tri-party dedicated accounts, and the account query
 * windows. One list class and one entry class serve both directions; an SFTransferSide gives them
 * captions, numbers, window keys and the direction letter. The entry loads its two pick lists when
 * shown, fills the disabled fields from the picks, checks them, sends one "~" text and then opens
 * and reloads the list of its side. The list queries as soon as it is built, whereas an account
 * query waits for its button.
 */
#include "SFTransfers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "CodeBox.h"
#include "Conditions.h"
#include "Controls.h"
#include "Exceptions.h"
#include "StockString.h"
#include "Validators.h"
#include "frmInStockInput.h"
#include "frmInStockManage.h"
#include "frmOutStockInput.h"
#include "frmOutStockManage.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "KitCommon.h"
#include "Messages.h"
#include "Numbers.h"
#include "QueryConditions.h"
#include "ServletPaths.h"
#include "Submit.h"
#include "TextFields.h"
#include "InitLists.h"
#include "XmlGrid.h"
#include "gbk.h"

// The side is built on the first call and lives until the program ends, so a window can refer to
// it for as long as it is open. The two functions at its end create the list and the entry window
// only when called.
const SFTransferSide& SFTransferIn() {
  static const SFTransferSide side{"三方回购专户转入申报", "INSTOCKQUOTE", 3145, "三方回购转入申报", "InStockinput",
                                   "三方回购专用账户", "B", 1200,
                                   [] { return static_cast<QWidget*>(new TInStockManage()); },
                                   [] { return static_cast<QWidget*>(new TInStockInput()); }};
  return side;
}

// The values go to the members by position, so a member added to SFTransferSide has to be added at
// the same place in both sides.
const SFTransferSide& SFTransferOut() {
  static const SFTransferSide side{"三方回购专户转出申报", "OUTSTOCKQUOTE", 3146, "三方回购转出申报", "OutStockinput",
                                   "三方回购专用帐户", "S", 1201,
                                   [] { return static_cast<QWidget*>(new TOutStockManage()); },
                                   [] { return static_cast<QWidget*>(new TOutStockInput()); }};
  return side;
}

namespace {

const char kTransferMeta[] =
    "<Meta><DATE Type=\"date\" Align=\"center\" Width=\"90\">申报日期</DATE><TIME Align=\"center\" Width=\"90\">申报时间</TIME>"
    "<ACCOUNTID Align=\"center\" Width=\"90\">证券账户</ACCOUNTID><FIRM Align=\"center\" Width=\"90\">交易单元</FIRM>"
    "<BONDID Align=\"center\" Width=\"90\">质押券代码</BONDID><BOND Align=\"center\" Width=\"90\">质押券简称</BOND>"
    "<QTY Align=\"center\" Width=\"90\">质押券数量</QTY><SF_FIRM Align=\"center\" Width=\"140\">专用账户交易单元</SF_FIRM>"
    "<SF_ACCOUNTID Align=\"center\" Width=\"140\">三方回购专用账户</SF_ACCOUNTID>"
    "<ACCOUNTNAME Align=\"center\" Width=\"140\">三方回购专用账户名称</ACCOUNTNAME>"
    "<ORDERNO PK=\"ORDERNO\" Type=\"number\" Align=\"right\" Visible=\"false\" Width=\"80\">申报编号</ORDERNO></Meta>";

// The button handlers cast the form to TSFTransferList without a test; this spec is therefore only
// for that class.
ListSpec TransferListSpec(const SFTransferSide& side) {
  ListSpec s;
  s.caption = side.listCaption;
  s.width = 780;
  s.height = 420;
  s.meta = kTransferMeta;
  s.showOnLoad = false;
  s.buttonsOnTop = true;
  s.query.request = {side.query, "", kQueryServlet, false};
  s.query.fieldRows = true;
  s.buttons = {
      {"btnNew", "新增(&N)", "", false, "",
       [](TListForm& f, const AnsiString&) { static_cast<TSFTransferList&>(f).btnNewClick(nullptr); }},
      {"btQuery", "刷新&R)", "", false, "",
       [](TListForm& f, const AnsiString&) { static_cast<TSFTransferList&>(f).btQueryClick(nullptr); }},
  };
  return s;
}

}  // namespace

TSFTransferList::TSFTransferList(const SFTransferSide& side, QWidget* owner)
    : TListForm(TransferListSpec(side), owner), side_(side) {
  // The spec turns showOnLoad off and the first query runs here instead: the base is complete by
  // now, and virtual calls reach the overrides of this class, which they would not do from the
  // constructor of TListForm.
  Guard(this, [this] { btQueryClick(nullptr); });
}

// ReloadTransferList sends this same text; change both together, or the list shows other rows
// after an entry than after its own refresh.
AnsiString TSFTransferList::RequestText() { return Trim(GetParticipantIdOfUser()); }
void TSFTransferList::btQueryClick(QObject*) { Refresh(); }
void TSFTransferList::RefreshData() { btQueryClick(nullptr); }

void TSFTransferList::btnNewClick(QObject*) {
  OpenOrActivateWindow(side_.entryKey, side_.makeEntry);
}

TSFTransferInput::TSFTransferInput(const SFTransferSide& side, QWidget* owner)
    : TEntryForm({side.entryCaption, 560, 260, 2, servlet::kQuote, side.command, {}, "", "", ""}, owner), side_(side) {
  // A named field stays enabled and read only, and keeps its tooltip in step with its text; the
  // others are disabled outright.
  auto display = [&](const char* name, const char* label, bool named = false) {
    auto* e = AddField(label, new TbsSkinEdit(ImagePanel1, name));
    e->SetReadOnly(true);
    if (named)
      e->OnChange = [e](QObject*) {
        // A long name shows whole under the mouse.
        const AnsiString t = Trim(e->Text());
        // Setting the text can bring the handler in again; by then the text is trimmed, the test
        // fails and it goes no deeper.
        if (t != e->Text()) e->SetText(t);
        e->setToolTip(FromGbk(t));
      };
    else
      e->setEnabled(false);
    return e;
  };
  COMPANY = display("COMPANY", "债券交易参与人代码");
  edtcompanyname = display("edtcompanyname", "债券交易参与人名称");
  BONDID = AddField("*证券代码", new TbsSkinComboBox(ImagePanel1, "BONDID"));
  // This box takes typed text as well as picks, so Check has to test its text against the loaded
  // entries; the account box below allows picks only.
  BONDID->SetStyle(csDropDown);
  BONDID->SetSorted(true);
  BONDID->setMaxVisibleItems(8);
  edtNBondName = display("edtNBondName", "证券简称");
  edtBASKET = display("edtBASKET", "债券所属篮子");
  QTY = AddField("*数    量(千元面额)", new TbsSkinEdit(ImagePanel1, "QTY"));
  QTY->SetMaxLength(10);
  QTY->SetCharCase(ecUpperCase);
  UNIQUEACCOUNT = AddField("*" + side.accountLabel, new TbsSkinComboBox(ImagePanel1, "UNIQUEACCOUNT"));
  UNIQUEACCOUNT->SetStyle(csDropDownList);
  UNIQUEACCOUNT->SetSorted(true);
  ACCOUNTID = display("ACCOUNTID", "证券账户");
  UNIQUEFIRMID = display("UNIQUEFIRMID", "专用账户交易单元");
  FIRMID = display("FIRMID", "交易单元");
  edtTrader = display("edtTrader", "三方回购专用账户名称", true);
  edSfTrader = display("edSfTrader", "账户名称", true);
  btn_commit->SetCaption("确定(&O)");
  btn_close->SetCaption("关闭(&C)");
  // The handlers are attached last because they write into the fields created above.
  BONDID->OnChange = [this](QObject*) { Guard(this, [this] { BONDIDChange(); }); };
  UNIQUEACCOUNT->OnChange = [this](QObject*) { Guard(this, [this] { UNIQUEACCOUNTChange(); }); };
}

void TSFTransferInput::FormShow(QObject* Sender) {
  TEntryForm::FormShow(Sender);
  LoadSecurities();
  LoadAccounts();
}

void TSFTransferInput::LoadSecurities() {
  // The form may be shown again, so entries and box are emptied first, or every security would be
  // listed twice. securities_ keeps the same entries for Check.
  securities_.clear();
  BONDID->Items.Clear();
  BONDID->SetItemIndex(-1);
  for (const AnsiString& item : ListedSecurityEntries({"05", "23", "10", "11", "12", "15", "24"})) {
    BONDID->Items.Add(item);
    securities_.push_back(item);
  }
}

void TSFTransferInput::LoadAccounts() {
  COMPANY->SetText(Trim(mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(1)));
  edtcompanyname->SetText(Trim(mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(2)));
  UNIQUEACCOUNT->Items.Clear();
  UNIQUEACCOUNT->SetItemIndex(-1);
  // The map is refreshed together with the box, so every account on offer is found in it by
  // UNIQUEACCOUNTChange.
  accounts_ = SFDedicatedAccounts();
  for (const auto& [id, a] : accounts_) UNIQUEACCOUNT->Items.Add(id);
}

void TSFTransferInput::UNIQUEACCOUNTChange() {
  auto it = accounts_.find(UNIQUEACCOUNT->Text());
  // With no account picked an empty record is used, which blanks all five fields rather than
  // leaving those of the account before.
  const SFDedicatedAccount a = it == accounts_.end() ? SFDedicatedAccount{} : it->second;
  UNIQUEFIRMID->SetText(a.unit);
  edtTrader->SetText(a.name);
  ACCOUNTID->SetText(a.securities);
  FIRMID->SetText(a.securitiesUnit);
  edSfTrader->SetText(a.securitiesName);
}

void TSFTransferInput::BONDIDChange() {
  if (TakeTypedCode(BONDID)) return;  // the entry's own change did the rest
  const AnsiString text = Trim(BONDID->Text());
  // Fewer than 6 characters cannot be a whole code yet, so the list opens to help with the typing,
  // though not while the window is hidden, as it may be when the lists load.
  dropped_ = text.size() < 6;
  if (dropped_ && isVisible()) DropDownCodeList(BONDID);
  // An entry starts with its code, so the first 6 characters are enough for both lookups; a
  // shorter text is taken as it is.
  const AnsiString code = text.substr(0, 6);
  edtNBondName->SetText(ListedSecurityField(code, 2));
  edtBASKET->SetText(ListedSecurityField(code, 20));
}

// The order decides which message comes first. The account is tested before the trading unit,
// since FIRMID is filled from the picked account and is empty without one.
void TSFTransferInput::Check() {
  CheckInput(UNIQUEACCOUNT->ItemIndex() >= 0, "请选择三方专户！");
  CheckInput(!Trim(FIRMID->Text()).empty(), "交易单元号不能为空！");
  CheckInput(BONDID->ItemIndex() >= 0, "请选择证券代码！");
  const AnsiString qty = Trim(QTY->Text());
  CheckInput(!qty.empty(), "请输入数量！");
  CheckInput(ContainsText(securities_, Trim(BONDID->Text())), "证券代码输入错误,请重新选择！");
  int n = 0;
  CheckInput(TryStrToInt(qty, n), "数量" + qty + "不是正确的数值！");
  // "1000000000" still fits an int and is refused here; "9999999999" does not, so it already fails
  // the conversion above and gets the message for a wrong number.
  CheckInput(n > 0 && n <= 999999999, "数量必须是在0-10亿之间！");
}

// Code, quantity, securities account, its trading unit, direction, dedicated account and its
// trading unit, in this fixed order. A transfer in of 500 of bond 010107 starts "010107~500~" and
// has "B" as its fifth value.
AnsiString TSFTransferInput::Message() const {
  return Trim(BONDID->Text()).substr(0, 6) + "~" + Trim(QTY->Text()) + "~" + Trim(ACCOUNTID->Text()) + "~" +
         Trim(FIRMID->Text()) + "~" + side_.dir + "~" + Trim(UNIQUEACCOUNT->Text()) + "~" + Trim(UNIQUEFIRMID->Text());
}

AnsiString TSFTransferInput::Submit(const AnsiString&) {
  SubmitText(http, Message(), servlet::kQuote, side_.command);
  return http->GetResult();
}

void TSFTransferInput::Succeeded(const AnsiString&) {
  ShowInfoOwned(this, "录入成功！");
  // The reload still uses this object after the window closes. That works because Qt defers the
  // deletion of a window set to delete on close until control is back in the event loop; a direct
  // delete here would break it.
  close();
  ReloadTransferList();
}

void TSFTransferInput::ReloadTransferList() {
  // The cast gives null when the window under this key is not a transfer list, and the reload is
  // then left out.
  auto* list = qobject_cast<TSFTransferList*>(OpenOrActivateWindow(side_.listKey, side_.makeList));
  // The list asked as its own refresh asks, on the entry's client, every repeated number kept.
  if (list) SFReloadKeepingRepeats(list->Grid, side_.query, Trim(GetParticipantIdOfUser()));
}

// ---- The account queries.

namespace {
ListSpec AccountQuerySpec(const SFAccountQuerySpec& q) {
  ListSpec s;
  s.caption = q.caption;
  s.width = 780;
  s.height = 420;
  s.grid = "XMLGridCurb";
  s.meta = q.meta;
  s.showOnLoad = false;
  s.buttonsOnTop = true;
  // "~" is also what BuildArguments gives for an empty account, so the request starts out as an
  // unfiltered one.
  s.query.request = {q.command, "~", kQueryServlet, false};
  s.query.fieldRows = true;
  s.query.duplicates = true;
  // The cast is not tested, which holds as long as only TSFAccountQuery is built from this spec.
  auto self = [](TListForm& f) -> TSFAccountQuery& { return static_cast<TSFAccountQuery&>(f); };
  s.buttons = {
      {"BtnQuery", "查询(&Q)", "", false, "", [self](TListForm& f, const AnsiString&) { self(f).BtnQueryClick(nullptr); }},
      {"BtnClear", "重置(&R)", "", false, "", [self](TListForm& f, const AnsiString&) { self(f).BtnClearClick(nullptr); }},
      {"TeEffectButton1", "关  闭(&C)", "", false, "", [](TListForm& f, const AnsiString&) { f.close(); }},
  };
  return s;
}
}  // namespace

TSFAccountQuery::TSFAccountQuery(const SFAccountQuerySpec& spec, QWidget* owner)
    : TListForm(AccountQuerySpec(spec), owner) {
  TeGroupBox1 = new TbsSkinGroupBox(ImagePanel1, "TeGroupBox1");
  auto* row = new QHBoxLayout(TeGroupBox1);
  auto* label = new TLabel(TeGroupBox1);
  label->SetCaption("三方回购专用账户：");
  ACCOUNT = new TbsSkinEdit(TeGroupBox1, "ACCOUNT");
  ACCOUNT->SetMaxLength(10);
  row->addWidget(label);
  row->addWidget(ACCOUNT);
  row->addStretch(1);
  // Index 0 puts the input row above everything the base form has already placed in the body.
  Body->insertWidget(0, TeGroupBox1);
  BtnClearClick(nullptr);
}

// The prompt stands in the box as ordinary text, so BuildArguments and BtnQueryClick both compare
// with it to tell it from an account.
void TSFAccountQuery::BtnClearClick(QObject*) { ACCOUNT->SetText(kQueryPrompt); }

// "1234567890" gives "1234567890~"; the prompt gives just "~".
AnsiString TSFAccountQuery::BuildArguments() const {
  return (Trim(ACCOUNT->Text()) == kQueryPrompt ? AnsiString() : ACCOUNT->Text()) + "~";
}

void TSFAccountQuery::BtnQueryClick(QObject*) {
  // A true Tick means the last query was too recent; the click ends here, before the input is
  // looked at.
  if (Throttle.Tick()) {
    ShowErrorOwned(this, kQueryTooFast);
    return;
  }
  (void)GroupBoxToRecord(TeGroupBox1);  // refuses a reserved character
  const AnsiString account = Trim(ACCOUNT->Text());
  // An empty box and the untouched prompt pass; any other text must have exactly 10 characters
  // once trimmed, so "12345" is refused and the focus goes back to the box.
  if (account.size() != 10 && account != kQueryPrompt && !account.empty()) {
    ShowErrorOwned(this, "请输入10位账户号码!");
    ACCOUNT->setFocus();
    return;
  }
  Refresh();
}
