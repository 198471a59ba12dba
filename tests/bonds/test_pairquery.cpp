// The combined declaration query (3199) through its controls, opened from the menu of a
// logged-in terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "XmlGrid.h"
#include "bond_terminal.h"
#include "frmPairQuery.h"
#include "tables.h"

namespace {

class PairQuery : public BondTerminalTest {
 protected:
  // The query of the trader's terminal, its dates typed to the day of the scenario's deals.
  TPairQuery* Open(const char* user, const char* pwd) {
    LogIn(user, pwd);
    if (HasFatalFailure()) return nullptr;
    trader = sim->scenario().FindTrader(user);
    TPairQuery* f = BondTerminalTest::Open<TPairQuery>("PAIRQUERY", TPairQuery::Key);
    if (!f) return nullptr;
    TypeDay(f->Conditions->Date("DATE_START"), "2024-01-02");
    TypeDay(f->Conditions->Date("DATE_END"), "2024-01-02");
    return f;
  }
  // n deals' sides of participant 101 on the scenario's day and no open declaration.
  void Rows(int n) {
    const exsim::Table combined = sim->GetTable("combined");
    sim->SetTable("combined", exsim::TableText(exsim::Table{combined.columns, {}}));
    exsim::Table t = sim->GetTable("pairs");
    const std::vector<AnsiString> first = t.rows.at(0);
    t.rows.clear();
    for (int i = 0; i < n; ++i) {
      t.rows.push_back(first);
      t.rows.back()[t.Column("ORDERNO")] = std::to_string(700000 + i);
    }
    sim->SetTable("pairs", exsim::TableText(t));
  }
  AnsiString LastCmd() const { return LastSent("3199"); }
  const exsim::Trader* trader = nullptr;
};

// A user outside M, S, J sends its own participant and has no selector; a user of M picks
// any participant, or none; only the products 01, 03, 06, 21 are offered; codes are captions.
// A participant finds the sides of its concluded deals and its own orders of the declarations
// still open: both of an intermediary's (selling to the buyer, buying from the seller) and a
// party's one, each in the status of its side.
TEST_F(PairQuery, RequestTextByRole) {
  struct Case {
    const char* user;
    const char* pwd;
  };
  for (const Case& c : {Case{"zuser", "zpass"}, Case{"muser", "mpass"}}) {
    SCOPED_TRACE(c.user);
    const bool m = AnsiString(c.user) == "muser";
    if (form) LogOut();
    TPairQuery* w = Open(c.user, c.pwd);
    ASSERT_NE(w, nullptr);
    TPairQuery& f = *w;
    EXPECT_EQ(f.Caption(), "合并申报查询");
    EXPECT_EQ(f.Conditions->Combo("NAME_COMPANY")->isVisibleTo(&f), m);
    EXPECT_FALSE(f.Conditions->Edit("TRADER")->isVisibleTo(&f));
    // The scenario's securities of the products 01 (019001, 019002, 019101), 03 (122001, 127001,
    // 128001, 132001), 06 (136001) and 21 (210001), by code.
    EXPECT_EQ(f.Conditions->Combo("BOND_ID")->Items.Strings(),
              (std::vector<AnsiString>{"全部证券", "019001", "019002", "019101", "122001", "127001", "128001",
                                       "132001", "136001", "210001"}));
    // The rows shown: order, direction, status and own trader, in order.
    auto shown = [&](const char* field) {
      std::vector<AnsiString> out;
      for (int r = f.Grid->FirstDataRow; r < f.Grid->RowCount(); ++r)
        out.push_back(field ? Shown(f.Grid, field, r)
                            : Shown(f.Grid, "ORDERNO", r) + " " + Shown(f.Grid, "DIR", r) + " " +
                                  Shown(f.Grid, "CENTERSTATUS", r) + " " + Shown(f.Grid, "SELF_TRADER", r));
      std::sort(out.begin(), out.end());
      out.erase(std::unique(out.begin(), out.end()), out.end());
      return out;
    };
    EXPECT_TRUE(Press(&f, "BtnQuery"));
    EXPECT_EQ(LastCmd(), AnsiString("31991~30~") + (m ? "" : trader->participant) + "~~~20240102~20240102~");
    if (m) {
      EXPECT_EQ(shown("SELF_COMPANY"), (std::vector<AnsiString>{"北辰证券", "东方证券交易商", "东海银行", "南山银行", "西湖基金",
                                                               "西湖基金&<合伙>"}));
      Choose(f.Conditions->Combo("NAME_COMPANY"), f.Conditions->Combo("NAME_COMPANY")->Items.Strings().at(1));
      Choose(f.Conditions->Combo("BOND_ID"), "019001");
      EXPECT_TRUE(Press(&f, "BtnQuery"));
      EXPECT_EQ(LastCmd(), "31991~30~101~019001~~20240102~20240102~");
      EXPECT_EQ(shown(nullptr), (std::vector<AnsiString>{"600001 买入 1 T10101", "699101 买入 0 T10101",
                                                         "699103 买入 0 T10102", "699105 买入 0 T10104",
                                                         "700001 买入 0 T10101", "700001 卖出 0 T10101",
                                                         "700003 买入 0 T10101"}));
    } else {
      EXPECT_EQ(shown(nullptr),
                (std::vector<AnsiString>{"600001 买入 1 T10101", "699101 买入 0 T10101", "699103 买入 0 T10102",
                                         "699105 买入 0 T10104", "700001 买入 0 T10101", "700001 卖出 0 T10101",
                                         "700002 买入 0 T10101", "700002 卖出 0 T10101", "700003 买入 0 T10101"}));
    }
    const int dealt = gridinput::RowOfField(f.Grid, "ORDERNO", "600001");
    ASSERT_GE(dealt, f.Grid->FirstDataRow);
    EXPECT_EQ(Shown(f.Grid, "MODE", dealt), "净额结算");
    EXPECT_EQ(Shown(f.Grid, "EXECNO", dealt), "E600001");
  }
  for (const auto& b : quiet->Boxes()) ADD_FAILURE() << b.text;
}

// 61 records give 3 pages; a failed page request leaves the page number where it was.
TEST_F(PairQuery, PagesAndFailedPage) {
  Rows(61);
  TPairQuery* f = Open("zuser", "zpass");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(Press(f, "BtnQuery"));
  EXPECT_EQ(f->Paging->LabelPage->Caption(), "第1页/共3页");
  EXPECT_TRUE(Press(f, "BtnNextPage"));
  EXPECT_EQ(f->CurrentPage, 2);
  sim->RegisterCommand("31993", [](exsim::Call&) { return exsim::Reply::AppError("E1", "page failed"); });
  ScopedMessageRecorder boxes;
  EXPECT_TRUE(Press(f, "BtnNextPage"));
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_EQ(f->CurrentPage, 2);
  EXPECT_EQ(f->Paging->LabelPage->Caption(), "第2页/共0页");
  EXPECT_TRUE(f->Grid->IsEmpty());
}

}  // namespace
