// The toolkit's window bases through two model windows against the exchange simulator: a list
// loaded by its query, with buttons by trader type and hand-over by key, and a declaration
// window on the entry base that refreshes the list after its declaration.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include <memory>
#include <mutex>

#include "BaseData.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "exsim.h"
#include "frmDemoDeclare.h"
#include "frmDemoList.h"
#include "grid_input.h"
#include "trader_input.h"

namespace {

// The declaration window fills its direction list from this table when it is built, so the table
// must be loaded before an entry opens. Code 1 is marked as the default and is the one a new entry
// shows.
const char* kTables =
    "<T><Record FieldName=\"QUOTE_DIRECTION\"><Item Code=\"1\" Caption=\"买入\" Default=\"true\"/>"
    "<Item Code=\"2\" Caption=\"卖出\"/></Record></T>";

// Runs the pending deferred deletes now, without an event loop. Until then a closed window may
// still exist, so the tests call this before they expect its key to be free.
void DeleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The fixture keeps a small book of declarations in rows: 1901 writes to it and 3901 reads it. A
// test thus sees its own declaration come back through the list's next query.
class FormBases : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClientSettings();
    ResetWindowList();
    WindowManager = new CWindowManager;
    BaseData().Load(kTables);
    exsim::Options o;
    o.date = "scenario";  // the day the scenario is written for: its dates as they stand
    o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
    o.startPushGenerator = false;
    sim = std::make_unique<exsim::Server>(o);
    // The declarations of this test: 1901 adds one in front, 3901 lists them.
    sim->RegisterCommand(TDemoDeclareForm::CommandNo, [this](exsim::Call& c) {
      std::lock_guard<std::mutex> g(lock);
      // The first declaration gets 0, the next -1. The message is kept whole, so the new record
      // has five pieces, the settlement date last, and the list shows it in its four columns all
      // the same.
      rows = std::to_string(next--) + "~" + c.request.msg + (rows.empty() ? "" : "^" + rows);
      return exsim::Reply::Text("");
    });
    sim->RegisterCommand(TDemoListForm::CommandNo, [this](exsim::Call&) {
      std::lock_guard<std::mutex> g(lock);
      return exsim::Reply::Text(rows);
    });
    sim->Start();
    AnsiString sid = sim->OpenSession("zuser");
    LoginUserName = "zuser";
    // Comes after the start, since both the session and the port are the simulator's.
    SetHttpParameter(sid, "zuser", "127.0.0.1", sim->Port(), 443, "1234", 5, "");
    // The third piece is the trader type; X is the one that may see the change button.
    InitData.TraderInfo() = "T01~张三~X";
  }
  // Sessions are waited for before the simulator stops, so they do not lose their server halfway.
  // The client settings are reset last.
  void TearDown() override {
    delete WindowManager;
    WindowManager = nullptr;
    ResetWindowList();
    THttpClient::WaitForStoppedSessions();
    sim->Stop();
    ResetClientSettings();
  }
  TDemoListForm* OpenList() {
    return qobject_cast<TDemoListForm*>(
        OpenOrActivateWindow(TDemoListForm::Key, [] { return new TDemoListForm; }, true, false));
  }
  // Null when no window stands under the key, which the tests use to see that nothing opened or
  // that the entry has closed.
  TDemoDeclareForm* Entry() { return qobject_cast<TDemoDeclareForm*>(WindowManager->GetWindow(TDemoDeclareForm::Key)); }
  // Matches by the beginning of the command, since arguments may follow the number in the same
  // text.
  std::vector<exsim::Request> Sent(const char* cmd) {
    std::vector<exsim::Request> out;
    for (auto& r : sim->TradersRequests())
      if (r.cmd.rfind(cmd, 0) == 0) out.push_back(r);
    return out;
  }
  // Column 1 holds NO, the key; starting at FirstDataRow leaves out the heading.
  static std::vector<AnsiString> Keys(TXMLGrid* g) {
    std::vector<AnsiString> out;
    for (int r = g->FirstDataRow; r < g->RowCount(); ++r) out.push_back(g->GetCell(1, r));
    return out;
  }
  std::unique_ptr<exsim::Server> sim;
  std::mutex lock;
  // Stored with 2 before 1, while the list is expected to show 1 first: the order on the screen
  // comes from the key, not from the reply.
  std::string rows = "2~600002~2~99.5^1~A&B~1~100";
  int next = 0;  // new declarations sort first
  ScopedMessageRecorder boxes;
};

TEST_F(FormBases, ListLoadsItsQueryWithButtonsByTraderType) {
  for (const char* trader : {"T01~张三~X", "T02~李四~Z"}) {
    // Set before the list opens. The list is closed and deleted at the end of each round, so the
    // second trader gets a new window and not the first one's buttons.
    InitData.TraderInfo() = trader;
    TDemoListForm* list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Keys(list->Grid), (std::vector<AnsiString>{"1", "2"}));
    EXPECT_EQ(list->Grid->GetCell(2, list->Grid->FirstDataRow), "A&B");  // shown literally
    EXPECT_TRUE(list->Button("TeButton1")->isVisible());
    EXPECT_EQ(list->Button("TeButton2")->isVisible(), GetNthField(trader, "~", 3) == "X") << trader;
    EXPECT_FALSE(list->btn_commit->isVisible());
    EXPECT_TRUE(traderinput::Click(list->Button("TeButton8")));
    DeleteClosedWindows();
    EXPECT_EQ(WindowManager->GetWindow(TDemoListForm::Key), nullptr);
  }
  // One query for each of the two openings.
  EXPECT_EQ(Sent(TDemoListForm::CommandNo).size(), 2u);
}

TEST_F(FormBases, SelectionHandsTheRecordOverByKey) {
  const std::string all = rows;
  // Emptied before the list opens, so its first load finds nothing to select; the saved rows
  // return with the Refresh below.
  rows.clear();
  TDemoListForm* list = OpenList();
  EXPECT_TRUE(traderinput::Click(list->Button("TeButton2")));  // an empty list: nothing opens
  EXPECT_EQ(Entry(), nullptr);
  EXPECT_TRUE(boxes->Boxes().empty());
  rows = all;
  list->Refresh();

  ASSERT_TRUE(gridinput::ClickKey(list->Grid, "1"));
  EXPECT_TRUE(traderinput::Click(list->Button("TeButton2")));
  // A QPointer turns null when its window is deleted. If the second hand-over replaced the window,
  // the comparison below would fail instead of meeting a stale address.
  QPointer<TDemoDeclareForm> entry = Entry();
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->isVisible());
  EXPECT_EQ(entry->BONDID->Text(), "A&B");
  EXPECT_EQ(entry->DIRECTION->Text(), "买入");
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, "2"));
  EXPECT_TRUE(traderinput::Click(list->Button("TeButton2")));
  EXPECT_EQ(Entry(), entry.data());  // the open window is refilled
  EXPECT_EQ(entry->BONDID->Text(), "600002");
  EXPECT_EQ(entry->DIRECTION->Text(), "卖出");
  EXPECT_EQ(entry->PRICE->Text(), "99.5");

  // A record that does not fill the window leaves its commit disabled; nothing is sent.
  EXPECT_THROW(entry->FillFrom("<Record BONDID=\"x"), std::exception);
  // The record breaks off inside an attribute, so it cannot be parsed. The values of the earlier
  // record must not be sent in its place, hence the disabled commit.
  EXPECT_FALSE(entry->btn_commit->isEnabled());
  QTest::mouseClick(entry->btn_commit, Qt::LeftButton);  // the click on it sends nothing
  EXPECT_TRUE(Sent(TDemoDeclareForm::CommandNo).empty());
}

// A right press chooses the row under it, as a left one does: 修改 then fills the window from
// that row, never from the row clicked before.
TEST_F(FormBases, ARightPressChoosesTheRowThatTheButtonsActOn) {
  TDemoListForm* list = OpenList();
  ASSERT_EQ(Keys(list->Grid).size(), 2u);
  QWidget* view = list->Grid->InnerGrid->viewport();
  const int column = gridinput::FirstShownColumn(list->Grid);
  // Row 1 is chosen first, so that a right press that changed nothing would show up as key 1 here
  // and as A&B in the entry.
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, "1"));
  ASSERT_EQ(list->SelectedKey(), "1");
  const QPoint at = gridinput::CellPoint(list->Grid, column, gridinput::RowOfKey(list->Grid, "2"));
  // Sent to the viewport, the part of a Qt scroll area that receives the mouse over its cells.
  QTest::mousePress(view, Qt::RightButton, {}, at);
  QTest::mouseRelease(view, Qt::RightButton, {}, at);
  EXPECT_EQ(list->SelectedKey(), "2");
  EXPECT_EQ(list->Grid->SelectedRow, gridinput::RowOfKey(list->Grid, "2"));
  QTest::mouseClick(list->Button("TeButton2"), Qt::LeftButton);
  TDemoDeclareForm* entry = Entry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->BONDID->Text(), "600002");
  EXPECT_EQ(entry->PRICE->Text(), "99.5");
}

TEST_F(FormBases, EntryChecksAsksAndRefreshesTheListThatOpenedIt) {
  TDemoListForm* list = OpenList();
  // Selected only for the end of the test, where the selection must still be on key 1 after the
  // reload.
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, "1"));
  EXPECT_TRUE(traderinput::Click(list->Button("TeButton1")));
  TDemoDeclareForm* entry = Entry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->DIRECTION->Text(), "买入");  // the table's default
  entry->BONDID->setFocus();
  QTest::keyClicks(entry->BONDID, "ab12345");  // upper case, at most 6 bytes
  EXPECT_EQ(entry->BONDID->Text(), "AB1234");

  // Each row must end in a single box, before the question. The first two are refused by the
  // window's Check; A~1 fills both fields, passes it and is stopped by the test for reserved
  // characters, since a ~ inside a value would split the message.
  struct {
    const char *bond, *price, *message;
  } refused[] = {{"", "1", "请输入证券代码!"},
                 {"A1", "", "请输入价格!"},
                 {"A~1", "1", "~，^，|,#,&,\",<,>为系统保留字符，不能输入!"}};
  for (auto& c : refused) {
    boxes->Clear();
    entry->BONDID->SetText(c.bond);
    entry->PRICE->SetText(c.price);
    EXPECT_TRUE(traderinput::Click(entry->btn_commit));
    ASSERT_EQ(boxes->Boxes().size(), 1u) << c.message;
    EXPECT_EQ(boxes->Boxes()[0].text, c.message);
  }
  entry->BONDID->SetText("AB1234");
  // Index 1 is the second item, 卖出; the message carries its code 2, not its caption.
  entry->DIRECTION->SetItemIndex(1);
  entry->PRICE->SetText("101.25");
  // Replaces today's date, which InitControls set, so that the expected message is the same on any
  // day.
  entry->SETTLEDATE->SetDate(QDate(2024, 3, 5));
  boxes->Clear();
  boxes->SetAnswer(MessageCancel);  // the question answered Cancel
  EXPECT_TRUE(traderinput::Click(entry->btn_commit));
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].text, "你确定要申报AB1234吗?");
  EXPECT_EQ(boxes->Boxes()[0].caption, "提示！");
  EXPECT_EQ(boxes->Boxes()[0].kind, MessageKind::OkCancel);
  EXPECT_TRUE(Sent(TDemoDeclareForm::CommandNo).empty());
  EXPECT_TRUE(entry->isVisible());

  boxes->Clear();
  boxes->SetAnswer(MessageOk);
  EXPECT_TRUE(traderinput::Click(entry->btn_commit));
  auto sent = Sent(TDemoDeclareForm::CommandNo);
  // Exactly one: the refused attempts and the cancelled question above sent nothing.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].msg, "AB1234~2~101.25~2024-03-05");
  EXPECT_EQ(sent[0].path, "zori/logic/quote/QuoteServlet.zq");
  ASSERT_EQ(boxes->Boxes().size(), 2u);
  EXPECT_EQ(boxes->Boxes()[1].text, "申报成功！");
  DeleteClosedWindows();
  EXPECT_EQ(Entry(), nullptr);
  // The list asked again; its selection stayed on its key though its row moved down.
  EXPECT_EQ(Sent(TDemoListForm::CommandNo).size(), 2u);
  // The simulator answers in the order 0, 2, 1 and the list shows 0, 1, 2. Key 1 thereby moves
  // from the first data row to the second, and the selection has to follow it.
  EXPECT_EQ(Keys(list->Grid), (std::vector<AnsiString>{"0", "1", "2"}));
  EXPECT_EQ(list->SelectedKey(), "1");
  EXPECT_EQ(list->Grid->GetCell(1, list->Grid->SelectedRow), "1");
}

TEST_F(FormBases, AnErrorReplyIsShownAndTheEntryStaysOpen) {
  // Takes the place of the handler that SetUp registered for the same command, so this declaration
  // never reaches rows.
  sim->RegisterCommand(TDemoDeclareForm::CommandNo,
                       [](exsim::Call&) { return exsim::Reply::AppError("E1001", "价格超出范围"); });
  TDemoListForm* list = OpenList();
  EXPECT_TRUE(traderinput::Click(list->Button("TeButton1")));
  TDemoDeclareForm* entry = Entry();
  entry->BONDID->SetText("600001");
  entry->PRICE->SetText("1");
  boxes->SetAnswer(MessageOk);
  EXPECT_TRUE(traderinput::Click(entry->btn_commit));
  // The question comes first, then the error. The test looks for the server's words within the
  // second box, which may hold more than them.
  ASSERT_EQ(boxes->Boxes().size(), 2u);
  EXPECT_NE(boxes->Boxes()[1].text.find("价格超出范围"), AnsiString::npos);
  EXPECT_TRUE(entry->isVisible());
  // The one query is the list's own from its opening.
  EXPECT_EQ(Sent(TDemoListForm::CommandNo).size(), 1u);  // no refresh
}

}  // namespace
