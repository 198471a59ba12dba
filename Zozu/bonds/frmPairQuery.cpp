/*
 * Describes a paged query as data and leaves the running of it to TPagedQueryForm. Spec() names
 * the conditions, the order of the request values, the checks and the reply fields; the
 * constructor hands it to the base. The reply fields and the columns of kMeta carry the same names
 * in the same order, so a field added to one needs its partner in the other.
 */
#include "frmPairQuery.h"

namespace {

// The row key is the hidden SEQUENCENO, not the visible ORDERNO.
const char kMeta[] =
    "<Meta><ORDERNO Type=\"number\" Align=\"center\" Width=\"90\">申报编号</ORDERNO>"
    "<EXECNO Align=\"center\" Width=\"64\">订单编号</EXECNO><DATE Type=\"date\" Align=\"center\" Width=\"64\">申报日期</DATE>"
    "<TIME Align=\"center\" Width=\"64\">时间</TIME><BOND_ID Align=\"center\" Width=\"64\">证券代码</BOND_ID>"
    "<BOND_NAME Align=\"center\" Width=\"64\">证券简称</BOND_NAME>"
    "<QTY Type=\"number\" Align=\"center\" Width=\"64\">数量</QTY>"
    "<PRICE Type=\"number\" Align=\"center\" Width=\"64\">价格</PRICE><DIR Align=\"center\" Width=\"64\">方向</DIR>"
    "<ACCOUNTID Align=\"center\" Width=\"90\">账户</ACCOUNTID><FIRMID Align=\"center\" Width=\"90\">交易单元号</FIRMID>"
    "<CENTERSTATUS Align=\"center\" Width=\"64\">订单状态</CENTERSTATUS>"
    "<MODE Align=\"center\" Width=\"64\">结算方式</MODE>"
    "<SELF_COMPANY Align=\"center\" Width=\"100\">本方债券交易参与人</SELF_COMPANY>"
    "<SELF_TRADER Align=\"center\" Width=\"100\">本方交易员</SELF_TRADER>"
    "<OPP_COMPANY Align=\"center\" Width=\"100\">对手方债券交易参与人</OPP_COMPANY>"
    "<OPP_TRADER Align=\"center\" Width=\"100\">对手方交易员</OPP_TRADER>"
    "<SEQUENCENO PK=\"SEQUENCENO\" Visible=\"false\"></SEQUENCENO></Meta>";

}  // namespace

QuerySpec TPairQuery::Spec() {
  QuerySpec s;
  s.caption = "合并申报查询";
  s.command = 3199;
  QueryCondition codes = SecurityCodeCondition({});
  codes.onlyProducts = {"01", "03", "06", "21"};
  QueryCondition party = ParticipantCondition();
  party.labelName = "LableIDCompany";
  s.conditions = {codes, party, DateFromCondition(), DateToCondition(), TraderCondition()};
  // This order is independent of the conditions above: the security code is listed first there but
  // comes second here. Reordering the conditions leaves the request alone.
  s.requestOrder = {"NAME_COMPANY", "BOND_ID", "TRADER", "DATE_START", "DATE_END"};
  s.steps = {kThrottleStep, "TRADER", "DATE_START", kPageCheck};
  s.reply = {Kept("ORDERNO"), Kept("EXECNO"), Kept("DATE"), Kept("TIME"), Kept("BOND_ID"), Kept("BOND_NAME"),
             Kept("QTY"), Kept("PRICE"), Translated("DIR", "QUOTE_DIRECTION"), Kept("ACCOUNTID"), Kept("FIRMID"),
             Kept("CENTERSTATUS"), Translated("MODE", "PAIR_SETTLEMODE"), Kept("SELF_COMPANY"),
             Kept("SELF_TRADER"), Kept("OPP_COMPANY"), Kept("OPP_TRADER"), SequenceNo()};
  s.gridName = "XMLGridCurb";
  s.meta = kMeta;
  s.queryButton = {"BtnQuery", "查询(&Q)"};
  s.resetButton = {"BtnClear", "重置(&R)"};
  s.ownParticipantOutsideMSJ = true;
  s.keepPageOnFailure = true;
  return s;
}

// TRADER is hidden but stays a condition, because requestOrder and steps still name it. Conditions
// belongs to the base, so hiding has to wait for the constructor body.
TPairQuery::TPairQuery(QWidget* owner) : TPagedQueryForm(Spec(), owner) { Conditions->HideCondition("TRADER"); }
