// The market of a live exchange as a logged-in terminal sees it: the market window's grids, the
// charts it opens and every board of the quote board fill from what the exchange pushes at the
// start of the day and from its timeline, without a push made by the test.
#include <gtest/gtest.h>

#include <QTest>

#include "XmlGrid.h"
#include "frmDealChartForm.h"
#include "frmKLineChartForm.h"
#include "frmQuoteSpace.h"
#include "frmTradeForm.h"
#include "frmTrendChartForm.h"
#include "grid_input.h"
#include "market_window.h"
#include "scenario.h"
#include "terminal_fixture.h"

namespace {

class LiveMarket : public TerminalTest {
 protected:
  // The default scenario with its push schedule and a quick timeline.
  void Configure(exsim::Options& o) override {
    LiveTimeline(o, 100, 600);
  }
  void TearDown() override {
    delete DealChartForm.data();
    delete KLineChartForm.data();
    TerminalTest::TearDown();
  }
};

TEST_F(LiveMarket, TheMarketWindowTheChartsAndEveryBoardFillAfterLogin) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  auto* market = qobject_cast<TTradeForm*>(form->ResidentWindow("TTradeForm"));
  auto* board = qobject_cast<TfrmQuoteSpace*>(form->ResidentWindow("TfrmQuoteSpace"));
  auto* trend = qobject_cast<TTrendChartForm*>(form->ResidentWindow("TTrendChartForm"));
  ASSERT_NE(market, nullptr);
  ASSERT_NE(board, nullptr);
  ASSERT_NE(trend, nullptr);

  // The market window's tabs: the quotes, the deals and the agreement trades, the repo and
  // tri-party quotes, the tri-party deals.
  const std::pair<TXMLGrid*, const char*> grids[] = {
      {market->HQXMLGrid, "成交行情"},     {market->DealXMLGrid, "逐笔成交"},
      {market->CurbXMLGrid, "协议交易"},   {market->HQHGXMLGrid, "协议回购行情"},
      {market->SFHGXMLGrid, "三方回购行情"}, {market->SFDealXMLGrid, "三方回购逐笔"}};
  for (const auto& [grid, name] : grids) EXPECT_TRUE(Until([grid] { return !grid->IsEmpty(); })) << name;

  // Every board the trader sees.
  TXMLGrid* boards[] = {board->BOQGrid,   board->BOQGrid_Com, board->ABSGrid,    board->IntentXMLGrid,
                        board->HGIntentXMLGrid, board->SFXMLGrid, board->TDXMLGrid, board->JJGrid,
                        board->PPNGrid,   board->CDXXMLGrid,  board->ETFGrid,    board->IFQGrid};
  for (TXMLGrid* g : boards) EXPECT_TRUE(Until([g] { return !g->IsEmpty(); })) << g->objectName().toStdString();

  // A security that dealt today, chosen in 成交行情: the trend chart follows it; F5 opens the
  // multi-day chart, F6 the K-line chart with its downloaded days and today's candle.
  ASSERT_EQ(OpenMarketFromMenu(*form), market);
  AnsiString code;
  int row = -1;
  ASSERT_TRUE(Until([&] {
    for (int r = market->HQXMLGrid->FirstDataRow; r < market->HQXMLGrid->RowCount() && code.empty(); ++r) {
      const AnsiString c = GetRootAttribute(market->HQXMLGrid->RowRecord(r), "STOCK_CODE", "");
      if (market->DealMap.count(c) && !market->DealMap[c].empty()) code = c, row = r;
    }
    return !code.empty();
  }));
  gridinput::ClickRow(market->HQXMLGrid, row);
  EXPECT_EQ(market->SelectedCode, code);
  EXPECT_EQ(trend->Code, code);
  EXPECT_FALSE(trend->chrtMiniTrend->Shown.price.empty());
  QTest::keyClick(market, Qt::Key_F5);
  ASSERT_TRUE(Until([] { return DealChartForm && DealChartForm->isVisible(); }));
  EXPECT_EQ(DealChartForm->Code, code);
  QTest::keyClick(market, Qt::Key_F6);
  ASSERT_TRUE(Until([] { return KLineChartForm && KLineChartForm->isVisible() && KLineChartForm->History.size() > 10; }));
  EXPECT_EQ(KLineChartForm->Code, code);
  EXPECT_EQ(KLineChartForm->History.back().Date, TTradeForm::ServerDay());
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
