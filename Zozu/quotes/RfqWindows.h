// What the two RFQ windows (sent and received) share around their grid: the pop-up menu with
// its one item "证券信息" offered over a security code, the window's own client, the one-second
// countdown timer and the grid's selection, display and hover hooks.
#pragma once

#include <QMenu>
#include <QTimer>

#include "HttpClient.h"
#include "Messages.h"
#include "XmlGrid.h"

template <class Form>
void WireRfqGrid(Form* f, TXMLGrid* grid, void (Form::*format)(const AnsiString&, AnsiString&),
                 void (Form::*move)(int, int)) {
  f->PopupMenu1 = new QMenu(f);
  f->BondInfo = f->PopupMenu1->addAction(QStringLiteral("证券信息"));
  f->BondInfo->setObjectName(QStringLiteral("BondInfo"));
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(grid, &QWidget::customContextMenuRequested, f, [f, grid](const QPoint& at) {
    f->PopupMenu1Popup();
    if (f->BondInfo->isVisible()) f->PopupMenu1->exec(grid->mapToGlobal(at));
  });
  QObject::connect(f->BondInfo, &QAction::triggered, f, [f] { f->BondInfoClick(); });
  f->http = new THttpClient(f);
  f->Timer1 = new QTimer(f);
  f->Timer1->setInterval(1000);
  QObject::connect(f->Timer1, &QTimer::timeout, f, [f] { Guard(f, [f] { f->Timer1Timer(); }); });
  f->Timer1->start();
  grid->OnRowSelect = [f](TXMLGrid*, int, int, const AnsiString& record) { f->SelectedRecord = record; };
  grid->OnFormat = [f, format](TXMLGrid*, const AnsiString& n, AnsiString& v) { (f->*format)(n, v); };
  grid->OnMouseMove = [f, move](TXMLGrid*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    (f->*move)(x, y);
  };
}
