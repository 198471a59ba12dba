/*
 * Describes the query for agreed repo deal declarations as data and leaves the running of it to
 * the paged query form. Spec names the conditions, the order in which they are sent, the checks
 * before sending and the fields of the reply; the constructor then hides two conditions and
 * arranges the rest. RepoQueryReply turns a list of field names into a reply layout, marking the
 * coded fields that are shown through a caption table.
 */
#include "Frmhgfirstbuyquotequery.h"

#include "KitCommon.h"

namespace {

// Lists the same 25 fields in the same order as the reply in Spec; a field added to one belongs in
// the other as well.
const char kMeta[] =
    "<Meta><NO Type=\"number\" Align=\"right\" Width=\"90\">申报编号</NO><DATE Type=\"date\" Align=\"center\" Width=\"90\">申报日期</DATE>"
    "<TIME Align=\"center\" Width=\"90\">申报时间</TIME><DIR Align=\"center\" Width=\"90\">回购方向</DIR>"
    "<LIMIT_HUIGOU Type=\"number\" Align=\"right\" Width=\"90\">回购期限(天)</LIMIT_HUIGOU>"
    "<RATE Type=\"number\" Align=\"right\" Width=\"90\">回购利率(%)</RATE>"
    "<HGEND_DATE Type=\"date\" Align=\"center\" Width=\"90\">回购到期日</HGEND_DATE><BOND Align=\"center\" Width=\"90\">质押券代码</BOND>"
    "<BOND_NAME Align=\"center\" Width=\"90\">质押券简称</BOND_NAME>"
    "<STOCK_NUM Type=\"number\" Align=\"right\" Width=\"90\">质押券数量(千元面额/份)</STOCK_NUM>"
    "<RATIO Type=\"number\" Align=\"right\" Width=\"90\">折算比例(%)</RATIO>"
    "<FIRST_SUM Type=\"number\" Align=\"right\" Width=\"100\">成交金额(元)</FIRST_SUM>"
    "<ZJLX Type=\"number\" Align=\"right\" Width=\"100\">资金利息(元)</ZJLX>"
    "<DEAL_SUM Type=\"number\" Align=\"right\" Width=\"100\">到期结算金额(元)</DEAL_SUM>"
    "<ZHGSUPPNAME Align=\"center\" Width=\"110\">正回购债券交易参与人简称</ZHGSUPPNAME>"
    "<ZHGTRADER Align=\"center\" Width=\"110\">正回购交易员代码</ZHGTRADER>"
    "<ZHGACCOUNT Align=\"center\" Width=\"110\">正回购证券账户</ZHGACCOUNT>"
    "<ZHGPBU Align=\"center\" Width=\"110\">正回购交易单元</ZHGPBU>"
    "<YHGSUPPNAME Align=\"center\" Width=\"110\">逆回购债券交易参与人简称</YHGSUPPNAME>"
    "<YHGTRADER Align=\"center\" Width=\"110\">逆回购交易员代码</YHGTRADER>"
    "<YHGACCOUNT Align=\"center\" Width=\"110\">逆回购证券账户</YHGACCOUNT>"
    "<YHGPBU Align=\"center\" Width=\"110\">逆回购交易单元</YHGPBU><STATUS Align=\"center\" Width=\"80\">申报状态</STATUS>"
    "<MEMO Align=\"center\" Width=\"100\">备注</MEMO><ACCOUNTNAME Align=\"center\" Width=\"100\">账户名称</ACCOUNTNAME></Meta>";

}  // namespace

QuerySpec THGFirstBuyQuoteQuery::Spec() {
  QuerySpec s;
  s.caption = "协议回购成交申报查询";
  s.command = 3120;
  QueryCondition type = ParticipantTypeCondition("TYPE_COMPANY", "交易商类型：");
  type.anonymous = false;
  QueryCondition from = DateFromCondition("DATE_START", "开始日期：");
  // The message sits on the start date because the DATE_START step below is where the range is
  // checked.
  from.message = "结束日期不能早于开始日期";
  // The pledge bonds in the security list's order, whatever the category.
  QueryCondition bonds = SecurityCodeCondition({"05", "10", "11", "12"}, "BOND_ID", "质押券代码：");
  bonds.anyCategory = bonds.listOrder = true;
  s.conditions = {SecurityCategoryCondition(),
                  bonds,
                  type,
                  ParticipantCondition("NAME_COMPANY", "对手方债券交易参与人代码："),
                  ParticipantCondition("bsZHGSupp", "正回购方债券交易参与人代码："),
                  ParticipantCondition("bsYHGSupp", "逆回购方债券交易参与人代码："),
                  CodeComboCondition("STATUS", "状态：", "HG_ORDER_STATUS"),
                  from,
                  DateToCondition("DATE_END", "结束日期：")};
  // The order of the request, not of the screen: BOND_ID is shown before both repo parties but
  // sent after them. A condition absent from this list is not named for sending.
  s.requestOrder = {"bsZHGSupp", "bsYHGSupp", "BOND_ID", "STATUS", "DATE_START", "DATE_END"};
  s.steps = {kThrottleStep, "DATE_START", kPageCheck};
  // The names give the fields by position, and the second list names the caption tables. DIR and
  // STATUS arrive as codes and are translated; the other fields are kept as received.
  s.reply = RepoQueryReply({"NO", "DATE", "TIME", "DIR", "LIMIT_HUIGOU", "RATE", "HGEND_DATE", "BOND", "BOND_NAME",
                            "STOCK_NUM", "RATIO", "FIRST_SUM", "ZJLX", "DEAL_SUM", "ZHGSUPPNAME", "ZHGTRADER",
                            "ZHGACCOUNT", "ZHGPBU", "YHGSUPPNAME", "YHGTRADER", "YHGACCOUNT", "YHGPBU", "STATUS", "MEMO",
                            "ACCOUNTNAME"},
                           {{"DIR", "BOND_DIR_HG"}, {"STATUS", "HG_ORDER_STATUS"}});
  s.gridName = "XMLGridBoq";
  s.meta = kMeta;
  s.infoColumns = {};
  return s;
}

// Spec() is evaluated before the base exists, so it must not use any member of the form.
THGFirstBuyQuoteQuery::THGFirstBuyQuoteQuery(QWidget* owner) : TPagedQueryForm(Spec(), owner) {
  // Both conditions stay part of the spec and only disappear from view. The bond list does not
  // depend on the hidden category, since anyCategory is set.
  for (const char* name : {"BOND_TYPE", "TYPE_COMPANY"}) Conditions->HideCondition(name);
  Conditions->UseSideLists();
  Conditions->CloseUp();
}

// Keeps the order of the names. With the tables above, DIR is found and becomes Translated with
// BOND_DIR_HG, while NO is not found and becomes Kept. A table entry whose field is not in the
// list has no effect.
ReplyLayout RepoQueryReply(const std::vector<AnsiString>& fields, const std::map<AnsiString, AnsiString>& tables) {
  std::vector<ReplyField> reply;
  for (const AnsiString& name : fields) {
    auto t = tables.find(name);
    reply.push_back(t == tables.end() ? Kept(name) : Translated(name, t->second));
  }
  return ReplyLayout(std::move(reply));
}
