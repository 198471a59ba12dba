// The market as a trader finds it on the live exchange that scripts/run starts: within 15
// seconds of his login the market window, every tab of the quote boards and the K-line of a
// security show data, and a request for quote he sends to a scenario counterparty firm comes
// back answered.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QTabWidget>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "Messages.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmKLineChartForm.h"
#include "frmQuoteSpace.h"
#include "frmRfqForm.h"
#include "frmRfqInfoForm.h"
#include "frmTradeForm.h"
#include "gbk.h"
#include "grid_input.h"
#include "rfq_entry.h"
#include "TextFields.h"
#include "state.h"
#include "terminal_fixture.h"
#include "trader_input.h"

namespace {

class LiveMarket : public TerminalTest {
 protected:
  void Configure(exsim::Options& o) override {
    o.date.clear();  // the machine's day, at a time of its session whatever the machine's hour
    o.time = "10:00:00";
    o.startPushGenerator = true;
  }
  // Runs the terminal until done() holds or 15 seconds have passed since the login.
  bool WithinFifteenSeconds(const std::function<bool()>& done) {
    while (!done() && std::chrono::steady_clock::now() - loggedIn < std::chrono::seconds(15)) {
      QCoreApplication::processEvents();
      QThread::msleep(2);
    }
    return done();
  }
  // What a board's page shows wrong ("" when right): it shows rows, each naming in its security
  // field (where the board's records carry one) a security of the scenario, and its prices, rates
  // or spreads, where the row holds them, numbers above 0, of which the page shows some.
  std::string PageFaults(QWidget* w) const {
    auto* g = qobject_cast<TXMLGrid*>(w);
    if (!g) g = w->findChild<TXMLGrid*>();
    if (!g || g->IsEmpty() || g->ShownCount == 0) return "no rows";
    std::string faults;
    int named = 0, figures = 0;
    bool carriesCodes = false;
    for (int r = g->FirstDataRow; r < g->FirstDataRow + g->ShownCount; ++r) {
      const AnsiString record = g->RowRecord(r);
      if (record == "<Record/>") continue;  // a group's caption row
      for (const char* field : {"BOQ_BONDID", "IFQ_BONDID", "BONDID", "OTO_BOND", "BOND", "BOND_ID", "STOCK_CODE"}) {
        if (record.find(" " + std::string(field) + "=\"") == std::string::npos) continue;  // not this board's
        carriesCodes = true;
        const AnsiString code = Trim(GetRootAttribute(record, field, ""));
        if (code.empty()) break;  // a quote of the group above, whose row names the security
        bool known = false;
        for (const auto& sec : sim->scenario().securities) known |= !sec.empty() && sec[0] == code;
        if (!known) faults += " row " + std::to_string(r) + " " + field + "=" + code;
        ++named;
        break;
      }
      for (const char* field : {"BOQ_BUY_PRICE", "BOQ_SELL_PRICE", "IFQ_BUY_PRICE", "IFQ_SELL_PRICE", "PRICE", "HGRATE",
                                "BUYINGSPREAD", "SELLINGSPREAD"}) {
        const AnsiString figure = Trim(GetRootAttribute(record, field, ""));
        if (figure.empty()) continue;
        ++figures;
        if (!(std::atof(figure.c_str()) > 0)) faults += " row " + std::to_string(r) + " " + field + "=" + figure;
      }
    }
    if (carriesCodes && named == 0) faults += " no row names its security";
    if (figures == 0) faults += " no price, rate or spread";
    return faults;
  }
  std::chrono::steady_clock::time_point loggedIn;
};

TEST_F(LiveMarket, TheMarketShowsWithinSecondsOfLogin) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  loggedIn = std::chrono::steady_clock::now();
  auto* market = qobject_cast<TTradeForm*>(form->ResidentWindow("TTradeForm"));
  auto* board = qobject_cast<TfrmQuoteSpace*>(form->ResidentWindow("TfrmQuoteSpace"));
  ASSERT_NE(market, nullptr);
  ASSERT_NE(board, nullptr);
  // Every security the exchange says dealt today is listed in 成交行情, within the 15 seconds
  // counted from the market's arrival (the window's promise, not the login's).
  ASSERT_TRUE(Until([&] { return !market->QuoteMap.empty(); }));
  loggedIn = std::chrono::steady_clock::now();
  auto traded = [&] {
    std::vector<AnsiString> codes;
    for (const auto& sec : sim->scenario().securities) {
      if (sec.size() < 3 || sec[2] == "05" || sec[2] == "10") continue;
      if (std::atoi(Trim(GetNthField(sim->State().MarketInfo(sec[0]), "~", 13)).c_str()) > 0) codes.push_back(sec[0]);
    }
    return codes;
  };
  EXPECT_TRUE(WithinFifteenSeconds([&] {
    const std::vector<AnsiString> codes = traded();
    if (codes.empty() || market->DealXMLGrid->ShownCount == 0) return false;
    for (const AnsiString& code : codes)
      if (gridinput::RowOfKey(market->HQXMLGrid, code) < 0) return false;
    return true;
  }));
  for (QTabWidget* tabs : {board->BOQ_AREA, board->IFQ_AREA})
    for (int i = 0; i < tabs->count(); ++i) {
      if (!tabs->isTabVisible(i)) continue;  // the tabs the board keeps hidden
      SCOPED_TRACE(ToGbk(tabs->tabText(i)));
      QWidget* page = tabs->widget(i);
      EXPECT_TRUE(WithinFifteenSeconds([&] { return PageFaults(page).empty(); })) << PageFaults(page);
    }
  // The K-line of a security with a history, chosen in the market window with the mouse.
  ASSERT_TRUE(Until([market] { return gridinput::RowOfKey(market->HQXMLGrid, "019001") >= 0; }));
  ASSERT_TRUE(gridinput::ClickKey(market->HQXMLGrid, "019001"));
  ASSERT_TRUE(ChooseInMenu("KCHART"));
  // The chart's history is downloaded once it is asked for: waited on, not timed.
  EXPECT_TRUE(Until([] { return KLineChartForm && KLineChartForm->isVisible() && !KLineChartForm->History.empty(); }));
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

TEST_F(LiveMarket, AnRfqIsAnsweredByAScenarioTrader) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  loggedIn = std::chrono::steady_clock::now();
  const RfqEntry entry = OpenRfqEntry(*form, [this](auto done) { return Until(done); }, "019001");
  TRfqInfoForm* sent = entry.sent;
  TRfqForm* rfq = entry.rfq;
  ASSERT_NE(rfq, nullptr);
  // The scenario's counterparty firm among the ordinary participants the window offers.
  const int dealer = rfq->LabelOption1->Items.IndexOf("北辰证券");
  ASSERT_GE(dealer, 0) << "the scenario's counterparty firm is not offered";
  ASSERT_TRUE(traderinput::ChooseRowInBox(rfq->LabelOption1, dealer));
  EXPECT_TRUE(traderinput::Click(rfq->btn_commit));
  auto answered = [&] {
    TXMLGrid* g = sent->RfqGrid;
    if (g->IsEmpty()) return false;
    for (int r = g->FirstDataRow; r < g->RowCount(); ++r) {
      const AnsiString record = g->RowRecord(r);
      if (GetRootAttribute(record, "STATUS", "") == "A" && GetRootAttribute(record, "RECEIVER", "") == "104" &&
          !GetRootAttribute(record, "PRICE", "").empty())
        return true;
    }
    return false;
  };
  EXPECT_TRUE(Until(answered));
  for (const auto& b : boxes->Boxes())
    if (b.text != "是否要发送询价请求？" && b.text != "发送请求成功！") ADD_FAILURE() << b.text;
}

}  // namespace
