/*
 * Lists the registered windows in a tree that shows only their captions and sends the chosen one's
 * key to the main window. The constructor builds the tree and fills it through ShowRows, which
 * takes its rows from WindowListRows. The button and a double click both end in ActivateSelected,
 * which finds the row with SelectedIndex and reads its key back with RowText. The hidden key
 * column is thus what ties a shown row to its window, so captions may repeat or change freely.
 */
#include "frmMoreWindow.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "Messages.h"
#include "OpenWindow.h"
#include "frmMain.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

TMoreWindowForm::TMoreWindowForm(QWidget* owner) : TbaseForm(owner) {
  setObjectName(u"MoreWindowForm"_s);
  SetCaption("激活");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  resize(289, 255);
  btn_commit->hide();
  btn_close->hide();
  lsv_WindowName = new QTreeWidget(ImagePanel1);
  lsv_WindowName->setObjectName(u"lsv_WindowName"_s);
  lsv_WindowName->setRootIsDecorated(false);
  lsv_WindowName->setColumnCount(3);
  lsv_WindowName->setHeaderLabels({QString(25, u' ') + u"窗口名称"_s, u"key"_s, u"mark"_s});
  lsv_WindowName->setColumnHidden(1, true);
  lsv_WindowName->setColumnHidden(2, true);
  lsv_WindowName->setColumnWidth(0, 200);
  lsv_WindowName->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lsv_WindowName->setSelectionBehavior(QAbstractItemView::SelectRows);
  lsv_WindowName->setSelectionMode(QAbstractItemView::SingleSelection);
  lsv_WindowName->setGeometry(8, 8, 273, 200);
  bsSkinButton1 = new TbsSkinButton(ImagePanel1, "bsSkinButton1");
  bsSkinButton1->SetCaption("确定(&O)");
  bsSkinButton1->setDefault(true);
  bsSkinButton1->setGeometry(60, 218, 75, 25);
  bsSkinButton1->OnClick = [this](QObject*) { Guard(this, [this] { ActivateSelected(); }); };
  bsSkinButton2 = new TbsSkinButton(ImagePanel1, "bsSkinButton2");
  bsSkinButton2->SetCaption("取消");
  bsSkinButton2->setGeometry(154, 218, 75, 25);
  bsSkinButton2->OnClick = [this](QObject*) { close(); };
  connect(lsv_WindowName, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem*, int) { Guard(this, [this] { ActivateSelected(); }); });
  ShowRows();
}

// A null window gives a blank caption while key and mark are still stored. A row added here lasts
// until the next ShowRows, which empties the tree first.
void TMoreWindowForm::AddWindowEntry(QWidget* window, const AnsiString& key, const AnsiString& mark) {
  auto* item = new QTreeWidgetItem(lsv_WindowName);
  item->setText(0, window ? window->windowTitle() : QString());
  item->setText(1, FromGbk(key));
  item->setText(2, FromGbk(mark));
}

void TMoreWindowForm::ShowRows() {
  QTreeWidgetItem* current = lsv_WindowName->currentItem();
  const bool selected = current && current->isSelected();
  // The key must be copied out before clear(), which deletes the items and leaves the current
  // pointer dangling.
  const QString key = selected ? current->text(1) : QString();
  lsv_WindowName->clear();
  for (const WindowListRow& r : WindowListRows()) {
    auto* item = new QTreeWidgetItem(lsv_WindowName);
    item->setText(0, FromGbk(r.caption));
    item->setText(1, FromGbk(r.key));
    item->setText(2, FromGbk(r.mark));
    if (selected && item->text(1) == key) {
      lsv_WindowName->setCurrentItem(item);
      item->setSelected(true);
    }
  }
}

int TMoreWindowForm::RowCount() const { return lsv_WindowName->topLevelItemCount(); }

AnsiString TMoreWindowForm::RowText(int row, int column) const {
  QTreeWidgetItem* item = lsv_WindowName->topLevelItem(row);
  return item ? ToGbk(item->text(column)) : AnsiString();
}

int TMoreWindowForm::SelectedIndex() const {
  QList<QTreeWidgetItem*> items = lsv_WindowName->selectedItems();
  return items.isEmpty() ? -1 : lsv_WindowName->indexOfTopLevelItem(items.first());
}

// A row outside the list leaves nothing selected and nothing current, so SelectedIndex then gives
// -1 and ActivateSelected returns at once.
void TMoreWindowForm::SelectIndex(int row) {
  lsv_WindowName->clearSelection();
  QTreeWidgetItem* item = lsv_WindowName->topLevelItem(row);
  if (!item) {
    lsv_WindowName->setCurrentItem(nullptr);
    return;
  }
  lsv_WindowName->setCurrentItem(item);
  item->setSelected(true);
}

void TMoreWindowForm::FormShow(QObject* Sender) {
  TbaseForm::FormShow(Sender);
  // Rows count from 0, so each showing starts on the third row, whatever ShowRows had kept
  // selected; with two rows or fewer nothing is selected.
  SelectIndex(2);
}

void TMoreWindowForm::ActivateSelected() {
  int row = SelectedIndex();
  if (row < 0) return;
  AnsiString key = RowText(row, 1);
  if (MainForm) MainForm->DispatchFunctionCode(key);
}

// Hiding keeps the object and its tree alive, so ShowRows can still refresh the rows while the
// window is closed.
void TMoreWindowForm::FormClose(QObject*, TCloseAction& Action) { Action = caHide; }
