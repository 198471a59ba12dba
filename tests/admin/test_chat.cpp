// The chat rooms through the windows of a logged-in terminal, its chat area opened from the menu
// and fed by its own polls, and peers who post as their own terminals; all meet in the simulator.
#include <QDateTime>
#include <QFile>
#include <QMouseEvent>
#include <QPointer>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include "Ownership.h"
#include "wait.h"
#include "grid_input.h"
#include "OneToOneTalk.h"
#include "XmlGrid.h"
#include "chat_fixture.h"
#include "frmQuoteSpace.h"
#include "trader_input.h"
#include <QMenu>
#include "when_modal.h"
#include "popup_choice.h"

using namespace Qt::StringLiterals;

namespace {

using Chat = ChatTest;

std::vector<AnsiString> Lines(TbsSkinMemo* memo) { return memo->Lines(); }
AnsiString Conversation(QTextEdit* rich) { return ToGbk(rich->toPlainText()); }

TEST_F(Chat, ConsentRoomAskedAnsweredEnteredTalkedAndLeft) {
  ASSERT_EQ(area->lv_room->topLevelItemCount(), 4);
  EXPECT_EQ(Cell("利率债询价", kRoomCreator), "xuser");
  EXPECT_EQ(Cell("利率债询价", kRoomConsent), "是");
  EXPECT_EQ(Cell("利率债询价", kRoomMayEnter), "否");
  EXPECT_EQ(Cell("XAB债券洽谈", kRoomMayEnter), "是");  // the own room
  ChatPeer x(*sim, "xuser");
  // An acceptance nobody asked for changes nothing.
  x.Send("zuser", "1", "2~利率债询价|");
  Feed();
  EXPECT_EQ(Cell("利率债询价", kRoomMayEnter), "否");
  EXPECT_TRUE(Texts().empty());
  // The request: the request window, then code 1 to the creator.
  DoubleClick("利率债询价");
  auto* sq = qobject_cast<TSQForm*>(WindowManager->GetWindow("TSQForm"));
  ASSERT_NE(sq, nullptr);
  EXPECT_EQ(sq->Caption(), "请求进入洽谈室");
  EXPECT_EQ(sq->Edt_Receiver->Text(), "xuser");
  traderinput::TypeInto(sq->Edt_fuyan, std::string("请放行|谢谢"));
  EXPECT_TRUE(traderinput::Click(sq->TeEffectButton1));
  EXPECT_TRUE(manager->FRequestPending);
  EXPECT_EQ(x.Received(), (std::vector<AnsiString>{"zuser>1~利率债询价|请放行|谢谢"}));
  DoubleClick("利率债询价");
  EXPECT_EQ(Texts().back(), "利率债询价还没有回答，不能申请加入洽谈室！");
  // The creator accepts: the room may be entered now and after every refresh.
  x.Send("zuser", "1", "2~利率债询价|请放行|谢谢");
  Feed();
  EXPECT_EQ(Texts().back(), "洽谈室[利率债询价]接受你的请求！");
  EXPECT_FALSE(manager->FRequestPending);
  EXPECT_EQ(Cell("利率债询价", kRoomMayEnter), "是");
  DoubleClick("利率债询价");
  const exsim::Request in = LastTo("GetInRoom");
  EXPECT_EQ(Field(in, "room_id"), "1");
  EXPECT_EQ(Field(in, "person_name"), "zuser");
  EXPECT_EQ(Field(in, "real_name"), "");
  TCHATForm* w = RoomWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->Caption(), "　洽谈室－利率债询价（室主xuser）");
  EXPECT_FALSE(w->bsbtn_Invitation->isVisible());
  EXPECT_EQ(Pull().State().roomPeople, 1);
  EXPECT_EQ(Pull().State().chatMsgNo, 1);
  DoubleClick("利率债询价");
  EXPECT_EQ(Texts().back(), "当前已在洽谈室\"利率债询价\"中！");
  DoubleClick("信用债交流");
  EXPECT_EQ(Texts().back(), "当前正在洽谈室\"利率债询价\"中,请先退出！");
  // The creator comes in and speaks to everybody.
  x.Enter("1");
  x.Post("zqchat/SendMsg.zq", "大家好", {{"dest", "ALL"}, {"room_id", "1"}});
  Feed();
  EXPECT_EQ(Lines(w->Memo), (std::vector<AnsiString>{"zuser进来了！", "xuser进来了！"}));
  EXPECT_NE(Conversation(w->pRich).find("xuser对所有人说("), AnsiString::npos);
  EXPECT_NE(Conversation(w->pRich).find("大家好"), AnsiString::npos);
  EXPECT_EQ(Pull().State().chatMsgNo, 2);
  // Sending, typed and sent with Enter: 400 bytes go, trimmed; 401 bytes or 201 Chinese
  // characters do not, blanks and a line break (Ctrl+Enter) neither.
  AnsiString chinese;
  for (int i = 0; i < 201; ++i) chinese += "债";
  struct Case {
    AnsiString typed;
    bool lineBreak;  // Ctrl+Enter after the typing
    const char* refusal;
    AnsiString sent;
  } cases[] = {{AnsiString(400, 'a'), false, nullptr, AnsiString(400, 'a')},
               {"  " + AnsiString(10, 'b') + " ", false, nullptr, AnsiString(10, 'b')},
               {AnsiString(399, 'a') + "债", false, "不能超过400个字符！", ""},
               {chinese, false, "不能超过400个字符！", ""},
               {"   ", true, "不能发送空信息！", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.substr(0, 10));
    (*boxes)->Clear();
    const size_t sent = Asked();
    traderinput::TypeInto(w->Memo_text, c.typed);
    if (c.lineBreak) QTest::keyClick(w->Memo_text, Qt::Key_Return, Qt::ControlModifier);
    const AnsiString input = w->Memo_text->Text();
    EXPECT_EQ(input, c.typed + (c.lineBreak ? "\r\n" : ""));
    w->ComboBox_receiver->SetItemIndex(w->ComboBox_receiver->Items.IndexOf("所有人"));
    QTest::keyClick(w->Memo_text, Qt::Key_Return);
    Settle();
    if (c.refusal) {
      EXPECT_EQ(Texts(), std::vector<AnsiString>{c.refusal});
      EXPECT_EQ(Asked(), sent);
      EXPECT_EQ(w->Memo_text->Text(), input);  // kept whole, also after the key
      continue;
    }
    const exsim::Request r = LastTo("SendMsg");
    EXPECT_EQ(r.msg, c.sent);
    EXPECT_EQ(Field(r, "dest"), "ALL");
    EXPECT_EQ(w->Memo_text->Text(), "");
    EXPECT_NE(Conversation(w->pRich).find("zuser对所有人说("), AnsiString::npos);
    EXPECT_NE(Conversation(w->pRich).find(c.typed), AnsiString::npos);  // the echo as typed
  }
  // Ctrl+Enter only breaks the line.
  traderinput::TypeInto(w->Memo_text, std::string("a"));
  const size_t sent = Asked();
  QTest::keyClick(w->Memo_text, Qt::Key_Return, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(w->Memo_text->Text(), "a\r\n");
  EXPECT_EQ(Asked(), sent);
  // The creator leaves; then the user closes the window and leaves too.
  x.Leave("1");
  Feed();
  EXPECT_EQ(Lines(w->Memo).back(), "xuser离开了！");
  w->close();
  Settle();
  EXPECT_EQ(Field(LastTo("GetOutRoom"), "username"), "zuser");
  EXPECT_EQ(Pull().State().roomPeople, -1);
  EXPECT_EQ(Pull().State().chatMsgNo, -1);
  EXPECT_EQ(RoomWindow(), nullptr);
}

// Drags the handle of a splitter so that it starts at the point to of the splitter.
void Drag(QSplitter* splitter, QPoint to) {
  QSplitterHandle* handle = splitter->handle(1);
  const QPoint from = handle->rect().center();
  auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
    QMouseEvent e(type, handle->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(handle, &e);
  };
  send(QEvent::MouseButtonPress, handle->mapToGlobal(from), Qt::LeftButton);
  send(QEvent::MouseMove, splitter->mapToGlobal(to + from), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, splitter->mapToGlobal(to + from), Qt::NoButton);
}

TEST_F(Chat, RoomWindowPanesKeepTheirLimits) {
  DoubleClick("信用债交流");
  TCHATForm* w = RoomWindow();
  ASSERT_NE(w, nullptr);
  w->resize(800, 600);
  Settle();
  QWidget* left = w->Splitter1->widget(0);
  // The members and notices: 110 to 200 pixels wide; the notices: 100 to 195 high.
  struct Case {
    int to, width;
  } widths[] = {{150, 150}, {400, 200}, {30, 110}, {199, 199}};
  for (const Case& c : widths) {
    SCOPED_TRACE(c.to);
    Drag(w->Splitter1, {c.to, w->Splitter1->height() / 2});
    Settle();
    EXPECT_EQ(left->width(), c.width);
  }
  const int all = w->Splitter2->height() - w->Splitter2->handleWidth();
  struct Height {
    int to, height;
  } heights[] = {{all - 150, 150}, {10, 195}, {all - 20, 100}};
  for (const Height& c : heights) {
    SCOPED_TRACE(c.to);
    Drag(w->Splitter2, {left->width() / 2, c.to});
    Settle();
    EXPECT_EQ(w->Memo->height(), c.height);
  }
}

TEST_F(Chat, InvitationsFromTheOwnRoomAndTheirAnswers) {
  // The online list names users by trader ID (USER_ID) and login name (USER_NAME); the room's
  // members and the answers come under the login names, which differ here.
  ASSERT_EQ(GetNthField(InitData.TraderInfo(), "~", 1), "T10101");
  DoubleClick("XAB债券洽谈");
  TCHATForm* w = RoomWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->bsbtn_Invitation->isVisible());
  // quser is let in by the owner and joins.
  ChatPeer member(*sim, "quser");
  Self().Send("quser", "1", "2~XAB债券洽谈|");
  member.Enter("4");
  ASSERT_TRUE(Until([&] { return !w->ListView->findItems(u"quser"_s, Qt::MatchExactly).isEmpty(); }));
  // The invitation from the pop-up over the user's row in the window the room's 邀请 opens; what
  // the terminal said to it.
  auto invite = [&](TFormInvitation* inv, const char* user) {
    const int row = gridinput::RowOfField(inv->qryTable, "USER_NAME", user);
    EXPECT_GE(row, 0) << user;
    gridinput::ContextMenuAt(inv->qryTable, 1, row);
    EXPECT_TRUE(inv->Command->isVisible());
    (*boxes)->Clear();
    EXPECT_TRUE(popupchoice::ClickItem(inv->Command));
    inv->kickPopupMenu->hide();
    Settle();
    return Texts().empty() ? AnsiString() : Texts().back();
  };
  auto listed = [](QWidget* m) {
    auto* inv = qobject_cast<TFormInvitation*>(m);
    return inv && gridinput::RowOfField(inv->qryTable, "USER_NAME", "xuser") >= 0;
  };
  // The invitation to send: its window, which sends it.
  auto send = [&](const char* receiver) {
    auto* sq = qobject_cast<TSQForm*>(WindowManager->GetWindow("TSQForm"));
    ASSERT_NE(sq, nullptr);
    EXPECT_EQ(sq->Caption(), "邀请进入洽谈室");
    EXPECT_EQ(sq->Lbl_Receiver->Caption(), "被邀请者ID");
    EXPECT_EQ(sq->Edt_Receiver->Text(), receiver);
    EXPECT_TRUE(traderinput::Click(sq->TeEffectButton1));
  };
  {
    WhenModal invitation([&](QWidget* m) {
      auto* inv = qobject_cast<TFormInvitation*>(m);
      ASSERT_NE(inv, nullptr);
      // Type W is not offered.
      for (int r = inv->qryTable->FirstDataRow; r < inv->qryTable->RowCount(); ++r)
        EXPECT_NE(inv->qryTable->GetCell(2, r), "wuser");
      EXPECT_EQ(invite(inv, "zuser"), "不能邀请自己进入房间！");
      EXPECT_EQ(invite(inv, "quser"), "该用户已在房间中！");
      EXPECT_EQ(invite(inv, "xuser"), "");
      send("T10102");
    }, listed);
    ASSERT_TRUE(traderinput::Click(w->bsbtn_Invitation));
    ASSERT_TRUE(invitation.Seen());
  }
  ChatPeer x(*sim, "xuser");
  EXPECT_EQ(x.Received(), (std::vector<AnsiString>{"zuser>4~XAB债券洽谈|"}));
  // An answer from somebody else is ignored; the invitee's acceptance ends the invitation.
  member.Send("zuser", "1", "6~quser|");
  Feed();
  EXPECT_TRUE(manager->FRequestPending);
  EXPECT_EQ(x.Enter("4").rfind("!!!", 0), AnsiString::npos);  // invited, so admitted
  x.Send("zuser", "1", "5~xuser|");
  ASSERT_TRUE(Until([&] { return !Texts().empty() && Texts().back() == "用户[xuser]接受你的邀请！"; }));
  EXPECT_FALSE(manager->FRequestPending);
  ASSERT_TRUE(Until([&] { return !Lines(w->Memo).empty() && Lines(w->Memo).back() == "xuser进来了！"; }));
  // An invitation nobody answers runs out (a short timer here).
  area->Timer1->setInterval(20);
  {
    WhenModal invitation([&](QWidget* m) {
      auto* inv = qobject_cast<TFormInvitation*>(m);
      ASSERT_NE(inv, nullptr);
      invite(inv, "q1user");
      send("T10104");
    }, listed);
    ASSERT_TRUE(traderinput::Click(w->bsbtn_Invitation));
    ASSERT_TRUE(invitation.Seen());
  }
  EXPECT_TRUE(Until([&] { return !Texts().empty() && Texts().back() == "向用户[T10104]的邀请超时！"; }));
  EXPECT_FALSE(manager->FRequestPending);
}

TEST_F(Chat, AnswerWindowsAcceptRefuseAndCountDown) {
  ChatPeer x(*sim, "xuser"), w(*sim, "wuser"), q(*sim, "quser");
  // The answer windows count their twenty ticks as the trader meets them (a second each).
  TJSQQForm::TickMs() = 1000;
  auto answerWindow = [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* a = qobject_cast<TJSQQForm*>(top); a && a->isVisible()) return a;
    return static_cast<TJSQQForm*>(nullptr);
  };
  struct Case {
    ChatPeer* from;
    AnsiString message;   // what the peer sends
    AnsiString refusal;   // shown when accepting; empty: entered
    AnsiString answer;    // what comes back to the peer
  } cases[] = {{&x, "4~利率债询价|来吧", "", "zuser>5~zuser|来吧"},
               {&w, "4~满员测试室|挤挤", "该聊天室已满！", "zuser>6~zuser|挤挤"},
               {&x, "4~不存在的房间|", "洽谈室[不存在的房间]不存在！", "zuser>6~zuser|"}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.message);
    c.from->Send("zuser", "1", c.message);
    Feed();
    TJSQQForm* a = answerWindow();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Caption(), "响应邀请请求");
    EXPECT_TRUE(a->Timer1->isActive());
    (*boxes)->Clear();
    EXPECT_TRUE(traderinput::Click(a->Btn_Ok));
    Settle();
    if (c.refusal.empty()) {
      ASSERT_NE(RoomWindow(), nullptr);
      EXPECT_TRUE(RoomWindow()->isVisible());
      EXPECT_EQ(RoomWindow()->RoomName, "利率债询价");
    } else {
      EXPECT_EQ(Texts(), std::vector<AnsiString>{c.refusal});
    }
    EXPECT_EQ(c.from->Received(), std::vector<AnsiString>{c.answer});
  }
  // A request left alone is refused after twenty ticks (short ones here).
  TJSQQForm::TickMs() = 50;
  q.Send("zuser", "1", "1~XAB债券洽谈|进来");
  TJSQQForm* a = nullptr;
  ASSERT_TRUE(Until([&] { return (a = answerWindow()) != nullptr; }));
  EXPECT_EQ(a->Edt_Sender->Text(), "quser");
  testwait::Until([&] {  // twenty ticks, however slow
    Settle();
    return answerWindow() == nullptr;
  });
  EXPECT_EQ(q.Received(), std::vector<AnsiString>{"zuser>3~XAB债券洽谈|进来"});
  EXPECT_EQ(answerWindow(), nullptr);
  TJSQQForm::TickMs() = 1000;

  // Three requests at once: three answers, each the chat area's (which lives as long as the
  // terminal), none another answer's; answering the first leaves the others as they were.
  for (ChatPeer* p : {&x, &w, &q}) p->Send("zuser", "1", "1~XAB债券洽谈|" + p->user);
  std::vector<QPointer<TJSQQForm>> answers;
  ASSERT_TRUE(Until([&] {
    Settle();
    answers.clear();
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* a = qobject_cast<TJSQQForm*>(top); a && a->isVisible()) answers.emplace_back(a);
    return answers.size() == 3;
  }));
  for (const QPointer<TJSQQForm>& a : answers) EXPECT_EQ(OwnerWindow(a), area) << a->Edt_Sender->Text();
  EXPECT_TRUE(traderinput::Click(answers[0]->Btn_Cancel));
  Settle();
  EXPECT_TRUE(Until([&] { return !answers[0]; }));
  for (size_t i = 1; i < answers.size(); ++i) {
    ASSERT_TRUE(answers[i]);
    EXPECT_TRUE(answers[i]->isVisible());
    EXPECT_EQ(OwnerWindow(answers[i]), area);
  }
}

// What another terminal writes comes with the terminal's next poll after it was sent, into the
// talk under the exchange's date and time of its sending: the day and the clock the terminal has
// from the exchange, not its machine's.
TEST_F(Chat, AMessageComesWithTheNextPollUnderTheExchangesTime) {
  ClockReachesTheTerminal();
  auto polls = [&] {
    size_t n = 0;
    for (const exsim::Request& r : sim->Requests())
      n += r.path.find("InfoRequest") != std::string::npos && r.sid == HttpParameter.Sid;
    return n;
  };
  auto talk = [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<TP2PForm*>(top); p && p->isVisible()) return p;
    return static_cast<TP2PForm*>(nullptr);
  };
  ChatPeer x(*sim, "xuser");
  const size_t before = polls();
  const QDateTime sent = QDateTime::fromString(FromGbk(ServerDateTime), u"yyyy-MM-dd hh:mm:ss"_s);
  x.Send("zuser", "0", "某证券|这一笔几点成交");
  TP2PForm* p = nullptr;
  ASSERT_TRUE(Until([&] { return (p = talk()) && Conversation(p->pRich).find("这一笔几点成交") != AnsiString::npos; }));
  // the poll that was on its way when it was sent, at most, and the next one
  EXPECT_LE(polls(), before + 2);
  const AnsiString text = Conversation(p->pRich);
  const size_t open = text.find("xuser对zuser说("), close = text.find(")", open);
  ASSERT_NE(open, AnsiString::npos) << text;
  const AnsiString stamp = text.substr(open + std::string("xuser对zuser说(").size(), close - open - std::string("xuser对zuser说(").size());
  const QDateTime shown = QDateTime::fromString(FromGbk(stamp), u"yyyy-MM-dd hh:mm:ss"_s);
  ASSERT_TRUE(shown.isValid()) << stamp;
  EXPECT_EQ(shown.date(), sent.date());
  EXPECT_LE(std::abs(sent.secsTo(shown)), 10) << stamp << " for " << ServerDateTime;
  p->close();
}

TEST_F(Chat, OneToOneTalkFlashesAndIsSavedAsRichText) {
  DoubleClick("信用债交流");
  ASSERT_NE(RoomWindow(), nullptr);
  // A bad number in one room record drops only that record; the one-to-one part is shown.
  Feed("<Root><CHAT><MSG><R SENDER=\"quser\" RECEIVER=\"A\" CONTENT=\"坏\" SEND_TIME=\"20240103093000\" I=\"x\"/>"
       "<R SENDER=\"quser\" RECEIVER=\"A\" CONTENT=\"好\" SEND_TIME=\"20240103093001\" I=\"7\"/></MSG></CHAT>"
       "<P2PMSG><R SENDER=\"xuser\" RECEIVER=\"zuser\" CONTENT=\"某证券|报价可谈\" SEND_TIME=\"20240103093002\" "
       "MSG_TYPE=\"0\" CHAT_NO=\"0\"/></P2PMSG></Root>");
  EXPECT_NE(Conversation(RoomWindow()->pRich).find("quser对所有人说(09:30:01)："), AnsiString::npos);
  EXPECT_EQ(Conversation(RoomWindow()->pRich).find("坏"), AnsiString::npos);
  EXPECT_EQ(Pull().State().chatMsgNo, 8);
  auto* p = qobject_cast<TP2PForm*>(WindowManager->GetWindow("zuserxuser(某证券)"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Caption(), "交易洽谈－xuser(某证券)");
  EXPECT_EQ(p->Receiver, "xuser");
  EXPECT_NE(Conversation(p->pRich).find("xuser对zuser说(2024-01-03 09:30:02)："), AnsiString::npos);
  // Minimised, a new text makes it flash until it is restored.
  p->showMinimized();
  ChatPeer x(*sim, "xuser");
  x.Send("zuser", "0", "某证券|还在吗");
  Feed();
  EXPECT_TRUE(p->FlashFlag);
  EXPECT_TRUE(p->tm_MsgFlash->isActive());
  p->showNormal();
  EXPECT_TRUE(Until([&] { return !p->FlashFlag; }));  // at the flash timer's next tick
  // Sending: the firm and the text as typed; the echo shows the whole server clock.
  sim->Push(2000, "20240103093100");
  ASSERT_TRUE(Until([&] { return ServerDateTime.rfind("2024-01-03 09:31", 0) == 0; }));
  const AnsiString firm = sim->scenario().FindParticipant(sim->scenario().FindTrader("zuser")->participant)->name;
  traderinput::TypeInto(p->Memo_text, std::string(" 可以"));
  EXPECT_TRUE(traderinput::Click(p->Btn_Send));
  Settle();
  const exsim::Request r = LastTo("MsgSendServlet");
  EXPECT_EQ(r.msg, firm + "| 可以");
  EXPECT_EQ(Field(r, "receiver"), "xuser");
  EXPECT_EQ(Field(r, "type"), "0");
  EXPECT_EQ(p->Memo_text->Text(), "");
  EXPECT_NE(Conversation(p->pRich).find("zuser对xuser说(2024-01-03 09:31:"), AnsiString::npos);
  // 存盘 writes rich text with the red and blue headers, whatever the name.
  QTemporaryDir dir;
  const AnsiString file = ToGbk(dir.filePath(u"talk.TXT"_qs));
  TP2PForm::ChooseSavePath() = [&](QWidget*, const AnsiString&) { return file; };
  EXPECT_TRUE(traderinput::Click(p->Btn_Save));
  QFile f(FromGbk(file));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray rtf = f.readAll();
  EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
  EXPECT_TRUE(rtf.contains("\\red255\\green0\\blue0"));
  EXPECT_TRUE(rtf.contains("\\red0\\green0\\blue255"));
  // A label without a firm: the whole label is the peer.
  EXPECT_EQ(manager->OpenP2PForm("zuser", " nuser ")->Receiver, "nuser");
}

// The board of the logged-in terminal, shown from its menu, with a quote of xuser's firm bought
// by xuser pushed to it by the exchange; its row.
int QuoteOfXuser(TMainForm& form, exsim::Server& sim, const char* user, TfrmQuoteSpace*& board) {
  board = qobject_cast<TfrmQuoteSpace*>(form.ResidentWindow("TfrmQuoteSpace"));
  if (board == nullptr || !traderinput::Choose(form.GetMenuByKey("BJXX"))) return -1;
  if (!testwait::Until([&] { return board->isVisible(); })) return -1;
  const exsim::Trader* xuser = sim.scenario().FindTrader("xuser");
  sim.Push(2006, "B~A~019001~24国债01~" + xuser->participant + "~1000~2.1~100.5~09:00:00~09:00:00~100.9~2.3~1000~匿名~"
                     "100.5~1B~1S~1~1.1~100~" + xuser->id + "~01~A~N~1~0~1~~1", user);
  int row = -1;
  testwait::Until([&] { return (row = gridinput::RowOfField(board->BOQGrid, "BOQ_BUY_TRADERID", xuser->id)) > 0; });
  return row;
}

// 洽谈 stands beside 交易员信息 on a named quoting firm in the boards of the trader types that
// chat; chosen, it opens the talk with the quote's trader under his login name and firm, and his
// answer comes into the same window.
TEST_F(Chat, QuoteBoardOpensTheTalkWithTheQuotesTrader) {
  const exsim::Trader* xuser = sim->scenario().FindTrader("xuser");
  const AnsiString xTrader = xuser->id;
  ASSERT_NE(xTrader, "xuser");  // the talks know him by his login name
  // His terminal names his firm by its name in what it sends.
  const AnsiString xFirm = sim->scenario().FindParticipant(xuser->participant)->name;
  const AnsiString zFirm = sim->scenario().FindParticipant(sim->scenario().FindTrader("zuser")->participant)->name;
  // The pop-up over a cell of the quote's row: whether it offers 洽谈 and 交易员信息.
  auto offered = [&](TfrmQuoteSpace* board, int col, int row) {
    TXMLGrid* g = board->BOQGrid;
    gridinput::MoveTo(g->InnerGrid->viewport(), QPoint(0, 0));
    gridinput::ContextMenuAt(g, col, row);
    const bool talk = board->Menus[g].talk->isVisible(), trader = board->Menus[g].trader->isVisible();
    if (QMenu* menu = traderinput::Popup()) menu->close();
    return std::pair{talk, trader};
  };
  struct Case {
    int col;
    bool talk, trader;
  } cases[] = {{3, true, true}, {10, false, false}, {5, false, false}};
  TfrmQuoteSpace* board = nullptr;
  const int row = QuoteOfXuser(*form, *sim, "zuser", board);
  ASSERT_GT(row, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.col);
    EXPECT_EQ(offered(board, c.col, row), std::pair(c.talk, c.trader));
  }
  TXMLGrid* g = board->BOQGrid;
  // 洽谈 chosen in the pop-up over the buying firm of the quote's row; the talk it opened.
  auto talkOn = [&](int at, const AnsiString& key) {
    gridinput::ClickRow(g, at);
    gridinput::MoveTo(g->InnerGrid->viewport(), QPoint(0, 0));
    gridinput::ContextMenuAt(g, 3, at);
    EXPECT_TRUE(traderinput::ChooseInPopup(u"洽谈"_s));
    Settle();
    return qobject_cast<TP2PForm*>(WindowManager->GetWindow(key));
  };
  auto* p = talkOn(row, "zuserxuser(" + xFirm + ")");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->isVisible());
  EXPECT_EQ(p->Caption(), "交易洽谈－xuser(" + xFirm + ")");
  // What is written reaches the trader, and his answer comes into the same window.
  traderinput::TypeInto(p->Memo_text, std::string("这只券还能谈吗"));
  EXPECT_TRUE(traderinput::Click(p->Btn_Send));
  Settle();
  ChatPeer x(*sim, "xuser");
  EXPECT_EQ(x.Received(), std::vector<AnsiString>{"zuser>" + zFirm + "|这只券还能谈吗"});
  x.Send("zuser", "0", xFirm + "|可以");
  ASSERT_TRUE(Until([&] { return Conversation(p->pRich).find("可以") != AnsiString::npos; }));
  EXPECT_EQ(WindowManager->GetWindow("zuserxuser(" + xFirm + ")"), p);
  int talks = 0;  // the answer opened no second window
  for (QWidget* top : QApplication::topLevelWidgets()) talks += qobject_cast<TP2PForm*>(top) && top->isVisible();
  EXPECT_EQ(talks, 1);
  // A quote's trader whom the online list does not know is talked to under his trader ID.
  sim->Push(2006, "B~A~019002~24国债02~" + xuser->participant + "~1000~2.1~100.5~09:00:00~09:00:00~100.9~2.3~1000~匿名~"
                      "100.5~2B~2S~1~1.1~100~T99999~01~A~N~1~0~1~~1", "zuser");
  int unknown = -1;
  ASSERT_TRUE(Until([&] { return (unknown = gridinput::RowOfField(g, "BOQ_BUY_TRADERID", "T99999")) > 0; }));
  auto* stranger = talkOn(unknown, "zuserT99999(" + xFirm + ")");
  ASSERT_NE(stranger, nullptr);
  EXPECT_EQ(stranger->Receiver, "T99999");
  // A trader of type Q chats too: his board offers the talk.
  LogOut();
  LogIn("quser", "qpass");
  const int his = QuoteOfXuser(*form, *sim, "quser", board);
  ASSERT_GT(his, 0);
  EXPECT_EQ(offered(board, 3, his), std::pair(true, true));
}

TEST_F(Chat, RoomFinderAndRoomCreation) {
  struct Find {
    AnsiString state, text, message, selected;
  } finds[] = {{"系统已开盘", "ab", "", "4"},
               {"系统已开盘", "   ", "名称不能为空！", ""},
               {"系统已开盘", "无此房间", "未找到搜索项！", ""},
               {"接口数据装载", "ab", "系统未开盘!", ""}};
  for (const Find& c : finds) {
    SCOPED_TRACE(c.text);
    if (c.state == "系统已开盘") TradingState("O", "系统已开盘");
    else TradingState("L", "接口数据装载");
    manager->FSelectedRoomId.clear();
    area->lv_room->clearSelection();
    (*boxes)->Clear();
    // 定位 of the chat area: the finder, the name typed and 定位 pressed.
    WhenModal finder([&](QWidget* m) {
      auto* f = qobject_cast<TDWFJForm*>(m);
      ASSERT_NE(f, nullptr);
      traderinput::TypeInto(f->Edt_name, std::string(c.text));
      EXPECT_TRUE(traderinput::Click(f->TeEffectButton1));
    });
    EXPECT_TRUE(traderinput::Click(area->btn_Locate));
    EXPECT_TRUE(finder.Seen());
    EXPECT_EQ(Texts(), c.message.empty() ? std::vector<AnsiString>{} : std::vector<AnsiString>{c.message});
    EXPECT_EQ(manager->FSelectedRoomId, c.selected);
  }
  TradingState("O", "系统已开盘");
  // The found room stays selected over a refresh of the list.
  WhenModal finder([&](QWidget* m) {
    auto* f = qobject_cast<TDWFJForm*>(m);
    ASSERT_NE(f, nullptr);
    traderinput::TypeInto(f->Edt_name, std::string("ab"));
    EXPECT_TRUE(traderinput::Click(f->TeEffectButton1));
  });
  EXPECT_TRUE(traderinput::Click(area->btn_Locate));
  ASSERT_EQ(manager->FSelectedRoomId, "4");
  ChatPeer(*sim, "quser").Enter("2");
  Feed();
  ASSERT_NE(area->lv_room->currentItem(), nullptr);
  EXPECT_EQ(area->lv_room->currentItem()->text(0), u"XAB债券洽谈"_qs);
  // 新建 of the chat area: the maximum's checks, then a room without consent that the
  // exchange's push brings into the list while the creation waits for it.
  const char* maxima[] = {"1", "0", "x5", "5x", ""};
  TRoomWaitForm::TimeoutMs() = 5000;
  QPointer<TADDROOMForm> add;
  WhenModal creation([&](QWidget* m) {
    add = qobject_cast<TADDROOMForm*>(m);
    ASSERT_NE(add, nullptr);
    traderinput::TypeInto(add->Edt_RoomName, std::string(" 新洽谈室 "));
    for (const char* max : maxima) {
      SCOPED_TRACE(max);
      (*boxes)->Clear();
      traderinput::TypeInto(add->Edt_max, std::string(max));
      EXPECT_TRUE(traderinput::Click(add->Btn_Create));
      EXPECT_EQ(Texts(), std::vector<AnsiString>{"\"最大人数\"输入不正确！"});
    }
    traderinput::TypeInto(add->Edt_max, std::string("99"));
    if (add->CheckBox1->isChecked()) EXPECT_TRUE(traderinput::Click(add->CheckBox1));
    EXPECT_TRUE(traderinput::Click(add->Btn_Create));
  }, [](QWidget* m) { return qobject_cast<TADDROOMForm*>(m) != nullptr; });
  EXPECT_TRUE(traderinput::Click(area->btn_New));
  ASSERT_TRUE(creation.Seen());
  Settle();
  const AnsiString record = Field(LastTo("ChatRoomAdd"), "newroom");
  EXPECT_NE(record.find("ROOM_NAME=\"新洽谈室\""), AnsiString::npos);
  EXPECT_NE(record.find("CONDITION=\"false\""), AnsiString::npos);
  EXPECT_NE(record.find("MAX=\"99\""), AnsiString::npos);
  EXPECT_EQ(Cell("新洽谈室", kRoomConsent), "否");
  EXPECT_TRUE(add.isNull() || !add->isVisible());
  // A taken name is refused with the server's whole text; the dialog stays.
  bool stayed = false;
  WhenModal taken([&](QWidget* m) {
    auto* again = qobject_cast<TADDROOMForm*>(m);
    ASSERT_NE(again, nullptr);
    traderinput::TypeInto(again->Edt_RoomName, std::string("新洽谈室"));
    (*boxes)->Clear();
    EXPECT_TRUE(traderinput::Click(again->Btn_Create));
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts().front().substr(0, 3), "ERR");
    stayed = again->isVisible();
  }, [](QWidget* m) { return qobject_cast<TADDROOMForm*>(m) != nullptr; });
  EXPECT_TRUE(traderinput::Click(area->btn_New));
  EXPECT_TRUE(stayed);
}

}  // namespace

namespace {

// Pushes that come before any chat window exists reach windows made for them, with all their
// state; a firm label whose characters end in "|" stays whole.
TEST_F(Chat, PushesBeforeAnyChatWindowOpenTheirWindowsWhole) {
  ASSERT_EQ(RoomWindow(), nullptr);
  Feed("<Root><P2PMSG><R SENDER=\"xuser\" MSG_TYPE=\"0\" CONTENT=\"東區|你好\" "
       "SEND_TIME=\"20240103093002\" CHAT_NO=\"1\"/></P2PMSG></Root>");
  auto* p = qobject_cast<TP2PForm*>(WindowManager->GetWindow("zuserxuser(東區)"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Caption(), "交易洽谈－xuser(東區)");
  EXPECT_EQ(p->Receiver, "xuser");
  EXPECT_FALSE(p->FlashFlag);
  EXPECT_NE(Conversation(p->pRich).find("你好"), AnsiString::npos);
  EXPECT_EQ(Conversation(p->pRich).find("東區|"), AnsiString::npos);
  Feed("<Root><CHAT><MSG><R SENDER=\"xuser\" RECEIVER=\"A\" CONTENT=\"億區東\" "
       "SEND_TIME=\"20240103093000\" I=\"1\"/></MSG></CHAT></Root>");
  TCHATForm* w = RoomWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_NE(Conversation(w->pRich).find("xuser对所有人说(09:30:00)："), AnsiString::npos);
  EXPECT_NE(Conversation(w->pRich).find("億區東"), AnsiString::npos);
  EXPECT_EQ(Pull().State().chatMsgNo, 2);
  EXPECT_EQ(Pull().State().p2pMsgNo, 2);
}

}  // namespace

namespace {

// Entering a room: a failure with the code 114 or without a code is shown, one with another code
// is not; a reply that is no message number opens no room and leaves the pull thread's numbers;
// every failure leaves the room list usable for the next try.
TEST_F(Chat, EntryFailuresByTheirCodeAndABadReply) {
  auto enter = [&] {
    QTreeWidgetItem* item = Room("XAB债券洽谈");
    EXPECT_NE(item, nullptr);
    area->lv_room->scrollToItem(item);
    const QPoint at = area->lv_room->visualItemRect(item).center();
    QTest::mouseClick(area->lv_room->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(area->lv_room->viewport(), Qt::LeftButton, {}, at);
    Settle();
  };
  auto fault = [&](exsim::Fault::Kind kind, const AnsiString& text) {
    exsim::Fault f;
    f.kind = kind;
    f.path = "GetInRoom";
    f.status = 200;
    f.contentType = "text/html;charset=GBK";
    f.text = text;
    sim->AddFault(f);
  };
  struct Case {
    exsim::Fault::Kind kind;
    AnsiString text;
    AnsiString shown;  // a part of the message shown; empty: none
  } cases[] = {{exsim::Fault::AppError, "E:115另有原因", ""},
               {exsim::Fault::AppError, "E:114该洽谈室已满！", "该洽谈室已满！"},
               {exsim::Fault::AppError, "E:没有代码的失败", "没有代码的失败"},
               {exsim::Fault::Raw, "abc", "abc不是正确的数值！"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    (*boxes)->Clear();
    fault(c.kind, c.text);
    enter();
    if (c.shown.empty()) {
      EXPECT_TRUE(Texts().empty()) << (Texts().empty() ? AnsiString() : Texts()[0]);
    } else {
      ASSERT_EQ(Texts().size(), 1u);
      EXPECT_NE(Texts()[0].find(c.shown), AnsiString::npos) << Texts()[0];
    }
    EXPECT_TRUE(RoomWindow() == nullptr || !RoomWindow()->isVisible());
    EXPECT_EQ(Pull().State().roomPeople, -1);
    EXPECT_EQ(Pull().State().chatMsgNo, -1);
  }
  // Without a fault the same double-click enters.
  enter();
  ASSERT_NE(RoomWindow(), nullptr);
  EXPECT_TRUE(RoomWindow()->isVisible());
  EXPECT_EQ(Pull().State().roomPeople, 4);
}

}  // namespace
