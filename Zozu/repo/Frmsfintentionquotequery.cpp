/*
 * Describes the paged query of the tri-party repo intention quotes and trims its conditions. Spec
 * puts the conditions, the request order and the reply columns into one QuerySpec, which the
 * constructor hands to TPagedQueryForm. The constructor then hides three conditions and shortens
 * the status list through AfterReset.
 */
#include "Frmsfintentionquotequery.h"

#include "SFQueries.h"

namespace {

const char kMeta[] =
    "<Meta><NO Type=\"number\" Align=\"right\" Width=\"70\">申报编号</NO><DATE Type=\"date\" Align=\"center\" Width=\"90\">申报日期</DATE>"
    "<TIME Align=\"center\" Width=\"90\">申报时间</TIME><DIR Align=\"center\" Width=\"90\">回购方向</DIR>"
    "<LIMIT_HUIGOU Type=\"number\" Align=\"right\" Width=\"90\">回购期限(天)</LIMIT_HUIGOU>"
    "<RATE Type=\"number\" Align=\"right\" Width=\"90\">回购利率(%)</RATE>"
    "<FIRST_SUM Type=\"number\" Align=\"right\" Width=\"90\">金额(元)</FIRST_SUM>"
    "<ACCOUNT Align=\"center\" Width=\"90\">证券账户</ACCOUNT><FIRMID Align=\"center\" Width=\"90\">账户交易单元号</FIRMID>"
    "<LANZI Align=\"left\" Width=\"90\">篮子编码</LANZI><SUPPNAME Align=\"center\" Width=\"90\">债券交易参与人简称</SUPPNAME>"
    "<TRADERNAME Align=\"center\" Width=\"90\">交易员代码</TRADERNAME><STATUS Align=\"center\" Width=\"80\">申报状态</STATUS>"
    "</Meta>";

}  // namespace

QuerySpec TSFIntentionQuoteQuery::Spec() {
  QuerySpec s;
  s.caption = "三方回购意向申报查询";
  s.command = 3142;
  s.conditions = {SFTypeCondition(),
                  ParticipantCondition("NAME_COMPANY", "债券交易参与人代码："),
                  CodeComboCondition("STATUS", "状态：", "HG_ORDER_STATUS"),
                  SFDateFromCondition(),
                  DateToCondition("DATE_END", "结束日期："),
                  SecurityCategoryCondition("BOND_TYPE", "证券类别："),
                  TraderCondition("edtTRADER", "交易员代码：")};
  // TYPE_COMPANY, BOND_TYPE and edtTRADER, which the constructor hides, are not named here.
  s.requestOrder = {"NAME_COMPANY", "STATUS", "DATE_START", "DATE_END"};
  s.steps = {kThrottleStep, "DATE_START", kPageCheck};
  s.ownParticipantOutsideMSJ = true;
  // These names stand in the same order as the tags of kMeta, so a column added to one needs its
  // match in the other.
  s.reply = SFReplyLayout({"NO", "DATE", "TIME", "DIR", "LIMIT_HUIGOU", "RATE", "FIRST_SUM", "ACCOUNT", "FIRMID", "LANZI",
                           "SUPPNAME", "TRADERNAME", "STATUS"},
                          {{"STATUS", "TRADE_STATUS"}, {"DIR", "BOND_DIR_HG"}});
  s.gridName = "XMLGridBoq";
  s.meta = kMeta;
  s.infoColumns = {};
  s.clientSize = {781, 468};
  return s;
}

// AfterReset is called here because a virtual call made while the base is being constructed cannot
// reach this class's override.
TSFIntentionQuoteQuery::TSFIntentionQuoteQuery(QWidget* owner) : TPagedQueryForm(Spec(), owner) {
  for (const char* name : {"TYPE_COMPANY", "BOND_TYPE", "edtTRADER"}) Conditions->HideCondition(name);
  AfterReset();
}

void TSFIntentionQuoteQuery::AfterReset() {
  // The status offers the table's items without its fourth and fifth.
  TbsSkinComboBox* status = Conditions->Combo("STATUS");
  // The higher index goes first, since removing 3 first would shift the fifth item to 3. Of six
  // items 0 to 5, the items 0, 1, 2 and 5 remain; a shorter list is left as it is.
  for (int i : {4, 3})
    if (status->count() > i) status->removeItem(i);
  status->SetItemIndex(0);
}
