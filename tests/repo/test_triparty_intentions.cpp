// The tri-party intention quotes against the exchange simulator: the list with its withdrawal
// and the entry with its checks, its request and the list reloaded afterwards.
#include <gtest/gtest.h>

#include <QTest>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <memory>

#include "Controls.h"
#include "Frmsfintentionqoute.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "exsim.h"
#include "frmSfHuigouQueryForm.h"
#include "gbk.h"
#include "window_sim.h"

namespace {

// Each test gets its own simulator and message recorder. Sent and LastBox read what has piled up
// in them, so a test clears that record before counting requests.
class TriPartyIntentions : public ::testing::Test {
 protected:
  // The init reply is one string split by "|". The loop relies on each cut shortening work, so
  // parts 1 to 17 must be taken in order.
  void SetUp() override {
    sim = StartWindowSim("zuser", quiet);
    THttpClient c;
    c.Send(servlet::kInitData, "");
    AnsiString work = c.GetResult();
    for (int part = 1; part <= 17; ++part) InitData.Part(part) = CutFirstField(work, "|");
  }
  // The window manager goes while the simulator still runs, and the global is nulled so the next
  // test does not meet a dangling pointer.
  void TearDown() override {
    delete WindowManager;
    WindowManager = nullptr;
    StopWindowSim(sim, quiet);
  }
  std::vector<exsim::Request> Sent(const char* cmd) {
    return sim->RequestsOf(cmd);
  }
  // Returns the newest box text, which may stem from an earlier step if the last action showed
  // none; empty when nothing was recorded.
  AnsiString LastBox() { return (*quiet)->Boxes().empty() ? AnsiString() : (*quiet)->Boxes().back().text; }
  // Gives null if the window under this key has another type, hence the ASSERT_NE in the callers.
  TSfHuigouQueryForm* List() {
    return qobject_cast<TSfHuigouQueryForm*>(
        OpenOrActivateWindow(TSfHuigouQueryForm::Key, [] { return static_cast<QWidget*>(new TSfHuigouQueryForm()); }));
  }
  TSFIntentionQuoteForm* Entry() {
    return qobject_cast<TSFIntentionQuoteForm*>(OpenOrActivateWindow(
        TSFIntentionQuoteForm::Key, [] { return static_cast<QWidget*>(new TSFIntentionQuoteForm()); }));
  }
  std::unique_ptr<ScopedMessageRecorder> quiet;
  std::unique_ptr<exsim::Server> sim;
};

TEST_F(TriPartyIntentions, ListShowsTheFirmsQuotesAndWithdrawsTheSelectedOne) {
  const exsim::Table table = sim->GetTable("sfintentions");
  int own = 0;
  // Each comparison adds 0 or 1, so own counts the rows of participant 101 and follows the
  // simulator's data.
  for (const auto& row : table.rows) own += table.Value(row, "PARTICIPANT") == "101";
  TSfHuigouQueryForm* list = List();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(Sent("3141~").size(), 1u);
  EXPECT_EQ(list->Total(), own);
  TXMLGrid* g = list->Grid;
  EXPECT_EQ(FromGbk(g->GetCell(4, g->FirstDataRow)), u"正回购");
  EXPECT_EQ(g->GetCell(7, g->FirstDataRow), "");  // an amount of 0 shows empty
  (*quiet)->Clear();
  // No row has been selected yet, so the button can only ask for a selection.
  QTest::mouseClick(list->Button("TeThemeButton3"), Qt::LeftButton);
  EXPECT_EQ(LastBox(), "请选择一条报价数据！");
  // Spaces around values do not reach the grid; a record of another field count is left out.
  list->ShowReply(" 1 ~2024-01-03~09:00:00~S~7~2~0~A1~11001~01,~名~T10101~0^bad~row^2~d~t~B~1~1~5~A~U~01,~N~T~0");
  EXPECT_EQ(g->GetCell(1, g->FirstDataRow), "1");
  // Three records are split by "^"; "bad~row" has 2 fields where the others have 13, so two rows
  // remain.
  EXPECT_EQ(g->ShownCount, 2);
  // Replaces the handmade rows with the simulator's, so that the number withdrawn below is one the
  // server knows.
  list->Refresh();
  sim->ClearRequests();
  const AnsiString no = g->GetCell(1, g->FirstDataRow + 1);
  ASSERT_TRUE(list->SelectKey(no));
  // The expected colour is worked out from the row's own direction, so either kind of quote may
  // stand second.
  EXPECT_EQ(g->OptionsSet().RowSelectedBack, g->GetCell(4, g->FirstDataRow + 1) == "逆回购" ? 0x008000 : 0x0000FF);
  // Cancel in the question sends nothing; OK sends the number and removes the row.
  (*quiet)->SetAnswer(MessageCancel);
  QTest::mouseClick(list->Button("TeThemeButton3"), Qt::LeftButton);
  EXPECT_TRUE(Sent("1171").empty());
  (*quiet)->SetAnswer(MessageOk);
  QTest::mouseClick(list->Button("TeThemeButton3"), Qt::LeftButton);
  auto sent = Sent("1171");
  // Counted since ClearRequests: exactly one request covers both the cancelled and the confirmed
  // click.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].msg, no + "~");
  EXPECT_EQ(LastBox(), "撤销成功！");
  EXPECT_EQ(list->Grid->ShownCount, own - 1);
}

TEST_F(TriPartyIntentions, EntryChecksSendsInBoxOrderAndReloadsTheList) {
  // Each case fills one field and leaves the others empty. Several sit just past a limit, such as
  // 366 days against 365. Neighbouring messages differ, so a box left from the previous case
  // cannot pass.
  struct Case {
    const char *rate, *term, *amount, *message;
  } cases[] = {{"24.001", "", "", "回购利率不能大于24%"},
               {"0", "", "", "回购利率不能为0"},
               {"-1", "", "", "回购利率不正确,不能小于0"},
               {"1.2345", "", "", "回购利率最大支持3位整数和3位小数"},
               {"", "366", "", "回购期限天数为1到365或者为空"},
               {"", "1.5", "", "回购期限1.5为非整数！"},
               {"", "", "100000000001", "金额不能超过1千亿！"}};
  TSFIntentionQuoteForm* w = Entry();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(FromGbk(w->Huigou_ComboBox->Text().c_str()), u"正回购");
  EXPECT_TRUE(w->ACCOUNT->isVisible());
  EXPECT_FALSE(w->ACCOUNTID->isVisible());
  w->ACCOUNT->SetText("A101000001");
  EXPECT_EQ(w->sfFIRMID->Text(), "11001");
  // A ticked basket keeps the missing-basket message out of the cases below.
  w->Baskets->Boxes[0]->SetChecked(true);
  for (const Case& c : cases) {
    w->Huigou_Rate->SetText(c.rate);
    w->edtHuigou_term->SetText(c.term);
    w->edtFirstAmount->SetText(c.amount);
    w->btn_commit->click();
    EXPECT_EQ(LastBox(), c.message) << c.message;
  }
  EXPECT_TRUE(Sent("1170").empty());
  w->Baskets->Boxes[0]->SetChecked(false);
  w->Huigou_Rate->SetText("3");
  w->edtHuigou_term->SetText("365");
  // Term and amount now sit exactly on their upper limits and must pass, leaving only the basket
  // to complain about.
  w->edtFirstAmount->SetText("100000000000");
  w->btn_commit->click();
  EXPECT_EQ(LastBox(), "请选择篮子！");
  // Boxes 3 and 1: box 1's code first.
  w->Baskets->Boxes[2]->SetChecked(true);
  w->Baskets->Boxes[0]->SetChecked(true);
  sim->ClearRequests();
  QPointer<TSFIntentionQuoteForm> entry = w;
  w->btn_commit->click();
  auto sent = Sent("1170");
  ASSERT_EQ(sent.size(), 1u) << LastBox();
  // B stands for 正回购. After the account and its 11001 come the number of ticked boxes, 2, and
  // their codes, each closed by a comma.
  EXPECT_EQ(sent[0].msg, "B~3~365~100000000000~365~A101000001~11001~2~01,03,~~");
  EXPECT_EQ(LastBox(), "新增成功！");
  // The list came up, reloaded by "3141" alone, and shows the new quote.
  ASSERT_EQ(Sent("3141").size(), 1u);
  // Looks the window up without opening it; List() would create a missing one and hide the
  // failure.
  auto* list = qobject_cast<TSfHuigouQueryForm*>(WindowManager->GetWindow(TSfHuigouQueryForm::Key));
  ASSERT_NE(list, nullptr);
  bool found = false;
  // Searches every data row, so the new quote's position does not matter, but all three cells must
  // match in the same row.
  for (int r = list->Grid->FirstDataRow; r < list->Grid->RowCount(); ++r)
    found |= list->Grid->GetCell(10, r) == "01,03," && list->Grid->GetCell(8, r) == "A101000001" &&
             list->Grid->GetCell(7, r) == "100000000000";
  EXPECT_TRUE(found);
}

TEST_F(TriPartyIntentions, ReverseRepoSendsTheSecuritiesAccount) {
  TSFIntentionQuoteForm* w = Entry();
  ASSERT_NE(w, nullptr);
  w->ACCOUNT->SetText("A101000001");
  // Changing the direction swaps which account box is visible, and the request then carries the
  // account from ACCOUNTID.
  w->Huigou_ComboBox->SetItemIndex(w->Huigou_ComboBox->Items.IndexOf("逆回购"));
  EXPECT_TRUE(w->ACCOUNTID->isVisible());
  EXPECT_FALSE(w->ACCOUNT->isVisible());
  w->ACCOUNTID->SetText("A101000002");
  EXPECT_EQ(w->FIRMID->Text(), "11002");
  w->Baskets->Boxes[1]->SetChecked(true);
  sim->ClearRequests();
  w->btn_commit->click();
  auto sent = Sent("1170");
  ASSERT_EQ(sent.size(), 1u) << LastBox();
  // Rate, term and amount were left blank: they travel as empty fields and do not block the quote.
  EXPECT_EQ(sent[0].msg, "S~~~~~A101000002~11002~1~02,~~");
  // An account that is not the trader's is refused by the server; the window stays.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The deferred deletes run just before this, so the entry closed by the successful send is gone
  // and a new one opens, again on 正回购.
  w = Entry();
  ASSERT_NE(w, nullptr);
  w->Huigou_ComboBox->SetItemIndex(w->Huigou_ComboBox->Items.IndexOf("逆回购"));
  w->ACCOUNTID->SetText("B102000001");
  w->Baskets->Boxes[1]->SetChecked(true);
  w->btn_commit->click();
  // The recorder still holds the earlier success text, so this also fails if the refusal shows no
  // box at all.
  EXPECT_NE(LastBox(), "新增成功！");
  EXPECT_EQ(WindowManager->GetWindow(TSFIntentionQuoteForm::Key), w);
}

}  // namespace
