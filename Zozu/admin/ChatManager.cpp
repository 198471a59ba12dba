/*
 * Connects the chat area's room list, buttons and timer with the chat windows and the pushed XML
 * records. A double-click on a room enters it through EnterRoom or, when its creator must consent,
 * opens the request form; the answer returns as a one-to-one record that OnP2PMsg hands to
 * ControlMessage. The request or invitation under way is held in FRequestPending, FIsInvitation
 * and the stored names until an answer or the timer ends it. Consent is kept by room ID in
 * FAdmissions, because UpdateRoomList rebuilds the rows on each push. BindControls supplies the
 * controls, and later code checks them for null.
 */
#include "ChatManager.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QPushButton>

#include "KitCommon.h"
#include "ChatArea.h"
#include "ChatForms.h"
#include "Controls.h"
#include "Exceptions.h"
#include "GbkText.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "Numbers.h"
#include "PullThread.h"
#include "StockString.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {
// A cell's text turned back to GBK, so that it can be compared with server text and with the
// literals used here.
AnsiString Sub(const QTreeWidgetItem* item, int column) { return ToGbk(item->text(column)); }

// A whole number of the server's text, or AppException in the system's words.
int Integer(const AnsiString& text) { return IntOfText(text); }

// Characters from..to (1-based, inclusive) of a time text; empty beyond its end.
AnsiString Chars(const AnsiString& s, size_t from, size_t to) {
  // Positions are 1-based while substr counts from 0: characters 3 to 4 of "123456" are substr(2,
  // 2), "34". A text that ends inside the range gives the part that is there.
  return from > s.size() ? AnsiString() : s.substr(from - 1, to - from + 1);
}
}  // namespace

void ShowPushNotice(const AnsiString& text) {
  // The text is captured by value because the queued call runs later from the event loop, when the
  // caller's string may be gone.
  QMetaObject::invokeMethod(qApp, [text] { ShowInfoOwned(nullptr, text); }, Qt::QueuedConnection);
}

TChatManager::TChatManager() = default;

TChatManager::~TChatManager() {
  // The timer belongs to the chat area and may already be destroyed, in which case the QPointer
  // reads null.
  if (FRequestTimer) FRequestTimer->stop();
}

void TChatManager::BindControls(const AnsiString& regionText, QTreeWidget* lv_region, QTreeWidget* lv_room,
                                QTreeWidget*, QPushButton*, QPushButton* btn_New, QPushButton* btn_Locate,
                                QTimer* timer) {
  FRequestTimer = timer;
  FRequestTimer->stop();
  // A request or invitation may wait 60000 ms, one minute, for its answer. The timer repeats by
  // itself, so RequestTimeout and EndPending have to stop it.
  FRequestTimer->setInterval(60000);
  FRequestTimer->setSingleShot(false);
  connect(FRequestTimer, &QTimer::timeout, this, &TChatManager::RequestTimeout);
  connect(btn_New, &QPushButton::clicked, this, [this] { btn_NewClick(); });
  connect(btn_Locate, &QPushButton::clicked, this, [this] { btn_LocateClick(); });
  FRegionList = lv_region;
  FRegionList->clear();
  XmlNode root = CreateDOM(regionText).DocumentElement();
  for (const XmlNode& r : root.ChildElements()) {
    auto* item = new QTreeWidgetItem(FRegionList);
    // A region without a name is listed as "0", the same filler that the other XML readers here
    // use for a missing attribute.
    item->setText(0, FromGbk(r.HasAttribute("REGION_NAME") ? r.GetAttribute("REGION_NAME") : AnsiString("0")));
  }
  FRoomList = lv_room;
  connect(FRoomList, &QTreeWidget::itemDoubleClicked, this, [this] { lv_roomDblClick(); });
  connect(FRoomList, &QTreeWidget::itemSelectionChanged, this, [this] { lv_roomSelected(); });
}

// Returns the window of one pair of talkers, creating it at the first call. The key is both texts
// joined: "u1" and "u2(F)" give "u1u2(F)", so a later message with the same label lands in the
// same window. Without a window manager nothing can be looked up and each call makes a new form.
TP2PForm* TChatManager::OpenP2PForm(const AnsiString& sender, const AnsiString& peerLabel) {
  const AnsiString key = sender + peerLabel;
  auto* form = WindowManager ? qobject_cast<TP2PForm*>(WindowManager->GetWindow(key)) : nullptr;
  if (form == nullptr) {
    form = new TP2PForm(ChatWindowsOwner());
    form->Init(sender, peerLabel);
    if (WindowManager) WindowManager->AddWindow(key, form);
  }
  form->show();
  return form;
}

// Looks the trader ID up in the first field of each online record and takes the second field as
// the login name. The query is sent synchronously, so the result can be read right after
// SendQuiet.
AnsiString TChatManager::UserOfTrader(const AnsiString& traderId) {
  THttpClient client;
  client.SetParameter("cmd", "3076");
  client.SendQuiet("zori/logic/query/QueryServlet.zq", "");
  // The online list's records: USER_ID, USER_NAME and six more fields.
  constexpr size_t kOnlineUserWidth = 8;
  AnsiString user;
  mox::ForEachRecord(client.GetResult(), kOnlineUserWidth, [&](mox::StockString& r) {
    // The walk goes on to the last record; the test on user keeps the first match that has a name.
    if (user.empty() && Trim(r.Item(1)) == traderId) user = Trim(r.Item(2));
  });
  return user.empty() ? traderId : user;
}

TP2PForm* TChatManager::OpenP2PFormForTrader(const AnsiString& traderId, const AnsiString& firm) {
  // The label has the form name(firm), the one OnP2PMsg builds from sender and label. Both must
  // stay alike, or the peer's replies would open a second window.
  return OpenP2PForm(LoginUserName, UserOfTrader(traderId) + "(" + firm + ")");
}

// Adds a message as two paragraphs, a coloured heading with sender, receiver and time and a black,
// further indented body. It writes through its own cursor at the document's end, so the user's
// cursor and selection in the view are not used as the insertion point.
void TChatManager::AppendMessage(QTextEdit* rich, const AnsiString& sender, const AnsiString& receiver,
                                 const AnsiString& time, const AnsiString& text, const QColor& colour) {
  QTextCursor c(rich->document());
  c.movePosition(QTextCursor::End);
  QTextBlockFormat head;
  head.setAlignment(Qt::AlignLeft);
  head.setTextIndent(1);
  QTextCharFormat headChars;
  headChars.setForeground(colour);
  // Leaves an empty paragraph between this message and the one before it.
  if (!rich->document()->isEmpty()) c.insertBlock();
  c.insertBlock(head, headChars);
  // ShowRoomMessages has already replaced its own marker "A", so this covers callers that pass
  // "ALL".
  const AnsiString shown = receiver == "ALL" ? AnsiString("所有人") : receiver;
  // Plain text: what a peer writes is never read as markup.
  c.insertText(FromGbk(sender + "对" + shown + "说(" + time + ")："), headChars);
  QTextBlockFormat body;
  body.setAlignment(Qt::AlignLeft);
  body.setTextIndent(10);
  QTextCharFormat bodyChars;
  bodyChars.setForeground(Qt::black);
  c.insertBlock(body, bodyChars);
  c.insertText(FromGbk(text), bodyChars);
  // Scrolls to the end after the insertion, when the scroll bar's maximum already counts the new
  // lines.
  rich->verticalScrollBar()->setValue(rich->verticalScrollBar()->maximum());
}

// Also tells whether a room is open: the callers take an empty name as no room and then let the
// user enter another.
AnsiString TChatManager::OpenRoomName() const {
  auto* w = WindowManager ? qobject_cast<TCHATForm*>(WindowManager->GetWindow("CHAT_Form")) : nullptr;
  return w ? w->RoomName : AnsiString();
}

QTreeWidgetItem* TChatManager::RoomItem(const AnsiString& name) const {
  if (!FRoomList) return nullptr;
  for (int i = 0; i < FRoomList->topLevelItemCount(); ++i)
    if (Sub(FRoomList->topLevelItem(i), kRoomName) == name) return FRoomList->topLevelItem(i);
  return nullptr;
}

// A room that is not listed counts as not full. With 5 people and a maximum of 5 the result is
// true; a count that is no number raises from Integer.
bool TChatManager::IsRoomFull(const AnsiString& roomName) {
  QTreeWidgetItem* item = RoomItem(roomName);
  return item && Integer(Sub(item, kRoomCount)) == Integer(Sub(item, kRoomMax));
}

// The values are matched to chat_info by position: region, name, creator, ID. All four are the
// same type, so a changed order would still compile and send the wrong values.
chat_info TChatManager::MakeRoomInfo() const { return {FRoomRegion, FRoomName, FRoomCreator, FRoomId}; }

// There is one room window, registered as "CHAT_Form" and reused for whichever room is entered. It
// is created without being shown; EnterRoom shows it, while pushed messages and members can fill
// it beforehand.
TCHATForm* TChatManager::GetRoomWindow() {
  auto* w = WindowManager ? qobject_cast<TCHATForm*>(WindowManager->GetWindow("CHAT_Form")) : nullptr;
  if (w == nullptr) {
    w = new TCHATForm(ChatWindowsOwner());
    if (WindowManager) WindowManager->AddWindow("CHAT_Form", w);
  }
  return w;
}

// The form is registered under a fixed key because UpdateRoomList looks it up there, to tell it
// when the room being created appears in the pushed list.
void TChatManager::btn_NewClick() {
  auto* w = WindowManager ? qobject_cast<TADDROOMForm*>(WindowManager->GetWindow("ADDROOMForm")) : nullptr;
  if (w == nullptr) {
    w = new TADDROOMForm(ChatWindowsOwner());
    if (WindowManager) WindowManager->AddWindow("ADDROOMForm", w);
  }
  w->exec();
}

void TChatManager::btn_LocateClick() {
  auto* w = new TDWFJForm(this, ChatWindowsOwner());
  if (WindowManager) WindowManager->AddWindowAuto(w);
  w->exec();
}

void TChatManager::lv_roomSelected() {
  QTreeWidgetItem* item = FRoomList ? FRoomList->currentItem() : nullptr;
  // After a deselection Qt can still report a current item, so isSelected is checked as well;
  // otherwise the ID of a row no longer selected would be kept.
  FSelectedRoomId = item && item->isSelected() ? Sub(item, kRoomId) : AnsiString();
}

// Decides what a double-click does: an accepted invitation goes first, then the row's own room is
// entered or asked for. Every refusal is thrown as an AppException and shown by the one handler at
// the end.
void TChatManager::lv_roomDblClick() {
  try {
    if (!FInvitedRoom.empty()) {
      EnterInvitedRoom();
      return;
    }
    QTreeWidgetItem* item = FRoomList ? FRoomList->currentItem() : nullptr;
    if (item == nullptr) return;
    // The row is copied into the members first, since MakeRoomInfo and the checks below read them.
    // Later pushes rebuild the list and delete the item.
    FRoomRegion = Sub(item, kRoomRegion);
    FRoomName = Sub(item, kRoomName);
    FRoomCreator = Sub(item, kRoomCreator);
    FRoomId = Sub(item, kRoomId);
    const bool consent = Sub(item, kRoomConsent) == "是", mayEnter = Sub(item, kRoomMayEnter) == "是";
    // While an answer is awaited, no second request for consent is started, because there is a
    // single set of pending fields. Rooms that need no consent, or already gave it, can still be
    // entered.
    if (consent && !mayEnter && FRequestPending)
      throw AppException((FIsInvitation ? "用户" + FInvitee : FRequestRoomName) + "还没有回答，不能申请加入洽谈室！");
    const AnsiString open = WindowManager && WindowManager->GetWindow("CHAT_Form") ? OpenRoomName() : AnsiString();
    // One room at a time: with "R1" open, a double-click on "R2" asks the user to leave "R1", and
    // one on "R1" says he is already there. The name "0" is what the list shows for a room that
    // came without one.
    if (FRoomName != "0" && open != "0" && !open.empty()) {
      if (open != FRoomName) throw AppException("当前正在洽谈室\"" + open + "\"中,请先退出！");
      throw AppException("当前已在洽谈室\"" + open + "\"中！");
    }
    if (Integer(Sub(item, kRoomCount)) == Integer(Sub(item, kRoomMax))) throw AppException("该聊天室已满！");
    // Three cases need no request: the user's own room, a room that has admitted him, and a room
    // open to everybody.
    if (FRoomCreator == LoginUserName || mayEnter || !consent) {
      EnterRoom("normal", MakeRoomInfo());
      return;
    }
    // Remembered for the answer: ControlMessage accepts "2" or "3" for this room name alone, and
    // the time-out notice shows it.
    FRequestRoomName = FRoomName;
    FIsInvitation = false;
    auto* sq = WindowManager ? qobject_cast<TSQForm*>(WindowManager->GetWindow("TSQForm")) : nullptr;
    if (sq == nullptr) {
      sq = new TSQForm(ChatWindowsOwner());
      if (WindowManager) WindowManager->AddWindow("TSQForm", sq);
    }
    sq->SetMode(0, FRoomName, FRoomCreator, "请求进入洽谈室", "洽谈室创建者");
    sq->show();
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

// Follows the invitation in FInvitedRoom, with failures thrown to the caller instead of shown. The
// room is found by name, as the invitation gives no ID, and its other data come from the list row.
void TChatManager::EnterInvitedRoom() {
  QTreeWidgetItem* item = RoomItem(FInvitedRoom);
  // An invitation to a room that is not listed cannot be followed.
  if (item == nullptr) throw AppException("洽谈室[" + FInvitedRoom + "]不存在！");
  if (Integer(Sub(item, kRoomCount)) == Integer(Sub(item, kRoomMax))) throw AppException("该聊天室已满！");
  FRoomId = Sub(item, kRoomId);
  FRoomName = FInvitedRoom;
  FRoomRegion = Sub(item, kRoomRegion);
  // Marked both here and in the row: the row serves until the next push, and FAdmissions lets
  // UpdateRoomList set the column again on the rebuilt row.
  FAdmissions[FRoomId] = "Y";
  FRoomCreator = Sub(item, kRoomCreator);
  item->setText(kRoomMayEnter, u"是"_s);
  const AnsiString open = OpenRoomName();
  // Being in the invited room itself is no obstacle, unlike in lv_roomDblClick; the entry is then
  // simply sent again.
  if (FRoomName != "0" && !open.empty() && open != "0" && open != FRoomName)
    throw AppException("当前正在洽谈室\"" + open + "\"中,请先退出！");
  const AnsiString room = FInvitedRoom;
  // Cleared before the attempt, so that even after a failed entry the next double-click goes by
  // the chosen row. The copy in room is for the error text.
  FInvitedRoom.clear();
  AnsiString failure;
  // A failed entry is reported by the answer, which then refuses the invitation.
  if (!EnterRoom("normal", MakeRoomInfo(), &failure)) throw AppException("进入洽谈室[" + room + "]失败：" + failure);
}

// Asks the server for entry, moves the pull thread to the room and then fills and shows the room
// window. The window is touched last, so after a refused request it still names the room it had
// before.
bool TChatManager::EnterRoom(const AnsiString&, const chat_info& room, AnsiString* failure) {
  THttpClient client;
  try {
    client.SetParameter("curr_region", room.region);
    client.SetParameter("room_id", room.room_id);
    client.SetParameter("person_name", LoginUserName);
    client.SetParameter("real_name", "");
    client.SetWaitForm("进入洽谈室窗口", "正在进入洽谈室...");
    client.SendForm("/zqchat/GetInRoom.zq", "");
    // Both numbers are read before the pull thread is told: a bad reply follows no room.
    const int last = Integer(Trim(client.GetResult()));
    const int id = Integer(room.room_id);
    if (TPullThread* pull = Pull()) {
      pull->SetRoomPeopleNo(id);
      // The reply is the number of the last message, and pulling starts after it: a reply of "41"
      // sets 42.
      pull->SetMaxChatMsgNo(last + 1);
    }
    TCHATForm* w = GetRoomWindow();
    w->RoomId = room.room_id;
    w->RoomName = room.room_name;
    w->RoomOwner = room.creator;
    w->RegionName = room.region;
    w->SetCaption("　洽谈室－" + room.room_name + "（室主" + room.creator + "）");
    w->show();
    return true;
  } catch (const std::exception& e) {
    if (failure) {
      *failure = ExceptionMessage(e);
      return false;
    }
    // Shown for code 114 and for a failure without a code; other codes say nothing.
    const AnsiString err = client.GetErrMsg();
    int code = 0;
    // The code is the first three characters of the error text. A text shorter than that, or one
    // that does not start with a number, counts as having no code.
    if (err.size() < 3 || !TryStrToInt(err.substr(0, 3), code) || code == 114) ShowException(e);
    return false;
  }
}

void TChatManager::StartRequestTimer() {
  FRequestPending = true;
  // Calling start() on an active QTimer would begin the minute anew, so a running one is left
  // alone.
  if (FRequestTimer && !FRequestTimer->isActive()) FRequestTimer->start();
}

void TChatManager::RequestTimeout() {
  // Cleared before the notice is shown, so an answer handled from here on is ignored by
  // ControlMessage.
  FRequestPending = false;
  if (FRequestTimer) FRequestTimer->stop();
  ShowInfoOwned(nullptr, FIsInvitation ? "向用户[" + FInvitee + "]的邀请超时！"
                                       : "向洽谈室[" + FRequestRoomName + "]的请求超时！");
  // Reset after the notice, because the flag chooses between its invitation and request texts.
  FIsInvitation = false;
}

// Takes one push, whose parts MSG, ROOMP and ROOM are handled in turn, each method picking its own
// part.
void TChatManager::OnChatMsg(const XmlNode& chat) {
  ShowRoomMessages(chat);
  UpdateRoomMembers(chat);
  UpdateRoomList(chat);
}

void TChatManager::ShowRoomMessages(const XmlNode& chat) {
  XmlNodeList parts = chat.ChildElements("MSG");
  if (parts.empty()) return;
  long next = 0;
  TCHATForm* w = GetRoomWindow();
  for (const XmlNode& m : parts.front().ChildElements()) {
    // One bad record is skipped; the others are shown.
    try {
      auto attr = [&](const char* n) { return m.HasAttribute(n) ? m.GetAttribute(n) : AnsiString("0"); };
      AnsiString receiver = attr("RECEIVER");
      if (receiver == "A") receiver = "所有人";
      const AnsiString t = attr("SEND_TIME");
      // Characters 9 to 14 hold the time of day: "093015" becomes "09:30:15". A missing time, read
      // as "0", gives "::".
      const AnsiString time = Chars(t, 9, 10) + ":" + Chars(t, 11, 12) + ":" + Chars(t, 13, 14);
      // The last record whose number can be read decides where pulling goes on: records 40 and 41
      // lead to 42. It is set before the display, so a record that fails to be shown is still
      // counted.
      next = Integer(attr("I")) + 1L;
      AppendMessage(w->pRich, attr("SENDER"), receiver, time, attr("CONTENT"), QColor(255, 0, 0));
    } catch (const std::exception&) {
    }
  }
  if (TPullThread* pull = Pull()) pull->SetMaxChatMsgNo(next);
}

// Replaces the member list and reports who came and went by comparing the names before and after.
// The old names have to be collected before the list is cleared.
void TChatManager::UpdateRoomMembers(const XmlNode& chat) {
  XmlNodeList parts = chat.ChildElements("ROOMP");
  if (parts.empty()) return;
  TCHATForm* w = GetRoomWindow();
  std::vector<AnsiString> old, fresh;
  for (int i = 0; i < w->ListView->topLevelItemCount(); ++i) old.push_back(Sub(w->ListView->topLevelItem(i), 0));
  w->ListView->clear();
  // The chosen receiver is remembered by name, since its index may differ after the refill. If
  // that user has left, the choice falls back to the entry for everybody.
  const AnsiString chosen = w->ComboBox_receiver->Text();
  w->ComboBox_receiver->Items.Clear();
  for (const XmlNode& m : parts.front().ChildElements()) {
    auto attr = [&](const char* n, const char* d) { return Trim(m.HasAttribute(n) ? m.GetAttribute(n) : AnsiString(d)); };
    const AnsiString id = attr("USERID", "0");
    auto* item = new QTreeWidgetItem(w->ListView);
    item->setText(0, FromGbk(id));
    item->setText(1, FromGbk(attr("MEMBERNAME", "未知").substr(0, 8)));
    item->setText(2, FromGbk(attr("REALNAME", "未知")));
    // The user himself is listed as a member but not offered as a receiver.
    if (id != LoginUserName) w->ComboBox_receiver->Items.Add(id);
    fresh.push_back(id);
  }
  w->ComboBox_receiver->Items.Add("所有人");
  const int again = w->ComboBox_receiver->Items.IndexOf(chosen);
  w->ComboBox_receiver->SetItemIndex(again >= 0 ? again : w->ComboBox_receiver->Items.IndexOf("所有人"));
  // Strikes out names present on both sides by writing "NULL" over the pair; what remains has left
  // or arrived. Old a, b and new b, c strike out b, so a is reported as gone and c as new. The
  // break makes one old entry use up one new entry.
  for (AnsiString& o : old)
    for (AnsiString& n : fresh)
      if (o == n) {
        o = n = "NULL";
        break;
      }
  for (const AnsiString& o : old)
    if (o != "NULL") w->Memo->appendPlainText(FromGbk(o + "离开了！"));
  for (const AnsiString& n : fresh)
    if (n != "NULL") w->Memo->appendPlainText(FromGbk(n + "进来了！"));
}

// Rebuilds the room list from the push and puts the selection back by room ID, because the old
// items are deleted and positions may change.
void TChatManager::UpdateRoomList(const XmlNode& chat) {
  if (!FRoomList) return;
  // The selected room survives the refresh (emptying the list would clear it).
  const AnsiString keep = FSelectedRoomId;
  // Clearing can fire itemSelectionChanged, and lv_roomSelected would then empty FSelectedRoomId;
  // hence the copy taken before and written back after.
  FRoomList->clear();
  FSelectedRoomId = keep;
  XmlNodeList parts = chat.ChildElements("ROOM");
  if (parts.empty()) {
    // Without a ROOM part the list stays empty, but the remembered ID lets a later push select the
    // room again.
    FSelectedRoomId = keep;
    return;
  }
  auto* adding = WindowManager ? qobject_cast<TADDROOMForm*>(WindowManager->GetWindow("ADDROOMForm")) : nullptr;
  for (const XmlNode& r : parts.front().ChildElements()) {
    auto attr = [&](const char* n) { return r.HasAttribute(n) ? r.GetAttribute(n) : AnsiString("0"); };
    auto* item = new QTreeWidgetItem(FRoomList);
    const AnsiString name = attr("ROOM_NAME"), id = attr("ROOM_ID"), creator = attr("CREATOR");
    item->setText(kRoomName, FromGbk(name));
    // The name of the room being created has turned up in the pushed list, which tells the waiting
    // form that the server has it.
    if (adding && !adding->CreatingName.empty() && adding->CreatingName == name) adding->RoomArrived();
    const bool consent = attr("CONDITION") == "true";
    item->setText(kRoomCreator, FromGbk(creator));
    item->setText(kRoomCount, FromGbk(attr("PEOPLE_COUNT")));
    item->setText(kRoomConsent, consent ? u"是"_s : u"否"_s);
    // Entry without asking is possible when no consent is needed, when it was given earlier or
    // when the user created the room. lv_roomDblClick reads the result from this column.
    const bool may = !consent || !FAdmissions[id].empty() || creator == LoginUserName;
    item->setText(kRoomMayEnter, may ? u"是"_s : u"否"_s);
    item->setText(kRoomId, FromGbk(id));
    item->setText(kRoomRegion, FromGbk(attr("REGION_NAME")));
    item->setText(kRoomMax, FromGbk(attr("MAX")));
  }
  if (!keep.empty()) {
    for (int i = 0; i < FRoomList->topLevelItemCount(); ++i)
      if (Sub(FRoomList->topLevelItem(i), kRoomId) == keep) {
        FRoomList->setCurrentItem(FRoomList->topLevelItem(i));
        break;
      }
    // Set again because selecting a row runs lv_roomSelected; a room missing from this push also
    // stays remembered.
    FSelectedRoomId = keep;
  }
}

// Ends the wait after an answer. The stored names stay, since without FRequestPending they no
// longer match anything in ControlMessage.
void TChatManager::EndPending() {
  if (FRequestTimer) FRequestTimer->stop();
  FRequestPending = false;
  FIsInvitation = false;
}

// Handles requests, invitations and their answers, sent as code~subject|remark: "1~R1|hello" gives
// code "1", subject "R1" and remark "hello". "1" asks to enter a room and "4" invites; both open a
// form for the user to reply. "2" and "3" accept or refuse a request, "5" and "6" an invitation.
void TChatManager::ControlMessage(const AnsiString& sender, const AnsiString& content) {
  // The second byte of a GBK character can have the value of "~" or "|", so a plain byte search
  // could cut a character in two.
  const size_t tilde = gbk::Find(content, "~");
  const AnsiString code = content.substr(0, tilde);
  const AnsiString rest = tilde == AnsiString::npos ? AnsiString() : content.substr(tilde + 1);
  const size_t bar = gbk::Find(rest, "|");
  const AnsiString subject = rest.substr(0, bar);
  const AnsiString remark = bar == AnsiString::npos ? AnsiString() : rest.substr(bar + 1);
  if (code == "1" || code == "4") {
    auto* w = new TJSQQForm(code == "4" ? 1 : 0, ChatWindowsOwner());
    if (WindowManager) WindowManager->AddWindowAuto(w);
    w->Edt_Sender->SetText(sender);
    w->Edt_fuyan->SetText(remark);
    w->Edt_RoomName->SetText(subject);
    if (code == "4") w->SetCaption("响应邀请请求");
    // Started before the form is shown, so its time runs from the arrival of the message.
    w->Timer1->start();
    w->show();
    return;
  }
  // An answer ends only what it answers: "2"/"3" from the creator of the requested room,
  // "5"/"6" from the invited user.
  if (code == "2" || code == "3") {
    QTreeWidgetItem* item = RoomItem(subject);
    // The creator is compared only while the room is listed; for a vanished room the name alone
    // decides, so that the user still hears the answer.
    const bool answers = FRequestPending && !FIsInvitation && subject == FRequestRoomName &&
                         (item == nullptr || Sub(item, kRoomCreator) == sender);
    if (!answers) return;
    EndPending();
    if (code == "3") {
      ShowPushNotice("洽谈室[" + subject + "]拒绝你的请求！");
      return;
    }
    if (item == nullptr) {
      ShowPushNotice("洽谈室[" + subject + "]接受你的请求，但该洽谈室已不在列表中！");
      return;
    }
    // Consent does not enter the room by itself: it is recorded, and the user then double-clicks
    // the row. Storing it by ID carries it over the next rebuild of the list.
    FAdmissions[Sub(item, kRoomId)] = "Y";
    item->setText(kRoomMayEnter, u"是"_s);
    ShowPushNotice("洽谈室[" + subject + "]接受你的请求！");
    const AnsiString open = OpenRoomName();
    if (FRoomName != "0" && !open.empty() && open != "0" && open != FRoomName)
      ShowPushNotice("无法进入洽谈室[" + subject + "],当前正在洽谈室\"" + open + "\"中,请先退出！");
    return;
  }
  if (code == "5" || code == "6") {
    // The answer may come under the trader ID or the login name. An unknown login name is empty
    // and must not match a record with an empty sender, hence the test.
    const bool invitee = sender == FInvitee || (!FInviteeUser.empty() && sender == FInviteeUser);
    if (!FRequestPending || !FIsInvitation || !invitee) return;
    EndPending();
    ShowPushNotice("用户[" + subject + (code == "5" ? "]接受你的邀请！" : "]拒绝你的邀请！"));
  }
}

// Sorts the pushed one-to-one records by MSG_TYPE: "0" is talk and goes to the peer's window, "1"
// is a control message. Other types, and records with a negative CHAT_NO, are passed over.
void TChatManager::OnP2PMsg(const XmlNode& p2p) {
  for (const XmlNode& r : p2p.ChildElements()) {
    // Each record on its own: a bad one does not drop the rest.
    try {
      auto attr = [&](const char* n, const char* d) { return r.HasAttribute(n) ? r.GetAttribute(n) : AnsiString(d); };
      if (Integer(attr("CHAT_NO", "0")) < 0) continue;
      const AnsiString sender = attr("SENDER", "0"), content = attr("CONTENT", "0"), type = attr("MSG_TYPE", "-1");
      if (type == "0") {
        // Talk comes as label|text: "F|hello" from u2 shows "hello" in the window of "u2(F)".
        // Without a bar the whole content is the text and the label is empty, giving "u2()".
        const size_t bar = gbk::Find(content, "|");
        const AnsiString label = bar == AnsiString::npos ? AnsiString() : content.substr(0, bar);
        const AnsiString text = bar == AnsiString::npos ? content : content.substr(bar + 1);
        TP2PForm* w = OpenP2PForm(LoginUserName, sender + "(" + label + ")");
        const AnsiString t = attr("SEND_TIME", "0");
        const AnsiString time = Chars(t, 1, 4) + "-" + Chars(t, 5, 6) + "-" + Chars(t, 7, 8) + " " + Chars(t, 9, 10) +
                                ":" + Chars(t, 11, 12) + ":" + Chars(t, 13, 14);
        AppendMessage(w->pRich, sender, attr("RECEIVER", "0"), time, text, QColor(255, 0, 0));
        w->show();
        // show() does not restore a minimised window, so the flash timer is started to signal the
        // message.
        if (w->isMinimized()) {
          w->FlashFlag = true;
          w->tm_MsgFlash->start();
        }
      } else if (type == "1") {
        ControlMessage(sender, content);
      }
    } catch (const std::exception&) {
    }
  }
}
