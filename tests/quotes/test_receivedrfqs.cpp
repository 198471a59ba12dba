// The received requests for quote of a logged-in terminal: the resident window filled by the
// shell from the pushed records, the answer window it opens prefilled from the RFQ, and the
// cancellation the exchange simulator answers with the row's removal.
#include <QAction>

#include "grid_input.h"
#include "BaseData.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "baseForm.h"
#include "Frmrfqresponse.h"
#include "SettlementBlock.h"
#include "frmRfqResponseAreaForm.h"
#include "terminal_fixture.h"
#include "grid_records.h"
#include "trader_steps.h"

namespace {

class ReceivedRfqs : public TerminalTest {
 protected:
  void TearDown() override {
    if (QWidget* w = WindowManager->GetWindow("RfqResponse")) delete w;
    TerminalTest::TearDown();
  }
  TRfqResponseAreaForm* Window() {
    return qobject_cast<TRfqResponseAreaForm*>(form->ResidentWindow("TRfqResponseAreaForm"));
  }
  // sender~time~code~direction~price~volume~left~status~account~unit~request~trader~depository
  // code~name~place~speed~price type~settlement date~declared volume~mode.
  static AnsiString Row(const char* request, const char* dir, const char* price, const char* account,
                        const char* place, const char* speed, const char* mode) {
    return AnsiString("R~A~102~093005~019001~") + dir + "~" + price + "~5000~~S~" + account + "~11001~" + request +
           "~T10201~019001A~24国债01A~" + place + "~" + speed + "~1~20240103~4000~" + mode;
  }
};

TEST_F(ReceivedRfqs, PushedRowsOpenThePrefilledAnswerWindowOrAreCancelled) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  TRfqResponseAreaForm* w = Window();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->isVisible());
  QAction* item = form->GetMenuByKey("BXJ");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
  EXPECT_TRUE(Until([&] { return w->isVisible(); }));
  w->hide();
  // Every showing stops the lamp.
  form->SetLampFlag("rfqrsppic", true);
  EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
  ASSERT_TRUE(Until([&] { return w->isVisible(); }));
  EXPECT_FALSE(form->LampFlag("rfqrsppic"));
  w->hide();

  sim->Push(2007,
            Row("700001", "B", "", "", "2", "1", "2") + "^" + Row("700002", "S", "100.5", "A101000002", "1", "", "1"),
            "zuser");
  ASSERT_TRUE(Until([&] { return RecordsOf(w->RfqResponseGrid) == 2; }));
  TXMLGrid* g = w->RfqResponseGrid;
  EXPECT_TRUE(g->OptionsSet().HorizontalLine);
  EXPECT_EQ(g->GetCell(1, 1), "102");
  EXPECT_EQ(g->GetCell(2, 1), "09:30:05");
  // The security information is offered over the code, the third column.
  EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
  ASSERT_TRUE(Until([&] { return w->isVisible(); }));
  for (const auto& [col, offered] : {std::pair{3, true}, std::pair{2, false}}) {
    gridinput::ContextMenuAt(g, col, 1);
    EXPECT_EQ(w->BondInfo->isVisible(), offered) << col;
    w->PopupMenu1->hide();
  }

  // Nothing selected: no answer window.
  w->SelectedRecord.clear();
  tradersteps::Press(w->TeButton1);
  EXPECT_EQ(boxes->Boxes().back().text, "请选择被询价记录！");
  EXPECT_EQ(WindowManager->GetWindow("RfqResponse"), nullptr);

  // The row chosen, then 报价: the answer window filled from it.
  const struct {
    const char* request;
    bool answered;
    int dir;
    const char *mode, *account, *place;
  } cases[] = {
      {"700001", false, 1, "RTGS", "", "上海清算"},
      {"700002", true, 0, "净额结算", "A101000002", "中央结算"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    ASSERT_TRUE(gridinput::ClickKey(g, c.request));
    tradersteps::Press(w->TeButton1);
    auto* answer = qobject_cast<TRfqResponseForm*>(WindowManager->GetWindow("RfqResponse"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->FModifyMode, c.answered);
    EXPECT_EQ(answer->DIR->ItemIndex(), c.dir);  // the other way from the request
    EXPECT_EQ(answer->Settlement->ModeText(), c.mode);
    EXPECT_EQ(answer->ACCOUNTID->Text(), c.account);
    EXPECT_EQ(answer->SBVOLUME->Text(), "4000");
    EXPECT_EQ(answer->Settlement->ABSTGPLACE->Text(), c.place);
    EXPECT_EQ(answer->FIRMID->Text(), "11001");
    delete answer;
  }
  // An RFQ without a place code gets the table's default place, not the one shown before.
  sim->Push(2007, Row("700003", "B", "", "", "", "", "1"), "zuser");
  ASSERT_TRUE(Until([&] { return RecordsOf(g) == 3; }));
  for (const char* request : {"700001", "700003"}) {
    ASSERT_TRUE(gridinput::ClickKey(g, request));
    tradersteps::Press(w->TeButton1);
  }
  auto* answer = qobject_cast<TRfqResponseForm*>(WindowManager->GetWindow("RfqResponse"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->Settlement->ABSTGPLACE->Text(), "中央结算");
  delete answer;

  // Cancelling sends the code and the request number; the server takes the row away.
  ASSERT_TRUE(gridinput::ClickKey(g, "700002"));
  boxes->SetAnswer(MessageCancel);
  tradersteps::Press(w->TeButton2);
  auto request = [&](const char* cmd) -> std::string {
    for (const exsim::Request& r : sim->TradersRequests())
      if (r.cmd == cmd) return r.msg;
    return "?";
  };
  EXPECT_EQ(request("1011"), "?");
  boxes->SetAnswer(MessageOk);
  tradersteps::Press(w->TeButton2);
  EXPECT_EQ(request("1011"), "019001~700002");
  EXPECT_EQ(boxes->Boxes().back().text, "撤销成功！");
  EXPECT_TRUE(Until([&] { return RecordsOf(g) == 2; }));
}

}  // namespace
