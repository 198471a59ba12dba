// The tri-party repo post-trade declaration queries (3149) against the simulator: the kind
// letter of each member, paging by 30, the go-to page, the date order, the role layout and
// the columns each member shows.
#include <QGridLayout>

#include <functional>
#include <memory>

#include "XmlDom.h"

#include "XmlGrid.h"
#include "frmSFMaturityQuoteQuery.h"
#include "frmSFMaturitySettleQuery.h"
#include "frmSFRelievePledgeQuery.h"
#include "frmSFTerminationQuery.h"
#include "gbk.h"
#include "repo_fixture.h"
#include "trader_input.h"

namespace {

// Fixture that swaps the simulator's stored declarations for a known set and reads back the 3149
// requests the windows send. A test loads the rows with Declarations, works a query window, then
// compares LastQuery with the exact request text.
class TriPartyPostQueries : public RepoTest {
 protected:
  // n declarations of every kind between the trader's participant and 102, waiting, on
  // 2024-01-03.
  void Declarations(int n) {
    // The table's first row serves as a template, so columns not overwritten below keep plausible
    // values. at(0) throws if the scenario has no row to copy.
    exsim::Table t = sim->GetTable("sfpostdeclarations");
    const std::vector<AnsiString> model = t.rows.at(0);
    t.rows.clear();
    // Each kind gets its own n rows, numbered alike from 400000. With n = 31 the table holds 124
    // rows, so a count of 31 shows that the query filtered by its letter.
    for (const char* kind : {"j", "d", "i", "f"})
      for (int i = 0; i < n; ++i) {
        auto row = model;
        const std::pair<const char*, AnsiString> values[] = {
            {"NO", std::to_string(400000 + i)}, {"DATE", "2024-01-03"}, {"STATUS", "0"}, {"KIND", kind},
            {"SBTYPE", kind}, {"ZHG_ID", me->participant}, {"YHG_ID", "102"}};
        for (const auto& [column, value] : values) row[t.Column(column)] = value;
        t.rows.push_back(row);
      }
    sim->SetTable("sfpostdeclarations", exsim::TableText(t));
    // The days before only: no declaration of today's tables.
    for (const char* live : {"sfterminations", "sfcontinues", "sfreleases", "sfrepurchases"}) {
      // Only the rows go; the table is written back with its columns.
      exsim::Table d = sim->GetTable(live);
      d.rows.clear();
      sim->SetTable(live, exsim::TableText(d));
    }
  }
  // The requests sent so far, oldest first. The list keeps growing while a test goes through
  // several windows, so "nothing was sent" is shown by comparing its size before and after.
  std::vector<AnsiString> Queries() const {
    std::vector<AnsiString> out;
    for (const auto& r : sim->TradersRequests())
      if (r.cmd.rfind("3149", 0) == 0) out.push_back(r.cmd);
    return out;
  }
  AnsiString LastQuery() const { return Queries().empty() ? AnsiString() : Queries().back(); }
};

// One query window with its kind letter and a sample of columns to check; the caller owns what
// create returns.
struct PostQueryMember {
  std::function<TSFPostTradeQuery*()> create;
  const char* kind;
  std::vector<const char*> shown, hidden;
};

// The letters must be among those Declarations loads, or the window finds no rows to count.
const PostQueryMember kPostQueryMembers[] = {
    {[] { return new TSFTerminationQuery; }, "j", {"HG_TQ_DATE", "TAKE_DATE"}, {"DQJSLX", "NEW_RATE", "MEMO"}},
    {[] { return new TSFMaturitySettleQuery; }, "d", {"DQJSLX", "TAKE_DATE"}, {"HG_TQ_DATE", "NEW_RATE"}},
    {[] { return new TSFRelievePledgeQuery; }, "i", {"OLD_RATE"}, {"DQJSLX", "TAKE_DATE", "HG_TQ_DATE"}},
    {[] { return new TSFMaturityQuoteQuery; }, "f", {"NEW_RATE", "HGEND_DATE", "MEMO", "DQJSLX"},
     {"OLD_RATE", "TAKE_DATE"}},
};

// Hidden columns of a definition keep a width of -1.
bool ColumnShown(TXMLGrid* grid, const char* field) {
  // A field missing from the definition also counts as not shown, so a misspelt name in a hidden
  // list would pass unnoticed.
  const TXMLGridColumns& columns = grid->Columns();
  for (int c = 0; c < columns.Count(); ++c)
    if (columns.GetItem(c)->FieldName == field) return columns.GetItem(c)->Visible() && columns.GetItem(c)->Width() != -1;
  return false;
}

// 31 rows are one more than a page of 30: the smallest set that gives a second page, with a single
// row on it.
TEST_F(TriPartyPostQueries, EachKindPagesByThirtyWithItsLetter) {
  Declarations(31);
  for (const PostQueryMember& m : kPostQueryMembers) {
    SCOPED_TRACE(m.kind);
    std::unique_ptr<TSFPostTradeQuery> w(m.create());
    EXPECT_FALSE(w->BtnExport->isVisible());
    EXPECT_EQ(w->BtnExport->isEnabled(), AnsiString(m.kind) != "f");
    for (const char* f : m.shown) EXPECT_TRUE(ColumnShown(w->Grid, f)) << f;
    for (const char* f : m.hidden) EXPECT_FALSE(ColumnShown(w->Grid, f)) << f;
    // Outside the roles M, S and J: the counterparty only; the dates where the sides were.
    EXPECT_TRUE(w->Conditions->Control("bsZHGSupp")->isHidden());
    EXPECT_FALSE(w->Conditions->Control("NAME_COMPANY")->isHidden());
    EXPECT_EQ(w->Paging->LabelPage->Caption(), "第1页/共0页");
    w->Conditions->Date("DATE_START")->SetDate(QDate(2024, 1, 1));
    w->Conditions->Date("DATE_END")->SetDate(QDate(2024, 1, 31));
    EXPECT_TRUE(traderinput::Click(w->QueryButton));
    // The digit after 3149 is the page asked for, followed by the page size; the kind letter
    // stands just before the two dates.
    EXPECT_EQ(LastQuery(), AnsiString("31491~30~~~~0~") + m.kind + "~20240101~20240131~");
    EXPECT_EQ(w->Paging->RecordsCount->Caption(), "查询到31条记录");
    EXPECT_EQ(w->Paging->LabelPage->Caption(), "第1页/共2页");
    EXPECT_TRUE(w->Paging->BtnNextPage->isEnabled());
    EXPECT_FALSE(w->Paging->BtnLastPage->isEnabled());
    w->Paging->EdPageNumber->SetText("2");
    EXPECT_TRUE(traderinput::Click(w->Paging->BtnGoto));
    EXPECT_EQ(LastQuery(), AnsiString("31492~30~~~~0~") + m.kind + "~20240101~20240131~");
    EXPECT_EQ(w->Grid->ShownCount, 1);
    EXPECT_EQ(w->Paging->LabelPage->Caption(), "第2页/共2页");
    // Page numbers out of range or not numbers, and dates in the wrong order, send nothing.
    const size_t sent = Queries().size();
    struct Refused {
      const char* page;
      const char* message;
    } refused[] = {{"3", "页码范围在1--2之间，请重新输入！"}, {"0", "页码范围在1--2之间，请重新输入！"},
                   {"a1", "页码输入不合法，请重新输入"}, {" 1", "页码输入不合法，请重新输入"},
                   {"", "页码输入不合法，请重新输入"}};
    // With two pages, 3 and 0 are numbers out of range, while " 1" is refused as malformed: the
    // input is not trimmed.
    for (const Refused& r : refused) {
      w->Paging->EdPageNumber->SetText(r.page);
      EXPECT_EQ(Refusal([&] { EXPECT_TRUE(traderinput::Click(w->Paging->BtnGoto)); }), r.message) << r.page;
    }
    // 1 February is now later than the end date of 31 January left from above.
    w->Conditions->Date("DATE_START")->SetDate(QDate(2024, 2, 1));
    EXPECT_EQ(Refusal([&] { EXPECT_TRUE(traderinput::Click(w->QueryButton)); }), "结束日期不能早于开始日期");
    EXPECT_EQ(Queries().size(), sent);
  }
}

TEST_F(TriPartyPostQueries, RolesMSJChooseBothSidesAndSeeTheCodesAsCaptions) {
  Start("muser");  // role M
  // Declarations reads sim and me, so it comes after Start.
  Declarations(3);
  TSFTerminationQuery w;
  EXPECT_TRUE(w.Conditions->Control("NAME_COMPANY")->isHidden());
  EXPECT_FALSE(w.Conditions->Control("bsZHGSupp")->isHidden());
  TbsSkinComboBox* reverse = w.Conditions->Combo("bsYHGSupp");
  // The entry is looked up by its full caption, code in brackets and then name. The assertion
  // stops the test unless an entry beyond the first is selected.
  reverse->SetItemIndex(reverse->Items.IndexOf("[102]" + sim->scenario().FindParticipant("102")->name));
  ASSERT_GT(reverse->ItemIndex(), 0);
  w.Conditions->Date("DATE_START")->SetDate(QDate(2024, 1, 1));
  w.Conditions->Date("DATE_END")->SetDate(QDate(2024, 1, 31));
  EXPECT_TRUE(traderinput::Click(w.QueryButton));
  // Only the code 102 of the chosen caption travels, in the fourth field, which stayed empty in
  // the other test.
  EXPECT_EQ(LastQuery(), "31491~30~~102~~0~j~20240101~20240131~");
  // 3 of the 12 rows loaded, those of kind j.
  EXPECT_EQ(w.Paging->RecordsCount->Caption(), "查询到3条记录");
  // The table stores "j" and "0" in these two columns; the grid's record must already carry their
  // captions.
  const AnsiString record = w.Grid->RowRecord(w.Grid->FirstDataRow);
  EXPECT_EQ(FromGbk(GetRootAttribute(record, "SBTYPE", "")), u"提前终止");
  EXPECT_EQ(FromGbk(GetRootAttribute(record, "STATUS", "")), u"待确认");
}

}  // namespace
