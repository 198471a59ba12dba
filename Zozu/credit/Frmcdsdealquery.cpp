/*
 * Queries credit contracts, shows them in a paged grid and leads from a selected one to its
 * confirmation, a printout or the lifecycle managers. Spec describes conditions, request and reply
 * for the paged base form, which asks RequestValue for the request's fields. Double-click and
 * printing both work on SelectedRecord, the record text kept by the base, and check it before use.
 * The scope letter given at construction tells one variant of the query from another.
 */
#include "Frmcdsdealquery.h"

#include <QAction>
#include <QBoxLayout>
#include <QMenu>

#include "CreditShapes.h"
#include "Frmcdseventsettlemanage.h"
#include "Frmcdssettlemanage.h"
#include "frmCDSConfirmView.h"
#include "Frmcdsterminationmanage.h"
#include "ExcelPrint.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "OpenWindow.h"
#include "XmlGrid.h"

using namespace Qt::StringLiterals;

namespace {

// Markers for requestOrder rather than condition names: RequestValue catches them before the base
// form looks the name up, so no condition may bear these names.
const AnsiString kZero = "#ZERO", kScope = "#SCOPE";  // the fixed field "0" and the scope letter


// The reply's coded terms and their code tables.
const std::vector<std::pair<AnsiString, AnsiString>> kTranslated = {
    {"MARK", "CDS_MARK"},         {"STATUS", "CDS_STATUS"},         {"PAYWAY", "CDS_PAYMODE"},
    {"SETTLE_MODE", "CDS_SETTLEWAY"}, {"REFERENCELEVEL", "CDS_RANK"}, {"STDRATE", "CDS_STDRATE"},
    {"FRONTWAY", "CDS_FRONTPAY"}, {"ADJUST", "CDS_ADJUST"},         {"SPRODUCT_YN", "IS_BASE_STOCK"},
    {"BPRODUCT_YN", "IS_BASE_STOCK"}, {"INTERESTLEVEL", "CDS_INTEREST"}, {"EVENTINFO", "CDS_EVENTINFO"},
    {"INFORSIDE", "CDS_EVENTINFO"}, {"ORGANIZATION", "CDS_ORGANIZATION"}, {"INTERESTPAY", "CDS_DEBT"}};

// Fields must stay in reply order. Those listed in kTranslated are tied to their code table and
// the rest are kept as received. The flag fields, CONTINUE and INFORMATION have to remain among
// the kept ones, because PrintValues tests them for "1" and "Y". NUME comes last and is the key of
// the numbered grid.
ReplyLayout DealLayout() {
  std::vector<ReplyField> fields;
  for (const AnsiString& f : CdsContractFields()) {
    auto t = std::find_if(kTranslated.begin(), kTranslated.end(), [&](const auto& p) { return p.first == f; });
    fields.push_back(t == kTranslated.end() ? Kept(f) : Translated(f, t->second));
  }
  fields.push_back(Kept("NUME"));
  return ReplyLayout(fields);
}

// The printed values: the record's attributes in the template's order. The template prints the
// fee's payment channel twice (values 40 and 51) and the upfront fee nowhere.
const std::vector<AnsiString> kPrinted = {
      "B_SELF", "B_PHONE", "B_FAX", "B_RECIPIENTS", "B_ADDRESS", "BPRODUCT_YN", "B_PRODUCT", "B_MANAGER",
      "B_TOUCH", "B_TRUST", "S_SELF", "S_PHONE", "S_FAX", "S_RECIPIENTS", "S_ADDRESS", "SPRODUCT_YN",
      "S_PRODUCT", "S_MANAGER", "S_TOUCH", "S_TRUST", "BCOMPANY", "BACCOUNT", "B_ACCOUNTNAME", "BBANK_NAME",
      "BBANKACCOUNT", "B_BANK", "B_LARGER", "SCOMPANY", "SACCOUNT", "S_ACCOUNTNAME", "SBANK_NAME",
      "SBANKACCOUNT", "S_BANK", "S_LARGER", "STARTDATE", "DEADLINE", "LIMIT", "CAPITAL", "PAYWAY",
      "FRONTWAY", "PROTECTRATE", "INTERESTLEVEL", "PROTECTFEE", "ADJUST", "FRONTDATE", "BACKAMOUNT",
      "STDRATE", "INITAMOUNT", "FRONTRATE", "SETTLEDATE", "FRONTWAY", "REFERENCEBODY", "REFERENCELEVEL",
      "BONDKIND", "DEBTPOINT", "POINTELSE", "EVENT", "PENALTY", "NOLIMIT", "CONTINUE", "RECOM", "NUM",
      "EVENTINFO", "INFORMATION", "CEDE", "INFORSIDE", "SETTLE_MODE", "ORGANIZATION", "PAYDEBT", "DEBTSPE",
      "INTERESTPAY", "BACK_RATE", "SPEMEMO", "CONTRACT"};

// The captions of the places marked "1" of a flag text, each closed by a line feed.
AnsiString FlagLines(const AnsiString& flags, const std::vector<const char*>& captions) {
  // The shorter of the two ends the loop, so surplus flags or captions are ignored. "101" with the
  // event kinds gives "破产" and "债务重组", each on its own line; an empty text gives no lines.
  AnsiString lines;
  for (size_t i = 0; i < captions.size() && i < flags.size(); ++i)
    if (flags[i] == '1') lines += AnsiString(captions[i]) + "\n";
  return lines;
}

// A caption's place in these lists is its place in the flag text, so reordering or inserting one
// would print wrong terms. This list serves both BONDKIND and PAYDEBT.
const std::vector<const char*> kDebtKinds = {"付款义务", "借贷款项", "债券",         "贷款",  "公司债",
                                             "可转债",   "仅为参考债务", "资产支持证券", "企业债"};
const std::vector<const char*> kDebtFeatures = {"一般债务", "次级债务", "交易流通", "本币", "外币", "其他"};
const std::vector<const char*> kEventKinds = {"破产", "支付违约", "债务重组"};
// The deliverable obligations have their own ten places: the first five match kDebtFeatures, but
// "其他" moves from sixth to tenth.
const std::vector<const char*> kDeliverableFeatures = {"一般债务", "次级债务", "交易流通", "本币", "外币",
                                                       "无扣减债务", "可转让贷款", "转让受限贷款", "最长待偿期10年", "其他"};

// W must have a default constructor. The window is passed as a factory, which leaves its creation
// to OpenOrActivateWindow.
template <class W>
void OpenManager(const AnsiString& key) {
  OpenOrActivateWindow(key, [] { return static_cast<QWidget*>(new W()); }, true, false);
}

}  // namespace

QuerySpec TCDSDealQueryForm::Spec() {
  QuerySpec s;
  s.caption = "当日合约查询";
  s.command = 3171;
  s.queryButton = {"BtnQuery", "查询(&Q)"};
  s.resetButton = {"BtnClear", "重置(&R)"};
  // Of these conditions only NAME_COMPANY appears in requestOrder; the constructor hides the other
  // four.
  s.conditions = {SecurityCategoryCondition(), SecurityCodeCondition({"05"}, "BOND_ID", "质押券代码："),
                  ParticipantTypeCondition("TYPE_COMPANY", "交易商类型："),
                  ParticipantCondition("NAME_COMPANY", "对手方债券交易参与人代码："),
                  CodeComboCondition("cbSettleType", "未结算类型：", "HG_SETTLE_TYPE")};
  // The counterparty value is sent twice, then the two fixed fields: with scope "W" the request
  // ends in "0", "W".
  s.requestOrder = {"NAME_COMPANY", "NAME_COMPANY", kZero, kScope};
  s.steps = {kThrottleStep, kPageCheck};  // the lock first, then the go-to page
  s.reply = DealLayout();
  s.gridName = "XMLGridCurb";
  s.meta = CdsContractMeta('Q');
  s.infoColumns = {};
  s.keepPageOnFailure = true;
  s.clientSize = {813, 497};
  return s;
}

// The menu and its actions belong to the form through Qt parenting. Each manager is opened inside
// Guard, and the menu passes it no record.
TCDSDealQueryForm::TCDSDealQueryForm(QuerySpec spec, const AnsiString& scope, QWidget* owner)
    : TPagedQueryForm(std::move(spec), owner), scope_(scope) {
  for (const char* hidden : {"BOND_TYPE", "BOND_ID", "TYPE_COMPANY", "cbSettleType"}) Conditions->HideCondition(hidden);
  pmBoqPMenu_Com = new QMenu(this);
  pmBoqPMenu_Com->setObjectName(u"pmBoqPMenu_Com"_s);
  popTerminal = pmBoqPMenu_Com->addAction(u"提前终止申报"_s);
  popEvent = pmBoqPMenu_Com->addAction(u"信用事件申报"_s);
  popSettle = pmBoqPMenu_Com->addAction(u"合约了结"_s);
  connect(popTerminal, &QAction::triggered, this,
          [this] { Guard(this, [] { OpenManager<TCDSTerminationManage>(TCDSTerminationManage::Key); }); });
  connect(popEvent, &QAction::triggered, this,
          [this] { Guard(this, [] { OpenManager<TCDSEventSettleManage>(TCDSEventSettleManage::Key); }); });
  connect(popSettle, &QAction::triggered, this,
          [this] { Guard(this, [] { OpenManager<TCDSSettleManage>(TCDSSettleManage::Key); }); });
  // The entries are refreshed before the menu opens, so they follow the grid's present content.
  // The position arrives in the grid's coordinates, while popup expects screen coordinates.
  connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    pmBoqPMenu_ComPopup();
    pmBoqPMenu_Com->popup(Grid->mapToGlobal(at));
  });
  // The cell arguments are dropped because the handler works from SelectedRecord.
  Grid->OnDblClick = [this](TXMLGrid*, int, int, const AnsiString&) { XMLGridCurbDblClick(); };
}

// An empty text or a bare "<Record/>" means that nothing is selected. The grid is tested as well,
// so a record text left from earlier rows isn't opened over an empty grid.
void TCDSDealQueryForm::XMLGridCurbDblClick() {
  if (SelectedRecord.empty() || SelectedRecord == "<Record/>" || Grid->IsEmpty())
    return ShowInfoOwned(this, "请选择一条申报数据！");
  ShowCDSConfirmation(this, SelectedRecord);
}

TCDSDealQuery::TCDSDealQuery(QWidget* owner) : TCDSDealQueryForm(Spec(), "W", owner) {
  PrintButton = new TbsSkinButton(ImagePanel1, "PrintButton");
  PrintButton->SetCaption("打印(&D)");
  // The button joins the layout that is the second item of the panel's column, so that column must
  // hold at least two items. If either layout is not a box layout, the button remains a child of
  // the panel without being placed.
  if (auto* column = qobject_cast<QBoxLayout*>(ImagePanel1->layout()))
    if (auto* buttons = qobject_cast<QBoxLayout*>(column->itemAt(1)->layout())) buttons->addWidget(PrintButton);
  PrintButton->OnClick = [this](QObject* s) { PrintButtonClick(s); };
}

// Gives exactly one value per name in kPrinted, because the template finds values by position. A
// missing attribute becomes an empty text, or "否" for CONTINUE and INFORMATION, so later values do
// not shift.
std::vector<AnsiString> TCDSDealQuery::PrintValues(const AnsiString& record) {
  std::vector<AnsiString> values;
  for (const AnsiString& name : kPrinted) {
    const AnsiString v = Trim(GetRootAttribute(record, name, ""));
    if (name == "BONDKIND" || name == "PAYDEBT")
      values.push_back(FlagLines(v, kDebtKinds));
    else if (name == "DEBTPOINT")
      values.push_back(FlagLines(v, kDebtFeatures));
    else if (name == "EVENT")
      values.push_back(FlagLines(v, kEventKinds));
    else if (name == "DEBTSPE")
      values.push_back(FlagLines(v, kDeliverableFeatures));
    else if (name == "CONTINUE")
      values.push_back(v == "1" ? "是" : "否");
    else if (name == "INFORMATION")
      values.push_back(v == "Y" ? "是" : "否");
    else
      values.push_back(v);
  }
  return values;
}

void TCDSDealQuery::PrintButtonClick(QObject*) {
  if (SelectedRecord.empty() || SelectedRecord == "<Record/>" || SelectedRecord == "0" || Grid->IsEmpty())
    return ShowInfo("点击查询并选择一条合约记录");
  PrintExcelReport(BaseFolder + "/pattern/cds.xls", PrintValues(SelectedRecord));
}

// Shows or hides the entries together, judged by whether the grid has rows and not by whether one
// is selected.
void TCDSDealQueryForm::pmBoqPMenu_ComPopup() {
  const bool data = !Grid->IsEmpty();
  for (QAction* a : pmBoqPMenu_Com->actions()) a->setVisible(data);
}

// Answers the two markers itself and leaves real condition names, such as NAME_COMPANY, to the
// base form.
AnsiString TCDSDealQueryForm::RequestValue(const AnsiString& name) {
  if (name == kZero) return "0";
  if (name == kScope) return scope_;
  return TPagedQueryForm::RequestValue(name);
}
