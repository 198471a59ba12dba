// The terminal while the server is slow or the disk refuses: the window keeps answering while
// every answer takes ten seconds, and the transfer data still arrive when the delay ends; the
// trader's own requests (the preferences window's, the logout) run behind the wait window, and
// those the kit's, the administration and the chat windows send without one keep the window
// answering too; the transfer-data file is replaced whole; a write failure that comes back at every tick is shown
// once until it changes or the file is written again, and logged meanwhile.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "ChatArea.h"
#include "ChatForms.h"
#include "ChatManager.h"
#include "Frmcdxlifecycleconfirm.h"
#include "Frmcdxlifecyclemanage.h"
#include "Frmlimitmanage.h"
#include "Frmtradermanage.h"
#include "FormWait.h"
#include "InboxForm.h"
#include "InfoForm.h"
#include "OpenWindow.h"
#include "SecurityInfo.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmBondAddForm.h"
#include "frmBondDetailQueryForm.h"
#include "frmOnlineUserQueryForm.h"
#include "frmQuoteSpace.h"
#include "frmTrusteeshipManageForm.h"
#include "frmZQXXForm.h"
#include "HttpParameter.h"
#include "Launcher.h"
#include "Messages.h"
#include "ShellSettings.h"
#include "Update.h"
#include "WholeFile.h"
#include "commands.h"
#include "frmMain.h"
#include "frmSettingForm.h"
#include "grid_input.h"
#include "menu_windows.h"
#include "post_as.h"
#include "window_doors.h"
#include "terminal_fixture.h"
#include "when_modal.h"
#include "trader_input.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The longest time the GUI thread went without serving its events, measured by a timer on it.
class StallMeter {
 public:
  StallMeter() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      longest_ = std::max(longest_, since_.restart());
    });
    since_.start();
    timer_.start();
  }
  qint64 Longest() const { return std::max(longest_, since_.elapsed()); }

 private:
  QTimer timer_;
  QElapsedTimer since_;
  qint64 longest_ = 0;
};

class SlowServer : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    ServerDate.clear();
    ServerDateTime.clear();
    data = std::make_shared<exsim::LiveData>();
    exsim::RegisterLiveCommands(*sim, data);
  }
  void TearDown() override {
    BeforeFileReplaced() = nullptr;
    sim->ClearFaults();
    TerminalTest::TearDown();
    TMainForm::TransferDownloadMs = 10000;
  }
  fs::path TransferFile() {
    const std::string participant = sim->scenario().FindTrader("zuser")->participant;
    return fs::path(dir.path().toStdString()) / "data" / ("zgh" + participant + ".txt");
  }
  std::string Log() const { return ReadAll(fs::path(dir.path().toStdString()) / "log.txt"); }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  bool Answered(const char* path, const AnsiString& msg) const {  // msg: "" for any
    for (const exsim::Request& r : sim->Requests())
      if (r.path == path && (msg.empty() || r.msg == msg) && r.status == 200) return true;
    return false;
  }
  bool AnsweredCommand(const char* cmd, const AnsiString& msg) const {
    for (const exsim::Request& r : sim->RequestsOf(cmd))
      if (r.msg == msg && r.status == 200) return true;
    return false;
  }
  std::vector<AnsiString> Texts() const {
    std::vector<AnsiString> texts;
    for (const auto& b : boxes->Boxes()) texts.push_back(b.text);
    return texts;
  }
  // One request the trader starts while every answer takes kDelayMs.
  struct HeldStep {
    const char* what;
    std::function<void()> act;
    std::function<bool()> done;  // the answer arrived and shows
  };
  static constexpr qint64 kDelayMs = 4000;
  // Runs the step with every answer held: the answer comes with the delay and shows, the GUI
  // answers its events meanwhile, and the request waits behind the wait window or, where the
  // window sends without one, shows none.
  void RunHeld(const HeldStep& step, bool waitWindow) {
    SCOPED_TRACE(step.what);
    sim->AddFault({.kind = exsim::Fault::Delay, .path = "", .times = -1, .delayMs = kDelayMs, .contentType = {}, .text = {}});
    bool behindWaitWindow = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* wait = qobject_cast<TFormWait*>(w); wait && wait->isVisible()) behindWaitWindow = true;
    });
    probe.start(5);
    StallMeter meter;
    QElapsedTimer took;
    took.start();
    step.act();
    EXPECT_TRUE(Until(step.done));
    const qint64 elapsed = took.elapsed(), longest = meter.Longest();
    sim->ClearFaults();
    EXPECT_GE(elapsed, kDelayMs);  // the answer came with the delay
    EXPECT_EQ(behindWaitWindow, waitWindow);
    // A posted event is answered within 100 ms; the margin is for a loaded machine's scheduling
    // alone, far below the four seconds a wait for the server would stall the window.
    constexpr qint64 kAnswerMs = 100, kLoadMarginMs = 1900;
    EXPECT_LT(longest, kAnswerMs + kLoadMarginMs);
  }
  std::shared_ptr<exsim::LiveData> data;
  ScopedMessageRecorder boxes;
};

}  // namespace

TEST_F(SlowServer, WindowAnswersWhileEveryAnswerTakesTenSecondsAndTheTransferDataArriveAfter) {
  data->transfers = {"abc", "12345678901ABCDEFGHIJ"};
  TMainForm::TransferDownloadMs = 3600000;  // no download until the server is slow
  LogIn("zuser", "zpass");
  ASSERT_FALSE(fs::exists(TransferFile()));
  sim->AddFault({.kind = exsim::Fault::Delay, .path = "", .times = -1, .delayMs = 10000, .contentType = {}, .text = {}});
  QElapsedTimer slow;
  slow.start();
  StallMeter meter;
  form->tmdownload->setInterval(20);  // a download every 20 ms while each answer takes 10 s

  // The trader's click on the first menu of the menu bar opens it while the server is slow.
  QMenuBar* bar = form->menuBar();
  ASSERT_FALSE(bar->actions().isEmpty());
  QAction* first = bar->actions().front();
  ASSERT_NE(first->menu(), nullptr);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(first).center());
  EXPECT_TRUE(Until([&] { return first->menu()->isVisible(); }));
  first->menu()->close();

  ASSERT_TRUE(Until([&] { return fs::exists(TransferFile()); }));
  const qint64 arrived = slow.elapsed();
  const qint64 longest = meter.Longest();
  sim->ClearFaults();
  EXPECT_GE(arrived, 10000);  // the data came with the delayed answer
  const std::string text = ReadAll(TransferFile());
  EXPECT_EQ(text.substr(text.find('|'), 3), "|2\r");
  EXPECT_NE(text.find("\r\nabc||||||||||||||||||||\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n12345678901|ABCDEFGHIJ|||||||||||||||||||\r\n"), std::string::npos);
  // A posted event is answered within 100 ms; the margin is for a loaded machine's scheduling
  // alone, far below the 10 s that any wait for the server would stall the window.
  constexpr qint64 kAnswerMs = 100, kLoadMarginMs = 1900;
  EXPECT_LT(longest, kAnswerMs + kLoadMarginMs);
}

// The requests the trader starts in the shell while every answer takes four seconds: the
// preferences window's query of the default account as it opens (交易员定制), its change of the
// default account (选定默认账户) and the logout at the exit. Each runs behind the wait window,
// the GUI answers its events meanwhile, and each answer arrives and shows.
TEST_F(SlowServer, TradersRequestsRunBehindTheWaitWindowWhileTheWindowAnswers) {
  LogIn("zuser", "zpass");
  const exsim::Trader& z = *sim->scenario().FindTrader("zuser");
  ASSERT_EQ(z.accounts.size(), 2u);
  const AnsiString other = z.accounts[0].first == z.defaultAccount ? z.accounts[1].first : z.accounts[0].first;
  TSettingForm* settings = nullptr;
  const HeldStep steps[] = {
      {"the preferences window opens",
       [&] {
         EXPECT_TRUE(ChooseInMenu("XTDZ"));
         settings = qobject_cast<TSettingForm*>(WindowManager->GetWindow("XTDZ"));
       },
       [&] { return settings && settings->TeSEdit1->Text() == z.defaultAccount; }},
      {"the default account changes",
       [&] {
         ASSERT_TRUE(gridinput::ClickKey(settings->XWXMLGrid, other));
         boxes->SetAnswer(MessageYes);
         EXPECT_TRUE(traderinput::Click(settings->TeButton4));
       },
       [&] {
         return Answered("zori/logic/maintain/MaintainServlet.zq", z.id + "~" + other) &&
                settings->TeSEdit1->Text() == other && InitData.DefaultAccount() == other;
       }},
      {"the trader leaves",
       [&] {
         form->askBeforeClose = false;
         form->close();
       },
       [&] { return Answered("zqbjsecurity/logout.lg", "") && !form->isVisible(); }},
  };
  for (const HeldStep& step : steps) RunHeld(step, true);
  EXPECT_EQ(Texts(), (std::vector<AnsiString>{"你确定要把" + other + "设为默认账户吗?", "设置成功!"}));
}

// The requests of the kit's windows that go without the wait window, while every answer takes
// four seconds: a list's query (the trader limits as they open), an edit list's save, a
// contract manager's cancellation of an own declaration, an answer form's refusal and the
// security information. Each is driven as the trader does it; the GUI answers its events
// meanwhile and the answer shows when it comes.
TEST_F(SlowServer, KitRequestsWithoutTheWaitWindowKeepTheWindowAnswering) {
  RegisterSecurityInfoWindow(CreateZQXXForm, &TZQXXForm::SetBondInfo);
  sim->SetTable("trusteeships",
                "DATE~PRODUCTID~BONDID~BOND_NAME~VOLUMN~ACCOUNTID~FIRMID~ORDERNO~MEMO~TREADERID~PARTICIPANT\n"
                "20240103~01~019001~24国债01~100~A101000001~11001~700001~Z0000000001~T10101~101\n");
  std::string declarer;
  AnsiString refused;
  TTraderManageForm* traders = nullptr;
  TLimitManageForm* limits = nullptr;
  TTrusteeshipManageForm* custody = nullptr;
  TCDXTerminationManage* terminations = nullptr;
  TInboxForm* inbox = nullptr;
  TCDXLifecycleConfirm* refusal = nullptr;
  auto inboxKeys = [&] {
    std::vector<AnsiString> out;
    TXMLGrid* g = inbox->Grid;
    for (int r = g->FirstDataRow; !g->IsEmpty() && r < g->RowCount(); ++r)
      out.push_back(GetRootAttribute(g->RowRecord(r), "REQUESTNO", ""));
    return out;
  };
  auto info = [](const char* field) {
    auto* w = qobject_cast<TInfoForm*>(WindowManager->GetWindow(kSecurityInfoKey));
    return w ? w->Field(field)->Text() : AnsiString("?");
  };
  auto limitOf = [&](const AnsiString& product) {
    const int at = limits ? limits->FindRow(product) : -1;
    return at < 0 ? AnsiString("?") : GetRootAttribute(limits->Rows()[at], "BUYLIMIT", "?");
  };
  struct Case {
    const char* user;
    std::function<void()> prepare;  // before the server turns slow
    HeldStep step;
  } cases[] = {
      {"xuser",
       [&] {
         traders = OpenFromMenu<TTraderManageForm>("JYYGL");
         ASSERT_NE(traders, nullptr);
         ASSERT_TRUE(Until([&] { return gridinput::RowOfKey(traders->Grid, "T10101") >= 0; }));
         ASSERT_TRUE(gridinput::ClickKey(traders->Grid, "T10101"));
       },
       {"the trader limits open (a list's query)",
        [&] {
          QTest::mouseClick(traders->Button("TeButton3"), Qt::LeftButton);
          limits = qobject_cast<TLimitManageForm*>(WindowManager->GetWindow(TLimitManageForm::Key));
        },
        [&] { return limitOf("03") == "600" && limitOf("01") == "1000"; }}},
      {"xuser", [] {},
       {"the limits are saved (an edit list's commit)",
        [&] { QTest::mouseClick(limits->Button("btn_OK"), Qt::LeftButton); },
        [&] {
          return AnsweredCommand("1060", "T10101~01~1000~100~800~50~500~50~T10101~03~600~0~600~0~300~0") &&
                 !Texts().empty() && Texts().back() == "保存成功!" && !limits->Modified();
        }}},
      {"zuser",
       [&] {
         custody = OpenFromMenu<TTrusteeshipManageForm>("BJZTG", TTrusteeshipManageForm::Key.c_str());
         ASSERT_NE(custody, nullptr);
         ASSERT_TRUE(Until([&] { return gridinput::RowOfField(custody->Grid, "BONDID", "019001") >= 0; }));
         gridinput::ContextMenuAt(custody->Grid, GridColumnOfField(custody->Grid, "BOND_NAME"), 1);
         ASSERT_TRUE(custody->BondInfoOffered());
       },
       {"the security information",
        [&] { EXPECT_TRUE(traderinput::ChooseInPopup(custody->BondInfo->text())); },
        [&] { return info("BOQ_BONDID") == "019001" && info("BOQ_BOND_NAME") == "24国债01"; }}},
      {"zuser",
       [&] {
         terminations = OpenFromMenu<TCDXTerminationManage>(TCDXTerminationManage::Key.c_str());
         ASSERT_NE(terminations, nullptr);
         ASSERT_TRUE(Until([&] { return gridinput::RowOfKey(terminations->Grid2, "700001") >= 0; }));
         ASSERT_TRUE(gridinput::ClickKey(terminations->Grid2, "700001"));
         boxes->SetAnswer(MessageOk);
       },
       {"an own declaration is cancelled (a contract manager)",
        [&] {
          QTest::mouseClick(terminations->findChild<TbsSkinButton*>(QStringLiteral("TeThemeButton2")), Qt::LeftButton);
        },
        [&] {
          return AnsweredCommand("1275", "700001~") && !Texts().empty() &&
                 Texts().back() == "撤销成功！" && gridinput::RowOfKey(terminations->Grid2, "700001") < 0 &&
                 gridinput::RowOfKey(terminations->Grid2, "700002") >= 0;
        }}},
      {"quser",
       [&] {
         declarer = sim->OpenSession("zuser");
         inbox = qobject_cast<TInboxForm*>(form->ResidentWindow("TCDXTerminalConfirmManage"));
         ASSERT_NE(inbox, nullptr);
         ASSERT_EQ(PostAs(*sim, declarer, "1274", "20240101~000123~T10201~B~A101000001~11001~20240201~100~1~2~~"), "");
         ASSERT_TRUE(Until([&] { return inboxKeys().size() == 1; }));
         refused = inboxKeys()[0];
         gridinput::ClickRow(inbox->Grid, inbox->Grid->FirstDataRow);
         QTest::mouseClick(inbox->Button("TeThemeButton3"), Qt::LeftButton);
         refusal = qobject_cast<TCDXLifecycleConfirm*>(WindowManager->GetWindow("CDXTerminalConfirm"));
         ASSERT_NE(refusal, nullptr);
       },
       {"a declaration is refused (an answer form)",
        [&] { QTest::mouseClick(refusal->btn_commit, Qt::LeftButton); },
        [&] {
          return AnsweredCommand("1277", refused + "~") && !Texts().empty() && Texts().back() == "拒绝成功！" &&
                 inboxKeys().empty();
        }}},
  };
  AnsiString user;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step.what);
    if (c.user != user) {
      if (form) {
        for (const AnsiString& key : {AnsiString("JYYGL"), AnsiString(TLimitManageForm::Key), TTrusteeshipManageForm::Key,
                                      TCDXTerminationManage::Key, AnsiString(kSecurityInfoKey)})
          delete WindowManager->GetWindow(key);
        traders = nullptr;
        form->askBeforeClose = false;
        form->close();
        form.reset();
      }
      user = c.user;
      LogIn(c.user, (user.substr(0, 1) + "pass").c_str());
      RegisterSecurityInfoWindow(CreateZQXXForm, &TZQXXForm::SetBondInfo);
    }
    c.prepare();
    if (HasFailure()) return;
    RunHeld(c.step, false);
  }
  delete WindowManager->GetWindow("CDXTerminalConfirm");
}

// The trader's requests of the administration and chat windows while every answer takes four
// seconds, none behind the wait window, as their windows send them: the online users as the
// window opens from the menu (its query runs as it is shown), the detail view of a security on
// a double-click in the securities query, a message to the room, the room owner's invitation
// list (a modal window that queries as it is shown), the quote board's 洽谈 with a quote's
// trader (the online list names his user) and a one-to-one message. Each is driven as the
// trader does it; the GUI answers its events meanwhile and the answer shows when it comes.
TEST_F(SlowServer, AdminAndChatRequestsKeepTheWindowAnswering) {
  LogIn("zuser", "zpass");
  const exsim::Scenario& scene = sim->scenario();
  const exsim::Trader& z = *scene.FindTrader("zuser");
  const exsim::Trader& x = *scene.FindTrader("xuser");
  // The users of the trader types an online list shows, by ID: ID, login name, state, firm.
  auto users = [&](const AnsiString& types) {
    std::vector<std::vector<AnsiString>> out;
    for (const exsim::Trader& t : scene.traders)
      if (types.find(t.type) != AnsiString::npos)
        out.push_back({t.id, t.user, t.user == "zuser" ? "在线" : "离线", scene.FindParticipant(t.participant)->name});
    std::sort(out.begin(), out.end());
    return out;
  };
  auto rows = [](TXMLGrid* g) {
    std::vector<std::vector<AnsiString>> out;
    for (int r = g->FirstDataRow; !g->IsEmpty() && r < g->FirstDataRow + g->ShownCount; ++r)
      out.push_back({g->GetCell(1, r), g->GetCell(2, r), g->GetCell(4, r), g->GetCell(7, r)});
    return out;
  };
  auto lastTo = [&](const char* path) {
    const std::vector<exsim::Request> all = sim->Requests();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (it->path == path && it->status == 200) return *it;
    return exsim::Request{};
  };
  auto field = [](const exsim::Request& r, const char* name) {
    const std::string* v = r.Field(name);
    return v ? AnsiString(*v) : AnsiString("<none>");
  };
  auto conversation = [](QTextEdit* rich) { return ToGbk(rich->toPlainText()); };

  TBondDetailQueryForm* securities = nullptr;
  TCHATForm* room = nullptr;
  TfrmQuoteSpace* board = nullptr;
  TP2PForm* talk = nullptr;
  std::vector<std::vector<AnsiString>> invitable;
  exsim::Table attributes = sim->GetTable("bondattrs");
  auto attribute = [&](const char* name) {
    for (const auto& row : attributes.rows)
      if (attributes.Value(row, "BONDID") == "019001") return attributes.Value(row, name);
    return AnsiString("?");
  };
  // The talk is known by the peer and his firm's name, as his own terminal names it.
  const AnsiString xLabel = x.user + "(" + scene.FindParticipant(x.participant)->name + ")";
  const AnsiString firm = scene.FindParticipant(z.participant)->name;
  struct Case {
    std::function<void()> prepare;  // before the server turns slow
    HeldStep step;
  } cases[] = {
      {[] {},
       {"the online users open from the menu",
        [&] { EXPECT_TRUE(ChooseInMenu("ZXYH")); },
        [&] {
          auto* w = qobject_cast<TOnlineUserQueryForm*>(WindowManager->GetWindow("ZXYH"));
          return w && w->isVisible() && rows(w->qryTable) == users("XZQW");
        }}},
      {[&] {
         ASSERT_TRUE(ChooseInMenu("ZQCX"));
         securities = qobject_cast<TBondDetailQueryForm*>(WindowManager->GetWindow("ZQCX"));
         ASSERT_NE(securities, nullptr);
         QTest::mouseClick(securities->findChild<TbsSkinButton*>(QStringLiteral("TeButton1")), Qt::LeftButton);
         ASSERT_TRUE(Until([&] { return gridinput::RowOfField(securities->Grid, "BONDID", "019001") > 0; }));
       },
       {"the detail view of a security opens on a double-click",
        [&] {
          gridinput::DoubleClickCell(securities->Grid, gridinput::FirstShownColumn(securities->Grid),
                                     gridinput::RowOfField(securities->Grid, "BONDID", "019001"));
        },
        [&] {
          auto* v = qobject_cast<TBondAddForm*>(WindowManager->GetWindow(TBondAddForm::Key));
          return v && v->isVisible() && v->As<TCustomEdit>("BONDID")->Text() == "019001" &&
                 v->As<TCustomEdit>("PARVALURE")->Text() == attribute("PARVALURE") &&
                 v->As<TCustomEdit>("DESCRIPTION")->Text() == attribute("DESCRIPTION");
        }}},
      {[&] {
         ASSERT_TRUE(ChooseInMenu("QT"));
         QTreeWidget* list = ChatArea->lv_room;
         QTreeWidgetItem* own = nullptr;
         ASSERT_TRUE(Until([&] {
           for (int i = 0; !own && i < list->topLevelItemCount(); ++i)
             if (ToGbk(list->topLevelItem(i)->text(kRoomCreator)) == "zuser") own = list->topLevelItem(i);
           return own != nullptr;
         }));
         list->scrollToItem(own);
         const QPoint at = list->visualItemRect(own).center();
         QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
         QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
         ASSERT_TRUE(Until([&] { return (room = qobject_cast<TCHATForm*>(WindowManager->GetWindow("CHAT_Form"))) &&
                                        room->isVisible() && room->ComboBox_receiver->Items.IndexOf("所有人") >= 0; }));
         ASSERT_TRUE(traderinput::ChooseRowInBox(room->ComboBox_receiver, room->ComboBox_receiver->Items.IndexOf("所有人")));
         traderinput::TypeInto(room->Memo_text, AnsiString("今天的报价如何？"));
         ASSERT_EQ(room->Memo_text->Text(), "今天的报价如何？");
       },
       {"a message to the room",
        [&] { QTest::keyClick(room->Memo_text, Qt::Key_Return); },
        [&] {
          const exsim::Request r = lastTo("zqchat/SendMsg.zq");
          return r.msg == "今天的报价如何？" && field(r, "dest") == "ALL" && field(r, "room_id") == room->RoomId &&
                 conversation(room->pRich).find("zuser对所有人说(") != AnsiString::npos &&
                 conversation(room->pRich).find("今天的报价如何？") != AnsiString::npos && room->Memo_text->Text().empty();
        }}},
      {[] {},
       {"the invitation list opens (a modal window)",
        [&] {
          // The list as the trader sees it once it has come, then the window closed.
          WhenModal list([&](QWidget* m) { invitable = rows(qobject_cast<TFormInvitation*>(m)->qryTable); },
                         [](QWidget* m) {
                           auto* w = qobject_cast<TFormInvitation*>(m);
                           return w && !w->qryTable->IsEmpty();
                         });
          QTest::mouseClick(room->bsbtn_Invitation, Qt::LeftButton);
        },
        [&] { return invitable == users("XZQ"); }}},
      {[&] {
         board = OpenBoardFromMenu(*form);
         ASSERT_NE(board, nullptr);
         sim->Push(2006, "B~A~019001~24国债01~" + x.participant + "~1000~2.1~100.5~09:00:00~09:00:00~100.9~2.3~1000~"
                         "匿名~100.5~1B~1S~1~1.1~100~" + x.id + "~01~A~N~1~0~1~~1");
         ASSERT_TRUE(Until([&] { return gridinput::RowOfField(board->BOQGrid, "BOQ_BUY_TRADERID", x.id) > 0; }));
         ASSERT_TRUE(ClickPageOf(board->BOQ_AREA, board->BOQGrid));
         gridinput::ContextMenuAt(board->BOQGrid, 3, gridinput::RowOfField(board->BOQGrid, "BOQ_BUY_TRADERID", x.id));
         ASSERT_TRUE(board->Menus[board->BOQGrid].talk->isVisible());
       },
       {"the quote board's 洽谈 with the quote's trader",
        [&] { EXPECT_TRUE(traderinput::ChooseInPopup(board->Menus[board->BOQGrid].talk->text())); },
        [&] {
          talk = qobject_cast<TP2PForm*>(WindowManager->GetWindow("zuser" + xLabel));
          return talk && talk->isVisible() && talk->Receiver == x.user && talk->Caption() == "交易洽谈－" + xLabel;
        }}},
      {[&] {
         ASSERT_NE(talk, nullptr);
         traderinput::TypeInto(talk->Memo_text, AnsiString("这只券还能谈吗"));
         ASSERT_EQ(talk->Memo_text->Text(), "这只券还能谈吗");
       },
       {"a one-to-one message",
        [&] { QTest::mouseClick(talk->Btn_Send, Qt::LeftButton); },
        [&] {
          const exsim::Request r = lastTo("zori/p2pmsg/MsgSendServlet.zq");
          return r.msg == firm + "|这只券还能谈吗" && field(r, "receiver") == x.user && field(r, "type") == "0" &&
                 conversation(talk->pRich).find("zuser对" + x.user + "说(") != AnsiString::npos &&
                 conversation(talk->pRich).find("这只券还能谈吗") != AnsiString::npos;
        }}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step.what);
    c.prepare();
    if (HasFatalFailure()) break;  // a step that could not be set up
    RunHeld(c.step, false);
  }
  for (const AnsiString& key : {AnsiString("ZXYH"), AnsiString("ZQCX"), TBondAddForm::Key})
    delete WindowManager->GetWindow(key);
  if (talk) talk->close();
  if (room) room->close();
}

// The setup program of a newer version while the server takes four seconds to send it: the
// download runs beside the update window, which keeps answering, and the updater starts once
// the program stands whole in the base folder.
TEST_F(SlowServer, SetupDownloadRunsBesideTheAnsweringUpdateWindow) {
  sim->scenario().versionText = "9.9.9.9";
  const AnsiString setup = SetupProgramName(ExecutableFileName());
  const std::string program = ReadAll(fs::path(scenario) / "setup" / "setupzozu");
  ASSERT_FALSE(program.empty());
  auto launcher = std::make_shared<RecordingLauncher>();
  SetProgramLauncher(launcher);
  constexpr qint64 kDelayMs = 4000;
  sim->AddFault({.kind = exsim::Fault::Delay, .path = setup, .times = 1, .delayMs = kDelayMs, .contentType = {}, .text = {}});
  const auto previousEnd = TUpdate::EndProgram;
  bool ended = false;
  TUpdate::EndProgram = [&] { ended = true; };
  StallMeter meter;
  QElapsedTimer took;
  took.start();
  {
    TLoginForm f;
    Fill(f, "zuser", "zpass");
    const loginwindow::UpdateWindowClick download;
    loginwindow::ClickLogin(f);
    EXPECT_TRUE(download.Clicked());
  }
  const qint64 elapsed = took.elapsed(), longest = meter.Longest();
  TUpdate::EndProgram = previousEnd;
  SetProgramLauncher(nullptr);
  EXPECT_TRUE(ended);
  EXPECT_GE(elapsed, kDelayMs);  // the program came with the delayed answer
  EXPECT_EQ(ReadAll(fs::path(dir.path().toStdString()) / setup), program);
  ASSERT_EQ(launcher->started.size(), 1u);
  EXPECT_EQ(launcher->started[0].arguments.at(0), ExecutablePath());
  // A posted event is answered within 100 ms; the margin is for a loaded machine's scheduling.
  constexpr qint64 kAnswerMs = 100, kLoadMarginMs = 1900;
  EXPECT_LT(longest, kAnswerMs + kLoadMarginMs);
  std::vector<AnsiString> texts;
  for (const auto& b : boxes->Boxes()) texts.push_back(b.text);
  EXPECT_EQ(texts, std::vector<AnsiString>{"发现新客户端, 将自动下载客户端程序！"});  // no failure follows
}

TEST_F(SlowServer, TransferFileStandsWholeWhenTheWriterStopsBeforeItsRename) {
  data->transfers = {"abc"};
  TMainForm::TransferDownloadMs = 3600000;
  LogIn("zuser", "zpass");
  fs::create_directories(TransferFile().parent_path());
  const std::string old = "2024-01-02 09:00:00|1\r\nold||||||||||||||||||||\r\n";
  std::ofstream(TransferFile(), std::ios::binary) << old;
  std::string atStop, beside;
  std::atomic<int> stops{0};
  const std::string transfer = TransferFile().string();
  BeforeFileReplaced() = [&](const std::string& path, const std::string& temporary) {
    if (path != transfer) return;  // the bond information's day file is replaced the same way
    if (stops == 0) atStop = ReadAll(path);  // what a kill at the first rewrite would leave
    beside = ReadAll(temporary);
    ++stops;
  };
  form->tmdownload->setInterval(20);
  ASSERT_TRUE(Until([&] { return ReadAll(TransferFile()) != old; }));
  form->tmdownload->stop();
  form->WaitForTransferDownload();
  BeforeFileReplaced() = nullptr;
  EXPECT_GE(stops.load(), 1);
  EXPECT_EQ(atStop, old);  // the old file whole, not a part of the new one
  EXPECT_EQ(ReadAll(TransferFile()), beside);
  EXPECT_NE(beside.find("\r\nabc||||||||||||||||||||\r\n"), std::string::npos);
  std::set<std::string> entries;
  for (const auto& e : fs::directory_iterator(TransferFile().parent_path())) entries.insert(e.path().filename().string());
  EXPECT_EQ(entries, std::set<std::string>{TransferFile().filename().string()});
}

TEST_F(SlowServer, WriteFailureIsShownOnceUntilItRecoversThenLogged) {
  data->transfers = {"abc"};
  TMainForm::TransferDownloadMs = 3600000;
  LogIn("zuser", "zpass");
  // A folder where the file goes: the file cannot be written, whoever runs the test.
  fs::create_directories(TransferFile());
  const std::string failure = "无法写入文件: ";
  form->tmdownload->setInterval(20);
  ASSERT_TRUE(Until([&] { return Count(Log(), failure) >= 4; }));
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  const AnsiString participant = sim->scenario().FindTrader("zuser")->participant;
  EXPECT_EQ(boxes->Boxes()[0].text, failure + DataFolder + "/data/zgh" + participant + ".txt");

  // Written again: the failure is over; when it comes back it is shown again.
  fs::remove(TransferFile());
  ASSERT_TRUE(Until([&] { return fs::is_regular_file(TransferFile()); }));
  EXPECT_EQ(boxes->Boxes().size(), 1u);
  form->tmdownload->stop();
  form->WaitForTransferDownload();
  fs::remove(TransferFile());
  fs::create_directories(TransferFile());
  form->tmdownload->start();
  ASSERT_TRUE(Until([&] { return boxes->Boxes().size() == 2; }));
  EXPECT_EQ(boxes->Boxes()[1].text, boxes->Boxes()[0].text);
}
