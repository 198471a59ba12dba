/*
 * Describes the custody-transfer query as data and leaves its running to TPagedQueryForm. Spec()
 * ties together the conditions, the order in which their values are sent, the layout of a reply
 * record and the columns of the grid. These parts refer to one another by field name, so a renamed
 * field has to change in each of them.
 */
#include "frmSettlerQueryForm.h"

namespace {

// The columns stand in another order than the reply fields in Spec(): NO_DEAL is first here but
// twelfth in a reply record. The two are matched by name.
const char kMeta[] =
    "<Meta><NO_DEAL Type=\"number\" Align=\"right\">托管编号</NO_DEAL><DATE Type=\"date\" Align=\"center\">申报日期</DATE>"
    "<TIME Align=\"center\">申报时间</TIME><COMPANY_NAME Align=\"center\">债券交易参与人简称</COMPANY_NAME>"
    "<PRODUCT Align=\"center\">产品代码</PRODUCT><BOND_ID Align=\"center\">证券代码</BOND_ID>"
    "<BOND_NAME Align=\"center\">证券简称</BOND_NAME>"
    "<VOL Type=\"number\" Align=\"right\">托管数量(千元面额)</VOL><LOCALID Align=\"center\">证券账户</LOCALID>"
    "<FIRMID_LOCAL Align=\"center\">交易单元号</FIRMID_LOCAL>"
    "<ACCOUNT_BANK Align=\"center\">银行间托管账户</ACCOUNT_BANK><STATUS Align=\"center\">状态</STATUS>"
    "<TYPE_BOND Align=\"center\" Visible=\"false\">证券类别</TYPE_BOND>"
    "<SEQUENCENO PK=\"SEQUENCENO\" Visible=\"false\"></SEQUENCENO></Meta>";

}  // namespace

QuerySpec TSettlerQueryForm::Spec() {
  QuerySpec s;
  s.caption = "转托管查询";
  s.command = 3077;
  s.conditions = {SecurityCategoryCondition(), SecurityCodeCondition({"05", "10"}), ParticipantTypeCondition(),
                  ParticipantCondition(),      DateFromCondition(),             DateToCondition(),
                  TraderCondition()};
  // Indexes 2 and 3 are the participant type and the participant in the list above, so a condition
  // inserted before them would shift these label names onto other fields.
  s.conditions[2].labelName = "LableTypeCompany";
  s.conditions[3].labelName = "LableIDCompany";
  s.requestOrder = {"TYPE_COMPANY", "NAME_COMPANY", "BOND_TYPE", "BOND_ID", "TRADER", "DATE_START", "DATE_END"};
  s.steps = {kThrottleStep, "TRADER", "DATE_START", kPageCheck};
  s.reply = {Kept("DATE"),    Kept("TIME"),      Kept("LOCALID"),  Kept("FIRMID_LOCAL"),
             Kept("ACCOUNT_BANK"), Kept("BOND_ID"), Kept("BOND_NAME"), Kept("VOL"),
             Translated("STATUS", "ORDER_STATUS"), Kept("PRODUCT"), Kept("TYPE_BOND"), Kept("NO_DEAL"),
             Kept("COMPANY_NAME"), SequenceNo()};
  s.gridName = "XMLGridCurb";
  s.meta = kMeta;
  s.queryButton = {"BtnQuery", "查询(&Q)"};
  s.resetButton = {"BtnClear", "重置(&R)"};
  s.ownParticipantOutsideMSJ = true;
  return s;
}

TSettlerQueryForm::TSettlerQueryForm(QWidget* owner) : TPagedQueryForm(Spec(), owner) {}
