// The bond windows opened from the menu of a logged-in terminal: each function code opens its
// window once, and a second time brings the same window forward.
#include <QAbstractButton>
#include <QAction>
#include <QTest>

#include "Messages.h"
#include "NegotiatedQueries.h"
#include "SettlementBlock.h"
#include "frmPrivatePlaceBondInput.h"
#include "NegotiatedLists.h"
#include "WindowManager.h"
#include "baseForm.h"
#include "terminal_fixture.h"
#include "trader_input.h"

namespace {

// Adds nothing to the terminal fixture, so every test here starts from its own LogIn and reaches
// the windows through the menu of the form it leaves.
class BondMenu : public TerminalTest {};

// Runs the whole table in one login session. A failed ASSERT ends the test and skips the codes
// after it, while a failed EXPECT lets the remaining codes be tried.
TEST_F(BondMenu, EachCodeOpensItsWindowOnceThenActivatesIt) {
  struct Case {
    const char* code;
    // Compared with the class name from Qt's meta-object, which tells apart windows that share a
    // caption, such as THSStockQuery and THSStockQueryCP.
    const char* className;
    AnsiString caption;
    const char* key = nullptr;  // the window key where it is not the code
  } cases[] = {
      {"AUCTIONFUTUREQUERY", "TAuctionFutureQuery", "竞买预约查询"},
      {"AUCTIONINFOQUERY", "TAuctionInfoQuery", "竞买申报查询"},
      {"AUCTIONQUERY", "TAuctionNegoQuery", "竞买中标查询"},
      {"AUCTIONQUOTEQUERY", "TAuctionQuoteQuery", "竞买应价申报查询"},
      {"AUCTIONNEXT", "TAuctionManageNext", "预约竞买"},
      {"AUCTION", "TAuctionManage", "当日竞买管理"},
      {"AUCTIONQUOTE", "TAuctionQuoteManage", "竞买应价申报-单主体中标"},
      {"AUCTIONMANY", "TAuctionQuoteManageMany", "竞买应价申报管理-多主体中标"},
      {"PAIRQUERY", "TPairQuery", "合并申报查询"},
      {"PAIR", "TPairManage", "合并申报管理-中间方"},
      {"YDYCJSB", "TTradeManage_OTOForm", "债市互联成交申报", "TradeManage_OTO"},
      {"YDYYXSB", "TOneToOneQueryForm", "债市互联意向申报", "OneToOneQuery"},
      {"YDYXQCJMXCX", "TOTOQueryForm", "债市互联成交明细查询"},
      {"PPBOND", "TPrivatePlaceBondManage", "协商成交报价", "PPB"},
      {"INTENTQUOTE", "TIntentionQuoteManage", "意向申报", "INTENT"},
      {"PPBQUERY", "TPPBondQuery", "协商成交报价查询"},
      {"INTENTQUERY", "TIntentionQuoteQuery", "意向申报查询"},
      {"PPBHOLD", "THoldAccountQuery", "私募债券持有账户数查询"},
      {"ZDJY", "TAppointManageForm", "指定交易"},
      {"ZDJYQUERY", "TAppointQueryForm", "指定交易查询"},
      {"HSSTOCKQUOTE", "THSStockManage", "债券回售申报", "HSStockManage"},
      {"HSSTOCKQUOTECP", "THSStockManageCP", "债券回售申报", "HSStockManageCP"},
      {"HSCANCELSTOCKQUOTE", "THSCancelStockManage", "债券回售撤销申报", "HSCancelStockManage"},
      {"HSCANCELSTOCKQUOTECP", "THSCancelStockManageCP", "债券回售撤销申报", "HSCancelStockManageCP"},
      {"EXCHANGEQUOTE", "TBondToStockManage", "双非可转债转股申报", "ToStockManage"},
      {"EXCHANGEQUOTECP", "TBondToStockManageCP", "双非可转债转股申报", "ToStockManageCP"},
      {"EXCHANGESTOCKQUOTE", "TExchangeStockManage", "可交换债换股申报", "EXCHANGSTOCK"},
      {"EXCHANGESTOCKQUOTECP", "TExchangeStockManageCP", "可交换债换股申报", "ExchangeStockManageCP"},
      {"HSSTOCKQUERY", "THSStockQuery", "回售申报查询"},
      {"HSSTOCKQUERYCP", "THSStockQueryCP", "回售申报查询"},
      {"HSCANCELSTOCKQUERY", "THSCancelStockQuery", "回售撤销申报查询"},
      {"HSCANCELSTOCKQUERYCP", "THSCancelStockQueryCP", "回售撤销申报查询"},
      {"TOSTOCKQUERY", "TBondToStockQuery", "双非可转债转股申报查询"},
      {"TOSTOCKQUERYCP", "TBondToStockQueryCP", "双非可转债转股申报查询"},
      {"EXCHANGESTOCKQUERY", "TExchangeStockQuery", "换股申报查询"},
      {"EXCHANGESTOCKQUERYCP", "TExchangeStockQueryCP", "换股申报查询"},
  };
  // Set up before the login, so that messages from the login and from every window opened later
  // are gathered for the check after the loop.
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  for (const Case& c : cases) {
    // All cases fail on the same lines; the trace adds the function code to the failure text.
    SCOPED_TRACE(c.code);
    // Rows with three values leave key null and fall back to the code: PAIR is looked up as
    // "PAIR", but PPBOND as "PPB".
    const char* key = c.key ? c.key : c.code;
    QAction* item = form->GetMenuByKey(c.code);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
    // WindowManager is a pointer that may still be null on the first polls, so it is tested before
    // its use.
    ASSERT_TRUE(Until([&] { return WindowManager && WindowManager->GetWindow(key); }));
    QWidget* first = WindowManager->GetWindow(key);
    EXPECT_STREQ(first->metaObject()->className(), c.className);
    // The caption check dereferences the same cast, so a window of another base must stop the test
    // here.
    ASSERT_NE(qobject_cast<TbaseForm*>(first), nullptr);
    EXPECT_EQ(qobject_cast<TbaseForm*>(first)->Caption(), c.caption);
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
    // Compares addresses: a new window registered under the key by the second click would differ
    // from the first.
    EXPECT_EQ(WindowManager->GetWindow(key), first);
    // Closed before the next code, so each case begins without the previous case's window; the
    // pointer is not used afterwards.
    first->close();
  }
  // Opening must be silent: each recorded message becomes a failure showing its text, and none
  // leaves the test passing.
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

// 指定交易 loads its list once when the menu opens it (its making loads it; nothing runs after
// the opening), and a second menu click only brings it forward.
TEST_F(BondMenu, AppointedTradesLoadOnceWhenOpened) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  QAction* item = form->GetMenuByKey("ZDJY");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
  ASSERT_TRUE(Until([&] { return WindowManager && WindowManager->GetWindow("ZDJY") && WindowManager->GetWindow("ZDJY")->isVisible(); }));
  // Handles events still queued by the opening, so a second load posted there would be counted
  // below.
  QCoreApplication::processEvents();
  // An ASSERT, because back() on the next line needs at least one request.
  ASSERT_EQ(sim->RequestsOf("3208").size(), 1u);
  EXPECT_EQ(sim->RequestsOf("3208").back().msg, "zuser");  // the list query sends the user name alone
  EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
  QCoreApplication::processEvents();
  EXPECT_EQ(sim->RequestsOf("3208").size(), 1u);
  WindowManager->GetWindow("ZDJY")->close();
}

// With the scenario's own securities of the login: the holder-account query offers the
// private-placement bonds (product 06), and a bond settled at place 2 brings up the quote
// entry's central-depository fields, speed and date.
TEST_F(BondMenu, TheScenariosSecuritiesReachTheNegotiatedWindows) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  QAction* hold = form->GetMenuByKey("PPBHOLD");
  ASSERT_NE(hold, nullptr);
  EXPECT_TRUE(ClickMenuItem(form->menuBar(), hold));
  ASSERT_TRUE(Until([&] { return WindowManager && WindowManager->GetWindow(THoldAccountQuery::Key); }));
  auto* query = qobject_cast<THoldAccountQuery*>(WindowManager->GetWindow(THoldAccountQuery::Key));
  ASSERT_NE(query, nullptr);
  // IndexOf gives -1 for a missing entry, and position 0 is refused too: the bond must stand after
  // the first entry.
  EXPECT_GE(query->BONDID->Items.IndexOf("136001"), 1);
  query->close();
  // The quote entry that 新增 of the quote list brings up.
  hold = form->GetMenuByKey("PPBOND");
  ASSERT_NE(hold, nullptr);
  EXPECT_TRUE(ClickMenuItem(form->menuBar(), hold));
  ASSERT_TRUE(Until([&] { return WindowManager && WindowManager->GetWindow(TPrivatePlaceBondManage::Key); }));
  QWidget* list = WindowManager->GetWindow(TPrivatePlaceBondManage::Key);
  ASSERT_TRUE(traderinput::Click(list->findChild<QAbstractButton*>(QStringLiteral("btnNew"))));
  ASSERT_TRUE(Until([&] { return WindowManager->GetWindow(TPrivatePlaceBondInput::Key); }));
  auto* entry = qobject_cast<TPrivatePlaceBondInput*>(WindowManager->GetWindow(TPrivatePlaceBondInput::Key));
  ASSERT_NE(entry, nullptr);
  // The combo is driven by input below, so the window must be on screen first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(entry));
  AnsiString place2;
  // Matches on the six-character code alone but keeps the full entry, which is what ChooseInBox is
  // given.
  for (int i = 0; i < entry->BONDID->Items.Count(); ++i)
    if (entry->BONDID->Items[i].substr(0, 6) == "136001") place2 = entry->BONDID->Items[i];
  // Stays empty when no entry starts with 136001, and the test stops before choosing nothing.
  ASSERT_FALSE(place2.empty());
  ASSERT_TRUE(traderinput::ChooseInBox(entry->BONDID, place2));
  EXPECT_EQ(entry->PlaceCode(), "2");
  // isVisibleTo asks about visibility relative to the entry window, so the result depends on the
  // fields and the parents between, not on whether the window itself is shown.
  EXPECT_TRUE(entry->Settlement->ABSSPEED->isVisibleTo(entry));
  EXPECT_TRUE(entry->Settlement->ABSBONDID->isVisibleTo(entry));
  entry->close();
  list->close();
}

}  // namespace
