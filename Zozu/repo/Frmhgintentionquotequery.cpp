/*
 * Describes the paged query 3118 as a QuerySpec and adapts the shared query form to it. The
 * constructor hands Spec() to TPagedQueryForm, then hides the conditions this query doesn't send
 * and trims the status list. When a request needs a value, RequestValue supplies it by name and
 * puts the user's own participant in place of the hidden field for users outside the roles M, S
 * and J.
 */
#include "Frmhgintentionquotequery.h"

#include "Frmhgfirstbuyquotequery.h"
#include "KitCommon.h"

namespace {

const char kMeta[] =
    "<Meta><NO Type=\"number\" Align=\"right\" Width=\"64\">申报编号</NO><DATE Type=\"date\" Align=\"center\" Width=\"90\">申报日期</DATE>"
    "<TIME Align=\"center\" Width=\"90\">申报时间</TIME><DIR Align=\"center\" Width=\"90\">回购方向</DIR>"
    "<LIMIT_HUIGOU Type=\"number\" Align=\"right\" Width=\"90\">回购期限(天)</LIMIT_HUIGOU>"
    "<BOND Align=\"center\" Width=\"90\">质押券代码</BOND><BOND_NAME Align=\"center\" Width=\"90\">质押券简称</BOND_NAME>"
    "<RATE Type=\"number\" Align=\"right\" Width=\"90\">回购利率(%)</RATE>"
    "<SUM Type=\"number\" Align=\"right\" Width=\"90\">券面总额(元)</SUM>"
    "<BOND_NUM Type=\"number\" Align=\"right\" Width=\"90\">质押数量(千元面额/份)</BOND_NUM>"
    "<RATIO Type=\"number\" Align=\"right\" Width=\"90\">折算比例(%)</RATIO>"
    "<FIRST_SUM Type=\"number\" Align=\"right\" Width=\"100\">成交金额(元)</FIRST_SUM>"
    "<DEAL_DATE Type=\"date\" Align=\"center\" Width=\"90\">首次交收日</DEAL_DATE><HGEND_DATE Type=\"date\" Align=\"center\" Width=\"90\">回购到期日</HGEND_DATE>"
    "<EXPIRE_DATE Type=\"date\" Align=\"center\" Width=\"90\">到期交收日</EXPIRE_DATE>"
    "<SUPPNAME Align=\"center\" Width=\"110\">申报债券交易参与人简称</SUPPNAME>"
    "<TRADERNAME Align=\"center\" Width=\"110\">申报交易员代码</TRADERNAME><STATUS Align=\"center\" Width=\"80\">申报状态</STATUS>"
    "<MEMO Align=\"center\" Width=\"100\">备注</MEMO></Meta>";

}  // namespace

QuerySpec THGIntentionQuoteQuery::Spec() {
  QuerySpec s;
  s.caption = "协议回购意向申报查询";
  s.command = 3118;
  s.clientSize = {840, 542};
  QueryCondition from = DateFromCondition("DATE_START", "开始日期：");
  // Although worded about the end date, the message sits on the start date, the condition that the
  // steps below name.
  from.message = "结束日期不能早于开始日期";
  s.conditions = {SecurityCategoryCondition(),
                  SecurityCodeCondition({"05", "10"}, "BOND_ID", "质押券代码："),
                  ParticipantTypeCondition("TYPE_COMPANY", "交易商类型："),
                  ParticipantCondition("NAME_COMPANY", "债券交易参与人代码："),
                  CodeComboCondition("STATUS", "状态：", "HG_ORDER_STATUS"),
                  from,
                  DateToCondition("DATE_END", "结束日期："),
                  TraderCondition("edtTRADER", "交易员代码：")};
  // BOND_TYPE, TYPE_COMPANY and edtTRADER have no place here, so hiding them in the constructor
  // takes nothing out of the request.
  s.requestOrder = {"NAME_COMPANY", "BOND_ID", "STATUS", "DATE_START", "DATE_END"};
  s.steps = {kThrottleStep, "DATE_START", kPageCheck};
  // These names are the tags of kMeta in the same order; a field added to one has to be added to
  // the other. STATUS is decoded with TRADE_STATUS here, while the condition offers
  // HG_ORDER_STATUS.
  s.reply = RepoQueryReply({"NO", "DATE", "TIME", "DIR", "LIMIT_HUIGOU", "BOND", "BOND_NAME", "RATE", "SUM", "BOND_NUM",
                            "RATIO", "FIRST_SUM", "DEAL_DATE", "HGEND_DATE", "EXPIRE_DATE", "SUPPNAME", "TRADERNAME",
                            "STATUS", "MEMO"},
                           {{"DIR", "BOND_DIR_HG"}, {"STATUS", "TRADE_STATUS"}});
  s.gridName = "XMLGridBoq";
  s.meta = kMeta;
  s.infoColumns = {};
  return s;
}

THGIntentionQuoteQuery::THGIntentionQuoteQuery(QWidget* owner) : TPagedQueryForm(Spec(), owner) {
  for (const char* name : {"BOND_TYPE", "TYPE_COMPANY", "edtTRADER"}) Conditions->HideCondition(name);
  if (IsNotUserRoleMSJ()) Conditions->HideCondition("NAME_COMPANY");
  AfterReset();
}

void THGIntentionQuoteQuery::AfterReset() {
  // The status list offers the order statuses without their 4th and 5th items.
  TbsSkinComboBox* status = Conditions->Combo("STATUS");
  // Index 4 goes first, because removing 3 would move the fifth item down to 3 and spare it. From
  // six items, those at 0, 1, 2 and 5 remain.
  for (int i : {4, 3})
    if (status->count() > i) status->removeItem(i);
  status->SetItemIndex(0);
}

AnsiString THGIntentionQuoteQuery::RequestValue(const AnsiString& name) {
  if (name == "NAME_COMPANY" && IsNotUserRoleMSJ()) return GetParticipantIdOfUser();
  return TPagedQueryForm::RequestValue(name);
}
