// A query window opened from the menu of the logged-in terminal: its combo boxes and its code
// columns read the code tables the login loaded.
#include <QAction>
#include <QApplication>

#include "Messages.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "PagedQueryForm.h"
#include "QueryConditions.h"
#include "frmBOQQueryForm.h"
#include "menu_windows.h"
#include "terminal_fixture.h"
#include "trader_input.h"

using namespace Qt::StringLiterals;

namespace {

class QueryFromMenu : public TerminalTest {};

TEST_F(QueryFromMenu, FirmQuotesShowStatusCaptions) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  QAction* item = form->GetMenuByKey("QDBJCX");
  ASSERT_NE(item, nullptr);
  item->trigger();
  ASSERT_TRUE(Until([] { return WindowManager && WindowManager->GetWindow("QDBJCX"); }));
  auto* w = qobject_cast<TBOQQueryForm*>(WindowManager->GetWindow("QDBJCX"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Conditions->Combo("BOND_TYPE")->Items.Strings(),
            (std::vector<AnsiString>{"全部", "基准证券", "非基准证券"}));
  w->Conditions->Date("DATE_START")->SetDate(QDate(2024, 1, 2));
  w->Conditions->Date("DATE_END")->SetDate(QDate(2024, 1, 3));
  w->QueryButton->click();
  ASSERT_GT(w->Grid->ShownCount, 0);
  std::vector<AnsiString> names;
  int key = 0;
  w->Grid->GetFieldNames(names, key);
  const int status = w->Grid->GridColumnOf(
      static_cast<int>(std::find(names.begin(), names.end(), "STATUS") - names.begin()) + 1);
  const std::vector<AnsiString> captions = {"有效", "部分成交", "全部成交", "已撤销"};
  for (int row = 1; row <= w->Grid->ShownCount; ++row)
    EXPECT_NE(std::find(captions.begin(), captions.end(), w->Grid->GetCell(status, row)), captions.end()) << row;
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
  w->close();

  // Each query code opens its window once under its own key, then activates it.
  const char* codes[] = {"DDBJCX", "ZYQCRKCX", "XJCX", "CCMXCX", "RQMXCX", "CJMXCX", "STOCKSETTLEQUERY"};
  for (const char* code : codes) {
    SCOPED_TRACE(code);
    QAction* entry = form->GetMenuByKey(code);
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    ASSERT_TRUE(Until([code] { return WindowManager->GetWindow(code) != nullptr; }));
    QWidget* first = WindowManager->GetWindow(code);
    EXPECT_NE(qobject_cast<TPagedQueryForm*>(first), nullptr);
    entry->trigger();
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
  form->GetMenuByKey("XJCX")->trigger();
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

}  // namespace
