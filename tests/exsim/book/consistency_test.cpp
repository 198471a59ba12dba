// One record, every view of it, both firms: the bond-connect deals (3097), the tri-party
// contracts' collateral (3147), the CDX contracts and trades (3218, 3221), each read from the two
// firms that are its sides and compared with each other and with what the record's terms make
// of it, computed here: the accrued interest and full amount from the bond's stated terms, the
// guarantee value from its basket's discount and its valuation.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "exsim.h"
#include "figures.h"
#include "helpers.h"
#include "ledger.h"
#include "other_trader.h"

using namespace exsim;

namespace {

class Consistency : public ExsimTest {
 protected:
  // The records of a paged reply (after its count header).
  static std::vector<std::vector<std::string>> Rows(const AnsiString& reply) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& r : Split(reply.substr(std::min<size_t>(10, reply.size())), '^'))
      if (!r.empty()) rows.push_back(Split(r, '~'));
    return rows;
  }
  std::string NameOf(const std::string& firm) { return server->scenario().FindParticipant(firm)->name; }
  std::string SecurityName(const std::string& code) {
    for (const auto& sec : server->scenario().securities)
      if (sec[0] == code) return sec[1];
    return "";
  }
};

// Every bond-connect deal of the day as each of its two firms reads it (3097, 17 fields: DEAL_DATE
// NO BOND DIR NUM PRICE VELOCITY METHOD STATUS RIVAL TRADER BACNT DACNT XDATE YJLX QJJE BONDNAME):
// the same deal, security, volume, price, speed and method; the directions, accounts and
// counterparties each other's; settled speed business days after the day, with the bond's
// accrued interest there and the full price times the volume (手 x 10).
TEST_F(Consistency, ABondConnectDealReadsAlikeForBothItsFirms) {
  const std::string today = server->Clock().Today();
  std::map<std::string, std::map<std::string, std::vector<std::string>>> deals;  // number: firm: row
  for (const char* user : {"zuser", "quser", "tuser"}) {
    OtherTrader t(*server, user);
    const std::string firm = server->scenario().FindTrader(user)->participant;
    for (const auto& f : Rows(t.Query("30971~500~" + firm + "~~" + today + "~" + today + "~~~")))
      if (f.size() == 17) deals[f[1]][firm] = f;
  }
  ASSERT_GE(deals.size(), 30u);
  std::map<std::string, std::string> traderOf;  // account: the trader who deals on it
  for (const Trader& t : server->scenario().traders)
    for (const auto& [account, unit] : t.accounts) traderOf.emplace(account, t.id);
  for (const auto& [number, sides] : deals) {
    SCOPED_TRACE(number);
    ASSERT_EQ(sides.size(), 2u);
    const auto& [firmA, a] = *sides.begin();
    const auto& [firmB, b] = *sides.rbegin();
    for (size_t i : {0, 2, 4, 5, 6, 7, 8, 13, 14, 15, 16}) EXPECT_EQ(a[i], b[i]) << i;
    EXPECT_NE(a[3], b[3]);
    EXPECT_EQ(a[11] + "~" + a[12], b[12] + "~" + b[11]);
    EXPECT_EQ(a[9], NameOf(firmB));
    EXPECT_EQ(b[9], NameOf(firmA));
    EXPECT_EQ(a[10], traderOf[b[11]]);
    EXPECT_EQ(b[10], traderOf[a[11]]);
    EXPECT_EQ(a[16], SecurityName(a[2]));
    const std::string settles = ledger::BusinessDaysAfter(today, std::atoi(a[6].c_str()));
    EXPECT_EQ(a[13], settles.substr(0, 4) + "-" + settles.substr(4, 2) + "-" + settles.substr(6, 2));
    const double interest =
        std::round(ledger::AccruedInterest(ledger::ScheduleOf(*server, a[2]), settles) * 10000.0) / 10000.0;
    EXPECT_EQ(a[14], figure::Price(interest, 8));
    EXPECT_EQ(a[15], figure::Yuan((std::atof(a[5].c_str()) + interest) * std::atof(a[4].c_str()) * 10));
  }
}

// Every open tri-party contract of the scenario as both its firms read it (3147): the same
// pledged bonds, each at its guarantee value ((1 - the basket's discount %) x quantity x the
// bond's valuation x 10, from the security list and the initial data's baskets), their sum the
// contract's total.
TEST_F(Consistency, ATriPartyContractsCollateralReadsAtItsValueForBothFirms) {
  const Scenario& s = server->scenario();
  auto value = [&](const std::string& code, long long qty) {
    for (const auto& sec : s.securities) {
      if (sec[0] != code) continue;
      double discount = 0;
      for (const std::string& basket : Split(s.initParts.at(15), '^'))
        if (const auto b = Split(basket, '~'); b.size() > 2 && b[1] == Trim(sec[19])) discount = std::atof(b[2].c_str());
      return (1 - discount / 100) * static_cast<double>(qty) * std::atof(sec[20].c_str()) * 10;
    }
    return -1.0;
  };
  std::map<std::string, std::set<std::string>> read;  // contract: what each firm read of it
  for (const char* user : {"zuser", "quser"}) {
    OtherTrader t(*server, user);
    for (const auto& f : Rows(t.Query("31471~500~~~~0~"))) {
      if (f.size() < 35) continue;
      SCOPED_TRACE(f[1]);
      double total = 0;
      for (const std::string& item : Split(f[34], '*')) {
        if (item.empty()) continue;
        const auto v = Split(item, '`');
        ASSERT_EQ(v.size(), 4u) << item;
        EXPECT_EQ(v[3], figure::Yuan(value(v[0], std::atoll(v[1].c_str())))) << item;
        total += std::atof(v[3].c_str());
      }
      EXPECT_EQ(f[33], figure::Yuan(total));
      read[f[1]].insert(f[11] + "~" + f[20] + "~" + f[33] + "~" + f[34]);
    }
  }
  ASSERT_GT(read.size(), 20u);
  for (const auto& [contract, views] : read) EXPECT_EQ(views.size(), 1u) << contract;
}

// The CDX contracts of the day and their trades as both firms read them: zuser terminates
// 200001 (102 buys, 101 sells) and quser confirms; then in both firms' trade query (3221) the
// contract's trade is joined by the termination (type "2") naming it by its day and number,
// with its parties and notional; neither firm's open contracts (3218 "0~W") hold it; 200004,
// a trade of the day, is an open contract of both, and one trade (type "1").
TEST_F(Consistency, ACdxTradeAndItsTerminationReadAlikeForBothFirms) {
  OtherTrader z(*server, "zuser"), q(*server, "quser");
  const std::string today = server->Clock().Today();
  ASSERT_EQ(z.Post("1274", "20240102~200001~T10201~S~A101000001~11001~" + today + "~100~1~2~~"), "");
  const Table declared = server->GetTable("cdxterminations");
  const std::string number = declared.Value(declared.rows.back(), "SB_NO");
  std::vector<std::string> answer(23);
  answer[0] = "12001", answer[1] = "B102000001", answer[2] = number, answer[3] = "B";
  ASSERT_EQ(q.Post("1276", Join(answer, '~')), "");
  std::set<std::string> views;
  for (OtherTrader* t : {&z, &q}) {
    SCOPED_TRACE(t == &z ? "zuser" : "quser");
    // TYPE EXEC_DATE EXEC_NO TIME B_NO BCOMPANY BTRADER ... CAPITAL (23) ... OLD_DATE OLD_NO
    std::vector<std::vector<std::string>> of200001, of200004;
    for (const auto& f : Rows(t->Query("32211~500~~~~~" + today + "~" + today + "~~"))) {
      ASSERT_EQ(f.size(), 38u);
      if (f[2] == "200001" || f[37] == "200001") of200001.push_back(f);
      if (f[2] == "200004") of200004.push_back(f);
    }
    ASSERT_EQ(of200001.size(), 2u);
    const auto& trade = of200001[0][0] == "1" ? of200001[0] : of200001[1];
    const auto& ended = of200001[0][0] == "1" ? of200001[1] : of200001[0];
    EXPECT_EQ(trade[0], "1");
    EXPECT_EQ(ended[0], "2");
    EXPECT_EQ(ended[1], server->Clock().TodayIso());
    EXPECT_EQ(ended[36] + " " + ended[37], trade[1] + " 200001");
    for (size_t i : {5, 6, 13, 14, 23}) EXPECT_EQ(ended[i], trade[i]) << i;
    EXPECT_EQ(ended[5] + " " + ended[13], "102 101");
    views.insert(Join(trade, '~') + "|" + Join(ended, '~'));
    ASSERT_EQ(of200004.size(), 1u);
    EXPECT_EQ(of200004[0][0], "1");
    const AnsiString open = t->Query("32181~500~~~0~W~");
    EXPECT_EQ(open.find("~200001~"), AnsiString::npos);
    EXPECT_NE(open.find("~200004~"), AnsiString::npos);
  }
  EXPECT_EQ(views.size(), 1u);  // both firms read the same two trades
}

// Every open agreement repo contract (3121) names its reverse side, the lender, as the pledgee
// of its bonds, in the lists of both its firms.
TEST_F(Consistency, AnAgreementContractsPledgeeIsItsReverseSide) {
  std::map<std::string, std::set<std::string>> seenBy;  // contract: the firms that list it
  for (const char* user : {"zuser", "quser", "tuser"}) {
    OtherTrader t(*server, user);
    const std::string firm = server->scenario().FindTrader(user)->participant;
    for (const auto& f : Rows(t.Query("31211~500~~~~0~"))) {
      ASSERT_GT(f.size(), 28u);
      SCOPED_TRACE(f[1]);
      EXPECT_EQ(f[22], NameOf(f[21]));
      EXPECT_EQ(f[28], f[22]) << "pledgee";
      seenBy[f[1]].insert(firm);
    }
  }
  ASSERT_GE(seenBy.size(), 10u);
  size_t both = 0;
  for (const auto& [contract, firms] : seenBy) both += firms.size() == 2;
  EXPECT_GT(both, 0u);
}

}  // namespace
