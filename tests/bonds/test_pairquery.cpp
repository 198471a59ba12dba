// The combined declaration query (3199) through its controls, against the exchange simulator.
#include <gtest/gtest.h>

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
  // n declarations of participant 101 on the server's day.
  void Rows(int n) {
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
    Click("BtnQuery");
    EXPECT_EQ(LastCmd(), AnsiString("31991~30~") + (m ? "" : trader->participant) + "~~~20240103~20240103~");
    if (m) {
      f.Conditions->Combo("NAME_COMPANY")->SetItemIndex(1);
      f.Conditions->Combo("BOND_ID")->SetItemIndex(1);
      Click("BtnQuery");
      EXPECT_EQ(LastCmd(), "31991~30~101~019001~~20240103~20240103~");
    }
    ASSERT_EQ(f.Grid->ShownCount, 1);
    auto cell = [&](const char* field) { return GridCell(f.Grid, field, 1); };
    EXPECT_EQ(cell("DIR"), "买入");
    EXPECT_EQ(cell("MODE"), "净额结算");
    EXPECT_EQ(cell("CENTERSTATUS"), "1");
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
