#include "SFContracts.h"

namespace {

std::vector<PostTradeColumn> Columns(bool topUp) {
  return {
      {"EXEC_DATE", "成交日期"},
      {"EXEC_NO", "成交编号", true},
      {"DIR", "回购方向"},
      {"HG_RATE", "回购利率（%）", true, true},
      {"MATURITY_DATE", "回购到期日"},
      {"END_DATE", "到期结算日"},
      {"HG_TERM", "回购期限（天）", true, true},
      {"TAKE_DATE", topUp ? "实际占款天数(天)" : "实际占款天数", true},
      {"HG_CHENGJIAO", "回购金额（元）"},
      {"SETTLE_AMOUNT", "到期结算金额（元）"},
      {"INTEREST", "回购利息（元）"},
      {"B_COMPANYID", "正回购方债券交易参与人代码"},
      {"B_COMPANY", "正回购方债券交易参与人简称"},
      {"B_TRADER", "正回购方交易员代码"},
      {"B_ACCOUNTID", "正回购方证券账户"},
      {"B_FIRMID", "正回购方交易单元"},
      {"B_NAME", topUp ? "正回购方账户名称" : "正回购方证券账户名称"},
      {"B_INVESTOR", topUp ? "正回购方投资者名称" : "正回购方方投资者名称"},
      {"B_PRODUCTOR", "正回购方产品委托人"},
      {"B_LIMIT", "正回购方杠杆运作限制"},
      {"S_COMPANYID", "逆回购方债券交易参与人代码"},
      {"S_COMPANY", "逆回购方债券交易参与人简称"},
      {"S_TRADER", "逆回购方交易员代码"},
      {"S_ACCOUNTID", "逆回购方证券账户"},
      {"S_FIRMID", "逆回购方交易单元"},
      {"S_NAME", topUp ? "逆回购方账户名称" : "逆回购方证券账户名称"},
      {"S_INVESTOR", "逆回购方投资者名称"},
      {"S_PRODUCTOR", "逆回购方产品委托人"},
      {"S_LIMIT", "逆回购方杠杆运作限制"},
      {"USER_NAME", "质权人名称"},
      {"ZHGSETTLE", "违约后担保品是否由质权人处置"},
      {"CODE", "交收编号"},
      {"BASKET", "篮子编码"},
      {"ALLVALUE", "质押券合计担保价值"},
      {"INFO", "质押券代码+质押数量+专户账号+估值", false, false, false},
      {"MATURE_STATUS", "到期状态"},
      {"OPERATE_TYPE", "已操作类型", false, false, false},
      {"KEY", "pk", false, false, false},
  };
}

}  // namespace

AnsiString SFContractMeta(bool topUp) { return MetaOfColumns(Columns(topUp), "KEY"); }

ReplyLayout SFContractLayout() {
  std::vector<ReplyField> fields;
  for (const PostTradeColumn& c : Columns(false))
    fields.push_back(c.field == "KEY" ? SequenceNo("KEY") : Kept(c.field));
  return ReplyLayout(std::move(fields));
}

ManageSpec SFContractSpec(const AnsiString& caption, const AnsiString& entryCaption, const AnsiString& entryKey,
                          TWindowCreator entryCreator, bool topUp) {
  ManageSpec m = PostTradeSpec(caption, "列表中为未到期三方回购", entryCaption, "请选择一条合约记录！", entryKey,
                               std::move(entryCreator));
  m.list.meta = SFContractMeta(topUp);
  m.list.captions = kSFContractCaptions;
  m.contractQuery = 3147;
  m.contractLayout = SFContractLayout();
  m.declarations = false;
  return m;
}
