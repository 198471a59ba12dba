// The exchange's one book: a deal of an RFQ answered and taken in every view of both firms (the
// ledger check), the statuses that move with it, the contracts that live through their states
// and refuse what their state does not allow, and the scenario that a trader reads as right.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "contracts.h"
#include "figures.h"
#include "helpers.h"
#include "ledger.h"
#include "other_trader.h"
#include "post_as.h"

using namespace exsim;

namespace {

class BookTest : public ExsimTest {
 protected:
  void SetUp() override {
    ExsimTest::SetUp();
    stated = server->State().Deals().size();
  }
  // The deals of the book after those the scenario states (its deals of the day, its auctions'
  // awards), which it holds from the start.
  std::vector<Deal> RunDeals() const {
    const std::vector<Deal> all = server->State().Deals();
    return {all.begin() + static_cast<long>(std::min(all.size(), stated)), all.end()};
  }
  size_t stated = 0;
};

std::string Column(const Table& t, const std::string& column, const std::string& key, const std::string& value) {
  for (const auto& row : t.rows)
    if (Trim(t.Value(row, key)) == value) return t.Value(row, column);
  return "";
}

// The sending firm's row of an RFQ of a security, direction and quantity (not one of its
// answers).
std::function<bool(const std::string&)> SentRow(const std::string& code, const std::string& dir,
                                                const std::string& volume) {
  return [=](const std::string& r) {
    const auto f = Split(r, '~');
    return f.size() > 11 && f[0] == "S" && f[1] == "A" && f[11] == "S" && f[3] == code && f[4] == dir &&
           f[5] == volume;
  };
}

// A column of an own two-way quote in the firm's list (3000) as its trader's window gets it:
// the list's columns BOQ_BUY_VOL (2) and BOQ_SELL_VOL (5), of the quote's order number (14).
constexpr size_t kBoqBuyVol = 2, kBoqSellVol = 5;
std::string OwnListed(OtherTrader& t, const std::string& firm, const std::string& order, size_t column) {
  for (const std::string& record : Split(t.Query("3000" + firm), '^')) {
    const auto f = Split(record, '~');
    if (f.size() == 30 && f[14] == order) return f[column];
  }
  return "?";
}

// zuser of 101 asks 102 for a quote to buy 019001 on his second account, settled at 上海清算
// T+1; muser of 102 answers; zuser takes the answer. The deal has both sides' accounts and the
// RFQ's place and speed in every view, and the RFQ rows say answered, then dealt.
TEST_F(BookTest, AnRfqAnsweredAndTakenIsOneDealInEveryViewOfBothFirms) {
  OtherTrader z(*server, "zuser"), m(*server, "muser");
  ASSERT_EQ(z.Post("1008", "019001~A101000002~11002~2000~B~102~~2~1~N~N~1"), "");
  const std::string own = z.WaitFor(2007, SentRow("019001", "B", "2000"));
  ASSERT_FALSE(own.empty());
  const std::string rfq = Split(own, '~')[2];
  EXPECT_EQ(Column(server->GetTable("rfqs"), "STATUS", "NO_RFQ", rfq), "1");

  ASSERT_EQ(m.Post("1009", "019001~" + rfq + "~B102000001~12001~100.25~S~2000"), "");
  EXPECT_EQ(Column(server->GetTable("rfqs"), "STATUS", "NO_RFQ", rfq), "2");  // answered
  const std::string answer = z.WaitFor(2007, [&](const std::string& r) {
    const auto f = Split(r, '~');
    return f.size() > 11 && f[0] == "S" && f[1] == "A" && f[2] == rfq && f[11] == "A";
  });
  ASSERT_FALSE(answer.empty());
  const auto a = Split(answer, '~');
  // the answer's time as the RFQ's own row carries it: six digits, hhmmss
  EXPECT_EQ(a[8].size(), 6u) << answer;
  EXPECT_EQ(a[8].find(':'), std::string::npos) << answer;

  ASSERT_EQ(z.Post("1012", "019001~" + a[10] + "~" + rfq), "");
  EXPECT_EQ(Column(server->GetTable("rfqs"), "STATUS", "NO_RFQ", rfq), "4");  // dealt
  ASSERT_EQ(RunDeals().size(), 1u);
  const Deal d = RunDeals().front();
  EXPECT_EQ(d.buyAccount, "A101000002");  // the account the RFQ named
  EXPECT_EQ(d.buyUnit, "11002");
  EXPECT_EQ(d.sellAccount, "B102000001");
  EXPECT_EQ(d.place, "2");
  EXPECT_EQ(d.speed, "1");
  // the RFQ's terms: settled at 上海清算 T+1 in net, an RFQ deal in both code tables
  ledger::Dealt x = ledger::Of(*server, "019001");
  x.buyer = "101", x.buyTrader = "T10101", x.buyAccount = "A101000002", x.buyUnit = "11002";
  x.seller = "102", x.sellTrader = "T10204", x.sellAccount = "B102000001", x.sellUnit = "12001";
  x.price = 100.25, x.volume = 2000, x.place = "2", x.speed = "1";
  x.settleDate = ledger::BusinessDaysAfter(server->Clock().Today(), 1);
  x.marketKind = "3", x.ownKind = "5";
  EXPECT_EQ(ledger::Check(ledger::Read(*server, x, d.number, z, m), x), std::vector<std::string>{});
}

// An RFQ withdrawn by its sender after an answer: it leaves the receiving firm's list, the
// receiver can neither answer nor change his answer, the sender can no longer take the answer,
// and the RFQ query of both firms says withdrawn.
TEST_F(BookTest, AWithdrawnRfqLeavesTheReceiverAndTakesNoAnswerNorDeal) {
  OtherTrader z(*server, "zuser"), m(*server, "muser");
  ASSERT_EQ(z.Post("1008", "019001~A101000001~11001~2000~B~102~~1~0~N~N~1"), "");
  const std::string own = z.WaitFor(2007, SentRow("019001", "B", "2000"));
  ASSERT_FALSE(own.empty());
  const std::string rfq = Split(own, '~')[2];
  ASSERT_EQ(m.Post("1009", "019001~" + rfq + "~B102000001~12001~100.25~S~2000"), "");
  const std::string answer = z.WaitFor(2007, [&](const std::string& r) {
    const auto f = Split(r, '~');
    return f.size() > 11 && f[0] == "S" && f[1] == "A" && f[2] == rfq && f[11] == "A";
  });
  ASSERT_FALSE(answer.empty());
  ASSERT_EQ(z.Post("1013", "019001~" + rfq), "");
  EXPECT_FALSE(m.WaitFor(2007, [&](const std::string& r) { return r == "R~D~" + rfq; }).empty());
  // only the sender withdraws
  EXPECT_NE(m.Post("1013", "019001~" + rfq), "");
  for (const char* cmd : {"1009", "1010"})
    EXPECT_EQ(m.Post(cmd, "019001~" + rfq + "~B102000001~12001~100.20~S~2000"), "!!!E" + std::string(cmd) + ":询价已撤销")
        << cmd;
  EXPECT_EQ(z.Post("1012", "019001~" + Split(answer, '~')[10] + "~" + rfq), "!!!E1012:询价已撤销");
  EXPECT_TRUE(RunDeals().empty());
  const std::string day = server->Clock().Today();
  for (OtherTrader* t : {&z, &m}) {
    const std::string firm = t == &z ? "101" : "102";
    const auto rows = ledger::Records(t->Query("30031~100~0~" + firm + "~0~019001~~" + day + "~" + day + "~"), true);
    int listed = 0;
    for (const auto& r : rows)
      if (r.size() == 17 && r[16] == rfq) {
        ++listed;
        EXPECT_EQ(r[8], "5") << firm;  // 已撤销
      }
    EXPECT_EQ(listed, 1) << firm;
  }
}

// A firm quote with two sides whose buying side is dealt whole: its selling side stands with its
// volume on the boards, in the firm's 双向报价 and in the firm-quote query, which says partly
// dealt; dealing the other side whole then takes the quote off.
TEST_F(BookTest, AOneSidedDealLeavesTheQuotesOtherSideInEveryView) {
  OtherTrader z(*server, "zuser"), m(*server, "muser");
  ASSERT_EQ(m.Post("1000", "019101~500~101.2~101.6~800~~~~~12001~~~B102000001~N~~N~~~~~1~~N~ALL~1"), "");
  AnsiString buy, sell, order;
  for (const BoardQuote& q : server->State().Quotes())
    if (q.kind == 'B' && q.fields[0] == "019101" && q.fields[2] == "102")
      buy = q.fields[13], sell = q.fields[14], order = q.Order();
  ASSERT_FALSE(buy.empty());
  ASSERT_FALSE(sell.empty());
  ASSERT_EQ(z.Post("1003", "019101~" + buy + "~11001~A101000001~S~500"), "");
  std::optional<BoardQuote> left;
  for (const BoardQuote& q : server->State().Quotes())
    if (q.kind == 'B' && q.Order() == order) left = q;
  ASSERT_TRUE(left);
  EXPECT_EQ(left->fields[3] + "|" + left->fields[5] + "|" + left->fields[13], "||");
  EXPECT_EQ(left->fields[8] + " " + left->fields[10] + " " + left->fields[14], "101.6 800 " + sell);
  // the pushed quote the terminals' boards take
  const std::string pushed = z.WaitFor(2006, [&](const std::string& r) {
    const auto f = Split(r, '~');
    return f.size() == 29 && f[1] == "A" && f[17] == order && f[5].empty();
  });
  EXPECT_FALSE(pushed.empty());
  EXPECT_EQ(OwnListed(m, "102", order, kBoqBuyVol), "");
  EXPECT_EQ(OwnListed(m, "102", order, kBoqSellVol), "800");
  const Table firm = server->GetTable("firmquotes");
  EXPECT_EQ(Column(firm, "BUY_DEAL_VOL", "NO_BUY", buy) + " " + Column(firm, "SELL_DEAL_VOL", "NO_BUY", buy) + " " +
                Column(firm, "STATUS", "NO_BUY", buy),
            "500 0 2");
  // the buying side can be dealt no more; the selling side can
  EXPECT_NE(z.Post("1003", "019101~" + buy + "~11001~A101000001~S~1"), "");
  ASSERT_EQ(z.Post("1003", "019101~" + sell + "~11001~A101000001~B~800"), "");
  for (const BoardQuote& q : server->State().Quotes()) EXPECT_NE(q.Order(), order);
  EXPECT_EQ(Column(server->GetTable("firmquotes"), "STATUS", "NO_BUY", buy), "3");
}

// What a terminal has made of its polls: the boards (kind and order number to the quote), the
// own deals' numbers and the received RFQs waiting in its inbox.
struct Screen {
  std::string sid;
  std::vector<long long> last;
  std::map<std::string, std::string> boards;
  std::set<std::string> ownDeals, rfqs;

  void Poll(Server& sim) {
    const std::vector<std::string> items = PollAs(sim, sid, &last);
    for (size_t c = 0; c < items.size(); ++c)
      for (const std::string& r : PollRecords(items[c])) {
        const auto f = Split(r, '~');
        if (c == 6 && f.size() == 29) {
          const std::string key = f[0] + f[17];
          if (f[1] == "D") boards.erase(key);
          else boards[key] = r.substr(4);
        }
        if (c == 4 && f.size() == 14) ownDeals.insert(f[12]);
        if (c == 7 && f.size() > 12 && f[0] == "R" && f[1] == "A") rfqs.insert(f[12]);
        if (c == 7 && f.size() == 3 && f[0] == "R" && f[1] == "D") rfqs.erase(f[2]);
      }
  }
};

// A second terminal of a firm that logs in after the exchange has pushed more than its push
// logs keep sees the same market as the firm's first terminal, which polled all along: the same
// firm and pending quotes on the boards, the same own deals of the day, the same RFQs waiting.
TEST_F(BookTest, ALateLoginSeesTheSameMarketAsAnEarlyOne) {
  Login("zuser", kZpassMd5);
  Screen early{session, std::vector<long long>(25, 0)};
  early.Poll(*server);
  const size_t deals = early.ownDeals.size(), rfqs = early.rfqs.size();
  OtherTrader m(*server, "muser");
  // the firm deals twice on muser's quote, muser quotes pending and asks the firm for a quote
  ASSERT_EQ(m.Post("1000", "019101~~~101.5~1000~~~~~12001~~~B102000001~N~~N~~~~~1~~N~ALL~1"), "");
  ASSERT_EQ(m.Post("1000", "019002~~~~~1000~99.5~~~12001~~~B102000001~N~~N~~~~~1~~N~ALL~1"), "");
  AnsiString sell;
  for (const BoardQuote& q : server->State().Quotes())
    if (q.kind == 'B' && q.fields[0] == "019101" && q.fields[11] == "102") sell = q.fields[14];
  ASSERT_FALSE(sell.empty());
  OtherTrader z(*server, "zuser");
  for (const char* volume : {"100", "200"})
    ASSERT_EQ(z.Post("1003", "019101~" + sell + "~11001~A101000001~B~" + volume), "");
  ASSERT_EQ(m.Post("1008", "019001~B102000001~12001~2000~S~101~~1~0~N~N~1"), "");
  // the market requotes a counterparty's quote far more often than a push log holds
  std::optional<BoardQuote> requoted;
  for (const BoardQuote& q : server->State().Quotes())
    if (q.kind == 'B' && q.fields[0] != "019101") requoted = q;
  ASSERT_TRUE(requoted);
  for (int i = 0; i < 1200; ++i) {
    requoted->fields[5] = std::to_string(99 + (i % 10) / 10.0);
    server->State().PutQuote(*requoted);
    if (i % 100 == 0) early.Poll(*server);
  }
  early.Poll(*server);
  Login("xuser", "ee6d0bae6580dcb0ba45e214da1c2120");
  Screen late{session, std::vector<long long>(25, 0)};
  late.Poll(*server);
  EXPECT_EQ(late.boards, early.boards);
  bool pending = false;
  for (const auto& [key, quote] : late.boards) pending = pending || key[0] == 'I';
  EXPECT_TRUE(pending);
  EXPECT_EQ(late.ownDeals, early.ownDeals);
  EXPECT_EQ(late.ownDeals.size(), deals + 2);
  EXPECT_EQ(late.rfqs, early.rfqs);
  EXPECT_EQ(late.rfqs.size(), rfqs + 1);
  // and the first terminal gets nothing twice from the second's login
  const auto before = early.ownDeals;
  early.Poll(*server);
  EXPECT_EQ(early.ownDeals, before);
}

// The pending-quote query of the day holds the pending board: every pending quote of the firm on
// the board, by its sides' order numbers, once.
TEST_F(BookTest, ThePendingQuoteQueryOfTheDayIsThePendingBoard) {
  OtherTrader m(*server, "muser");
  ASSERT_EQ(m.Post("1000", "019002~~~~~1000~99.5~~~12001~~~B102000001~N~~N~~~~~1~~N~ALL~1"), "");
  std::multiset<std::string> board, listed;
  for (const BoardQuote& q : server->State().Quotes())
    if (q.kind == 'I' && (q.fields[2] == "102" || q.fields[11] == "102"))
      board.insert(Trim(q.fields[13]) + "/" + Trim(q.fields[14]));
  ASSERT_FALSE(board.empty());
  const std::string day = server->Clock().Today();
  for (const auto& r : ledger::Records(m.Query("30021~100~0~102~0~~~" + day + "~" + day + "~"), true))
    if (r.size() == 20) listed.insert(Trim(r[18]) + "/" + Trim(r[19]));
  // each once: the table's quotes of the day have numbers of their own
  for (const std::string& quote : board) EXPECT_EQ(listed.count(quote), 1u) << quote;
}

// A quote that offers either place ("3", 均可) deals at a settlement place: the security's own.
TEST_F(BookTest, ADealOnAQuoteOfEitherPlaceSettlesAtTheSecuritysPlace) {
  OtherTrader z(*server, "zuser"), m(*server, "muser");
  ASSERT_EQ(m.Post("1000", "019101~~~101.5~1000~~~~~12001~~~B102000001~N~~N~~~~~3~~N~ALL~1"), "");
  AnsiString sell;
  for (const BoardQuote& q : server->State().Quotes())
    if (q.kind == 'B' && q.fields[0] == "019101" && q.fields[11] == "102") sell = q.fields[14];
  ASSERT_FALSE(sell.empty());
  ASSERT_EQ(z.Post("1003", "019101~" + sell + "~11001~A101000001~B~100"), "");
  ASSERT_EQ(RunDeals().size(), 1u);
  EXPECT_EQ(RunDeals().back().place, "1");
}

// A pending quote's offer dealt by the quoting firm, and an agreement trade matched with its
// counterpart's entry: each one deal in every view of both firms.
TEST_F(BookTest, APendingQuoteDealAndAnAgreementTradeAreOneDealInEveryViewOfBothFirms) {
  OtherTrader z(*server, "zuser"), m(*server, "muser");
  // muser's pending quote buys 019002; zuser sells 300 into it from his second account
  ASSERT_EQ(m.Post("1000", "019002~~~~~1000~99.5~~~12001~~~B102000001~N~~N~~~~~1~~N~ALL~1"), "");
  AnsiString order;
  for (const BoardQuote& q : server->State().Quotes())
    if (q.kind == 'I' && q.fields[0] == "019002" && q.fields[2] == "102") order = q.fields[13];
  ASSERT_FALSE(order.empty());
  const AnsiString offer = z.Post("1004", "019002~" + order + "~11002~A101000002~S~300");
  ASSERT_EQ(offer.size(), 10u) << offer;
  ASSERT_EQ(m.Post("1006", "019002~" + offer + "~S"), "");
  ASSERT_EQ(RunDeals().size(), 1u);
  const Deal pending = RunDeals().back();
  EXPECT_EQ(pending.buyAccount, "B102000001");
  EXPECT_EQ(pending.sellAccount, "A101000002");
  EXPECT_EQ(pending.volume, 300);
  ledger::Dealt x = ledger::Of(*server, "019002");
  x.buyer = "102", x.buyTrader = "T10204", x.buyAccount = "B102000001", x.buyUnit = "12001";
  x.seller = "101", x.sellTrader = "T10101", x.sellAccount = "A101000002", x.sellUnit = "11002";
  x.price = 99.5, x.volume = 300, x.place = "1", x.speed = "0", x.settleDate = server->Clock().Today();
  x.marketKind = "6", x.ownKind = "3";
  EXPECT_EQ(ledger::Check(ledger::Read(*server, x, pending.number, m, z), x), std::vector<std::string>{});

  // zuser's agreement 001 buys what 102 entered to sell: 100 of 019001 at 99.5
  ASSERT_EQ(z.Post("1014", "019001~A101000001~~99.5~100~11001~~001~0~~"), "OK");
  ASSERT_EQ(RunDeals().size(), 2u);
  const Deal agreed = RunDeals().back();
  ledger::Dealt y = ledger::Of(*server, "019001");
  y.buyer = "101", y.buyTrader = "T10101", y.buyAccount = "A101000001", y.buyUnit = "11001";
  y.seller = "102", y.sellAccount = "B102000001", y.sellUnit = "12001";
  y.sellTrader = agreed.sellTrader;  // whichever trader of 102 entered it
  y.price = 99.5, y.volume = 100, y.place = "1", y.speed = "0", y.settleDate = server->Clock().Today();
  y.marketKind = "4", y.ownKind = "4";
  EXPECT_EQ(ledger::Check(ledger::Read(*server, y, agreed.number, z, m), y), std::vector<std::string>{});
  // the agreement trade query of both firms lists the trade: its side, price, quantity and sum
  // in yuan (99.5 x 100 thousands of face / 100)
  const std::string day = server->Clock().Today();
  for (OtherTrader* t : {&z, &m}) {
    const bool buyer = t == &z;
    std::string found;
    for (const auto& r : ledger::Records(t->Query("30051~100~0~" + std::string(buyer ? "101" : "102") + "~0~019001~~" +
                                                  day + "~" + day + "~"),
                                         true))
      if (r.size() == 17 && r[16] == agreed.number) found = r[8] + " " + r[9] + " " + r[10] + " " + r[11];
    EXPECT_EQ(found, std::string(buyer ? "B" : "S") + " 99.5000 100 99500.00") << buyer;
  }
}

// An own firm quote keeps what is left after a deal, in the firm's list and its own firm quotes,
// and leaves them when wholly dealt; the scenario's own quotes stand on the boards from the start.
TEST_F(BookTest, AnOwnQuoteKeepsWhatIsLeftAndLeavesWhenDealt) {
  bool standing = false;
  for (const BoardQuote& q : server->State().Quotes()) standing |= q.kind == 'B' && q.Order() == "600004";
  EXPECT_TRUE(standing);
  OtherTrader z(*server, "zuser"), m(*server, "muser");
  ASSERT_EQ(m.Post("1000", "019101~~~101.5~1000~~~~~12001~~~B102000001~N~~N~~~~~1~~N~ALL~1"), "");
  AnsiString sell, order;
  for (const BoardQuote& q : server->State().Quotes())
    if (q.kind == 'B' && q.fields[0] == "019101" && q.fields[11] == "102") sell = q.fields[14], order = q.Order();
  ASSERT_FALSE(sell.empty());
  auto listed = [&] { return OwnListed(m, "102", order, kBoqSellVol); };
  auto ownFirmQuote = [&] {
    m.Poll();
    const std::vector<std::string>& pushed = m.Seen(2011);
    return pushed.empty() ? std::string() : pushed.back();
  };
  ASSERT_EQ(z.Post("1003", "019101~" + sell + "~11001~A101000001~B~100"), "");
  EXPECT_EQ(listed(), "900");
  EXPECT_NE(ownFirmQuote().find("019101~~~101.5~900~" + order), std::string::npos) << ownFirmQuote();
  ASSERT_EQ(z.Post("1003", "019101~" + sell + "~11001~A101000001~B~900"), "");
  EXPECT_EQ(listed(), "?");  // no longer listed
  EXPECT_EQ(ownFirmQuote().find(order), std::string::npos) << ownFirmQuote();
  for (const BoardQuote& q : server->State().Quotes()) EXPECT_NE(q.Order(), order);
}

// A pending quote's offer reaches the quoting firm stamped with the exchange's clock, from which
// the quoting side's countdown runs.
TEST_F(BookTest, AnOfferOnAPendingQuoteCarriesTheClocksTime) {
  OtherTrader m(*server, "muser"), z(*server, "zuser");
  ASSERT_EQ(m.Post("1000", "019002~~~~~1000~99.5~~~12001~~~B102000001~N~~N~~~~~1~~N~ALL~1"), "");
  AnsiString order;
  for (const BoardQuote& q : server->State().Quotes())
    if (q.kind == 'I' && q.fields[0] == "019002" && q.fields[2] == "102") order = q.fields[13];
  ASSERT_FALSE(order.empty());
  const std::string before = server->Clock().Now14().substr(8, 6);
  const AnsiString reply = z.Post("1004", "019002~" + order + "~11001~A101000001~S~1000");
  const std::string after = server->Clock().Now14().substr(8, 6);
  ASSERT_EQ(reply.size(), 10u) << reply;
  const std::string offer = m.WaitFor(2007, [&](const std::string& r) { return r.rfind("Q~A~", 0) == 0; });
  const auto f = Split(offer, '~');
  ASSERT_GT(f.size(), 6u) << offer;
  EXPECT_GE(f[6], before);
  EXPECT_LE(f[6], after);
}

// A CDS contract ended by a confirmed early termination leaves both firms' open contracts and
// takes no further declaration, the padded contract number compared as a number.
TEST_F(BookTest, AnEndedCdsContractTakesNoFurtherDeclaration) {
  OtherTrader z(*server, "zuser");
  ASSERT_NE(z.Query("3171" "1~100~~~~~").find("000123~"), AnsiString::npos);  // open
  const std::string declaration = "20240102~123~T10201~B~A101000001~11001~20240105~1000~1~2~~";
  ASSERT_EQ(z.Post("1218", declaration), "");
  const Table declared = server->GetTable("cdsterminations");
  const AnsiString number = declared.Value(declared.rows.back(), "SB_NO");
  const Trader* q = server->State().TraderById("T10201");
  ASSERT_NE(q, nullptr);
  ASSERT_EQ(server->State().Answer("cds-L", number, *q, true), "");
  EXPECT_EQ(Column(server->GetTable("cdscontracts"), "MARK", "EXEC_NO", "000123"), "1");
  for (const char* user : {"zuser", "quser"}) {
    OtherTrader t(*server, user);
    EXPECT_EQ(t.Query("3171" "1~100~~~~~").find("000123~"), AnsiString::npos) << user;
  }
  const AnsiString again = z.Post("1218", declaration);
  EXPECT_EQ(again.rfind("!!!", 0), 0u) << again;
  EXPECT_NE(again.find("合约已终止"), AnsiString::npos) << again;
}

// An agreement repo is rolled over only when it is due; a tri-party early termination names
// its interest and a settlement amount.
TEST_F(BookTest, PostTradeDeclarationsTheContractsStateDoesNotAllowAreRefused) {
  OtherTrader z(*server, "zuser");
  auto rollover = [&](const std::string& execNo, const std::string& day) {
    std::vector<std::string> f(23);
    f[0] = "019001", f[1] = day, f[2] = execNo, f[3] = "B", f[6] = "T10201", f[7] = "A101000001", f[8] = "11001";
    return z.Post("1147", Join(f, '~'));
  };
  const AnsiString notDue = rollover("50001", "20231201");  // not due until 15 January
  EXPECT_NE(notDue.find("合约未到期"), AnsiString::npos) << notDue;
  EXPECT_EQ(rollover("50020", "20231203").find("合约未到期"), AnsiString::npos);  // due today

  struct Case {
    const char *msg, *refusal;
  } cases[] = {
      {"20231226~91001~~T10201~B~A101000001~11001~2~01,03,~~20240102~7~7~2.5~~~", "提前终止利息不能为空"},
      {"20231226~91001~0~T10201~B~A101000001~11001~2~01,03,~~20240102~7~7~2.5~479.45~~", "提前终止结算金额必须大于零！"},
  };
  const size_t terminations = server->GetTable("sfterminations").rows.size();
  for (const Case& c : cases) {
    const AnsiString reply = z.Post("1185", c.msg);
    EXPECT_NE(reply.find(c.refusal), AnsiString::npos) << reply;
  }
  EXPECT_EQ(server->GetTable("sfterminations").rows.size(), terminations);
}

// The login's due-repo reminder asks for the firm's contracts due today: the firms that have
// one (101 with 104 and 102, 102 with 105, 103 and 101) are answered those, maturing today;
// firm 103's traders, whose menus show no repo window, get the count header alone and are not
// reminded.
TEST_F(BookTest, TheDueRepoReminderFindsOnlyTheFirmsWithARepoDueToday) {
  const struct {
    const char* user;
    std::set<std::string> due;
  } cases[] = {{"zuser", {"50020", "50021"}}, {"quser", {"50004", "50005", "50019", "50021"}},
               {"muser", {"50004", "50005", "50019", "50021"}},
               {"tuser", {}},                  {"buser", {}},
               // types whose menu shows no repo window are not reminded of their firm's
               {"wuser", {}},                  {"iuser", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    OtherTrader t(*server, c.user);
    const std::string reply = t.Query("31211~200~~~~0~D");
    ASSERT_GE(reply.size(), 10u);
    std::set<std::string> due;
    for (const std::string& row : Split(reply.substr(10), '^')) {
      if (row.empty()) continue;
      const auto f = Split(row, '~');
      ASSERT_GT(f.size(), 26u);
      EXPECT_EQ(f[4], server->Clock().TodayIso()) << f[1];  // MATURITY_DATE
      EXPECT_EQ(f[26], "D") << f[1];
      due.insert(f[1]);
    }
    EXPECT_EQ(due, c.due);
    if (c.due.empty()) EXPECT_EQ(Trim(reply), "0000000000");
  }
}

// The contract lists answer by their operation: 50006, on which a termination was made, is
// offered to the termination list only; 50001 to both; once its collateral is exchanged a
// contract is still offered to the termination.
TEST_F(BookTest, TheContractListsAnswerByTheirOperation) {
  OtherTrader z(*server, "zuser");
  auto listed = [&](const std::string& operation) {
    std::set<std::string> out;
    const std::string reply = z.Query("31211~200~101~101~~" + operation + "~W");
    for (const std::string& row : Split(reply.size() > 10 ? reply.substr(10) : "", '^'))
      if (const auto f = Split(row, '~'); f.size() > 1) out.insert(f[1]);
    return out;
  };
  const std::set<std::string> terminations = listed("5"), exchanges = listed("4");
  EXPECT_TRUE(terminations.count("50006"));
  EXPECT_FALSE(exchanges.count("50006"));
  EXPECT_TRUE(terminations.count("50001") && exchanges.count("50001"));
  EXPECT_TRUE(listed("0").count("50006"));
  server->WithTable("repocontracts", [](Table* t) {
    for (auto& r : t->rows)
      if (t->Value(r, "EXEC_NO") == "50001") r[t->Column("OPERATE_TYPE")] = "4";
  });
  EXPECT_TRUE(listed("5").count("50001"));
}

// Every firm's traders find a trader group of their own firm in 群组管理, firm 103's (types T
// and B) included, its members traders of that firm.
TEST_F(BookTest, EveryFirmHasATraderGroupOfItsOwnTraders) {
  for (const char* user : {"zuser", "quser", "tuser", "buser"}) {
    SCOPED_TRACE(user);
    OtherTrader t(*server, user);
    const std::string participant = server->scenario().FindTrader(user)->participant;
    const std::string groups = t.Query("3186");
    ASSERT_FALSE(groups.empty());
    for (const std::string& g : Split(groups, '^')) {
      const std::string number = Split(g, '~')[0];
      const std::string members = t.Query("3187" + number);
      ASSERT_NE(members, "0") << number;
      for (const std::string& m : Split(members, '^')) {
        const Trader* member = server->State().TraderById(Split(m, '~')[0]);
        ASSERT_NE(member, nullptr) << m;
        EXPECT_EQ(member->participant, participant) << m;
        EXPECT_EQ(member->name, Split(m, '~')[1]) << m;
      }
    }
  }
}

// The day's open RFQs reach the firms' RFQ windows at login: zuser (101) finds 101's RFQ to
// 102 among his sent ones, muser (102) the same RFQ among his received ones, and answers it.
TEST_F(BookTest, TheDaysOpenRfqsWaitInBothFirmsWindowsAtLogin) {
  // The first records of channel 2007 after a login that match.
  auto atLogin = [&](const std::string& user, const std::string& md5,
                     const std::function<bool(const std::vector<std::string>&)>& match) {
    Login(user, md5);
    const std::string sid = session;
    std::vector<long long> last(25, 0);
    std::vector<std::string> found;
    // polls until it came (the deadline guards against a hang, it is no timing assertion)
    testwait::UntilPausing(
        [&] {
          const std::vector<std::string> items = PollAs(*server, sid, &last);
          if (items.size() > 7)
            for (const std::string& r : PollRecords(items[7]))
              if (match(Split(r, '~'))) found = Split(r, '~');
          return !found.empty();
        },
        20);
    EXPECT_FALSE(found.empty()) << user;
    return std::make_pair(sid, found);
  };
  const auto [zsid, s] = atLogin("zuser", kZpassMd5, [](const std::vector<std::string>& f) {
    return f.size() > 12 && f[0] == "S" && f[2] == "400000";
  });
  ASSERT_GT(s.size(), 12u);
  EXPECT_EQ(s[3], "019001");
  EXPECT_EQ(s[4], "S");
  EXPECT_EQ(s[5], "5000");
  EXPECT_EQ(s[7], "102");     // asked of
  // its time as its row keeps it (hh:mm:ss), hhmmss
  AnsiString asked = Column(server->GetTable("rfqs"), "RFQ_TIME", "NO_RFQ", "400000");
  asked.erase(std::remove(asked.begin(), asked.end(), ':'), asked.end());
  EXPECT_EQ(s[8], asked);
  EXPECT_EQ(s[12], "T10101");
  const auto [msid, r] = atLogin("muser", "fc695527ce186f3a87ac588d9cc8339d", [](const std::vector<std::string>& f) {
    return f.size() > 12 && f[0] == "R" && f[12] == "400000";
  });
  ASSERT_GT(r.size(), 12u);
  EXPECT_EQ(r[2], "101");
  EXPECT_EQ(r[4], "019001");
  EXPECT_EQ(r[5], "S");
  ASSERT_EQ(PostAs(*server, msid, "1009", "019001~400000~B102000001~12001~100.25~B~5000"), "");
  EXPECT_EQ(Column(server->GetTable("rfqs"), "STATUS", "NO_RFQ", "400000"), "2");  // answered
}

// The trader information answers from the trader's administration record, which the trader
// list shows and an administrator's change writes.
TEST_F(BookTest, TheTraderInformationIsTheAdministrationRecord) {
  OtherTrader z(*server, "zuser");
  const auto f = Split(z.Query("3075T10101"), '~');
  ASSERT_EQ(f.size(), 7u);
  const Table admin = server->GetTable("admintraders");
  EXPECT_EQ(f[3], Column(admin, "ADDRESS", "TRADERID", "T10101"));
  EXPECT_EQ(f[4], Column(admin, "TELEPHONE", "TRADERID", "T10101"));
  EXPECT_EQ(f[5], Column(admin, "EMAIL", "TRADERID", "T10101"));
  EXPECT_EQ(f[6], Column(admin, "FAX", "TRADERID", "T10101"));
}

// The options of a server of the default scenario on a day, its market timeline off.
Options QuietOptions(const std::string& day = "scenario") {
  Options o;
  o.date = day;
  o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
  o.startPushGenerator = false;
  return o;
}

// The request log: bounded where a test keeps it, empty where nothing is kept, and the session
// IDs of the log masked.
TEST(BookServer, TheRequestLogIsBoundedAndMasksSessions) {
  for (const size_t keep : {size_t(0), size_t(5)}) {
    std::ostringstream log;
    Options o = QuietOptions();
    o.keepRequests = keep;
    o.log = &log;
    Server s(o);
    s.Start();
    const std::string sid = s.OpenSession("zuser");
    for (int i = 0; i < 20; ++i) QueryAs(s, sid, "3043019001");
    // a request whose text names a session, as a logout's does
    PostAs(s, s.OpenSession("xuser"), "3043", sid, "/zori/logic/query/QueryServlet.zq");
    EXPECT_LE(s.Requests().size(), keep);
    if (keep) EXPECT_EQ(s.Requests().back().cmd, "3043");
    EXPECT_EQ(log.str().find(sid), std::string::npos);
    EXPECT_NE(log.str().find("sid="), std::string::npos);
    s.Stop();
  }
}

// A session that makes no request for longer than the exchange's idle time ends: its requests
// are refused as those of an ended session, while a session that polls goes on.
TEST(BookServer, AnIdleSessionEnds) {
  Options o = QuietOptions();
  o.sessionIdleSeconds = 1;
  Server s(o);
  s.Start();
  const std::string idle = s.OpenSession("zuser"), busy = s.OpenSession("muser");
  // the busy one polls on until the idle one has ended (within the suite's bound)
  testwait::UntilPausing(
      [&] {
        if (s.Sessions().size() == 1) return true;
        PollAs(s, busy);
        return false;
      },
      50);
  ASSERT_EQ(s.Sessions().size(), 1u);
  EXPECT_EQ(s.Sessions().front().sid, busy);
  EXPECT_NE(QueryAs(s, idle, "3043019001").find("会话已失效"), std::string::npos);
  s.Stop();
}

// Run on a Friday, the scenario's days stay business days: every day of the market history on a
// business day, and the settlement days of the tables on business days (a T+1 row settles on
// the Monday, not the Saturday).
TEST(BookServer, TheScenariosDaysFallOnBusinessDays) {
  Server s(QuietOptions("20261218"));
  auto business = [](std::string d) {
    d.erase(std::remove(d.begin(), d.end(), '-'), d.end());
    long day = 0;
    return DayNumber(d, day) && IsBusinessDay(day);
  };
  for (const char* name : {"marketdays", "marketdeals"}) {
    const Table days = s.GetTable(name);
    ASSERT_FALSE(days.rows.empty()) << name;
    for (const auto& row : days.rows) EXPECT_TRUE(business(days.Value(row, "DATE"))) << name << " " << days.Value(row, "DATE");
  }
  int settlements = 0;
  for (const char* name : {"stmtdeals", "firmquotes", "rtgsresults", "dealdetails"}) {
    const Table t = s.GetTable(name);
    for (const auto& row : t.rows)
      if (const std::string d = Trim(t.Value(row, "ABSSETTLEDATE")); !d.empty()) {
        ++settlements;
        EXPECT_TRUE(business(d)) << name << " " << d;
      }
  }
  EXPECT_GT(settlements, 0);
}

// The market's history ends on the business day before the run's (a Friday's Thursday, a
// Monday's Friday) and never holds the run's own day: the security's trading days (3070) and
// its deals of the latest day before (3071 "-1") are of that day, and the market information a
// login gets takes its previous close and 上日均价 from it.
TEST(BookServer, TheMarketsHistoryEndsOnTheBusinessDayBefore) {
  struct Case {
    const char *day, *before;
  } cases[] = {{"20261218", "2026-12-17"}, {"20261221", "2026-12-18"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    Server s(QuietOptions(c.day));
    s.Start();
    OtherTrader t = OtherTrader::LogIn(s, *s.scenario().FindTrader("zuser"));
    const char* export_ = "/zori/logic/quote/ExportTransfer.zq";
    // every security's history: its last day the day before, none on or after the run's
    const Table days = s.GetTable("marketdays");
    std::map<std::string, std::vector<AnsiString>> last;  // security, its latest day's row
    for (const auto& row : days.rows) {
      EXPECT_LE(days.Value(row, "DATE"), c.before) << days.Value(row, "BOND_ID");
      auto& latest = last[days.Value(row, "BOND_ID")];
      if (latest.empty() || days.Value(latest, "DATE") < days.Value(row, "DATE")) latest = row;
    }
    ASSERT_FALSE(last.empty());
    for (const auto& [code, row] : last) EXPECT_EQ(days.Value(row, "DATE"), c.before) << code;
    // 019001's, as the terminal downloads it
    const auto history = Split(PostAs(s, t.Sid(), "3070019001", "3070019001", export_), '^');
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(Split(history.back(), '~')[0], c.before);
    const auto deals = Split(PostAs(s, t.Sid(), "3071019001-1", "3071019001-1", export_), '^');
    ASSERT_FALSE(deals.empty());
    for (const std::string& r : deals) EXPECT_EQ(Split(r, '~')[0], c.before) << r;
    // the market information of 019001, which dealt today: 上日均价 (item 5) and the previous
    // close (item 21) of the day before
    const std::string info = t.WaitFor(2001, [](const std::string& r) { return r.rfind("019001~", 0) == 0; });
    const auto f = Split(info, '~');
    ASSERT_EQ(f.size(), 26u) << info;
    const std::vector<AnsiString>& before = last.at("019001");
    EXPECT_EQ(f[4], figure::Price(std::atof(days.Value(before, "AVG_PRICE").c_str())));
    EXPECT_EQ(f[20], figure::Price(std::atof(days.Value(before, "CLOSE").c_str())));
    s.Stop();
  }
}

// GBK text is split by character: the second byte of 東 is "|".
TEST(BookServer, ScenarioTextIsSplitByCharacter) {
  const std::string east = "\x96\x7C";
  EXPECT_EQ(SplitGbk("a" + east + "b|c", '|'), (std::vector<std::string>{"a" + east + "b", "c"}));
  EXPECT_EQ(SplitGbk("||", '|'), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(Split("a" + east + "b|c", '|').size(), 3u);  // the byte-wise split of the protocol
}

// The boards never show a crossed market: after the timeline's requotes and deals every
// security's best bid stays below its best offer.
TEST(BookServer, TheBoardsAreNeverCrossed) {
  Options o;
  o.date = "scenario";
  Scenario s = LoadScenario(EXSIM_DEFAULT_SCENARIO);
  s.timelineMs = 10;
  s.timelineSteps = 40;
  s.clockIntervalMs = 0;
  o.scenario = s;
  Server server(o);
  const size_t opening = server.State().Deals().size();  // the scenario's deals of the day
  server.Start();
  testwait::UntilPausing([&] { return server.State().Deals().size() >= opening + 20; });
  ASSERT_EQ(server.State().Deals().size(), opening + 20);
  std::map<AnsiString, std::pair<double, double>> best;  // bid, offer
  for (const BoardQuote& q : server.State().Quotes()) {
    if (q.kind != 'B') continue;
    auto& [bid, offer] = best.try_emplace(q.fields[0], 0.0, 1e9).first->second;
    if (std::atof(q.fields[5].c_str()) > 0) bid = std::max(bid, std::atof(q.fields[5].c_str()));
    if (std::atof(q.fields[8].c_str()) > 0) offer = std::min(offer, std::atof(q.fields[8].c_str()));
  }
  for (const auto& [code, b] : best) EXPECT_LT(b.first, b.second) << code;
  server.Stop();
}

bool Reserved(const std::string& gbk) {
  for (size_t i = 0; i < gbk.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(gbk[i]);
    if (ch >= 0x81 && i + 1 < gbk.size()) {
      ++i;
      continue;
    }
    if (std::string("~^|#&\"<>").find(gbk[i]) != std::string::npos) return true;
  }
  return false;
}

// The default scenario as a trader reads it: maturities after the first settlement, contract
// dates on or before the trading day, what is due today due today, no reserved character in
// the exchange's names and addresses, one holder count per security, issue amounts in hundred
// millions, no caption twice in a top menu.
TEST(BookScenario, TheDefaultScenarioIsConsistent) {
  const Scenario s = LoadScenario(EXSIM_DEFAULT_SCENARIO);
  const std::string day = s.tradingDay.substr(0, 4) + "-" + s.tradingDay.substr(4, 2) + "-" + s.tradingDay.substr(6, 2);
  // the contract books as the exchange answers them, what it derives from their stated terms filled
  Options o;
  o.date = "scenario";
  o.scenario = s;
  o.startPushGenerator = false;
  Server server(o);
  std::map<std::string, Table> tables;
  auto table = [&](const char* name) -> const Table& {
    auto it = tables.find(name);
    if (it == tables.end()) it = tables.emplace(name, server.GetTable(name)).first;
    return it->second;
  };
  for (const auto& row : table("sfdeclarations").rows)
    EXPECT_GT(table("sfdeclarations").Value(row, "HG_ENDDATE"), table("sfdeclarations").Value(row, "HG_FIRSTDATE"))
        << table("sfdeclarations").Value(row, "HG_ORDERNO");
  for (const char* name : {"sfcontracts", "repocontracts"}) {
    const Table& t = table(name);
    for (const auto& row : t.rows) {
      SCOPED_TRACE(std::string(name) + " " + t.Value(row, "EXEC_NO"));
      EXPECT_LE(t.Value(row, "EXEC_DATE"), day);
      EXPECT_GT(t.Value(row, "MATURITY_DATE"), t.Value(row, "EXEC_DATE"));
      if (t.Value(row, "MATURE_STATUS") == "D") EXPECT_EQ(t.Value(row, "MATURITY_DATE"), day);
      if (t.Value(row, "MATURE_STATUS") == "W") EXPECT_GT(t.Value(row, "MATURITY_DATE"), day);
    }
  }
  for (const char* name : {"cdscontracts", "cdxcontracts", "cdxlifecontracts"}) {
    const Table& t = table(name);
    for (const auto& row : t.rows) EXPECT_LE(t.Value(row, "EXEC_DATE"), day) << name << " " << t.Value(row, "EXEC_NO");
  }
  for (const Participant& p : s.participants) EXPECT_FALSE(Reserved(p.name)) << p.id;
  for (const auto& sec : s.securities) EXPECT_FALSE(Reserved(sec[1])) << sec[0];
  for (const auto& row : table("admintraders").rows)
    EXPECT_FALSE(Reserved(table("admintraders").Value(row, "ADDRESS"))) << table("admintraders").Value(row, "TRADERID");
  std::set<std::string> held;
  for (const auto& row : table("ppbholders").rows) {
    EXPECT_TRUE(held.insert(table("ppbholders").Value(row, "BONDID")).second) << table("ppbholders").Value(row, "BONDID");
    const std::string n = table("ppbholders").Value(row, "HOLDACCOUNT");
    EXPECT_TRUE(!n.empty() && n.find_first_not_of("0123456789") == std::string::npos) << n;
  }
  for (const auto& b : s.bondInfo)
    if (b.size() >= 16) EXPECT_LE(std::atof(b[15].c_str()), 20000.0) << b[0];  // 亿元
  pugi::xml_document menu;
  ASSERT_TRUE(menu.load_buffer(s.menu.data(), s.menu.size(), pugi::parse_default, pugi::encoding_utf8));
  for (const pugi::xml_node top : menu.document_element().children()) {
    std::map<std::string, int> captions;
    for (const pugi::xpath_node& n : top.select_nodes(".//*[@Caption]"))
      if (std::string(n.node().attribute("Caption").value()) != "-") ++captions[n.node().attribute("Caption").value()];
    for (const auto& [caption, n] : captions) EXPECT_EQ(n, 1) << GbkToUtf8(caption);
  }
}

// The lifecycle declarations of the scenario that wait for an answer at login (CDS and CDX early
// terminations, credit events, close-outs): each names an open contract of its book whose two
// sides are the declarer's firm and the answering trader's, the answering trader on his side.
TEST(BookScenario, TheWaitingLifecycleDeclarationsNameOpenContractsOfBothFirms) {
  const Scenario s = LoadScenario(EXSIM_DEFAULT_SCENARIO);
  Options o;
  o.date = "scenario";
  o.scenario = s;
  o.startPushGenerator = false;
  Server server(o);
  auto firmOf = [&](const std::string& id) -> std::string {
    for (const Trader& t : s.traders)
      if (t.id == id) return t.participant;
    return "";
  };
  const struct {
    const char* table;
    const char* answerer;
    const contracts::Book& book;
  } kinds[] = {{"cdsterminations", "BTRADER", contracts::Cds()},   {"cdseventsettles", "BTRADER", contracts::Cds()},
               {"cdssettlements", "BTRADER", contracts::Cds()},    {"cdxterminations", "RECEIVER", contracts::Cdx()},
               {"cdxeventsettles", "RECEIVER", contracts::Cdx()},  {"cdxsettlements", "RECEIVER", contracts::Cdx()}};
  std::set<std::string> answering;
  for (const auto& k : kinds) {
    const Table t = server.GetTable(k.table), book = server.GetTable(k.book.table);
    for (const auto& row : t.rows) {
      if (Trim(t.Value(row, "STATUS")) != "0") continue;
      const std::string number = Trim(t.Value(row, "EXEC_NO")), answerer = Trim(t.Value(row, k.answerer));
      SCOPED_TRACE(std::string(k.table) + " " + t.Value(row, "SB_NO") + " on " + number);
      answering.insert(answerer);
      const std::vector<AnsiString>* contract = nullptr;
      for (const auto& c : book.rows)
        if (contracts::SameNumber(book.Value(c, k.book.number), number)) contract = &c;
      ASSERT_NE(contract, nullptr);
      EXPECT_TRUE(contracts::IsOpen(k.book, book, *contract));
      const std::string buyer = Trim(book.Value(*contract, "BTRADER")), seller = Trim(book.Value(*contract, "STRADER"));
      const std::set<std::string> firms = {firmOf(buyer), firmOf(seller)},
                                  declared = {firmOf(Trim(t.Value(row, "DECLARER"))), firmOf(answerer)};
      EXPECT_EQ(firms, declared);
      EXPECT_TRUE(buyer == answerer || seller == answerer) << buyer << "/" << seller << " answered by " << answerer;
    }
  }
  // every trader of 101 and 102 who trades CDS finds one waiting, muser of the market-wide role too
  for (const char* id : {"T10101", "T10102", "T10201", "T10204"}) EXPECT_TRUE(answering.count(id)) << id;
}

}  // namespace
