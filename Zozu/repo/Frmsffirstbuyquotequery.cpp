/*
 * Defines the query window for negotiated tri-party repo declarations and the way from a row to
 * its bonds. Spec gives the base class the conditions, the request order and the reply layout,
 * while kMeta describes the grid columns. Selecting a row keeps its STOCK_CODE text in
 * SelectedBonds; a double click opens the bond window or brings it forward and loads that text.
 */
#include "Frmsffirstbuyquotequery.h"

#include "Frmppxx.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "XmlDom.h"
#include "XmlGrid.h"

namespace {

// An element name is the reply field, its text the column caption. The 30 names must match the
// list given to SFReplyLayout in Spec; a field renamed in one place has to be renamed in the
// other.
const char kMeta[] =
    "<Meta><NO Type=\"number\" Align=\"right\" Width=\"90\">申报编号</NO><DATE Type=\"date\" Align=\"center\" Width=\"90\">申报日期</DATE>"
    "<TIME Align=\"center\" Width=\"90\">申报时间</TIME><DIR Align=\"center\" Width=\"90\">回购方向</DIR>"
    "<LIMIT_HUIGOU Type=\"number\" Align=\"right\" Width=\"90\">回购期限(天)</LIMIT_HUIGOU>"
    "<RATE Type=\"number\" Align=\"right\" Width=\"90\">回购利率(%)</RATE>"
    "<HGEND_DATE Type=\"date\" Align=\"center\" Width=\"90\">回购到期日</HGEND_DATE>"
    "<TAKE_DATE Align=\"center\" Width=\"100\">实际占款天数(天)</TAKE_DATE>"
    "<ZHGSETTLE Align=\"center\" Width=\"110\">违约后担保品是否由质权人处置</ZHGSETTLE>"
    "<MONEY Align=\"center\" Width=\"100\">回购金额(元)</MONEY><MATURITY Align=\"center\" Width=\"100\">到期结算金额(元)</MATURITY>"
    "<INTEREST Align=\"center\" Width=\"100\">回购利息(元)</INTEREST><BASKET Align=\"left\" Width=\"100\">篮子编码</BASKET>"
    "<STOCK_CODE Align=\"left\" Width=\"110\">质押券代码+质押券简称+质押券数量+全价估值+担保价值</STOCK_CODE>"
    "<ZHGSUPPNAME Align=\"center\" Width=\"110\">正回购方债券交易参与人简称</ZHGSUPPNAME>"
    "<ZHGTRADER Align=\"center\" Width=\"110\">正回购方交易员代码</ZHGTRADER>"
    "<ZHGACCOUNT Align=\"center\" Width=\"110\">正回购方证券账户</ZHGACCOUNT>"
    "<ZHGPBU Align=\"center\" Width=\"110\">正回购方交易单元</ZHGPBU><ZHGNAME Align=\"center\" Width=\"110\">正回购方账户名称</ZHGNAME>"
    "<ZHGINVESTER Align=\"center\" Width=\"110\">正回购方投资者名称</ZHGINVESTER>"
    "<YHGSUPPNAME Align=\"center\" Width=\"110\">逆回购方债券交易参与人简称</YHGSUPPNAME>"
    "<YHGTRADER Align=\"center\" Width=\"110\">逆回购方交易员代码</YHGTRADER>"
    "<YHGACCOUNT Align=\"center\" Width=\"110\">逆回购方证券账户</YHGACCOUNT>"
    "<YHGPBU Align=\"center\" Width=\"110\">逆回购方交易单元</YHGPBU><YHGNAME Align=\"center\" Width=\"100\">逆回购方账户名称</YHGNAME>"
    "<NHGINVESTER Align=\"center\" Width=\"100\">逆回购投资者名称</NHGINVESTER>"
    "<PRODUCTER Align=\"center\" Width=\"100\">产品委托人</PRODUCTER><ACTLIMIT Align=\"center\" Width=\"100\">杠杆运作限制</ACTLIMIT>"
    "<MEMO Align=\"center\" Width=\"100\">补充约定</MEMO><STATUS Align=\"center\" Width=\"80\">申报状态</STATUS></Meta>";

}  // namespace

QuerySpec TSFFirstBuyQuoteQuery::Spec() {
  QuerySpec s;
  s.caption = "三方回购协商成交申报查询";
  s.command = 3144;
  // The names given to the conditions are the ones by which requestOrder, steps and HideCondition
  // refer to them.
  s.conditions = {SFTypeCondition(),
                  ParticipantCondition("NAME_COMPANY", "对手方债券交易参与人代码："),
                  ParticipantCondition("bsZHGSupp", "正回购方债券交易参与人代码："),
                  ParticipantCondition("bsYHGSupp", "逆回购方债券交易参与人代码："),
                  CodeComboCondition("STATUS", "状态：", "HG_ORDER_STATUS"),
                  SFDateFromCondition(),
                  DateToCondition("DATE_END", "结束日期："),
                  SecurityCategoryCondition("BOND_TYPE", "证券类别："),
                  TraderCondition("edtTRADER", "交易员代码：")};
  // The fifth item stays empty.
  s.requestOrder = {"bsZHGSupp", "bsYHGSupp", "", "STATUS", "DATE_START", "DATE_END"};
  s.steps = {kThrottleStep, "DATE_START", kPageCheck};
  // Fields go by position in the reply, so the order matters. The second list pairs STATUS, DIR
  // and ZHGSETTLE with the code tables that turn their codes into captions.
  s.reply = SFReplyLayout(
      {"NO",         "DATE",       "TIME",        "DIR",         "LIMIT_HUIGOU", "RATE",      "HGEND_DATE", "TAKE_DATE",
       "ZHGSETTLE",  "MONEY",      "MATURITY",    "INTEREST",    "BASKET",       "STOCK_CODE", "ZHGSUPPNAME",
       "ZHGTRADER",  "ZHGACCOUNT", "ZHGPBU",      "ZHGNAME",     "ZHGINVESTER",  "YHGSUPPNAME", "YHGTRADER",
       "YHGACCOUNT", "YHGPBU",     "YHGNAME",     "NHGINVESTER", "PRODUCTER",    "ACTLIMIT",  "MEMO",       "STATUS"},
      {{"STATUS", "HG_ORDER_STATUS"}, {"DIR", "BOND_DIR_HG"}, {"ZHGSETTLE", "IS_BASE_STOCK"}});
  s.gridName = "XMLGridBoq";
  s.meta = kMeta;
  s.infoColumns = {};
  s.clientSize = {832, 524};
  return s;
}

TSFFirstBuyQuoteQuery::TSFFirstBuyQuoteQuery(QWidget* owner) : TSFSidesQuery(Spec(), owner) {
  // These three conditions stay in Spec but are taken off the screen; none of them is named in
  // requestOrder.
  for (const char* name : {"TYPE_COMPANY", "BOND_TYPE", "edtTRADER"}) Conditions->HideCondition(name);
  SelectedBonds = Grid->GetCurrentRecord();
  // A record without STOCK_CODE gives an empty text, so the bonds of the row selected before are
  // not kept.
  Grid->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& record) {
    SelectedRecord = record;
    SelectedBonds = GetRootAttribute(record, "STOCK_CODE", "");
  };
  // The arguments of the click are ignored: the row last selected decides what is shown.
  Grid->OnDblClick = [this](TXMLGrid*, int, int, const AnsiString&) { Guard(this, [this] { XMLGridBoqDblClick(); }); };
  Grid->OnMouseMove = [this](TXMLGrid*, Qt::MouseButton, Qt::KeyboardModifiers, int col, int row) {
    GridMouseMove(col, row);
    // Over a deal's interest the pointer becomes the hand, and stays so.
    hand_ = hand_ || (row > 0 && ::FieldOfGridColumn(Grid, col) == "INTEREST" && !Grid->GetCell(col, row).empty());
    if (hand_) Grid->SetActCur(Qt::PointingHandCursor);
  };
}

void TSFFirstBuyQuoteQuery::XMLGridBoqDblClick() {
  // A null window, or one of another class, makes qobject_cast return null, and then nothing is
  // loaded.
  auto* w = qobject_cast<TSFPPForm*>(
      OpenOrActivateWindow(TSFPPForm::Key, [] { return static_cast<QWidget*>(new TSFPPForm()); }));
  if (w) w->LoadBonds(SelectedBonds);
}
