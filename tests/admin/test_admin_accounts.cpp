// The trader account assignment and the overnight repo lending accounts, opened from the menu of
// the logged-in terminal: the lists, adding and removing pairs (two pairs sharing an account
// stay apart), the whole-list saves 1044 and 1075, the save question on switching traders.
#include <QPointer>

#include "grid_input.h"
#include "Controls.h"
#include "Frmtraderaccmanage.h"
#include "admin_terminal.h"
#include "trader_input.h"

namespace {

class AccountPairs : public AdminTerminalTest {
 protected:
  void TearDown() override {
    for (QWidget* w : {static_cast<QWidget*>(traders), static_cast<QWidget*>(lending)})
      if (w) w->close();
    AdminTerminalTest::TearDown();
  }
  TTraderAccManageForm& OpenTraders() {
    traders = Open<TTraderAccManageForm>("JYYZHXWGL");
    EXPECT_NE(traders, nullptr);
    return *traders;
  }
  TBuyBackAccountManageForm& OpenLending() {
    lending = Open<TBuyBackAccountManageForm>("MDSHGGL");
    EXPECT_NE(lending, nullptr);
    return *lending;
  }
  static bool SelectRow(TXMLGrid* grid, const AnsiString& key) {
    for (int r = grid->FirstDataRow; r < grid->RowCount(); ++r)
      if (grid->GetCell(grid->KeyColumn, r) == key) {
        gridinput::ClickRow(grid, r);
        return true;
      }
    return false;
  }
  static std::vector<TAccountPairs::Pair> P(std::initializer_list<TAccountPairs::Pair> l) { return l; }
  size_t Count(const char* cmd) { return sim->RequestsOf(cmd).size(); }
  QPointer<TTraderAccManageForm> traders;
  QPointer<TBuyBackAccountManageForm> lending;
};

TEST_F(AccountPairs, TradersWithoutQueryClerksAndTheFirstTradersPairs) {
  TTraderAccManageForm& w = OpenTraders();
  EXPECT_EQ(w.whXMLGrid->ShownCount, 3);
  EXPECT_FALSE(SelectRow(w.whXMLGrid, "T10104"));  // the query clerk
  EXPECT_EQ(w.TRADERID->Text(), "T10101");
  EXPECT_EQ(w.Pairs->Pairs(), P({{"A101000001", "11001"}, {"A101000002", "11002"}}));
  EXPECT_EQ(w.Pairs->XWXMLGrid->ShownCount, 3);
  EXPECT_EQ(w.Pairs->XWXMLGrid->GetCell(3, w.Pairs->XWXMLGrid->FirstDataRow), "是");
  EXPECT_TRUE(Texts().empty());
}

TEST_F(AccountPairs, PairsSharingAnAccountStayApartAndTheListIsSavedWhole) {
  TTraderAccManageForm& w = OpenTraders();
  // A second pair of A101000001 is added beside the first; once there, it is refused.
  ASSERT_TRUE(SelectRow(w.Pairs->XWXMLGrid, "A101000001|11003"));
  EXPECT_TRUE(traderinput::Click(w.bsSkinButton3));
  EXPECT_EQ(w.Pairs->Pairs(), P({{"A101000001", "11001"}, {"A101000002", "11002"}, {"A101000001", "11003"}}));
  EXPECT_TRUE(traderinput::Click(w.bsSkinButton3));
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"已经有了该账户交易单元号了!"});
  // Only the chosen one of the two pairs of A101000001 goes.
  ASSERT_TRUE(SelectRow(w.Pairs->XMLGrid2, "A101000001|11003"));
  EXPECT_TRUE(traderinput::Click(w.bsSkinButton4));
  EXPECT_EQ(w.Pairs->Pairs(), P({{"A101000001", "11001"}, {"A101000002", "11002"}}));
  (*boxes)->Clear();
  EXPECT_TRUE(traderinput::Click(w.btn_commit));
  EXPECT_EQ(Count("1044"), 1u);
  EXPECT_EQ(LastOf("1044"), "T10101~11001~A101000001~T10101~11002~A101000002");
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"对交易员T10101账户设置成功!"});
  // Nothing changed since: only the message.
  (*boxes)->Clear();
  EXPECT_TRUE(traderinput::Click(w.btn_commit));
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"保存成功!"});
  EXPECT_EQ(Count("1044"), 1u);
  // Every pair removed: the trader and two empty fields.
  while (!w.Pairs->Pairs().empty()) {
    ASSERT_TRUE(SelectRow(w.Pairs->XMLGrid2, w.Pairs->Pairs()[0].first + "|" + w.Pairs->Pairs()[0].second));
    EXPECT_TRUE(traderinput::Click(w.bsSkinButton4));
  }
  EXPECT_TRUE(traderinput::Click(w.btn_commit));
  EXPECT_EQ(LastOf("1044"), "T10101~~");
}

TEST_F(AccountPairs, SwitchingTradersAsksToSaveAndARefusedSaveReloads) {
  TTraderAccManageForm& w = OpenTraders();
  ASSERT_TRUE(SelectRow(w.Pairs->XMLGrid2, "A101000002|11002"));
  EXPECT_TRUE(traderinput::Click(w.bsSkinButton4));
  (*boxes)->SetAnswer(MessageNo);
  ASSERT_TRUE(SelectRow(w.whXMLGrid, "T10102"));
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"你是否要保存对交易员T10101设置的账户?"});
  EXPECT_EQ(Count("1044"), 0u);
  EXPECT_EQ(w.TRADERID->Text(), "T10102");
  EXPECT_EQ(w.Pairs->Pairs(), P({{"A101000001", "11001"}}));
  // Yes saves the shown trader's list before the next one loads.
  (*boxes)->Clear();
  (*boxes)->SetAnswer(MessageYes);
  ASSERT_TRUE(SelectRow(w.Pairs->XWXMLGrid, "A101000002|11002"));
  EXPECT_TRUE(traderinput::Click(w.bsSkinButton3));
  ASSERT_TRUE(SelectRow(w.whXMLGrid, "T10101"));
  EXPECT_EQ(Texts(), (std::vector<AnsiString>{"你是否要保存对交易员T10102设置的账户?", "对交易员T10102账户设置成功!"}));
  EXPECT_EQ(Count("1044"), 1u);
  EXPECT_EQ(w.Pairs->Pairs().size(), 2u);
  // A refused save shows the server's text and puts its list back.
  sim->RegisterCommand("1044", [](exsim::Call&) { return exsim::Reply::AppError("E", "拒绝"); }, "MaintainServlet");
  ASSERT_TRUE(SelectRow(w.Pairs->XMLGrid2, "A101000001|11001"));
  EXPECT_TRUE(traderinput::Click(w.bsSkinButton4));
  (*boxes)->Clear();
  EXPECT_TRUE(traderinput::Click(w.btn_commit));
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_NE(Texts()[0].find("，请重新设置!"), AnsiString::npos);
  EXPECT_EQ(w.Pairs->Pairs().size(), 2u);
  EXPECT_EQ(LastCmd("3012"), "3012T10101");
}

// The assignment is the administrators' (type X): a trader of type Z is not offered it.
TEST_F(AccountPairs, TypeZIsNotOfferedTheAssignment) {
  Start("zuser");
  QAction* item = form->GetMenuByKey("JYYZHXWGL");
  EXPECT_TRUE(!item || !item->isVisible() || !item->isEnabled());
}

TEST_F(AccountPairs, LendingPairsSavedWholeAndTheWindowClosesAfterASave) {
  // The participant as the login gives it.
  TBuyBackAccountManageForm& w = OpenLending();
  EXPECT_EQ(Count("3011101"), 1u);
  EXPECT_EQ(Count("3072101"), 1u);
  EXPECT_EQ(w.Pairs->Pairs(), P({{"A101000002", "11002"}}));
  // Nothing changed: the message, and the window stays.
  EXPECT_TRUE(traderinput::Click(w.btn_commit));
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"设置成功!"});
  EXPECT_TRUE(w.isVisible());
  (*boxes)->Clear();
  ASSERT_TRUE(SelectRow(w.Pairs->XWXMLGrid, "A101000002|11002"));
  EXPECT_TRUE(traderinput::Click(w.TeButton1));
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"已经有了该账户交易单元号了!"});
  ASSERT_TRUE(SelectRow(w.Pairs->XWXMLGrid, "A101000001|11001"));
  EXPECT_TRUE(traderinput::Click(w.TeButton1));
  (*boxes)->Clear();
  EXPECT_TRUE(traderinput::Click(w.btn_commit));
  EXPECT_EQ(Count("1075"), 1u);
  EXPECT_EQ(LastOf("1075"), "101~11002~A101000002~101~11001~A101000001");
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"设置成功!"});
  EXPECT_TRUE(Until([&] { return !lending; }));  // closing freed it
  // Every pair removed: the participant and three empty fields.
  TBuyBackAccountManageForm& again = OpenLending();
  EXPECT_EQ(again.Pairs->Pairs().size(), 2u);
  while (!again.Pairs->Pairs().empty()) {
    ASSERT_TRUE(SelectRow(again.Pairs->XMLGrid2, again.Pairs->Pairs()[0].first + "|" + again.Pairs->Pairs()[0].second));
    EXPECT_TRUE(traderinput::Click(again.TeButton2));
  }
  EXPECT_TRUE(traderinput::Click(again.btn_commit));
  EXPECT_EQ(LastOf("1075"), "101~~~");
}

}  // namespace
