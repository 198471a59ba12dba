/*
 * Holds the frame, cell texts and hover handling that the two RFQ windows share. The grid's mouse
 * move stores the hovered cell through HoverOver; OfferBondInfo and ShowBondInfo later read that
 * cell, because the pop-up request and the menu click carry no cell of their own. The constructor
 * makes only the layout, so WireRfqGrid has to run before the menu, client or timer is used.
 */
#include "RfqWindows.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "SecurityInfo.h"
#include "SettlementBlock.h"
#include "TextFields.h"
#include "WindowFields.h"
#include "XmlDom.h"
#include "gbk.h"

TRfqListForm::TRfqListForm(QWidget* owner, const QString& name, const QString& title)
    : QWidget(owner, Qt::Window) {
  setObjectName(name);
  setWindowTitle(title);
  resize(600, 260);
  layout = new QVBoxLayout(this);
  top = new QHBoxLayout();
  layout->addLayout(top);
}

void TRfqListForm::AddToTop(std::initializer_list<QWidget*> widgets) {
  for (QWidget* w : widgets) top->addWidget(w);
  top->addStretch(1);
}

void TRfqListForm::FormatRfqCell(const AnsiString& aFieldName, AnsiString& aVal, AnsiString& LastPlaceCode) {
  if (aFieldName == "DIR") {
    if (aVal == "B") aVal = "买入";
    else if (aVal == "S") aVal = "卖出";
  } else if (aFieldName == "RFQ_TIME") {
    aVal = ShownTime(aVal);
  } else if (aFieldName == "STATUS") {
    if (aVal == "S") aVal = "已发送";
    else if (aVal == "C") aVal = "待确定";
  } else {
    ShowSettlementCell(aFieldName, aVal, LastPlaceCode);
  }
}

bool TRfqListForm::OverSecurityCode(TXMLGrid* grid, int codeColumn, int x, int y) {
  // Row 0 is ruled out before the cell text is read, so only filled cells from row 1 down count.
  return x == codeColumn && y > 0 && !grid->GetCell(x, y).empty();
}

void TRfqListForm::HoverOver(TXMLGrid* grid, int codeColumn, int x, int y) {
  HoverCol = x;
  HoverRow = y;
  grid->SetActCur(OverSecurityCode(grid, codeColumn, x, y) ? Qt::WhatsThisCursor : Qt::ArrowCursor);
}

void TRfqListForm::OfferBondInfo(TXMLGrid* grid, int codeColumn) {
  BondInfo->setVisible(OverSecurityCode(grid, codeColumn, HoverCol, HoverRow));
}

void TRfqListForm::ShowBondInfo(int codeColumn) {
  // With no row selected yet, an empty element stands in for the record, so that the code reads as
  // empty text.
  const AnsiString code = GetRootAttribute(SelectedRecord.empty() ? "<Record/>" : SelectedRecord, "BONDID", "");
  if (HoverCol == codeColumn) ShowSecurityInfo(http, code);
}

void TRfqListForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Guard(this, [this] { FormShow(); });
}

void TRfqListForm::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}
