// The two-firms fixture itself: the other trader's declaration reaches the terminal's inbox by
// push and leaves it when he withdraws it; his own polls and queries see the same exchange.
#include <gtest/gtest.h>

#include <algorithm>

#include "XmlDom.h"
#include "XmlGrid.h"
#include "two_firms_fixture.h"

namespace {

class TwoFirms : public TwoFirmsTest {
 protected:
  // The request numbers in the terminal's agreement-repo inbox.
  std::vector<AnsiString> InboxKeys() {
    std::vector<AnsiString> out;
    QWidget* w = form->ResidentWindow("TTradeConfirmManage_HGForm");
    TXMLGrid* g = w ? w->findChild<TXMLGrid*>() : nullptr;
    if (!g || g->IsEmpty()) return out;
    for (int r = g->FirstDataRow; r < g->RowCount(); ++r) out.push_back(GetRootAttribute(g->RowRecord(r), "REQUESTNO", ""));
    return out;
  }
};

TEST_F(TwoFirms, TheOtherFirmsDeclarationReachesTheTerminalAndIsWithdrawn) {
  LogInBoth("quser", "qpass", "zuser");  // T10201 of 102 at the terminal, T10101 of 101 beside it
  ASSERT_EQ(other->Post("1142", "019001~B~3~7~T10201~A101000001~11001~20240103~20240110~20240110~7~RTGS~RTGS~1~"
                                "019001`100`80`80000`46.03`80046.03`100000*~两方~~账户1~~"),
            "");
  // the declaring side's list holds it, waiting, and the terminal's inbox shows it
  const exsim::Table t = sim->GetTable("repodeclarations");
  ASSERT_FALSE(t.rows.empty());
  const AnsiString key = t.Value(t.rows.back(), "HG_ORDERNO");
  EXPECT_EQ(t.Value(t.rows.back(), "HG_STATUS"), "0");
  auto shown = [&] {
    const std::vector<AnsiString> keys = InboxKeys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  };
  ASSERT_TRUE(BothUntil(shown)) << InboxKeys().size();
  ASSERT_EQ(other->Post("1143", "019001~" + key), "");
  EXPECT_TRUE(BothUntil([&] { return !shown(); }));
  EXPECT_EQ(sim->GetTable("repodeclarations").Value(sim->GetTable("repodeclarations").rows.back(), "HG_STATUS"), "3");
  // nothing of it reaches the declaring trader's own inbox
  EXPECT_TRUE(other->Inbox('K', [](const std::string& r) { return r; }).empty());
}

}  // namespace
