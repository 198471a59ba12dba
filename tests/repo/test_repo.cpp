// The agreement repo windows: the amounts of a pledged row, the pledged-bond lists, and the
// own-declaration list against the exchange simulator.
#include <gtest/gtest.h>

#include <QTest>

#include <memory>

#include "BaseData.h"
#include "FloatFormat.h"
#include "Functions.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "RepoAmounts.h"
#include "RepoFunctions.h"
#include "XmlGrid.h"
#include "exsim.h"
#include "window_sim.h"
#include "frmTradeManage_HGForm.h"
#include "gbk.h"

namespace {

TEST(RepoAmounts, TheNumbersOfARow) {
  // The third argument picks the multiplier: "01" gives 100 x 100 x 10 = 100000, while "15" and
  // "24" give 100 x 100 = 10000. The product is rounded to a whole number last, so 3 x 3.333 x 10
  // = 99.99 becomes 100.
  EXPECT_EQ(FaceTotalText(100, 100, "01"), "100000");
  EXPECT_EQ(FaceTotalText(100, 100, "15"), "10000");
  EXPECT_EQ(FaceTotalText(100, 100, "24"), "10000");
  EXPECT_EQ(FaceTotalText(12345.6L, 1, "24"), "12346");
  EXPECT_EQ(FaceTotalText(3, 3.333L, "01"), "100");
  EXPECT_EQ(AmountFromRatioText(80, 100000), "80000.00");
  EXPECT_EQ(PlainAmountText(StrToFloat(AmountFromRatioText(80, 600))), "480");
  struct Ratio {
    long double amount, face;
    const char* ratio;
  } ratios[] = {{100, 300, "33.34"}, {150, 200, "75"}, {425.61L, 500, "85.13"}, {425.6L, 500, "85.12"},
                {480, 600, "80"}};
  // The ratio is a percentage rounded up, not to nearest, at the second decimal: 425.61 / 500 is
  // 85.122 % and gives 85.13, while an exact 85.12 stays. Trailing zeros are dropped, as in 75.
  for (const Ratio& r : ratios) EXPECT_EQ(RatioFromAmountText(r.amount, r.face), r.ratio) << r.ratio;
  // Simple interest on a 365-day year: 1000000 x 3 % x 7 / 365 = 575.342, cut to cents.
  EXPECT_EQ(InterestText(1000000, 3, 7), "575.34");
  EXPECT_EQ(SettlementText(1000000, "575.34"), "1000575.34");
  EXPECT_EQ(InterestText(730, 5, 10), "1.00");
  EXPECT_EQ(SettlementText(730, "1.00"), "731.00");
}

TEST(RepoAmounts, PledgeListsAndTotals) {
  // Passed to both calls, so row numbers, the last value of each line, run on from 2 to 3.
  int counter = 0;
  // List records carry the short name as value 2; text after the last "*" is no item.
  auto rows = PledgeRowLines(" 019001 `国债`100`80`480.00`1.00`481.00`600*122001`电力`3`50`30`0`30`60*rest", true, counter);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], "019001~100~80~480.00~1.00~481.00~600~1");
  EXPECT_EQ(rows[1], "122001~3~50~30~0~30~60~2");
  // Inbox records: seven values; the counter goes on.
  rows = PledgeRowLines("019001`100`80`480.00`1.00`481.00`600*", false, counter);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], "019001~100~80~480.00~1.00~481.00~600~3");
  // Rows are summed before rounding: the faces make 1235.4, hence 1235, where rounding each row
  // first would give 1236. Interest of 1.005 rounds up to 1.01.
  PledgeTotals t = SumPledgeRows({{"480", "1", "481", "1234.9"}, {"0.5", "0.005", "0.505", "0.5"}});
  EXPECT_EQ(t.amount, "480.50");
  EXPECT_EQ(t.interest, "1.01");
  EXPECT_EQ(t.face, "1235");
}

class RepoWindows : public ::testing::Test {
 protected:
  void SetUp() override { sim = StartWindowSim("zuser", quiet); }
  void TearDown() override { StopWindowSim(sim, quiet); }
  std::unique_ptr<ScopedMessageRecorder> quiet;
  std::unique_ptr<exsim::Server> sim;
};

TEST_F(RepoWindows, OwnDeclarationListShowsTheTradersRecordsWithCaptions) {
  // The scenario's rows of the logged-in trader, whatever else the table holds.
  const exsim::Table table = sim->GetTable("repodeclarations");
  int own = 0;
  for (const auto& row : table.rows) own += Trim(table.Value(row, "ZHG_TRADERID")) == "T10101";
  // Keeps the count comparison below from passing on an empty or nearly empty list.
  ASSERT_GT(own, 30);
  TTradeManage_HGForm w;
  QTest::mouseClick(w.Button("TeButton1"), Qt::LeftButton);
  EXPECT_EQ(w.Total(), own);
  EXPECT_EQ(FromGbk(w.Grid->GetCell(3, 1)), u"正回购");
  bool memoAsSent = false;
  // The memo's ampersand has to reach the cell as a plain character; one matching row is enough.
  for (int r = w.Grid->FirstDataRow; r < w.Grid->RowCount(); ++r) memoAsSent |= w.Grid->GetCell(17, r) == "条款A&B";
  EXPECT_TRUE(memoAsSent);
  EXPECT_TRUE((*quiet)->Boxes().empty());
}

TEST(RepoFunctions, CodesOpenTheirWindowsUnderTheirKeys) {
  TFunctionTable table;
  RegisterRepoFunctions(table);
  const TFunctionTable::Entry* e = table.Find("CJSBGL");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->key, "HGCJSB");
  // The test owns the created window and deletes it at the end of the scope.
  std::unique_ptr<QWidget> w(e->create());
  EXPECT_NE(qobject_cast<TTradeManage_HGForm*>(w.get()), nullptr);
}

}  // namespace
