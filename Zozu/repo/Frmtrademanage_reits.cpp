/*
 * Lists the firm's own REITs repo declarations and opens the windows that enter, view or cancel
 * one. The columns and the query number go to TTradeManage_HGForm, which runs the list; this class
 * moves the buttons and chooses the REITs windows. Viewing and cancelling use the same window
 * class under two different keys.
 */
#include "Frmtrademanage_reits.h"

#include <QHBoxLayout>

#include "Controls.h"
#include "Frmtradedeclearreits.h"
#include "frmTradeDeclearREITsView.h"

namespace {

// HG_ENDDATE is the maturity date and HG_BEGINDATE the settlement date at maturity, whatever their
// names suggest. TIME_LIMIT and COMBINATION are fields of the grid without being visible. The
// title of COMBINATION gives the order of its parts, from the bond code to the settlement amount.
const char kMeta[] =
    "<Meta><HG_ORDERNO Type=\"number\" Align=\"right\" Width=\"90\">申报编号</HG_ORDERNO><HG_DATE Align=\"right\" Width=\"90\">申报时间</HG_DATE>"
    "<DIR Align=\"center\" Width=\"90\">本方回购方向</DIR><DATELIMIT Type=\"number\" Align=\"right\" Width=\"90\">回购期限(天)</DATELIMIT>"
    "<RATIO Type=\"number\" Align=\"right\" Width=\"90\">回购利率(%)</RATIO><HG_FIRSTDATE Type=\"date\" Align=\"right\" Width=\"110\">首次结算日</HG_FIRSTDATE>"
    "<HG_ENDDATE Type=\"date\" Align=\"center\" Width=\"90\">回购到期日</HG_ENDDATE><HG_BEGINDATE Type=\"date\" Align=\"center\" Width=\"90\">到期结算日</HG_BEGINDATE>"
    "<HG_ACTUAL_DATE Type=\"number\" Align=\"right\" Width=\"90\">实际占款天数</HG_ACTUAL_DATE>"
    "<ZHG_SUPPNAME Align=\"center\" Width=\"110\">正回购债券交易参与人简称</ZHG_SUPPNAME><ZHG_TRADERNAME Align=\"center\" Width=\"110\">正回购交易员代码</ZHG_TRADERNAME>"
    "<ZHG_ACCOUNT Align=\"center\" Width=\"110\">正回购证券账号</ZHG_ACCOUNT><ZHG_PBU Align=\"center\" Width=\"110\">正回购交易单元</ZHG_PBU>"
    "<YHG_SUPPNAME Align=\"center\" Width=\"110\">逆回购债券交易参与人简称</YHG_SUPPNAME><YHG_TRADERNAME Align=\"center\" Width=\"110\">逆回购交易员代码</YHG_TRADERNAME>"
    "<HG_STATUS Align=\"center\" Width=\"80\">申报状态</HG_STATUS><HG_MEMO Align=\"center\" Width=\"110\">备注</HG_MEMO><NAME Align=\"center\" Width=\"90\">账户名称</NAME>"
    "<TIME_LIMIT Align=\"center\" Width=\"110\" Visible=\"false\">限售期</TIME_LIMIT>"
    "<COMBINATION Align=\"center\" Width=\"110\" Visible=\"false\">质押券代码+质押券简称+质押券数量(手)+单券成交金额(元)+折算比例(%) "
    "+单券应计利息(元)+单券到期结算金额(元)</COMBINATION></Meta>";

}  // namespace

TTradeManage_REITsForm::TTradeManage_REITsForm(QWidget* owner)
    : TTradeManage_HGForm("REITs协议回购成交申报 ", kMeta, 3197, owner) {
  // The three buttons in a panel above the grid, from its left: 新增, 撤销, 刷新.
  ButtonsOnTop();
  // takeAt hands the item over to the caller, so it is deleted here; an empty layout gives null.
  // With the stretch at the end instead of the front, the buttons sit at the left.
  if (QLayoutItem* stretch = Buttons->takeAt(0)) delete stretch;
  Buttons->addStretch(1);
  for (const char* name : {"TeThemeButton1", "TeThemeButton3", "TeButton1"})
    if (TbsSkinButton* b = Button(name)) b->setMinimumSize(59, 55);
}

void TTradeManage_REITsForm::TeThemeButton1Click(QObject*) {
  auto* w = qobject_cast<TTradeDeclearREITsForm*>(OpenOrActivateWindow(
      TTradeDeclearREITsForm::Key, [] { return static_cast<QWidget*>(new TTradeDeclearREITsForm()); }, true, false));
  // The focus goes to the term field whether the window was just built or already open.
  if (w) w->DATELIMIT->setFocus();
}

// The key is the only difference between the two cases. The result is null if the window under
// that key isn't a TTradeDeclearREITsView.
TTradeDeclearView* TTradeManage_REITsForm::OpenView(bool view) {
  const AnsiString& key = view ? TTradeDeclearREITsView::ViewKey : TTradeDeclearREITsView::CancelKey;
  return qobject_cast<TTradeDeclearREITsView*>(
      OpenOrActivateWindow(key, [] { return static_cast<QWidget*>(new TTradeDeclearREITsView()); }, true, false));
}
