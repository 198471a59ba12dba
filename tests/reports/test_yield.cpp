// The yield calculator against the exchange simulator: its security list, its checks in
// order and the request of each accepted price.
#include <gtest/gtest.h>

#include "frmYieldQueryForm.h"
#include "../query/query_fixture.h"

namespace {

using YieldQuery = QueryFixture<::testing::Test, TYieldQueryForm>;

TEST_F(YieldQuery, PricesAndChecks) {
  InitData.BondList() = "010107~a~01~Y~N^019002~b~02~N~N^122001~c~03~N~Y^055001~d~05~N~N^090001~e~09~N~N";
  w.reset(new TYieldQueryForm());
  TYieldQueryForm& f = *w;
  EXPECT_EQ(f.BONDID->Items.Strings(), (std::vector<AnsiString>{"010107", "055001", "090001"}));
  struct Case {
    bool chosen;
    const char* price;
    AnsiString message;  // empty: sent
    const char* sent;
  } cases[] = {
      {false, "", "请选择证券代码！", nullptr},
      {true, "   ", "请输入价格！", nullptr},
      {true, "abc", "abc不是正确的数值！", nullptr},
      {true, "0", "价格必须大于零!", nullptr},
      {true, "-5", "价格必须大于零!", nullptr},
      {true, "0.0", "价格必须大于零,并且小数点后最多为3位", nullptr},
      {true, "99.1234", "价格必须大于零,并且小数点后最多为3位", nullptr},
      {true, "99.123", "", "3068010107099.123"},
      {true, "99.", "", "3068010107099."},
      {true, " 100.5 ", "", "30680101070100.5"},
      // The class library's conversion, in the system's words where it refuses.
      {true, "$10", "$10不是正确的数值！", nullptr},
      {true, "1e3", "", "30680101070" "1e3"},
      {true, "2024-02-30", "2024-02-30不是正确的数值！", nullptr},
      {true, "1e99999", "1e99999不是正确的数值！", nullptr},
  };
  for (const Case& c : cases) {
    f.btResetClick();
    if (c.chosen) f.BONDID->SetItemIndex(0);
    f.PRICE->SetText(c.price);
    ScopedMessageRecorder boxes;
    const size_t sent = sim->Requests().size();
    f.btQueryClick();
    if (c.sent) {
      EXPECT_EQ(LastCmd(), c.sent);
      EXPECT_TRUE(boxes->Boxes().empty()) << c.price;
      EXPECT_FALSE(f.YIELD->Text().empty());
      EXPECT_EQ(f.YIELD->Text(), Trim(f.YIELD->Text()));
    } else {
      EXPECT_EQ(sim->Requests().size(), sent) << c.price;
      EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message}) << c.price;
    }
  }
  // A failed request keeps the yield shown.
  const AnsiString before = f.YIELD->Text();
  sim->RegisterCommand("3068", [](exsim::Call&) { return exsim::Reply::AppError("E1", "no yield"); });
  ScopedMessageRecorder boxes;
  f.btQueryClick();
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_EQ(f.YIELD->Text(), before);
}

}  // namespace
