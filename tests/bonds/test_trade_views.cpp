// A bond-market-connect deal is an agreement trade: the agreement-trade query (协议交易查询) of
// each firm's terminal lists it once, under the deal's number, with the side, price, quantity
// in thousands of face value and amount in yuan of what was declared.

#include "BaseData.h"
#include "PagedQueryForm.h"
#include "XmlDom.h"
#include "bond_terminal.h"
#include "rows_by_key.h"

namespace {

class AgreementTradeViews : public BondTerminalTest {
 protected:
  // The agreement-trade query's rows on the run's day, opened from the menu, page by page: per
  // deal number, its fields.
  using Rows = RowsByKey;
  Rows Listed() {
    auto* w = Open<TPagedQueryForm>("CJSBCX");
    if (!w) return {};
    const size_t before = sim->RequestsStartingWith("3005").size();
    if (!Press(w, "BtnQuery")) return {};
    EXPECT_TRUE(Until([&] { return sim->RequestsStartingWith("3005").size() > before; }));
    QCoreApplication::processEvents();
    Rows out;
    TXMLGrid* g = w->Grid;
    // every page the window shows, one after the other
    for (;;) {
      for (int r = g->FirstDataRow; !g->IsEmpty() && r < g->RowCount(); ++r) {
        const AnsiString record = g->RowRecord(r);
        for (const char* f : {"BOND_ID", "DIR", "DEAL_PRICE", "DEAL_VOL", "DEAL_SUM", "ID", "NO_DEAL"})
          out[GetRootAttribute(record, "NO_DEAL", "")][f] = GetRootAttribute(record, f, "");
      }
      if (w->CurrentPage >= w->PageCount) break;
      const int page = w->CurrentPage;
      if (!Press(w, "BtnNextPage") || w->CurrentPage != page + 1) break;
    }
    w->close();
    return out;
  }
};

TEST_F(AgreementTradeViews, AConnectDealIsListedInBothFirmsAgreementTradeQueries) {
  // quser (102) sells 150 of 019001 at 100.125 to zuser (101), T+1; zuser confirms.
  const double price = 100.125;
  const long long volume = 150;
  LogIn("zuser", "zpass");
  ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());
  const Rows zBefore = Listed();
  LogOut();
  LogIn("quser", "qpass");
  ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());
  const Rows qBefore = Listed();
  LogOut();

  OtherTrader q(*sim, "quser"), z(*sim, "zuser");
  ASSERT_EQ(q.Post("1128", "019001~S~1~T10101~12001~B102000001~100.125~150~~1~"), "");
  const exsim::Table declared = sim->GetTable("otodeclarations");
  const AnsiString request = declared.Value(declared.rows.back(), "REQUESTNO");
  ASSERT_EQ(z.Post("1129", "019001~11001~A101000001~" + request + "~B"), "");

  // The amount: price per 100 of face times thousands of face value x 10, in yuan.
  const AnsiString sum = QByteArray::number(price * static_cast<double>(volume) * 10, 'f', 2).constData();
  struct Side {
    const char *user, *pwd, *dir, *account;
    const Rows& before;
  } sides[] = {{"zuser", "zpass", "B", "A101000001", zBefore}, {"quser", "qpass", "S", "B102000001", qBefore}};
  AnsiString number;
  for (const Side& s : sides) {
    SCOPED_TRACE(s.user);
    LogIn(s.user, s.pwd);
    ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());
    const Rows now = Listed();
    const std::vector<AnsiString> added = KeysAdded(s.before, now);
    ASSERT_EQ(added.size(), 1u);
    if (number.empty()) number = added[0];
    EXPECT_EQ(added[0], number);  // one deal, one number in both firms' views
    const std::map<AnsiString, AnsiString> want = {{"BOND_ID", "019001"},
                                                   {"DIR", BaseData().GetCaption("QUOTE_DIRECTION", s.dir, "")},
                                                   {"DEAL_PRICE", "100.1250"},
                                                   {"DEAL_VOL", std::to_string(volume)},
                                                   {"DEAL_SUM", sum},
                                                   {"ID", s.account},
                                                   {"NO_DEAL", number}};
    EXPECT_EQ(now.at(added[0]), want);
    LogOut();
  }
}

}  // namespace
