// The agreement repo declaration query (FIRSTQUERY, 3120) against the simulator: the request
// by role, paging by 30, the date order, and the status and direction captions.
#include "Frmhgfirstbuyquotequery.h"
#include "XmlGrid.h"
#include "gbk.h"
#include "repo_fixture.h"
#include "trader_input.h"

namespace {

// Each test writes a generated table into the simulator, clicks the query window's buttons and
// compares the recorded 3120 commands, the paging captions and the grid. Declarations has to run
// before the Query that should see its rows. Queries reads the whole request log afresh, so a test
// looks at the last entry or compares counts.
class RepoQuery : public RepoTest {
 protected:
  // n declarations of the trader zuser to quser, all waiting (status 0) on 2024-01-03.
  void Declarations(int n) {
    AnsiString text =
        "HG_ORDERNO~HG_DATE~DIR~DATELIMIT~RATIO~HG_FIRSTDATE~HG_ENDDATE~HG_BEGINDATE~HG_ACTUAL_DATE~ZHG_SUPPNAME~"
        "ZHG_TRADERNAME~ZHG_ACCOUNT~ZHG_PBU~YHG_SUPPNAME~YHG_TRADERNAME~HG_STATUS~HG_MEMO~NAME~COMBINATION~ZHG_TRADERID\n";
    // The values follow the header's column order. The amounts agree with each other: 80000 at 3 %
    // for 7 of 365 days gives 46.03 interest, hence 80046.03.
    for (int i = 0; i < n; ++i)
      text += std::to_string(80000 + i) + "~2024-01-03 09:00:00~B~7~3~2024-01-03~2024-01-10~2024-01-10~7~甲~T10101~"
              "A101000001~11001~乙~T10201~0~~账户~019001`国债`100`80`80000`46.03`80046.03`100000*~T10101\n";
    // The table is replaced, not extended; with n = 0 only the header line remains and the query
    // finds nothing.
    sim->SetTable("repodeclarations", text);
  }
  void Query(THGFirstBuyQuoteQuery& w, const char* button = "BtnQueryMarket") {
    // The AnsiString makes this compare text instead of pointers. A name other than these two
    // falls through to BtnGoto.
    TbsSkinButton* b = button == AnsiString("BtnQueryMarket") ? w.QueryButton
                       : button == AnsiString("BtnNextPage")  ? w.Paging->BtnNextPage
                                                              : w.Paging->BtnGoto;
    EXPECT_TRUE(traderinput::Click(b));
  }
  std::vector<AnsiString> Queries() const {
    std::vector<AnsiString> out;
    // The page number directly follows the code, as in 31201 and 31202, so only the prefix is
    // matched.
    for (const auto& r : sim->TradersRequests())
      if (r.cmd.rfind("3120", 0) == 0) out.push_back(r.cmd);
    return out;
  }
  AnsiString LastQuery() const { return Queries().empty() ? AnsiString() : Queries().back(); }
};

TEST_F(RepoQuery, OwnRoleSendsTheCounterpartyInBothFieldsAndPagesByThirty) {
  THGFirstBuyQuoteQuery w;
  EXPECT_FALSE(w.Conditions->Control("NAME_COMPANY")->isHidden());
  EXPECT_TRUE(w.Conditions->Control("bsZHGSupp")->isHidden());
  EXPECT_TRUE(w.Conditions->Control("BOND_TYPE")->isHidden());
  // No security of products 05, 10, 11 or 12 is offered.
  TbsSkinComboBox* bonds = w.Conditions->Combo("BOND_ID");
  EXPECT_EQ(bonds->Items[0], "全部证券");
  // IndexOf gives -1 for a missing entry and index 0 is the entry for all securities, so a real
  // bond starts at 1.
  EXPECT_GE(bonds->Items.IndexOf("019001"), 1);
  w.Conditions->Date("DATE_START")->SetDate(QDate(2024, 1, 1));
  w.Conditions->Date("DATE_END")->SetDate(QDate(2024, 1, 31));
  TbsSkinComboBox* company = w.Conditions->Combo("NAME_COMPANY");
  company->SetItemIndex(company->Items.IndexOf("[102]" + sim->scenario().FindParticipant("102")->name));
  ASSERT_GT(company->ItemIndex(), 0);

  struct Case {
    int rows;
    const char *count, *page;
    bool next;
  } cases[] = {{31, "查询到31条记录", "第1页/共2页", true}, {30, "查询到30条记录", "第1页/共1页", false},
               {0, "查询到0条记录", "第1页/共0页", false}};
  // The counts sit around the page size: 31 rows need a second page, 30 fill exactly one, and 0
  // give zero pages although the caption still says page 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    Declarations(c.rows);
    Query(w);
    EXPECT_EQ(LastQuery(), "31201~30~102~102~~0~20240101~20240131~");
    EXPECT_EQ(w.Paging->RecordsCount->Caption(), c.count);
    EXPECT_EQ(w.Paging->LabelPage->Caption(), c.page);
    EXPECT_EQ(w.Paging->BtnNextPage->isEnabled(), c.next);
    EXPECT_FALSE(w.Paging->BtnLastPage->isEnabled());
  }
  // The loop ended with an empty table, so two pages of rows are needed again.
  Declarations(31);
  Query(w);
  EXPECT_EQ(FromGbk(w.Grid->GetCell(4, w.Grid->FirstDataRow)), u"正回购");
  EXPECT_EQ(FromGbk(w.Grid->GetCell(23, w.Grid->FirstDataRow)), u"待确认");
  Query(w, "BtnNextPage");
  EXPECT_EQ(LastQuery(), "31202~30~102~102~~0~20240101~20240131~");
  EXPECT_EQ(w.Paging->LabelPage->Caption(), "第2页/共2页");
  EXPECT_TRUE(w.Paging->BtnLastPage->isEnabled());
  // The second page holds the remainder, 31 - 30 = 1.
  EXPECT_EQ(w.Grid->ShownCount, 1);

  // A page number beyond the pages, and dates in the wrong order, send nothing.
  const size_t sent = Queries().size();
  w.Paging->EdPageNumber->SetText("3");
  EXPECT_EQ(Refusal([&] { Query(w, "BtnGoto"); }), "页码范围在1--2之间，请重新输入！");
  // 1 February lies after the end date of 31 January still set above.
  w.Conditions->Date("DATE_START")->SetDate(QDate(2024, 2, 1));
  EXPECT_EQ(Refusal([&] { Query(w); }), "结束日期不能早于开始日期");
  EXPECT_EQ(Queries().size(), sent);
}

TEST_F(RepoQuery, RolesMSJChooseBothSides) {
  // The trader is switched before the window is built, because its visible conditions depend on
  // the role.
  Start("muser");  // role M in the scenario's trader list
  Declarations(3);
  THGFirstBuyQuoteQuery w;
  EXPECT_TRUE(w.Conditions->Control("NAME_COMPANY")->isHidden());
  EXPECT_FALSE(w.Conditions->Control("bsZHGSupp")->isHidden());
  w.Conditions->Date("DATE_START")->SetDate(QDate(2024, 1, 1));
  TbsSkinComboBox* repo = w.Conditions->Combo("bsZHGSupp");
  repo->SetItemIndex(repo->Items.IndexOf("[101]" + sim->scenario().FindParticipant("101")->name));
  ASSERT_GT(repo->ItemIndex(), 0);
  w.Conditions->Date("DATE_END")->SetDate(QDate(2024, 1, 31));
  Query(w);
  // Only the repo side was chosen, so 101 fills the first participant field and the second stays
  // empty.
  EXPECT_EQ(LastQuery(), "31201~30~101~~~0~20240101~20240131~");
  EXPECT_EQ(w.Paging->RecordsCount->Caption(), "查询到3条记录");
}

}  // namespace
