// The contract manager and the record-loaded entry through two model windows against the
// exchange simulator: contract rows keyed by their position, own declarations keyed by their
// number and cancelled after the question, the entry handed the selected contract and the
// manager refreshed after an empty reply only.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <mutex>

#include "grid_input.h"
#include "BaseData.h"
#include "ContractManageForm.h"
#include "Controls.h"
#include "Exceptions.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "RecordEntryForm.h"
#include "ServletPaths.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "exsim.h"
#include "trader_input.h"

namespace {

constexpr const char* kManageKey = "DemoManage";
constexpr const char* kEntryKey = "DemoManageAdd";

// An entry whose message shows what the base worked out from the record. Own and Counterparty
// choose the attribute by the record's DIR: for B, Own("ACCOUNTID") reads B_ACCOUNTID and
// Counterparty("TRADER") reads S_TRADER; for S it is the other way round.
class TDemoManageAdd : public TRecordEntryForm {
 public:
  TDemoManageAdd() : TRecordEntryForm(Spec()) {
    ACCOUNT = AddField("证券账户", new TbsSkinEdit(ImagePanel1, "ACCOUNT"));
    OPP = AddField("对手方交易员代码", new TbsSkinEdit(ImagePanel1, "OPP"));
  }
  static EntrySpec Spec() {
    EntrySpec s;
    s.caption = "示例终止";
    s.path = servlet::kQuote;
    s.command = 1903;
    s.success = "申报成功！";
    s.openerKey = kManageKey;
    return s;
  }
  TbsSkinEdit* ACCOUNT;
  TbsSkinEdit* OPP;
  int fills = 0;

 protected:
  // The record marked bad throws before a field is set; the last test uses it to see what a failed
  // load leaves behind.
  void Fill() override {
    ++fills;
    if (Attr("EXEC_NO") == "bad") throw AppException("bad record");
    ACCOUNT->SetText(Own("ACCOUNTID"));
    OPP->SetText(Counterparty("TRADER"));
  }
  // A contract E2 of side S with accounts A03 and A04 and traders T3 and T4 gives E2~A04~T3~S.
  AnsiString Message() override { return Attr("EXEC_NO") + "~" + ACCOUNT->Text() + "~" + OPP->Text() + "~" + Dir(); }
};

ManageSpec DemoManage() {
  ManageSpec m;
  m.list.caption = "示例管理";
  m.list.meta =
      "<Meta><EXEC_NO>成交编号</EXEC_NO><DIR>回购方向</DIR><BOND_NAME>质押券简称</BOND_NAME>"
      "<B_ACCOUNTID>正回购证券账户</B_ACCOUNTID><S_ACCOUNTID>逆回购证券账户</S_ACCOUNTID>"
      "<B_TRADER>正回购交易员代码</B_TRADER><S_TRADER>逆回购交易员代码</S_TRADER><KEY PK=\"KEY\" Visible=\"false\">pk</KEY></Meta>";
  m.contractLabel = "列表中为未到期质押式协议回购";
  m.entryCaption = "申报(&N)";
  m.noSelection = "请选择一条合约记录！";
  m.entryKey = kEntryKey;
  m.entryCreator = [] { return static_cast<QWidget*>(new TDemoManageAdd); };
  m.contractQuery = 3903;
  m.contractLayout = ReplyLayout::Of({"EXEC_NO", "DIR", "BOND_NAME", "B_ACCOUNTID", "S_ACCOUNTID", "B_TRADER", "S_TRADER"});
  // The right side is evaluated before the assignment, so Fields still returns the seven names set
  // above. KEY is added behind them and takes the record's position, not a piece of the reply. The
  // execution number could not key the rows, since one contract may come twice.
  m.contractLayout = ReplyLayout([&] {
    std::vector<ReplyField> f = m.contractLayout.Fields();
    f.push_back(SequenceNo("KEY"));
    return f;
  }());
  m.own.label = "列表中为提前终止申报";
  m.own.meta = "<Meta><SB_NO>申报编号</SB_NO><BOND_ID>质押券代码</BOND_ID><SB_STATUS>申报状态</SB_STATUS></Meta>";
  m.own.query = 3904;
  m.own.cancelCommand = 1904;
  // Bond first, then number: declaration 8 on bond 019002 is cancelled with the message 019002~8.
  m.own.cancelFields = {"BOND_ID", "SB_NO"};
  m.own.cancelQuestion = "是否要撤销该条数据？";
  return m;
}

class TDemoManage : public TContractManageForm {
 public:
  TDemoManage() : TContractManageForm(DemoManage()) {}

 protected:
  // Follows the query number with no separator, so the simulator sees the command
  // 39031~200~P1~P1~~5~W.
  AnsiString ContractRequest() override { return "1~200~P1~P1~~5~W"; }
};

// Delivers the pending deferred deletes at once, as no event loop runs between a test's steps.
// Look a closed window up by its key only after this.
void DeleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class ContractManage : public ::testing::Test {
 protected:
  // The commands are registered before the simulator starts, and the client settings come after
  // the start because they take the session and the port from it. The handlers read the reply
  // texts at each call, so a test may change them between two requests.
  void SetUp() override {
    ResetClientSettings();
    ResetWindowList();
    WindowManager = new CWindowManager;
    exsim::Options o;
    o.date = "scenario";  // the day the scenario is written for: its dates as they stand
    o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
    o.startPushGenerator = false;
    sim = std::make_unique<exsim::Server>(o);
    sim->RegisterCommand("3903", [this](exsim::Call&) { return exsim::Reply::Text(Get(contracts)); });
    sim->RegisterCommand("3904", [this](exsim::Call&) { return exsim::Reply::Text(Get(own)); });
    sim->RegisterCommand("1904", [](exsim::Call&) { return exsim::Reply::Text(""); });
    sim->RegisterCommand("1903", [this](exsim::Call&) { return exsim::Reply::Text(Get(declareReply)); });
    sim->Start();
    SetHttpParameter(sim->OpenSession("zuser"), "zuser", "127.0.0.1", sim->Port(), 443, "1234", 5, "");
    LoginUserName = "zuser";
  }
  // The window manager goes first, then the wait for stopped sessions, and only then does the
  // simulator stop, so that those sessions end while their server still answers.
  void TearDown() override {
    delete WindowManager;
    WindowManager = nullptr;
    ResetWindowList();
    THttpClient::WaitForStoppedSessions();
    sim->Stop();
    ResetClientSettings();
  }
  // The result is copied while the guard still holds the lock, so a reply cannot carry a text that
  // Set has half written.
  AnsiString Get(const AnsiString& s) {
    std::lock_guard<std::mutex> g(lock);
    return s;
  }
  void Set(AnsiString& s, const AnsiString& v) {
    std::lock_guard<std::mutex> g(lock);
    s = v;
  }
  // A command's text runs on into its arguments, so requests are matched by their beginning:
  // "3903" finds 39031~200~P1. A number that begins another one would count both.
  std::vector<exsim::Request> Sent(const char* cmd) {
    std::vector<exsim::Request> out;
    for (auto& r : sim->TradersRequests())
      if (r.cmd.rfind(cmd, 0) == 0) out.push_back(r);
    return out;
  }
  TDemoManage* Open() {
    return static_cast<TDemoManage*>(
        OpenOrActivateWindow(kManageKey, [] { return static_cast<QWidget*>(new TDemoManage); }, true, false));
  }
  static AnsiString Attr(TXMLGrid* g, int row, const char* name) {
    return GetRootAttribute(g->RowRecord(row), name, "?");
  }
  std::unique_ptr<exsim::Server> sim;
  std::mutex lock;
  // Each record is odd in its own way: the first two share E1, with characters in the first that
  // XML must escape, E2 has two pieces too many and E3 ends after its side.
  AnsiString contracts =
      "0000000004"
      "E1~B~A&B<1>~A01~A02~T1~T2^E1~B~bond2~A01~A02~T1~T2^E2~S~c~A03~A04~T3~T4~extra~fields^E3~B^";
  // Of the two records numbered 8 the first is kept; the cancel test sees this in the bond 019002
  // that it sends.
  AnsiString own = "7~019001~1^8~019002~1^8~019003~1^9~019004~1^10~019005";
  AnsiString declareReply;
  ScopedMessageRecorder boxes;
};

TEST_F(ContractManage, ContractRowsAreKeyedByTheirPositionAndDeclarationsByTheirNumber) {
  TDemoManage* w = Open();
  EXPECT_EQ(Sent("3903").size(), 1u);
  EXPECT_EQ(Sent("3903")[0].cmd, "39031~200~P1~P1~~5~W");
  EXPECT_EQ(Sent("3904")[0].cmd, "3904");
  // Four records, one empty piece after the trailing "^": four rows, one contract twice.
  ASSERT_EQ(w->Grid->RowCount() - w->Grid->FirstDataRow, 4);
  EXPECT_EQ(Attr(w->Grid, 1, "KEY"), "0");
  EXPECT_EQ(Attr(w->Grid, 2, "KEY"), "1");
  EXPECT_EQ(Attr(w->Grid, 2, "EXEC_NO"), "E1");
  EXPECT_EQ(Attr(w->Grid, 1, "BOND_NAME"), "A&B<1>");  // escaped once, read back as sent
  EXPECT_EQ(Attr(w->Grid, 4, "KEY"), "3");
  w->Grid->SelectedRow = 4;  // a short record: the rest empty
  EXPECT_NE(w->Grid->GetCurrentRecord().find("S_TRADER=\"\""), AnsiString::npos);
  // Declarations: the second 8 and the record of two fields are dropped.
  ASSERT_EQ(w->Grid2->RowCount() - w->Grid2->FirstDataRow, 3);

  // With both grids empty nothing can be selected, so the entry and the cancel each stop at their
  // own message, and no entry window appears.
  Set(contracts, "0000000000");
  Set(own, "");
  w->RefreshData();
  EXPECT_TRUE(w->Grid->IsEmpty());
  EXPECT_TRUE(w->Grid2->IsEmpty());
  boxes->Clear();
  w->OpenEntry();
  w->CancelDeclaration();
  ASSERT_EQ(boxes->Boxes().size(), 2u);
  EXPECT_EQ(boxes->Boxes()[0].text, "请选择一条合约记录！");
  EXPECT_EQ(boxes->Boxes()[1].text, "请选择一条申报数据！");
  EXPECT_EQ(WindowManager->GetWindow(kEntryKey), nullptr);
}

TEST_F(ContractManage, CancelAsksAndSendsTheSelectedDeclaration) {
  TDemoManage* w = Open();
  ASSERT_TRUE(w->SelectDeclaration("8"));
  boxes->Clear();
  // The first round answers Cancel: the question is the only box and the server hears nothing.
  boxes->SetAnswer(MessageCancel);
  w->CancelDeclaration();
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].text, "是否要撤销该条数据？");
  EXPECT_EQ(boxes->Boxes()[0].kind, MessageKind::OkCancel);
  EXPECT_TRUE(Sent("1904").empty());

  boxes->Clear();
  boxes->SetAnswer(MessageOk);
  // Set before the click, because the manager reloads within it: the new reply lacks 8, and three
  // rows become two.
  Set(own, "7~019001~1^9~019004~1");
  gridinput::DoubleClickCell(w->Grid2, 1, gridinput::RowOfKey(w->Grid2, "8"));  // as the button does
  auto sent = Sent("1904");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].msg, "019002~8");
  EXPECT_EQ(sent[0].path, "zori/logic/quote/QuoteServlet.zq");
  ASSERT_EQ(boxes->Boxes().size(), 2u);
  EXPECT_EQ(boxes->Boxes()[1].text, "撤销成功！");
  // One query from the opening and one from the reload after the cancel.
  EXPECT_EQ(Sent("3903").size(), 2u);  // reloaded
  EXPECT_EQ(w->Grid2->RowCount() - w->Grid2->FirstDataRow, 2);
}

TEST_F(ContractManage, TheEntryGetsTheSelectedContractAndRefreshesTheManagerOnAnEmptyReply) {
  TDemoManage* w = Open();
  // loads is a running total that starts at 1 with the opening query. The empty reply of the first
  // case makes it 2, the text 12345 of the second adds nothing, and the empty reply of the third
  // makes it 3.
  struct Case {
    const char* key;
    const char* reply;
    const char* msg;
    size_t loads;  // contract queries after the declaration
  } cases[] = {{"1", "", "E1~A01~T2~B", 2}, {"2", "12345", "E2~A04~T3~S", 2}, {"3", "", "E3~~~B", 3}};
  for (const Case& c : cases) {
    Set(declareReply, c.reply);
    // The key is the row's position from 0: "1" is the second E1 row, and "3" is the short E3,
    // whose missing account and trader leave E3~~~B.
    ASSERT_TRUE(gridinput::ClickKey(w->Grid, c.key));
    EXPECT_TRUE(traderinput::Click(w->Button("TeThemeButton1")));
    auto* entry = dynamic_cast<TDemoManageAdd*>(WindowManager->GetWindow(kEntryKey));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->btn_commit->isEnabled());
    boxes->Clear();
    EXPECT_TRUE(traderinput::Click(entry->btn_commit));
    EXPECT_EQ(Sent("1903").back().msg, c.msg);
    EXPECT_EQ(Sent("3903").size(), c.loads) << c.key;
    // An empty reply shows the success box, and any other text in these cases shows none. No
    // question comes first, or the counts would be higher.
    EXPECT_EQ(boxes->Boxes().size(), *c.reply ? 0u : 1u);
    DeleteClosed();
    EXPECT_EQ(WindowManager->GetWindow(kEntryKey), nullptr);  // closed after any reply
  }
  // A fill that fails leaves the commit disabled and sends nothing.
  auto* entry = static_cast<TDemoManageAdd*>(
      OpenOrActivateWindow(kEntryKey, [] { return static_cast<QWidget*>(new TDemoManageAdd); }, true, false));
  EXPECT_THROW(entry->LoadRecord("<Record EXEC_NO=\"bad\" DIR=\"B\"/>"), AppException);
  EXPECT_FALSE(entry->btn_commit->isEnabled());
  QTest::mouseClick(entry->btn_commit, Qt::LeftButton);  // the click on it sends nothing
  // The three declarations of the loop above; the click on the disabled button adds none.
  EXPECT_EQ(Sent("1903").size(), 3u);
  EXPECT_EQ(TRecordEntryForm::SideOfCaption("正回购"), "B");
  EXPECT_EQ(TRecordEntryForm::SideOfCaption("逆回购"), "S");
  EXPECT_EQ(TRecordEntryForm::SideOfCaption("其它"), "");
}

}  // namespace
