#include "CDXRecords.h"

AnsiString CDXMeta(const std::vector<CDXColumn>& columns, const AnsiString& key) {
  AnsiString meta = "<Meta>";
  for (const CDXColumn& c : columns) {
    const AnsiString f = c.field;
    meta += "<" + f + " Width=\"90\"";
    if (c.number) meta += " Type=\"number\" Align=\"right\"";
    if (!c.shown) meta += " Visible=\"false\"";
    if (f == key) meta += " PK=\"" + f + "\"";
    meta += ">" + AnsiString(c.caption) + "</" + f + ">";
  }
  return meta + "</Meta>";
}

const std::vector<CDXColumn>& CDXDeclarationColumns() {
  static const std::vector<CDXColumn> columns = {
      {"EXEC_NO", "申报编号", true, true},        {"EXEC_DATE", "申报时间", true, true},
      {"DIR", "买卖方向"},                        {"ACCOUNTID", "证券账户"},
      {"FIRMID", "交易单元"},                     {"BTRADER", "对手方交易员"},
      {"BCOMPANY", "对手方交易商"},               {"BBANK_NAME", "银行账号名称", false},
      {"BBANKACCOUNT", "银行账号", false},        {"BBANK", "开户行", false},
      {"LARGER", "大额支付系统行号"},             {"ACCOUNTNAME", "证券账户名称"},
      {"SELF", "发起方"},                         {"ADDRESS", "地址"},
      {"PHONE", "电话"},                          {"FAX", "传真"},
      {"RECIPIENTS", "收件人"},                   {"STARTDATE", "起始日"},
      {"DEADLINE", "截止日", true, true},         {"LIMIT", "期限", true, true},
      {"CAPITAL", "名义本金", true, true},        {"PAYWAY", "保护费支付方式"},
      {"SETTLE_MODE", "结算方式"},                {"PROTECTRATE", "保护费率"},
      {"PROTECTFEE", "保护费"},                   {"STDRATE", "标准保护费率"},
      {"INTERESTLEVEL", "计息基准", false},       {"FRONDFEE", "前端费用"},
      {"FRONTRATE", "前端费率"},                  {"FRONTDATE", "保护费支付日", false},
      {"FRONTWAY", "保护费支付途径", false},      {"REFERENCEBODY", "参考实体"},
      {"REFERENCELEVEL", "参考实体主体评级", false}, {"BONDKIND", "受保护债务种类", false},
      {"DEBTPOINT", "受保护债务特征", false},     {"POINTELSE", "受保护债务特征备注", false},
      {"EVENT", "信用事件类型", false},           {"PENALTY", "违约金额", false},
      {"RECOM", "重组金额", false},               {"NOLIMIT", "宽限期限", false},
      {"CONTINUE", "宽限期顺延", false},          {"NUM", "所涉及债务持有人个数", false},
      {"EVENTINFO", "信用事件通知", false},       {"ORGANIZATION", "计算机构", false},
      {"INFORMATION", "公开信息通知", false},     {"PAYDEBT", "可交付债务种类", false},
      {"DEBTSPE", "可交付债务特征", false},       {"SPEMEMO", "可交付债务特征备注", false},
      {"INTERESTPAY", "可交付债务的应计利息", false}, {"RATE", "约定回购率", false},
      {"MEMO", "补充约定"},                       {"REFERENCE", "参考债务", false},
      {"ADJUST", "计息天数调整", false},          {"BACKAMOUNT", "期初返还金额", false},
      {"INITAMOUNT", "期初交付金额", false},      {"SETTLEDATE", "期初交付金额支付日", false},
      {"INFORSIDE", "公开信息通知方", false},     {"CEDE", "实物交割期间"},
      {"YN_PRODUCT", "是否代表产品", false},      {"PRODUCT", "金融产品名称", false},
      {"MANAGER", "投资经理", false},             {"TOUCH", "联系方式", false},
      {"TRUST", "托管机构", false}};
  return columns;
}

const std::vector<CDXColumn>& CDXInboxColumns() {
  static const std::vector<CDXColumn> columns = {
      {"BTRADER", "对手方交易员"},                {"BCOMPANY", "对手方交易商名称"},
      {"BBANK_NAME", "对手方银行账号名称"},       {"BBANKACCOUNT", "对手方银行账号", false},
      {"BBANK", "对手方开户行", false},           {"BACCOUNTID", "对手方证券账户", false},
      {"BFIRMID", "对手方交易单元", false},       {"LARGE", "对手方大额支付系统行号"},
      {"BACCOUNTNAME", "对手方证券账户名称"},     {"SELF", "对手方"},
      {"ADDRESS", "地址", false},                 {"PHONE", "电话", false},
      {"FAX", "传真", false},                     {"RECIPIENTS", "收件人", false},
      {"DIR", "买卖方向", false},                 {"STARTDATE", "起始日"},
      {"DEADLINE", "截止日"},                     {"LIMIT", "期限"},
      {"CAPITAL", "名义本金"},                    {"PAYWAY", "保护费支付方式"},
      {"SETTLE_MODE", "结算方式"},                {"PROTECTRATE", "保护费率"},
      {"PROTECTFEE", "保护费"},                   {"STDRATE", "标准保护费率"},
      {"INTERESTLEVEL", "计息基准"},              {"FRONDFEE", "前端费用"},
      {"FRONTRATE", "前端费率"},                  {"FRONTDATE", "前端费用支付日", false},
      {"FRONTWAY", "前端费用支付途径"},           {"REFERENCEBODY", "参考实体"},
      {"REFERENCELEVEL", "参考实体主体评级", false}, {"BONDKIND", "受保护债务种类", false},
      {"DEBTPOINT", "受保护债务特征", false},     {"POINTELSE", "受保护债务特征备注", false},
      {"EVENT", "信用事件类型", false},           {"PENALTY", "违约金额", false},
      {"RECOM", "重组金额", false},               {"NOLIMIT", "宽限期限", false},
      {"CONTINUE", "宽限期顺延", false},          {"NUM", "所涉及债务持有人个数", false},
      {"EVENTINFO", "信用事件通知", false},       {"ORGANIZATION", "计算机构", false},
      {"INFORMATION", "公开信息通知", false},     {"PAYDEBT", "可交付债务种类", false},
      {"DEBTSPE", "可交付债务特征", false},       {"SPEMEMO", "可交付债务特征备注", false},
      {"INTERESTPAY", "可交付债务的应计利息", false}, {"RATE", "约定回购率", false},
      {"MEMO", "补充约定"},                       {"REFERENCE", "参考债务", false},
      {"ADJUST", "计息天数调整", false},          {"BACKAMOUNT", "期初返还金额", false},
      {"INITAMOUNT", "期初交付金额", false},      {"SETTLEDATE", "交付金额支付日", false},
      {"INFORSIDE", "公开信息通知方", false},     {"CEDE", "实物交割期间", false},
      {"PRODUCT_YN", "是否代表产品", false},      {"PRODUCT", "金融产品名称", false},
      {"MANAGER", "投资经理", false},             {"TOUCH", "联系方式"},
      {"TRUST", "托管机构", false},               {"ORDERNO", "订单编号"},
      {"REQUESTNO", "要约号"}};
  return columns;
}
