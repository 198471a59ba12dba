// The K-line chart ("技术分析图"): one security's daily candles above its daily volumes, a
// window of days widened, narrowed and scrolled by the keyboard, and a cursor day whose values
// stand in a panel. The market window hands it the history and every pushed quote; F5 and a
// double click switch to the multi-day chart, Page Down and Page Up step the security.
#pragma once

#include <QPointer>

#include <vector>

#include "AnsiString.h"
#include "FormBases.h"
#include "ChartPanes.h"
#include "KLineMath.h"
#include "MarketData.h"

class TKLinePane;
class TThreadRecvData;
class QPainter;

class TKLineChartForm : public TKitForm {
  Q_OBJECT
 public:
  explicit TKLineChartForm(QWidget* owner = nullptr);

  AnsiString Code;
  TStockQuote Quote{};
  std::vector<TStockHistory> History;  // oldest first
  int First = -1, Last = -1;           // the shown range of History
  std::vector<TStockHistory> Shown;
  int Day = -1;         // the cursor day in Shown
  bool Cursor = false;  // the keyboard cursor is shown
  QPoint KPoint{-1, -1}, VPoint{-1, -1};
  kline::CandleLayout Layout;
  int SeriesWidth = 19;  // the candle width the series draw with
  int MaxOffset = 0;     // free pixels right of the days on both bottom axes
  kline::PriceRange Prices;
  double VolumeTop = 0;
  qint64 LastPageDown = 0, LastPageUp = 0;  // ms since the epoch of the last accepted press

  TKLinePane *chrtKLine, *chrtVolume;

  void ShowHistory(const TStockQuote& quote, const std::vector<TStockHistory>& days);
  void UpdateToday(const TStockQuote& quote);
  void ResetHistory();
  void FormShortCut(QKeyEvent* Msg, bool& Handled) override;
  void chrtKLineDblClick();

  // The plot of the price pane (its width decides the candles); the day under a pane pixel.
  QRect PricePlot() const;
  // The bottom axis value at pane pixel x, less the first day's (days sit at 0, 1, ...).
  double ValueAt(int x) const;
  // The day the date box picks at pane pixel x (within the shown days; -1 without any).
  int DayAt(int x) const;
  int DayX(int day) const;
  // The intraday pop-up of the cursor day: downloaded for an earlier day, from the market
  // window's live deals for today.
  void FeedMiniChart();
  void MiniDayDownloaded(TThreadRecvData* sender);

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  friend class TKLinePane;
  void ShowRange(int mode);
  void PlaceCursor(int day);
  void OpenMiniChart();
  void CursorKey(bool left, bool fromMini);
  bool Throttled(qint64& last);
};

// A pane of the K-line chart drawn by its window.
class TKLinePane : public QWidget {
  Q_OBJECT
 public:
  TKLinePane(TKLineChartForm* form, bool volume);
  QRect Plot() const;
  // The labels of the pane's value axis as drawn: every step but the lowest.
  std::vector<chartpanes::Label> AxisLabels() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;

 private:
  void DrawValuePanel(QPainter& g);
  void DrawDayValues(QPainter& g, int day);
  TKLineChartForm* form_;
  bool volume_;
};

// The one K-line chart (null while there is none).
extern QPointer<TKLineChartForm> KLineChartForm;
