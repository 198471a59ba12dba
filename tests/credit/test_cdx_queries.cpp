// The CDX queries of a logged-in terminal, opened from its menu: the contract summary by date
// range and the own participant's core dealers, their request texts, rating captions, numbering
// and count label; the intention and declaration queries by role.
#include "credit_fixture_cdx.h"
#include "frmCDXContractQuery.h"
#include "frmCDXCoreCompanyForm.h"
#include "Frmcdxintentionquery.h"
#include "Frmcdxoppoquotequery.h"
#include "Export.h"
#include "PagingBar.h"
#include "PresetDialog.h"
#include "QueryConditions.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

using CdxQueries = CdxTestOn<CreditTerminal>;

// The cases run in one window and build on each other, since a refused query leaves the rows of
// the case before. The last part replaces the simulator's answer, so it has to stay at the end.
TEST_F(CdxQueries, TheSummaryAsksForTheDateRangeAndShowsRatingCaptions) {
  auto* w = Open<TCDXContractQuery>(TCDXContractQuery::Key);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->XMLGrid1->IsEmpty());
  EXPECT_EQ(w->RecordsCount->Caption(), "共查询到0条记录");
  // Opening the window sends no query, unlike the core dealer window in the next test.
  EXPECT_TRUE(Sent("3220").empty());
  struct Case {
    QDate from, to;
    AnsiString cmd;  // empty: refused before sending
    // The rows in the grid after the press. For the refused range these are still the rows of the
    // case before it, so reordering the cases would change this column.
    std::vector<AnsiString> dates;
  } cases[] = {
      {{2023, 12, 28}, {2024, 1, 2}, "322020231228~20240102~", {"20231229", "20240102"}},
      {{2024, 1, 2}, {2024, 1, 2}, "322020240102~20240102~", {"20240102"}},
      {{2024, 1, 3}, {2024, 1, 2}, "", {"20240102"}},
      {{2024, 2, 1}, {2024, 2, 2}, "322020240201~20240202~", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmd);
    sim->ClearRequests();
    (*boxes)->Clear();
    TypeDay(w->DATE_START, c.from);
    TypeDay(w->DATE_END, c.to);
    Press(w->BtnQueryAll);
    size_t queries = 0;
    // Counts each 3220 request whatever its dates, so that together with the exact text below it
    // proves one query was sent and that it was the right one.
    for (const auto& r : sim->TradersRequests()) queries += r.cmd.rfind("3220", 0) == 0;
    if (c.cmd.empty()) {
      EXPECT_EQ(queries, 0u);
      EXPECT_EQ(LastBox(), "结束日期不能早于起始日期");
    } else {
      EXPECT_EQ(queries, 1u);
      EXPECT_EQ(Sent(c.cmd.c_str()).size(), 1u);
      // A range without contracts must bring the label back to 0, as the February case checks.
      EXPECT_EQ(w->RecordsCount->Caption(), "共查询到" + std::to_string(c.dates.size()) + "条记录");
    }
    EXPECT_EQ(Keys(w->XMLGrid1, "DATE"), c.dates);
  }
  // Rating codes become their captions. The records are numbered in reply order.
  TypeDay(w->DATE_START, {2023, 12, 28});
  TypeDay(w->DATE_END, {2024, 1, 2});
  Press(w->BtnQueryAll);
  const AnsiString last = RowOf(w->XMLGrid1, "DATE", "20240102");
  EXPECT_EQ(GetRootAttribute(last, "CREDITAAA", ""), "AAA");
  EXPECT_EQ(GetRootAttribute(last, "CREDITSECOND", ""), "AA+");
  EXPECT_EQ(GetRootAttribute(last, "CREDITTHREE", ""), "AA");
  // Numbering starts at 0 with the earliest date of this reply, so the second record has 1.
  EXPECT_EQ(GetRootAttribute(last, "SEQUENCENO", ""), "1");
  EXPECT_EQ(GetRootAttribute(RowOf(w->XMLGrid1, "DATE", "20231229"), "SEQUENCENO", ""), "0");
  // A rating code the table lacks takes its default caption.
  sim->RegisterCommand("3220", [](exsim::Call&) {
    return exsim::Reply::Text("20240102~1~15000.00~98.60~2~6000.00~97.00~9~2500.00~94.80~23500.00");
  }, "QueryServlet");
  Press(w->BtnQueryAll);
  EXPECT_EQ(GetRootAttribute(RowOf(w->XMLGrid1, "DATE", "20240102"), "CREDITTHREE", ""), "AAA");
}

TEST_F(CdxQueries, TheCoreDealersOfTheOwnParticipant) {
  auto* w = Open<TCDXCoreCompanyForm>(TCDXCoreCompanyForm::Key);
  ASSERT_NE(w, nullptr);
  // The opening query fills the records only.
  EXPECT_EQ(Sent("3176101").size(), 1u);
  EXPECT_TRUE(w->XMLGrid1->IsEmpty());
  EXPECT_EQ(w->RecordsCount->Caption(), "共查询到0条记录");
  // Pressed twice to show that the rows are replaced: a list that was appended to would give four
  // rows the second time.
  for (int press = 0; press < 2; ++press) {
    Press(w->BtnQueryAll);
    EXPECT_EQ(Keys(w->XMLGrid1, "COMPANYID"), (std::vector<AnsiString>{"102", "103"}));
    EXPECT_EQ(w->RecordsCount->Caption(), "共查询到2条记录");
  }
  EXPECT_EQ(GetRootAttribute(RowOf(w->XMLGrid1, "COMPANYID", "103"), "NAME", ""), "西湖基金&<核心>");
  EXPECT_EQ(GetRootAttribute(RowOf(w->XMLGrid1, "COMPANYID", "103"), "SEQUENCENO", ""), "1");
  // One request from opening the window and one from each of the two presses.
  EXPECT_EQ(Sent("3176101").size(), 3u);
}

TEST_F(CdxQueries, TheIntentionQuerySendsItsConditionsByRole) {
  struct Case {
    const char* user;
    // Index and tenor item 0 stands for all and sends a, as does leaving the box alone. The other
    // items send their position less one, so index item 2 gives 1 and tenor item 5 gives 4.
    int status, index, tenor;  // item positions; -1 none
    // The two roles differ in the fourth place: zuser sends the own participant, 101, and muser
    // sends 0. The status goes out as O or W, but as its caption when all are wanted.
    AnsiString request;
    std::vector<AnsiString> orders;
  } cases[] = {
      {"zuser", 0, -1, -1, "1~30~0~101~0~~~20240102~20240102~全部~a~a~", {"1001", "1002", "1003"}},
      {"zuser", 1, -1, -1, "1~30~0~101~0~~~20240102~20240102~O~a~a~", {"1001", "1002"}},
      {"zuser", 2, 2, 5, "1~30~0~101~0~~~20240102~20240102~W~1~4~", {}},
      {"zuser", 0, 2, 0, "1~30~0~101~0~~~20240102~20240102~全部~1~a~", {"1002", "1003"}},
      {"muser", 0, 1, 1, "1~30~0~0~0~~~20240102~20240102~全部~0~0~", {"1004"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    if (c.user != me->user) Start(c.user);  // the hidden dates take the server's day
    // Cleared before the window is opened, not before the press, because the participant list
    // requested during opening is counted below.
    sim->ClearRequests();
    auto* w = Open<TfrmCDXIntentionQuery1>(TfrmCDXIntentionQuery1::Key);
    ASSERT_NE(w, nullptr);
    // the participant list is asked once, as the window is made
    const auto& requests = sim->TradersRequests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(), [](const exsim::Request& r) { return r.cmd.rfind("3029", 0) == 0; }), 1);
    const std::pair<const char*, int> picks[] = {{"STATUS", c.status}, {"CDXNAME", c.index}, {"DEADLINE", c.tenor}};
    for (const auto& [box, item] : picks)
      if (item >= 0) Choose(w->Conditions->Combo(box), item);
    Press(w->QueryButton);
    // The lambda is called on the spot to build the failure text. The test macro evaluates it only
    // when the check fails, and it then lists the commands that were sent instead.
    EXPECT_EQ(Sent(("3213" + c.request).c_str()).size(), 1u) << [&] {
      AnsiString all;
      for (const auto& r : sim->TradersRequests()) all += r.cmd + "\n";
      return all + LastBox();
    }();
    std::vector<AnsiString> orders;
    for (const AnsiString& k : Keys(w->Grid, "ORDERNO")) orders.push_back(k);
    // Sorted because only the set of orders matters here, not the order in which the grid shows
    // them.
    std::sort(orders.begin(), orders.end());
    EXPECT_EQ(orders, c.orders) << LastBox();
    delete w;
  }
  // Codes become their captions, the status through the order statuses, in the grid and in the
  // export.
  auto* w = Open<TfrmCDXIntentionQuery1>(TfrmCDXIntentionQuery1::Key);
  // Still the terminal of muser from the last case, whose query returned order 1004. Nothing is
  // picked in the new window, so the query is unrestricted.
  Press(w->QueryButton);
  const AnsiString r = RowOf(w->Grid, "ORDERNO", "1004");
  EXPECT_EQ(GetRootAttribute(r, "CDXNAME", ""), "大型发行人信用指数");
  EXPECT_EQ(GetRootAttribute(r, "DEADLINE", ""), "3M");
  EXPECT_EQ(GetRootAttribute(r, "INVESTORTYPE", ""), "商业银行");
  EXPECT_EQ(GetRootAttribute(r, "STATUS", ""), "报价");
  QTemporaryDir dir;
  auto* dialog = new PresetDialog;
  dialog->answer = ToGbk(dir.path()) + "/intentions";
  w->SaveDialog1.reset(dialog);
  // Keeps the export from opening the finished file; the former opener is restored straight after
  // the press.
  TFileOpener old = SetFileOpener([](const AnsiString&) {});
  Press(w->BtnExport);
  SetFileOpener(old);
  EXPECT_EQ(LastBox(), "导出成功!");
  QFile file(dir.filePath(QStringLiteral("intentions.csv")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const AnsiString csv = file.readAll().toStdString();
  EXPECT_NE(csv.find("报价"), AnsiString::npos);
  // A status written as its code would appear as O after a comma, so this shows that the export
  // carries the caption as the grid does.
  EXPECT_EQ(csv.find(",O"), AnsiString::npos);
  delete w;
}

TEST_F(CdxQueries, TheDeclarationQuerySendsBuyerAndSellerByRole) {
  struct Case {
    const char* user;
    const char *buyer, *seller, *counterparty;  // the picked items' participants; "" all
    // After page and page size come the buyer and the seller. The counterparty that zuser picks is
    // sent in both places, 102~102, while muser's buyer alone gives 101 and an empty seller.
    AnsiString request;
    std::vector<AnsiString> numbers;
  } cases[] = {
      // the declarations of 1270 (90001 to 90003) are among them, and those of the scenario's
      // counterparty (104, the buyer) to the traders of 101 and 102 from 89101
      {"zuser", "", "", "102", "1~30~102~102~0~d~20240102~20240102~", {"5001", "90001", "90002"}},
      {"zuser", "", "", "", "1~30~~~0~d~20240102~20240102~",
       {"5001", "89101", "89103", "89105", "90001", "90002", "90003"}},
      {"muser", "101", "", "", "1~30~101~~0~d~20240102~20240102~", {"5001", "90001", "90003"}},
      {"muser", "", "", "", "1~30~~~0~d~20240102~20240102~",
       {"5001", "5004", "89101", "89102", "89103", "89104", "89105", "90001", "90002", "90003"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    if (c.user != me->user) Start(c.user);
    auto* w = Open<TCDXOppoQuoteQuery>(TCDXOppoQuoteQuery::Key);
    ASSERT_NE(w, nullptr);
    Press(w->ResetButton);
    const bool msj = AnsiString(c.user) == "muser";
    // The two roles see different boxes: muser has the buyer, and zuser has the single
    // counterparty instead.
    EXPECT_EQ(w->Conditions->Combo("bsZHGSupp")->isHidden(), !msj);
    EXPECT_EQ(w->Conditions->Combo("NAME_COMPANY")->isHidden(), msj);
    PickParticipant(*w->Conditions, "bsZHGSupp", c.buyer);
    PickParticipant(*w->Conditions, "bsYHGSupp", c.seller);
    PickParticipant(*w->Conditions, "NAME_COMPANY", c.counterparty);
    // Comes after the opening, the reset and the picks, so only the request of the button is
    // counted.
    sim->ClearRequests();
    Press(w->QueryButton);
    EXPECT_EQ(Sent(("3219" + c.request).c_str()).size(), 1u) << LastBox();
    std::vector<AnsiString> numbers = Keys(w->Grid, "SB_NO");
    // Sorted as text, not as numbers: 5001 comes before 89101 because 5 is less than 8. The
    // expected lists have to be written in that order.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, c.numbers);
    delete w;
  }
  // A start after the end stops every button before it sends; the codes show as captions.
  auto* w = Open<TCDXOppoQuoteQuery>(TCDXOppoQuoteQuery::Key);
  sim->ClearRequests();
  TypeDay(w->Conditions->Date("DATE_START"), {2024, 1, 3});
  // This window words the refusal differently from the contract summary, so the two expected texts
  // must not be merged into one.
  EXPECT_EQ(Refusal([&] { Press(w->QueryButton); }), "结束日期不能早于开始日期");
  EXPECT_TRUE(sim->RequestsStartingWith("3219").empty());
  // The start is put back to a valid day first; otherwise the next press would be refused as well
  // and the grid would have no row to check.
  TypeDay(w->Conditions->Date("DATE_START"), {2024, 1, 2});
  Press(w->QueryButton);
  const AnsiString r = RowOf(w->Grid, "SB_NO", "5001");
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(GetRootAttribute(r, "PAYWAY", ""), kCDXPayModeCombined);
  EXPECT_EQ(GetRootAttribute(r, "STATUS", ""), "待确认");
  EXPECT_EQ(GetRootAttribute(r, "BPRODUCT_YN", ""), "否");
  // The agreement text contains characters that are special in XML and must come through the
  // record unchanged.
  EXPECT_EQ(GetRootAttribute(r, "AGREEMENT", ""), "条款A&B<1>");
}

}  // namespace
