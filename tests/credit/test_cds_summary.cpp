// The CDS contract summary (CDSCONTRACTQUERY) and the core bond trading participants
// (CORECOMPANYQUERY) against the simulator.
#include "credit_fixture_cds.h"
#include "frmCDSContractQuery.h"

namespace {

using CdsSummary = CdsTest;

// One window serves every case in turn, so the order of the cases matters: a refused query is
// expected to leave the rows of the case before it on show.
TEST_F(CdsSummary, TheSummaryAsksForTheDateRangeAndShowsRatingCaptions) {
  TCDSContractQuery w;
  EXPECT_TRUE(w.XMLGrid1->IsEmpty());
  EXPECT_EQ(w.RecordsCount->Caption(), "共查询到0条记录");
  struct Case {
    QDate from, to;
    AnsiString cmd;  // empty: refused before sending
    // Dates expected in the grid after the click. The reversed range 2024-01-03 to 2024-01-02
    // still lists 2024-01-02, left from the single-day query before it.
    std::vector<AnsiString> dates;
  } cases[] = {
      {{2023, 12, 29}, {2024, 1, 2}, "317720231229~20240102~", {"2023-12-29", "2024-01-02"}},
      {{2024, 1, 2}, {2024, 1, 2}, "317720240102~20240102~", {"2024-01-02"}},
      {{2024, 1, 3}, {2024, 1, 2}, "", {"2024-01-02"}},
      {{2030, 1, 1}, {2030, 1, 2}, "317720300101~20300102~", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmd);
    // Counted before the click, so that a refusal shows as no growth and an accepted query as
    // exactly one more command.
    const size_t before = SentWith("3177").size();
    w.DATE_START->SetDate(c.from);
    w.DATE_END->SetDate(c.to);
    (*boxes)->Clear();
    w.BtnQueryAll->click();
    if (c.cmd.empty()) {
      EXPECT_EQ(LastBox(), "结束日期不能早于起始日期");
      EXPECT_EQ(SentWith("3177").size(), before);
    } else {
      ASSERT_EQ(SentWith("3177").size(), before + 1);
      EXPECT_EQ(SentWith("3177").back().cmd, c.cmd);
    }
    EXPECT_EQ(Column(w.XMLGrid1, 1), c.dates);
    // The caption has to agree with the rows on show, also after a refusal (1) and after an empty
    // result (0).
    EXPECT_EQ(w.RecordsCount->Caption(), "共查询到" + std::to_string(c.dates.size()) + "条记录");
  }
  // the first case again: the rating codes shown as captions, the buckets' amounts
  w.DATE_START->SetDate({2023, 12, 29});
  // Both ends on one day leave a single row, so each column below compares with one value.
  w.DATE_END->SetDate({2023, 12, 29});
  w.BtnQueryAll->click();
  ASSERT_EQ(Column(w.XMLGrid1, 1), std::vector<AnsiString>{"2023-12-29"});
  EXPECT_EQ(Column(w.XMLGrid1, 2), std::vector<AnsiString>{"AAA"});
  EXPECT_EQ(Column(w.XMLGrid1, 3), std::vector<AnsiString>{"30000.00"});  // the day's AAA contracts
  EXPECT_EQ(Column(w.XMLGrid1, 4), std::vector<AnsiString>{"120.00"});
  EXPECT_EQ(Column(w.XMLGrid1, 5), std::vector<AnsiString>{"AA+"});
  EXPECT_EQ(Column(w.XMLGrid1, 11), std::vector<AnsiString>{"30000.00"});
}

TEST_F(CdsSummary, TheCoreParticipantsAreTheOwnParticipants) {
  TCoreCompanyForm w;
  // Opening the form sends no query; only the button does.
  EXPECT_TRUE(SentWith("3176").empty());
  for (int press = 0; press < 2; ++press) {
    w.BtnQueryAll->click();
    ASSERT_FALSE(SentWith("3176").empty());
    EXPECT_EQ(SentWith("3176").back().cmd, "3176101");
    EXPECT_FALSE(w.XMLGrid1->IsEmpty());
  }
  // Checked after the second press, so rows or a count piling up separately would show here.
  EXPECT_EQ(w.RecordsCount->Caption(), "共查询到" + std::to_string(Column(w.XMLGrid1, 1).size()) + "条记录");
}

}  // namespace
