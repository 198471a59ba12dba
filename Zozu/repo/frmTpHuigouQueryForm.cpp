/*
 * Describes the list of the trader's own intentions as data and hands it to the base class, which
 * does the work. The description ties together the columns, the query, the entry form opened for a
 * new intention and the request text for a withdrawal.
 */
#include "frmTpHuigouQueryForm.h"

#include "frmTpHuigouManageForm.h"
#include "XmlDom.h"

namespace {

// The values are positional and must keep the order of IntentionListSpec's members. Column names
// are the attribute names of a record; HG_BEGINDATE carries the maturity settlement date despite
// its name.
IntentionListSpec IntentionSpec() {
  return {
      "协议回购意向申报",
      711,
      464,
      "<Meta><HG_ORDERNO Type=\"number\" Width=\"70\" Align=\"right\">申报编号</HG_ORDERNO>"
      "<HG_TIME Width=\"90\">申报时间</HG_TIME><DIR Width=\"90\">回购方向</DIR>"
      "<HG_TERM Type=\"number\" Width=\"90\" Align=\"right\">回购期限(天)</HG_TERM>"
      "<HG_BOND Width=\"90\">质押券代码</HG_BOND><HG_BOND_NAME Width=\"90\">质押券简称</HG_BOND_NAME>"
      "<HG_RATE Type=\"number\" Width=\"90\" Align=\"right\">回购利率(%)</HG_RATE>"
      "<HG_CAPITAL Type=\"number\" Width=\"110\" Align=\"right\">券面总额(元)</HG_CAPITAL>"
      "<HG_NUM Type=\"number\" Width=\"110\" Align=\"right\">质押数量(千元面额/份)</HG_NUM>"
      "<HG_RATIO Type=\"number\" Width=\"90\" Align=\"right\">折算比例(%)</HG_RATIO>"
      "<HG_FRISTJE Type=\"number\" Width=\"110\" Align=\"right\">成交金额(元)</HG_FRISTJE>"
      "<HG_FIRSTDATE Type=\"date\" Width=\"90\" Align=\"right\">首次结算日</HG_FIRSTDATE><HG_ENDDATE Type=\"date\" Width=\"90\">回购到期日</HG_ENDDATE>"
      "<HG_BEGINDATE Type=\"date\" Width=\"90\">到期结算日</HG_BEGINDATE>"
      "<HG_SUPP_NAME Width=\"110\">申报债券交易参与人简称</HG_SUPP_NAME>"
      "<HG_TRADER_CODE Width=\"110\">申报交易员代码</HG_TRADER_CODE><HG_STATUS Width=\"80\">申报状态</HG_STATUS>"
      "<HG_MEMO Width=\"120\">备注</HG_MEMO></Meta>",
      3117,
      TTpHuigouManageForm::Key,
      [] { return static_cast<QWidget*>(new TTpHuigouManageForm()); },
      "新增协议回购意向申报",
      "1141",
      [](const AnsiString& record) {
        // A withdrawal names the security and the order: "123456" and "42" give "123456~42~". A
        // missing attribute leaves its place empty.
        return GetRootAttribute(record, "HG_BOND", "") + "~" + GetRootAttribute(record, "HG_ORDERNO", "") + "~";
      },
  };
}

}  // namespace

TTpHuigouQueryForm::TTpHuigouQueryForm(QWidget* owner) : TIntentionListForm(IntentionSpec(), owner) {}
