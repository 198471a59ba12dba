/*
 * Describes and builds the three inboxes of lifecycle declarations that wait for an answer. Each
 * Spec joins shared and own column groups into one grid meta and passes it to LifecycleInbox,
 * which adds the size, the coded columns and the two answer buttons. The constructors give that
 * specification to TInboxForm and then widen the date columns. A click on a button hands the
 * record and the mode, OK or REJECT, to the answering form named as the template argument.
 */
#include "frmCDSLifecycleConfirmManage.h"

#include <vector>

#include "frmCDSEventConfirm.h"
#include "frmCDSTerminalConfirm.h"

namespace {

// One column of an inbox grid. It holds bare pointers, so the texts must outlive it, as string
// literals do.
struct InboxColumn {
  const char *name, *caption;
  bool hidden;
};

// The parties' columns the three inboxes begin with.
const InboxColumn kParties[] = {
    {"BTRADER", "对手方交易员", false},  {"BCOMPANY", "对手方债券交易参与人名称", false},
    {"ACCOUNT", "证券账户", false},      {"FIRM", "交易单元号", false},
    {"BANK_NAME", "银行账号名称", true}, {"BANKACCOUNT", "银行账号", true},
    {"BANK", "开户行", true},            {"LARGER", "大额支付系统行号", false},
    {"ACCOUNTNAME", "证券账户名称", false}, {"SELF", "发起方", false},
    {"ADDRESS", "地址", false},          {"PHONE", "电话", false},
    {"FAX", "传真", false},              {"RECIPIENTS", "收件人", false}};

// The contract's credit terms from REFERENCELEVEL to RATE, the same in the three inboxes.
const InboxColumn kCreditTerms[] = {
    {"REFERENCELEVEL", "参考实体主体评级", true}, {"BONDKIND", "受保护债务种类", true},
    {"DEBTPOINT", "受保护债务特征", true},        {"POINTELSE", "受保护债务特征备注", true},
    {"EVENT", "信用事件类型", true},              {"PENALTY", "违约金额", true},
    {"RECOM", "重组金额", true},                  {"NOLIMIT", "宽限期限", true},
    {"CONTINUE", "宽限期顺延", true},             {"NUM", "所涉及债务持有人个数", true},
    {"EVENTINFO", "信用事件通知", true},          {"ORGANIZATION", "计算机构", true},
    {"INFORMATION", "公开信息通知", true}};

// Joins the groups in the order given and derives each width from the column's caption. A hidden
// column is still written, with Visible set to false, so its field stays described. REQUESTNO
// closes each meta as the key column; the answering forms read that field into FRequestNo.
AnsiString Meta(std::initializer_list<std::vector<InboxColumn>> parts) {
  AnsiString meta = "<Meta>";
  for (const auto& part : parts)
    for (const InboxColumn& c : part)
      meta += AnsiString("<") + c.name + " Width=\"" + std::to_string(CaptionWidth(c.caption)) + "\"" +
              (c.hidden ? " Visible=\"false\"" : "") + ">" + c.caption + "</" + c.name + ">";
  return meta + "<REQUESTNO Type=\"number\" Width=\"80\" PK=\"REQUESTNO\">要约号</REQUESTNO></Meta>";
}

// The arrays are copied into vectors because Meta takes a list of vectors, in which these groups
// can stand beside the braced lists written in each Spec.
std::vector<InboxColumn> Parties() { return {std::begin(kParties), std::end(kParties)}; }
std::vector<InboxColumn> CreditTerms() { return {std::begin(kCreditTerms), std::end(kCreditTerms)}; }

// Form is the window that answers this kind of declaration; it has to offer a static Key and suit
// OpenAnswer. What the three inboxes have in common is set here, so a change reaches all of them.
template <class Form>
InboxSpec LifecycleInbox(const char* caption, const AnsiString& meta, char kind, const char* window, const char* lamp,
                         const char* code) {
  InboxSpec s;
  s.list.caption = caption;
  s.list.width = 780;
  s.list.height = 400;
  s.list.meta = meta;
  s.list.buttonsOnTop = true;
  // These six coded columns occur in all three inboxes. PAYROAD, PAYDIR and INTERESTPAY are codes
  // too but are not listed; the Fill methods of the answering forms look up their captions from
  // the codes.
  s.list.captions = {{"STDRATE", "CDS_STDRATE"},   {"SETTLE_MODE", "CDS_SETTLEWAY"}, {"INTERESTLEVEL", "CDS_INTEREST"},
                     {"FRONTWAY", "CDS_FRONTPAY"}, {"PAYWAY", "CDS_PAYMODE"},       {"ADJUST", "CDS_ADJUST"}};
  // Makes the button handler for one mode. The inner lambda copies the mode pointer, since it runs
  // after answer has returned; this works for texts that live as long as the program, such as the
  // literals passed below.
  auto answer = [](const char* mode) {
    return [mode](TListForm& f, const AnsiString& record) {
      // The cast is unchecked, so this specification may be given only to a TInboxForm, as the
      // three constructors below do.
      static_cast<TInboxForm&>(f).OpenAnswer<Form>(Form::Key, mode, record);
    };
  };
  const AnsiString none = "请选择一条申报数据！";
  s.list.buttons = {{"TeThemeButton2", "确认(&N)", "", true, none, answer("OK")},
                    {"TeThemeButton3", "拒绝(&D)", "", true, none, answer("REJECT")}};
  s.kind = kind;
  s.window = window;
  s.lamp = lamp;
  s.functionCode = code;
  return s;
}

}  // namespace

// Built on the first call, so CaptionWidth is not run at program start, and later calls return the
// same object. Spec is static, so it can be called in the constructor's initializer list, before
// the base exists. This inbox writes its terms out itself because its order and some headings,
// such as that of ADJUST, differ from the groups the other two share.
const InboxSpec& TCDSTerminalConfirmManage::Spec() {
  static const InboxSpec spec = LifecycleInbox<TCDSTerminalConfirm>(
      "CDS提前终止确认",
      Meta({Parties(),
            {{"PRODUCT", "金融产品", false},
             {"MANAGER", "投资经理", false},
             {"TOUCH", "联系方式", false},
             {"TRUST", "托管机构", false},
             {"STARTDATE", "起始日", false},
             {"DEADLINE", "截止日", false},
             {"LIMIT", "期限", false},
             {"CAPITAL", "名义本金", false},
             {"PAYWAY", "保护费支付方式", false},
             {"SETTLE_MODE", "结算方式", false},
             {"PROTECTRATE", "保护费率", false},
             {"PROTECTFEE", "保护费", false},
             {"STDRATE", "标准保护费率", false},
             {"INTERESTLEVEL", "计息基准", false},
             {"ADJUST", "天数调整", false},
             {"FRONTFEE", "前端费用", false},
             {"FRONTRATE", "前端费率", false},
             {"FRONTDATE", "保护费用支付日", false},
             {"FRONTWAY", "前端费用支付途径", false},
             {"BACKAMOUNT", "期初返还金额", true},
             {"INITAMOUNT", "期初交付金额", true},
             {"SETTLEDATE", "交付金额支付日", true},
             {"REFERENCEBODY", "参考实体", false}},
            CreditTerms(),
            {{"INFORSIDE", "公开信息通知方", true},
             {"CEDE", "交割期间", true},
             {"PAYDEBT", "可交付债务种类", true},
             {"DEBTSPE", "可交付债务特征", true},
             {"SPEMEMO", "可交付债务特征备注", true},
             {"INTERESTPAY", "可交付债务的应计利息", true},
             {"RATE", "约定回收率", true},
             {"MEMO", "补充约定", false},
             {"EXEC_NO", "原成交编号", false},
             {"EXEC_DATE", "原成交日期", false},
             {"REFERENCE", "参考债务", true},
             {"TERDATE", "终止日", false},
             {"TERAMOUNT", "终止金额", false},
             {"PAYROAD", "支付途径", true},
             {"PAYDIR", "支付方向", true},
             {"DIR", "买卖方向", true},
             {"ORDERNO", "订单编号", false}}}),
      'L', "TCDSTerminalConfirmManage", "cdsTerminalPic", "CDSTERMINALCONFIRM");
  return spec;
}

namespace {

// The contract terms from STARTDATE to ADJUST of the credit-event and close-out inboxes.
std::vector<InboxColumn> Terms() {
  static const InboxColumn terms[] = {{"STARTDATE", "起始日", false},       {"DEADLINE", "截止日", false},
                                      {"LIMIT", "期限", false},             {"CAPITAL", "名义本金", false},
                                      {"PAYWAY", "保护费支付方式", false},  {"SETTLE_MODE", "结算方式", false},
                                      {"PROTECTRATE", "保护费率", false},   {"PROTECTFEE", "保护费", false},
                                      {"STDRATE", "标准保护费率", false},   {"INTERESTLEVEL", "计息基准", false},
                                      {"ADJUST", "计息天数调整", false}};
  return {std::begin(terms), std::end(terms)};
}

std::vector<InboxColumn> Delivery() {
  static const InboxColumn delivery[] = {{"FRONTDATE", "保护费支付日", false},   {"FRONTWAY", "保护费支付途径", false},
                                         {"REFERENCEBODY", "参考实体", false}};
  return {std::begin(delivery), std::end(delivery)};
}

std::vector<InboxColumn> Deliverable() {
  static const InboxColumn d[] = {{"PAYDEBT", "可交付债务种类", true},       {"DEBTSPE", "可交付债务特征", true},
                                  {"SPEMEMO", "可交付债务特征备注", true},   {"INTERESTPAY", "可交付债务的应计利息", true},
                                  {"RATE", "约定回收率", true},             {"MEMO", "补充约定", false},
                                  {"EXEC_NO", "原成交编号", false},         {"EXEC_DATE", "原成交日期", false}};
  return {std::begin(d), std::end(d)};
}

}  // namespace

// The names here include those TCDSEventConfirm::Fill reads, hidden ones such as REFERENCE,
// PAYDEBT and DEBTSPE among them, so a field renamed here has to be renamed there as well.
const InboxSpec& TCDSEventConfirmManage::Spec() {
  static const InboxSpec spec = LifecycleInbox<TCDSEventConfirm>(
      "CDS信用事件确认",
      Meta({Parties(), Terms(),
            {{"FRONTRATE", "前端费率", false},
             {"FRONTFEE", "前端费用", false},
             {"BACKAMOUNT", "期初返还金额", true},
             {"INITAMOUNT", "期初交付金额", true},
             {"SETTLEDATE", "交付金额支付日", true}},
            Delivery(), CreditTerms(), Deliverable(),
            {{"REFERENCE", "债务信息", true},
             {"TERDATE", "支付日", false},
             {"TERAMOUNT", "金额", false},
             {"AMOUNT", "券面合计", false},
             {"DIR", "买卖方向", true},
             {"PAYROAD", "支付途径", true},
             {"ORDERNO", "订单编号", false}}}),
      'M', "TCDSEventConfirmManage", "cdsEventPic", "CDSEVENTCONFIRM");
  return spec;
}

// Uses the same groups as the credit-event inbox, yet the five columns between Terms and Delivery
// stand in another order. There is no TERAMOUNT or PAYROAD; beyond what FillRow takes, the
// answering form reads just TERDATE and REQUESTNO.
const InboxSpec& TCDSSettleConfirmManage::Spec() {
  static const InboxSpec spec = LifecycleInbox<TCDSSettleConfirm>(
      "CDS合约了结确认",
      Meta({Parties(), Terms(),
            {{"BACKAMOUNT", "期初返还金额", true},
             {"INITAMOUNT", "期初交付金额", true},
             {"SETTLEDATE", "交付金额支付日", true},
             {"FRONTRATE", "前端费率", false},
             {"FRONTFEE", "前端费用", false}},
            Delivery(), CreditTerms(), Deliverable(),
            {{"REFERENCE", "参考债务", true},
             {"TERDATE", "合约了结日", false},
             {"DIR", "买卖方向", true},
             {"ORDERNO", "订单编号", false}}}),
      'N', "TCDSSettleConfirmManage", "cdsSettlePic", "CDSSETTLECONFIRM");
  return spec;
}

namespace {
// The days of a declaration's contract read whole.
void DaysWhole(TXMLGrid* grid) {
  // The widths so far come from the captions alone, and a heading such as 起始日 has three characters
  // against the ten of a full date. All six fields occur in each of the three inboxes.
  std::vector<std::pair<AnsiString, AnsiString>> days;
  for (const char* field : {"STARTDATE", "DEADLINE", "FRONTDATE", "SETTLEDATE", "EXEC_DATE", "TERDATE"})
    days.emplace_back(field, "2026-12-22");
  WidenToValues(grid, days);
}
}  // namespace

// The widening stands in the body because the base constructor has to run before Grid can be used.
TCDSTerminalConfirmManage::TCDSTerminalConfirmManage(QWidget* owner) : TInboxForm(Spec(), owner) { DaysWhole(Grid); }
TCDSEventConfirmManage::TCDSEventConfirmManage(QWidget* owner) : TInboxForm(Spec(), owner) { DaysWhole(Grid); }
TCDSSettleConfirmManage::TCDSSettleConfirmManage(QWidget* owner) : TInboxForm(Spec(), owner) { DaysWhole(Grid); }
