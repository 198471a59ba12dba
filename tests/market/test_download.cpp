// The market-data export download and the chart download thread, against the exchange
// simulator: the records as parsed, the request texts, the conversions and left-out rows, a
// failed download's box and a handler whose window is gone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "HttpClient.h"
#include "HttpParameter.h"
#include "MarketDownload.h"
#include "Messages.h"
#include "ThreadRecvData.h"
#include "exsim.h"
#include "wait_until.h"
#include "window_sim.h"

namespace {

// A day row of 28 fields.
AnsiString DayRow(const AnsiString& date, const AnsiString& high, const AnsiString& low, const AnsiString& count,
                  const AnsiString& volume = "1000") {
  return date + "~019001~国债~100.1~0~0~0~99.8~0~" + high + "~0~" + low + "~0~100.2346~0~100.05~0~100.3~0~" + volume +
         "~100234.5~" + count + "~0~0~09:30:00~11:30:00~13:00:00~15:00:00";
}
AnsiString DealRow(const AnsiString& net, const AnsiString& no, const AnsiString& time = "09:31:05") {
  return "2024-01-02~" + time + "~019001~" + net + "~101.2~3.45678~1000~1234.9~" + no;
}

class Download : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = StartWindowSim("zuser", quiet);
    client = std::make_unique<THttpClient>();
  }
  void TearDown() override {
    client.reset();
    StopWindowSim(sim, quiet);
  }
  AnsiString LastMsg() { return sim->Requests().back().msg; }
  std::unique_ptr<ScopedMessageRecorder> quiet;
  std::unique_ptr<exsim::Server> sim;
  std::unique_ptr<THttpClient> client;
};

TEST(DownloadRecords, ParsesRowsIntoZeroPaddedRecords) {
  DBMARKET_TAG d;
  std::memset(&d, 0, sizeof d);
  ParseDailyMarket(d, DayRow("2024-01-02", "101", "99", "7", "4294968296"));
  EXPECT_STREQ(d.Date, "2024-01-02");
  EXPECT_STREQ(d.Name, "国债");
  EXPECT_EQ(d.Name[5], 0);  // padded after the short text
  EXPECT_DOUBLE_EQ(d.AvgPrice, 100.2346);
  EXPECT_DOUBLE_EQ(d.LastAvg, 100.05);
  EXPECT_EQ(d.Volume, 1000);  // 2^32 + 1000: the low 32 bits
  EXPECT_EQ(d.DealCount, 7);
  EXPECT_STREQ(d.CloseTime, "15:00:00");
  // A name longer than its array is cut at a character boundary.
  AnsiString row = DayRow("2024-01-02", "101", "99", "7");
  row.replace(row.find("国债"), 4, "一二三四五六七");
  std::memset(&d, 0, sizeof d);
  ParseDailyMarket(d, row);
  EXPECT_STREQ(d.Name, "一二三四五六");

  DBTRADEDETAIL_TAG t{};
  ParseTradeDetail(t, DealRow("100.2346", "12"));
  EXPECT_STREQ(t.Time, "09:31:05");
  EXPECT_STREQ(t.Code, "019001");
  EXPECT_EQ(t.TradeNo, 12);
  const char* bad[] = {"2024-01-02~09:31:05~019001~abc~1~1~1~1~1", "2024-01-02~09:31:05~019001~1~1~1~1~1~",
                       "2024-01-02~09:31:05~019001~1~1~1~1~1"};
  for (const char* b : bad) EXPECT_THROW(ParseTradeDetail(t, b), Exception) << b;
}

TEST(DownloadRecords, ConvertsAndLeavesOutDaysAndDeals) {
  std::vector<TStockHistory> days;
  const struct {
    const char* high;
    const char* low;
    const char* count;
    bool kept;
  } dayCases[] = {{"101", "99", "7", true}, {"101", "99", "0", false}, {"99", "101", "7", false}, {"100", "100", "1", true}};
  for (const auto& c : dayCases) {
    DBMARKET_TAG d{};
    ParseDailyMarket(d, DayRow("2024-01-02", c.high, c.low, c.count));
    const size_t before = days.size();
    AppendHistory(d, days);
    EXPECT_EQ(days.size() > before, c.kept) << c.high << " " << c.low << " " << c.count;
  }
  ASSERT_FALSE(days.empty());
  EXPECT_EQ(days[0].Date, 20240102);
  EXPECT_EQ(days[0].AvgPrice, 100235);
  EXPECT_EQ(days[0].OpenTime, 93000);
  EXPECT_EQ(days[0].CloseTime, 150000);

  std::vector<TStockDeal> deals;
  const struct {
    const char* net;
    const char* no;
    bool kept;
  } dealCases[] = {{"100.2346", "5", true}, {"0", "6", false}, {"100", "0", false}};
  for (const auto& c : dealCases) {
    DBTRADEDETAIL_TAG t{};
    ParseTradeDetail(t, DealRow(c.net, c.no));
    const size_t before = deals.size();
    AppendDeal(t, deals);
    EXPECT_EQ(deals.size() > before, c.kept) << c.net << " " << c.no;
  }
  ASSERT_EQ(deals.size(), 1u);
  EXPECT_EQ(deals[0].NetPrice, 100235);
  EXPECT_EQ(deals[0].Yield, 34568);
  EXPECT_EQ(deals[0].Amount, 1234);  // truncated, not rounded
  EXPECT_EQ(deals[0].Time, 93105);
  // A time that is none raises.
  DBTRADEDETAIL_TAG t{};
  ParseTradeDetail(t, DealRow("100", "7", "25:00:00"));
  EXPECT_THROW(AppendDeal(t, deals), Exception);
}

TEST_F(Download, RequestTextsRowsAndFailures) {
  std::vector<DBTRADEDETAIL_TAG> deals;
  DownloadTradeDetail(client.get(), "019001", "-2", deals);
  EXPECT_EQ(LastMsg(), "3071019001-2");
  EXPECT_EQ(sim->Requests().back().path, "zori/logic/quote/ExportTransfer.zq");
  ASSERT_EQ(deals.size(), 8u);
  // the second latest business day before the exchange's (2024-01-02, after New Year's Day)
  EXPECT_STREQ(deals[0].Date, "2023-12-28");
  DownloadTradeDetail(client.get(), "019001", "20231227", deals);
  EXPECT_EQ(deals.size(), 8u);
  DownloadTradeDetail(client.get(), "999999", "-1", deals);  // an empty reply
  EXPECT_TRUE(deals.empty());

  std::vector<DBMARKET_TAG> days;
  DownloadDailyMarket(client.get(), "019001", days);
  EXPECT_EQ(LastMsg(), "3070019001");
  EXPECT_EQ(days.size(), 120u);

  // The third of five rows does not convert: the two before it stay.
  const AnsiString five = "DATE~TIME~BOND_ID~NET_PRICE~FULL_PRICE~YIELD~VOLUME~AMOUNT~TRADE_NO\n" + DealRow("1", "1") +
                          "\n" + DealRow("1", "2") + "\n" + DealRow("abc", "3") + "\n" + DealRow("1", "4") + "\n" +
                          DealRow("1", "5") + "\n";
  sim->SetTable("marketdeals", five);
  EXPECT_THROW(DownloadTradeDetail(client.get(), "019001", "20240102", deals), Exception);
  EXPECT_EQ(deals.size(), 2u);
  // A trailing "^" gives no row; a short row fails.
  const struct {
    const char* reply;
    size_t rows;
    bool fails;
  } replies[] = {{"2024-01-02~09:31:05~019001~1~1~1~1~1~9", 1, false},
                 {"2024-01-02~09:31:05~019001~1~1~1~1~1~9^", 1, false},
                 {"2024-01-02~09:31:05~019001~1~1~1~1~1~9^2024-01-02~09:31:05", 1, true}};
  for (const auto& r : replies) {
    exsim::Fault f;
    f.kind = exsim::Fault::Raw;
    f.path = "ExportTransfer";
    f.status = 200;
    f.contentType = "text/plain";
    f.text = r.reply;
    sim->AddFault(f);
    bool failed = false;
    try {
      DownloadTradeDetail(client.get(), "019001", "-1", deals);
    } catch (const Exception&) {
      failed = true;
    }
    EXPECT_EQ(failed, r.fails) << r.reply;
    EXPECT_EQ(deals.size(), r.rows) << r.reply;
  }
  // A server failure leaves nothing.
  exsim::Fault f;
  f.kind = exsim::Fault::AppError;
  f.path = "ExportTransfer";
  f.text = "E:无数据";
  sim->AddFault(f);
  EXPECT_THROW(DownloadDailyMarket(client.get(), "019001", days), Exception);
  EXPECT_TRUE(days.empty());
}

TEST_F(Download, ThreadDeliversToItsWindowOnTheMainThread) {
  ScopedMessageRecorder boxes;
  QObject window;
  TStockQuote q{};
  std::memcpy(q.Code, "019001", 6);
  std::vector<size_t> got;
  bool onMain = false;
  auto* daily = new TThreadRecvData(q);
  daily->SetOnTerminate(&window, [&](TThreadRecvData* t) {
    onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
    EXPECT_TRUE(t->Finished);
    EXPECT_FALSE(t->Intraday);
    got.push_back(t->Days.size());
  });
  QPointer<TThreadRecvData> watch = daily;
  daily->Resume();
  ASSERT_TRUE(WaitFor([&] { return watch.isNull(); }));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], 118u);  // 120 days less one without deals and one with its high below its low
  EXPECT_TRUE(onMain);
  EXPECT_TRUE(boxes->Boxes().empty());

  // Two earlier days, each delivered on its own.
  got.clear();
  for (const char* day : {"-1", "-2"}) {
    auto* t = new TThreadRecvData("019001", day);
    t->SetOnTerminate(&window, [&](TThreadRecvData* s) { got.push_back(s->Deals.size()); });
    t->Resume();
  }
  ASSERT_TRUE(WaitFor([&] { return got.size() == 2; }));
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<size_t>{7, 7}));  // each of those days has one deal left out

  // A failure: the box owned by no window, then the handler with nothing.
  exsim::Fault f;
  f.kind = exsim::Fault::AppError;
  f.path = "ExportTransfer";
  f.text = "E:服务器忙";
  sim->AddFault(f);
  got.clear();
  auto* failing = new TThreadRecvData(q);
  failing->SetOnTerminate(&window, [&](TThreadRecvData* t) {
    EXPECT_TRUE(t->Finished);
    EXPECT_EQ(boxes->Boxes().size(), 1u);  // the box came first
    got.push_back(t->Days.size());
  });
  failing->Resume();
  ASSERT_TRUE(WaitFor([&] { return got.size() == 1; }));
  EXPECT_EQ(got[0], 0u);
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].owner, nullptr);
  EXPECT_EQ(boxes->Boxes()[0].caption, "日线数据下载");
  EXPECT_EQ(boxes->Boxes()[0].text.rfind("下载失败，原因：", 0), 0u) << boxes->Boxes()[0].text;
  EXPECT_NE(boxes->Boxes()[0].text.find("服务器忙"), AnsiString::npos);
  EXPECT_EQ(boxes->Boxes()[0].kind, MessageKind::Information);

  // A window gone before the end: its handler never runs, the thread still frees itself.
  auto gone = std::make_unique<QObject>();
  bool ran = false;
  auto* orphan = new TThreadRecvData("019001", "-1");
  orphan->SetOnTerminate(gone.get(), [&](TThreadRecvData*) { ran = true; });
  QPointer<TThreadRecvData> orphanWatch = orphan;
  orphan->Resume();
  gone.reset();
  ASSERT_TRUE(WaitFor([&] { return orphanWatch.isNull(); }));
  EXPECT_FALSE(ran);

  // At the end of the program a slow download is waited for: its handler runs, it is freed,
  // and one never started is freed too.
  exsim::Fault slow;
  slow.kind = exsim::Fault::Delay;
  slow.path = "ExportTransfer";
  slow.delayMs = 300;
  sim->AddFault(slow);
  got.clear();
  auto* late = new TThreadRecvData("019001", "-1");
  late->SetOnTerminate(&window, [&](TThreadRecvData* t) { got.push_back(t->Deals.size()); });
  QPointer<TThreadRecvData> lateWatch = late, idle = new TThreadRecvData("019001", "-2");
  late->Resume();
  TThreadRecvData::WaitForDownloads();
  EXPECT_EQ(got, (std::vector<size_t>{7}));
  EXPECT_TRUE(lateWatch.isNull());
  EXPECT_TRUE(idle.isNull());
}

}  // namespace
