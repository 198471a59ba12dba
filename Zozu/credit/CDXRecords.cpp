/*
 * Turns column lists into the two descriptions a grid needs: a layout text, written by CDXMeta,
 * and a ReplyLayout, made by Layout, that keeps a field or translates it through a code table. For
 * contract, trade and Oppo rows both come from the same list. The lists are local statics, built
 * at the first call and then shared by reference. The declaration and inbox lists start from
 * common terms, with replacements for the own declarations. CDXContractMeta rearranges its columns
 * for display, while the reply layout keeps the order of the list.
 */
#include "CDXRecords.h"

#include <algorithm>

// Writes one element per column in list order. The PK attribute goes to the column whose field
// equals key, and to none if no field has that name. Field names and captions go in as they are,
// so they must not contain markup characters.
AnsiString CDXMeta(const std::vector<CDXColumn>& columns, const AnsiString& key, bool centred) {
  AnsiString meta = "<Meta>";
  for (const CDXColumn& c : columns) {
    const AnsiString f = c.field;
    meta += "<" + f + " Width=\"" + std::to_string(c.width) + "\"";
    if (c.number) meta += " Type=\"number\"";
    // With centred false a number column goes right and a text column gets no Align at all. With
    // centred true a number is centred like text unless its right flag is set, as for CAPITAL in
    // the contract list.
    if (c.right || (c.number && !centred))
      meta += " Align=\"right\"";
    else if (centred)
      meta += " Align=\"center\"";
    // Hidden columns are still written, with their own width, so the layout has an entry for each
    // column of the list.
    if (!c.shown) meta += " Visible=\"false\"";
    if (f == key) meta += " PK=\"" + f + "\"";
    meta += ">" + AnsiString(c.caption) + "</" + f + ">";
  }
  return meta + "</Meta>";
}

namespace {

// The contract terms of a CDX declaration from STARTDATE on, as the counterparty's inbox shows
// them; the own declarations' list differs in the columns of kOwnTerms.
const std::vector<CDXColumn> kInboxTerms = {
    {"STARTDATE", "起始日"},                    {"DEADLINE", "截止日"},
    {"LIMIT", "期限"},                          {"CAPITAL", "名义本金"},
    {"PAYWAY", "保护费支付方式"},               {"SETTLE_MODE", "结算方式"},
    {"PROTECTRATE", "保护费率"},                {"PROTECTFEE", "保护费"},
    {"STDRATE", "标准保护费率"},                {"INTERESTLEVEL", "计息基准"},
    {"FRONDFEE", "前端费用"},                   {"FRONTRATE", "前端费率"},
    {"FRONTDATE", "前端费用支付日", false},     {"FRONTWAY", "前端费用支付途径"},
    {"REFERENCEBODY", "参考实体"},              {"REFERENCELEVEL", "参考实体主体评级", false},
    {"BONDKIND", "受保护债务种类", false},      {"DEBTPOINT", "受保护债务特征", false},
    {"POINTELSE", "受保护债务特征备注", false}, {"EVENT", "信用事件类型", false},
    {"PENALTY", "违约金额", false},             {"RECOM", "重组金额", false},
    {"NOLIMIT", "宽限期限", false},             {"CONTINUE", "宽限期顺延", false},
    {"NUM", "所涉及债务持有人个数", false},     {"EVENTINFO", "信用事件通知", false},
    {"ORGANIZATION", "计算机构", false},        {"INFORMATION", "公开信息通知", false},
    {"PAYDEBT", "可交付债务种类", false},       {"DEBTSPE", "可交付债务特征", false},
    {"SPEMEMO", "可交付债务特征备注", false},   {"INTERESTPAY", "可交付债务的应计利息", false},
    {"RATE", "约定回购率", false},              {"MEMO", "补充约定"},
    {"REFERENCE", "参考债务", false},           {"ADJUST", "计息天数调整", false},
    {"BACKAMOUNT", "期初返还金额", false},      {"INITAMOUNT", "期初交付金额", false},
    {"SETTLEDATE", "交付金额支付日", false},    {"INFORSIDE", "公开信息通知方", false},
    {"CEDE", "实物交割期间", false},            {"PRODUCT_YN", "是否代表产品", false},
    {"PRODUCT", "金融产品名称", false},         {"MANAGER", "投资经理", false},
    {"TOUCH", "联系方式"},                      {"TRUST", "托管机构", false}};

// Where the own declarations' terms differ: the column at the place of the inbox's field.
const std::vector<std::pair<const char*, CDXColumn>> kOwnTerms = {
    {"DEADLINE", {"DEADLINE", "截止日", true, true}},
    {"LIMIT", {"LIMIT", "期限", true, true}},
    {"CAPITAL", {"CAPITAL", "名义本金", true, true}},
    {"INTERESTLEVEL", {"INTERESTLEVEL", "计息基准", false}},
    {"FRONTDATE", {"FRONTDATE", "保护费支付日", false}},
    {"FRONTWAY", {"FRONTWAY", "保护费支付途径", false}},
    {"SETTLEDATE", {"SETTLEDATE", "期初交付金额支付日", false}},
    {"CEDE", {"CEDE", "实物交割期间"}},
    {"PRODUCT_YN", {"YN_PRODUCT", "是否代表产品", false}},
    {"TOUCH", {"TOUCH", "联系方式", false}}};

// head is taken by value, so the tail is appended to a copy and the shared term lists stay
// unchanged.
std::vector<CDXColumn> Joined(std::vector<CDXColumn> head, const std::vector<CDXColumn>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

}  // namespace

// Built once, at the first call. It reads kInboxTerms and kOwnTerms, which are initialised with
// this file's other globals, so the first call must not come from the initialiser of a global in
// another file, where they may still be empty.
const std::vector<CDXColumn>& CDXDeclarationColumns() {
  static const std::vector<CDXColumn> columns = [] {
    std::vector<CDXColumn> terms = kInboxTerms;
    // A differing term is replaced in its place, so the order of the inbox terms is kept:
    // PRODUCT_YN turns into YN_PRODUCT between CEDE and PRODUCT, and SETTLEDATE gets the caption
    // 期初交付金额支付日. An entry of kOwnTerms whose field is not among the inbox terms has no effect.
    for (CDXColumn& c : terms)
      for (const auto& [field, own] : kOwnTerms)
        if (AnsiString(c.field) == field) c = own;
    return Joined({{"EXEC_NO", "申报编号", true, true},  {"EXEC_DATE", "申报时间", true, true},
                   {"DIR", "买卖方向"},                  {"ACCOUNTID", "证券账户"},
                   {"FIRMID", "交易单元"},               {"BTRADER", "对手方交易员"},
                   {"BCOMPANY", "对手方交易商"},         {"BBANK_NAME", "银行账号名称", false},
                   {"BBANKACCOUNT", "银行账号", false},  {"BBANK", "开户行", false},
                   {"LARGER", "大额支付系统行号"},       {"ACCOUNTNAME", "证券账户名称"},
                   {"SELF", "发起方"},                   {"ADDRESS", "地址"},
                   {"PHONE", "电话"},                    {"FAX", "传真"},
                   {"RECIPIENTS", "收件人"}},
                  terms);
  }();
  return columns;
}

// The result is the counterparty's columns, then kInboxTerms unchanged, then ORDERNO and
// REQUESTNO; the inner Joined gives the head of the outer one. A change to kInboxTerms therefore
// reaches this list and CDXDeclarationColumns, except in the fields that kOwnTerms replaces there.
const std::vector<CDXColumn>& CDXInboxColumns() {
  static const std::vector<CDXColumn> columns =
      Joined(Joined({{"BTRADER", "对手方交易员"},            {"BCOMPANY", "对手方交易商名称"},
                     {"BBANK_NAME", "对手方银行账号名称"},   {"BBANKACCOUNT", "对手方银行账号", false},
                     {"BBANK", "对手方开户行", false},       {"BACCOUNTID", "对手方证券账户", false},
                     {"BFIRMID", "对手方交易单元", false},   {"LARGE", "对手方大额支付系统行号"},
                     {"BACCOUNTNAME", "对手方证券账户名称"}, {"SELF", "对手方"},
                     {"ADDRESS", "地址", false},             {"PHONE", "电话", false},
                     {"FAX", "传真", false},                 {"RECIPIENTS", "收件人", false},
                     {"DIR", "买卖方向", false}},
                    kInboxTerms),
             {{"ORDERNO", "订单编号"}, {"REQUESTNO", "要约号"}});
  return columns;
}

namespace {

// The coded fields of the contract and trade rows and their tables.
const std::vector<std::pair<const char*, const char*>> kContractCodes = {
    {"MARK", "CDX_MARK"},           {"STATUS", "CDX_STATUS"},         {"PAYWAY", "CDX_PAYMODE"},
    {"SETTLE_MODE", "CDX_SETTLEWAY"}, {"STDRATE", "CDX_STDRATE"},     {"FRONTWAY", "CDX_FRONTPAY"},
    {"ADJUST", "CDX_ADJUST"},       {"SPRODUCT_YN", "IS_BASE_STOCK"}, {"BPRODUCT_YN", "IS_BASE_STOCK"},
    {"INTERESTLEVEL", "CDX_INTEREST"}, {"EVENTINFO", "CDX_EVENTINFO"}, {"INFORSIDE", "CDX_EVENTINFO"},
    {"ORGANIZATION", "CDX_ORGANIZATION"}, {"INTERESTPAY", "CDX_DEBT"}};
// The trade list has no MARK, STATUS or FRONTWAY, so they need no pair here. A coded field left
// out would be made with Kept instead of Translated.
const std::vector<std::pair<const char*, const char*>> kTradeCodes = {
    {"TYPE", "CDX_DEAL"},  {"PAYWAY", "CDX_PAYMODE"}, {"SETTLE_MODE", "CDX_SETTLEWAY"}, {"STDRATE", "CDX_STDRATE"},
    {"ADJUST", "CDX_ADJUST"}, {"INTERESTLEVEL", "CDX_INTEREST"}};

// Makes one reply field per column in the same order, so moving a column in a list also moves its
// field in the reply layout. A column found in codes is made with Translated and its table, as
// TYPE with CDX_DEAL in the trade rows; the others, such as EXEC_DATE, with Kept. The first
// matching pair wins, and a pair without a column is ignored.
ReplyLayout Layout(const std::vector<CDXColumn>& columns,
                   const std::vector<std::pair<const char*, const char*>>& codes) {
  std::vector<ReplyField> fields;
  for (const CDXColumn& c : columns) {
    auto t = std::find_if(codes.begin(), codes.end(), [&](const auto& p) { return AnsiString(p.first) == c.field; });
    fields.push_back(t == codes.end() ? Kept(c.field) : Translated(c.field, t->second));
  }
  return ReplyLayout(fields);
}

}  // namespace

// The order of the steps below is the order of the columns, and CDXContractLayout takes its reply
// fields from it. A new column must therefore go in at its place in the reply, even if the grid
// should show it elsewhere.
const std::vector<CDXColumn>& CDXContractColumns() {
  static const std::vector<CDXColumn> columns = [] {
    std::vector<CDXColumn> c = {
        {"EXEC_DATE", "成交日期", true, false, 100}, {"EXEC_NO", "成交编号", true, true, 90},
        {"BTRADER", "买方交易员"},                  {"B_TRADERNAME", "买方交易员名称"},
        {"BCOMPANY", "买方交易商"},                 {"BACCOUNT", "买方证券账户"},
        {"BFIRM", "买方交易单元"},                  {"BBANK_NAME", "买方银行账号名称", true, false, 90, true},
        {"BBANKACCOUNT", "买方银行账号"},           {"B_BANK", "买方开户行"},
        {"B_LARGER", "大额支付系统行号", true, false, 110}, {"B_ACCOUNTNAME", "买方证券账户名称"},
        {"B_SELF", "买方发起方"},                   {"B_ADDRESS", "买方地址"},
        {"B_PHONE", "买方电话"},                    {"B_FAX", "买方传真"},
        {"B_RECIPIENTS", "买方收件人"},             {"STRADER", "卖方交易员"},
        {"S_TRADERNAME", "卖方交易员名称"},         {"SCOMPANY", "卖方交易商"},
        {"SACCOUNT", "卖方证券账户"},               {"SFIRM", "卖方交易单元"},
        {"SBANK_NAME", "卖方银行账号名称", true, false, 90, true}, {"SBANKACCOUNT", "卖方银行账号"},
        {"S_BANK", "卖方开户行"},                   {"S_LARGER", "卖方大额支付系统行号", true, false, 110},
        {"S_ACCOUNTNAME", "卖方证券账户名称"},      {"S_SELF", "卖方发起方"},
        {"S_ADDRESS", "卖方地址"},                  {"S_PHONE", "卖方电话"},
        {"S_FAX", "卖方传真"},                      {"S_RECIPIENTS", "卖方收件人"},
        {"STARTDATE", "起始日"},                    {"DEADLINE", "截止日", true, false, 100},
        {"LIMIT", "期限", true, true, 100, true},   {"CAPITAL", "名义本金", true, true, 110, true},
        {"PAYWAY", "保护费支付方式", true, false, 100}};
    const std::vector<std::pair<const char*, const char*>> wide = {
        {"SETTLE_MODE", "结算方式"}, {"PROTECTRATE", "保护费率"},     {"PROTECTFEE", "保护费"},
        {"STDRATE", "标准保护费率"}, {"ADJUST", "计息天数调整"},      {"FRONTFEE", "前端费用"},
        {"FRONTRATE", "前端费率"},   {"FRONTWAY", "保护费支付途径"},  {"REFERENCEBODY", "参考实体"},
        {"CONTRACT", "补充约定"}};
    // The pairs hold string literals, so the columns stay valid after this local vector is gone.
    for (const auto& [f, caption] : wide) c.push_back({f, caption, true, false, 110});
    const std::vector<std::pair<const char*, const char*>> products = {
        {"B_PRODUCT", "买方金融产品"}, {"B_MANAGER", "买方投资经理"}, {"B_TOUCH", "买方联系方式"},
        {"B_TRUST", "买方托管机构"},   {"S_PRODUCT", "卖方金融产品"}, {"S_MANAGER", "卖方投资经理"},
        {"S_TOUCH", "卖方联系方式"},   {"S_TRUST", "卖方托管机构"}};
    for (const auto& [f, caption] : products) c.push_back({f, caption});
    c.push_back({"STATUS", "合约状态", true, false, 110});
    c.push_back({"MARK", "当日使用标志", true, false, 80});
    c.push_back({"DIR", "买卖方向", false, false, 80});
    const std::vector<std::pair<const char*, const char*>> hidden = {
        {"INTERESTLEVEL", "计息基准"},   {"FRONTDATE", "保护费支付日"},     {"BACKAMOUNT", "期初返还金额"},
        {"INITAMOUNT", "期初交付金额"},  {"SETTLEDATE", "期初交付金额支付日"}, {"EVENT", "信用事件类型"},
        {"PENALTY", "违约起点金额"},     {"RECOM", "重组起点金额"},         {"NOLIMIT", "宽限期限"},
        {"CONTINUE", "宽限期顺延"},      {"NUM", "所涉及债务持有人个数"},   {"EVENTINFO", "信用事件通知"},
        {"ORGANIZATION", "计算机构"},    {"INFORMATION", "公开信息通知"},   {"INFORSIDE", "公开信息通知方"},
        {"CEDE", "交割期间"},            {"PAYDEBT", "可交付债务种类"},     {"DEBTSPE", "可交付债务特征"},
        {"SPEMEMO", "可交付债务特征备注"}, {"INTERESTPAY", "可交付债务的应计利息"}, {"BACK_RATE", "约定回收率"},
        {"DEBTREFERENCE", "参考债务"}};
    for (const auto& [f, caption] : hidden) {
      // f is a plain character pointer, so it is made an AnsiString for == to compare the text and
      // not the addresses.
      const AnsiString n = f;
      const int w = n == "EVENT" || n == "INTERESTPAY" || n == "BACK_RATE" ? 90 : 110;
      c.push_back({f, caption, false, false, w});
    }
    c.push_back({"BPRODUCT_YN", "买方是否代表产品", true, false, 64});
    c.push_back({"SPRODUCT_YN", "卖方是否代表产品", true, false, 64});
    // Hidden, yet it is the key that CDXContractMeta names; without this column that layout would
    // have no PK.
    c.push_back({"NUME", "获取记录编号", false, false, 64});
    return c;
  }();
  return columns;
}

// Builds the display order from the shared list: the two product flags are skipped where they
// stand, and each is set just before its product column. The grid thus runs CONTRACT, BPRODUCT_YN,
// B_PRODUCT and on to B_TRUST, then SPRODUCT_YN and S_PRODUCT, with no column lost or doubled. The
// reply layout is not rearranged, so a column's position can differ between the two.
AnsiString CDXContractMeta(bool wideProductColumns) {
  const std::vector<CDXColumn>& all = CDXContractColumns();
  // Returns a copy of the column, so the width set below does not reach the shared list. The name
  // must exist in that list, since the search result is dereferenced at once; renaming a product
  // flag means changing it in this function too.
  auto at = [&](const char* f) {
    return *std::find_if(all.begin(), all.end(), [&](const CDXColumn& c) { return AnsiString(c.field) == f; });
  };
  std::vector<CDXColumn> shown;
  for (const CDXColumn& c : all) {
    const AnsiString f = c.field;
    if (f == "BPRODUCT_YN" || f == "SPRODUCT_YN") continue;
    if (f == "B_PRODUCT" || f == "S_PRODUCT") {
      CDXColumn q = at(f == "B_PRODUCT" ? "BPRODUCT_YN" : "SPRODUCT_YN");
      // Takes the flags from 64 to 90; the product columns themselves keep their width.
      if (wideProductColumns) q.width = 90;
      shown.push_back(q);
    }
    shown.push_back(c);
  }
  return CDXMeta(shown, "NUME", true);
}

ReplyLayout CDXContractLayout() { return Layout(CDXContractColumns(), kContractCodes); }

// CDXTradeMeta and CDXTradeLayout both read this list, so a column added here appears in the grid
// and in the reply layout at the same position. A coded field needs a pair in kTradeCodes as well.
const std::vector<CDXColumn>& CDXTradeColumns() {
  static const std::vector<CDXColumn> columns = {
      {"TYPE", "成交类型", true, false, 100},      {"EXEC_DATE", "成交日期", true, false, 100},
      {"EXEC_NO", "成交编号", true, true, 90},     {"TIME", "成交时间", true, false, 100},
      {"B_NO", "买方编号", true, false, 100},      {"BCOMPANY", "买方交易商"},
      {"BTRADER", "买方交易员"},                   {"BACCOUNT", "买方证券账户"},
      {"BFIRM", "买方交易单元"},                   {"BBANK_NAME", "买方银行账号名称", true, false, 90, true},
      {"BBANKACCOUNT", "买方银行账号"},            {"B_BANK", "买方开户行"},
      {"S_NO", "卖方编号", true, false, 100},      {"SCOMPANY", "卖方交易商"},
      {"STRADER", "卖方交易员"},                   {"SACCOUNT", "卖方证券账户"},
      {"SFIRM", "卖方交易单元"},                   {"SBANK_NAME", "卖方银行账号名称", true, false, 90, true},
      {"SBANKACCOUNT", "卖方银行账号"},            {"S_BANK", "卖方开户行"},
      {"STARTDATE", "起始日"},                     {"DEADLINE", "截止日", true, false, 100},
      {"LIMIT", "期限", true, true, 100, true},    {"CAPITAL", "名义本金", true, true, 110, true},
      {"PAYWAY", "保护费支付方式", true, false, 100}, {"SETTLE_MODE", "结算方式", true, false, 110},
      {"PROTECTRATE", "保护费率", true, false, 110}, {"PROTECTFEE", "保护费", true, false, 110},
      {"STDRATE", "标准保护费率", true, false, 110}, {"INTERESTLEVEL", "计息基准", true, false, 110},
      {"ADJUST", "计息天数调整", true, false, 110}, {"FRONTFEE", "前端费用", true, false, 110},
      {"FRONTDATE", "保护费支付日", true, false, 110}, {"REFERENCEBODY", "参考实体", true, false, 110},
      {"BACK_RATE", "约定回收率", true, false, 64}, {"CONTRACT", "补充约定", true, false, 64},
      {"OLD_DATE", "原成交日期", true, false, 64},  {"OLD_NO", "原成交编号", true, false, 64}};
  return columns;
}

AnsiString CDXTradeMeta() { return CDXMeta(CDXTradeColumns(), "", true); }

ReplyLayout CDXTradeLayout() { return Layout(CDXTradeColumns(), kTradeCodes); }

// Some field names differ from the contract list under the same caption: 约定回收率 is RATEBACK here
// and BACK_RATE there, 补充约定 is AGREEMENT here and CONTRACT there. Code that reads records by name
// has to use the names of the right list.
const std::vector<CDXColumn>& CDXOppoColumns() {
  static const std::vector<CDXColumn> columns = {
      {"SB_NO", "申报编号", true, true, 80},
      {"SB_DATE", "申报日期", true, false, 90},
      {"SB_TIME", "申报时间", true, false, 90},
      {"BTRADER", "买方交易员", true, false, 80},
      {"BCOMPANY", "买方交易商", true, false, 80},
      {"BACCOUNT", "买方证券账户", true, false, 80},
      {"BFIRM", "买方交易单元", true, false, 80},
      {"BBANK_NAME", "买方银行账号名称", true, false, 80, true},
      {"BBANKACCOUNT", "买方银行账号", true, false, 80},
      {"B_BANK", "买方开户行", true, false, 80},
      {"B_LARGER", "大额支付系统行号", true, false, 110},
      {"B_ACCOUNTNAME", "证券账户名称", true, false, 90},
      {"B_SELF", "买方发起方", true, false, 90},
      {"B_ADDRESS", "买方地址", true, false, 90},
      {"B_PHONE", "买方电话", true, false, 90},
      {"B_FAX", "买方传真", true, false, 90},
      {"B_RECIPIENTS", "买方收件人", true, false, 90},
      {"BPRODUCT_YN", "买方是否代表产品", true, false, 130},
      {"B_PRODUCT", "买方金融产品", true, false, 90},
      {"B_MANAGER", "买方投资经理", true, false, 90},
      {"B_TOUCH", "买方联系方式", true, false, 90},
      {"B_TRUST", "买方托管机构", true, false, 90},
      {"STRADER", "卖方交易员", true, false, 80},
      {"SCOMPANY", "卖方交易商", true, false, 80},
      {"SACCOUNT", "卖方证券账户", true, false, 80},
      {"SFIRM", "卖方交易单元", true, false, 80},
      {"SBANK_NAME", "卖方银行账号名称", true, true, 80, true},
      {"SBANKACCOUNT", "卖方银行账号", true, false, 80},
      {"S_BANK", "卖方开户行", true, false, 80},
      {"S_LARGER", "卖方大额支付系统行号", true, false, 110},
      {"S_ACCOUNTNAME", "卖方证券账户名称", true, false, 90},
      {"S_SELF", "卖方发起方", true, false, 90},
      {"S_ADDRESS", "卖方地址", true, false, 90},
      {"S_PHONE", "卖方电话", true, false, 90},
      {"S_FAX", "卖方传真", true, false, 90},
      {"S_RECIPIENTS", "卖方收件人", true, false, 90},
      {"SPRODUCT_YN", "卖方是否代表产品", true, false, 130},
      {"S_PRODUCT", "卖方金融产品", true, false, 90},
      {"S_MANAGER", "卖方投资经理", true, false, 90},
      {"S_TOUCH", "卖方联系方式", true, false, 90},
      {"S_TRUST", "卖方托管机构", true, false, 90},
      {"STARTDATE", "起始日", true, false, 80},
      {"DEADLINE", "截止日", true, false, 100},
      {"LIMIT", "期限", true, true, 100, true},
      {"CAPITAL", "名义本金", true, false, 110, true},
      {"PAYWAY", "保护费支付方式", true, false, 100},
      {"SETTLE_MODE", "结算方式", true, false, 110},
      {"PROTECTRATE", "保护费率", true, false, 110},
      {"FRONTFEE", "前端费用", true, false, 110},
      {"FRONTDATE", "保护费支付日", true, false, 110},
      {"REFERENCEBODY", "参考实体", true, false, 110},
      {"RATEBACK", "约定回收率", true, false, 64},
      {"AGREEMENT", "补充约定", true, false, 64},
      {"STATUS", "申报状态", true, false, 110}};
  return columns;
}

AnsiString CDXOppoMeta() { return CDXMeta(CDXOppoColumns(), "SB_NO", true); }

ReplyLayout CDXOppoLayout() {
  // STATUS goes through HG_ORDER_STATUS here, while the contract rows use CDX_STATUS for a field
  // of the same name, so the code lists cannot be merged into one.
  return Layout(CDXOppoColumns(), {{"BPRODUCT_YN", "IS_BASE_STOCK"},
                                   {"SPRODUCT_YN", "IS_BASE_STOCK"},
                                   {"PAYWAY", "CDX_PAYMODE"},
                                   {"SETTLE_MODE", "CDX_SETTLEWAY"},
                                   {"STATUS", "HG_ORDER_STATUS"}});
}
