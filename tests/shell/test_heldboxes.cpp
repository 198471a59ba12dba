// Windows that a push closes while a box of theirs stands: the box stays up and is answered, the
// window goes after it, and the handler that raised the box ends in a whole window. The boxes
// are the real ones, answered with clicks on their buttons.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QTest>

#include "WindowManager.h"
#include "XmlGrid.h"
#include "boxes.h"
#include "Lamps.h"
#include "frmIfqTradeForm.h"
#include "frmIfqSellResponseForm.h"
#include "frmQuoteSpace.h"
#include "frmSettingForm.h"
#include "frmTC.h"
#include "grid_input.h"
#include "offer_window.h"
#include "post_as.h"
#include "trader_input.h"
#include "two_firms_fixture.h"

namespace {

struct AnswerCase {
  const char* name;
  const char* button;  // btn_commit 成交 or btn_close 拒绝
  const char* cmd;
  const char* msg;
  const char* question;
  const char* done;
  bool deals;
};

// zuser (participant 101) at the terminal quotes a pending quote; muser of participant 102
// offers on it from his terminal.
class HeldBoxes : public TwoFirmsTest, public ::testing::WithParamInterface<AnswerCase> {
 protected:
  int RecordsOf(TXMLGrid* g) { return g->IsEmpty() ? 0 : g->RowCount() - g->FirstDataRow; }
  // The negotiation window of the offer, opened from the pending-quote lamp as the trader does.
  QPointer<TIfqTradeForm> OpenNegotiation() {
    LogInBoth("zuser", "zpass", "muser");
    // zuser's pending quote 6500013 buys 10 of 019001 at 100.25; muser sells 10 into it.
    EXPECT_EQ(PostAs(*sim, sim->OpenSession("zuser"), "1000", "019001~~~~~10~100.25~~~11001~~~A101000001~N~~N~~~~~1~~N~ALL~1"),
              "");
    EXPECT_EQ(other->Post("1004", "019001~6500013~12001~B102000001~S~10"), "0000000001");
    QPointer<TIfqTradeForm> w;
    EXPECT_TRUE(BothUntil([&] {
      w = WindowManager ? qobject_cast<TIfqTradeForm*>(WindowManager->GetWindow(kKey)) : nullptr;
      return w && RecordsOf(w->XMLGrid1) == 1 && form->LampFlag("ifqpic");
    }));
    if (!w) return w;
    QTest::mouseDClick(form->Lamp("ifqpic"), Qt::LeftButton);
    EXPECT_TRUE(Until([&] { return w && w->isVisible(); }));
    gridinput::ClickRow(w->XMLGrid1, 1);
    return w;
  }
  static constexpr const char* kKey = "0006500013";
};

TEST_P(HeldBoxes, TheNegotiationAnsweredWithItsSuccessBoxUpAcrossThePushThatClosesIt) {
  const AnswerCase& c = GetParam();
  {
    QPointer<TIfqTradeForm> w = OpenNegotiation();
    ASSERT_TRUE(w);
    const size_t deals = sim->State().Deals().size();
    testboxes::RealBoxes boxes;
    boxes.Answer(QMessageBox::Ok);  // the question
    // The success box stays up until the exchange's removal of the answered offer has closed
    // the window under it.
    bool closedUnderTheBox = false;
    boxes.Hold([&] {
      if (w && w->isVisible()) return false;
      closedUnderTheBox = w && WindowManager->GetWindow(kKey) == nullptr;
      return true;
    });
    EXPECT_TRUE(traderinput::Click(w->findChild<QAbstractButton*>(c.button)));
    // Both boxes came, were real and said the window's texts; the window was closed, not freed,
    // under the success box, and goes once it is answered.
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text, c.question);
    EXPECT_EQ(boxes.Boxes()[0].caption, "提示！");
    EXPECT_EQ(boxes.Boxes()[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(boxes.Boxes()[1].text, c.done);
    EXPECT_EQ(boxes.Boxes()[1].caption, "提示");
    EXPECT_EQ(boxes.Boxes()[1].icon, QMessageBox::Warning);
    EXPECT_TRUE(closedUnderTheBox);
    // (A deletion that a test's click left is run as the program's event loop would run it.)
    EXPECT_TRUE(Until([&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return w.isNull();
    }));
    // The answer reached the exchange, once, and the terminal lives on.
    int sent = 0;
    for (const exsim::Request& r : sim->TradersRequests())
      if (r.cmd == c.cmd) {
        ++sent;
        EXPECT_EQ(r.msg, c.msg);
      }
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(sim->State().Deals().size(), deals + (c.deals ? 1 : 0));
    ASSERT_TRUE(form && form->isVisible());
    EXPECT_FALSE(form->LampFlag("ifqpic"));
  }
}

INSTANTIATE_TEST_SUITE_P(DealAndRefusal, HeldBoxes,
                         ::testing::Values(AnswerCase{"Deal", "btn_commit", "1006", "019001~0000000001~B", "是否要成交该条报价？",
                                                      "交易成功！", true},
                                           AnswerCase{"Refusal", "btn_close", "1007", "019001~0000000001", "是否要拒绝该条报价？",
                                                      "拒绝成功！", false}),
                         [](const ::testing::TestParamInfo<AnswerCase>& c) { return std::string(c.param.name); });

// The session ends while the trader answers a question of a window: the exit countdown closes
// the box, and the terminal closes once the handler that asked has returned in a whole window.
class BoxAtTheEnd : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    // The trader does not wait out the countdown: he presses 确定 with the mouse as it shows.
    TTCForm::RunModal = [](TTCForm& f) {
      QTimer::singleShot(0, &f, [&f] { EXPECT_TRUE(traderinput::Click(f.btn_commit)); });
      f.ShowModal();
    };
  }
  void TearDown() override {
    TerminalTest::TearDown();
    TTCForm::RunModal = [](TTCForm& f) { f.ShowModal(); };
  }
};

TEST_F(BoxAtTheEnd, TheTerminalClosesAfterTheQuestionTheCountdownClosed) {
  LogIn("zuser", "zpass");
  form->StopBondInfoThread();
  QPointer<TSettingForm> w = OpenFromMenu<TSettingForm>("XTDZ");
  ASSERT_TRUE(w);
  // An account that is not the default one yet.
  TXMLGrid* g = w->XWXMLGrid;
  ASSERT_TRUE(Until([&] { return g->RowCount() > g->FirstDataRow && !w->TeSEdit1->Text().empty(); }));
  int row = 0;
  for (int r = g->FirstDataRow; r < g->RowCount() && row == 0; ++r)
    if (g->GetCell(1, r) != w->TeSEdit1->Text()) row = r - g->FirstDataRow + 1;
  ASSERT_GT(row, 0);
  gridinput::ClickRow(g, row);
  testboxes::RealBoxes boxes;
  bool dropped = false;
  boxes.Hold([&] {
    if (!dropped) sim->DropSessions();  // the exchange forgets the session while the box stands
    dropped = true;
    return false;
  });
  EXPECT_TRUE(traderinput::Click(w->TeButton4));
  EXPECT_FALSE(w.isNull());  // the handler has returned; the exit comes after it
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text.rfind("你确定要把", 0), 0u) << FromGbk(boxes.Boxes()[0].text).toStdString();
  // Closed by the countdown, the question said no: nothing was sent, and the window stood until
  // its handler had returned.
  for (const exsim::Request& r : sim->TradersRequests()) EXPECT_NE(r.cmd, "1053");
  EXPECT_TRUE(Until([&] { return form->ExitRoutineRan(); }));
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(w.isNull());
}

// The trader's offer on a pending quote counts down in its own window; its time runs out while he
// answers the window's withdrawal question: the countdown takes the window away under the box,
// and the question's answer ends in a whole window, which goes after it.
class OfferUnderItsQuestion : public TerminalTest {};

TEST_F(OfferUnderItsQuestion, TheCountdownEndsTheWindowWhileItsWithdrawalIsAsked) {
  LogIn("zuser", "zpass");
  QPointer<TIfqSellResponseForm> w = OfferOnPendingQuote(*form, *sim);
  ASSERT_TRUE(w);
  testboxes::RealBoxes boxes;
  ASSERT_TRUE(traderinput::Click(w->btn_commit));
  ASSERT_TRUE(Until([&] { return w && w->Timer1->isActive(); })) << boxes.LastText();
  boxes.Clear();
  // The last second of the offer's time, then the withdrawal asked: the question stands until
  // the countdown has taken the window off the desk and the registry.
  w->FMinutesLeft = 0;
  w->FSecondsLeft = 1;
  bool goneUnderTheBox = false;
  boxes.Hold([&] {
    if (w && w->isVisible()) return false;
    goneUnderTheBox = w && WindowManager->GetWindow("200001") == nullptr;  // forgotten, not freed
    return goneUnderTheBox;
  });
  EXPECT_TRUE(traderinput::Click(w->btn_close));
  EXPECT_TRUE(goneUnderTheBox);
  ASSERT_FALSE(boxes.Boxes().empty());
  EXPECT_EQ(boxes.Boxes()[0].text, "是否要撤销该条报价？");
  EXPECT_TRUE(Until([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return w.isNull();
  }));
  ASSERT_TRUE(form && form->isVisible());
}

}  // namespace
