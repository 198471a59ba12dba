// The chat windows of a logged-in terminal against the simulator: the terminal's trader with his
// chat area opened from the menu and its manager, fed by the terminal's own polls, and peers who
// post to the chat servlets as other terminals would.
#pragma once

#include <httplib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <cstdlib>

#include "ChatArea.h"
#include "ChatForms.h"
#include "ChatManager.h"
#include "TradingState.h"
#include "PullThread.h"
#include "TextFields.h"
#include "terminal_fixture.h"
#include "Messages.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "exsim.h"
#include "codec.h"
#include "trader_input.h"

// A terminal of another trader: its own session and numbers.
class ChatPeer {
 public:
  ChatPeer(exsim::Server& server, const char* user)
      : user(user), sid(server.OpenSession(user)), client_("127.0.0.1", server.Port()) {}
  AnsiString Post(const std::string& path, const AnsiString& msg, exsim::Fields fields = {}) {
    const std::string encoded = exsim::EncodeMsg(msg.empty() ? user : msg);
    fields.emplace_back("msg", encoded);
    fields.emplace_back("sid", sid);
    fields.emplace_back("request_id", "4242");
    fields.emplace_back("_dessort", "0");
    fields.emplace_back("_md5data", exsim::RequestDigest(encoded));
    fields.emplace_back("_uid", "");
    auto r = client_.Post(("/" + path).c_str(), exsim::BuildForm(fields), "application/x-www-form-urlencoded");
    if (!r) return "<no reply>";
    return exsim::DecodeReply(r->get_header_value("Content-Type"), r->body).value_or("<bad reply>");
  }
  AnsiString Send(const AnsiString& receiver, const char* type, const AnsiString& msg) {
    return Post("zori/p2pmsg/MsgSendServlet.zq", msg, {{"sender", user}, {"receiver", receiver}, {"type", type}});
  }
  AnsiString Enter(const AnsiString& room) {
    AnsiString r = Post("zqchat/GetInRoom.zq", "", {{"curr_region", "x"}, {"room_id", room}, {"person_name", user}, {"real_name", ""}});
    if (r.rfind("!!!", 0) != 0) {
      rp = std::atol(room.c_str());
      cm = std::atol(r.c_str()) + 1;
    }
    return r;
  }
  AnsiString Leave(const AnsiString& room) {
    rp = cm = -1;
    return Post("zqchat/GetOutRoom.zq", "", {{"username", user}, {"room_id", room}});
  }
  // The chat document of one poll with these numbers ("" when nothing came).
  AnsiString Poll(long long pp, long long rp, long long cm) {
    std::string text;
    for (int i = 0; i < 25; ++i) text += std::to_string(2000 + i) + "0000000000";
    const AnsiString reply = Post("zori/common/InfoRequest.zq", text,
                                  {{"pp", std::to_string(pp)}, {"rp", std::to_string(rp)}, {"cm", std::to_string(cm)}});
    const size_t hash = reply.find('#');
    return hash == AnsiString::npos ? AnsiString() : reply.substr(hash + 1);
  }
  // The one-to-one contents that came to this peer.
  std::vector<AnsiString> Received() {
    std::vector<AnsiString> out;
    const AnsiString doc = Poll(pp, rp, cm);
    if (doc.empty()) return out;
    XmlNode root = CreateDOM(doc).DocumentElement();
    for (const XmlNode& p : root.ChildElements("P2PMSG"))
      for (const XmlNode& r : p.ChildElements()) {
        out.push_back(r.GetAttribute("SENDER") + ">" + r.GetAttribute("CONTENT"));
        pp = std::atol(r.GetAttribute("CHAT_NO").c_str()) + 1;
      }
    return out;
  }

  std::string user, sid;
  long long pp = 0, rp = -1, cm = -1;

 private:
  httplib::Client client_;
};

class ChatTest : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    boxes = std::make_unique<ScopedMessageRecorder>();
    LogIn("zuser", "zpass");
    area = qobject_cast<TChatArea*>(form->ResidentWindow("TChatArea"));
    ASSERT_NE(area, nullptr);
    ChooseInMenu("QT");
    ASSERT_TRUE(Until([&] { return area->isVisible() && area->lv_room->topLevelItemCount() > 0; }));
    manager = area->Manager;
    ASSERT_NE(manager, nullptr);
  }
  void TearDown() override {
    self.reset();
    TerminalTest::TearDown();
    boxes.reset();
  }
  // The exchange's chat document queued for the next poll (if one is given), then the terminal
  // run until what its polls brought since has been handled.
  void Feed(const AnsiString& queued = "") {
    if (!queued.empty()) sim->QueueChatXml(queued);
    TwoPollsLater();
    Settle();
  }
  // The terminal's own session, acting as its trader would from another of his windows.
  ChatPeer& Self() {
    if (!self) {
      self = std::make_unique<ChatPeer>(*sim, "zuser");
      self->sid = HttpParameter.Sid;
    }
    return *self;
  }
  static void Settle(int ms = 0) {
    QElapsedTimer t;
    t.start();
    do {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (t.elapsed() < ms);
  }
  TPullThread& Pull() { return *form->pullThread; }
  // The trading state as the exchange pushes it, once the status bar shows its text.
  void TradingState(const char* state, const char* text) {
    sim->Push(2010, state);
    EXPECT_TRUE(Until([&] { return form->tradestatus->text() == FromGbk(text); }));
  }
  std::vector<AnsiString> Texts() const {
    std::vector<AnsiString> out;
    for (const auto& b : (*boxes)->Boxes()) out.push_back(b.text);
    return out;
  }
  QTreeWidgetItem* Room(const char* name) {
    for (int i = 0; i < area->lv_room->topLevelItemCount(); ++i)
      if (area->lv_room->topLevelItem(i)->text(0) == FromGbk(name)) return area->lv_room->topLevelItem(i);
    return nullptr;
  }
  AnsiString Cell(const char* room, int column) {
    QTreeWidgetItem* item = Room(room);
    return item ? ToGbk(item->text(column)) : AnsiString("<no room>");
  }
  void DoubleClick(const char* room) {
    ASSERT_NE(Room(room), nullptr) << room;
    traderinput::DoubleClickItem(area->lv_room, Room(room));
    Settle();
  }
  exsim::Request LastTo(const char* servlet) {
    auto all = sim->TradersRequests();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (it->path.find(servlet) != std::string::npos) return *it;
    return {};
  }
  static AnsiString Field(const exsim::Request& r, const char* name) {
    const std::string* v = r.Field(name);
    return v ? AnsiString(*v) : AnsiString("<none>");
  }
  TCHATForm* RoomWindow() { return qobject_cast<TCHATForm*>(WindowManager->GetWindow("CHAT_Form")); }

  std::unique_ptr<ScopedMessageRecorder> boxes;
  TChatArea* area = nullptr;
  TChatManager* manager = nullptr;
  std::unique_ptr<ChatPeer> self;
};
