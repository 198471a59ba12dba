// The default arrangement of the resident windows: the quote board in the upper left seven
// tenths of the client area, the market window below it, the own trades, the trend chart and
// the own firm quotes in the right three tenths; trader type "I" gets the quote board and the
// market window at full width, trader type "B" no window at all.
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QStatusBar>
#include <QToolButton>

#include "HttpParameter.h"
#include "TextFields.h"
#include "frmMain.h"

void TMainForm::ApplyDefaultLayout() {
  if (!residentWindowsMade) return;
  const AnsiString traderType = GetNthField(InitData.TraderInfo(), "~", 3);
  QWidget* board = ResidentWindow("TfrmQuoteSpace");
  QWidget* market = ResidentWindow("TTradeForm");
  QWidget* ownTrades = traderType == "I" ? nullptr : ResidentWindow("TSelfTradeForm");
  QWidget* chart = ResidentWindow("TTrendChartForm");
  QWidget* ownQuotes = ResidentWindow("TFormSelfBoq");
  for (const char* name : {"TfrmQuoteSpace", "TTradeForm", "TBulletinForm", "TRfqInfoForm", "TRfqResponseAreaForm",
                           "TTrendChartForm"})
    if (QWidget* w = ResidentWindow(name)) w->hide();
  auto normal = [](QWidget* w) {
    if (w) w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
  };
  if (ownTrades) {
    ownTrades->hide();
    normal(ownTrades);
  }
  normal(board);
  for (const char* name : {"TTradeForm", "TTrendChartForm", "TFormSelfBoq", "TRfqInfoForm", "TRfqResponseAreaForm"})
    normal(ResidentWindow(name));

  // The positions of the client panel and of the status bar on the screen, from the layout as
  // it stands even before the main window is first shown.
  if (layout()) layout()->activate();
  const int W = rect().width();
  const QPoint P = TePanel1->mapToGlobal(QPoint(0, 0));
  const QPoint S = statusBar()->mapToGlobal(QPoint(0, 0));
  auto place = [](QWidget* w, int left, int top, int width, int height) {
    if (w) w->setGeometry(left, top, width, height);
  };
  auto show = [](QWidget* w) {
    if (w) w->show();
  };

  if (traderType != "B" && traderType != "I") {
    const int boardTop = P.y();
    const int boardWidth = W * 7 / 10;
    const int boardHeight = (S.y() - boardTop) * 7 / 10;
    place(board, P.x(), boardTop, boardWidth, boardHeight);
    const int marketTop = boardTop + (S.y() - boardTop) * 7 / 10;
    place(market, P.x(), marketTop, boardWidth, S.y() - marketTop);
    show(board);
    show(market);
    const int right = P.x() + boardWidth + 1;
    place(ownTrades, right, marketTop, W * 3 / 10, (S.y() - boardTop) * 3 / 10);
    place(chart, right, boardTop, W * 3 / 10, boardHeight / 2);
    place(ownQuotes, right, boardTop + boardHeight / 2, W * 3 / 10, boardHeight / 2);
    for (QWidget* w : {board, market, ownTrades, chart, ownQuotes}) show(w);
  } else if (traderType == "I") {
    for (QWidget* c : {static_cast<QWidget*>(bsSkinSpeedButton1), static_cast<QWidget*>(bsSkinSelect),
                       static_cast<QWidget*>(expandCounts), static_cast<QWidget*>(bsSkinStdLabel6)})
      c->show();
    const int boardTop = P.y();
    const int boardHeight = (S.y() - boardTop) * 7 / 10;
    place(board, P.x(), boardTop, W, boardHeight);
    place(market, S.x(), boardTop + boardHeight + 1, W, (S.y() - boardTop) * 3 / 10);
    show(board);
    show(market);
  }
  setWindowState(windowState() | Qt::WindowMaximized);
}
