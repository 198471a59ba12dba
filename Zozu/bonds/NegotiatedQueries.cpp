/*
 * Builds four query windows mostly from data: a spec lists the conditions, the order of the
 * request's values, the reply's fields and the grid's columns, and goes to the base form's
 * constructor. The overrides add what the data cannot say, chiefly request values worked out from
 * markers or shown text, and the state after a reset. In the deal window a press on a row stores
 * its record, and the print button later turns that record into the ticket's values. The two
 * negotiated queries share one spec builder and one base class, while the holder count is a plain
 * list with a single pick list above it.
 */
#include "NegotiatedQueries.h"

#include <QHBoxLayout>
#include <QMouseEvent>

#include "BaseData.h"
#include "BondLists.h"
#include "ExcelPrint.h"
#include "FloatFormat.h"
#include "HttpParameter.h"
#include "KitCommon.h"
#include "Messages.h"
#include "Numbers.h"
#include "SettlementColumns.h"
#include "StockString.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"

namespace {

// Entries of a requestOrder that name no condition. RequestValue turns the first into the user's
// own participant id and the second into an empty value, which holds a place so that the values
// after it do not shift.
const AnsiString kOwnParticipant = "#OWN", kNone = "#NONE";

// ---- 债市互联成交明细查询

const char kDealMeta[] =
    "<Meta><DEAL_DATE Type=\"date\" Align=\"center\" Width=\"64\">成交日</DEAL_DATE>"
    "<NO Type=\"number\" Align=\"right\" Width=\"64\">成交编号</NO>"
    "<BOND Align=\"center\" Width=\"64\">交易品种</BOND><BACNT Align=\"center\" Width=\"64\">成交账户</BACNT>"
    "<DIR Align=\"center\" Width=\"64\">买卖方向</DIR>"
    "<NUM Type=\"number\" Align=\"right\" Width=\"64\">数量（手）</NUM>"
    "<PRICE Type=\"number\" Align=\"right\" Width=\"64\">价格（元）</PRICE>"
    "<YJLX Align=\"center\" Width=\"100\">应计利息（元）</YJLX>"
    "<VELOCITY Align=\"center\" Width=\"64\">结算速度</VELOCITY><METHOD Align=\"center\" Width=\"64\">结算方式</METHOD>"
    "<RIVAL Align=\"center\" Width=\"64\">对手方</RIVAL><TRADER Align=\"center\" Width=\"100\">对手方交易员</TRADER>"
    "<STATUS Align=\"center\" Width=\"64\">状态</STATUS>"
    "<DACNT Visible=\"false\">对手方证券账户</DACNT><XDATE Type=\"date\" Visible=\"false\">交收日期</XDATE>"
    "<QJJE Visible=\"false\">全价金额</QJJE><BONDNAME Visible=\"false\">债券简称</BONDNAME>"
    "<SEQUENCENO PK=\"SEQUENCENO\" Visible=\"false\">序号</SEQUENCENO></Meta>";

// "yyyy-mm-dd" as yyyy年mm月dd日.
AnsiString TicketDate(const AnsiString& day) {
  // Fields count from 1, so "2012-05-08" gives 2012年05月08日.
  return GetNthField(day, "-", 1) + "年" + GetNthField(day, "-", 2) + "月" + GetNthField(day, "-", 3) + "日";
}

// Puts widget into the layout row of anchor, just before it.
void PlaceBeside(QWidget* anchor, QWidget* widget) {
  // The search covers nested layouts too, because the row that holds anchor need not be its
  // parent's top layout. When no box layout holds anchor directly, widget stays outside any layout
  // and no error is raised.
  for (QLayout* l : anchor->parentWidget()->findChildren<QLayout*>())
    if (auto* row = qobject_cast<QBoxLayout*>(l); row && row->indexOf(anchor) >= 0) {
      // Inserting at the anchor's own index pushes the anchor one place on: with the anchor at 3,
      // widget takes 3 and the anchor moves to 4.
      row->insertWidget(row->indexOf(anchor), widget);
      return;
    }
}

AnsiString OwnParticipantName() { return mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(2); }

}  // namespace

QuerySpec TOTOQueryForm::Spec() {
  QuerySpec s;
  s.caption = "债市互联成交明细查询";
  s.command = 3097;
  QueryCondition codes = SecurityCodeCondition({}, "BOND_ID", "交易品种：");
  codes.onlyProducts = {"01", "03"};
  s.conditions = {codes,
                  ParticipantCondition("NAME_COMPANY", "对手方："),
                  CodeComboCondition("STATUS_OTO", "状态：", "OTO_TRADE_STATUS_CHG"),
                  DateFromCondition("DATE_START", "开始日期："),
                  DateToCondition("DATE_END", "结束日期："),
                  SecurityCategoryCondition(),
                  ParticipantTypeCondition("TYPE_COMPANY", "交易商类型："),
                  TextCondition("TRADER", "交易员代码：")};
  // The category, participant type and trader conditions are left out of this list; they are the
  // three the constructor hides.
  s.requestOrder = {kOwnParticipant, "BOND_ID", "DATE_START", "DATE_END", "NAME_COMPANY", "STATUS_OTO"};
  s.steps = {"DATE_START", kPageCheck, kThrottleStep};
  // Listed in the reply's order, which is not the grid's: BACNT is the fourth column but the
  // twelfth field, so the names tie the two lists together. VELOCITY "1" is shown as "T+1", and a
  // YJLX of 1.5 as "1.50000000". TicketValues later reads these shown forms, not the raw reply.
  s.reply = {Kept("DEAL_DATE"),
             Kept("NO"),
             Kept("BOND"),
             Translated("DIR", "QUOTE_DIRECTION"),
             Kept("NUM"),
             Kept("PRICE"),
             Computed("VELOCITY", [](const ReplyRow& r) { return "T+" + r.Value("VELOCITY"); }),
             Translated("METHOD", "BALANCE_TYPE"),
             Translated("STATUS", "OTO_TRADE_STATUS_CHG"),
             Kept("RIVAL"),
             Kept("TRADER"),
             Kept("BACNT"),
             Kept("DACNT"),
             Kept("XDATE"),
             Computed("YJLX", [](const ReplyRow& r) { return FormatFloat("0.00000000", StrToFloat(r.Value("YJLX"))); }),
             Kept("QJJE"),
             Kept("BONDNAME"),
             SequenceNo()};
  s.gridName = "XMLGridBoq";
  s.meta = kDealMeta;
  s.infoColumns = {};
  return s;
}

TOTOQueryForm::TOTOQueryForm(QWidget* owner) : TPagedQueryForm(Spec(), owner) {
  for (const char* hidden : {"BOND_TYPE", "TYPE_COMPANY", "TRADER"}) Conditions->HideCondition(hidden);
  PrintButton = new TbsSkinButton(ImagePanel1, "PrintButton");
  PrintButton->SetCaption("成交单(&D)");
  PlaceBeside(TeEffectButton1, PrintButton);
  PrintButton->OnClick = [this](QObject* s) { PrintButtonClick(s); };
  // The selected deal changes only by a click on a row and stays through later queries and
  // resets: what the grid reports after it is refilled (the deal now in the clicked place,
  // or the first one) is not the trader's choice.
  Grid->OnRowSelect = nullptr;
  // Qt delivers the mouse events of a scrolling view to its viewport, so a filter on the grid
  // itself would not see the presses on its rows.
  Grid->InnerGrid->viewport()->installEventFilter(this);
  // An explicit call is needed for the first display: while the base constructor runs, a virtual
  // call cannot reach this class's override.
  AfterReset();
}

bool TOTOQueryForm::eventFilter(QObject* watched, QEvent* event) {
  // The mouse button is not looked at, so a right press selects a deal just as a left one does.
  if (event->type() == QEvent::MouseButtonPress && watched == Grid->InnerGrid->viewport()) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    // The event's position is relative to the viewport, while RecordAtPoint is given a point of
    // the outer grid; without the mapping, any offset between the two would hit the wrong row.
    const AnsiString record = Grid->RecordAtPoint(Grid->InnerGrid->viewport()->mapTo(Grid, at));
    // A press that hits no record leaves the earlier selection in place.
    if (IsRecord(record)) SelectedRecord = record;
  }
  // The press is only observed here; the base filter decides whether it goes on to the grid.
  return TPagedQueryForm::eventFilter(watched, event);
}

AnsiString TOTOQueryForm::RequestValue(const AnsiString& name) {
  if (name == kOwnParticipant) return Trim(GetParticipantIdOfUser());
  return TPagedQueryForm::RequestValue(name);
}

// The reset leaves the status on its third entry.
void TOTOQueryForm::AfterReset() {
  TbsSkinComboBox* status = Conditions->Combo("STATUS_OTO");
  // With fewer than three entries index 2 does not exist, and the status stays as it was.
  if (status->Items.Count() > 2) status->SetItemIndex(2);
}

// Yields fourteen values whose order is the contract with the ticket's template, so a value may
// not be moved or dropped here alone.
std::vector<AnsiString> TOTOQueryForm::TicketValues(const AnsiString& record) {
  auto v = [&](const char* name) { return Trim(GetRootAttribute(record, name, "")); };
  // DIR holds the shown text, not the reply's code, because the spec translates it. Anything other
  // than 买入 is taken as a sale.
  const bool bought = v("DIR") == "买入";
  const AnsiString own = Trim(OwnParticipantName());
  // The ticket names buyer before seller, while the record knows only the own side (BACNT) and the
  // other side (DACNT, RIVAL). On a sale the pairs swap: RIVAL and DACNT fill the buyer's places,
  // the own name and BACNT the seller's. The tenth value is NUM times 0.1 with two decimals, so 25
  // becomes "2.50".
  return {TicketDate(v("DEAL_DATE")),
          bought ? own : v("RIVAL"),
          bought ? v("RIVAL") : own,
          bought ? v("BACNT") : v("DACNT"),
          bought ? v("DACNT") : v("BACNT"),
          v("BONDNAME"),
          v("BOND"),
          v("PRICE"),
          v("YJLX"),
          FormatFloat("0.00", StrToInt(v("NUM")) * 0.1L),
          v("QJJE"),
          v("VELOCITY"),
          v("METHOD"),
          TicketDate(v("XDATE"))};
}

// The ticket of the selected deal (also of one selected before a later query).
void TOTOQueryForm::PrintButtonClick(QObject*) {
  // Three forms count as no selection: an empty string, an empty record element and "0".
  if (SelectedRecord.empty() || SelectedRecord == "<Record/>" || SelectedRecord == "0")
    return ShowInfo("点击查询并选择一条成交记录");
  // The status is compared as shown, after translation, so this text must match the entry of the
  // OTO_TRADE_STATUS_CHG table.
  if (Trim(GetRootAttribute(SelectedRecord, "STATUS", "")) != "成交") return ShowInfo("查询并选择一条成交记录");
  // The values are built inside the guarded call, so the number conversion of NUM runs under Guard
  // as well as the printing.
  Guard(this, [this] { PrintExcelReport(BaseFolder + "/pattern/ydyxqcjd.xls", TicketValues(SelectedRecord)); });
}

// ---- 协商成交报价查询, 意向申报查询

namespace {

// The element names match the fields of TPPBondQuery::Spec in the same order; a column added to
// one list needs its partner in the other.
const char kQuoteMeta[] =
    "<Meta><ORDERNO Type=\"number\" Align=\"right\" Width=\"64\">订单编号</ORDERNO>"
    "<DATE Type=\"date\" Align=\"center\" Width=\"64\">交易日期</DATE><BOND_ID Align=\"center\" Width=\"64\">证券代码</BOND_ID>"
    "<DIR Align=\"center\" Width=\"64\">买卖方向</DIR><FIRMID Align=\"center\" Width=\"64\">交易单元</FIRMID>"
    "<ACCOUNTID Align=\"center\" Width=\"90\">账户</ACCOUNTID>"
    "<PRICE Type=\"number\" Align=\"right\" Width=\"64\">成交价格</PRICE>"
    "<VOLUMN Type=\"number\" Align=\"center\" Width=\"64\">成交数量</VOLUMN>"
    "<COMPANY_NAME Align=\"center\" Width=\"80\">申报债券交易参与人</COMPANY_NAME>"
    "<TRADER_LOCAL Align=\"center\" Width=\"80\">申报交易员</TRADER_LOCAL>"
    "<TRADER_OTHER Align=\"center\" Width=\"100\">对手方交易员</TRADER_OTHER>"
    "<PROMISE Align=\"center\" Width=\"64\">约定号</PROMISE><STATUS Align=\"center\" Width=\"64\">成交状态</STATUS>"
    "<BOND_NAME Align=\"center\" Width=\"64\">证券简称</BOND_NAME>"
    "<ABSBONDID Align=\"center\" Width=\"64\">中债代码</ABSBONDID>"
    "<ABSBONDNAME Align=\"center\" Width=\"64\">中债简称</ABSBONDNAME>"
    "<ABSTGPLACE Align=\"center\" Width=\"64\">结算场所</ABSTGPLACE>"
    "<ABSSPEED Align=\"center\" Width=\"64\">结算速度</ABSSPEED><ABSPRICE Align=\"center\" Width=\"64\">价格类型</ABSPRICE>"
    "<ABSSETTLEDATE Type=\"date\" Align=\"center\" Width=\"90\">结算日期</ABSSETTLEDATE>"
    "<SETTLEMODE Align=\"center\" Width=\"90\">结算方式</SETTLEMODE>"
    "<SEQUENCENO PK=\"SEQUENCENO\" Visible=\"false\"></SEQUENCENO></Meta>";

// Pairs with TIntentionQuoteQuery::Spec in the same way. It has no counterparty trader, agreement
// number or settlement mode, but adds the anonymity flag and the quote's range.
const char kIntentionMeta[] =
    "<Meta><ORDERNO Type=\"number\" Align=\"right\" Width=\"64\">订单编号</ORDERNO>"
    "<DATE Type=\"date\" Align=\"center\" Width=\"64\">申报日期</DATE><BOND_ID Align=\"center\" Width=\"64\">证券代码</BOND_ID>"
    "<DIR Align=\"center\" Width=\"64\">买卖方向</DIR>"
    "<PRICE Type=\"number\" Align=\"right\" Width=\"64\">意向价格</PRICE>"
    "<VOLUMN Type=\"number\" Align=\"center\" Width=\"64\">意向数量</VOLUMN>"
    "<COMPANY_NAME Align=\"center\" Width=\"80\">申报债券交易参与人</COMPANY_NAME>"
    "<TRADER_LOCAL Align=\"center\" Width=\"80\">申报交易员</TRADER_LOCAL>"
    "<STATUS Align=\"center\" Width=\"64\">状态</STATUS><ACCOUNT Align=\"center\" Width=\"64\">账户</ACCOUNT>"
    "<FIRM Align=\"center\" Width=\"64\">交易单元号</FIRM><ISNICKED Align=\"center\" Width=\"64\">是否匿名</ISNICKED>"
    "<RECEIVER Align=\"center\" Width=\"64\">报价范围</RECEIVER>"
    "<BOND_NAME Align=\"center\" Width=\"64\">证券简称</BOND_NAME>"
    "<ABSBONDID Align=\"center\" Width=\"64\">中债代码</ABSBONDID>"
    "<ABSBONDNAME Align=\"center\" Width=\"64\">中债简称</ABSBONDNAME>"
    "<ABSTGPLACE Align=\"center\" Width=\"64\">结算场所</ABSTGPLACE>"
    "<ABSSPEED Align=\"center\" Width=\"64\">结算速度</ABSSPEED><ABSPRICE Align=\"center\" Width=\"64\">价格类型</ABSPRICE>"
    "<ABSSETTLEDATE Type=\"date\" Align=\"center\" Width=\"90\">结算日期</ABSSETTLEDATE>"
    "<SEQUENCENO PK=\"SEQUENCENO\" Visible=\"false\"></SEQUENCENO></Meta>";

// The settlement columns both replies end with (the quote's settlement mode after them).
std::vector<ReplyField> SettlementFields() {
  // Returned by value, so each caller gets its own copy and may move the fields out of it.
  return {Kept("BOND_NAME"),
          Kept("ABSBONDID"),
          Kept("ABSBONDNAME"),
          Translated("ABSTGPLACE", "ABS_PLACE"),
          Computed("ABSSPEED", SettlementSpeed),
          Translated("ABSPRICE", "ABS_PRICE_TYPE"),
          Computed("ABSSETTLEDATE", SettlementDate)};
}

// The quotes flag decides together on the last condition, the request's values, the steps and the
// grid's columns; these must agree, since a name in the request has to be a condition or a marker.
QuerySpec NegotiatedSpec(const AnsiString& caption, int command, bool quotes) {
  QuerySpec s;
  s.caption = caption;
  s.command = command;
  QueryCondition type = ParticipantTypeCondition();
  type.labelName = "LableTypeCompany";
  QueryCondition party = ParticipantCondition();
  party.labelName = "LableIDCompany";
  s.conditions = {SecurityCategoryCondition(), SecurityCodeCondition({"05", "10"}), type, party,
                  DateFromCondition(), DateToCondition()};
  if (quotes)
    s.conditions.push_back(TraderCondition());
  else
    s.conditions.push_back(ListComboCondition("STATUS", "状态：", [] { return std::vector<AnsiString>{"报价", "撤单"}; }));
  // The first seven places are common to both requests. For quotes the fifth is the trader; for
  // intentions it is sent empty, and the status follows as an eighth value.
  s.requestOrder = {"TYPE_COMPANY", "NAME_COMPANY", "BOND_TYPE", "BOND_ID", quotes ? "TRADER" : kNone,
                    "DATE_START", "DATE_END"};
  if (!quotes) s.requestOrder.push_back("STATUS");
  // Only the quote query has steps for the trader and the start date; both run the throttle step
  // first and the page check last.
  s.steps = quotes ? std::vector<AnsiString>{kThrottleStep, "TRADER", "DATE_START", kPageCheck}
                   : std::vector<AnsiString>{kThrottleStep, kPageCheck};
  s.gridName = "XMLGridCurb";
  s.meta = quotes ? kQuoteMeta : kIntentionMeta;
  s.queryButton = {"BtnQuery", "查询(&Q)"};
  s.resetButton = {"BtnClear", "重置(&R)"};
  s.ownParticipantOutsideMSJ = true;
  return s;
}

}  // namespace

TNegotiatedQuery::TNegotiatedQuery(QuerySpec spec, QWidget* owner) : TPagedQueryForm(std::move(spec), owner) {
  // TRADER exists only in the quote window, hence the lookup before hiding. The hidden dates
  // remain conditions and still take their places in the request.
  for (const char* hidden : {"DATE_START", "DATE_END", "TRADER"})
    if (Conditions->Find(hidden)) Conditions->HideCondition(hidden);
  AfterReset();
}

AnsiString TNegotiatedQuery::RequestValue(const AnsiString& name) {
  if (name == kNone) return "";
  if (name == "STATUS") {
    const AnsiString status = Trim(Conditions->Combo("STATUS")->Text());
    // The combo shows words but the request carries letters: 报价 goes out as "O" and 撤单 as "W".
    // Other text passes through unchanged.
    return status == "报价" ? "O" : status == "撤单" ? "W" : status;
  }
  return TPagedQueryForm::RequestValue(name);
}

void TNegotiatedQuery::AfterReset() {
  // Both windows share this method, and only the intention window has a status combo.
  if (Conditions->Find("STATUS")) Conditions->Combo("STATUS")->SetItemIndex(0);
}

QuerySpec TPPBondQuery::Spec() {
  QuerySpec s = NegotiatedSpec("协商成交报价查询", 3114, true);
  std::vector<ReplyField> f = {Kept("ORDERNO"),      Kept("DATE"),         Kept("BOND_ID"),
                               Translated("DIR", "QUOTE_DIRECTION"),         Kept("FIRMID"),
                               Kept("ACCOUNTID"),    Kept("PRICE"),        Kept("VOLUMN"),
                               Kept("COMPANY_NAME"), Kept("TRADER_LOCAL"), Kept("TRADER_OTHER"),
                               Kept("PROMISE"),      Translated("STATUS", "ORDER_STATUS")};
  // The temporary vector lives until the loop ends, so moving its elements out is allowed.
  for (ReplyField& r : SettlementFields()) f.push_back(std::move(r));
  f.push_back(Translated("SETTLEMODE", "PAIR_SETTLEMODE"));
  f.push_back(SequenceNo());
  s.reply = ReplyLayout(f);
  return s;
}

// Spec() is static and can therefore run before the base object exists.
TPPBondQuery::TPPBondQuery(QWidget* owner) : TNegotiatedQuery(Spec(), owner) {}

QuerySpec TIntentionQuoteQuery::Spec() {
  QuerySpec s = NegotiatedSpec("意向申报查询", 3116, false);
  // ACCOUNT and FIRM come after the status here, unlike the quote's account fields, which stand
  // before the price.
  std::vector<ReplyField> f = {Kept("ORDERNO"),      Kept("DATE"),         Kept("BOND_ID"),
                               Translated("DIR", "QUOTE_DIRECTION"),         Kept("PRICE"),
                               Kept("VOLUMN"),       Kept("COMPANY_NAME"), Kept("TRADER_LOCAL"),
                               Translated("STATUS", "ORDER_STATUS"),         Kept("ACCOUNT"),
                               Kept("FIRM"),         Translated("ISNICKED", "ISNICKED"),
                               Kept("RECEIVER")};
  for (ReplyField& r : SettlementFields()) f.push_back(std::move(r));
  f.push_back(SequenceNo());
  s.reply = ReplyLayout(f);
  return s;
}

TIntentionQuoteQuery::TIntentionQuoteQuery(QWidget* owner) : TNegotiatedQuery(Spec(), owner) {}

// ---- 私募债券持有账户数查询

namespace {

// An unchecked cast, valid because HoldSpec is passed only to THoldAccountQuery; using that spec
// for another form would make it undefined.
THoldAccountQuery& Hold(TListForm& f) { return static_cast<THoldAccountQuery&>(f); }

ListSpec HoldSpec() {
  ListSpec s;
  s.caption = "私募债券持有账户数查询";
  s.width = 420;
  s.height = 360;
  s.meta =
      "<Meta><BONDID Align=\"center\" Width=\"100\">证券代码</BONDID>"
      "<HOLDACCOUNT Align=\"center\" Width=\"110\">持有账户数</HOLDACCOUNT></Meta>";
  s.query.request.number = 3113;
  s.query.request.wait = false;  // without the wait window
  s.query.fieldRows = true;
  s.query.duplicates = true;
  s.showOnLoad = false;
  // The spec exists before the form does, so the handlers capture nothing and receive the form as
  // an argument. Reset only returns the pick list to its first entry and does not query again.
  s.buttons = {
      {"btnQuery", "查询(&Q)", "", false, "", [](TListForm& f, const AnsiString&) { f.Refresh(); }},
      {"btnReset", "重  置(&R)", "", false, "", [](TListForm& f, const AnsiString&) { Hold(f).BONDID->SetItemIndex(0); }},
      {"btnClose", "关  闭(&C)", "", false, "", [](TListForm& f, const AnsiString&) { f.close(); }},
  };
  return s;
}

}  // namespace

THoldAccountQuery::THoldAccountQuery(QWidget* owner) : TListForm(HoldSpec(), owner) {
  HideBaseButtons(*this);
  auto* group = new TbsSkinGroupBox(ImagePanel1, "TeGroupBox2");
  group->SetCaption("查询条件");
  auto* row = new QHBoxLayout(group);
  auto* label = new TLabel(group, "TeLabel2");
  label->SetCaption("证券代码");
  BONDID = new TbsSkinComboBox(group, "BONDID");
  // A drop-down list accepts no typed text, so RequestText can only meet an entry of the list or
  // nothing.
  BONDID->SetStyle(csDropDownList);
  row->addWidget(label);
  row->addWidget(BONDID, 1);
  Body->insertWidget(0, group);
}

void THoldAccountQuery::FormShow(QObject* Sender) {
  TListForm::FormShow(Sender);
  // Runs at every FormShow, so showing the window again also puts the choice back to the first
  // entry.
  FillSecurityList();
}

// The private-placement bonds of status N or S, in the list's order.
void THoldAccountQuery::FillSecurityList() {
  BONDID->Items.Clear();
  // Must stay the first entry: index 0 is what both the reset button and the end of this method
  // select.
  BONDID->Items.Add(kAllSecurities);
  ForEachListedSecurity([&](mox::StockString& r) {
    const AnsiString status = Trim(r.Item(5));
    if ((status == "N" || status == "S") && Trim(r.Item(3)) == "06") BONDID->Items.Add(Trim(r.Item(1)));
  });
  BONDID->SetItemIndex(0);
}

AnsiString THoldAccountQuery::RequestText() {
  const AnsiString code = Trim(BONDID->Text());
  // The separator is sent even without a code: all securities give "~", a chosen code gives the
  // code followed by "~".
  return (code == kAllSecurities ? AnsiString() : code) + "~";
}
