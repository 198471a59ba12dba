// A chat room between firms in the logged-in terminal against one exchange: the trader creates
// a room that asks for consent, a trader of another firm asks to come in and is admitted, they
// talk both ways, and a third trader is invited from the online list with the pointer.
#include <QApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include "ChatArea.h"
#include "ChatForms.h"
#include "ChatManager.h"
#include "Controls.h"
#include "Messages.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "boxes.h"
#include "chat_fixture.h"
#include "frmQuoteSpace.h"
#include "grid_input.h"
#include "other_trader.h"
#include "terminal_fixture.h"
#include "when_modal.h"
#include "trader_input.h"
#include "popup_choice.h"

namespace {

class ChatFlow : public TerminalTest {
 protected:
  QTreeWidgetItem* Room(TChatArea* area, const char* name) {
    for (int i = 0; i < area->lv_room->topLevelItemCount(); ++i)
      if (area->lv_room->topLevelItem(i)->text(kRoomName) == FromGbk(name)) return area->lv_room->topLevelItem(i);
    return nullptr;
  }
  template <class W>
  static W* Shown() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* w = qobject_cast<W*>(top); w && w->isVisible()) return w;
    return nullptr;
  }
  // The peer's polls until a one-to-one content that holds part came.
  bool ReceivedBy(ChatPeer& peer, const AnsiString& part) {
    bool came = false;
    Until([&] {
      for (const AnsiString& r : peer.Received()) came = came || r.find(part) != AnsiString::npos;
      return came;
    });
    return came;
  }
};

TEST_F(ChatFlow, ConsentRoomAcrossFirmsWithTalkAndInvitation) {
  ScopedMessageRecorder boxes(MessageYes);
  LogIn("zuser", "zpass");
  auto* area = qobject_cast<TChatArea*>(form->ResidentWindow("TChatArea"));
  ASSERT_NE(area, nullptr);
  ChooseInMenu("QT");
  ASSERT_TRUE(Until([&] { return area->isVisible() && area->lv_room->topLevelItemCount() > 0; }));

  // 新建: a room that asks for consent, brought into the list by the exchange's push.
  QTimer::singleShot(0, [] {
    auto* add = Shown<TADDROOMForm>();
    ASSERT_NE(add, nullptr);
    traderinput::TypeInto(add->Edt_RoomName, std::string("跨机构洽谈"));
    traderinput::TypeInto(add->Edt_max, std::string("10"));
    if (!add->CheckBox1->isChecked()) EXPECT_TRUE(traderinput::Click(add->CheckBox1));
    EXPECT_TRUE(traderinput::Click(add->Btn_Create));
  });
  EXPECT_TRUE(traderinput::Click(area->btn_New));
  ASSERT_TRUE(Until([&] { return Room(area, "跨机构洽谈") != nullptr; }));
  QTreeWidgetItem* room = Room(area, "跨机构洽谈");
  EXPECT_EQ(room->text(kRoomCreator), u"zuser");
  EXPECT_EQ(room->text(kRoomConsent), FromGbk("是"));
  const AnsiString id = ToGbk(room->text(kRoomId));

  // A trader of another firm asks; the owner's answer window accepts; he comes in.
  ChatPeer q(*sim, "quser");
  EXPECT_EQ(q.Enter(id).substr(0, 3), "!!!");  // not before he is admitted
  q.Send("zuser", "1", "1~跨机构洽谈|请放行");
  ASSERT_TRUE(Until([] { return Shown<TJSQQForm>() != nullptr; }));
  TJSQQForm* answer = Shown<TJSQQForm>();
  EXPECT_EQ(answer->Edt_Sender->Text(), "quser");
  EXPECT_EQ(answer->Edt_RoomName->Text(), "跨机构洽谈");
  EXPECT_TRUE(traderinput::Click(answer->Btn_Ok));
  ASSERT_TRUE(ReceivedBy(q, "2~跨机构洽谈|"));
  // The owner enters by a double-click on his room, then the admitted trader.
  area->lv_room->scrollToItem(room);
  const QPoint at = area->lv_room->visualItemRect(room).center();
  QTest::mouseClick(area->lv_room->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(area->lv_room->viewport(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(Until([] { return Shown<TCHATForm>() != nullptr; }));
  TCHATForm* w = Shown<TCHATForm>();
  EXPECT_EQ(w->Caption(), "　洽谈室－跨机构洽谈（室主zuser）");
  ASSERT_EQ(q.Enter(id).substr(0, 3) == "!!!", false);
  ASSERT_TRUE(Until([&] { return w->Memo->Text().find("quser进来了！") != AnsiString::npos; }));

  // The input takes 400 characters at most, whatever their bytes: the 401st typed is not taken;
  // 300 Chinese characters are, and are refused on sending as longer than 400 bytes.
  ASSERT_TRUE(traderinput::Activate(w->Memo_text));
  w->Memo_text->setFocus();
  traderinput::TypeInto(w->Memo_text, QString(401, u'a'));
  EXPECT_EQ(w->Memo_text->Text(), AnsiString(400, 'a'));
  traderinput::TypeInto(w->Memo_text, QString(300, u'债'));
  EXPECT_EQ(w->Memo_text->Text().size(), 600u);
  boxes->Clear();
  auto sends = [&] {
    const std::vector<exsim::Request> all = sim->TradersRequests();
    return std::count_if(all.begin(), all.end(), [](const exsim::Request& r) { return r.path.find("SendMsg") != std::string::npos; });
  };
  const auto before = sends();
  QTest::keyClick(w->Memo_text, Qt::Key_Return);
  EXPECT_EQ(testboxes::LastText(*boxes), "不能超过400个字符！");
  EXPECT_EQ(sends(), before);

  // Talk both ways.
  traderinput::TypeInto(w->Memo_text, AnsiString("今天的报价如何？"));
  w->ComboBox_receiver->SetItemIndex(w->ComboBox_receiver->Items.IndexOf("所有人"));
  QTest::keyClick(w->Memo_text, Qt::Key_Return);
  bool heard = false;
  Until([&] { return heard = heard || q.Poll(q.pp, q.rp, q.cm).find("今天的报价如何？") != AnsiString::npos; });
  EXPECT_TRUE(heard);
  EXPECT_EQ(q.Post("zqchat/SendMsg.zq", "稍后回复", {{"dest", "ALL"}, {"room_id", id}}), "0");
  ASSERT_TRUE(Until([&] { return ToGbk(w->pRich->toPlainText()).find("稍后回复") != AnsiString::npos; }));
  EXPECT_NE(ToGbk(w->pRich->toPlainText()).find("quser对所有人说("), AnsiString::npos);

  // An invitation from the online list (a modal window), with the pointer over the invitee's
  // row once the list has come; the invitation's own window sends it.
  bool invited = false;
  auto invitee = [](QWidget* m) {
    auto* inv = qobject_cast<TFormInvitation*>(m);
    return inv ? gridinput::RowOfField(inv->qryTable, "USER_NAME", "muser") : -1;
  };
  WhenModal invitation([&](QWidget* m) {
    auto* inv = qobject_cast<TFormInvitation*>(m);
    ASSERT_NE(inv, nullptr);
    gridinput::ContextMenuAt(inv->qryTable, 1, invitee(m));
    ASSERT_TRUE(inv->Command->isVisible());
    QTimer::singleShot(0, [] {
      if (auto* sq = Shown<TSQForm>()) { EXPECT_TRUE(traderinput::Click(sq->TeEffectButton1)); }
    });
    EXPECT_TRUE(popupchoice::ClickItem(inv->Command));
    inv->kickPopupMenu->hide();
    ASSERT_TRUE(Until([] { return Shown<TSQForm>() == nullptr; }));
    invited = true;
    inv->close();
  }, [&](QWidget* m) { return invitee(m) >= 0; });
  EXPECT_TRUE(traderinput::Click(w->bsbtn_Invitation));
  ASSERT_TRUE(invited);
  ChatPeer n(*sim, "muser");
  ASSERT_TRUE(ReceivedBy(n, "zuser>4~跨机构洽谈|"));
  n.Send("zuser", "1", "5~muser|");
  ASSERT_TRUE(Until([&] {
    for (const auto& b : boxes->Boxes())
      if (b.text == "用户[muser]接受你的邀请！") return true;
    return false;
  }));
  EXPECT_NE(n.Enter(id).substr(0, 3), "!!!");  // invited, so admitted
  ASSERT_TRUE(Until([&] { return w->Memo->Text().find("muser进来了！") != AnsiString::npos; }));
  w->close();
}

// A one-to-one talk between two firms, each side's terminal opening it from the other's quote on
// its board: what is written both ways stands in one window on each side, under the peer and
// his firm's name. The terminals are run one after the other against one exchange, which keeps
// what was sent to a trader for his next login.
class BoardTalk : public ChatFlow {
 protected:
  // The other firm's two-way quote of 019101 at a buy price of its own, from his session as his
  // terminal sends it; the row the trader's board shows it on.
  int QuoteOf(OtherTrader& quoter, const char* account, const char* unit, const char* price) {
    const AnsiString msg = AnsiString("019101~3000~") + price + "~101.987~3000~~~~~" + unit + "~~~" + account +
                           "~N~~N~~~~~1~~N~ALL~1";
    EXPECT_EQ(quoter.Post("1000", msg), "");
    TXMLGrid* g = Board()->BOQGrid;
    int row = -1;
    Until([&] { return (row = gridinput::RowOfField(g, "BOQ_BUY_PRICE", price)) > 0; });
    return row;
  }
  TfrmQuoteSpace* Board() { return qobject_cast<TfrmQuoteSpace*>(form->ResidentWindow("TfrmQuoteSpace")); }
  // 洽谈 chosen with the pointer in the menu of the quote's buy-side firm.
  void TalkFromBoard(int row) {
    TXMLGrid* g = Board()->BOQGrid;
    gridinput::ClickRow(g, row);
    gridinput::ContextMenuAt(g, 3, row);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* talk = nullptr;
    for (QAction* a : menu->actions())
      if (a->isVisible() && a->text() == u"洽谈") talk = a;
    ASSERT_NE(talk, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(talk).center());
  }
  static std::vector<TP2PForm*> Talks() {
    std::vector<TP2PForm*> out;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* w = qobject_cast<TP2PForm*>(top); w && w->isVisible()) out.push_back(w);
    return out;
  }
  static AnsiString Conversation(TP2PForm* w) { return ToGbk(w->pRich->toPlainText()); }
  // Written into the talk and sent with Enter; the request that carried it.
  exsim::Request Say(TP2PForm* w, const QString& text) {
    QTest::mouseClick(w->Memo_text, Qt::LeftButton);
    // Chinese comes in as the input method commits it.
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(w->Memo_text, &typed);
    QTest::keyClick(w->Memo_text, Qt::Key_Return);
    exsim::Request sent;
    Until([&] {
      for (const exsim::Request& r : sim->TradersRequests())
        if (r.path.find("MsgSendServlet") != std::string::npos && r.msg.find(ToGbk(text)) != std::string::npos) sent = r;
      return !sent.path.empty();
    });
    return sent;
  }
  // The firm's name as the participant list of the exchange gives it to its traders' terminals.
  AnsiString FirmOf(const char* user) {
    return sim->scenario().FindParticipant(sim->scenario().FindTrader(user)->participant)->name;
  }
};

TEST_F(BoardTalk, TheTalkAndItsAnswersStandInOneWindowOnEachSide) {
  ScopedMessageRecorder boxes;
  const AnsiString zFirm = FirmOf("zuser"), mFirm = FirmOf("muser");
  auto field = [](const exsim::Request& r, const char* name) {
    const std::string* v = r.Field(name);
    return v ? AnsiString(*v) : AnsiString("<none>");
  };

  // zuser opens the talk on muser's quote and writes.
  LogIn("zuser", "zpass");
  {
    OtherTrader m(*sim, "muser");
    const int row = QuoteOf(m, "B102000001", "12001", "99.123");
    ASSERT_GT(row, 0);
    TalkFromBoard(row);
    ASSERT_TRUE(Until([] { return Talks().size() == 1; }));
    TP2PForm* w = Talks().front();
    EXPECT_EQ(w->Caption(), "交易洽谈－muser(" + mFirm + ")");
    const exsim::Request sent = Say(w, FromGbk("99.123还能再谈吗"));
    EXPECT_EQ(field(sent, "receiver"), "muser");
    EXPECT_EQ(sent.msg, zFirm + "|99.123还能再谈吗");
  }
  LogOut();

  // muser's terminal: the talk comes in; opened from the board on zuser's quote it is the same
  // window, and his answer goes out of it.
  LogIn("muser", "mpass");
  {
    ASSERT_TRUE(Until([] { return Talks().size() == 1; }));
    TP2PForm* w = Talks().front();
    EXPECT_EQ(w->Caption(), "交易洽谈－zuser(" + zFirm + ")");
    EXPECT_TRUE(Until([&] { return Conversation(w).find("99.123还能再谈吗") != AnsiString::npos; }));
    OtherTrader z(*sim, "zuser");
    const int row = QuoteOf(z, "A101000001", "11001", "99.321");
    ASSERT_GT(row, 0);
    TalkFromBoard(row);
    EXPECT_EQ(Talks(), std::vector<TP2PForm*>{w});
    const exsim::Request sent = Say(w, FromGbk("可以，99.200"));
    EXPECT_EQ(field(sent, "receiver"), "zuser");
    EXPECT_EQ(sent.msg, mFirm + "|可以，99.200");
    const AnsiString both = Conversation(w);
    EXPECT_NE(both.find("99.123还能再谈吗"), AnsiString::npos);
    EXPECT_NE(both.find("可以，99.200"), AnsiString::npos);
  }
  LogOut();

  // zuser again: the answer comes in, and the talk opened from the board is its window.
  LogIn("zuser", "zpass");
  {
    ASSERT_TRUE(Until([] { return Talks().size() == 1; }));
    TP2PForm* w = Talks().front();
    EXPECT_EQ(w->Caption(), "交易洽谈－muser(" + mFirm + ")");
    EXPECT_TRUE(Until([&] { return Conversation(w).find("可以，99.200") != AnsiString::npos; }));
    OtherTrader m(*sim, "muser");
    const int row = QuoteOf(m, "B102000001", "12001", "99.456");
    ASSERT_GT(row, 0);
    TalkFromBoard(row);
    EXPECT_EQ(Talks(), std::vector<TP2PForm*>{w});
    const exsim::Request sent = Say(w, FromGbk("成交"));
    EXPECT_EQ(field(sent, "receiver"), "muser");
    EXPECT_NE(Conversation(w).find("成交"), AnsiString::npos);
  }
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
