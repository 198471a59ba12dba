// A bond-market-connect deal the scenario states is the two firms' own business: each firm's
// 成交明细查询 and 本方成交信息, opened from the menu, list it once under the number both firms'
// rows give it, with the side, account, trader, counterparty, price, volume and amounts of its
// stated terms; the market's day of its bond (the market information and 成交行情) is that of the
// market's deals alone, and 逐笔成交 does not list it.

#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "bond_terminal.h"
#include "frmSelfTradeForm.h"
#include "frmTradeForm.h"
#include "ledger.h"

namespace {

class StatedConnectDealViews : public BondTerminalTest {
 protected:
  // a login gets the day's standing state: the market's and the firm's own deals of the day
  void Configure(exsim::Options& o) override { o.pushWaitingAtLogin = true; }
  // One side of a stated connect deal as its firm's row gives it; the side's own trader is the
  // one the other firm's row names as its counterparty's.
  struct Side {
    AnsiString participant, dir, account, rival, trader;
  };
  struct StatedDeal {
    AnsiString number, code;
    double price = 0;
    long long volume = 0;
    std::string speed;
    std::vector<Side> sides;
  };
  // The first connect deal of the bond in the scenario's table (otodealdetails, one row a side
  // under the deal's number), as written.
  StatedDeal FirstStated(const AnsiString& code) {
    const exsim::Table& t = sim->scenario().tables.at("otodealdetails");
    std::map<AnsiString, std::vector<const exsim::Row*>> byNumber;
    for (const exsim::Row& row : t.rows)
      if (exsim::Trim(t.Value(row, "BOND")) == code) byNumber[exsim::Trim(t.Value(row, "NO"))].push_back(&row);
    StatedDeal d;
    if (byNumber.empty() || byNumber.begin()->second.size() != 2) return d;
    const auto& [number, rows] = *byNumber.begin();
    const exsim::Row& a = *rows[0];
    d.number = number;
    d.code = code;
    d.price = std::atof(t.Value(a, "PRICE").c_str());
    d.volume = std::atoll(t.Value(a, "NUM").c_str());
    d.speed = exsim::Trim(t.Value(a, "VELOCITY"));
    for (const bool first : {true, false}) {
      const exsim::Row& mine = *rows[first ? 0 : 1];
      const exsim::Row& theirs = *rows[first ? 1 : 0];
      d.sides.push_back({exsim::Trim(t.Value(mine, "PARTICIPANT")), exsim::Trim(t.Value(mine, "DIR")),
                         exsim::Trim(t.Value(mine, "BACNT")), exsim::Trim(t.Value(mine, "RIVALID")),
                         exsim::Trim(t.Value(theirs, "TRADER"))});
    }
    return d;
  }
  // What a grid shows in a field's column on a row.
  static AnsiString Shown(TXMLGrid* grid, const char* field, int row) {
    std::vector<AnsiString> names;
    int key = 0;
    grid->GetFieldNames(names, key);
    const auto at = std::find(names.begin(), names.end(), AnsiString(field));
    if (at == names.end()) return "(no column " + AnsiString(field) + ")";
    return exsim::Trim(grid->GetCell(grid->GridColumnOf(static_cast<int>(at - names.begin()) + 1), row));
  }
  // The row of a deal number in 成交明细查询, on whichever page the window shows it; -1: none.
  int DetailRow(TPagedQueryForm* w, const AnsiString& number) {
    int row = gridinput::RowOfField(w->Grid, "NO_DEAL", number);
    while (row < 0 && w->CurrentPage < w->PageCount) {
      const int page = w->CurrentPage;
      if (!Press(w, "BtnNextPage") || w->CurrentPage != page + 1) break;
      row = gridinput::RowOfField(w->Grid, "NO_DEAL", number);
    }
    return row;
  }
  AnsiString TraderName(const AnsiString& id) {
    for (const exsim::Trader& t : sim->scenario().traders)
      if (t.id == id) return t.name;
    return "(no trader " + id + ")";
  }
};

TEST_F(StatedConnectDealViews, BothFirmsListItAndTheMarketsDayLeavesItOut) {
  const StatedDeal stated = FirstStated("019001");
  ASSERT_FALSE(stated.number.empty());
  ASSERT_EQ(stated.sides.size(), 2u);
  // its figures from its stated terms and the bond's: the settlement day its speed on from the
  // run's day, accrued interest on it, full price, amount in ten thousands of yuan
  ledger::Dealt x = ledger::Of(*sim, stated.code);
  x.price = stated.price;
  x.volume = stated.volume;
  x.speed = stated.speed;
  x.settleDate = ledger::BusinessDaysAfter(sim->Clock().Today(), std::atoi(stated.speed.c_str()));
  const double interest = ledger::InterestOf(x), full = ledger::FullOf(x), amount = ledger::TenThousandsOf(x);
  ASSERT_GT(interest, 0);
  const std::map<AnsiString, std::pair<const char*, const char*>> users = {{"101", {"zuser", "zpass"}},
                                                                           {"102", {"quser", "qpass"}}};
  const double price = 0.00005, sum = 0.00006;
  for (const Side& side : stated.sides) {
    SCOPED_TRACE(side.participant);
    ASSERT_TRUE(users.count(side.participant));
    const bool buying = side.dir == "B";
    LogIn(users.at(side.participant).first, users.at(side.participant).second);
    ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());

    // 成交明细查询 of the day
    auto* details = Open<TPagedQueryForm>("CJCX");
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(traderinput::Click(details->QueryButton));
    const int row = DetailRow(details, stated.number);
    ASSERT_GE(row, 0) << "成交明细查询 lists no " << stated.number;
    TXMLGrid* g = details->Grid;
    EXPECT_EQ(Shown(g, "BOND_ID", row), stated.code);
    EXPECT_EQ(Shown(g, "DIR", row), buying ? "买入" : "卖出");
    EXPECT_EQ(Shown(g, "ACCOUNTID", row), side.account);
    EXPECT_EQ(Shown(g, "TRADER", row), TraderName(side.trader));
    EXPECT_NEAR(std::atof(Shown(g, "DEAL_PRICE", row).c_str()), x.price, price);
    EXPECT_NEAR(std::atof(Shown(g, "DEAL_FULLPRICE", row).c_str()), full, sum);
    EXPECT_NEAR(std::atof(Shown(g, "INTEREST", row).c_str()), interest, sum);
    EXPECT_EQ(Shown(g, "DEAL_VOL", row), std::to_string(x.volume));
    EXPECT_NEAR(std::atof(Shown(g, "DEAL_SUM", row).c_str()), amount, sum);
    // once: no other row, on any page, bears its number
    int rows = 0;
    ASSERT_TRUE(traderinput::Click(details->QueryButton));
    for (;;) {
      for (int r = g->FirstDataRow; !g->IsEmpty() && r < g->RowCount(); ++r)
        rows += GetRootAttribute(g->RowRecord(r), "NO_DEAL", "") == stated.number;
      const int page = details->CurrentPage;
      if (page >= details->PageCount || !Press(details, "BtnNextPage") || details->CurrentPage != page + 1) break;
    }
    EXPECT_EQ(rows, 1);
    details->close();

    // 本方成交信息, brought up from the menu
    auto* own = qobject_cast<TSelfTradeForm*>(form->ResidentWindow("TSelfTradeForm"));
    ASSERT_NE(own, nullptr);
    own->showMinimized();
    ASSERT_TRUE(ChooseInMenu("BFCJXX"));
    ASSERT_TRUE(Until([&] { return own->isVisible() && !own->isMinimized(); }));
    TXMLGrid* o = own->GRDealXMLGrid;
    int mine = -1;
    ASSERT_TRUE(Until([&] { return (mine = gridinput::RowOfField(o, "TRADENO", stated.number)) >= 0; }));
    EXPECT_EQ(Shown(o, "STOCK_CODE", mine), stated.code);
    const AnsiString record = o->RowRecord(mine);
    EXPECT_EQ(GetRootAttribute(record, "QUOTEDIR", ""), buying ? "B" : "S");
    EXPECT_EQ(Shown(o, "COUNTER_PART", mine), side.rival);
    EXPECT_NEAR(std::atof(Shown(o, "NET_PRICE", mine).c_str()), x.price, price);
    EXPECT_EQ(Shown(o, "VOLUME", mine), std::to_string(x.volume));
    EXPECT_NEAR(std::atof(Shown(o, "PRICE", mine).c_str()), full, sum);
    EXPECT_NEAR(std::atof(Shown(o, "INTEREST", mine).c_str()), interest, sum);
    EXPECT_NEAR(std::atof(Shown(o, "TOTAL_MONEY", mine).c_str()), amount, sum);
    int listed = 0;
    for (int r = o->FirstDataRow; r < o->RowCount(); ++r) listed += GetRootAttribute(o->RowRecord(r), "TRADENO", "") == stated.number;
    EXPECT_EQ(listed, 1);

    // the market's day of the bond: the scenario's market deals of it alone (open, high, low and
    // latest by their times, volume, amount in ten thousands, deals), in the market information
    // the market window keeps and in its 成交行情 row
    std::vector<const exsim::ScenarioDeal*> day;
    for (const exsim::ScenarioDeal& d : sim->scenario().deals)
      if (d.code == stated.code) day.push_back(&d);
    std::stable_sort(day.begin(), day.end(), [](const auto* a, const auto* b) { return a->time < b->time; });
    long long volume = 0;
    double dealt = 0, high = 0, low = 1e9;
    for (const exsim::ScenarioDeal* d : day) {
      volume += d->volume;
      dealt += d->price * static_cast<double>(d->volume) * 0.001;
      high = std::max(high, d->price), low = std::min(low, d->price);
    }
    auto* market = qobject_cast<TTradeForm*>(form->ResidentWindow("TTradeForm"));
    ASSERT_NE(market, nullptr);
    std::vector<std::string> info;
    ASSERT_TRUE(Until([&] {
      auto it = market->QuoteRecords.find(stated.code);
      if (it != market->QuoteRecords.end()) info = exsim::Split(it->second, '~');
      return info.size() == 26;
    }));
    EXPECT_EQ(info[10], std::to_string(volume));
    EXPECT_EQ(info[12], std::to_string(day.size()));
    EXPECT_NEAR(std::atof(info[11].c_str()), dealt, 0.00006 * static_cast<double>(day.size() + 1));
    if (!day.empty()) {
      EXPECT_NEAR(std::atof(info[5].c_str()), day.front()->price, price);
      EXPECT_NEAR(std::atof(info[6].c_str()), high, price);
      EXPECT_NEAR(std::atof(info[7].c_str()), low, price);
      EXPECT_NEAR(std::atof(info[8].c_str()), day.back()->price, price);
    }
    if (const int hq = gridinput::RowOfField(market->HQXMLGrid, "STOCK_CODE", stated.code); hq >= 0) {
      EXPECT_EQ(GetRootAttribute(market->HQXMLGrid->RowRecord(hq), "DEAL_VOLUME", ""), std::to_string(volume));
    }
    // 逐笔成交: the login's deals of the day come in one push; the connect deal is none of them
    TXMLGrid* deals = market->DealXMLGrid;
    ASSERT_TRUE(Until([&] { return !deals->IsEmpty() && deals->RowCount() > deals->FirstDataRow; }));
    EXPECT_LT(gridinput::RowOfField(deals, "TRADENO", stated.number), 0)
        << "逐笔成交 lists the connect deal " << stated.number;
    LogOut();
  }
}

}  // namespace
