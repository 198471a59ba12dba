/*
 * Builds the inbox grid layouts of the three lifecycle processes and gives their windows some
 * shared helpers. One table describes the columns by name, and an order string for each process
 * picks from it: CdxInboxFields splits that string, and CdxInboxMeta looks up the names and writes
 * the layout text with the captions of the process. Both functions treat a letter other than 'T'
 * and 'E' as close-out. The helpers for typed text, tab pages and the trading day do not depend on
 * the layouts.
 */
#include "CDXLifecycle.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include <map>

#include "CDXContractPanel.h"
#include "Controls.h"
#include "CreditShapes.h"
#include "Messages.h"
#include "baseForm.h"

using namespace Qt::StringLiterals;

namespace {

struct InboxColumn {
  const char* name;
  const char* caption;  // "T|E|C" variants where they differ
  int width;            // 0: hidden
  // The two flags are independent: DEADLINE is a number yet centred, because its right is false.
  bool right, number;
};

// Rows are found by name, so their order has no effect on a grid. Each name in the order strings
// below needs a row here, or the lookup in CdxInboxMeta throws.
const InboxColumn kInboxColumns[] = {
    {"BTRADER", "对手方交易员", 90, true, true},
    {"BCOMPANY", "对手方交易商名称", 90, true, true},
    {"ACCOUNT", "证券账户", 80, true, true},
    {"FIRM", "交易单元号", 60, false, false},
    {"BANK_NAME", "银行账号名称", 0, false, false},
    {"BANKACCOUNT", "银行账号", 0, false, false},
    {"BANK", "开户行", 0, false, false},
    {"LARGER", "大额支付系统行号", 110, false, false},
    {"ACCOUNTNAME", "证券账户名称", 90, false, false},
    {"SELF", "发起方", 90, false, false},
    {"ADDRESS", "地址", 90, false, false},
    {"PHONE", "电话", 90, false, false},
    {"FAX", "传真", 90, false, false},
    {"RECIPIENTS", "收件人", 90, false, false},
    {"PRODUCT", "金融产品", 90, false, false},
    {"MANAGER", "投资经理", 90, false, false},
    {"TOUCH", "联系方式", 90, false, false},
    {"TRUST", "托管机构", 90, false, false},
    {"STARTDATE", "起始日", 90, false, false},
    {"DEADLINE", "截止日", 100, false, true},
    {"LIMIT", "期限", 100, true, true},
    {"CAPITAL", "名义本金", 110, true, true},
    {"PAYWAY", "保护费支付方式", 100, false, false},
    {"SETTLE_MODE", "结算方式", 110, false, false},
    {"PROTECTRATE", "保护费率", 110, false, false},
    {"PROTECTFEE", "保护费", 110, false, false},
    {"STDRATE", "标准保护费率", 110, false, false},
    {"INTERESTLEVEL", "计息基准", 110, false, false},
    {"ADJUST", "天数调整|计息天数调整|计息天数调整", 110, false, false},
    {"FRONTFEE", "前端费用", 110, false, false},
    {"FRONTRATE", "前端费率", 110, false, false},
    {"FRONTDATE", "保护费用支付日|保护费支付日|保护费支付日", 110, false, false},
    {"FRONTWAY", "前端费用支付途径|保护费支付途径|保护费支付途径", 110, false, false},
    {"BACKAMOUNT", "期初返还金额", 0, false, false},
    {"INITAMOUNT", "期初交付金额", 0, false, false},
    {"SETTLEDATE", "交付金额支付日", 0, false, false},
    {"REFERENCEBODY", "参考实体", 110, false, false},
    {"REFERENCELEVEL", "参考实体主体评级", 0, false, false},
    {"BONDKIND", "受保护债务种类", 0, false, false},
    {"DEBTPOINT", "受保护债务特征", 0, false, false},
    {"POINTELSE", "受保护债务特征备注", 0, false, false},
    {"EVENT", "信用事件类型", 0, false, false},
    {"PENALTY", "违约金额", 0, false, false},
    {"RECOM", "重组金额", 0, false, false},
    {"NOLIMIT", "宽限期限", 0, false, false},
    {"CONTINUE", "宽限期顺延", 0, false, false},
    {"NUM", "所涉及债务持有人个数", 0, false, false},
    {"EVENTINFO", "信用事件通知", 0, false, false},
    {"ORGANIZATION", "计算机构", 0, false, false},
    {"INFORMATION", "公开信息通知", 0, false, false},
    {"INFORSIDE", "公开信息通知方", 0, false, false},
    {"CEDE", "交割期间", 0, false, false},
    {"PAYDEBT", "可交付债务种类", 0, false, false},
    {"DEBTSPE", "可交付债务特征", 0, false, false},
    {"SPEMEMO", "可交付债务特征备注", 0, false, false},
    {"INTERESTPAY", "可交付债务的应计利息", 0, false, false},
    {"RATE", "约定回收率", 0, false, false},
    {"SETTLEREFERENCEENTITY", "结算参考实体", 110, false, false},
    {"MEMO", "补充约定", 110, false, false},
    {"EXEC_NO", "原成交编号", 90, false, false},
    {"EXEC_DATE", "原成交日期", 90, false, false},
    {"REFERENCE", "参考债务|债务信息|参考债务", 0, false, false},
    {"TERDATE", "终止日|支付日|合约了结日", 110, false, false},
    {"TERAMOUNT", "终止金额|金额|", 90, false, false},
    {"AMOUNT", "券面合计", 90, false, false},
    {"PAYROAD", "支付途径", 0, false, false},
    {"PAYDIR", "支付方向", 0, false, false},
    {"DIR", "买卖方向", 0, false, false},
    {"ORDERNO", "订单编号", 80, true, true},
    {"REQUESTNO", "要约号", 80, true, true},
};

// The three push orders.
const char* const kTerminalOrder =
    "BTRADER BCOMPANY ACCOUNT FIRM BANK_NAME BANKACCOUNT BANK LARGER ACCOUNTNAME SELF ADDRESS PHONE FAX RECIPIENTS "
    "PRODUCT MANAGER TOUCH TRUST STARTDATE DEADLINE LIMIT CAPITAL PAYWAY SETTLE_MODE PROTECTRATE PROTECTFEE STDRATE "
    "INTERESTLEVEL ADJUST FRONTFEE FRONTRATE FRONTDATE FRONTWAY BACKAMOUNT INITAMOUNT SETTLEDATE REFERENCEBODY "
    "REFERENCELEVEL BONDKIND DEBTPOINT POINTELSE EVENT PENALTY RECOM NOLIMIT CONTINUE NUM EVENTINFO ORGANIZATION "
    "INFORMATION INFORSIDE CEDE PAYDEBT DEBTSPE SPEMEMO INTERESTPAY RATE MEMO EXEC_NO EXEC_DATE REFERENCE TERDATE "
    "TERAMOUNT PAYROAD PAYDIR DIR ORDERNO REQUESTNO";
// The front-fee fields stand in another order than in kTerminalOrder, and DIR comes before
// PAYROAD. The blank between two literal pieces matters: without it the names on either side would
// merge into one.
const char* const kEventOrder =
    "BTRADER BCOMPANY ACCOUNT FIRM BANK_NAME BANKACCOUNT BANK LARGER ACCOUNTNAME SELF ADDRESS PHONE FAX RECIPIENTS "
    "STARTDATE DEADLINE LIMIT CAPITAL PAYWAY SETTLE_MODE PROTECTRATE PROTECTFEE STDRATE INTERESTLEVEL ADJUST "
    "FRONTRATE FRONTFEE BACKAMOUNT INITAMOUNT SETTLEDATE FRONTDATE FRONTWAY REFERENCEBODY REFERENCELEVEL BONDKIND "
    "DEBTPOINT POINTELSE EVENT PENALTY RECOM NOLIMIT CONTINUE NUM EVENTINFO ORGANIZATION INFORMATION PAYDEBT DEBTSPE "
    "SPEMEMO INTERESTPAY RATE SETTLEREFERENCEENTITY MEMO EXEC_NO EXEC_DATE REFERENCE TERDATE TERAMOUNT AMOUNT DIR "
    "PAYROAD ORDERNO REQUESTNO";
// Has the fields of kEventOrder without SETTLEREFERENCEENTITY, TERAMOUNT, AMOUNT and PAYROAD, and
// with BACKAMOUNT, INITAMOUNT and SETTLEDATE ahead of FRONTRATE.
const char* const kSettleOrder =
    "BTRADER BCOMPANY ACCOUNT FIRM BANK_NAME BANKACCOUNT BANK LARGER ACCOUNTNAME SELF ADDRESS PHONE FAX RECIPIENTS "
    "STARTDATE DEADLINE LIMIT CAPITAL PAYWAY SETTLE_MODE PROTECTRATE PROTECTFEE STDRATE INTERESTLEVEL ADJUST "
    "BACKAMOUNT INITAMOUNT SETTLEDATE FRONTRATE FRONTFEE FRONTDATE FRONTWAY REFERENCEBODY REFERENCELEVEL BONDKIND "
    "DEBTPOINT POINTELSE EVENT PENALTY RECOM NOLIMIT CONTINUE NUM EVENTINFO ORGANIZATION INFORMATION PAYDEBT DEBTSPE "
    "SPEMEMO INTERESTPAY RATE MEMO EXEC_NO EXEC_DATE REFERENCE TERDATE DIR ORDERNO REQUESTNO";

// Skips index bars and returns the text up to the next one: for TERDATE, index 1 gives 支付日. A
// caption without bars serves all three processes, because the first failed search returns it
// whole. With too few variants the result is the first one, not the last.
AnsiString Variant(const AnsiString& captions, int index) {
  size_t from = 0;
  for (int i = 0; i < index; ++i) {
    const size_t bar = captions.find('|', from);
    if (bar == AnsiString::npos) return captions.substr(0, captions.find('|'));
    from = bar + 1;
  }
  return captions.substr(from, captions.find('|', from) - from);
}

}  // namespace

std::vector<AnsiString> CdxInboxFields(char process) {
  const AnsiString order = process == 'T' ? kTerminalOrder : process == 'E' ? kEventOrder : kSettleOrder;
  std::vector<AnsiString> out;
  size_t from = 0;
  while (from < order.size()) {
    const size_t blank = order.find(' ', from);
    out.push_back(order.substr(from, blank == AnsiString::npos ? AnsiString::npos : blank - from));
    // The last name has no blank after it, so the loop ends here; without the break, from would
    // wrap to 0 and the split would start again.
    if (blank == AnsiString::npos) break;
    from = blank + 1;
  }
  return out;
}

AnsiString CdxInboxMeta(char process) {
  const int variant = process == 'T' ? 0 : process == 'E' ? 1 : 2;
  std::map<AnsiString, const InboxColumn*> columns;
  for (const InboxColumn& c : kInboxColumns) columns[c.name] = &c;
  AnsiString meta = "<Meta>";
  for (const AnsiString& name : CdxInboxFields(process)) {
    const InboxColumn& c = *columns.at(name);
    // Width 0 is just the mark for hidden: BANK is written with Width 90 and Visible false, so it
    // keeps its place in the layout. REQUESTNO alone gets the PK attribute.
    meta += "<" + name + (c.number ? " Type=\"number\"" : "") + " Width=\"" + std::to_string(c.width ? c.width : 90) +
            "\" Align=\"" + (c.right ? "right" : "center") + "\"" + (c.width ? "" : " Visible=\"false\"") +
            (name == "REQUESTNO" ? " PK=\"REQUESTNO\"" : "") + ">" + Variant(c.caption, variant) + "</" + name + ">";
  }
  return meta + "</Meta>";
}

// An empty text passes. On false the caller has to stop, as TCDXContractEntry does before it
// submits.
bool CdxTypedTextAllowed(TbaseForm* window, TCustomEdit* field) {
  if (field->Text().find_first_of("~^|#&\"<>") == AnsiString::npos) return true;
  ShowInfoOwned(window, TbaseForm::ReservedCharsMessage);
  field->setFocus();
  return false;
}

QTabWidget* CdxEventPages(QVBoxLayout* body, CDXContractPanel* panel, QWidget* terms) {
  auto* pages = new QTabWidget(body->parentWidget());
  pages->setObjectName(u"bsSkinPageControl1"_s);
  // The index is read before removeWidget, since indexOf would give -1 afterwards. With the panel
  // at 1 the pages go in at 1; a panel that was not in body puts them at 0.
  const int at = body->indexOf(panel);
  body->removeWidget(panel);
  // addTab gives the panel its new parent, which removeWidget does not do.
  pages->addTab(panel, u"基本条款"_s);
  pages->addTab(terms, u"信用事件"_s);
  pages->setCurrentIndex(0);
  body->insertWidget(at < 0 ? 0 : at, pages, 1);
  return pages;
}

// A std::exception ends here, so a constructor that calls this, such as that of TCDXContractEntry,
// can still complete.
void CdxReadCurrentDate() {
  try {
    CdsTradingDay();
  } catch (const std::exception&) {
    // no trading day: the fill that needs the date raises
  }
}
