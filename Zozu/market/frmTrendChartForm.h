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

class QTimer;
class TIntradayChart;

class TTrendChartForm : public TKitForm {
  Q_OBJECT
 public:
  explicit TTrendChartForm(QWidget* owner = nullptr);
  ~TTrendChartForm() override;

  AnsiString Code, StockName;
  TIntradayChart* chrtMiniTrend;
  QTimer* tmExtendChart;

  // The shown day, "yyyy-mm-dd".
  const AnsiString& DayText() const;
  void ShowTrend(const TStockHistory& day, const std::vector<TStockDeal>& deals);
  void tmExtendChartTimer();

 protected:
  void closeEvent(QCloseEvent* e) override;
};

// The one trend window (null while there is none).
extern QPointer<TTrendChartForm> TrendChartForm;
