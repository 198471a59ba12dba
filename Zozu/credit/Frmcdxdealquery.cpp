/*
 * Queries CDX contracts page by page, either the current day's (scope "W") or the history, and
 * opens a contract's confirmation on a double click. Spec turns the scope into captions, columns
 * and request layout, and RequestValue supplies the request fields that no condition holds. A
 * context menu opens the related declaration functions through an opener installed from outside
 * with SetCDXManagerOpener. TCDXDealQuery is the current-day form with a print button, which turns
 * the selected record into an ordered list of values for an Excel template.
 */
#include "Frmcdxdealquery.h"

#include <QAction>
#include <QBoxLayout>
#include <QMenu>

#include "CDXRecords.h"
#include "ExcelPrint.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmCDXConfirmViewForm.h"

using namespace Qt::StringLiterals;

namespace {

// Placeholders in requestOrder that stand for no condition; RequestValue answers them before the
// base class looks the name up.
const AnsiString kZero = "#ZERO", kScope = "#SCOPE";

// A function-local static is created on first use, so the opener can be installed during start-up
// whatever the order in which other globals are initialised.
TCDXManagerOpener& ManagerOpener() {
  static TCDXManagerOpener opener;
  return opener;
}

void OpenFunction(const AnsiString& code) {
  // Until an opener has been installed, the menu entries do nothing.
  if (ManagerOpener()) ManagerOpener()(code);
}

// The slip's values: a field as the grid shows it, a yes/no, or a flag text read through a table.
struct SlipValue {
  const char* field;  // empty: a position the contract has no field for
  enum Kind { Value, YesNo, Flags } kind = Value;
  // Required for Flags entries, because SlipValues dereferences it without a check; the other
  // kinds leave it null.
  const std::vector<const char*>* table = nullptr;
};

// The position in each of these tables is the position in the flag text, so entries must not be
// reordered or removed from the middle.
const std::vector<const char*> kDebtKinds = {"付款义务", "借贷款项",     "债券",         "贷款",  "公司债",
                                             "可转债",   "仅为参考债务", "资产支持证券", "企业债"};
const std::vector<const char*> kEventKinds = {"破产", "支付违约", "债务重组"};
const std::vector<const char*> kDeliverableFeatures = {"一般债务",   "次级债务",   "交易流通",     "本币",
                                                       "外币",       "无扣减债务", "可转让贷款",   "转让受限贷款",
                                                       "最长待偿期10年", "其他"};

// The order here is the order of the printed values, which carry no names. Inserting or dropping
// an entry shifts every later value, so it has to go together with a change of the template. The
// list is built once, on the first print.
const std::vector<SlipValue>& Slip() {
  static const std::vector<SlipValue> slip = [] {
    std::vector<SlipValue> s;
    for (const char* f :
         {"B_SELF",        "B_PHONE",     "B_FAX",        "B_RECIPIENTS", "B_ADDRESS",    "BPRODUCT_YN",
          "B_PRODUCT",     "B_MANAGER",   "B_TOUCH",      "B_TRUST",      "S_SELF",       "S_PHONE",
          "S_FAX",         "S_RECIPIENTS", "S_ADDRESS",   "SPRODUCT_YN",  "S_PRODUCT",    "S_MANAGER",
          "S_TOUCH",       "S_TRUST",     "BCOMPANY",     "BACCOUNT",     "B_ACCOUNTNAME", "BBANK_NAME",
          "BBANKACCOUNT",  "B_BANK",      "B_LARGER",     "SCOMPANY",     "SACCOUNT",     "S_ACCOUNTNAME",
          "SBANK_NAME",    "SBANKACCOUNT", "S_BANK",      "S_LARGER",     "STARTDATE",    "DEADLINE",
          "LIMIT",         "CAPITAL",     "PAYWAY",       "FRONTWAY",     "PROTECTRATE",  "INTERESTLEVEL",
          "PROTECTFEE",    "ADJUST",      "FRONTDATE",    "BACKAMOUNT",   "STDRATE",      "INITAMOUNT",
          "FRONTRATE",     "SETTLEDATE",  "FRONTWAY",     "REFERENCEBODY"})
      s.push_back({f});
    // The reference entity's rating and its protected debts: no field of an index contract.
    for (int i = 0; i < 4; ++i) s.push_back({""});
    s.push_back({"EVENT", SlipValue::Flags, &kEventKinds});
    s.push_back({"PENALTY"});
    s.push_back({"NOLIMIT"});
    // Printed as 是 or 否, never as the raw code.
    s.push_back({"CONTINUE", SlipValue::YesNo});
    for (const char* f : {"RECOM", "NUM", "EVENTINFO"}) s.push_back({f});
    s.push_back({"INFORMATION", SlipValue::YesNo});
    for (const char* f : {"CEDE", "INFORSIDE", "SETTLE_MODE", "ORGANIZATION"}) s.push_back({f});
    s.push_back({"PAYDEBT", SlipValue::Flags, &kDebtKinds});
    s.push_back({"DEBTSPE", SlipValue::Flags, &kDeliverableFeatures});
    for (const char* f : {"INTERESTPAY", "BACK_RATE", "SPEMEMO", "CONTRACT"}) s.push_back({f});
    return s;
  }();
  return slip;
}

// The texts of the table's entries marked "1", each closed by a line feed.
AnsiString FlagLines(const AnsiString& flags, const std::vector<const char*>& table) {
  AnsiString lines;
  // Stops at the shorter of the two, so a short flag text leaves the remaining entries unmarked
  // and surplus flags are ignored. With kEventKinds, "101" gives 破产 and 债务重组, each on its own
  // line, and an empty text gives no lines.
  for (size_t i = 0; i < table.size() && i < flags.size(); ++i)
    if (flags[i] == '1') lines += AnsiString(table[i]) + "\n";
  return lines;
}

}  // namespace

// Takes the scope as an argument because it runs in the constructor's initialiser list, before
// scope_ has a value.
QuerySpec TCDXDealQueryForm::Spec(const AnsiString& scope) {
  QuerySpec s;
  s.caption = scope == "W" ? "当日合约查询" : "历史合约查询";
  s.command = 3218;
  s.conditions = {SecurityCategoryCondition(), SecurityCodeCondition({"05"}, "BOND_ID", "质押券代码："),
                  ParticipantTypeCondition("TYPE_COMPANY", "交易商类型："),
                  ParticipantCondition("NAME_COMPANY", "对手方交易商代码："),
                  CodeComboCondition("cbSettleType", "未结算类型：", "HG_SETTLE_TYPE")};
  // Lists the request's values by position; the last two are the constant "0" and the scope, both
  // supplied by RequestValue.
  s.requestOrder = {"NAME_COMPANY", "NAME_COMPANY", kZero, kScope};
  s.steps = {kThrottleStep, kPageCheck};
  s.reply = CDXContractLayout();
  s.gridName = "XMLGridCurb";
  s.meta = CDXContractMeta(scope != "W");
  s.infoColumns = {};
  s.queryButton = {"BtnQuery", "查询(&Q)"};
  s.resetButton = {"BtnClear", "重置(&R)"};
  s.keepPageOnFailure = true;
  s.clientSize = {813, 497};
  return s;
}

TCDXDealQueryForm::TCDXDealQueryForm(const AnsiString& scope, QWidget* owner)
    : TPagedQueryForm(Spec(scope), owner), scope_(scope) {
  // Leaves the counterparty as the choice offered to the user; the hidden conditions are not named
  // in requestOrder either.
  for (const char* hidden : {"BOND_TYPE", "BOND_ID", "TYPE_COMPANY", "cbSettleType"}) Conditions->HideCondition(hidden);
  // Called explicitly because an override cannot be reached from the base constructor, so the
  // first display needs the history wording set here.
  AfterReset();
  pmBoqPMenu_Com = new QMenu(this);
  pmBoqPMenu_Com->setObjectName(u"pmBoqPMenu_Com"_s);
  popTerminal = pmBoqPMenu_Com->addAction(u"提前终止申报"_s);
  popEvent = pmBoqPMenu_Com->addAction(u"信用事件申报"_s);
  popSettle = pmBoqPMenu_Com->addAction(u"合约了结"_s);
  const std::pair<QAction*, const char*> managers[] = {
      {popTerminal, "CDXTERMINAL"}, {popEvent, "CDXEVENT"}, {popSettle, "CDXSETTLE"}};
  for (const auto& [action, code] : managers) {
    // The lambda keeps its own copy of the code, since the managers array is gone by the time an
    // entry is chosen.
    const AnsiString key = code;
    connect(action, &QAction::triggered, this, [this, key] { Guard(this, [&] { OpenFunction(key); }); });
  }
  // Visibility is updated before the menu appears, so it matches the grid's present content. The
  // position arrives in grid coordinates and popup needs screen coordinates.
  connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    pmBoqPMenu_ComPopup();
    pmBoqPMenu_Com->popup(Grid->mapToGlobal(at));
  });
  Grid->OnDblClick = [this](TXMLGrid*, int, int, const AnsiString&) { XMLGridCurbDblClick(); };
}

void TCDXDealQueryForm::AfterReset() {
  // The history's list opens with its own wording of all participants.
  if (scope_ == "A")
    if (TbsSkinComboBox* box = Conditions->Combo("NAME_COMPANY"); box && box->count() > 0) {
      box->setItemText(0, u"全部交易商"_s);
      box->SetItemIndex(0);
    }
}

void TCDXDealQueryForm::pmBoqPMenu_ComPopup() {
  // The entries pass only a function code and no record, so what matters is whether the grid has
  // rows, not which row is selected.
  const bool data = !Grid->IsEmpty();
  for (QAction* a : pmBoqPMenu_Com->actions()) a->setVisible(data);
}

void TCDXDealQueryForm::XMLGridCurbDblClick() {
  // The grid is tested as well as the record, so a record text still held while the grid is empty
  // does not count as a selection.
  if (SelectedRecord.empty() || SelectedRecord == "<Record/>" || Grid->IsEmpty())
    return ShowInfoOwned(this, "请选择一条申报数据！");
  ShowCDXConfirmation(this, SelectedRecord);
}

AnsiString TCDXDealQueryForm::RequestValue(const AnsiString& name) {
  if (name == kZero) return "0";
  if (name == kScope) return scope_;
  return TPagedQueryForm::RequestValue(name);
}

TCDXDealQuery::TCDXDealQuery(QWidget* owner) : TCDXDealQueryForm("W", owner) {
  PrintButton = new TbsSkinButton(ImagePanel1, "PrintButton");
  PrintButton->SetCaption("打印(&D)");
  // The button row is expected as the second item of the panel's column, so a changed base layout
  // affects this lookup. If either layout is not a box layout, the button is not added to the row.
  if (auto* column = qobject_cast<QBoxLayout*>(ImagePanel1->layout()))
    if (auto* buttons = qobject_cast<QBoxLayout*>(column->itemAt(1)->layout())) buttons->addWidget(PrintButton);
  PrintButton->OnClick = [this](QObject* s) { PrintButtonClick(s); };
}

// Gives exactly one value per Slip entry, blank ones included, so the positions hold even when the
// record lacks a field.
std::vector<AnsiString> TCDXDealQuery::SlipValues(const AnsiString& record) {
  std::vector<AnsiString> values;
  for (const SlipValue& s : Slip()) {
    const AnsiString v = s.field[0] ? Trim(GetRootAttribute(record, s.field, "")) : AnsiString();
    switch (s.kind) {
      case SlipValue::Value: values.push_back(v); break;
      // Both "1" and "Y" count as yes; everything else, a missing field included, prints 否.
      case SlipValue::YesNo: values.push_back(v == "1" || v == "Y" ? "是" : "否"); break;
      case SlipValue::Flags: values.push_back(FlagLines(v, *s.table)); break;
    }
  }
  return values;
}

void TCDXDealQuery::PrintButtonClick(QObject*) {
  // Also refuses a record text of "0", which the double click does not test for.
  if (SelectedRecord.empty() || SelectedRecord == "<Record/>" || SelectedRecord == "0" || Grid->IsEmpty())
    return ShowInfo("点击查询并选择一条合约记录");
  PrintExcelReport(BaseFolder + "/pattern/cdx.xls", SlipValues(SelectedRecord));
}

TCDXManagerOpener SetCDXManagerOpener(TCDXManagerOpener opener) {
  // Hands back the former opener so that the caller can restore it later.
  TCDXManagerOpener previous = std::move(ManagerOpener());
  ManagerOpener() = std::move(opener);
  return previous;
}

// Made without an owner, so whoever receives the window has to place it or delete it.
QWidget* CreateCDXDealQuery() { return new TCDXDealQuery(); }
