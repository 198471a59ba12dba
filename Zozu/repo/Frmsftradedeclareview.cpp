/*
 * Shows one declaration record in a read-only window and, unless Mode is "OK", lets the user
 * withdraw it. The constructor builds the controls once, FormShow puts back the session's values,
 * and LoadRecord fills the window from the attributes of the record. Mode has to be set before
 * LoadRecord, which decides there whether the commit button is visible and enabled. LoadRecord
 * also keeps OrderNo, the only value btn_commitClick sends. accounts_ is the lookup that turns an
 * account number into its unit, name, investor, product and limit.
 */
#include "Frmsftradedeclareview.h"

#include <QDate>
#include <QGridLayout>
#include <QVBoxLayout>

#include "Controls.h"
#include "Frmsfppmanage.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "SFShapes.h"
#include "ServletPaths.h"
#include "StockString.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {
// NO is hidden but named as the key by its PK attribute. The quantity is in thousands of face
// value, while the valuation and the collateral value are in yuan.
const char* const kCollateralMeta =
    "<Meta><STOCK_CODE Width=\"120\" Align=\"center\">质押券代码</STOCK_CODE>"
    "<STOCK_FIRST_SUM Width=\"120\" Align=\"center\">质押券简称</STOCK_FIRST_SUM>"
    "<STOCK_NUM Type=\"number\" Width=\"120\" Align=\"center\">质押数量(千元面额)</STOCK_NUM>"
    "<INTEREST Type=\"number\" Width=\"120\" Align=\"right\">全价估值(元)</INTEREST>"
    "<D_SUM Type=\"number\" Width=\"120\" Align=\"right\">担保价值(元)</D_SUM>"
    "<NO Type=\"number\" PK=\"NO\" Visible=\"false\">编号</NO></Meta>";
int CollateralCounter = 0;  // one for every window of the class, never reset
}  // namespace

TSFTradeDeclareViewForm::TSFTradeDeclareViewForm(QWidget* owner)
    : TKitForm(owner, "新增三方回购协商成交申报查看/撤销", 760, 560) {
  // A length of 0 means that no limit is set on the control.
  auto readOnly = [&](const char* name, int bytes = 0) {
    auto* e = new TbsSkinEdit(ImagePanel1, name);
    e->SetReadOnly(true);
    if (bytes) e->SetMaxLength(bytes);
    return e;
  };
  TSFSection parties(ImagePanel1, Body, "", "", 3);
  auto edit = [&](const char* name, const char* label, int bytes = 0) { return parties.Add(label, readOnly(name, bytes)); };
  // rbRight and rbLeft point to no control before this call, so it has to come ahead of the two
  // Adds that place them.
  SFDirectionPair(ImagePanel1, rbRight, rbLeft);
  parties.Add("回购方向", rbRight);
  parties.Add("", rbLeft);
  edtSuppName = edit("edtSuppName", "债券交易参与人");
  edtTRADERID = edit("edtTRADERID", "交易员代码", 6);
  edtZHGUserName = edit("edtZHGUserName", "交易员名称");
  ACCOUNTID = new TbsSkinComboBox(ImagePanel1, "ACCOUNTID");
  ACCOUNTID->SetSorted(true);
  ACCOUNTID->setEnabled(false);
  parties.Add("三方回购专用账户", ACCOUNTID);
  ACCOUNTNAME = edit("ACCOUNTNAME", "三方回购专用帐户名称");
  FIRMID = edit("FIRMID", "专用账户交易单元", 5);
  edtInvest = edit("edtInvest", "投资者名称");
  edtProduct = edit("edtProduct", "产品委托人");
  edtLimit = new TbsSkinMemo(ImagePanel1, "edtLimit");
  edtLimit->SetReadOnly(true);
  edtLimit->SetMaxLength(170);
  parties.Add("杠杆运作限制", edtLimit);
  TRADERID = edit("TRADERID", "对手方交易员代码", 6);
  edtUserName = edit("edtUserName", "对手方交易员名称");
  edtOppSuppName = edit("edtOppSuppName", "对手方债券交易参与人名称");
  // The trade, read-only as a whole.
  TSFSection trade(ImagePanel1, Body, "GroupTrade", "交易信息", 3);
  trade.Group->setEnabled(false);
  DATELIMIT = trade.Add("回购期限(天)", readOnly("DATELIMIT", 3));
  DEAL_DATE = trade.Add("成交日", readOnly("DEAL_DATE"));
  FIRST_DATE = trade.Add("首次结算日", readOnly("FIRST_DATE"));
  edtHGEndDate = trade.Add("回购到期日", readOnly("edtHGEndDate"));
  LIMIT_DATE = trade.Add("到期结算日", readOnly("LIMIT_DATE"));
  edtTAKE_DATE = trade.Add("实际占款天数(天)", readOnly("edtTAKE_DATE"));
  RATIO = trade.Add("回购利率(%)", readOnly("RATIO", 10));
  edtFirstAmount = trade.Add("回购金额(元)", readOnly("edtFirstAmount"));
  edtInterest = trade.Add("回购利息(元)", readOnly("edtInterest", 16));
  STOCK_SUM = trade.Add("到期结算金额(元)", readOnly("STOCK_SUM"));
  TSFSection terms(ImagePanel1, Body, "", "", 3);
  edtSettleAmount = terms.Add("担保价值合计(元)", readOnly("edtSettleAmount"));
  edtSettle = terms.Add("违约后担保品是否由质权人处置", readOnly("edtSettle"));
  memo = new TbsSkinMemo(ImagePanel1, "memo");
  memo->SetReadOnly(true);
  memo->SetMaxLength(170);
  terms.Add("补充约定", memo, true);
  Baskets = std::make_unique<TSFBasketBoxes>(ImagePanel1, SFBaskets());
  Baskets->SetEnabled(false);
  Body->addWidget(Baskets->Group);
  XMLGrid1 = SFGrid(ImagePanel1, "XMLGrid1", kCollateralMeta);
  // The stretch of 1 gives the spare height to the grid, while the sections above keep their own.
  Body->addWidget(XMLGrid1, 1);
  btn_commit->SetCaption("确定(&N)");
  accounts_ = SFDedicatedAccounts();
}

// Puts back the session's own values after the base class has done its part. A record has to be
// loaded after this call, since the grid, the baskets, the collateral total and the two dates are
// reset here.
void TSFTradeDeclareViewForm::FormShow(QObject* Sender) {
  TKitForm::FormShow(Sender);
  // The preparation again: the accounts, the boxes unticked, the collateral of an earlier
  // declaration gone.
  accounts_ = SFDedicatedAccounts();
  ACCOUNTID->Items.Clear();
  for (const auto& [account, a] : accounts_) ACCOUNTID->Items.Add(account);
  Baskets->Tick("");
  DEAL_DATE->SetText(ServerDate);
  FIRST_DATE->SetText(ServerDate);
  edtTRADERID->SetText(Trim(GetNthField(InitData.TraderInfo(), "~", 1)));
  // The name is looked up from the code just written to edtTRADERID, so the two lines can't change
  // places.
  edtZHGUserName->SetText(ListedTraderName(edtTRADERID->Text()));
  // A starting value only: LoadRecord replaces it with the record's ZHG_SUPPNAME.
  edtSuppName->SetText(Trim(mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(2)));
  XMLGrid1->Clear();
  edtSettleAmount->SetText("");
}

// Makes the five dependent fields follow the account. An account that accounts_ doesn't hold gives
// a default SFDedicatedAccount, so the fields don't keep the values of the account shown before.
void TSFTradeDeclareViewForm::ACCOUNTIDChange() {
  auto it = accounts_.find(ACCOUNTID->Text());
  const SFDedicatedAccount a = it == accounts_.end() ? SFDedicatedAccount{} : it->second;
  FIRMID->SetText(a.unit);
  ACCOUNTNAME->SetText(a.name);
  // Qt's tool tip takes a QString, so the GBK name is converted first.
  ACCOUNTNAME->setToolTip(FromGbk(a.name));
  edtInvest->SetText(a.investor);
  edtProduct->SetText(a.product);
  edtLimit->SetText(a.limit);
}

void TSFTradeDeclareViewForm::LoadRecord(const AnsiString& r) {
  // The button stays off until the last line. If a conversion below throws, OrderNo still belongs
  // to the earlier record, and an enabled button would withdraw that one.
  btn_commit->setEnabled(false);
  auto at = [&](const char* name) { return GetRootAttribute(r, name, ""); };
  // Every conversion first: the window is filled wholly or not at all.
  const QDate first = SFDate(at("HG_FIRSTDATE")), end = SFDate(at("HG_ENDDATE")), settle = SFDate(at("HG_BEGINDATE"));
  // The numbering runs on a local copy and is written back once the lines are complete, so a throw
  // leaves the shared counter as it was.
  int counter = CollateralCounter;
  const std::vector<AnsiString> lines = SFCollateralLines(at("COMBINATION"), counter);
  CollateralCounter = counter;
  auto text = [](const QDate& d) { return AnsiString(d.toString(u"yyyy-MM-dd"_s).toStdString()); };
  btn_commit->setVisible(Mode != "OK");
  DEAL_DATE->SetText(ServerDate);
  DATELIMIT->SetText(at("DATELIMIT"));
  FIRST_DATE->SetText(text(first));
  LIMIT_DATE->SetText(text(settle));
  edtHGEndDate->SetText(text(end));
  edtTAKE_DATE->SetText(at("TAKE_DATE"));
  const AnsiString account = at("ZHG_ACCOUNT");
  // An account that is no longer among the dedicated ones is added so that it can still be shown.
  // The list is sorted, so the new entry may land anywhere and its index is looked up again.
  if (ACCOUNTID->Items.IndexOf(account) < 0) ACCOUNTID->Items.Add(account);
  ACCOUNTID->SetItemIndex(ACCOUNTID->Items.IndexOf(account));
  ACCOUNTIDChange();
  STOCK_SUM->SetText(at("MATURITY"));
  edtInterest->SetText(at("INTEREST"));
  edtFirstAmount->SetText(at("DEAL"));
  edtOppSuppName->SetText(at("YHG_SUPPNAME"));
  // YHG_TRADERNAME carries the trader's code despite its name; ListedTraderName gives the name for
  // it.
  TRADERID->SetText(at("YHG_TRADERNAME"));
  edtUserName->SetText(ListedTraderName(TRADERID->Text()));
  RATIO->SetText(at("RATIO"));
  edtSuppName->SetText(at("ZHG_SUPPNAME"));
  OrderNo = at("HG_ORDERNO");
  memo->SetText(at("HG_MEMO"));
  // Any value other than "Y", a missing attribute included, reads as 否.
  edtSettle->SetText(Trim(at("ZHGSETTLE")) == "Y" ? "是" : "否");
  Baskets->Tick(at("SF_BASKET"));
  SFShowCollateral(XMLGrid1, lines, edtSettleAmount);
  btn_commit->setEnabled(Mode != "OK");
}

void TSFTradeDeclareViewForm::btn_commitClick(QObject*) {
  if (Mode == "OK") return;
  Guard(this, [&] {
    // The text is the order number closed by "~": order 123 is sent as "123~", both as msg and as
    // the request's text.
    http->SetParameter("msg", OrderNo + "~");
    http->SetParameter("cmd", "1173");
    http->SendQuiet(servlet::kQuote, OrderNo + "~");
    (void)http->GetResult();
    // A throw from the request skips everything from here on: no success message, and the window
    // stays open with its record.
    ShowInfoOwned(this, "撤销成功！");
    Close();
    // The list is created if it isn't open yet. The cast gives null for a window of another type,
    // and the reload is then skipped.
    auto* list = qobject_cast<TTradeManage_SFForm*>(OpenOrActivateWindow(
        TTradeManage_SFForm::Key, [] { return static_cast<QWidget*>(new TTradeManage_SFForm()); }));
    if (list) list->TeButton1Click(nullptr);
  });
}
