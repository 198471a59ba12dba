// The combined declaration query (3199) through its controls, against the exchange simulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "XmlGrid.h"
#include "XmlString.h"
#include "bonds_fixture.h"
#include "frmPairQuery.h"
#include "tables.h"

namespace {

class PairQuery : public BondWindowTest {
 protected:
  void Close() override { w.reset(); }
  TPairQuery& Open() {
    w = std::make_unique<TPairQuery>();
    return *w;
  }
  // n deals' sides of participant 101 on the server's day and no open declaration.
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
  void Click(const char* name) { ClickButton(w.get(), name); }
  std::unique_ptr<TPairQuery> w;
};

// A user outside M, S, J sends its own participant and has no selector; a user of M picks
// any participant, or none; only the products 01, 03, 06, 21 are offered; codes are captions.
// A participant finds the sides of its concluded deals and its own orders of the declarations
// still open: both of an intermediary's (selling to the buyer, buying from the seller) and a
// party's one, each in the status of its side.
TEST_F(PairQuery, RequestTextByRole) {
  for (const char* role : {"Z", "M"}) {
    SCOPED_TRACE(role);
    const bool m = AnsiString(role) == "M";
    if (m) Start("muser", "M");
    TPairQuery& f = Open();
    EXPECT_EQ(f.Caption(), "合并申报查询");
    EXPECT_EQ(f.Conditions->Combo("NAME_COMPANY")->isVisibleTo(&f), m);
    EXPECT_FALSE(f.Conditions->Edit("TRADER")->isVisibleTo(&f));
    EXPECT_EQ(f.Conditions->Combo("BOND_ID")->Items.Strings(),
              (std::vector<AnsiString>{"全部证券", "019001", "060001", "122001", "210001"}));
    // The rows shown: order, direction, status and own trader, in order.
    auto shown = [&](const char* field) {
      std::vector<AnsiString> out;
      for (int r = f.Grid->FirstDataRow; r < f.Grid->RowCount(); ++r)
        out.push_back(field ? GridCell(f.Grid, field, r)
                            : GridCell(f.Grid, "ORDERNO", r) + " " + GridCell(f.Grid, "DIR", r) + " " +
                                  GridCell(f.Grid, "CENTERSTATUS", r) + " " + GridCell(f.Grid, "SELF_TRADER", r));
      std::sort(out.begin(), out.end());
      out.erase(std::unique(out.begin(), out.end()), out.end());
      return out;
    };
    Click("BtnQuery");
    EXPECT_EQ(LastCmd(), AnsiString("31991~30~") + (m ? "" : trader->participant) + "~~~20240103~20240103~");
    if (m) {
      EXPECT_EQ(shown("SELF_COMPANY"), (std::vector<AnsiString>{"东方证券交易商", "南山银行", "西湖基金", "西湖基金&<合伙>"}));
      f.Conditions->Combo("NAME_COMPANY")->SetItemIndex(1);
      f.Conditions->Combo("BOND_ID")->SetItemIndex(1);
      Click("BtnQuery");
      EXPECT_EQ(LastCmd(), "31991~30~101~019001~~20240103~20240103~");
      EXPECT_EQ(shown(nullptr), (std::vector<AnsiString>{"600001 买入 1 T10101", "700001 买入 0 T10101",
                                                         "700001 卖出 0 T10101", "700003 买入 0 T10101"}));
    } else {
      EXPECT_EQ(shown(nullptr),
                (std::vector<AnsiString>{"600001 买入 1 T10101", "700001 买入 0 T10101", "700001 卖出 0 T10101",
                                         "700002 买入 0 T10101", "700002 卖出 0 T10101", "700003 买入 0 T10101"}));
    }
    const int dealt = gridinput::RowOfField(f.Grid, "ORDERNO", "600001");
    ASSERT_GE(dealt, f.Grid->FirstDataRow);
    EXPECT_EQ(GridCell(f.Grid, "MODE", dealt), "净额结算");
    EXPECT_EQ(GridCell(f.Grid, "EXECNO", dealt), "E600001");
  }
  for (const auto& b : (*quiet)->Boxes()) ADD_FAILURE() << b.text;
}

// 61 records give 3 pages; a failed page request leaves the page number where it was.
TEST_F(PairQuery, PagesAndFailedPage) {
  Rows(61);
  TPairQuery& f = Open();
  Click("BtnQuery");
  EXPECT_EQ(f.Paging->LabelPage->Caption(), "第1页/共3页");
  Click("BtnNextPage");
  EXPECT_EQ(f.CurrentPage, 2);
  sim->RegisterCommand("31993", [](exsim::Call&) { return exsim::Reply::AppError("E1", "page failed"); });
  ScopedMessageRecorder boxes;
  Click("BtnNextPage");
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_EQ(f.CurrentPage, 2);
  EXPECT_EQ(f.Paging->LabelPage->Caption(), "第2页/共0页");
  EXPECT_TRUE(f.Grid->IsEmpty());
}

}  // namespace
