// A query window opened from the menu of the logged-in terminal: its combo boxes and its code
// columns read the code tables the login loaded.
#include <QAction>
#include <QApplication>

#include <regex>

#include "Messages.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "PagedQueryForm.h"
#include "QueryConditions.h"
#include "frmBOQQueryForm.h"
#include "StatementForm.h"
#include "menu_windows.h"
#include "terminal_fixture.h"
#include "trader_input.h"

using namespace Qt::StringLiterals;

namespace {

class QueryFromMenu : public TerminalTest {};

// 确定报价查询, 待定报价查询 and 融券明细查询 open on the exchange's day; asked with the mouse, they
// write each record's day as the date fields do (yyyy-mm-dd), and the firm quotes' states by
// their captions.
TEST_F(QueryFromMenu, QuotesAndLeasesWriteTheirDaysAsTheDateFieldsDo) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());
  const QDate today = QDate::fromString(QString::fromLatin1(ServerDate.c_str()), u"yyyy-MM-dd"_s);
  ASSERT_TRUE(today.isValid()) << ServerDate;
  struct Case {
    const char *code, *day;
    std::vector<AnsiString> states;  // the captions a state column may show; none: no such column
  } const cases[] = {{"QDBJCX", "IFQ_DATE", {"有效", "部分成交", "全部成交", "已撤销"}},
                     {"DDBJCX", "IFQ_DATE", {}},
                     {"RQMXCX", "DATE", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    auto* w = OpenFromMenu<TPagedQueryForm>(c.code);
    ASSERT_NE(w, nullptr);
    if (std::string(c.code) == "QDBJCX") {
      EXPECT_EQ(w->Conditions->Combo("BOND_TYPE")->Items.Strings(),
                (std::vector<AnsiString>{"全部", "基准证券", "非基准证券"}));
    }
    EXPECT_EQ(w->Conditions->Date("DATE_START")->Date(), today);
    EXPECT_EQ(w->Conditions->Date("DATE_END")->Date(), today);
    ASSERT_TRUE(traderinput::Activate(w));
    ASSERT_TRUE(traderinput::Click(w->QueryButton));
    ASSERT_TRUE(Until([&] { return !w->Grid->IsEmpty(); }));
    const int day = GridColumnOfField(w->Grid, c.day);
    ASSERT_GT(day, 0);
    for (int row = w->Grid->FirstDataRow; row < w->Grid->FirstDataRow + w->Grid->ShownCount; ++row) {
      EXPECT_EQ(w->Grid->GetCell(day, row), ToGbk(today.toString(u"yyyy-MM-dd"_s))) << row;
      if (!c.states.empty()) {
        const AnsiString state = w->Grid->GetCell(GridColumnOfField(w->Grid, "STATUS"), row);
        EXPECT_NE(std::find(c.states.begin(), c.states.end(), state), c.states.end()) << row << " " << state;
      }
      // the quotes' prices in one form, four decimals, whatever was typed
      if (std::string(c.day) == "IFQ_DATE")
        for (const char* field : {"BUY_PRICE", "SELL_PRICE"}) {
          const std::string price = w->Grid->GetCell(GridColumnOfField(w->Grid, field), row);
          if (!price.empty()) EXPECT_TRUE(std::regex_match(price, std::regex("[0-9]+\\.[0-9]{4}"))) << field << " " << price;
        }
    }
    w->close();
  }
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

TEST_F(QueryFromMenu, EachQueryCodeOpensItsWindowOnce) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  // Each query code opens its window once under its own key, then activates it.
  const char* codes[] = {"DDBJCX", "ZYQCRKCX", "XJCX", "CCMXCX", "RQMXCX", "CJMXCX", "STOCKSETTLEQUERY"};
  for (const char* code : codes) {
    SCOPED_TRACE(code);
    QAction* entry = form->GetMenuByKey(code);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), entry));
    ASSERT_TRUE(Until([code] { return WindowManager->GetWindow(code) != nullptr; }));
    QWidget* first = WindowManager->GetWindow(code);
    EXPECT_NE(qobject_cast<TPagedQueryForm*>(first), nullptr);
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), entry));
    QApplication::processEvents();
    EXPECT_EQ(WindowManager->GetWindow(code), first);
  }
  for (const char* code : codes) WindowManager->GetWindow(code)->close();
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

// 询价明细查询 writes an RFQ's settlement day where it settles at the clearing house: the business
// day its speed names after the trading day (a weekend skipped); none at the exchange.
TEST_F(QueryFromMenu, TheRfqQueryWritesTheSettlementDayOfItsSpeed) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  ChooseInMenu("XJCX");
  ASSERT_TRUE(Until([] { return WindowManager && WindowManager->GetWindow("XJCX"); }));
  auto* w = qobject_cast<TPagedQueryForm*>(WindowManager->GetWindow("XJCX"));
  ASSERT_NE(w, nullptr);
  const std::string today = sim->State().Clock().Today();
  const QDate day(std::stoi(today.substr(0, 4)), std::stoi(today.substr(4, 2)), std::stoi(today.substr(6, 2)));
  ASSERT_TRUE(traderinput::Activate(w));
  for (const char* field : {"DATE_START", "DATE_END"}) ASSERT_TRUE(traderinput::TypeDate(w->Conditions->Date(field), day));
  ASSERT_TRUE(traderinput::Click(w->QueryButton));
  ASSERT_FALSE(w->Grid->IsEmpty());
  auto businessDay = [&](int n) {
    QDate d = day;
    while (n > 0) {
      d = d.addDays(1);
      if (d.dayOfWeek() <= 5) --n;
    }
    return ToGbk(d.toString(u"yyyy-MM-dd"_s));
  };
  auto shown = [&](const char* field, int row) { return w->Grid->GetCell(GridColumnOfField(w->Grid, field), row); };
  int clearing = 0;
  for (int row = 1; row <= w->Grid->ShownCount; ++row) {
    SCOPED_TRACE(shown("NO_RFQ", row));
    const AnsiString speed = shown("ABSSPEED", row);
    if (shown("ABSTGPLACE", row) != "上海清算") {
      EXPECT_EQ(shown("ABSSETTLEDATE", row), "");
      continue;
    }
    ++clearing;
    ASSERT_TRUE(speed == "T+0" || speed == "T+1") << speed;
    EXPECT_EQ(shown("ABSSETTLEDATE", row), businessDay(speed == "T+1" ? 1 : 0));
  }
  EXPECT_GT(clearing, 0);
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

// A deal settled at the exchange's place (中央结算) shows neither speed nor day in 成交明细查询 and
// 本方成交明细表, as the RFQ windows show it; at another place its speed, and its settlement day is
// the business day that speed names after the deal's day.
TEST_F(QueryFromMenu, DealsShowTheirSettlementSpeedAndDayBesideTheExchange) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());
  const QDate today = QDate::fromString(QString::fromLatin1(ServerDate.c_str()), u"yyyy-MM-dd"_s);
  auto settles = [](const QDate& dealt, const AnsiString& speed) {
    int n = speed == "T+1" ? 1 : 0;
    QDate d = dealt;
    while (n > 0) {
      d = d.addDays(1);
      if (d.dayOfWeek() <= 5) --n;
    }
    return ToGbk(d.toString(u"yyyy-MM-dd"_s));
  };
  struct View {
    const char *code, *dayField, *priceField;
  } const views[] = {{"CJCX", "DEAL_DATE", "DEAL_PRICE"}, {"CJMXB", "DATE", "PRICE"}};
  for (const View& v : views) {
    SCOPED_TRACE(v.code);
    QWidget* w = OpenFromMenu<QWidget>(v.code);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(traderinput::Activate(w));
    TXMLGrid* g = nullptr;
    if (auto* query = qobject_cast<TPagedQueryForm*>(w)) {
      ASSERT_TRUE(traderinput::Click(query->QueryButton));
      g = query->Grid;
    } else {
      auto* statement = qobject_cast<TStatementForm*>(w);
      ASSERT_NE(statement, nullptr);
      ASSERT_TRUE(traderinput::TypeDate(statement->Conditions->Date("TeDateTimePicker1"), today));
      ASSERT_TRUE(traderinput::Click(statement->BtnQuery));
      g = statement->XMLGridReport;
    }
    ASSERT_TRUE(Until([&] { return !g->IsEmpty(); }));
    auto shown = [&](const char* field, int row) { return g->GetCell(GridColumnOfField(g, field), row); };
    int central = 0, elsewhere = 0;
    for (int row = g->FirstDataRow; row < g->FirstDataRow + g->ShownCount; ++row) {
      const AnsiString place = shown("ABSTGPLACE", row);
      // a repo leg or a credit contract: no price, no settlement of a bond deal
      if (place.empty() || shown(v.priceField, row).empty()) continue;
      SCOPED_TRACE(std::to_string(row) + " " + g->RowRecord(row));
      const AnsiString speed = shown("ABSSPEED", row);
      if (place == "中央结算") {
        ++central;
        EXPECT_EQ(speed, "");
        EXPECT_EQ(shown("ABSSETTLEDATE", row), "");
        continue;
      }
      ++elsewhere;
      ASSERT_TRUE(speed == "T+0" || speed == "T+1") << "speed \"" << speed << "\"";
      const QDate dealt = QDate::fromString(FromGbk(shown(v.dayField, row)), u"yyyy-MM-dd"_s);
      ASSERT_TRUE(dealt.isValid()) << shown(v.dayField, row);
      EXPECT_EQ(shown("ABSSETTLEDATE", row), settles(dealt, speed));
    }
    EXPECT_GT(central, 0);
    EXPECT_GT(elsewhere, 0);
    w->close();
  }
}

}  // namespace
