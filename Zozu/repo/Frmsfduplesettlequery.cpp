/*
 * Builds the settlement result query and opens a detail window from its rows. Spec() lists the
 * conditions, the request order and the reply fields; the constructor hides the conditions not
 * offered to the user, and RequestValue turns the chosen type caption into its code for the
 * request. A reply row becomes a grid record in which just RESULT is computed. Double-clicking a
 * row hands the selected record, hidden fields included, to TSFDupleSettleView, so no second query
 * is made here.
 */
#include "Frmsfduplesettlequery.h"

#include "Frmsfduplesettleview.h"
#include "KitCommon.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "XmlGrid.h"

namespace {

// BOND_NUM and DUP are hidden but must stay: the detail view reads the pledged bonds from
// BOND_NUM, and DUP is the row key.
const char kMeta[] =
    "<Meta><TYPE Align=\"center\" Width=\"90\">交收类型</TYPE><EXCENO Type=\"number\" Align=\"right\" Width=\"90\">成交编号</EXCENO>"
    "<DATE Type=\"date\" Align=\"center\" Width=\"90\">成交日期</DATE><TIME Align=\"center\" Width=\"90\">成交时间</TIME>"
    "<RATE Type=\"number\" Align=\"right\" Width=\"90\">回购利率(%)</RATE>"
    "<DATELIMIT Type=\"number\" Align=\"right\" Width=\"90\">回购期限(天)</DATELIMIT>"
    "<HGEND_DATE Type=\"date\" Align=\"center\" Width=\"90\">回购到期日</HGEND_DATE><HG_FIRSTDATE Type=\"date\" Align=\"center\" Width=\"90\">首次结算日</HG_FIRSTDATE>"
    "<HG_BEGINDATE Type=\"date\" Align=\"center\" Width=\"90\">到期结算日</HG_BEGINDATE>"
    "<FIRST_SUM Type=\"number\" Align=\"right\" Width=\"100\">回购金额(元)</FIRST_SUM>"
    "<BQJSLX Type=\"number\" Align=\"right\" Width=\"100\">回购利息(元)</BQJSLX>"
    "<DQJS_SUM Type=\"number\" Align=\"right\" Width=\"100\">到期结算金额(元)</DQJS_SUM>"
    "<ZHGSUPPNAME Align=\"center\" Width=\"120\">正回购方债券交易参与人简称</ZHGSUPPNAME>"
    "<ZHGTRADER Align=\"center\" Width=\"120\">正回购方交易员代码</ZHGTRADER><ZHGACCOUNT Align=\"center\" Width=\"110\">正回购方账户</ZHGACCOUNT>"
    "<ZHGPBU Align=\"center\" Width=\"110\">正回购方交易单元</ZHGPBU>"
    "<YHGSUPPNAME Align=\"center\" Width=\"110\">逆回购债券交易参与人简称</YHGSUPPNAME>"
    "<YHGTRADER Align=\"center\" Width=\"110\">逆回购方交易员代码</YHGTRADER><YHGACCOUNT Align=\"center\" Width=\"110\">逆回购方账户</YHGACCOUNT>"
    "<YHGPBU Align=\"center\" Width=\"110\">逆回购方交易单元</YHGPBU><ZHGSUM Align=\"center\" Width=\"90\">买方实际交收金额</ZHGSUM>"
    "<YHGSUM Align=\"center\" Width=\"90\">卖方实际交收金额</YHGSUM>"
    "<HG_ACTUAL_DATE Type=\"number\" Align=\"right\" Width=\"90\">实际占款天数</HG_ACTUAL_DATE>"
    "<RESULT Align=\"center\" Width=\"100\">交收结果</RESULT><MEMO Align=\"center\" Width=\"100\">交收说明</MEMO>"
    "<BOND_NUM Align=\"center\" Width=\"100\" Visible=\"false\">证券明细</BOND_NUM>"
    "<SETTLE_NO Align=\"center\" Width=\"100\">交收编号</SETTLE_NO><SETTLE_FIRST Align=\"center\" Width=\"100\">首次交收时间</SETTLE_FIRST>"
    "<SETTLE_END Align=\"center\" Width=\"100\">最后交收时间</SETTLE_END><DUP PK=\"DUP\" Visible=\"false\">记录编号</DUP></Meta>";

// Caption and code of each settlement type, used both to fill the list and to translate the
// choice, so a new type is added here alone. The entry for all types has to stay first, because
// AfterReset selects index 0.
const std::vector<std::pair<AnsiString, AnsiString>> kTypes = {
    {"全部", "0"}, {"指定对手方", "23"}, {"到期购回", "26"}, {"到期续做", "28"}, {"提前终止", "30"}};

}  // namespace

QuerySpec TSFDupleSettleQueryForm::Spec() {
  QuerySpec s;
  s.caption = "三方回购交收结果查询";
  s.command = 3165;
  QueryCondition exec = TextCondition("edtExceNo", "成交编号：");
  s.conditions = {ListComboCondition("bsType", "交收类型：",
                                     [] {
                                       std::vector<AnsiString> captions;
                                       for (const auto& [caption, code] : kTypes) captions.push_back(caption);
                                       return captions;
                                     }),
                  ParticipantCondition("NAME_COMPANY", "对手方债券交易参与人代码："),
                  exec,
                  ParticipantCondition("bsZHGSupp", "正回购方债券交易参与人代码："),
                  ParticipantCondition("bsYHGSupp", "逆回购方债券交易参与人代码："),
                  SecurityCategoryCondition("BOND_TYPE", "证券类别："),
                  SFBondCondition("BOND_ID", "质押券代码："),
                  SFTypeCondition(),
                  DateFromCondition("DATE_START", "开始日期："),
                  DateToCondition("DATE_END", "结束日期："),
                  TraderCondition("TRADER", "交易员代码：")};
  // BOND_ID, DATE_START and DATE_END keep their places although the constructor hides them: this
  // order decides what is sent, not what is visible.
  s.requestOrder = {"bsZHGSupp", "bsYHGSupp", "BOND_ID", "edtExceNo", "DATE_START", "DATE_END", "bsType"};
  // No step names DATE_START: the dates are hidden, so the user has no range to get wrong.
  s.steps = {kThrottleStep, kPageCheck};
  std::vector<ReplyField> reply;
  for (const char* f : {"TYPE",        "EXCENO",      "DATE",       "TIME",        "RATE",      "DATELIMIT",
                        "HGEND_DATE",  "HG_FIRSTDATE", "HG_BEGINDATE", "FIRST_SUM", "BQJSLX",    "DQJS_SUM",
                        "ZHGSUPPNAME", "ZHGTRADER",   "ZHGACCOUNT", "ZHGPBU",      "YHGSUPPNAME", "YHGTRADER",
                        "YHGACCOUNT",  "YHGPBU",      "ZHGSUM",     "YHGSUM",      "HG_ACTUAL_DATE", "RESULT",
                        "MEMO",        "BOND_NUM",    "SETTLE_NO",  "SETTLE_FIRST", "SETTLE_END", "DUP"}) {
    const AnsiString name = f;
    // Only the exact text "0000" counts as success; "0", an empty value or another code shows as
    // failed, and the code itself doesn't reach the grid.
    reply.push_back(name == "RESULT" ? Computed(name, [](const ReplyRow& row) {
      return AnsiString(row.Value("RESULT") == "0000" ? "成功" : "失败");
    })
                                     : Kept(name));
  }
  s.reply = ReplyLayout(std::move(reply));
  s.gridName = "XMLGridBoq";
  s.meta = kMeta;
  s.infoColumns = {};
  return s;
}

TSFDupleSettleQueryForm::TSFDupleSettleQueryForm(QWidget* owner) : TSFSidesQuery(Spec(), owner) {
  for (const char* name : {"BOND_ID", "TYPE_COMPANY", "DATE_START", "DATE_END", "TRADER"}) Conditions->HideCondition(name);
  // Users of the roles M, S and J don't get the deal number field; the others do.
  if (!IsNotUserRoleMSJ()) Conditions->HideCondition("edtExceNo");
  Conditions->Edit("edtExceNo")->SetCharCase(ecUpperCase);
  Grid->OnDblClick = [this](TXMLGrid*, int, int, const AnsiString&) { Guard(this, [this] { XMLGridBoqDblClick(); }); };
  AfterReset();
}

// The caption is trimmed before the comparison: " 到期续做 " gives "28", while an empty or unknown
// caption gives "0" and so queries every type.
AnsiString TSFDupleSettleQueryForm::TypeCode(const AnsiString& caption) {
  for (const auto& [text, code] : kTypes)
    if (text == Trim(caption)) return code;
  return "0";
}

void TSFDupleSettleQueryForm::AfterReset() {
  TSFSidesQuery::AfterReset();
  Conditions->Combo("bsType")->SetItemIndex(0);
}

AnsiString TSFDupleSettleQueryForm::RequestValue(const AnsiString& name) {
  if (name == "bsType") return TypeCode(Conditions->Combo("bsType")->Text());
  return TSFSidesQuery::RequestValue(name);
}

void TSFDupleSettleQueryForm::XMLGridBoqDblClick() {
  if (SelectedRecord.empty() || SelectedRecord == "<Record/>" || Grid->IsEmpty()) {
    ShowInfoOwned(this, "请选择一条交收数据！");
    return;
  }
  auto* w = qobject_cast<TSFDupleSettleView*>(OpenOrActivateWindow(
      TSFDupleSettleView::Key, [] { return static_cast<QWidget*>(new TSFDupleSettleView()); }));
  if (!w) return;
  // The window may already be open with another result, so record and caption are set on each
  // double click, not just when it is created.
  w->LoadRecord(SelectedRecord);
  w->SetCaption("三方回购交收明细");
}
