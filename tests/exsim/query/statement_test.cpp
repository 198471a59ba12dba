// The day statement (3062) of both firms after the run's trades: an agreement repo's and a
// tri-party repo's first legs (each pledged bond delivered by the repo side, no net price and
// no yield) and a repo's maturity leg, a CDS voucher trade at its price, a CDX contract by its
// number, index and notional;
// and the CDX contract summary (3220) counting the day's CDX trades by rating.
#include <gtest/gtest.h>

#include <ql/time/calendars/china.hpp>

#include <cstdio>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "exsim.h"
#include "helpers.h"
#include "other_trader.h"

using namespace exsim;

namespace {

// The statement columns a row is checked on, by their place in the reply (18 fields).
enum StatementColumn { kDate = 0, kCode = 1, kAccount = 3, kDirection = 4, kRival = 5, kPrice = 6, kYield = 7, kVolume = 8,
              kTrader = 9, kSpeed = 13, kSettles = 15 };
const std::vector<StatementColumn> kChecked = {kDate, kCode, kAccount, kDirection, kRival, kPrice, kYield, kVolume, kTrader};

class DayStatement : public ExsimTest {
 protected:
  std::string Today() const { return server->Clock().Today(); }
  static std::string LastOf(const Table& t, const std::string& column) {
    return t.rows.empty() ? std::string() : std::string(t.Value(t.rows.back(), column));
  }
  // The firm's statement of the day, each row in its fields.
  std::multiset<std::vector<std::string>> Statement(OtherTrader& t, const std::string& firm) {
    std::multiset<std::vector<std::string>> rows;
    const AnsiString reply = t.Query("3062" + firm + Today());
    for (const std::string& r : Split(reply, '^'))
      if (!r.empty()) rows.insert(Split(r, '~'));
    return rows;
  }
  // zuser (101) declares a CDX contract to quser (102), 3,000万 at 120 bps on an AA+ entity,
  // buying (B) or selling (S) protection, and quser confirms: the contract's number.
  std::string TradeCdx(OtherTrader& z, OtherTrader& q, const std::string& dir) {
    const std::string today = Today();
    std::vector<std::string> cdx(63);
    cdx[0] = dir, cdx[1] = "T10201", cdx[2] = "A101000001", cdx[3] = "11001", cdx[14] = today, cdx[15] = "20270102";
    cdx[16] = "3", cdx[17] = "3000", cdx[18] = "2", cdx[19] = "1", cdx[20] = "120", cdx[27] = today;
    cdx[32] = "民营企业信用指数S3V1", cdx[33] = "2";
    EXPECT_EQ(z.Post("1270", Join(cdx, '~')), "");
    std::vector<std::string> answer(23);
    answer[0] = "12001", answer[1] = "B102000001", answer[2] = LastOf(server->GetTable("cdxdeclarations"), "REQUESTNO");
    answer[3] = dir == "B" ? "S" : "B";
    EXPECT_EQ(q.Post("1272", Join(answer, '~')), "");
    return LastOf(server->GetTable("cdxcontracts"), "EXEC_NO");
  }
  // The rows of after that before lacks.
  static std::multiset<std::vector<std::string>> Added(const std::multiset<std::vector<std::string>>& before,
                                                       const std::multiset<std::vector<std::string>>& after) {
    std::multiset<std::vector<std::string>> left = before, added;
    for (const auto& row : after)
      if (auto it = left.find(row); it != left.end())
        left.erase(it);
      else
        added.insert(row);
    return added;
  }
  // Rows on the checked columns.
  static std::multiset<std::vector<std::string>> Checked(const std::multiset<std::vector<std::string>>& rows) {
    std::multiset<std::vector<std::string>> out;
    for (const auto& row : rows) {
      std::vector<std::string> checked;
      for (StatementColumn c : kChecked) checked.push_back(row.size() > static_cast<size_t>(c) ? row[c] : "?");
      out.insert(checked);
    }
    return out;
  }
};

using StatementRows = std::multiset<std::vector<std::string>>;

// zuser (101) and quser (102) trade an agreement repo (zuser the repo side, 100 of 019001), a
// tri-party repo (zuser the repo side, 1,000 of 019101), a CDS voucher (zuser buys 1,000 of
// 159901 at 100) and a CDX contract (zuser buys protection on 3,000万 of notional): each firm's
// statement gains exactly its own side of each, as traded.
TEST_F(DayStatement, HoldsTheRunsRepoLegsVoucherTradesAndCdxContractsOfBothFirms) {
  OtherTrader z(*server, "zuser"), q(*server, "quser");
  const StatementRows zBefore = Statement(z, "101"), qBefore = Statement(q, "102");
  const std::string today = Today();

  ASSERT_EQ(z.Post("1142", "019001~B~3~7~T10201~A101000001~11001~20240103~20240110~20240110~7~RTGS~RTGS~1~"
                           "019001`100`80`80000`46.03`80046.03`100000*~~~~~"),
            "");
  const std::string order = LastOf(server->GetTable("repodeclarations"), "HG_ORDERNO");
  const std::string pledgee = server->scenario().FindParticipant("102")->name;
  ASSERT_EQ(q.Post("1144", "019001~12001~B102000001~" + order + "~S~" + pledgee + "~~~~"), "");

  ASSERT_EQ(z.Post("1172", "B~3.5~30~T10201~A101000001~11001~20240304~20240403~20240403~1000000~1002876.71~2876.71~"
                           "30~Y~2~01,02,~1~019101`1000`101.5`913500.00`*~~~~"),
            "");
  const std::string request = LastOf(server->GetTable("sfdeclarations"), "REQUESTNO");
  ASSERT_EQ(q.Post("1174", "12001~B102000001~" + request + "~S~" + pledgee + "~~~~"), "");

  ASSERT_EQ(z.Post("1239", "159901~B~T10201~A101000001~11001~100~1000~100.00~1000000.00~201"), "");
  ASSERT_EQ(q.Post("1239", "159901~S~T10101~B102000001~12001~100~1000~100.00~1000000.00~201"), "OK");

  const std::string contract = TradeCdx(z, q, "B");
  ASSERT_FALSE(contract.empty());

  // date, code, account, direction, counterparty, net price, yield, volume, trader
  const StatementRows zAdded = Added(zBefore, Statement(z, "101")), qAdded = Added(qBefore, Statement(q, "102"));
  EXPECT_EQ(Checked(zAdded),
            (StatementRows{{today, "019001", "A101000001", "S", "102", "", "", "100", "T10101"},
                  {today, "019101", "A101000001", "S", "102", "", "", "1000", "T10101"},
                  {today, "159901", "A101000001", "B", "102", "100.0000", "", "1000", "T10101"},
                  {today, contract, "A101000001", "B", "102", "", "", "30000", "T10101"}}));
  EXPECT_EQ(Checked(qAdded),
            (StatementRows{{today, "019001", "B102000001", "B", "101", "", "", "100", "T10201"},
                  {today, "019101", "B102000001", "B", "101", "", "", "1000", "T10201"},
                  {today, "159901", "B102000001", "S", "101", "100.0000", "", "1000", "T10201"},
                  {today, contract, "B102000001", "S", "101", "", "", "30000", "T10201"}}));
  // the legs and the voucher trade settle on the day, T+0; a CDX contract settles at no depository
  for (const StatementRows* added : {&zAdded, &qAdded})
    for (const auto& row : *added) {
      ASSERT_EQ(row.size(), 18u);
      const bool isContract = row[kCode] == contract;
      EXPECT_EQ(row[kSpeed], isContract ? "" : "0") << Join(row, '~');
      EXPECT_EQ(row[kSettles], isContract ? "" : today) << Join(row, '~');
    }
}

// The scenario's agreement repo 50020 (zuser the repo side on 600 of 019001 with zbot, T10401,
// of firm 104) falls due today; zuser settles it (1146): the maturity leg stands in both firms'
// statements, the bond back to the repo side, settled today without net price or yield.
TEST_F(DayStatement, AMaturitySettlementIsTheSecondLegOfTheRepoInBothStatements) {
  OtherTrader z(*server, "zuser"), bot(*server, "zbot");
  const StatementRows zBefore = Statement(z, "101"), botBefore = Statement(bot, "104");
  ASSERT_EQ(z.Post("1146", "019001~20231226~50020~0~T10401~B~A101000001~11001~~~"), "");
  const std::string today = Today();
  const StatementRows zAdded = Added(zBefore, Statement(z, "101")), botAdded = Added(botBefore, Statement(bot, "104"));
  EXPECT_EQ(Checked(zAdded), (StatementRows{{today, "019001", "A101000001", "B", "104", "", "", "600", "T10101"}}));
  EXPECT_EQ(Checked(botAdded), (StatementRows{{today, "019001", "D104000001", "S", "101", "", "", "600", "T10401"}}));
  for (const StatementRows* added : {&zAdded, &botAdded})
    for (const auto& row : *added) {
      ASSERT_EQ(row.size(), 18u);
      EXPECT_EQ(row[kSpeed] + " " + row[kSettles], "0 " + today);
    }
}

// The contract summary of the day counts each contract traded in its rating's bucket: a CDX
// contract of 3,000万 at 120 bps on an AA+ entity adds its notional to the AA+ bucket and the
// day's total and moves the bucket's weighted rate by it; the other buckets stay.
TEST_F(DayStatement, TheCdxSummaryCountsTheDaysContractsByRating) {
  OtherTrader z(*server, "zuser"), q(*server, "quser");
  const std::string today = Today();
  auto summary = [&] {
    const std::vector<std::string> rows = Split(z.Query("3220" + today + "~" + today + "~"), '^');
    EXPECT_EQ(rows.size(), 1u);
    return rows.empty() ? std::vector<std::string>(11) : Split(rows[0], '~');
  };
  const std::vector<std::string> before = summary();
  ASSERT_EQ(before.size(), 11u);
  EXPECT_EQ(before[0], today);
  EXPECT_EQ(before[1] + before[4] + before[7], "123");  // CDX_RANK codes AAA, AA+, AA/other
  ASSERT_FALSE(TradeCdx(z, q, "S").empty());
  const std::vector<std::string> after = summary();
  ASSERT_EQ(after.size(), 11u);
  const double capital = std::stod(before[5]), rate = std::stod(before[6]);
  char expected[3][32];
  std::snprintf(expected[0], sizeof expected[0], "%.2f", capital + 3000);
  std::snprintf(expected[1], sizeof expected[1], "%.2f", (capital * rate + 3000 * 120.0) / (capital + 3000));
  std::snprintf(expected[2], sizeof expected[2], "%.2f", std::stod(before[10]) + 3000);
  EXPECT_EQ(after[5], expected[0]);
  EXPECT_EQ(after[6], expected[1]);
  EXPECT_EQ(after[10], expected[2]);
  for (size_t i : {1u, 2u, 3u, 7u, 8u, 9u}) EXPECT_EQ(after[i], before[i]) << i;
  // a day without contracts has no row
  EXPECT_EQ(z.Query("322020240201~20240202~"), "");
}

// Every bond deal of the scenario's day in each firm's statement gives its settlement place, speed
// and day whatever the place, 中央结算 (1) included: the day its speed of business days after the
// deal's on the market's calendar, as the deal list states the speed.
TEST_F(DayStatement, EveryDealGivesItsSettlementPlaceSpeedAndDay) {
  const QuantLib::Calendar market = QuantLib::China(QuantLib::China::IB);
  const std::string today = Today();
  const QuantLib::Date day(std::stoi(today.substr(6, 2)), static_cast<QuantLib::Month>(std::stoi(today.substr(4, 2))),
                           std::stoi(today.substr(0, 4)));
  auto settles = [&](int speed) {
    const QuantLib::Date d = market.advance(day, speed, QuantLib::Days);
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", d.year(), static_cast<int>(d.month()), d.dayOfMonth());
    return std::string(text);
  };
  std::set<std::string> speedsAtCentral;
  for (const char* user : {"zuser", "quser", "tuser"}) {
    OtherTrader t(*server, user);
    for (const auto& row : Statement(t, server->scenario().FindTrader(user)->participant)) {
      if (row.size() < 18 || row[kPrice].empty() || row[kDate] != today) continue;  // a repo's leg has no price
      SCOPED_TRACE(Join(row, '~'));
      EXPECT_TRUE(row[12] == "1" || row[12] == "2") << "place";
      ASSERT_TRUE(row[kSpeed] == "0" || row[kSpeed] == "1");
      EXPECT_EQ(row[kSettles], settles(std::stoi(row[kSpeed])));
      if (row[12] == "1") speedsAtCentral.insert(row[kSpeed]);
    }
  }
  EXPECT_EQ(speedsAtCentral, (std::set<std::string>{"0", "1"}));  // the scenario's T+1 deals at 中央结算 among them
}

}  // namespace
