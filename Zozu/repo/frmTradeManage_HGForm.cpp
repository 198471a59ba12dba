/*
 * Lists the own repo declarations and opens the selected one in a TTradeDeclearView, to look at or
 * to cancel. The cancel button and the double click meet in OpenDeclaration, which gets the window
 * from OpenView, sets its mode and hands it the selected record. After a cancellation the view
 * comes back to this list and refreshes it. A derived list passes its own caption, columns and
 * query to the protected constructor and can override OpenView and CaptionPrefix.
 */
#include "frmTradeManage_HGForm.h"

#include "IntentionList.h"
#include "Messages.h"
#include "frmTradeDeclearForm.h"
#include "frmTradeDeclearView.h"

namespace {

// TTradeDeclearView::LoadRecord reads the selected record by names listed here. COMBINATION is
// hidden from the user, yet it carries the pledged bonds that fill the view's grid.
const char kMeta[] =
    "<Meta><HG_ORDERNO Type=\"number\" Width=\"90\">申报编号</HG_ORDERNO><HG_DATE Width=\"90\">申报时间</HG_DATE>"
    "<DIR Width=\"90\">本方回购方向</DIR><DATELIMIT Type=\"number\" Width=\"90\">回购期限(天)</DATELIMIT>"
    "<RATIO Type=\"number\" Width=\"90\">回购利率(%)</RATIO><HG_FIRSTDATE Type=\"date\" Width=\"110\">首次结算日</HG_FIRSTDATE>"
    "<HG_ENDDATE Type=\"date\" Width=\"90\">回购到期日</HG_ENDDATE><HG_BEGINDATE Type=\"date\" Width=\"90\">到期结算日</HG_BEGINDATE>"
    "<HG_ACTUAL_DATE Type=\"number\" Width=\"90\">实际占款天数</HG_ACTUAL_DATE>"
    "<ZHG_SUPPNAME Width=\"110\">正回购债券交易参与人简称</ZHG_SUPPNAME><ZHG_TRADERNAME Width=\"110\">正回购交易员代码</ZHG_TRADERNAME>"
    "<ZHG_ACCOUNT Width=\"110\">正回购证券账号</ZHG_ACCOUNT><ZHG_PBU Width=\"110\">正回购交易单元</ZHG_PBU>"
    "<YHG_SUPPNAME Width=\"110\">逆回购债券交易参与人简称</YHG_SUPPNAME><YHG_TRADERNAME Width=\"110\">逆回购交易员代码</YHG_TRADERNAME>"
    "<HG_STATUS Width=\"80\">申报状态</HG_STATUS><HG_MEMO Width=\"110\">备注</HG_MEMO><NAME Width=\"90\">账户名称</NAME>"
    "<COMBINATION Visible=\"false\"> </COMBINATION></Meta>";

ListSpec TradeManageSpec(const AnsiString& caption, const AnsiString& meta, int query) {
  ListSpec s;
  s.caption = caption;
  s.width = 780;
  s.height = 420;
  s.meta = meta;
  s.query.request.number = query;
  s.query.request.wait = false;  // without the wait window
  s.query.fieldRows = true;
  s.captions = {{"DIR", "BOND_DIR_HG"}, {"HG_STATUS", "HG_ORDER_STATUS"}};
  s.buttons = DeclarationListButtons<TTradeManage_HGForm>();
  s.keepsLeftRecord = true;  // the selection survives reloads until the next click on a row
  return s;
}

}  // namespace

TTradeManage_HGForm::TTradeManage_HGForm(QWidget* owner)
    : TTradeManage_HGForm("协议回购成交申报 ", kMeta, 3119, owner) {}

TTradeManage_HGForm::TTradeManage_HGForm(const AnsiString& caption, const AnsiString& meta, int query, QWidget* owner)
    : TListForm(TradeManageSpec(caption, meta, query), owner) {
  // A declaration's day and time of day show whole.
  WidenToValues(Grid, {{"HG_DATE", kLongestMoment}});
}

void TTradeManage_HGForm::TeButton1Click(QObject*) { Refresh(); }

void TTradeManage_HGForm::TeThemeButton1Click(QObject*) {
  auto* w = qobject_cast<TTradeDeclearForm*>(OpenOrActivateWindow(
      TTradeDeclearForm::Key, [] { return static_cast<QWidget*>(new TTradeDeclearForm()); }, true, false));
  if (w) w->DATELIMIT->setFocus();
}

void TTradeManage_HGForm::TeThemeButton3Click(QObject*) { OpenDeclaration(false); }
void TTradeManage_HGForm::XMLGrid1DblClick(QObject*) { OpenDeclaration(true); }
void TTradeManage_HGForm::RowDblClick(const AnsiString&) { OpenDeclaration(true); }

void TTradeManage_HGForm::OpenDeclaration(bool view) {
  if (!HasSelection()) return ShowInfoOwned(this, "请选择一条申报数据！");
  try {
    TTradeDeclearView* w = OpenView(view);
    if (w == nullptr) return;
    // The mode goes in before the record because LoadRecord decides by it whether to hide the
    // commit button. The caption comes last, so it changes only after the record has loaded.
    w->FMode = view ? "OK" : "REJECT";
    w->LoadRecord(SelectedRecord());
    w->SetCaption(CaptionPrefix() + (view ? "协议回购成交申报查看" : "协议回购成交申报撤销"));
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

TTradeDeclearView* TTradeManage_HGForm::OpenView(bool view) {
  // Two keys let a view window and a cancel window stand open side by side. Both are one class,
  // and LoadRecord hides the commit button for viewing without showing it again, so a shared key
  // could hand a cancellation a window without its button.
  const AnsiString& key = view ? TTradeDeclearView::ViewKey : TTradeDeclearView::CancelKey;
  return qobject_cast<TTradeDeclearView*>(
      OpenOrActivateWindow(key, [] { return static_cast<QWidget*>(new TTradeDeclearView()); }, true, false));
}
