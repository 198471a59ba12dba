// Two traders: A declares a bond-market-connect trade (1128) with trader B through the
// simulator; B's logged-in terminal gets it in the resident inbox with the lamp, and confirms
// (1129) or rejects (1130) it from there; the removal pushes take the rows out, and a
// confirmed one is the deal of both firms.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QTest>

#include "Frmtradeconfirm_oto.h"
#include "Frmtradeconfirmmanage_oto.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "NegotiatedQueries.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "Lamps.h"
#include "grid_input.h"
#include "inbox_terminal.h"
#include "send_as.h"
#include "trader_input.h"

namespace {

class BondConnectTwoTraders : public InboxTerminalTest {
 protected:
  void Open() {
    inbox = LogInWithInbox<TTradeConfirmManage_OTOForm>("quser", "qpass", "TTradeConfirmManage_OTOForm");
    ASSERT_NE(inbox, nullptr);
    EXPECT_FALSE(inbox->isVisible());
  }
  // The lamp clicked, as the trader opens the inbox.
  void OpenByLamp() {
    TStatusLamp* lamp = form->Lamp("OTOpic");
    ASSERT_NE(lamp, nullptr);
    ASSERT_TRUE(lamp->isVisible());
    QTest::mouseClick(lamp, Qt::LeftButton);
    ASSERT_TRUE(inbox->isVisible());
  }
  TTradeConfirmManage_OTOForm* inbox = nullptr;
};

const char kDeclaration[] = "019001~B~1~T10201~11001~A101000001~100.5~100~~2~";

// B sees A's declaration from its own side (selling) with the lamp on; the confirmation sends
// five fields ending with the direction; the removal push empties the inbox and puts the lamp
// out.
TEST_F(BondConnectTwoTraders, BConfirmsFromTheInbox) {
  ScopedMessageRecorder boxes;
  Open();
  ASSERT_EQ(SendAs(*sim, "zuser", "1128", kDeclaration), "");
  ASSERT_TRUE(Until([&] { return Keys().size() == 1; }));
  EXPECT_TRUE(form->LampFlag("OTOpic"));
  OpenByLamp();
  const AnsiString requestNo = Keys()[0];
  ASSERT_TRUE(gridinput::ClickKey(inbox->Grid, requestNo));
  EXPECT_EQ(GetRootAttribute(inbox->SelectedRecord(), "DIR", ""), "S");
  EXPECT_EQ(GetRootAttribute(inbox->SelectedRecord(), "TRADERID", ""), "T10101");

  ASSERT_TRUE(traderinput::Click(inbox->Button("TeThemeButton1")));
  QPointer<TTradeConfirm_OTOForm> confirm =
      qobject_cast<TTradeConfirm_OTOForm*>(WindowManager->GetWindow(TTradeConfirm_OTOForm::Key));
  ASSERT_TRUE(confirm);
  EXPECT_EQ(confirm->RequestNo(), requestNo);
  EXPECT_EQ(confirm->BONDID->Text(), "019001");
  EXPECT_EQ(confirm->DIR->Text(), "卖出");
  EXPECT_EQ(confirm->TYPE->ItemIndex(), 1);
  EXPECT_TRUE(confirm->ACCOUNTID->isEnabled());
  EXPECT_FALSE(confirm->VOLUME->isEnabled());
  EXPECT_EQ(confirm->ACCOUNTID->Text(), "B102000001");
  EXPECT_EQ(confirm->FIRMID->Text(), "12001");
  ScopedMessageRecorder done;
  ASSERT_TRUE(traderinput::Click(confirm->btn_commit));
  const auto sent = Sent("1129");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].msg, "019001~12001~B102000001~" + requestNo + "~S");
  ASSERT_TRUE(Until([&] { return Keys().empty(); }));
  EXPECT_FALSE(form->LampFlag("OTOpic"));
  EXPECT_EQ(Texts(done), std::vector<AnsiString>{"确认成功！"});

  // The deal of both firms: B's deal detail query of the day lists its sale to A's firm, A's
  // its purchase from B's; A's declaration list no longer holds the declaration. The day's
  // scenario deals fill more than a page: the run's deal, a row a side, is kept alone.
  ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());  // the exchange's day reaches the terminal, as every second in a run
  sim->WithTable("otodealdetails", [](exsim::Table* t) {
    if (t) t->rows.erase(t->rows.begin(), t->rows.end() - 2);  // the run's deal, a row a side
  });
  ASSERT_TRUE(traderinput::Choose(form->GetMenuByKey("YDYXQCJMXCX")));
  auto* deals = qobject_cast<TOTOQueryForm*>(WindowManager->GetWindow(TOTOQueryForm::Key));
  ASSERT_NE(deals, nullptr);
  ASSERT_TRUE(traderinput::Click(deals->findChild<TbsSkinButton*>(QStringLiteral("BtnQueryMarket"))));
  const std::vector<AnsiString> expected = {"卖出 东方证券交易商 T10101 A101000001"};
  std::vector<AnsiString> sold;
  Until([&] {
    sold.clear();
    for (int r = deals->Grid->FirstDataRow; r < deals->Grid->RowCount(); ++r) {
      const AnsiString record = deals->Grid->RowRecord(r);
      if (GetRootAttribute(record, "NUM", "") == "100" && GetRootAttribute(record, "PRICE", "") == "100.5")
        sold.push_back(GetRootAttribute(record, "DIR", "") + " " + GetRootAttribute(record, "RIVAL", "") + " " +
                       GetRootAttribute(record, "TRADER", "") + " " + GetRootAttribute(record, "DACNT", ""));
    }
    return sold == expected;
  });
  EXPECT_EQ(sold, expected);
  const std::string day = sim->Clock().Today();
  const std::string a = sim->OpenSession("zuser");
  const exsim::AnsiString bought = QueryAs(*sim, a, "30971~100~101~~" + day + "~" + day + "~~3~");
  EXPECT_NE(bought.find("~B~100~100.5~1~2~3~南山银行~T10201~A101000001~B102000001~"), std::string::npos) << bought;
  EXPECT_EQ(QueryAs(*sim, a, "3096").find(requestNo), std::string::npos);
}

// 拒绝 asks first (Cancel sends nothing), then sends security and offer number; the row goes
// with the removal push; with no rows there is nothing to answer; Esc hides the inbox.
TEST_F(BondConnectTwoTraders, BRejectsFromTheInbox) {
  ScopedMessageRecorder boxes;
  Open();
  ASSERT_EQ(SendAs(*sim, "zuser", "1128", kDeclaration), "");
  ASSERT_TRUE(Until([&] { return Keys().size() == 1; }));
  OpenByLamp();
  const AnsiString requestNo = Keys()[0];
  ASSERT_TRUE(gridinput::ClickKey(inbox->Grid, requestNo));
  {
    ScopedMessageRecorder no(MessageCancel);
    ASSERT_TRUE(traderinput::Click(inbox->Button("TeThemeButton3")));
    EXPECT_TRUE(Sent("1130").empty());
  }
  {
    ScopedMessageRecorder yes;
    ASSERT_TRUE(traderinput::Click(inbox->Button("TeThemeButton3")));
    const auto sent = Sent("1130");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].msg, "019001~" + requestNo);
    EXPECT_EQ(Texts(yes), (std::vector<AnsiString>{"是否要拒绝该条数据？", "拒绝成功！"}));
  }
  ASSERT_TRUE(Until([&] { return Keys().empty(); }));
  ScopedMessageRecorder none;
  ASSERT_TRUE(traderinput::Click(inbox->Button("TeThemeButton1")));
  ASSERT_TRUE(traderinput::Click(inbox->Button("TeThemeButton3")));
  EXPECT_EQ(Texts(none), (std::vector<AnsiString>{"请选择一条报价数据！", "请选择一条报价数据！"}));
  QTest::keyClick(inbox->focusWidget() ? inbox->focusWidget() : static_cast<QWidget*>(inbox), Qt::Key_Escape);
  EXPECT_FALSE(inbox->isVisible());
  OpenByLamp();  // the lamp opens it again, empty
  EXPECT_TRUE(Keys().empty());
  EXPECT_EQ(form->ResidentWindow("TTradeConfirmManage_OTOForm"), inbox);
}

// While the market is open the lamp is the inbox's only door: B, a trader of type Q at the other
// firm's terminal, sees it light up for A's declaration, opens the inbox with it and refuses the
// declaration there with the mouse; the exchange takes the row out and A's list no longer holds
// the declaration.
TEST_F(BondConnectTwoTraders, BAnswersThroughTheLampWhileTheMarketIsOpen) {
  Open();
  ASSERT_EQ(InitData.TraderItem(3), "Q");
  sim->Push(2010, "O");
  ASSERT_TRUE(Until([&] { return form->tradestatus->text() == QStringLiteral("系统已开盘"); }));
  TStatusLamp* lamp = form->Lamp("OTOpic");
  ASSERT_NE(lamp, nullptr);
  ASSERT_EQ(SendAs(*sim, "zuser", "1128", kDeclaration), "");
  ASSERT_TRUE(Until([&] { return Keys().size() == 1 && form->LampFlag("OTOpic"); }));
  EXPECT_TRUE(lamp->isVisible());
  EXPECT_TRUE(lamp->isEnabled());
  EXPECT_GT(lamp->width(), 0);
  EXPECT_FALSE(inbox->isVisible());
  QTest::mouseClick(lamp, Qt::LeftButton);
  ASSERT_TRUE(inbox->isVisible());
  EXPECT_FALSE(form->LampFlag("OTOpic"));
  const AnsiString requestNo = Keys()[0];
  ASSERT_TRUE(gridinput::ClickKey(inbox->Grid, requestNo));
  EXPECT_EQ(GetRootAttribute(inbox->SelectedRecord(), "TRADERID", ""), "T10101");
  {
    ScopedMessageRecorder yes;
    QTest::mouseClick(inbox->Button("TeThemeButton3"), Qt::LeftButton);
    EXPECT_EQ(Texts(yes), (std::vector<AnsiString>{"是否要拒绝该条数据？", "拒绝成功！"}));
  }
  const auto sent = Sent("1130");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].msg, "019001~" + requestNo);
  ASSERT_TRUE(Until([&] { return Keys().empty(); }));
  const std::string a = sim->OpenSession("zuser");
  EXPECT_EQ(QueryAs(*sim, a, "3096").find(requestNo), std::string::npos);
}

// The pushed batch: values shown as sent, an insert and a removal of one offer in one batch
// leave no row; A's cancellation removes B's row.
TEST_F(BondConnectTwoTraders, PushedBatchesAndTheDeclarersCancellation) {
  ScopedMessageRecorder boxes;
  Open();
  sim->Push(2007, "T~A~019001~A&B<C>~S~1~1~1~1~c~T10101~1~77", "quser");
  ASSERT_TRUE(Until([&] { return Keys() == std::vector<AnsiString>{"77"}; }));
  EXPECT_EQ(inbox->Grid->GetCell(2, inbox->Grid->FirstDataRow), "A&B<C>");
  sim->Push(2007, "T~A~019001~n~S~1~1~1~1~c~T10101~1~78^T~D~ 78 ^T~D~ 77", "quser");
  ASSERT_TRUE(Until([&] { return Keys().empty(); }));
  ASSERT_EQ(SendAs(*sim, "zuser", "1128", kDeclaration), "");
  ASSERT_TRUE(Until([&] { return Keys().size() == 1; }));
  const AnsiString order = GetRootAttribute(inbox->Grid->RowRecord(inbox->Grid->FirstDataRow), "ORDERNO", "");
  ASSERT_EQ(SendAs(*sim, "zuser", "1132", "019001~" + order), "");
  ASSERT_TRUE(Until([&] { return Keys().empty(); }));
}

// The server refuses a counterparty of the own participant and an account that is not the
// declarer's, whatever the client checked.
TEST_F(BondConnectTwoTraders, TheServerRefusesSelfTradesAndForeignAccounts) {
  ScopedMessageRecorder boxes;
  Open();
  EXPECT_EQ(SendAs(*sim, "zuser", "1128", "019001~B~1~T10102~11001~A101000001~100.5~100~~2~").substr(0, 3), "!!!");
  EXPECT_EQ(SendAs(*sim, "zuser", "1128", "019001~B~1~T10201~12001~B102000001~100.5~100~~2~").substr(0, 3), "!!!");
  ASSERT_EQ(SendAs(*sim, "zuser", "1128", kDeclaration), "");
  ASSERT_TRUE(Until([&] { return Keys().size() == 1; }));
  EXPECT_EQ(SendAs(*sim, "quser", "1129", "019001~11001~A101000001~" + Keys()[0] + "~S").substr(0, 3), "!!!");
  EXPECT_EQ(Keys().size(), 1u);
}

}  // namespace
