/*
 * Lists the open tri-party repo contracts page by page and starts the follow-up actions on them.
 * Spec derives both the reply layout and the grid's meta text from Columns, so the two share one
 * list of fields. The constructor adds a context menu and a double-click handler: the menu opens
 * declaration windows, directly or through the function registered in OpenFunction, and the
 * double-click passes SelectedRecord to TSFNotSettleView.
 */
#include "Frmsfnotsettlequery.h"

#include <QAction>
#include <QMenu>

#include "Frmpatchmanage.h"
#include "Frmsfexchangequotemanage.h"
#include "Frmsfnotsettleview.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "PostTradeManage.h"
#include "XmlGrid.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {

const AnsiString kOperation = "#OPERATION", kEmpty = "#EMPTY";

// The fields here are added to those DealColumns supplies. COMBINATION and NUME carry three false
// flags and get the width 0 in Spec, yet their values remain part of the record; the view reads
// COMBINATION from it.
std::vector<PostTradeColumn> Columns() {
  return DealColumns("实际占款天数(天)", {
      {"HG_CHENGJIAO", "回购金额（元）"},
      {"SETTLE_AMOUNT", "到期结算金额(天)（元）"},
      {"INTEREST", "参考回购利息（元）"},
      {"B_COMPANYID", "正回购方债券交易参与人代码"},
      {"COMPANYNAME", "正回购方债券交易参与人简称"},
      {"B_TRADER", "正回购方交易员代码"},
      {"B_ACCOUNTID", "正回购方证券账户"},
      {"B_FIRMID", "正回购方交易单元"},
      {"B_NAME", "正回购方证券账户名称"},
      {"B_INVESTER", "正回购方投资者名称"},
      {"B_PRODUCTER", "正回购方产品委托人"},
      {"B_LIMIT", "正回购方杠杆运作限制"},
      {"S_COMPANYID", "逆回购方债券交易参与人代码"},
      {"S_COMPANYNAME", "逆回购方债券交易参与人简称"},
      {"S_TRADER", "逆回购方交易员代码"},
      {"S_ACCOUNTID", "逆回购方证券账户"},
      {"S_FIRMID", "逆回购方交易单元"},
      {"S_NAME", "逆回购方证券账户名称"},
      {"S_INVESTER", "逆回购方投资者名称"},
      {"S_PRODUCTER", "逆回购方产品委托人"},
      {"S_LIMIT", "逆回购方杠杆运作限制"},
      {"USER_NAME", "质权人名称"},
      {"ZHGSETTLE", "违约后担保品是否由质权人处置"},
      {"CODE", "交收编号"},
      {"BASKET", "篮子编码"},
      {"ALLVALUE", "质押券合计担保价值"},
      {"COMBINATION", "质押券代码+质押数量+专户账号+估值", false, false, false},
      {"MATURE_STATUS", "到期状态"},
      {"OLDMEMO", "原补充约定"},
      {"OPERATE_TYPE", "已操作类型"},
      {"NUME", "获取记录编号", false, false, false},
  });
}

// Tests the function first, since calling an empty std::function raises an exception; with nothing
// registered the menu item does nothing.
void OpenRegistered(const AnsiString& code) {
  if (TSFNotSettleQuery::OpenFunction()) TSFNotSettleQuery::OpenFunction()(code);
}

}  // namespace

// The static inside the function is created at the first call, so a registration works however
// early it runs. The reference lets the caller assign the function as well as call it.
std::function<void(const AnsiString&)>& TSFNotSettleQuery::OpenFunction() {
  static std::function<void(const AnsiString&)> open;
  return open;
}

QuerySpec TSFNotSettleQuery::Spec() {
  QuerySpec s;
  s.caption = "未结算三方回购查询";
  s.command = 3147;
  s.queryButton = {"BtnQuery", "查询(&Q)"};
  s.resetButton = {"BtnClear", "重置(&R)"};
  s.conditions = {SecurityCategoryCondition(), ParticipantTypeCondition("TYPE_COMPANY", "交易商类型："),
                  ParticipantCondition("NAME_COMPANY", "对手方债券交易参与人代码："),
                  CodeComboCondition("cbSettleType", "未结算类型：", "HG_SETTLE_TYPE")};
  // Five arguments go out by position: the participant twice, then the empty text, "0" and the
  // settlement type.
  s.requestOrder = {"NAME_COMPANY", "NAME_COMPANY", kEmpty, kOperation, "cbSettleType"};
  s.steps = {kThrottleStep, kPageCheck};
  s.reply = QueryReplyOf(Columns(), {{"DIR", "BOND_DIR_HG"},
                                     {"OPERATE_TYPE", "HG_OPERATION_TYPE"},
                                     {"MATURE_STATUS", "HG_SETTLE_TYPE"},
                                     {"ZHGSETTLE", "IS_BASE_STOCK"}});
  s.gridName = "XMLGridCurb";
  // The widths go by position. Counted from the end, the last 0 belongs to NUME and the fifth from
  // the end to COMBINATION, so a new column needs its width inserted at the same place.
  s.meta = MetaOfColumns(WithWidths(Columns(), {90, 60, 60, 90, 90, 90, 90, 90, 100, 110, 110, 110, 110,
                                                110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110,
                                                110, 110, 110, 170, 110, 100, 110, 0, 90, 90, 90, 0}),
                         "NUME");
  // The basket codes and the pledged bonds stand on the left.
  for (const char* field : {"BASKET", "COMBINATION"}) {
    const AnsiString centred = "<" + AnsiString(field) + " Align=\"center\"";
    // Edits the finished meta text: the centred opening of the tag is swapped for a left-aligned
    // one. If the text is not found, the column keeps its alignment.
    if (const size_t at = s.meta.find(centred); at != AnsiString::npos)
      s.meta.replace(at, centred.size(), "<" + AnsiString(field) + " Align=\"left\"");
  }
  s.infoColumns = {};
  s.clientSize = {813, 497};
  return s;
}

TSFNotSettleQuery::TSFNotSettleQuery(QWidget* owner) : TPagedQueryForm(Spec(), owner) {
  Conditions->HideCondition("BOND_TYPE");
  Conditions->HideCondition("TYPE_COMPANY");
  pmBoqPMenu_Com = new QMenu(this);
  pmBoqPMenu_Com->setObjectName(u"pmBoqPMenu_Com"_s);
  // Adds one menu item and returns its action. The handler holds its own copy of the function,
  // because the parameter is gone once the item has been made.
  auto item = [this](const char16_t* caption, std::function<void()> open) {
    QAction* a = pmBoqPMenu_Com->addAction(QString::fromUtf16(caption));
    connect(a, &QAction::triggered, this, [this, open] { Guard(this, open); });
    return a;
  };
  mniSettle = item(u"到期确认申报", [] { OpenRegistered("SFHGMATURITY"); });
  popContinue = item(u"到期续做申报", [] { OpenRegistered("SFHGCONTINUE"); });
  popRele = item(u"解除质押申报", [] { OpenRegistered("SFHGRELIEVE"); });
  popExchange = item(u"换券申报", [] {
    OpenOrActivateWindow(
        TSFExchangeQuoteManage::Key, [] { return static_cast<QWidget*>(new TSFExchangeQuoteManage()); }, true, false);
  });
  popPatch = item(u"补券申报", [] {
    OpenOrActivateWindow(TPatchManage::Key, [] { return static_cast<QWidget*>(new TPatchManage()); }, true, false);
  });
  popTermiate = item(u"提前终止申报", [] { OpenRegistered("SFHGTERMINATION"); });
  // Qt emits this signal only under the custom context menu policy. The visibility is settled
  // before the menu opens, and the point is converted because it arrives in the grid's coordinates
  // while popup expects those of the screen.
  connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    pmBoqPMenu_ComPopup();
    pmBoqPMenu_Com->popup(Grid->mapToGlobal(at));
  });
  Grid->OnDblClick = [this](TXMLGrid*, int, int, const AnsiString&) { Guard(this, [this] { XMLGridCurbDblClick(); }); };
}

// The patch item does not depend on the listed contracts, so the menu still has one entry over an
// empty grid.
void TSFNotSettleQuery::pmBoqPMenu_ComPopup() {
  const bool data = !Grid->IsEmpty();
  for (QAction* a : {mniSettle, popContinue, popRele, popExchange, popTermiate}) a->setVisible(data);
  popPatch->setVisible(true);
}

// Shows the selected contract in the view window. An empty selection, a bare Record element or an
// empty grid ends in a message instead.
void TSFNotSettleQuery::XMLGridCurbDblClick() {
  if (SelectedRecord.empty() || SelectedRecord == "<Record/>" || Grid->IsEmpty()) {
    ShowInfoOwned(this, "请选择一条申报数据！");
    return;
  }
  auto* w = qobject_cast<TSFNotSettleView*>(OpenOrActivateWindow(
      TSFNotSettleView::Key, [] { return static_cast<QWidget*>(new TSFNotSettleView()); }, true, false));
  // The cast gives null when no window came back or it is of another class; the record is loaded
  // only into a real view.
  if (!w) return;
  w->LoadRecord(SelectedRecord);
  w->SetCaption("三方回购未结算查看");
}

AnsiString TSFNotSettleQuery::RequestValue(const AnsiString& name) {
  if (name == kOperation) return "0";
  if (name == kEmpty) return "";
  return TPagedQueryForm::RequestValue(name);
}
