/*
 * Describes the maturity declaration query as data. Spec puts the conditions, reply columns,
 * widths and window size into one QuerySpec, and the constructor hands it to TPostTradeQuery,
 * which works from it. A single column list feeds both the reply fields and the grid, so a column
 * added or moved there reaches both.
 */
#include "frmHGMaturityQuoteQuery.h"

#include "PostTradeManage.h"

QuerySpec THGMaturityQuoteQuery::Spec() {
  QuerySpec s = PostTradeQuerySpec("协议回购回购到期查询", 3126,
                                    {SecurityCodeCondition({"05", "10"}, "BOND_ID", "质押券代码：")},
                                    {CodeComboCondition("bsSBTYPE", "申报类型：", "HG_ORDER_TYPE")});
  // Sets the order of the conditions in the request. BOND_ID and bsSBTYPE are declared just above;
  // the other names are not, and have to match conditions PostTradeQuerySpec supplies.
  s.requestOrder = {"bsZHGSupp", "bsYHGSupp", "BOND_ID", "STATUS", "bsSBTYPE", "DATE_START", "DATE_END"};
  const std::vector<PostTradeColumn> columns = {
      {"NO", "申报编号", true, true},
      {"DATE", "申报日期", true, true},
      {"TIME", "申报时间"},
      {"SBTYPE", "申报类型"},
      {"DIR", "回购方向"},
      {"BOND", "质押券代码"},
      {"BOND_NAME", "质押券简称"},
      {"STOCK_NUM", "质押券数量(千元面额/份)", true},
      {"STOCK_SUM", "质押券面值总额(元)", true},
      {"RATIO", "折算比例(%)", true, true},
      {"DQJSLX", "到期结算/续做回购利息(元)", true, true},
      {"OLD_RATE", "原回购利率(%)", true, true},
      {"NEW_RATE", "续做回购利率(%)", true, true},
      {"HGEND_OLD_DATE", "原回购到期日"},
      {"HGEND_DATE", "续做回购到期日"},
      {"TAKE_DATE", "原回购实际占款天数", true, true},
      {"DEAL_SUM", "到期结算金额(元)", true, true},
      {"HG_TQ_DATE", "提前终止日期"},
      {"ZHGSUPPNAME", "正回购债券交易参与人简称"},
      {"ZHGTRADER", "正回购交易员代码"},
      {"ZHGACCOUNT", "正回购证券账户"},
      {"ZHGPBU", "正回购交易单元"},
      {"YHGSUPPNAME", "逆回购债券交易参与人简称"},
      {"YHGTRADER", "逆回购交易员代码"},
      {"YHGACCOUNT", "逆回购证券账户"},
      {"YHGPBU", "逆回购交易单元"},
      {"STATUS", "申报状态"},
      {"OLD_TRADEDATE", "原成交日期"},
      {"OLD_TRADE_NO", "原成交编号", true, true},
      {"MEMO", "备注"},
  };
  s.reply = QueryReplyOf(columns, {{"DIR", "BOND_DIR_HG"}, {"SBTYPE", "HG_ORDER_TYPE"}, {"STATUS", "HG_ORDER_STATUS"}});
  // Widths go by position, one for each of the thirty columns: the eleventh, 150, is for DQJSLX. A
  // new column needs its width inserted at the same place.
  s.meta = MetaOfColumns(WithWidths(columns, {90, 90, 90, 90, 90, 90, 90, 100, 110, 90, 150, 90, 100, 100, 100,
                                              120, 110, 90, 110, 110, 110, 110, 110, 110, 110, 110, 80, 90, 90, 100}));
  s.clientSize = {825, 540};
  return s;
}

THGMaturityQuoteQuery::THGMaturityQuoteQuery(QWidget* owner) : TPostTradeQuery(Spec(), owner) {}
