// The multi-day intraday chart ("多日分时走势"): one security's price, average price and
// per-minute volume over up to six trading days side by side, today on the right. Today comes
// from the market window's live deals, each earlier day from its own download. Keyboard driven:
// Down and Up show one day more or less, Page Down and Page Up step the security, F5 and Enter
// switch to the K-line chart, Esc removes the cross-hair and then hides the window.
#pragma once

#include <QPoint>
#include <QPointer>

#include <algorithm>

#include <array>
#include <vector>

#include "AnsiString.h"
#include "FormBases.h"
#include "MarketData.h"
#include "ChartPanes.h"
#include "TrendMath.h"

class QTimer;
class QChart;
class QLineSeries;
class QCandlestickSeries;
class QValueAxis;
class QCategoryAxis;
class TDealChartView;
class TThreadRecvData;

class TDealChartForm : public TKitForm {
  Q_OBJECT
 public:
  explicit TDealChartForm(QWidget* owner = nullptr);
  ~TDealChartForm() override;

  static constexpr int kSlots = 6;
  AnsiString Code, StockName;
  TStockQuote Quote{};
  trend::Session Times;
  std::array<std::vector<TStockDeal>, kSlots> Days;  // per minute; 0 today, d: d trading days back
  int ShownDays = 1;                                  // N, 1 to 6
  int PriceSteps = 10, VolumeSteps = 5;
  bool CrossHair = true;
  QPoint Cursor{-1, -1};
  trend::Plot Scale;  // the shared axes of the shown days
  std::array<trend::Plot, kSlots> Plots;

  TDealChartView* chrtTrend;
  QChart* chart;
  std::array<QLineSeries*, kSlots> TrendSeries{}, AverageSeries{};
  std::array<QCandlestickSeries*, kSlots> VolumeSeries{};
  QValueAxis *LeftAxis, *RightAxis, *VolumeAxis, *VolumeTimeAxis;
  QCategoryAxis* BottomAxis;
  QTimer* tmExtendChart;

  void ShowSecurity(const TStockQuote& quote, const std::vector<TStockDeal>& todayDeals, bool reloadOlderDays);
  void OnDayDownloaded(TThreadRecvData* sender);
  void FormShortCut(QKeyEvent* Msg, bool& Handled) override;
  void tmExtendChartTimer();
  // The axis position of a time of day on the segment of slot d.
  double Position(int slot, int seconds) const;
  // The label of the time axis at a position of a day's segment (seconds from its open):
  // "hh:nn", the afternoon's time from the break position on.
  AnsiString TimeLabel(double x) const;
  // Today's time steps (positions from the open, through the close) with their labels.
  std::vector<std::pair<double, AnsiString>> TimeTicks() const;
  // Every label the chart draws, where it draws it (beside the plot and under it).
  std::vector<chartpanes::Label> Labels() const;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  friend class TDealChartView;
  void LayoutDays();
  void RebuildAllDays();
  void ClearDay(int slot);
  void Download(int slot);
  void ScaleAroundReference();
  double Span() const { return std::max(1, Times.AxisEnd() - Times.amOpen); }
};

// The one multi-day chart (null while there is none).
extern QPointer<TDealChartForm> DealChartForm;
