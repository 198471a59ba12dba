// The chat windows against the simulator: the window's user with the chat area and its
// manager, fed by polls of his session, and peers who post to the chat servlets as other
// terminals would.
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
#include "admin_fixture.h"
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

class ChatTest : public AdminTest {
 protected:
  void SetUp() override {
    Start("zuser");
    TradingStatusSource() = [this] { return status; };
    area = new TChatArea();
    manager = std::make_unique<TChatManager>();
    manager->PullOf = [this] { return &pull; };
    area->InitRegions(sim->scenario().initParts.at(18), manager.get());
    area->show();
    Feed();
  }
  void TearDown() override {
    delete WindowManager;
    WindowManager = new CWindowManager();
    delete area;
    manager.reset();
    self.reset();
    TradingStatusSource() = {};
    Stop();
  }
  // One poll of the window user's session with the pull thread's numbers, handed to the
  // manager as the pull thread would, then the queued work.
  void Feed(const AnsiString& queued = "") {
    if (!queued.empty()) sim->QueueChatXml(queued);
    if (!self) {
      self = std::make_unique<ChatPeer>(*sim, "zuser");
      self->sid = HttpParameter.Sid;
    }
    const AnsiString doc = self->Poll(pp, pull.State().roomPeople, pull.State().chatMsgNo);
    if (!doc.empty()) {
      XmlNode root = CreateDOM(doc).DocumentElement();
      for (const XmlNode& c : root.ChildElements("CHAT")) manager->OnChatMsg(c);
      for (const XmlNode& p : root.ChildElements("P2PMSG")) {
        if (p.LastChild()) pp = std::atol(p.LastChild().GetAttribute("CHAT_NO").c_str()) + 1;
        manager->OnP2PMsg(p);
      }
    }
    Settle();
  }
  static void Settle(int ms = 0) {
    QElapsedTimer t;
    t.start();
    do {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (t.elapsed() < ms);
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
    auto all = sim->Requests();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (it->path.find(servlet) != std::string::npos) return *it;
    return {};
  }
  static AnsiString Field(const exsim::Request& r, const char* name) {
    const std::string* v = r.Field(name);
    return v ? AnsiString(*v) : AnsiString("<none>");
  }
  TCHATForm* RoomWindow() { return qobject_cast<TCHATForm*>(WindowManager->GetWindow("CHAT_Form")); }

  AnsiString status = "系统已开盘";
  TPullThread pull;
  long long pp = 0;
  TChatArea* area = nullptr;
  std::unique_ptr<TChatManager> manager;
  std::unique_ptr<ChatPeer> self;
};
