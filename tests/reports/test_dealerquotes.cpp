// The primary dealers' market-making report (3067) through its controls, against the exchange
// simulator: the opening, the code filter and its count, the print rows and the pop-up.
#include <gtest/gtest.h>

#include <QAction>

#include <regex>

#include "SecurityInfo.h"
#include "WindowManager.h"
#include "frmFirstCmyMarketQueryForm.h"

inline TXMLGrid* GridOf(TStatementForm& f) { return f.XMLGridReport; }

#include "../query/query_fixture.h"
#include "popup_choice.h"

namespace {

class DealerQuotes : public QueryFixture<::testing::Test, TStatementForm> {
 protected:
  void SetUp() override {
    QueryFixture::SetUp();
    InitData.BondList() = "019001~国债~01~Y^130001~浙江~02~N^122001~电力~03~N^055001~回购~05~N";
  }
  TFirstCmyMarketQueryForm& Open() {
    w.reset(new TFirstCmyMarketQueryForm());
    return static_cast<TFirstCmyMarketQueryForm&>(*w);
  }
  // The firm quotes of the simulator's day standing on the boards (valid or partly dealt) of
  // the primary dealers (participants of type M), of a code or of all.
  int DealersQuotes(const AnsiString& code = "") {
    const exsim::Table t = sim->GetTable("firmquotes");
    return static_cast<int>(std::count_if(t.rows.begin(), t.rows.end(), [&](const auto& r) {
      const exsim::Participant* p = sim->scenario().FindParticipant(t.Value(r, "PARTICIPANT"));
      const AnsiString status = t.Value(r, "STATUS");
      return p && p->type == "M" && t.Value(r, "IFQ_DATE") == sim->Clock().Today() &&
             (status == "1" || status == "2") && (code.empty() || t.Value(r, "BOND_ID") == code);
    }));
  }
  // The simulator's day in the window's date.
  void OnTheSimulatorsDay(TFirstCmyMarketQueryForm& f) {
    f.TeDateTimePicker1->SetDate(QDate::fromString(QString::fromStdString(sim->Clock().Today()), "yyyyMMdd"));
  }
};

// Opening asks twice for the design day and shows nothing; then the server's day and every
// code but agreement repo, "全部证券" first.
TEST_F(DealerQuotes, OpensOnTheDesignDay) {
  const size_t before = sim->TradersRequests().size();
  TFirstCmyMarketQueryForm& f = Open();
  ASSERT_EQ(sim->TradersRequests().size(), before + 2);
  EXPECT_EQ(sim->TradersRequests()[before].cmd, "306710120070303");
  EXPECT_EQ(sim->TradersRequests()[before + 1].cmd, "306710120070303");
  EXPECT_TRUE(f.XMLGridReport->IsEmpty());
  EXPECT_EQ(Caption(f.RecordsCount), "共查询到0条记录");
  EXPECT_EQ(f.TeDateTimePicker1->Date(), QDate(2024, 1, 3));
  EXPECT_EQ(f.BONDID->Items.Strings(), (std::vector<AnsiString>{"全部证券", "019001", "122001", "130001"}));
  EXPECT_EQ(f.BONDID->Text(), "全部证券");
  EXPECT_EQ(f.Caption(), "一级交易商做市报价明细表");
}

// The code filter keeps every record for an empty box and "全部证券", the records of a code
// typed with blanks around it, none for an unknown code; the label counts what is kept; a day
// without quotes shows none.
TEST_F(DealerQuotes, CodeFilterAndCount) {
  TFirstCmyMarketQueryForm& f = Open();
  OnTheSimulatorsDay(f);
  const int all = DealersQuotes(), ofCode = DealersQuotes("019001");
  ASSERT_GT(ofCode, 1);
  ASSERT_GT(all, ofCode);
  struct Case {
    const char* code;
    int shown;
  } cases[] = {{"", all}, {"全部证券", all}, {"019001 ", ofCode}, {"600001", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    f.Throttle = QueryThrottle();
    f.BONDID->SetText(c.code);
    f.BtnQuery->click();
    EXPECT_EQ(LastCmd(), "3067101" + sim->Clock().Today());
    EXPECT_EQ(f.XMLGridReport->IsEmpty() ? 0 : f.XMLGridReport->ShownCount, c.shown);
    EXPECT_EQ(Caption(f.RecordsCount), "共查询到" + std::to_string(c.shown) + "条记录");
    // each price column in one form, four decimals, whatever the dealer typed
    for (const char* field : {"PRICE_BUY", "PRICE_SELL"})
      for (int r = 1; !f.XMLGridReport->IsEmpty() && r <= f.XMLGridReport->ShownCount; ++r) {
        const std::string price = Cell(field, r);
        if (!price.empty())
          EXPECT_TRUE(std::regex_match(price, std::regex("[0-9]+\\.[0-9]{4}"))) << field << " " << price;
      }
  }
  f.TeDateTimePicker1->SetDate(QDate(2024, 1, 3));
  f.Throttle = QueryThrottle();
  f.BONDID->SetText("019001");
  f.BtnQuery->click();
  EXPECT_EQ(LastCmd(), "306710120240103");
  EXPECT_EQ(f.XMLGridReport->IsEmpty() ? 0 : f.XMLGridReport->ShownCount, 0);
}

// The print rows are the nine shown cells of each row, the report's name its heading; the
// pop-up is offered over the code and abbreviation only and asks for the selected code.
TEST_F(DealerQuotes, PrintRowsAndSecurityInformation) {
  TFirstCmyMarketQueryForm& f = Open();
  OnTheSimulatorsDay(f);
  f.BONDID->SetText("122001");
  f.BtnQuery->click();
  const int quotes = DealersQuotes("122001");
  ASSERT_GT(quotes, 0);
  ASSERT_EQ(f.XMLGridReport->ShownCount, quotes);
  TReportPrintForm* form = f.BuildPrintRows();
  EXPECT_EQ(form->Heading(), "一级交易商做市报价明细表");
  ASSERT_EQ(form->Data().size(), static_cast<size_t>(quotes));
  EXPECT_EQ(form->Data()[0].size(), 9u);
  EXPECT_EQ(form->Data()[0][0], "122001");
  EXPECT_EQ(form->Data()[0][1], "24电力01");

  TXMLGrid* grid = f.XMLGridReport;
  gridinput::PointAt(grid, ColumnOf("BOND_ABBR"), 1);
  EXPECT_TRUE(f.PopupOffered());
  gridinput::PointAt(grid, ColumnOf("PRICE_BUY"), 1);
  EXPECT_FALSE(f.PopupOffered());
  sim->RegisterCommand("3043", [](exsim::Call& c) { return exsim::Reply::Text("info " + c.command.substr(4)); });
  AnsiString shown;
  RegisterSecurityInfoWindow([] { return new QWidget; }, [&](QWidget*, const AnsiString& reply) { shown = reply; });
  // Before a row is chosen the request goes without a code; then with the chosen row's.
  gridinput::PointAt(grid, ColumnOf("BOND_ABBR"), 1);
  EXPECT_TRUE(popupchoice::ChooseAt(grid, ColumnOf("BOND_ABBR"), 1, f.InfoItem));
  EXPECT_EQ(shown, "info ");
  gridinput::ClickRow(grid, 1);
  gridinput::PointAt(grid, ColumnOf("BOND_ABBR"), 1);
  EXPECT_TRUE(popupchoice::ChooseAt(grid, ColumnOf("BOND_ABBR"), 1, f.InfoItem));
  EXPECT_EQ(shown, "info 122001");
  delete WindowManager->GetWindow(kSecurityInfoKey);
  RegisterSecurityInfoWindow({}, {});
  for (const auto& b : (*quiet)->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
