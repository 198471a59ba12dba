/*
 * Shows a counterparty's tri-party declaration and answers it with one of the firm's own accounts,
 * or refuses it. The own side comes from the session data and the account table, through the
 * constructor, FormShow and ACCOUNTIDChange; the counterparty, the trade and the collateral come
 * from the record, through LoadRecord. Check tests the own entries, and RequestText joins them
 * with the request number and the direction taken from the record.
 */
#include "Frmsftradedeclareconfirm.h"

#include <QDate>
#include <QGridLayout>
#include <QVBoxLayout>

#include "BaseData.h"
#include "Controls.h"
#include "Exceptions.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "SFShapes.h"
#include "ServletPaths.h"
#include "StockString.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {
AnswerSpec ConfirmSpec() {
  AnswerSpec s;
  s.form.caption = "三方回购协商成交确认";
  s.form.width = 780;
  s.form.height = 620;
  s.form.columns = 3;
  s.form.path = servlet::kQuote;
  s.accept = 1174;
  s.refuse = 1175;
  s.okCaption = "三方回购协商成交确认";
  s.rejectCaption = "三方回购协商成交拒绝";
  return s;
}
const char* const kCollateralMeta =
    "<Meta><STOCK_CODE Width=\"110\" Align=\"center\">证券代码</STOCK_CODE>"
    "<STOCK_FIRST_SUM Width=\"110\" Align=\"center\">证券简称</STOCK_FIRST_SUM>"
    "<STOCK_NUM Width=\"110\" Align=\"right\">质押数量(千元面额)</STOCK_NUM>"
    "<INTEREST Type=\"number\" Width=\"120\" Align=\"right\">全价估值(元)</INTEREST>"
    "<D_SUM Type=\"number\" Width=\"120\" Align=\"right\">担保价值(元)</D_SUM>"
    "<NO Type=\"number\" PK=\"NO\" Visible=\"false\">编号</NO></Meta>";
int CollateralCounter = 0;  // one for every window of the class, never reset
AnsiString DateText(const QDate& d) { return d.toString(u"yyyy-MM-dd"_s).toStdString(); }
}  // namespace

TSFTradeDeclareConfirmForm::TSFTradeDeclareConfirmForm(QWidget* owner) : TAnswerForm(ConfirmSpec(), owner) {
  // Creates the edit without placing it, so that a section can place it with its own Add; the edit
  // lambda below places it in the form's columns. A length of 0 sets no limit.
  auto readOnly = [&](const char* name, int bytes = 0) {
    auto* e = new TbsSkinEdit(ImagePanel1, name);
    e->SetReadOnly(true);
    if (bytes) e->SetMaxLength(bytes);
    return e;
  };
  auto edit = [&](const char* name, const char* label, int bytes = 0) { return AddField(label, readOnly(name, bytes)); };
  SFDirectionPair(ImagePanel1, rbRight, rbLeft);
  AddField("回购方向", rbRight);
  AddField("", rbLeft);
  edtSuppName = edit("edtSuppName", "债券交易参与人");
  TRADERID = edit("TRADERID", "交易员代码");
  edtUsNamer = edit("edtUsNamer", "交易员名称");
  ACCOUNTID = AddOwnInput("*证券账户", new TbsSkinComboBox(ImagePanel1, "ACCOUNTID"));
  // This style also lets the user type, so the text may name an account that is not in accounts_;
  // ACCOUNTIDChange has to cope with that.
  ACCOUNTID->SetStyle(csDropDown);
  ACCOUNTID->SetSorted(true);
  ACCOUNTID->OnChange = [this](QObject*) { Guard(this, [&] { ACCOUNTIDChange(); }); };
  ACCOUNTNAME = edit("ACCOUNTNAME", "账户名称", 120);
  FIRMID = edit("FIRMID", "交易单元", 5);
  INVEST = edit("INVEST", "投资者名称", 30);
  edtUserName = edit("edtUserName", "*质权人名称", 30);
  edtCompany = edit("edtCompany", "对手方债券交易参与人");
  edtZhgTrader = edit("edtZhgTrader", "对手方交易员代码");
  edtZHGUserName = edit("edtZHGUserName", "对手方交易员名称");
  NAME = edit("NAME", "对手方账户名称", 120);
  edtInvest = edit("edtInvest", "对手方投资者名称", 30);
  edtProduct = edit("edtProduct", "对手方产品委托人", 5);
  edtLimit = new TbsSkinMemo(ImagePanel1, "edtLimit");
  edtLimit->SetReadOnly(true);
  edtLimit->SetMaxLength(120);
  AddField("对手方杠杆运作限制", edtLimit);
  // The trade, read-only as a whole.
  TSFSection trade(ImagePanel1, Body, "GroupTrade", "交易信息", 3);
  trade.Group->setEnabled(false);
  DATE_LIMIT = trade.Add("回购期限(天)", readOnly("DATE_LIMIT"));
  DEAL_DATE = trade.Add("成交日", readOnly("DEAL_DATE"));
  FIRST_DATE = trade.Add("首次结算日", readOnly("FIRST_DATE"));
  edtHgEndDate = trade.Add("回购到期日", readOnly("edtHgEndDate"));
  LIMIT_DATE = trade.Add("到期结算日", readOnly("LIMIT_DATE"));
  TAKE_DATE = trade.Add("实际占款天数(天)", readOnly("TAKE_DATE"));
  RATIO = trade.Add("回购利率(%)", readOnly("RATIO"));
  DEAL_SUM = trade.Add("回购金额(元)", readOnly("DEAL_SUM"));
  edtInterestHJ = trade.Add("回购利息(元)", readOnly("edtInterestHJ"));
  edtSettleAmount = trade.Add("到期结算金额(元)", readOnly("edtSettleAmount"));
  VALUE = trade.Add("担保价值合计(元)", readOnly("VALUE"));
  Baskets = std::make_unique<TSFBasketBoxes>(ImagePanel1, SFBaskets());
  Baskets->SetEnabled(false);
  // Inserting at count() - 1 keeps the last item of the layout last: with four items the group
  // takes index 3 and the old last one moves to 4.
  Body->insertWidget(Body->count() - 1, Baskets->Group);
  TSFSection terms(ImagePanel1, Body, "", "", 1);
  edtSettle = terms.Add("违约后担保品是否由质权人处置", readOnly("edtSettle"));
  addMemo = new TbsSkinMemo(ImagePanel1, "addMemo");
  addMemo->SetReadOnly(true);
  addMemo->SetMaxLength(200);
  terms.Add("补充约定", addMemo, true);
  edtOrderNo = readOnly("edtOrderNo");  // the declaration's number, kept out of sight
  edtOrderNo->hide();
  XMLGrid1 = SFGrid(ImagePanel1, "XMLGrid1", kCollateralMeta);
  // The stretch of 1 lets the grid take up spare height.
  Body->insertWidget(Body->count() - 1, XMLGrid1, 1);
  btn_commit->SetCaption("确认(&O)");
  // The firm's own accounts; the first one preselected.
  accounts_ = SFOwnAccounts();
  for (const auto& [account, a] : accounts_) ACCOUNTID->Items.Add(account);
  if (ACCOUNTID->Items.Count() > 0) ACCOUNTID->SetItemIndex(0);
  // Called directly so that the dependent fields match the preselection whether or not
  // SetItemIndex reports a change. With no accounts at all it leaves them empty.
  ACCOUNTIDChange();
}

void TSFTradeDeclareConfirmForm::FormShow(QObject* Sender) {
  TAnswerForm::FormShow(Sender);
  // Must precede the next line, which reads the code back from the edit to find the trader's name.
  TRADERID->SetText(Trim(GetNthField(InitData.TraderInfo(), "~", 1)));
  edtUsNamer->SetText(ListedTraderName(TRADERID->Text()));
  edtSuppName->SetText(Trim(mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(2)));
}

// Copies unit, name, pledgee and investor of the chosen account into the read-only edits. An
// account that is not found gives an empty SFOwnAccount, which clears the values of the previous
// one; Check then stops at the empty trading unit.
void TSFTradeDeclareConfirmForm::ACCOUNTIDChange() {
  auto it = accounts_.find(Trim(ACCOUNTID->Text()));
  const SFOwnAccount a = it == accounts_.end() ? SFOwnAccount{} : it->second;
  FIRMID->SetText(a.unit);
  ACCOUNTNAME->SetText(a.name);
  // The texts are GBK bytes, while a Qt tooltip takes a QString, hence the conversion.
  ACCOUNTNAME->setToolTip(FromGbk(a.name));
  edtUserName->SetText(a.pledgee);
  INVEST->SetText(a.investor);
  INVEST->setToolTip(FromGbk(a.investor));
}

void TSFTradeDeclareConfirmForm::LoadRecord(const AnsiString& r) {
  auto at = [&](const char* name) { return GetRootAttribute(r, name, ""); };
  // Every conversion first: the form is filled wholly or not at all.
  if (CreateDOM(r).DocumentElement().IsNull()) throw AppException("XmlToCtrls: root is null!");
  // The names mislead: HG_BEGINDATE holds the settlement day at maturity and HG_ENDDATE the repo's
  // maturity day, as the inbox columns label them.
  const QDate first = SFDate(at("HG_FIRSTDATE")), settle = SFDate(at("HG_BEGINDATE")), end = SFDate(at("HG_ENDDATE"));
  // SFCollateralLines works on a copy of the shared counter, which is written back only once it
  // has returned; an exception leaves the numbering of the other windows untouched.
  int counter = CollateralCounter;
  const std::vector<AnsiString> lines = SFCollateralLines(at("COMBINATION"), counter);
  CollateralCounter = counter;
  // The deal day is the server's date, not a value of the record.
  DEAL_DATE->SetText(ServerDate);
  edtSettle->SetText(BaseData().GetCaption("IS_BASE_STOCK", Trim(at("ZHGSETTLE")), ""));
  DATE_LIMIT->SetText(at("DATELIMIT"));
  TAKE_DATE->SetText(at("TAKE_DATE"));
  RATIO->SetText(at("RATIO"));
  FIRST_DATE->SetText(DateText(first));
  LIMIT_DATE->SetText(DateText(settle));
  edtHgEndDate->SetText(DateText(end));
  DEAL_SUM->SetText(at("MONEY"));
  edtInterestHJ->SetText(at("INTEREST"));
  edtSettleAmount->SetText(at("MATURITY"));
  edtCompany->SetText(at("ZHG_SUPPNAME"));
  edtZhgTrader->SetText(at("ZHG_TRADERNAME"));
  // Despite its name the attribute holds the trader's code: it is shown as such above and looked
  // up here for the name.
  edtZHGUserName->SetText(ListedTraderName(at("ZHG_TRADERNAME")));
  edtInvest->SetText(Trim(at("INVESRER")));
  edtProduct->SetText(Trim(at("PRODUCTER")));
  edtLimit->SetText(at("LIMIT"));
  addMemo->SetText(at("CLAUSE"));
  NAME->SetText(Trim(at("NAME")));
  Baskets->Tick(at("BASKET"));
  edtOrderNo->SetText(at("HG_ORDERNO"));
  RequestNo = at("REQUESTNO");
  // Any direction other than "B", an empty one included, ticks the left box. RequestText reads the
  // boxes again, so the direction goes back as shown, not reversed.
  const bool repo = Trim(at("DIR")) == "B";
  rbRight->SetChecked(repo);
  rbLeft->SetChecked(!repo);
  // VALUE is not read from an attribute; the edit is handed over together with the collateral
  // rows.
  SFShowCollateral(XMLGrid1, lines, VALUE);
}

// Blanks count as empty. The unit and the pledgee are read-only and come from the account, so the
// user can cure a missing one only by choosing another account.
void TSFTradeDeclareConfirmForm::Check() {
  if (Trim(ACCOUNTID->Text()).empty()) throw AppException("本方证券账户为空！");
  if (Trim(FIRMID->Text()).empty()) throw AppException("本方交易单元号不能为空！");
  if (Trim(edtUserName->Text()).empty()) throw AppException("质权人名称不能为空！");
}

// A rejection of request 77 is "77~". A confirmation with unit U1, account A1, direction B and
// pledgee P is "U1~A1~77~B~P~~~~": each field ends in "~", and the last three are sent empty to
// keep their places.
AnsiString TSFTradeDeclareConfirmForm::RequestText(bool accept) {
  if (!accept) return RequestNo + "~";
  const AnsiString dir = rbRight->Checked() ? "B" : rbLeft->Checked() ? "S" : "";
  return Trim(FIRMID->Text()) + "~" + Trim(ACCOUNTID->Text()) + "~" + RequestNo + "~" + dir + "~" +
         Trim(edtUserName->Text()) + "~~~~";
}
