/*
 * Shows the agreement repo contracts that are not yet settled, page by page with command 3121, and
 * leads on to the windows that handle them. Spec describes the query, and RequestValue supplies
 * the one request value that has no condition on the screen. The constructor builds a pop-up menu
 * whose five items each open a manager window by its key. A right click on the grid first sets the
 * visibility of the items and then shows the menu; the clicked row is not passed on to the
 * manager.
 */
#include "frmNotSettleQuery.h"

#include <QAction>
#include <QMenu>

#include "Messages.h"
#include "OpenWindow.h"
#include "XmlGrid.h"
#include "frmExchangeQuoteManage.h"
#include "frmMaturityContinueManage.h"
#include "frmMaturitySettleManage.h"
#include "frmRelievePledgeManage.h"
#include "frmTerminationManage.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {

const AnsiString kOperation = "#OPERATION";  // the fixed operation item "0"

// The elements stand in the same order and under the same names as the reply fields in Spec. The
// two lists are kept by hand, so a column added, renamed or moved here needs the same change
// there.
const char kMeta[] =
    "<Meta><DATE Type=\"date\" Align=\"center\" Width=\"90\">成交日期</DATE>"
    "<EXCENO Type=\"number\" Align=\"right\" Width=\"90\">成交编号</EXCENO>"
    "<DIR Align=\"center\" Width=\"90\">回购方向</DIR><RATE Type=\"number\" Align=\"right\" Width=\"90\">回购利率(%)</RATE>"
    "<HGEND_DATE Type=\"date\" Align=\"center\" Width=\"90\">回购到期日</HGEND_DATE><HGJS_DATE Type=\"date\" Align=\"center\" Width=\"90\">到期结算日</HGJS_DATE>"
    "<DATE_LIMIT Type=\"number\" Align=\"right\" Width=\"90\">回购期限(天)</DATE_LIMIT>"
    "<TAKE_DATE Type=\"number\" Align=\"right\" Width=\"90\">实际占款天数</TAKE_DATE>"
    "<BOND Align=\"center\" Width=\"90\">质押券代码</BOND><BOND_NAME Align=\"center\" Width=\"90\">质押券简称</BOND_NAME>"
    "<STOCK_NUM Type=\"number\" Align=\"right\" Width=\"90\">质押券数量(千元面额/份)</STOCK_NUM>"
    "<STOCK_SUM Type=\"number\" Align=\"right\" Width=\"100\">质押券面值总额</STOCK_SUM>"
    "<SJRATIO Type=\"number\" Align=\"right\" Width=\"100\">实际折算比例(%)</SJRATIO>"
    "<FIRST_SUM Type=\"number\" Align=\"right\" Width=\"100\">成交金额(元)</FIRST_SUM>"
    "<END_SUM Type=\"number\" Align=\"right\" Width=\"100\">到期结算金额(元)</END_SUM>"
    "<REFERLX Type=\"number\" Align=\"right\" Width=\"100\">参考应计利息(元)</REFERLX>"
    "<ZHGSUPPCODE Align=\"center\" Width=\"110\">正回购债券交易参与人代码</ZHGSUPPCODE>"
    "<ZHGSUPPNAME Align=\"center\" Width=\"110\">正回购债券交易参与人简称</ZHGSUPPNAME>"
    "<ZHGTRADER Align=\"center\" Width=\"110\">正回购交易员代码</ZHGTRADER>"
    "<ZHGACCOUNT Align=\"center\" Width=\"110\">正回购证券账户</ZHGACCOUNT>"
    "<ZHGPBU Align=\"center\" Width=\"110\">正回购交易单元</ZHGPBU>"
    "<YHGSUPPCODE Align=\"center\" Width=\"110\">逆回购债券交易参与人代码</YHGSUPPCODE>"
    "<YHGSUPPNAME Align=\"center\" Width=\"110\">逆回购债券交易参与人简称</YHGSUPPNAME>"
    "<YHGTRADER Align=\"center\" Width=\"110\">逆回购交易员代码</YHGTRADER>"
    "<YHGACCOUNT Align=\"center\" Width=\"110\">逆回购证券账户</YHGACCOUNT>"
    "<YHGPBU Align=\"center\" Width=\"110\">逆回购交易单元</YHGPBU>"
    "<SETTLE Align=\"center\" Width=\"80\">到期状态</SETTLE><TYPE Align=\"center\" Width=\"90\">已操作类型</TYPE>"
    "<ZQRNAME Align=\"center\" Width=\"90\">质权人名称</ZQRNAME>"
    // The rows' own key, no column of the query's: without a title it is not exported.
    "<SEQUENCENO PK=\"SEQUENCENO\" Visible=\"false\"></SEQUENCENO></Meta>";

// Hands over a function that creates the window, not the window itself, so nothing is built at the
// point of the call. W must be constructible without arguments; the cast gives the function the
// return type QWidget* for every W.
template <class W>
void OpenManager(const AnsiString& key) {
  OpenOrActivateWindow(key, [] { return static_cast<QWidget*>(new W()); }, true, false);
}

}  // namespace

QuerySpec TNotSettleQuery::Spec() {
  QuerySpec s;
  s.caption = "未结算协议回购查询";
  s.command = 3121;
  s.conditions = {SecurityCategoryCondition(), SecurityCodeCondition({"05"}, "BOND_ID", "质押券代码："),
                  ParticipantTypeCondition("TYPE_COMPANY", "交易商类型："),
                  ParticipantCondition("NAME_COMPANY", "对手方债券交易参与人代码："),
                  CodeComboCondition("cbSettleType", "未结算类型：", "HG_SETTLE_TYPE")};
  // NAME_COMPANY is listed twice on purpose of place: its value fills the first two of five
  // positions, and dropping one would shift the bond, the operation and the settle type.
  // kOperation is not a condition; RequestValue answers it.
  s.requestOrder = {"NAME_COMPANY", "NAME_COMPANY", "BOND_ID", kOperation, "cbSettleType"};
  s.steps = {kThrottleStep, kPageCheck};  // the lock first, then the go-to page
  // DIR, SETTLE and TYPE arrive as codes and are shown through their lists. SETTLE uses
  // HG_SETTLE_TYPE, the same list that the condition cbSettleType offers.
  s.reply = {Kept("DATE"),        Kept("EXCENO"),      Translated("DIR", "BOND_DIR_HG"),
             Kept("RATE"),        Kept("HGEND_DATE"),  Kept("HGJS_DATE"),
             Kept("DATE_LIMIT"),  Kept("TAKE_DATE"),   Kept("BOND"),
             Kept("BOND_NAME"),   Kept("STOCK_NUM"),   Kept("STOCK_SUM"),
             Kept("SJRATIO"),     Kept("FIRST_SUM"),   Kept("END_SUM"),
             Kept("REFERLX"),     Kept("ZHGSUPPCODE"), Kept("ZHGSUPPNAME"),
             Kept("ZHGTRADER"),   Kept("ZHGACCOUNT"),  Kept("ZHGPBU"),
             Kept("YHGSUPPCODE"), Kept("YHGSUPPNAME"), Kept("YHGTRADER"),
             Kept("YHGACCOUNT"),  Kept("YHGPBU"),      Translated("SETTLE", "HG_SETTLE_TYPE"),
             Translated("TYPE", "HG_OPERATION_TYPE"),  Kept("ZQRNAME"),
             SequenceNo()};
  s.gridName = "XMLGridCurb";
  s.meta = kMeta;
  s.infoColumns = {};
  s.clientSize = {813, 497};
  return s;
}

TNotSettleQuery::TNotSettleQuery(QWidget* owner) : TPagedQueryForm(Spec(), owner) {
  // This condition and the next are absent from requestOrder, so the request is the same with them
  // hidden.
  Conditions->HideCondition("BOND_TYPE");
  Conditions->HideCondition("TYPE_COMPANY");
  // The form is the parent of the menu, and the menu owns the actions added to it, so all of them
  // are deleted with the form.
  pmBoqPMenu_Com = new QMenu(this);
  pmBoqPMenu_Com->setObjectName(u"pmBoqPMenu_Com"_s);
  mniSettle = pmBoqPMenu_Com->addAction(u"到期确认申报"_s);
  popContinue = pmBoqPMenu_Com->addAction(u"到期续做申报"_s);
  popRele = pmBoqPMenu_Com->addAction(u"解除质押申报"_s);
  popExchange = pmBoqPMenu_Com->addAction(u"换券申报"_s);
  popTermiate = pmBoqPMenu_Com->addAction(u"提前终止申报"_s);
  // The same pattern serves all five items. With this as context object the connection ends when
  // the form is destroyed. The inner function captures nothing, since the window type and its key
  // are known at compile time.
  connect(mniSettle, &QAction::triggered, this,
          [this] { Guard(this, [] { OpenManager<TMaturitySettleManage>(TMaturitySettleManage::Key); }); });
  connect(popContinue, &QAction::triggered, this,
          [this] { Guard(this, [] { OpenManager<TMaturityContinueManage>(TMaturityContinueManage::Key); }); });
  connect(popExchange, &QAction::triggered, this,
          [this] { Guard(this, [] { OpenManager<TExchangeQuoteManage>(TExchangeQuoteManage::Key); }); });
  connect(popRele, &QAction::triggered, this,
          [this] { Guard(this, [] { OpenManager<TRelievePledgeManage>(TRelievePledgeManage::Key); }); });
  connect(popTermiate, &QAction::triggered, this,
          [this] { Guard(this, [] { OpenManager<TTerminationManage>(TTerminationManage::Key); }); });
  // Qt emits this signal only under the context menu policy Qt::CustomContextMenu, and gives the
  // position relative to the grid, whereas popup expects screen coordinates. The visibility has to
  // be set first, because popup shows the menu as it then stands.
  connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    pmBoqPMenu_ComPopup();
    pmBoqPMenu_Com->popup(Grid->mapToGlobal(at));
  });
}

void TNotSettleQuery::pmBoqPMenu_ComPopup() {
  const bool data = !Grid->IsEmpty();
  // Works on whatever actions the menu holds, so a new item follows the rule by itself. Setting
  // true as well as false brings the items back once an empty grid has received rows.
  for (QAction* a : pmBoqPMenu_Com->actions()) a->setVisible(data);
}

// Answers the placeholder kOperation with the constant "0" and leaves each other name to the base
// class, which looks after the real conditions.
AnsiString TNotSettleQuery::RequestValue(const AnsiString& name) {
  if (name == kOperation) return "0";
  return TPagedQueryForm::RequestValue(name);
}
