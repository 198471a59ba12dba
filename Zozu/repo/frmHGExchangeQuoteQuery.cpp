/*
 * Describes the query for exchange declarations and passes it to the general query form.
 * Conditions, request order, reply columns and widths are gathered in one QuerySpec; a single
 * column list serves both the reply and the grid's Meta, so the two cannot drift apart.
 */
#include "frmHGExchangeQuoteQuery.h"

#include "PostTradeManage.h"

QuerySpec THGExchangeQuoteQuery::Spec() {
  QuerySpec s = PostTradeQuerySpec("协议回购换券申报查询", 3127,
                                    {SecurityCodeCondition({"05", "10"}, "BOND_ID", "原质押券现券代码："),
                                     SecurityCodeCondition({"05", "10"}, "NewBondID", "新质押券现券代码：")},
                                    {});
  // BOND_ID and NewBondID are the two conditions created above, the old bond before the new one;
  // the names here must stay the same as theirs.
  s.requestOrder = {"bsZHGSupp", "bsYHGSupp", "BOND_ID", "NewBondID", "STATUS", "DATE_START", "DATE_END"};
  const std::vector<PostTradeColumn> columns = {
      {"NO", "申报订单号", true, true},
      {"DATE", "申报日期"},
      {"TIME", "申报时间"},
      {"DIR", "回购方向"},
      {"NEW_BOND", "新质押券现券代码"},
      {"NEW_BOND_NAME", "新质押券现券简称"},
      {"NEW_STOCK_NUM", "新质押券质押数量(千元面额/份)", true, true},
      {"SUM", "换券质押券面值总额", true, true},
      {"NEW_RATIO", "新质押券折算比例(%)", true, true},
      {"NEW_SUM", "新成交金额", true, true},
      {"OLD_RATE", "原回购利率(%)", true, true},
      {"HGEND_OLD_DATE", "原回购到期日"},
      {"ZHGSUPPNAME", "正回购债券交易参与人简称"},
      {"ZHGTRADER", "正回购方交易员代码"},
      {"ZHGACCOUNT", "正回购方账户"},
      {"ZHGPBU", "正回购方交易单元"},
      {"YHGSUPPNAME", "逆回购债券交易参与人简称"},
      {"YHGTRADER", "逆回购方交易员代码"},
      {"YHGACCOUNT", "逆回购方账户"},
      {"YHGPBU", "逆回购方交易单元"},
      {"MEMO", "备注"},
      {"STATUS", "申报状态"},
      {"OLD_TRADEDATE", "原成交日期"},
      {"OLD_TRADE_NO", "原成交编号", true, true},
      {"OLD_BOND", "原质押券现券代码"},
      {"OLD_BOND_NAME", "原质押券现券简称"},
      {"OLD_STOCK_NUM", "原质押数量(千元面额/份)", true, true},
      {"DEAL_SUM", "成交金额(元)", true, true},
  };
  // Direction and status are tied to dictionaries by column name, so renaming either column means
  // changing it here too.
  s.reply = QueryReplyOf(columns, {{"DIR", "BOND_DIR_HG"}, {"STATUS", "HG_ORDER_STATUS"}});
  // Widths go by position, 28 for 28 columns: the fifth, 110, belongs to NEW_BOND. A column added
  // or moved above needs its width added or moved here.
  s.meta = MetaOfColumns(WithWidths(columns, {90, 90, 90, 90, 110, 110, 130, 130, 120, 100, 90, 90, 110, 110,
                                              110, 110, 110, 110, 110, 110, 100, 80, 90, 100, 110, 110, 90, 100}));
  return s;
}

THGExchangeQuoteQuery::THGExchangeQuoteQuery(QWidget* owner) : TPostTradeQuery(Spec(), owner) {}
