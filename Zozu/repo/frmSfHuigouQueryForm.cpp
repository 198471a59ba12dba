/*
 * Describes the list of the participant's tri-party repo intention quotes for TIntentionListForm:
 * its columns, its query, the form for a new quote and the way a selected quote is withdrawn. The
 * window adds no behaviour of its own.
 */
#include "frmSfHuigouQueryForm.h"

#include "Frmsfintentionqoute.h"
#include "XmlDom.h"

namespace {

// The initializer is positional, so a value must keep its place. In the column text each element
// name is the record field shown and its content the heading. The function near the end builds the
// withdrawal message from the selected record: declaration 1024 becomes "1024~", and a record
// without the attribute gives only "~".
IntentionListSpec IntentionSpec() {
  return {
      "三方回购意向申报",
      780,
      420,
      "<Meta><HG_ORDERNO Type=\"number\" Width=\"70\" Align=\"right\">申报编号</HG_ORDERNO>"
      "<HG_DATE Type=\"date\" Width=\"90\" Align=\"center\">申报日期</HG_DATE><HG_TIME Width=\"90\" Align=\"center\">申报时间</HG_TIME>"
      "<DIR Width=\"90\" Align=\"center\">回购方向</DIR>"
      "<HG_TERM Type=\"number\" Width=\"90\" Align=\"right\">回购期限(天)</HG_TERM>"
      "<HG_RATE Type=\"number\" Width=\"90\" Align=\"right\">回购利率(%)</HG_RATE>"
      "<HG_FRISTJE Type=\"number\" Width=\"90\" Align=\"right\">金额(元)</HG_FRISTJE>"
      "<HG_ACCOUNT Width=\"90\" Align=\"center\">证券账户</HG_ACCOUNT>"
      "<HG_FIRMID Width=\"90\" Align=\"center\">账户交易单元号</HG_FIRMID>"
      "<BASKET Width=\"90\" Align=\"left\">篮子编码</BASKET>"
      "<HG_SUPP_NAME Width=\"90\" Align=\"center\">债券交易参与人简称</HG_SUPP_NAME>"
      "<HG_TRADER_CODE Width=\"90\" Align=\"center\">交易员代码</HG_TRADER_CODE>"
      "<HG_STATUS Width=\"80\" Align=\"center\">申报状态</HG_STATUS></Meta>",
      3141,
      TSFIntentionQuoteForm::Key,
      [] { return static_cast<QWidget*>(new TSFIntentionQuoteForm()); },
      "新增三方回购意向申报",
      "1171",
      [](const AnsiString& record) { return GetRootAttribute(record, "HG_ORDERNO", "") + "~"; },
      true,  // after a withdrawal 撤销 offers the same declaration again while rows remain
      true,  // rows of a repeated number are all shown
  };
}

}  // namespace

TSfHuigouQueryForm::TSfHuigouQueryForm(QWidget* owner) : TIntentionListForm(IntentionSpec(), owner) {}
