// The paged queries of the lifecycle declarations (early termination, credit event, close-out)
// against the simulator: the request by role and process, the records of each process, the
// status and date conditions and the export's pages.
#include <QTemporaryDir>

#include "Export.h"
#include "Frmcdxlifecyclequery.h"
#include "PresetDialog.h"
#include "QueryConditions.h"
#include "credit_fixture_cdx.h"
#include "gbk.h"

#include <algorithm>

namespace {

// Each test opens a window through OpenQuery, moves its dates with OnTheDayBefore, clicks its
// buttons and then checks both the request the simulator received and the rows in the grid. The
// tests delete the window themselves, so each case begins with a newly opened one.
class CdxLifecycleQueries : public CdxTest {
 protected:
  // Any code other than 'f' and 'i' opens the settle query, so a mistyped code in a case would not
  // fail here.
  TCDXLifecycleQuery* OpenQuery(char code) {
    if (code == 'f') return Open<TCDXTerminalQuery>(TCDXTerminalQuery::Key);
    if (code == 'i') return Open<TCDXEventQuery>(TCDXEventQuery::Key);
    return Open<TCDXSettleQuery>(TCDXSettleQuery::Key);
  }
};

// The query's dates on the day before the exchange's, 2023-12-29, when the declarations the
// tests read were made.
void OnTheDayBefore(TCDXLifecycleQuery& w) {
  w.Conditions->Date("DATE_START")->SetDate(QDate(2023, 12, 29));
  w.Conditions->Date("DATE_END")->SetDate(QDate(2023, 12, 29));
}

// The request reads page, rows per page, buyer, seller, status index, process code, start and end.
// A counterparty goes into both sides: picking 103 gives "1~30~103~103~0~f~...". The first status
// item sends 0, and its rows leave out the withdrawn 700004, which only the case sending 3 finds.
TEST_F(CdxLifecycleQueries, TheRequestCarriesRoleSidesAndTheProcessCode) {
  struct Case {
    const char* user;
    char code;
    const char *buyer, *seller, *counterparty;  // picked participants; "" all
    const char* status;                         // caption; "" the first item
    QDate to;
    AnsiString request;
    std::vector<AnsiString> numbers;
  } cases[] = {
      {"zuser", 'f', "", "", "", "", {2023, 12, 29}, "1~30~~~0~f~20231229~20231229~", {"700001", "700002", "700003"}},
      {"zuser", 'f', "", "", "103", "", {2023, 12, 29}, "1~30~103~103~0~f~20231229~20231229~", {}},
      {"zuser", 'f', "", "", "", "已撤销", {2023, 12, 29}, "1~30~~~3~f~20231229~20231229~", {"700004"}},
      {"zuser", 'i', "", "", "102", "", {2023, 12, 29}, "1~30~102~102~0~i~20231229~20231229~", {"710001", "710002"}},
      {"zuser", 'm', "", "", "", "", {2023, 12, 29}, "1~30~~~0~m~20231229~20231229~", {"720001", "720002"}},
      {"muser", 'f', "101", "", "", "", {2023, 12, 29}, "1~30~101~~0~f~20231229~20231229~", {"700001", "700003"}},
      {"muser", 'm', "", "101", "", "", {2023, 12, 29}, "1~30~~101~0~m~20231229~20231229~", {"720002"}},
      // the credit event names only the buyer: a seller picked in the hidden list is not sent
      {"muser", 'i', "102", "101", "", "", {2023, 12, 29}, "1~30~102~~0~i~20231229~20231229~", {"710001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    // Logs in again only where the user changes, so the cases are kept grouped by user.
    if (c.user != me->user) Start(c.user);
    ServerDateTime = "2024-01-02 10:00:00";
    TCDXLifecycleQuery* w = OpenQuery(c.code);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Grid->IsEmpty());
    // muser chooses buyer and seller separately where zuser has a single counterparty list; the
    // credit event hides the seller from muser too.
    const bool msj = AnsiString(c.user) == "muser";
    EXPECT_EQ(w->Conditions->Combo("NAME_COMPANY")->isHidden(), msj);
    EXPECT_EQ(w->Conditions->Combo("bsZHGSupp")->isHidden(), !msj);
    EXPECT_EQ(w->Conditions->Combo("bsYHGSupp")->isHidden(), !msj || c.code == 'i');
    // All three lists are set whether hidden or not, which is how the last case gets a seller into
    // a hidden list.
    PickParticipant(*w->Conditions, "bsZHGSupp", c.buyer);
    PickParticipant(*w->Conditions, "bsYHGSupp", c.seller);
    PickParticipant(*w->Conditions, "NAME_COMPANY", c.counterparty);
    if (*c.status) w->Conditions->Combo("STATUS")->SetText(c.status);
    OnTheDayBefore(*w);
    // Must follow OnTheDayBefore, which also sets DATE_END and would overwrite the case's own
    // value.
    w->Conditions->Date("DATE_END")->SetDate(c.to);
    // Drops what opening the window sent, so the count of one below belongs to the click alone.
    sim->ClearRequests();
    w->QueryButton->click();
    EXPECT_EQ(Sent(("3219" + c.request).c_str()).size(), 1u) << LastBox();
    std::vector<AnsiString> numbers = Keys(w->Grid, "SB_NO");
    // Sorted because the case fixes which declarations are found, not their order in the grid.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, c.numbers);
    delete w;
  }
}

TEST_F(CdxLifecycleQueries, EachProcessShowsItsOwnFieldsWithCaptions) {
  ServerDateTime = "2024-01-02 10:00:00";
  struct Case {
    char code;
    AnsiString key;
    // Field names are matched exactly as the records carry them: the termination has FRONDFEE, the
    // close-out FRONTFEE. The AGREEMENT value holds &, <, > and both quotes to prove that markup
    // characters survive the trip into the row.
    std::vector<std::pair<AnsiString, AnsiString>> values;
  } cases[] = {
      {'f', "700001", {{"TER_DATE", "2024-02-01"}, {"TER_AMOUNT", "100"}, {"EXEC_NO", "000123"},
                       {"STATUS", "待确认"}, {"FRONDFEE", "5000"}, {"BTRADER", "T10101"}, {"STRADER", "T10201"}}},
      {'i', "710001", {{"SETTLEREFERENCEENTITY", "国电集团"}, {"EVENT_DATE", "2024-02-05"}, {"EVENT_AMOUNT", "5000"},
                       {"TOTAL_VALUE", "200"}, {"AGREEMENT", "履约保障&补充<条款>\"甲\"'"}, {"RATEBACK", "25"}}},
      {'m', "720001", {{"SETTLE_DATE", "2024-03-01"}, {"EXEC_NO", "000123"}, {"STATUS", "待确认"}, {"FRONTFEE", "5000"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    TCDXLifecycleQuery* w = OpenQuery(c.code);
    OnTheDayBefore(*w);
    w->QueryButton->click();
    const AnsiString r = RowOf(w->Grid, "SB_NO", c.key);
    ASSERT_FALSE(r.empty()) << LastBox();
    // The default "?" tells a field missing from the row apart from one that is present but empty.
    for (const auto& [field, value] : c.values) EXPECT_EQ(GetRootAttribute(r, field, "?"), value) << field;
    if (c.code == 'f') { EXPECT_EQ(GetRootAttribute(r, "FRONTFEE", "?"), "?"); }
    EXPECT_EQ(w->Paging->RecordsCount->Caption(), c.code == 'f' ? "查询到3条记录" : "查询到2条记录");
    EXPECT_EQ(w->Paging->LabelPage->Caption(), "第1页/共1页");
    delete w;
  }
}

TEST_F(CdxLifecycleQueries, TheExportAsksByPagesOf5000AndKeepsTheGrid) {
  ServerDateTime = "2024-01-02 10:00:00";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The opener is replaced by one that does nothing while the export runs; the ASSERT comes before
  // it, so no early return can leave the replacement in place.
  TFileOpener old = SetFileOpener([](const AnsiString&) {});
  TCDXLifecycleQuery* w = OpenQuery('i');
  auto* dialog = new PresetDialog;
  dialog->answer = ToGbk(dir.path()) + "/events";
  // The window's smart pointer takes over the dialog, so the test must not delete it.
  w->SaveDialog1.reset(dialog);
  OnTheDayBefore(*w);
  w->QueryButton->click();
  // Clears the grid query's own "32191~30~" request, leaving only what the export sends.
  sim->ClearRequests();
  (*boxes)->Clear();
  w->BtnExport->click();
  SetFileOpener(old);
  EXPECT_EQ(LastBox(), "导出成功!");
  EXPECT_EQ(Sent("32191~5000~~~0~i~20231229~20231229~").size(), 1u);
  EXPECT_TRUE(Sent("32191~100000~").empty());
  // The two events found by the query are still listed after the export's separate request.
  EXPECT_EQ(Keys(w->Grid, "SB_NO").size(), 2u);
  delete w;
}

}  // namespace
