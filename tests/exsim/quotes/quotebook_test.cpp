// The book of quotes through the traders' requests: a quote, a pending quote, an RFQ read alike
// on the boards, in the firm-quote, pending-quote and RFQ queries, in the own lists and in the
// day's statements of both firms, after every deal; the expected figures are what the traders
// quoted and dealt and the pricing formulas, computed here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "helpers.h"
#include "ledger.h"
#include "other_trader.h"
#include "post_as.h"
#include "scenario_copy.h"
#include "testcerts.h"

namespace {

using exsim::Split;

class QuoteBook : public ExsimTest {
 protected:
  std::string Day() { return server->Clock().Today(); }
  // The records of a query reply (with its count header) or a list reply.
  static std::vector<std::vector<std::string>> Rows(const std::string& reply, bool counted) {
    return ledger::Records(reply, counted);
  }
  // The record whose field at `at` is value; empty when none.
  static std::vector<std::string> Find(const std::vector<std::vector<std::string>>& rows, size_t at,
                                       const std::string& value) {
    for (const auto& r : rows)
      if (r.size() > at && r[at] == value) return r;
    return {};
  }
  // The quote of an order number on a terminal's boards as its polls left it (kind~action~27
  // fields); empty when it left them or never came.
  static std::vector<std::string> OnBoards(OtherTrader& t, char kind, const std::string& order) {
    t.Poll();
    std::vector<std::string> quote;
    for (const std::string& r : t.Seen(2006)) {
      const auto f = Split(r, '~');
      if (f.size() != 29 || f[0] != std::string(1, kind) || f[17] != order) continue;
      quote = f[1] == "D" ? std::vector<std::string>{} : f;
    }
    return quote;
  }
  static std::string Fixed(double v, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
  }
};

// zuser of 101 quotes 019001 both ways; muser of 102 buys from the selling side in two deals,
// then sells into the buying side whole. After each deal the quote reads alike on the boards of
// both firms, in the firm-quote query (quoted, dealt, status), in 101's 双向报价 and 本方确定报价,
// in 101's own and the market's firm-quote statements, and the primary dealers' report.
TEST_F(QuoteBook, AQuoteReadsAlikeInEveryViewAfterEveryDeal) {
  OtherTrader z(*server, "zuser"), m(*server, "muser");
  ASSERT_EQ(z.Post("1000", "019001~1000~99.50~99.80~1000~~~~~11001~~~A101000001~N~~N~~~~~1~~N~ALL~1"), "");
  std::string order;
  for (const auto& r : Rows(z.Query("3000101"), false))
    if (r.size() == 30 && r[1] == "019001" && r[3] == "99.50" && r[4] == "99.80") order = r[14];
  ASSERT_FALSE(order.empty());
  const std::string buy = order + "1", sell = order + "2";
  // the pricing of the quote: T+0, so on the run's day
  const ledger::Schedule schedule = ledger::ScheduleOf(*server, "019001");
  const double interest = ledger::AccruedInterest(schedule, Day());
  struct Step {
    const char* request;  // muser's 1003, "" for the quote as entered
    long long boughtOfSell, soldIntoBuy;
    const char* status;   // ORDER_STATUS
  } steps[] = {
      {"", 0, 0, "1"},
      {"019001~#S~12001~B102000001~B~300", 300, 0, "2"},
      {"019001~#S~12001~B102000001~B~700", 1000, 0, "2"},
      {"019001~#B~12001~B102000001~S~1000", 1000, 1000, "3"},
  };
  for (const Step& st : steps) {
    std::string request = st.request;
    SCOPED_TRACE(request.empty() ? "entered" : request);
    if (!request.empty()) {
      const size_t hash = request.find('#');
      request.replace(hash, 2, request[hash + 1] == 'S' ? sell : buy);
      ASSERT_EQ(m.Post("1003", request), "");
    }
    const long long buyLeft = 1000 - st.soldIntoBuy, sellLeft = 1000 - st.boughtOfSell;
    auto left = [](long long v) { return v > 0 ? std::to_string(v) : std::string(); };
    // the boards of both firms: what is left of each side
    for (OtherTrader* t : {&z, &m}) {
      const auto q = OnBoards(*t, 'B', order);
      if (buyLeft == 0 && sellLeft == 0) {
        EXPECT_TRUE(q.empty());
        continue;
      }
      ASSERT_EQ(q.size(), 29u);
      EXPECT_EQ(q[5] + "|" + q[7] + "|" + q[15], left(buyLeft) + "|" + (buyLeft ? "99.50" : "") + "|" + (buyLeft ? buy : ""));
      EXPECT_EQ(q[12] + "|" + q[10] + "|" + q[16], left(sellLeft) + "|" + (sellLeft ? "99.80" : "") + "|" + (sellLeft ? sell : ""));
      EXPECT_EQ(q[18], Fixed(interest, 4));
    }
    // the firm-quote query of both firms: the quote as entered, what was dealt, its status,
    // full prices and yields of the quote's prices on its settlement day
    for (OtherTrader* t : {&z, &m}) {
      const std::string firm = t == &z ? "101" : "102";
      const auto r = Find(Rows(t->Query("30011~100~0~" + std::string(t == &z ? "101" : "") + "~0~019001~~" + Day() +
                                        "~" + Day() + "~"),
                               true),
                          26, buy);
      ASSERT_EQ(r.size(), 28u) << firm;
      EXPECT_EQ(r[0], Day());
      EXPECT_EQ(r[4] + " " + r[5] + " " + r[6] + " " + r[7], "101 99.50 1000 " + std::to_string(st.soldIntoBuy));
      EXPECT_EQ(r[10] + " " + r[11] + " " + r[12] + " " + r[13], "101 99.80 1000 " + std::to_string(st.boughtOfSell));
      EXPECT_EQ(r[8], Fixed(99.50 + interest, 4));
      EXPECT_EQ(r[14], Fixed(99.80 + interest, 4));
      EXPECT_NEAR(ledger::WorthAt(schedule, Day(), std::atof(r[9].c_str())), 99.50 + interest, 0.01);
      EXPECT_NEAR(ledger::WorthAt(schedule, Day(), std::atof(r[15].c_str())), 99.80 + interest, 0.01);
      EXPECT_EQ(r[16], Fixed(interest, 4));
      EXPECT_EQ(r[17], st.status);
      EXPECT_EQ(r[27], sell);
    }
    // 101's 双向报价 and 本方确定报价: what is left; a quote dealt whole is listed in neither
    const auto own = Find(Rows(z.Query("3000101"), false), 14, order);
    if (buyLeft || sellLeft) {
      ASSERT_EQ(own.size(), 30u);
      EXPECT_EQ(own[2] + "|" + own[5], left(buyLeft) + "|" + left(sellLeft));
    } else {
      EXPECT_TRUE(own.empty());
    }
    z.Poll();
    ASSERT_FALSE(z.Seen(2011).empty());
    const auto firmQuote = Find(Rows(z.Seen(2011).back(), false), 5, order);
    if (buyLeft || sellLeft)
      EXPECT_EQ(firmQuote, (std::vector<std::string>{"019001", left(buyLeft), "99.50", "99.80", left(sellLeft), order, "1"}));
    else
      EXPECT_TRUE(firmQuote.empty());
    // the day's firm-quote statements: 101's own and the market's (seen by 102), quoted and dealt
    const std::vector<std::string> dealt = {"1000", std::to_string(st.soldIntoBuy), "1000",
                                            std::to_string(st.boughtOfSell)};
    auto quoteRow = [](const std::vector<std::vector<std::string>>& rows, size_t buyPrice, size_t sellPrice) {
      for (const auto& r : rows)
        if (r.size() > sellPrice && r[0] == "019001" && r[buyPrice] == "99.50" && r[sellPrice] == "99.80") return r;
      return std::vector<std::string>{};
    };
    const auto mine = quoteRow(Rows(z.Query("3060101" + Day()), false), 2, 6);
    ASSERT_EQ(mine.size(), 17u);
    EXPECT_EQ((std::vector<std::string>{mine[3], mine[4], mine[7], mine[8]}), dealt);
    EXPECT_EQ(mine[5] + " " + mine[9], "T10101 T10101");
    const auto market = quoteRow(Rows(m.Query("3065102" + Day()), false), 3, 7);
    ASSERT_EQ(market.size(), 17u);
    EXPECT_EQ((std::vector<std::string>{market[4], market[5], market[8], market[9]}), dealt);
    EXPECT_EQ(market[2] + " " + market[6], "东方证券交易商 东方证券交易商");
    // the primary dealers' report: 101 is one; the quote is listed while it stands
    const auto report = quoteRow(Rows(z.Query("3067101" + Day()), false), 3, 6);
    if (buyLeft || sellLeft) {
      ASSERT_EQ(report.size(), 9u);
      EXPECT_EQ(report[2], "东方证券交易商");
      EXPECT_EQ((std::vector<std::string>{report[4], report[5], report[7], report[8]}), dealt);
    } else {
      EXPECT_TRUE(report.empty());
    }
  }
  // a side dealt whole deals no more
  EXPECT_EQ(m.Post("1003", "019001~" + sell + "~12001~B102000001~B~1"), "!!!E1003:报价不存在");
}

// muser's pending quote buys 019002; zuser offers 300 and muser deals: the pending board keeps
// 700 on the boards of both firms, muser's pending-quote query the quote with its status, his
// 双向报价 what is left and his pending-quote statement what was quoted and dealt; the 700 dealt
// as well, the quote leaves his 双向报价.
TEST_F(QuoteBook, APendingQuoteReadsAlikeAfterItsDeal) {
  OtherTrader z(*server, "zuser"), m(*server, "muser");
  ASSERT_EQ(m.Post("1000", "019002~~~~~1000~99.5~~~12001~~~B102000001~N~~N~~~~~1~~N~ALL~1"), "");
  std::string order;
  for (const auto& r : Rows(m.Query("3000102"), false))
    if (r.size() == 30 && r[1] == "019002" && r[6] == "1000" && r[7] == "99.5") order = r[14];
  ASSERT_FALSE(order.empty());
  const std::string buy = order + "3";
  const AnsiString offer = z.Post("1004", "019002~" + buy + "~11001~A101000001~S~300");
  ASSERT_EQ(offer.size(), 10u) << offer;
  ASSERT_EQ(m.Post("1006", "019002~" + offer + "~S"), "");
  for (OtherTrader* t : {&z, &m}) {
    const auto q = OnBoards(*t, 'I', order);
    ASSERT_EQ(q.size(), 29u);
    EXPECT_EQ(q[4] + " " + q[5] + " " + q[7] + " " + q[15], "102 700 99.5 " + buy);
  }
  // the quoting firm's query (a firm reads its own quotes there)
  const auto r =
      Find(Rows(m.Query("30021~100~0~102~0~019002~~" + Day() + "~" + Day() + "~"), true), 18, buy);
  ASSERT_EQ(r.size(), 20u);
  EXPECT_EQ(r[4] + " " + r[5] + " " + r[6] + " " + r[15], "102 99.5 1000 2");
  EXPECT_EQ(Find(Rows(m.Query("3000102"), false), 14, order)[6], "700");
  const auto own = Find(Rows(m.Query("3061102" + Day()), false), 2, "99.5");
  ASSERT_EQ(own.size(), 11u);
  EXPECT_EQ(own[3] + " " + own[4] + " " + own[5], "1000 300 T10204");
  // the 700 left dealt too: the quote, dealt whole, leaves muser's 双向报价
  const AnsiString rest = z.Post("1004", "019002~" + buy + "~11001~A101000001~S~700");
  ASSERT_EQ(rest.size(), 10u) << rest;
  ASSERT_EQ(m.Post("1006", "019002~" + rest + "~S"), "");
  EXPECT_TRUE(Find(Rows(m.Query("3000102"), false), 14, order).empty());
}

// The scenario's quotes, entered at the start, read alike on the boards a terminal gets at the
// start of a live run and in the queries: every firm and pending quote of the day in the queries
// reaches the boards, and every one of the boards is the query's row of its side orders with its
// volume whole, nothing dealt, valid, today; the primary dealers' report lists the firm quotes of
// participants of type M only.
TEST(QuoteBookLive, TheScenariosQuotesReadAlikeOnTheBoardsAndInTheQueries) {
  exsim::Options o;
  o.date = "scenario";
  exsim::Scenario scenario = exsim::LoadScenario(EXSIM_DEFAULT_SCENARIO);
  scenario.timelineSteps = 0;  // the day's market as it stands, nothing moves it
  scenario.clockIntervalMs = 0;
  o.scenario = scenario;
  exsim::Server server(o);
  server.Start();
  const std::string day = server.Clock().Today();
  OtherTrader m(server, "muser");  // role M: every participant's quotes
  const auto firm = ledger::Records(m.Query("30011~100000~~~~~~" + day + "~" + day + "~"), true);
  const auto pending = ledger::Records(m.Query("30021~100000~~~~~~" + day + "~" + day + "~"), true);
  ASSERT_GT(firm.size(), 10u);
  ASSERT_GT(pending.size(), 0u);
  // the interest in the unit of the prices, four decimals, also where no side is left
  for (const auto& r : firm) {
    ASSERT_GT(r.size(), 16u);
    const size_t dot = r[16].find('.');
    EXPECT_TRUE(dot != std::string::npos && r[16].size() == dot + 5) << r[2] << " " << r[16];
  }
  std::map<std::string, std::vector<std::string>> boards;  // kind and order
  std::set<std::string> sides;                             // the side orders on the boards
  auto seenAll = [&] {
    m.Poll();
    boards.clear();
    sides.clear();
    for (const std::string& r : m.Seen(2006)) {
      const auto f = Split(r, '~');
      if (f.size() != 29) continue;
      if (f[1] == "D") boards.erase(f[0] + f[17]);
      else boards[f[0] + f[17]] = f;
    }
    for (const auto& [key, q] : boards) sides.insert({key[0] + q[15], key[0] + q[16]});
    for (const auto& r : firm)
      for (size_t at : {26, 27})
        if (!r[at].empty() && !sides.count("B" + r[at])) return false;
    for (const auto& r : pending)
      for (size_t at : {18, 19})
        if (!r[at].empty() && !sides.count("I" + r[at])) return false;
    return true;
  };
  ASSERT_TRUE(testwait::UntilPausing(seenAll, 25));
  auto find = [](const std::vector<std::vector<std::string>>& rows, size_t at, const std::string& value) {
    for (const auto& r : rows)
      if (r.size() > at && r[at] == value) return r;
    return std::vector<std::string>{};
  };
  size_t dealerQuotes = 0;
  for (const auto& [key, q] : boards) {
    SCOPED_TRACE(key);
    const bool isFirm = key[0] == 'B';
    const bool buys = !q[5].empty();
    // the side's order (13 buying, 14 selling) in the query's NO_BUY / NO_SELL
    const auto r = isFirm ? find(firm, buys ? 26 : 27, q[buys ? 15 : 16]) : find(pending, buys ? 18 : 19, q[buys ? 15 : 16]);
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0], day);
    EXPECT_EQ(r[2], q[2]);
    if (isFirm) {
      EXPECT_EQ(r[4] + "|" + r[5] + "|" + r[6] + "|" + r[7] + "|" + r[9], q[4] + "|" + q[7] + "|" + q[5] + "|" +
                                                                           (buys ? "0" : "") + "|" + q[6]);
      EXPECT_EQ(r[10] + "|" + r[11] + "|" + r[12] + "|" + r[13] + "|" + r[15],
                q[13] + "|" + q[10] + "|" + q[12] + "|" + (q[12].empty() ? "" : "0") + "|" + q[11]);
      EXPECT_EQ(r[16], q[18]);
      EXPECT_EQ(r[17], "1");
      const exsim::Participant* p = server.scenario().FindParticipant(q[buys ? 4 : 13]);
      dealerQuotes += p && p->type == "M";
    } else {
      EXPECT_EQ(r[4] + "|" + r[5] + "|" + r[6] + "|" + r[11] + "|" + r[14], q[4] + "|" + q[7] + "|" + q[5] + "|" +
                                                                            q[12] + "|" + q[18]);
      EXPECT_EQ(r[15], "1");
    }
    // the yield of a price is that of its full price (price + the quote's interest)
    const ledger::Schedule schedule = ledger::ScheduleOf(server, q[2]);
    if (schedule.coupon > 0 && buys && !q[6].empty()) {
      EXPECT_NEAR(ledger::WorthAt(schedule, day, std::atof(q[6].c_str())),
                  std::atof(q[7].c_str()) + std::atof(q[18].c_str()), 0.02);
    }
  }
  std::set<std::string> dealers;
  for (const exsim::Participant& p : server.scenario().participants)
    if (p.type == "M") dealers.insert(p.name);
  OtherTrader z(server, "zuser");
  const auto report = ledger::Records(z.Query("3067101" + day), false);
  EXPECT_GT(dealerQuotes, 0u);
  EXPECT_EQ(report.size(), dealerQuotes);
  for (const auto& r : report) EXPECT_TRUE(dealers.count(r.at(2))) << r.at(2);
  server.Stop();
}

// An RFQ of the scenario answered by the receiving firm reads answered in both firms' RFQ
// queries, and its answer reaches the sender's list at login, where it can be taken.
TEST_F(QuoteBook, AnAnsweredRfqOfTheScenarioCanBeTakenAndReadsAnsweredThenDealt) {
  OtherTrader z(*server, "zuser"), q(*server, "quser");
  auto status = [&](OtherTrader& t, const std::string& firm) {
    const auto r = Find(Rows(t.Query("30031~100~0~" + firm + "~0~155001~~" + Day() + "~" + Day() + "~"), true), 16,
                        "400003");
    return r.empty() ? std::string("none") : r[8];
  };
  EXPECT_EQ(status(z, "101"), "2");  // 已回复
  EXPECT_EQ(status(q, "102"), "2");
  // zuser logs in as the terminal does; the answer comes with the day's open RFQs
  Login("zuser", kZpassMd5);
  std::vector<long long> last(25, 0);
  std::string answer;
  testwait::UntilPausing(
      [&] {
        const std::vector<std::string> items = PollAs(*server, session, &last);
        for (const std::string& r : PollRecords(items[7])) {
          const auto f = Split(r, '~');
          if (f.size() > 11 && f[0] == "S" && f[2] == "400003" && f[11] == "A") answer = r;
        }
        return !answer.empty();
      },
      20);
  ASSERT_FALSE(answer.empty());
  const auto a = Split(answer, '~');
  EXPECT_EQ(a[6] + " " + a[7] + " " + a[5], "100.2500 102 5000");
  const size_t dealt = server->State().Deals().size();  // the scenario's deals of the day
  ASSERT_EQ(PostAs(*server, session, "1012", "155001~" + a[10] + "~400003"), "");
  EXPECT_EQ(status(z, "101"), "4");  // 已成交
  EXPECT_EQ(status(q, "102"), "4");
  ASSERT_EQ(server->State().Deals().size(), dealt + 1);
  EXPECT_DOUBLE_EQ(server->State().Deals().back().price, 100.25);
  EXPECT_EQ(server->State().Deals().back().volume, 5000);
}

// A quote, an RFQ and an agreement-trade entry on an account the trader does not hold are
// refused, at his unit and at the depository's; a bond-custody account of his firm at the
// depository's unit is his.
TEST_F(QuoteBook, AnAccountTheTraderDoesNotHoldIsRefused) {
  OtherTrader z(*server, "zuser");
  struct Case {
    const char* cmd;
    const char* msg;
    const char* reply;
  } cases[] = {
      {"1000", "019001~1000~100.5~~~~~~~20002~~~B102000001~N~~N~~~~~2~0~N~ALL~1", "!!!E1000:证券账户或交易单元错误"},
      {"1000", "019001~1000~100.5~~~~~~~11001~~~B102000001~N~~N~~~~~1~~N~ALL~1", "!!!E1000:证券账户或交易单元错误"},
      {"1008", "019001~B102000001~12001~2000~B~102~~1~0~N~N~1", "!!!E1008:证券账户或交易单元错误"},
      {"1014", "019001~B102000001~~99.5~100~12001~~009~0~~", "!!!E1014:证券账户或交易单元错误"},
      {"1000", "019001~1000~100.5~~~~~~~20002~~~A0000000101~N~~N~~~~~2~0~N~ALL~1", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(z.Post(c.cmd, c.msg), c.reply) << c.cmd << " " << c.msg;
}

// The warrant holdings of an account take the day's buys and sells from its warrant deals.
TEST_F(QuoteBook, WarrantHoldingsAgreeWithTheDaysWarrantDeals) {
  OtherTrader z(*server, "zuser");
  const auto deals = Rows(z.Query("31021~100~0~101~0~~" + Day() + "~" + Day() + "~~~~"), true);
  const auto holdings = Rows(z.Query("31031~100~0~101~0~~~" + Day() + "~"), true);
  ASSERT_FALSE(holdings.empty());
  for (const auto& h : holdings) {
    SCOPED_TRACE(h[0] + " " + h[1]);
    long long bought = 0, sold = 0;
    for (const auto& d : deals)
      if (d[4] == h[0] && d[2] == h[1]) (d[5] == "B" ? bought : sold) += std::atoll(d[11].c_str());
    EXPECT_EQ(h[5], std::to_string(bought));
    EXPECT_EQ(h[8], std::to_string(sold));
    EXPECT_EQ(std::atoll(h[3].c_str()),
              std::atoll(h[2].c_str()) + bought - sold + std::atoll(h[9].c_str()) - std::atoll(h[10].c_str()));
  }
  // one of them traded today
  bool traded = false;
  for (const auto& h : holdings) traded = traded || h[5] != "0" || h[8] != "0";
  EXPECT_TRUE(traded);
}

// A paged query's next page after the table changed reads the changed table: the count and the
// rows follow the new quote.
TEST_F(QuoteBook, AFollowingPageReadsTheTableAsItStandsNow) {
  OtherTrader m(*server, "muser");
  const std::string query = "~5~~~~~~" + Day() + "~" + Day() + "~";
  const auto count = [](const std::string& reply) { return std::atol(reply.substr(0, 10).c_str()); };
  const std::string first = m.Query("3001" + std::string("1") + query), second = m.Query("30012" + query);
  EXPECT_EQ(count(first), count(second));
  EXPECT_NE(first.substr(10), second.substr(10));
  ASSERT_EQ(m.Post("1000", "019001~1000~99.11~~~~~~~12001~~~B102000001~N~~N~~~~~1~~N~ALL~1"), "");
  const std::string after = m.Query("30012" + query);
  EXPECT_EQ(count(after), count(second) + 1);
  const std::string all = m.Query("30011~100000~~~~~~" + Day() + "~" + Day() + "~");
  EXPECT_NE(all.find("~99.11~1000~0~"), std::string::npos);
}

}  // namespace

namespace {

// A deal takes the price type of the quote it was made on, the one its security states: 019001
// at its net price ("1"), and 128001, restated here as quoted at its full price ("2", item 12),
// in the deal detail of both sides and in both firms' day statements.
TEST(QuotePriceType, ADealIsOfItsSecuritysPriceTypeInEveryRecord) {
  namespace fs = std::filesystem;
  const std::string dir = testcerts::TempDir("exsim-pricetype");
  fs::copy(EXSIM_DEFAULT_SCENARIO, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  scenariocopy::RestateSecurity(dir, "128001", 12, "2");
  exsim::Options o;
  o.date = "scenario";
  o.scenarioDir = dir;
  o.startPushGenerator = false;
  exsim::Server server(o);
  server.Start();
  {
    OtherTrader z(server, "zuser"), m(server, "muser");
    // each security at the price type it states: 019001 its net price ("1"), 128001 its full one
    for (const auto& [code, type] : {std::pair<std::string, std::string>{"019001", "1"}, {"128001", "2"}}) {
      SCOPED_TRACE(code);
      ASSERT_EQ(z.Post("1000", code + "~1000~99.50~99.80~1000~~~~~11001~~~A101000001~N~~N~~~~~1~~N~ALL~1"), "");
      std::string order;
      for (const auto& r : ledger::Records(z.Query("3000101"), false))
        if (r.size() == 30 && r[1] == code) order = r[14];
      ASSERT_FALSE(order.empty());
      const char* const tables[] = {"dealdetails", "stmtdeals"};
      std::map<std::string, size_t> before;
      for (const char* table : tables) before[table] = server.GetTable(table).rows.size();
      ASSERT_EQ(m.Post("1003", code + "~" + order + "2~12001~B102000001~B~300"), "");
      for (const char* table : tables) {
        SCOPED_TRACE(table);
        const exsim::Table t = server.GetTable(table);
        std::vector<std::string> types;  // the rows the deal added
        for (size_t i = before[table]; i < t.rows.size(); ++i)
          types.push_back(t.Value(t.rows[i], "BOND_ID") + " " + exsim::Trim(t.Value(t.rows[i], "ABSPRICE")));
        EXPECT_EQ(types, (std::vector<std::string>{code + " " + type, code + " " + type}));  // both sides
      }
    }
  }
  server.Stop();
  fs::remove_all(dir);
}

// A quote published to named participants, their codes run together as the entry sends them
// ("102103"), is listed back (3000) with each code closed by "*", as the list reads it when the
// quote is changed; a code of no participant, or none, is refused.
TEST_F(QuoteBook, AQuoteToNamedParticipantsListsThemEachClosed) {
  OtherTrader z(*server, "zuser");
  struct Case {
    const char *sent, *listed, *object;
  } cases[] = {
      {"102103", "102*103*", "部分对象"},
      {"103", "103*", "部分对象"},
      {"102*103*", "102*103*", "部分对象"},
      {"ALL", "ALL", "全市场"},
      {"102999", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  int price = 90;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    const std::string bid = std::to_string(++price) + ".10";
    const AnsiString reply =
        z.Post("1000", "019001~1000~" + bid + "~~~~~~~11001~~~A101000001~N~~N~~~~~1~~N~" + c.sent + "~1");
    if (!c.listed) {
      EXPECT_EQ(reply, "!!!E1000:发布对象错误");
      continue;
    }
    ASSERT_EQ(reply, "");
    std::vector<std::string> own;
    for (const auto& r : Rows(z.Query("3000101"), false))
      if (r.size() == 30 && r[1] == "019001" && r[3] == bid) own = r;
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own[28], c.listed);
    EXPECT_EQ(own[0], c.object);
  }
}

}  // namespace
