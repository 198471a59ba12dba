// The intraday trend window ("分时走势示意图"): today's price, average price and per-minute
// volume of the security selected in the market window, on a time axis without the midday
// break. Resident: made after login, hidden on close, refreshed every 50 s from the market
// window's live data.
#pragma once

#include <QPointer>

#include <vector>

#include "AnsiString.h"
#include "FormBases.h"
#include "MarketData.h"
#include "TrendMath.h"

class QTimer;
class TTrendChartView;
namespace QtCharts {}
class QChart;
class QLineSeries;
class QCandlestickSeries;
class QValueAxis;
class QCategoryAxis;

class TTrendChartForm : public TKitForm {
  Q_OBJECT
 public:
  explicit TTrendChartForm(QWidget* owner = nullptr);
  ~TTrendChartForm() override;

  AnsiString DayText, Code, StockName;
  trend::Session Times;
  int PriceSteps = 10, VolumeSteps = 5;
  std::vector<TStockDeal> MinuteDeals;
  trend::Plot Shown;  // the points and axes of the last ShowTrend

  TTrendChartView* chrtMiniTrend;
  QChart* chart;
  QLineSeries *TrendSeries, *AverageSeries;
  QCandlestickSeries* VolumeSeries;
  QValueAxis *LeftAxis, *RightAxis, *VolumeAxis, *VolumeTimeAxis;  // VolumeTimeAxis: the time axis of the bars, hidden
  QCategoryAxis* BottomAxis;
  QTimer* tmExtendChart;

  void ShowTrend(const TStockHistory& day, const std::vector<TStockDeal>& deals);
  void tmExtendChartTimer();
  // The time of day the bottom axis shows at an axis position, as "hh:nn".
  AnsiString TimeLabel(int x) const;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void ClearSeries();
  void SetTimeAxes();
  void ApplyPlot();
};

// The one trend window (null while there is none).
extern QPointer<TTrendChartForm> TrendChartForm;
