// The chat rooms and the one-to-one messages. Rooms come from the table chatrooms (ROOM_ID,
// ROOM_NAME, CREATOR, CONDITION "true" when entry needs the creator's consent, MAX,
// REGION_NAME, MEMBERS the login names joined by "|"). The requests go to the chat servlets by
// path; each poll's chat document is made per session: the CHAT part (the whole room list, and
// for the room the session follows its members and the messages after its number) when
// something changed for it, and the one-to-one records after its number.
#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <cstring>
#include <set>

#include "admin_commands.h"

namespace exsim {
namespace {

// Keeps the chat state in memory behind one mutex and serves it to the chat requests and to the
// session polls. The request handlers and the poll share a single ChatState, and each takes the
// lock and calls Load before it touches the rooms. Changes to rooms or members raise a version,
// which the poll compares with what a session last received to decide whether the room list goes
// out again. New messages do not raise it; the poll finds them by their numbers. Nothing here
// writes back to the table, so later changes live only as long as the state.
struct Room {
  long id = 0;
  AnsiString name, creator, region;
  bool consent = false;
  int max = 0;
  std::vector<AnsiString> members;
};

struct RoomMessage {
  // Numbers run across the rooms together, not per room, and only grow, so the list stays in
  // ascending order. A receiver of "A" means everyone in the room.
  long no = 0, room = 0;
  AnsiString sender, receiver, content, time;
};

struct P2PRecord {
  long no = 0;
  AnsiString sender, receiver, content, type, time;
  std::string session;  // the receiver's session it reached; a later session does not get it again
};

struct Delivered {
  // The version starts at 0 here but at 1 in ChatState, so a session's first poll differs and gets
  // the whole room list. Room -1 stands for no room followed.
  long roomsVersion = 0, room = -1;
  std::chrono::steady_clock::time_point seen;
};

struct ChatState {
  std::mutex mu;
  bool loaded = false;
  std::vector<Room> rooms;
  std::vector<RoomMessage> messages;
  std::vector<P2PRecord> p2p;
  // Filled by MsgSend and read by GetInRoom. Leaving a room does not remove the entry, so an
  // admitted user can come back without asking again.
  std::set<std::pair<AnsiString, long>> admitted;  // user, room ID
  std::map<std::string, Delivered> delivered;      // by session
  long version = 1, lastMessage = 0, lastP2P = 0;

  // The caller must hold mu: the flag is set before the table is read, and the lock keeps a second
  // caller from seeing a half-filled list.
  void Load(Exchange& server) {
    if (loaded) return;
    loaded = true;
    const Table t = server.GetTable("chatrooms");
    for (const auto& row : t.rows) {
      Room r;
      r.id = std::atol(t.Value(row, "ROOM_ID").c_str());
      r.name = t.Value(row, "ROOM_NAME");
      r.creator = t.Value(row, "CREATOR");
      r.consent = t.Value(row, "CONDITION") == "true";
      r.max = std::atoi(t.Value(row, "MAX").c_str());
      r.region = t.Value(row, "REGION_NAME");
      // Split can yield empty parts, which would otherwise count as members against the room's
      // maximum.
      for (const AnsiString& m : Split(t.Value(row, "MEMBERS"), '|'))
        if (!m.empty()) r.members.push_back(m);
      rooms.push_back(std::move(r));
    }
  }
  // The pointer goes into the rooms vector, so it is good only while the lock is held and until a
  // room is added.
  Room* Find(long id) {
    for (Room& r : rooms)
      if (r.id == id) return &r;
    return nullptr;
  }
  Room* FindByName(const AnsiString& name) {
    for (Room& r : rooms)
      if (r.name == name) return &r;
    return nullptr;
  }
};

// At most nine digits, no sign or space, so the largest value, 999999999, fits an int or a long
// when the callers convert it.
bool IsNumber(const AnsiString& s) {
  return !s.empty() && s.size() < 10 && s.find_first_not_of("0123456789") == AnsiString::npos;
}

// An absent field reads the same as an empty one, so callers need only one check.
AnsiString FieldOf(const Call& call, const char* name) {
  const std::string* v = call.request.Field(name);
  return v ? AnsiString(*v) : AnsiString();
}

AnsiString Attr(const char* name, const AnsiString& value) {
  return AnsiString(" ") + name + "=\"" + XmlEscape(value) + "\"";
}

// The ampersand comes last so that text is decoded only once: "&amp;lt;" becomes "&lt;" and not
// "<". The search resumes after the replaced character for the same reason.
AnsiString XmlUnescape(AnsiString s) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : kEntities)
    for (size_t at = s.find(from); at != AnsiString::npos; at = s.find(from, at + 1)) s.replace(at, strlen(from), to);
  return s;
}

// The word boundary keeps a search for NAME from matching inside ROOM_NAME. The name goes into the
// pattern as it is, so it must hold no regex characters. A missing attribute gives an empty
// string.
AnsiString RecordAttribute(const AnsiString& record, const char* name) {
  std::smatch m;
  // The match holds iterators into this string, so it has to outlive m.
  const std::string text = record;
  if (!std::regex_search(text, m, std::regex(std::string("\\b") + name + "=\"([^\"]*)\""))) return {};
  return XmlUnescape(m[1].str());
}

Reply GetInRoom(Call& call, ChatState& s) {
  const AnsiString user = call.session->user;
  if (FieldOf(call, "person_name") != user) return Reply::AppError("E", "114用户不符");
  const AnsiString id = FieldOf(call, "room_id");
  std::lock_guard<std::mutex> lock(s.mu);
  s.Load(call.server);
  Room* r = IsNumber(id) ? s.Find(std::atol(id.c_str())) : nullptr;
  if (!r) return Reply::AppError("E", "114洽谈室不存在");
  const bool member = std::count(r->members.begin(), r->members.end(), user) > 0;
  // Only newcomers are counted out: with a maximum of 2 and two members, a third user is refused
  // while either of the two may enter again.
  if (!member && static_cast<int>(r->members.size()) >= r->max) return Reply::AppError("E", "114该洽谈室已满！");
  // Asked of existing members too, the creator excepted.
  if (r->consent && r->creator != user && !s.admitted.count({user, r->id}))
    return Reply::AppError("E", "114未获洽谈室创建者同意");
  if (!member) {
    r->members.push_back(user);
    ++s.version;
  }
  // The list is in ascending order, so the last match is the room's highest number; 0 when the
  // room has no messages.
  long last = 0;
  for (const RoomMessage& m : s.messages)
    if (m.room == r->id) last = m.no;
  return Reply::Text(std::to_string(last));
}

Reply ChatRoomAdd(Call& call, ChatState& s) {
  const AnsiString record = FieldOf(call, "newroom");
  const AnsiString name = Trim(RecordAttribute(record, "ROOM_NAME"));
  const AnsiString max = RecordAttribute(record, "MAX");
  if (name.empty() || !IsNumber(max) || std::atoi(max.c_str()) < 2) return Reply::Text("ERR:洽谈室数据错误");
  if (RecordAttribute(record, "CREATOR") != call.session->user) return Reply::Text("ERR:创建者不符");
  std::lock_guard<std::mutex> lock(s.mu);
  s.Load(call.server);
  if (s.FindByName(name)) return Reply::Text("ERR:洽谈室[" + name + "]已存在");
  Room r;
  // One above the highest ID in use: rooms 3 and 7 give 8, and an empty list gives 1.
  for (const Room& o : s.rooms) r.id = std::max(r.id, o.id);
  ++r.id;
  r.name = name;
  r.creator = call.session->user;
  r.consent = RecordAttribute(record, "CONDITION") == "true";
  r.max = std::atoi(max.c_str());
  r.region = s.rooms.empty() ? AnsiString("全市场") : s.rooms.front().region;
  // The member list is still empty: the creator has to enter through GetInRoom like anyone else.
  s.rooms.push_back(std::move(r));
  ++s.version;
  return Reply::Text("OK");
}

Reply GetOutRoom(Call& call, ChatState& s) {
  const AnsiString user = FieldOf(call, "username");
  const AnsiString id = FieldOf(call, "room_id");
  std::lock_guard<std::mutex> lock(s.mu);
  s.Load(call.server);
  Room* r = IsNumber(id) ? s.Find(std::atol(id.c_str())) : nullptr;
  if (!r || user != call.session->user) return Reply::Text("退出洽谈室失败");
  auto it = std::find(r->members.begin(), r->members.end(), user);
  if (it == r->members.end()) return Reply::Text("您不在该洽谈室中");
  // The room itself stays, even when its last member leaves.
  r->members.erase(it);
  ++s.version;
  return Reply::Text("success");
}

Reply SendMsg(Call& call, ChatState& s) {
  const AnsiString id = FieldOf(call, "room_id");
  const AnsiString dest = FieldOf(call, "dest");
  const AnsiString text = call.request.msg;
  if (text.empty() || text.size() > 400) return Reply::AppError("E", "信息长度错误");
  std::lock_guard<std::mutex> lock(s.mu);
  s.Load(call.server);
  Room* r = IsNumber(id) ? s.Find(std::atol(id.c_str())) : nullptr;
  if (!r || !std::count(r->members.begin(), r->members.end(), call.session->user))
    return Reply::AppError("E", "您不在该洽谈室中");
  // The number is taken under the lock, which keeps the list in order. "ALL" is stored as "A", the
  // mark ChatDocument looks for.
  s.messages.push_back({++s.lastMessage, r->id, call.session->user, dest == "ALL" ? AnsiString("A") : dest, text,
                        call.server.Clock().Now14()});
  return Reply::Text("0");
}

Reply MsgSend(Call& call, ChatState& s) {
  const AnsiString sender = FieldOf(call, "sender");
  AnsiString receiver = FieldOf(call, "receiver");
  const AnsiString type = FieldOf(call, "type");
  const AnsiString text = call.request.msg;
  if (sender != call.session->user) return Reply::AppError("E", "发送者不符");
  // The receiver by login name or by trader ID (the online list's USER_ID).
  const Trader* to = call.server.scenario().FindTrader(receiver);
  // A login name found above wins; the IDs are tried only when there was none.
  for (const Trader& t : call.server.scenario().traders)
    if (!to && t.id == receiver) to = &t;
  if (!to) return Reply::AppError("E", "接收者不存在");
  // Stored as the login name, since both ChatDocument and the admissions compare against the
  // session's user.
  receiver = to->user;
  if (type != "0" && type != "1") return Reply::AppError("E", "信息类型错误");
  std::lock_guard<std::mutex> lock(s.mu);
  s.Load(call.server);
  if (type == "1") {
    // "2~room|..." from the creator admits the receiver; "4~room|..." invites him.
    const AnsiString code = text.substr(0, text.find('~'));
    // For "2~Bonds|hello" the code is "2", the rest "Bonds|hello" and the room name "Bonds".
    // Without a "|" the whole rest is the name. The message is stored below whether or not it
    // admits anyone.
    const AnsiString rest = text.find('~') == AnsiString::npos ? AnsiString() : text.substr(text.find('~') + 1);
    Room* r = s.FindByName(rest.substr(0, rest.find('|')));
    if ((code == "2" || code == "4") && r && r->creator == sender) s.admitted.insert({receiver, r->id});
  }
  s.p2p.push_back({++s.lastP2P, sender, receiver, text, type, call.server.Clock().Now14()});
  return Reply::Text("0");
}

// Builds the answer to one poll; an empty string means there is nothing new. It also updates what
// the session has been given, so two calls in a row can differ.
AnsiString ChatDocument(ChatState& s, Exchange& server, const Session& session) {
  std::lock_guard<std::mutex> lock(s.mu);
  s.Load(server);
  if (session.trader && session.trader->type == "B") return {};
  // what the sessions that no longer poll were given is forgotten
  const auto now = std::chrono::steady_clock::now();
  // This runs before the session's own entry is fetched, so one that returns after more than 15
  // minutes starts afresh and gets the room list again.
  for (auto it = s.delivered.begin(); it != s.delivered.end();)
    it = now - it->second.seen > std::chrono::minutes(15) ? s.delivered.erase(it) : std::next(it);
  Delivered& d = s.delivered[session.sid];
  d.seen = now;
  AnsiString chat;
  const Room* followed = session.rp >= 0 ? s.Find(static_cast<long>(session.rp)) : nullptr;
  AnsiString messages;
  long lastShown = -1;
  if (followed && session.cm >= 0)
    for (const RoomMessage& m : s.messages) {
      // The session's number is the lowest still wanted: with cm 5, message 5 is included. The
      // user's own messages are left out. Messages repeat on later polls until the session's
      // number moves past them.
      if (m.room != followed->id || m.no < session.cm || m.sender == session.user) continue;
      if (m.receiver != "A" && m.receiver != session.user) continue;
      messages += "<R" + Attr("SENDER", m.sender) + Attr("RECEIVER", m.receiver) + Attr("CONTENT", m.content) +
                  Attr("SEND_TIME", m.time) + Attr("I", std::to_string(m.no)) + "/>";
      lastShown = m.no;
    }
  const long room = followed ? followed->id : -1;
  // Three reasons to send the part: the rooms changed, the session follows another room, or there
  // are messages to show. Message numbers start at 1, so -1 safely means none.
  if (d.roomsVersion != s.version || d.room != room || lastShown >= 0) {
    d.roomsVersion = s.version;
    d.room = room;
    chat = "<CHAT>";
    if (lastShown >= 0) chat += "<MSG>" + messages + "</MSG>";
    if (followed) {
      chat += "<ROOMP>";
      for (const AnsiString& m : followed->members) {
        const Trader* t = server.scenario().FindTrader(m);
        const Participant* p = t ? server.scenario().FindParticipant(t->participant) : nullptr;
        chat += "<R" + Attr("USERID", m) + Attr("MEMBERNAME", p ? p->name : AnsiString("未知")) +
                Attr("REALNAME", t ? t->name : AnsiString("未知")) + "/>";
      }
      chat += "</ROOMP>";
    }
    chat += "<ROOM>";
    for (const Room& r : s.rooms)
      chat += "<R" + Attr("ROOM_NAME", r.name) + Attr("ROOM_ID", std::to_string(r.id)) +
              Attr("PEOPLE_COUNT", std::to_string(r.members.size())) + Attr("MAX", std::to_string(r.max)) +
              Attr("CREATOR", r.creator) + Attr("CONDITION", r.consent ? "true" : "false") + Attr("FLAG", "0") +
              Attr("REGION_NAME", r.region) + "/>";
    chat += "</ROOM></CHAT>";
  }
  AnsiString p2p;
  for (P2PRecord& r : s.p2p)
    if (r.receiver == session.user && r.no >= session.pp && (r.session.empty() || r.session == session.sid)) {
      // The first session to receive a record claims it. That session can be given it again while
      // its number has not passed it, but another session of the same user cannot.
      r.session = session.sid;
      p2p += "<R" + Attr("SENDER", r.sender) + Attr("RECEIVER", r.receiver) + Attr("CONTENT", r.content) +
             Attr("SEND_TIME", r.time) + Attr("MSG_TYPE", r.type) + Attr("CHAT_NO", std::to_string(r.no)) + "/>";
    }
  if (!p2p.empty()) p2p = "<P2PMSG>" + p2p + "</P2PMSG>";
  if (chat.empty() && p2p.empty()) return {};
  return "<Root>" + chat + p2p + "</Root>";
}

}  // namespace

void RegisterChatCommands(Exchange& server) {
  // Each handler's lambda holds a share of the state, so it outlives this function.
  auto s = std::make_shared<ChatState>();
  auto bind = [&](const char* path, Reply (*f)(Call&, ChatState&)) {
    server.RegisterCommand("", [s, f](Call& call) { return f(call, *s); }, path);
  };
  bind("zqchat/GetInRoom.zq", GetInRoom);
  bind("zqchat/ChatRoomAdd.zq", ChatRoomAdd);
  bind("zqchat/GetOutRoom.zq", GetOutRoom);
  bind("zqchat/SendMsg.zq", SendMsg);
  bind("p2pmsg/MsgSendServlet.zq", MsgSend);
  // The chat source keeps a plain pointer, so the server must exist for as long as the source may
  // be called.
  Exchange* owner = &server;
  server.SetChatSource([s, owner](const Session& session) { return ChatDocument(*s, *owner, session); });
}

}  // namespace exsim
