#include "Frmcdxoppoquotequery.h"

#include "KitCommon.h"
#include "QueryConditions.h"

namespace {

const AnsiString kBuyer = "#BUYER", kSeller = "#SELLER", kKind = "#KIND";

const char kMeta[] =
    "<Meta>"
    "<SB_NO Type=\"number\" Align=\"center\" Width=\"80\" PK=\"SB_NO\">申报编号</SB_NO>"
    "<SB_DATE Align=\"center\" Width=\"90\">申报日期</SB_DATE>"
    "<SB_TIME Align=\"center\" Width=\"90\">申报时间</SB_TIME>"
    "<BTRADER Align=\"center\" Width=\"80\">买方交易员</BTRADER>"
    "<BCOMPANY Align=\"center\" Width=\"80\">买方交易商</BCOMPANY>"
    "<BACCOUNT Align=\"center\" Width=\"80\">买方证券账户</BACCOUNT>"
    "<BFIRM Align=\"center\" Width=\"80\">买方交易单元</BFIRM>"
    "<BBANK_NAME Align=\"right\" Width=\"80\">买方银行账号名称</BBANK_NAME>"
    "<BBANKACCOUNT Align=\"center\" Width=\"80\">买方银行账号</BBANKACCOUNT>"
    "<B_BANK Align=\"center\" Width=\"80\">买方开户行</B_BANK>"
    "<B_LARGER Align=\"center\" Width=\"110\">大额支付系统行号</B_LARGER>"
    "<B_ACCOUNTNAME Align=\"center\" Width=\"90\">证券账户名称</B_ACCOUNTNAME>"
    "<B_SELF Align=\"center\" Width=\"90\">买方发起方</B_SELF>"
    "<B_ADDRESS Align=\"center\" Width=\"90\">买方地址</B_ADDRESS>"
    "<B_PHONE Align=\"center\" Width=\"90\">买方电话</B_PHONE>"
    "<B_FAX Align=\"center\" Width=\"90\">买方传真</B_FAX>"
    "<B_RECIPIENTS Align=\"center\" Width=\"90\">买方收件人</B_RECIPIENTS>"
    "<BPRODUCT_YN Align=\"center\" Width=\"130\">买方是否代表产品</BPRODUCT_YN>"
    "<B_PRODUCT Align=\"center\" Width=\"90\">买方金融产品</B_PRODUCT>"
    "<B_MANAGER Align=\"center\" Width=\"90\">买方投资经理</B_MANAGER>"
    "<B_TOUCH Align=\"center\" Width=\"90\">买方联系方式</B_TOUCH>"
    "<B_TRUST Align=\"center\" Width=\"90\">买方托管机构</B_TRUST>"
    "<STRADER Align=\"center\" Width=\"80\">卖方交易员</STRADER>"
    "<SCOMPANY Align=\"center\" Width=\"80\">卖方交易商</SCOMPANY>"
    "<SACCOUNT Align=\"center\" Width=\"80\">卖方证券账户</SACCOUNT>"
    "<SFIRM Align=\"center\" Width=\"80\">卖方交易单元</SFIRM>"
    "<SBANK_NAME Type=\"number\" Align=\"right\" Width=\"80\">卖方银行账号名称</SBANK_NAME>"
    "<SBANKACCOUNT Align=\"center\" Width=\"80\">卖方银行账号</SBANKACCOUNT>"
    "<S_BANK Align=\"center\" Width=\"80\">卖方开户行</S_BANK>"
    "<S_LARGER Align=\"center\" Width=\"110\">卖方大额支付系统行号</S_LARGER>"
    "<S_ACCOUNTNAME Align=\"center\" Width=\"90\">卖方证券账户名称</S_ACCOUNTNAME>"
    "<S_SELF Align=\"center\" Width=\"90\">卖方发起方</S_SELF>"
    "<S_ADDRESS Align=\"center\" Width=\"90\">卖方地址</S_ADDRESS>"
    "<S_PHONE Align=\"center\" Width=\"90\">卖方电话</S_PHONE>"
    "<S_FAX Align=\"center\" Width=\"90\">卖方传真</S_FAX>"
    "<S_RECIPIENTS Align=\"center\" Width=\"90\">卖方收件人</S_RECIPIENTS>"
    "<SPRODUCT_YN Align=\"center\" Width=\"130\">卖方是否代表产品</SPRODUCT_YN>"
    "<S_PRODUCT Align=\"center\" Width=\"90\">卖方金融产品</S_PRODUCT>"
    "<S_MANAGER Align=\"center\" Width=\"90\">卖方投资经理</S_MANAGER>"
    "<S_TOUCH Align=\"center\" Width=\"90\">卖方联系方式</S_TOUCH>"
    "<S_TRUST Align=\"center\" Width=\"90\">卖方托管机构</S_TRUST>"
    "<STARTDATE Align=\"center\" Width=\"80\">起始日</STARTDATE>"
    "<DEADLINE Align=\"center\" Width=\"100\">截止日</DEADLINE>"
    "<LIMIT Type=\"number\" Align=\"right\" Width=\"100\">期限</LIMIT>"
    "<CAPITAL Align=\"right\" Width=\"110\">名义本金</CAPITAL>"
    "<PAYWAY Align=\"center\" Width=\"100\">保护费支付方式</PAYWAY>"
    "<SETTLE_MODE Align=\"center\" Width=\"110\">结算方式</SETTLE_MODE>"
    "<PROTECTRATE Align=\"center\" Width=\"110\">保护费率</PROTECTRATE>"
    "<FRONTFEE Align=\"center\" Width=\"110\">前端费用</FRONTFEE>"
    "<FRONTDATE Align=\"center\" Width=\"110\">保护费支付日</FRONTDATE>"
    "<REFERENCEBODY Align=\"center\" Width=\"110\">参考实体</REFERENCEBODY>"
    "<RATEBACK Align=\"center\" Width=\"64\">约定回收率</RATEBACK>"
    "<AGREEMENT Align=\"center\" Width=\"64\">补充约定</AGREEMENT>"
    "<STATUS Align=\"center\" Width=\"110\">申报状态</STATUS>"
    "</Meta>";

}  // namespace

QuerySpec TCDXOppoQuoteQuery::Spec() {
  QuerySpec s;
  s.caption = "CDX合约协商成交申报查询";
  s.command = 3219;
  QueryCondition from = DateFromCondition("DATE_START", "开始日期：");
  from.message = "结束日期不能早于开始日期";
  s.conditions = {CodeComboCondition("STATUS", "状态：", "HG_ORDER_STATUS"),
                  ParticipantCondition("bsZHGSupp", "买方交易商代码："),
                  ParticipantCondition("bsYHGSupp", "卖方交易商代码："),
                  ParticipantCondition("NAME_COMPANY", "对手方交易商代码："),
                  from,
                  DateToCondition("DATE_END", "结束日期：")};
  s.requestOrder = {kBuyer, kSeller, "STATUS", kKind, "DATE_START", "DATE_END"};
  s.steps = {kThrottleStep, "DATE_START", kPageCheck};
  s.reply = {Kept("SB_NO"),
             Kept("SB_DATE"),
             Kept("SB_TIME"),
             Kept("BTRADER"),
             Kept("BCOMPANY"),
             Kept("BACCOUNT"),
             Kept("BFIRM"),
             Kept("BBANK_NAME"),
             Kept("BBANKACCOUNT"),
             Kept("B_BANK"),
             Kept("B_LARGER"),
             Kept("B_ACCOUNTNAME"),
             Kept("B_SELF"),
             Kept("B_ADDRESS"),
             Kept("B_PHONE"),
             Kept("B_FAX"),
             Kept("B_RECIPIENTS"),
             Translated("BPRODUCT_YN", "IS_BASE_STOCK"),
             Kept("B_PRODUCT"),
             Kept("B_MANAGER"),
             Kept("B_TOUCH"),
             Kept("B_TRUST"),
             Kept("STRADER"),
             Kept("SCOMPANY"),
             Kept("SACCOUNT"),
             Kept("SFIRM"),
             Kept("SBANK_NAME"),
             Kept("SBANKACCOUNT"),
             Kept("S_BANK"),
             Kept("S_LARGER"),
             Kept("S_ACCOUNTNAME"),
             Kept("S_SELF"),
             Kept("S_ADDRESS"),
             Kept("S_PHONE"),
             Kept("S_FAX"),
             Kept("S_RECIPIENTS"),
             Translated("SPRODUCT_YN", "IS_BASE_STOCK"),
             Kept("S_PRODUCT"),
             Kept("S_MANAGER"),
             Kept("S_TOUCH"),
             Kept("S_TRUST"),
             Kept("STARTDATE"),
             Kept("DEADLINE"),
             Kept("LIMIT"),
             Kept("CAPITAL"),
             Translated("PAYWAY", "CDX_PAYMODE"),
             Translated("SETTLE_MODE", "CDX_SETTLEWAY"),
             Kept("PROTECTRATE"),
             Kept("FRONTFEE"),
             Kept("FRONTDATE"),
             Kept("REFERENCEBODY"),
             Kept("RATEBACK"),
             Kept("AGREEMENT"),
             Translated("STATUS", "HG_ORDER_STATUS")};
  s.gridName = "XMLGridBoq";
  s.meta = kMeta;
  s.infoColumns = {};
  s.keepPageOnFailure = true;
  s.clientSize = {948, 608};
  return s;
}

TCDXOppoQuoteQuery::TCDXOppoQuoteQuery(QWidget* owner) : TPagedQueryForm(Spec(), owner) {
  if (IsNotUserRoleMSJ()) {
    Conditions->HideCondition("bsZHGSupp");
    Conditions->HideCondition("bsYHGSupp");
  } else {
    Conditions->HideCondition("NAME_COMPANY");
  }
  AfterReset();
}

void TCDXOppoQuoteQuery::AfterReset() {
  TbsSkinComboBox* from = Conditions->Combo("bsZHGSupp");
  for (const char* name : {"bsYHGSupp", "NAME_COMPANY"}) {
    TbsSkinComboBox* to = Conditions->Combo(name);
    to->Items.Clear();
    for (int i = 0; i < from->count(); ++i) {
      to->Items.Add(from->Items[i]);
      to->setItemData(i, from->itemData(i));
    }
    to->SetItemIndex(0);
  }
}

AnsiString TCDXOppoQuoteQuery::RequestValue(const AnsiString& name) {
  const bool own = IsNotUserRoleMSJ();
  if (name == kBuyer) return TPagedQueryForm::RequestValue(own ? "NAME_COMPANY" : "bsZHGSupp");
  if (name == kSeller) return TPagedQueryForm::RequestValue(own ? "NAME_COMPANY" : "bsYHGSupp");
  if (name == kKind) return "d";
  return TPagedQueryForm::RequestValue(name);
}
