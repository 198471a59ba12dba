/*
 * Adapts the general view of a declaration to REITs by giving it another spec, a quantity counted
 * in units and one more field for the lock-up period. Loading and committing run through the base
 * class first or entirely; this class adds the period afterwards and shows a failed commit.
 */
#include "frmTradeDeclearREITsView.h"

#include <QGridLayout>

#include "CloseRows.h"
#include "Controls.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "XmlDom.h"
#include "Frmtrademanage_reits.h"

using namespace Qt::StringLiterals;

namespace {

EntrySpec REITsViewSpec() {
  EntrySpec s;
  s.caption = "REITs协议回购成交撤销/查看";
  s.width = 498;
  s.height = 555;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = 1247;
  s.success = "撤销成功！";
  s.openerKey = TTradeManage_REITsForm::Key;
  return s;
}

}  // namespace

TTradeDeclearREITsView::TTradeDeclearREITsView(QWidget* owner)
    : TTradeDeclearView(REITsViewSpec(), "质押数量(份)", owner) {
  TIMELIMIT = AddField("限售期(月)", new TbsSkinComboBox(ImagePanel1, "TIMELIMIT"));
  TIMELIMIT->setEnabled(false);
  for (const char* months : {"6", "12", "18"}) TIMELIMIT->Items.Add(months);
  // Nothing is selected until a record is loaded, so an unknown period isn't shown as 6 months.
  TIMELIMIT->SetItemIndex(-1);
  // The lock-up row as well within the window's size: the rows and the direction group close.
  CloseRows(fields_, 1);
  // The group is looked up by its object name, so renaming it would silently skip this step.
  if (auto* direction = findChild<QWidget*>(u"bsSkinGroupBox1"_s)) CloseRows(direction->layout());
}

void TTradeDeclearREITsView::LoadRecord(const AnsiString& record) {
  TTradeDeclearView::LoadRecord(record);
  const int months = TIMELIMIT->Items.IndexOf(GetRootAttribute(record, "TIME_LIMIT", ""));
  if (months >= 0) TIMELIMIT->SetItemIndex(months);
}

void TTradeDeclearREITsView::btn_commitClick(QObject* Sender) {
  try {
    TTradeDeclearView::btn_commitClick(Sender);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

// Leads the reload to the REITs list; null if the window under that key has another class.
TListForm* TTradeDeclearREITsView::OpenList() {
  return qobject_cast<TTradeManage_REITsForm*>(OpenOrActivateWindow(
      TTradeManage_REITsForm::Key, [] { return static_cast<QWidget*>(new TTradeManage_REITsForm()); }, true, false));
}
