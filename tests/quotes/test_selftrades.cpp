// The own-trades window of a logged-in terminal: the own-deal pushes listed and totalled per
// security, the shell's force-cancellations taken off both, and the security information from
// either list.
#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMenu>

#include "Messages.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "frmSelfTradeForm.h"
#include "grid_input.h"
#include "terminal_fixture.h"
#include "trader_input.h"
#include "grid_records.h"
#include "popup_choice.h"

using namespace Qt::StringLiterals;

namespace {

class SelfTrades : public TerminalTest {
 protected:
  TSelfTradeForm* Own() { return qobject_cast<TSelfTradeForm*>(form->ResidentWindow("TSelfTradeForm")); }
  // The data row showing text in column col; -1 when there is none.
  static int RowOf(TXMLGrid* g, int col, const AnsiString& text) {
    for (int r = 1; r <= RecordsOf(g); ++r)
      if (g->GetCell(col, r) == text) return r;
    return -1;
  }
  // The shown totals of a security: bought, sold, difference.
  std::vector<AnsiString> Totals(const AnsiString& code) {
    TXMLGrid* g = Own()->GRHQXMLGrid;
    const int r = RowOf(g, 1, code);
    if (r < 0) return {};
    return {g->GetCell(2, r), g->GetCell(3, r), g->GetCell(4, r)};
  }
  // An own deal on the wire: time~code~direction~net~volume~name~counterparty~full~yield~
  // interest~amount~type~deal number~place.
  static AnsiString Deal(const char* time, const char* code, const char* dir, const char* volume, const char* no,
                         const char* net = "100.5") {
    return AnsiString(time) + "~" + code + "~" + dir + "~" + net + "~" + volume + "~24国债01~102~101.7~2.2~1.2~" +
           "10050~1~" + no + "~1";
  }
};

TEST_F(SelfTrades, ResidentByTraderTypeAndOpenedFromItsMenu) {
  ScopedMessageRecorder boxes;
  const struct {
    const char *user, *pwd;
    bool resident;
  } cases[] = {{"zuser", "zpass", true}, {"xuser", "xpass", true}, {"iuser", "ipass", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    LogIn(c.user, c.pwd);
    EXPECT_EQ(Own() != nullptr, c.resident);
    if (c.resident) {
      EXPECT_EQ(Own()->windowTitle(), u"本方成交信息"_s);
      Own()->showMinimized();
      QAction* item = form->GetMenuByKey("BFCJXX");
      ASSERT_NE(item, nullptr);
      EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
      EXPECT_TRUE(Until([&] { return Own()->isVisible() && !Own()->isMinimized(); }));
    }
    form->askBeforeClose = false;
    form.reset();
  }
}

TEST_F(SelfTrades, PushedDealsAreListedNewestFirstAndTotalledOnce) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  ASSERT_NE(Own(), nullptr);
  TXMLGrid* deals = Own()->GRDealXMLGrid;
  const AnsiString push = Deal("093015", "019001", "B", "100", "8001") + "^" +
                          Deal("101500", "019001", "S", "30", "8002", "0") + "^" +
                          // 13 fields: not a deal of the list, so not counted either
                          "101600~019001~B~100.5~7~24国债01~102~101.7~2.2~1.2~10050~1~8003" + "^" +
                          Deal("101700", "019001", "B", "x", "8004") + "^" +  // no whole volume
                          Deal("101800", "019001", "B", "100", "8001") + "^" +  // delivered twice
                          Deal("1019", "019002", " B", "5", "8005") + "^" +     // short time, blank
                          Deal("102000", "999999", "S", "9", "8006");          // not in the login's list
  sim->Push(2004, push);
  ASSERT_TRUE(Until([&] { return RecordsOf(deals) == 4; }));
  // Newest first; the time shown with colons, the direction and type by caption, a zero net
  // price empty.
  EXPECT_EQ(deals->GetCell(13, 1), "8006");
  EXPECT_EQ(deals->GetCell(13, 2), "8005");
  EXPECT_EQ(deals->GetCell(13, 3), "8002");
  EXPECT_EQ(deals->GetCell(13, 4), "8001");
  const int sold = RowOf(deals, 13, "8002");
  EXPECT_EQ(deals->GetCell(1, sold), "10:15:00");
  EXPECT_EQ(deals->GetCell(3, sold), "卖出");
  EXPECT_EQ(deals->GetCell(4, sold), "");
  EXPECT_EQ(deals->GetCell(12, sold), "确定报价");
  EXPECT_EQ(deals->GetCell(14, sold), "中央结算");
  EXPECT_EQ(deals->GetCell(3, RowOf(deals, 13, "8001")), "买入");
  // " B" counts as bought; a short time is cut into the same pieces.
  const int blank = RowOf(deals, 13, "8005");
  EXPECT_EQ(deals->GetCell(1, blank), "10:19:");
  EXPECT_EQ(Totals("019001"), (std::vector<AnsiString>{"100", "30", "70"}));
  EXPECT_EQ(Totals("019002"), (std::vector<AnsiString>{"5", "0", "5"}));
  EXPECT_EQ(Totals("999999"), (std::vector<AnsiString>{"0", "9", "-9"}));
  ASSERT_TRUE(form->BondCounters.count("999999"));

  // Redelivered on its own: neither listed nor counted again; a new deal adds to the totals.
  sim->Push(2004, Deal("093015", "019001", "B", "100", "8001") + "^" + Deal("110000", "019001", "B", "50", "8007"));
  ASSERT_TRUE(Until([&] { return RecordsOf(deals) == 5; }));
  EXPECT_EQ(Totals("019001"), (std::vector<AnsiString>{"150", "30", "120"}));

  // The shell takes a force-cancelled deal off the list and the totals.
  sim->Push(2005, "8002");
  ASSERT_TRUE(Until([&] { return RowOf(deals, 13, "8002") < 0; }));
  EXPECT_EQ(Totals("019001"), (std::vector<AnsiString>{"150", "0", "150"}));
  EXPECT_EQ(deals->GetCell(13, 1), "8007");
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

TEST_F(SelfTrades, SecurityInformationFromTheNameOfADealOrTheCodeOfATotal) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  TSelfTradeForm* own = Own();
  ASSERT_NE(own, nullptr);
  // The pointer onto (col, row) of a grid on its tab: the title at row 0, the empty place
  // under the rows for a row past them; the menu asked for there. (A move to where the pointer
  // already is makes no event: each move comes from the window's corner.)
  QAction* item = form->GetMenuByKey("BFCJXX");
  ASSERT_TRUE(traderinput::Choose(item));
  ASSERT_TRUE(Until([&] { return own->isVisible(); }));
  auto where = [&](TXMLGrid* grid, int col, int row) -> std::pair<QWidget*, QPoint> {
    own->tc_mymarket->setCurrentWidget(grid);
    if (row == 0) return {grid->InnerGrid->horizontalHeader()->viewport(), gridinput::TitlePoint(grid, col)};
    const int last = std::min(std::max(RecordsOf(grid), 1), row);
    QPoint at = gridinput::CellPoint(grid, col, last);
    at.ry() += (row - last) * grid->InnerGrid->verticalHeader()->defaultSectionSize();
    return {grid->InnerGrid->viewport(), at};
  };
  auto point = [&](TXMLGrid* grid, int col, int row) {
    const auto [view, at] = where(grid, col, row);
    gridinput::MoveTo(view, QPoint(0, 0));
    gridinput::MoveTo(view, at);
  };
  auto ask = [&](TXMLGrid* grid, int col, int row) {
    const auto [view, at] = where(grid, col, row);
    gridinput::AskMenuAt(view, at);
    for (QMenu* m : own->findChildren<QMenu*>()) m->hide();
  };
  // An empty list offers nothing.
  ask(own->GRDealXMLGrid, 6, 1);
  EXPECT_FALSE(own->MenuItem_deal->isVisible());
  sim->Push(2004, Deal("093015", "019001", "B", "100", "8001"));
  ASSERT_TRUE(Until([&] { return RecordsOf(own->GRDealXMLGrid) == 1; }));

  const struct {
    bool totals;
    int col, row;
    bool shown;
  } cases[] = {{false, 6, 1, true}, {false, 2, 1, false}, {false, 6, 0, false}, {false, 6, 2, false},
               {true, 1, 1, true},  {true, 2, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.totals << " " << c.col << "," << c.row);
    TXMLGrid* grid = c.totals ? own->GRHQXMLGrid : own->GRDealXMLGrid;
    QAction* item = c.totals ? own->BoqInfo : own->MenuItem_deal;
    point(grid, c.col, c.row);
    EXPECT_EQ(grid->ActCur(), c.shown ? Qt::WhatsThisCursor : Qt::ArrowCursor);
    ask(grid, c.col, c.row);
    EXPECT_EQ(item->isVisible(), c.shown);
  }

  // The command asks the server for the chosen deal's security and shows the answer.
  gridinput::ClickRow(own->GRDealXMLGrid, 1);
  point(own->GRDealXMLGrid, 6, 1);
  const auto [nameView, nameAt] = where(own->GRDealXMLGrid, 6, 1);
  gridinput::AskMenuAt(nameView, nameAt);
  EXPECT_TRUE(popupchoice::ClickItem(own->MenuItem_deal));
  bool asked = false;
  for (const exsim::Request& r : sim->TradersRequests())
    if (const std::string* c = r.Field("cmd"); c && *c == "3043019001") asked = true;
  EXPECT_TRUE(asked);
  QWidget* info = WindowManager->GetWindow("ZQXX");
  ASSERT_NE(info, nullptr);
  info->close();
  // Off the name column the menu does not offer the command, and nothing is sent.
  const size_t before = sim->TradersRequests().size();
  point(own->GRDealXMLGrid, 2, 1);
  const auto [otherView, otherAt] = where(own->GRDealXMLGrid, 2, 1);
  gridinput::AskMenuAt(otherView, otherAt);
  EXPECT_FALSE(popupchoice::ClickItem(own->MenuItem_deal));
  for (QMenu* m : own->findChildren<QMenu*>()) m->hide();
  EXPECT_EQ(sim->TradersRequests().size(), before);
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
