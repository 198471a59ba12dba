// The securities query (3184) through its controls, against the exchange simulator, and the
// reference-data function codes opened from the menu of the logged-in terminal.
#include <gtest/gtest.h>

#include <QAction>

#include <functional>
#include <map>
#include <memory>

#include "grid_input.h"
#include "BaseData.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "StockString.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "XmlString.h"
#include "commands.h"
#include "exsim.h"
#include "window_sim.h"
#include "frmBondDetailQueryForm.h"
#include "frmBondDetailQueryFormCP.h"
#include "frmDealQueryForm.h"
#include "frmFormStandardInterestQuery.h"
#include "tables.h"
#include "menu_windows.h"
#include "terminal_fixture.h"
#include "trader_input.h"

namespace {

class SecuritiesQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = StartWindowSim("zuser", quiet);
    InitData.UserRole() = "Z";
    InitData.ProductList() = "01~国债^03~企业债 ";
    InitData.BondList() = "122001~电力~03~N^019001~国债~01~Y";
    InitData.Part(15) = "1~三方回购A^2~三方回购B";
  }
  void TearDown() override {
    w.reset();
    StopWindowSim(sim, quiet);
  }
  TBondDetailQueryForm& Open() {
    w = std::make_unique<TBondDetailQueryForm>();
    return *w;
  }
  // n generated securities in place of the scenario's.
  void Rows(int n) {
    exsim::Table t = sim->GetTable("securitylist");
    if (model.empty()) model = t.rows.at(0);
    t.rows.clear();
    for (int i = 0; i < n; ++i) {
      t.rows.push_back(model);
      t.rows.back()[t.Column("BONDID")] = std::to_string(100000 + i);
    }
    sim->SetTable("securitylist", exsim::TableText(t));
  }
  void Click(const char* name) {
    auto* b = w->findChild<TbsSkinButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    EXPECT_TRUE(traderinput::Click(b));
  }
  int Requests() { return static_cast<int>(sim->TradersRequests().size()); }
  AnsiString LastCmd() { return sim->TradersRequests().back().cmd; }
  int ColumnOf(const char* field) { return GridColumnOfField(w->Grid, field); }
  // The shown cell of a field in the row of a security.
  AnsiString Cell(const AnsiString& bond, const char* field) {
    for (int row = 1; row <= w->Grid->ShownCount; ++row)
      if (w->Grid->GetCell(ColumnOf("BONDID"), row) == bond) return w->Grid->GetCell(ColumnOf(field), row);
    ADD_FAILURE() << bond;
    return {};
  }
  // Selects the row of a security as a click does.
  void Select(const AnsiString& bond) {
    for (int row = 1; row <= w->Grid->ShownCount; ++row)
      if (w->Grid->GetCell(ColumnOf("BONDID"), row) == bond) {
        gridinput::ClickRow(w->Grid, row);
        return;
      }
    ADD_FAILURE() << bond;
  }
  std::vector<AnsiString> Texts(const ScopedMessageRecorder& boxes) {
    std::vector<AnsiString> out;
    for (const auto& b : boxes->Boxes()) out.push_back(b.text);
    return out;
  }

  std::vector<AnsiString> model;  // the row the generated securities copy
  std::unique_ptr<exsim::Server> sim;
  std::unique_ptr<TBondDetailQueryForm> w;
  std::unique_ptr<ScopedMessageRecorder> quiet;
};

// The conditions: the lists of the initial data, nothing chosen; the request names the chosen
// product by its code, the security and the basket, then three empty fields.
TEST_F(SecuritiesQuery, RequestTextOfTheConditions) {
  TBondDetailQueryForm& f = Open();
  EXPECT_EQ(f.Caption(), "证券查询");
  EXPECT_FALSE(f.BtnExport->isVisibleTo(&f));
  EXPECT_EQ(f.Paging->EditRcdsPerPage->Text(), "300");
  EXPECT_EQ(f.Conditions->Combo("BONDID")->Items.Strings(), (std::vector<AnsiString>{"019001", "122001"}));
  EXPECT_EQ(f.Conditions->Combo("PRODUCTNAME")->Items.Strings(), (std::vector<AnsiString>{"国债", "企业债"}));
  EXPECT_EQ(f.Conditions->Combo("BASKET")->Items.Strings(), (std::vector<AnsiString>{"三方回购A", "三方回购B"}));
  ScopedMessageRecorder boxes;
  Click("TeButton1");
  EXPECT_EQ(LastCmd(), "31841~300~~~~~~");
  EXPECT_EQ(f.TotalRecords, 13);
  EXPECT_TRUE(boxes->Boxes().empty());
  f.Conditions->Combo("PRODUCTNAME")->SetItemIndex(1);
  f.Conditions->Combo("BONDID")->SetItemIndex(1);
  f.Conditions->Combo("BASKET")->SetItemIndex(1);
  Click("TeButton1");
  EXPECT_EQ(LastCmd(), "31841~300~03~122001~三方回购B~~~");
  EXPECT_EQ(f.TotalRecords, 1);
  // The reset empties the three combos.
  Click("TeButton2");
  for (const char* name : {"PRODUCTNAME", "BONDID", "BASKET"}) {
    EXPECT_EQ(f.Conditions->Combo(name)->ItemIndex(), -1) << name;
    EXPECT_EQ(f.Conditions->Combo(name)->Text(), "") << name;
  }
  Click("TeButton1");
  EXPECT_EQ(LastCmd(), "31841~300~~~~~~");
}

// What the cells show: trimmed values, "&" as sent, the product rule of 04 and 05, Y/N, zero
// limits and the empty date, codes as captions; the record keeps what was received.
TEST_F(SecuritiesQuery, CellsShowTheDisplayRules) {
  TBondDetailQueryForm& f = Open();
  Click("TeButton1");
  ASSERT_EQ(f.Grid->ShownCount, 13);
  EXPECT_EQ(f.Grid->GetCell(ColumnOf("PRODUCTID"), 1), "01");  // sorted by product
  EXPECT_EQ(f.Grid->GetCell(ColumnOf("PRODUCTID"), 13), "24");
  EXPECT_EQ(Cell("122001", "SIMPLENAME"), "24电力01");
  EXPECT_EQ(Cell("580001", "SIMPLENAME"), "24认购&权证");
  struct Case {
    const char* bond;
    const char* field;
    const char* shown;
  } cases[] = {
      {"019001", "ISBASE", "是"},         {"019001", "ISEMPTY", "是"},      {"019002", "ISEMPTY", "否"},
      {"019001", "TOTALLIMIT", "1000000"}, {"019002", "TOTALLIMIT", ""},     {"019002", "LIMIT", "500"},
      {"019001", "LIMIT", ""},             {"580001", "ISBASE", ""},         {"580001", "ISEMPTY", ""},
      {"580001", "TOTALLIMIT", ""},        {"R00007", "TOTALLIMITSUN", ""},  {"122001", "TOTALLIMITSUN", "1000"},
      {"019001", "CHECKDATE", "2024-01-02"}, {"019002", "CHECKDATE", ""},    {"019001", "STATUS", "正常交易"},
      {"019001", "ABSTGPLACE", "中央结算"}, {"019001", "TWOWAY", "是"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cell(c.bond, c.field), c.shown) << c.bond << " " << c.field;
  // A selection keeps the record as received and the code of its row.
  Select("580001");
  EXPECT_EQ(f.SelectedBondId, "580001");
  EXPECT_EQ(GetRootAttribute(f.SelectedRecord, "ISBASE", ""), "Y");
  EXPECT_EQ(GetRootAttribute(f.SelectedRecord, "SIMPLENAME", ""), "24认购&权证");
}

// 300 securities make one page, 301 two; the page buttons, the go-to and its checks, the
// integer check of every button.
TEST_F(SecuritiesQuery, PagesOfThreeHundred) {
  TBondDetailQueryForm& f = Open();
  for (int n : {300, 301}) {
    Rows(n);
    Click("TeButton1");
    EXPECT_EQ(f.PageCount, n == 300 ? 1 : 2);
    EXPECT_EQ(f.Grid->ShownCount, 300);
    EXPECT_FALSE(f.Paging->BtnLastPage->isEnabled());
    EXPECT_EQ(f.Paging->BtnNextPage->isEnabled(), n == 301);
  }
  Click("BtnNextPage");
  EXPECT_EQ(LastCmd(), "31842~300~~~~~~");
  EXPECT_EQ(f.Grid->ShownCount, 1);
  EXPECT_EQ(f.Paging->LabelPage->Caption(), "第2页/共2页");
  EXPECT_TRUE(f.Paging->BtnLastPage->isEnabled());
  EXPECT_FALSE(f.Paging->BtnNextPage->isEnabled());
  struct Case {
    const char* page;
    const char* button;
    AnsiString message;
  } cases[] = {{"3", "BtnGoto", "页码范围在1--2之间，请重新输入！"},
               {"0", "BtnGoto", "页码范围在1--2之间，请重新输入！"},
               {" 1", "BtnGoto", "页码输入不合法，请重新输入"},
               {"ab", "TeButton1", "页码输入不合法，请重新输入"},
               {"ab", "BtnLastPage", "页码输入不合法，请重新输入"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    ScopedMessageRecorder boxes;
    const int before = Requests();
    f.Paging->EdPageNumber->SetText(c.page);
    Click(c.button);
    EXPECT_EQ(Requests(), before);
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message});
  }
  f.Paging->EdPageNumber->SetText("1");
  Click("BtnGoto");
  EXPECT_EQ(LastCmd(), "31841~300~~~~~~");
  EXPECT_EQ(f.CurrentPage, 1);
}

// Nothing found, and a failed request: the labels of no records, then "没有记录!".
TEST_F(SecuritiesQuery, NothingFoundAndFailure) {
  TBondDetailQueryForm& f = Open();
  Rows(0);
  {
    ScopedMessageRecorder boxes;
    Click("TeButton1");
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"没有记录!"});
    EXPECT_EQ(f.Paging->RecordsCount->Caption(), "查询到0条记录");
    EXPECT_EQ(f.Paging->LabelPage->Caption(), "第1页/共0页");
    EXPECT_FALSE(f.Paging->BtnNextPage->isEnabled());
    EXPECT_FALSE(f.Paging->BtnLastPage->isEnabled());
  }
  Rows(5);
  Click("TeButton1");
  ASSERT_EQ(f.Grid->ShownCount, 5);
  sim->RegisterCommand("3184", [](exsim::Call&) { return exsim::Reply::AppError("E3184", "查询失败"); });
  ScopedMessageRecorder boxes;
  Click("TeButton1");
  const std::vector<AnsiString> texts = Texts(boxes);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("查询失败"), AnsiString::npos) << texts[0];
  EXPECT_EQ(texts[1], "没有记录!");
  EXPECT_EQ(f.Grid->ShownCount, 0);
  EXPECT_EQ(f.Paging->RecordsCount->Caption(), "查询到0条记录");
}

// Each reference-data code of the menu opens its window once, then brings it forward.
class RefDataFromMenu : public TerminalTest {};

TEST_F(RefDataFromMenu, EachCodeOpensItsWindowOnce) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  ExpectEachCodeOpensOnce(form.get(),
                          {
      {"ZQCX", [](QWidget* w) { return qobject_cast<TBondDetailQueryForm*>(w) && !qobject_cast<TBondDetailQueryFormCP*>(w); }},
      {"ZQCXCP", [](QWidget* w) { return qobject_cast<TBondDetailQueryFormCP*>(w) != nullptr; }},
      {"XGLV", [](QWidget* w) { return qobject_cast<TFormStandardInterestQuery*>(w) != nullptr; }},
      {"CJCX", [](QWidget* w) { return qobject_cast<TDealQueryForm*>(w) != nullptr; }},
                          },
                          [this](const std::function<bool()>& done) { return Until(done); });
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

// The benchmark rates load when the window is opened from the menu: records of five values only,
// the type's caption and the value with "%"; a failure leaves the list empty and the count as it
// was.
TEST_F(RefDataFromMenu, BenchmarkRatesLoadOnOpening) {
  LogIn("zuser", "zpass");
  auto texts = [](const ScopedMessageRecorder& boxes) {
    std::vector<AnsiString> out;
    for (const auto& b : boxes->Boxes()) out.push_back(b.text);
    return out;
  };
  auto open = [&] {
    auto* f = OpenFromMenu<TFormStandardInterestQuery>("XGLV");
    EXPECT_NE(f, nullptr);
    return f;
  };
  auto close = [&](TFormStandardInterestQuery* f) {
    f->close();
    ASSERT_TRUE(Until([] { return !WindowManager->GetWindow("XGLV"); }));
  };
  struct Case {
    AnsiString reply;
    int rows;
  } cases[] = {{"", 0}, {"0", 0}, {"1~2.25~2023-06-01~2024-06-01~1^2~1.80~2024-01-02~2024-12-31~2", 2},
               {"1~2.25~2023-06-01~2024-06-01~1^2~1.80~2024-01-02~2", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    sim->RegisterCommand("3041", [c](exsim::Call&) { return exsim::Reply::Text(c.reply); });
    ScopedMessageRecorder boxes;
    const size_t asked = sim->RequestsOf("3041").size();
    TFormStandardInterestQuery* f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Caption(), "基准利率查询");
    EXPECT_EQ(sim->RequestsOf("3041").size(), asked + 1);
    EXPECT_EQ(f->Grid->ShownCount, c.rows);
    EXPECT_EQ(f->RecordsCount->Caption(), "共查询到" + std::to_string(c.rows) + "条记录");
    if (c.rows > 0) {
      EXPECT_EQ(f->Grid->GetCell(GridColumnOfField(f->Grid, "INTEREST_TYPE"), 1), "一年期定期存款利率");
      EXPECT_EQ(f->Grid->GetCell(GridColumnOfField(f->Grid, "INTEREST_VALUE"), 1), "2.25%");
    }
    EXPECT_EQ(texts(boxes), std::vector<AnsiString>{});
    close(f);
  }
  sim->RegisterCommand("3041", [](exsim::Call&) { return exsim::Reply::AppError("E3041", "利率查询失败"); });
  ScopedMessageRecorder boxes;
  TFormStandardInterestQuery* f = open();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_NE(boxes->Boxes()[0].text.find("利率查询失败"), AnsiString::npos);
  EXPECT_EQ(f->Grid->ShownCount, 0);
  EXPECT_EQ(f->RecordsCount->Caption(), "共查询到0条记录");
  close(f);
}

}  // namespace
