// The historical intraday pop-up ("历史分时走势") of the K-line chart: the trend of the day
// under the K-line cursor, from its own download for an earlier day or from the market window's
// live deals for today. Borderless, docked in the lower right corner of the K-line window and
// dragged by its title; it closes when it loses the focus or on Space or Esc, and passes the
// cursor keys on to the K-line chart.
#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

#include "AnsiString.h"
#include "MarketData.h"

class QLabel;
class QTimer;
class TIntradayChart;

class TMiniChartForm : public QWidget {
  Q_OBJECT
 public:
  explicit TMiniChartForm(QWidget* owner);
  ~TMiniChartForm() override;

  AnsiString Code, StockName;
  qint64 LeftKeyTick, RightKeyTick;  // ms of the last passed-on Left and Right
  QWidget* pnTitle;
  QLabel* lbStockName;
  TIntradayChart* chrtMiniTrend;
  QTimer* tmExtendChart;

  // The shown day, "yyyy-mm-dd".
  const AnsiString& DayText() const;
  void ShowTrend(const TStockHistory& day, const std::vector<TStockDeal>& deals);
  void tmExtendChartTimer();
  // The keys: Space and Esc close, the cursor keys go on to the K-line chart.
  void FormShortCut(QKeyEvent* Msg, bool& Handled);
  void DockToKLine();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  QPoint dragFrom_{-1, -1};
};

// The one pop-up (null while there is none).
extern QPointer<TMiniChartForm> MiniChartForm;
