// The sent requests for quote of a logged-in terminal: the resident window filled by the shell
// from the pushed records, its cell display and filter, and the acceptance and cancellation the
// exchange simulator answers with removals.
#include <QAction>

#include "grid_input.h"
#include "Messages.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "frmRfqForm.h"
#include "frmRfqInfoForm.h"
#include "terminal_fixture.h"
#include "grid_records.h"
#include "post_as.h"
#include "trader_steps.h"

namespace {

class SentRfqs : public TerminalTest {
 protected:
  TRfqInfoForm* Window() { return qobject_cast<TRfqInfoForm*>(form->ResidentWindow("TRfqInfoForm")); }
  // A pushed row: order~code~direction~volume~price~receiver~time~left~answer~status~trader~
  // depository code~name~place~speed~price type~settlement date~declared volume~mode.
  static AnsiString Row(const char* order, const char* answer, const char* trader, const char* place,
                        const char* speed) {
    return AnsiString("S~A~") + order + "~019001~S~5000~100.5~102~093005~~" + answer + "~C~" + trader +
           "~019001A~24国债01A~" + place + "~" + speed + "~1~20240103~5000~2";
  }
  int RowOf(const char* answer) {
    TXMLGrid* g = Window()->RfqGrid;
    for (int r = 1; r <= RecordsOf(g); ++r)
      if (g->GetCell(8, r) == answer) return r;
    return -1;
  }
};

TEST_F(SentRfqs, PushedRowsShowTheirTermsAndAreAcceptedOrCancelled) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  TRfqInfoForm* w = Window();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->isVisible());
  QAction* item = form->GetMenuByKey("XJ");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
  EXPECT_TRUE(Until([&] { return w->isVisible(); }));
  w->hide();

  sim->Push(2007, Row("400001", "500001", "T10101", "2", "1") + "^" + Row("400002", "500002", "T10102", "1", "0"),
            "zuser");
  ASSERT_TRUE(Until([&] { return RecordsOf(w->RfqGrid) == 2; }));
  TXMLGrid* g = w->RfqGrid;
  const int depository = RowOf("500001"), central = RowOf("500002");
  ASSERT_GT(depository, 0);
  ASSERT_GT(central, 0);
  EXPECT_EQ(g->GetCell(3, depository), "卖出");
  EXPECT_EQ(g->GetCell(7, depository), "09:30:05");
  EXPECT_EQ(g->GetCell(9, depository), "待确定");
  // A row's cells as the grid paints them, left to right: the place before its speed and date.
  auto cells = [g](int row) {
    std::vector<AnsiString> out;
    for (int c = 12; c <= 17; ++c) out.push_back(g->GetCell(c, row));
    return out;
  };
  EXPECT_EQ(cells(depository), (std::vector<AnsiString>{"上海清算", "T+1", "净价", "2024-01-03", "5000", "RTGS"}));
  // Place "1": no speed and no date.
  EXPECT_EQ(cells(central), (std::vector<AnsiString>{"中央结算", "", "净价", "", "5000", "RTGS"}));
  // The security information is offered over a filled code only.
  EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
  ASSERT_TRUE(Until([&] { return w->isVisible(); }));
  for (const auto& [col, offered] : {std::pair{2, true}, std::pair{3, false}}) {
    gridinput::ContextMenuAt(g, col, depository);
    EXPECT_EQ(w->BondInfo->isVisible(), offered) << col;
    EXPECT_EQ(g->ActCur(), offered ? Qt::WhatsThisCursor : Qt::ArrowCursor) << col;
    w->PopupMenu1->hide();
  }

  // The own trader's rows only; shown again from the menu, the window shows all.
  EXPECT_TRUE(traderinput::ChooseRowInBox(w->TYPE, 1));
  w->hide();
  form->SetLampFlag("rfqpic", true);
  EXPECT_EQ(g->Filter(), "TRADERID=\"" + GetNthField(InitData.TraderInfo(), "~", 1) + "\"");
  EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
  ASSERT_TRUE(Until([&] { return w->isVisible(); }));
  EXPECT_FALSE(form->LampFlag("rfqpic"));
  EXPECT_EQ(w->TYPE->ItemIndex(), 0);
  EXPECT_EQ(g->Filter(), "");

  // Nothing selected: nothing sent.
  w->SelectedRecord.clear();
  tradersteps::Press(w->TeThemeButton2);
  EXPECT_EQ(boxes->Boxes().back().text, "请选择询价记录！");
  // The answer is taken by its number before the order's; the server takes its row away. The
  // exchange deals only an answer it gave to an RFQ it holds: zuser asks 102, muser answers.
  const std::string zsid = sim->OpenSession("zuser"), msid = sim->OpenSession("muser");
  auto ask = [&] {
    const size_t before = sim->GetTable("rfqs").rows.size();
    EXPECT_EQ(PostAs(*sim, zsid, "1008", "019001~A101000001~11001~2000~B~102~~2~1~N~N~1"), "");
    const exsim::Table t = sim->GetTable("rfqs");
    return t.rows.size() > before ? std::string(t.Value(t.rows.back(), "NO_RFQ")) : std::string();
  };
  const std::string answered = ask(), cancelled = ask();
  ASSERT_FALSE(answered.empty());
  ASSERT_FALSE(cancelled.empty());
  ASSERT_EQ(PostAs(*sim, msid, "1009", "019001~" + answered + "~B102000001~12001~100.25~S~2000"), "");
  std::string answer;
  ASSERT_TRUE(Until([&] {
    for (int r = 1; r <= RecordsOf(g); ++r)
      if (g->GetCell(8, r) != AnsiString(answered) && GetRootAttribute(g->RowRecord(r), "ORDERNO", "") == answered)
        answer = g->GetCell(8, r);
    return !answer.empty() && RowOf(cancelled.c_str()) > 0;
  }));
  ASSERT_TRUE(gridinput::ClickKey(g, answer));
  tradersteps::Press(w->TeThemeButton2);
  auto request = [&](const char* cmd) -> std::string {
    for (const exsim::Request& r : sim->TradersRequests())
      if (r.cmd == cmd) return r.msg;
    return "?";
  };
  EXPECT_EQ(request("1012"), "019001~" + answer + "~" + answered);
  EXPECT_EQ(boxes->Boxes().back().text, "交易成功！");
  EXPECT_TRUE(Until([&] { return RowOf(answer.c_str()) < 0; }));
  // Cancelling sends the code and the order only.
  ASSERT_TRUE(gridinput::ClickKey(g, cancelled));
  boxes->SetAnswer(MessageCancel);
  tradersteps::Press(w->TeSpeedButton3);
  EXPECT_EQ(request("1013"), "?");
  boxes->SetAnswer(MessageOk);
  tradersteps::Press(w->TeSpeedButton3);
  EXPECT_EQ(request("1013"), "019001~" + cancelled);
  EXPECT_EQ(boxes->Boxes().back().text, "撤销成功!");
}

TEST_F(SentRfqs, TheRequestButtonOpensTheRequestWindowWhoseRfqComesBackAsASentRow) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  TRfqInfoForm* sent = Window();
  ASSERT_NE(sent, nullptr);
  QAction* item = form->GetMenuByKey("XJ");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
  ASSERT_TRUE(Until([&] { return sent->isVisible(); }));
  tradersteps::Press(sent->TeSpeedButton2);
  auto* w = qobject_cast<TRfqForm*>(WindowManager->GetWindow("Rfq"));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  // No other primary participant: no boxes; the ordinary ones by name (102 to 105).
  EXPECT_TRUE(w->GroupBox1->isHidden());
  ASSERT_EQ(w->LabelOption1->count(), 5);
  tradersteps::Choose(w->BONDID, "019001");
  tradersteps::Type(w->ACCOUNTID, "A101000001");
  tradersteps::Type(w->FIRMID, "11001");
  tradersteps::Type(w->NUMBER, "5000");
  EXPECT_TRUE(traderinput::ChooseRowInBox(w->LabelOption1, 1));
  boxes->SetAnswer(MessageOk);
  tradersteps::Press(w->btn_commit);
  EXPECT_EQ(boxes->Boxes().back().text, "发送请求成功！");
  ASSERT_TRUE(Until([&] { return RecordsOf(sent->RfqGrid) == 1; }));
  EXPECT_EQ(sent->RfqGrid->GetCell(2, 1), "019001");
  EXPECT_EQ(sent->RfqGrid->GetCell(4, 1), "5000");
}

}  // namespace
