// The collateral held on the tri-party dedicated accounts, as the holdings query of each firm's
// terminal shows it (opened from the menu, the account typed, 查询 clicked): what each account
// held before the day's transfers moved by them, what the open contracts take from it as they
// stand, and the values of both. The contracts, the holdings and the transfers are the test's
// own; every figure is computed here from their terms and the bonds' stated valuation and basket.
#include <QTest>

#include <map>

#include "frmSFAccHldQuery.h"
#include "grid_rows.h"
#include "other_trader.h"
#include "repo_terminal.h"

namespace {

// The bonds' terms as the security list and the initial data's baskets state them: the
// full-price valuation per 100 of face, the basket and its discount (%).
struct Bond {
  const char* code;
  double valuation;
  const char* basket;
  int discount;
};
constexpr Bond k019101 = {"019101", 101.5, "01", 10};
constexpr Bond k102101 = {"102101", 99.8, "02", 20};

// A quantity of thousands of face value: its valuation in yuan, and its guarantee value (the
// basket's discount taken off), to the fen as the query writes them.
AnsiString Valued(const Bond& b, long long quantity) {
  return AnsiString(QByteArray::number(static_cast<double>(quantity) * b.valuation * 10, 'f', 2).constData());
}
AnsiString Guaranteed(const Bond& b, long long quantity) {
  return AnsiString(
      QByteArray::number(static_cast<double>(quantity) * b.valuation * 10 * (100 - b.discount) / 100, 'f', 2).constData());
}

class TriPartyHoldings : public RepoTerminalTest {
 protected:
  void SetUp() override {
    RepoTerminalTest::SetUp();
    if (HasFatalFailure()) return;
    // Two open contracts: 101 pledges 1200 of 019101 and 300 of 102101 from A101000001 to 102
    // (95001), and 102 pledges 700 of 019101 from B102000001 to 101 (95002).
    State("sfcontracts", {{{"EXEC_NO", "95001"}, {"B_COMPANYID", "101"}, {"B_TRADER", "T10101"},
                           {"B_ACCOUNTID", "A101000001"}, {"B_FIRMID", "11001"}, {"S_COMPANYID", "102"},
                           {"S_TRADER", "T10201"}, {"S_ACCOUNTID", "B102000001"}, {"S_FIRMID", "12001"},
                           {"EXEC_DATE", sim->Clock().TodayIso()}, {"HG_RATE", "2.500"}, {"HG_TERM", "7"},
                           {"HG_CHENGJIAO", "1000000.00"}, {"BASKET", "01,02,"},
                           {"INFO", "019101`1200`A101000001`1096200.00*102101`300`A101000001`239520.00*"}},
                          {{"EXEC_NO", "95002"}, {"B_COMPANYID", "102"}, {"B_TRADER", "T10201"},
                           {"B_ACCOUNTID", "B102000001"}, {"B_FIRMID", "12001"}, {"S_COMPANYID", "101"},
                           {"S_TRADER", "T10101"}, {"S_ACCOUNTID", "A101000001"}, {"S_FIRMID", "11001"},
                           {"EXEC_DATE", sim->Clock().TodayIso()}, {"HG_RATE", "2.500"}, {"HG_TERM", "7"},
                           {"HG_CHENGJIAO", "600000.00"}, {"BASKET", "01,"},
                           {"INFO", "019101`700`B102000001`639450.00*"}}});
    // What the accounts held before the day, and the day's transfers: 500 of 019101 into
    // A101000001, 200 of it out of B102000001.
    State("sfholdings", {{{"SPECIALACCOUNTID", "A101000001"}, {"ZYQCODE", "019101"}, {"QTY", "2000"}},
                         {{"SPECIALACCOUNTID", "A101000001"}, {"ZYQCODE", "102101"}, {"QTY", "1000"}},
                         {{"SPECIALACCOUNTID", "B102000001"}, {"ZYQCODE", "019101"}, {"QTY", "1500"}}});
    State("sftransfers", {{{"SF_ACCOUNTID", "A101000001"}, {"BONDID", "019101"}, {"QTY", "500"}, {"DIR", "B"},
                           {"PARTICIPANT", "101"}, {"ORDERNO", "7501"}},
                          {{"SF_ACCOUNTID", "B102000001"}, {"BONDID", "019101"}, {"QTY", "200"}, {"DIR", "S"},
                           {"PARTICIPANT", "102"}, {"ORDERNO", "7502"}}});
  }
  // Replaces an exchange table's rows by the test's, in the table's own columns.
  void State(const char* table, const std::vector<std::map<std::string, AnsiString>>& rows) {
    exsim::Table t = sim->GetTable(table);
    ASSERT_FALSE(t.columns.empty()) << table;
    t.rows.clear();
    for (const auto& values : rows) {
      std::vector<AnsiString> row(t.columns.size());
      for (const auto& [column, value] : values) {
        ASSERT_GE(t.Column(column), 0) << table << " " << column;
        row[t.Column(column)] = value;
      }
      t.rows.push_back(row);
    }
    sim->SetTable(table, exsim::TableText(t));
  }

  // The holdings of an account as the logged-in trader's query shows them: per bond, the
  // grid's cells by field.
  using Shown = std::map<AnsiString, std::map<AnsiString, AnsiString>>;
  Shown Holdings(const char* account) {
    auto* w = Open<TSFAccHldQuery>("SFACCHLD");
    if (!w) return {};
    traderinput::TypeAndLeave(w->ACCOUNT, account);
    const size_t before = Asked();
    EXPECT_TRUE(Press(w, "BtnQuery"));
    EXPECT_TRUE(Until([&] { return Asked() > before; }));
    EXPECT_EQ(LastAsked().cmd, std::string("3160") + account + "~");
    Shown out;
    TXMLGrid* g = w->Grid;
    for (int r = g->FirstDataRow; !g->IsEmpty() && r < g->RowCount(); ++r) {
      std::map<AnsiString, AnsiString> cells;
      for (int c = 0; c < g->Columns().Count(); ++c)
        if (const int at = g->GridColumnOf(c); at >= 0) cells[g->Columns().GetItem(c)->FieldName] = g->GetCell(at, r);
      out[cells["ZYQCODE"]] = cells;
    }
    w->close();
    return out;
  }
  // The row a bond's holding should show: held and pledged quantities and their values.
  static std::map<AnsiString, AnsiString> Expected(const Bond& b, long long held, long long pledged) {
    return {{"QTY", std::to_string(held)},       {"DJQTY", std::to_string(pledged)},
            {"ZYQKEPT", b.basket},               {"ZHEKOULV", std::to_string(b.discount)},
            {"QJGZ", Valued(b, held)},           {"DBJZ", Guaranteed(b, held)},
            {"YZYJZ", Guaranteed(b, pledged)}};
  }
  static void ExpectRow(const Shown& shown, const Bond& b, long long held, long long pledged) {
    SCOPED_TRACE(b.code);
    const auto row = shown.find(b.code);
    ASSERT_NE(row, shown.end());
    for (const auto& [field, value] : Expected(b, held, pledged)) EXPECT_EQ(row->second.at(field), value) << field;
  }
};

// Each firm's terminal shows its own accounts' holdings, held and pledged as the contracts and
// transfers make them; a pledge release confirmed by both sides frees the contract's collateral
// in the repo side's holdings at once, and only what is free can be transferred out.
TEST_F(TriPartyHoldings, EachFirmSeesItsHoldingsFromItsContractsAndTransfers) {
  LogIn("zuser", "zpass");
  Shown z = Holdings("A101000001");
  EXPECT_EQ(z.size(), 2u);
  ExpectRow(z, k019101, 2000 + 500, 1200);
  ExpectRow(z, k102101, 1000, 300);
  EXPECT_EQ(z["019101"]["SPECIALACCOUNTID"], "A101000001");
  EXPECT_EQ(z["019101"]["COMPANYID"], "101");
  // The other firm's account is not the trader's to see.
  EXPECT_TRUE(Holdings("B102000001").empty());
  LogOut();

  LogIn("quser", "qpass");
  Shown q = Holdings("B102000001");
  EXPECT_EQ(q.size(), 1u);
  ExpectRow(q, k019101, 1500 - 200, 700);
  EXPECT_EQ(q["019101"]["COMPANYID"], "102");
  LogOut();

  // Of 2500 held, 1200 pledged: 1300 can leave the account, 1301 cannot.
  OtherTrader z2(*sim, "zuser"), q2(*sim, "quser");
  EXPECT_EQ(z2.Post("1201", "019101~1301~A101000001~11001~S~A101000001~11001"), "!!!E1201:专用账户持有数量不足");
  // zuser declares the release of 95001, quser confirms it.
  ASSERT_EQ(z2.Post("1181", sim->Clock().Today() + "~95001~1000000.00~T10201~B~A101000001~11001~2~01,02,~~~"), "");
  const exsim::Table releases = sim->GetTable("sfreleases");
  ASSERT_FALSE(releases.rows.empty());
  const AnsiString number = releases.Value(releases.rows.back(), "SB_NO");
  ASSERT_EQ(q2.Post("1183", "12001~B102000001~" + number + "~S~~" + sim->Clock().Today() + "~95001~~"), "");
  EXPECT_EQ(z2.Post("1201", "019101~1301~A101000001~11001~S~A101000001~11001"), "");

  LogIn("zuser", "zpass");
  z = Holdings("A101000001");
  ExpectRow(z, k019101, 2500 - 1301, 0);
  ExpectRow(z, k102101, 1000, 0);
  LogOut();
  // The contract quser pledged on stands: his holdings are as they were.
  LogIn("quser", "qpass");
  ExpectRow(Holdings("B102000001"), k019101, 1300, 700);
}

}  // namespace
