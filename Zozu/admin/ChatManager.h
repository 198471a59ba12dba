// The chat manager: the one object behind the chat rooms and the one-to-one talks. It works
// through the chat area's room list, buttons and timer, opens the chat windows, and takes the
// pushed room messages, members, rooms and one-to-one records.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <map>

#include "AnsiString.h"

class QTextEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
class TPullThread;
class TP2PForm;
class TCHATForm;
class XmlNode;

struct chat_info {
  AnsiString region, room_name, creator, room_id;
};

// The room list's columns: the caption, then the sub-items 0 to 6.
enum RoomColumn {
  kRoomName = 0,
  kRoomCreator = 1,
  kRoomCount = 2,
  kRoomConsent = 3,
  kRoomMayEnter = 4,
  kRoomId = 5,
  kRoomRegion = 6,
  kRoomMax = 7,
};

class TChatManager : public QObject {
  Q_OBJECT
 public:
  TChatManager();
  ~TChatManager() override;

  // The pull thread whose chat numbers the manager sets (the shell's; null: none).
  std::function<TPullThread*()> PullOf;
  TPullThread* Pull() const { return PullOf ? PullOf() : nullptr; }

  AnsiString FRequestRoomName;
  std::map<AnsiString, AnsiString> FAdmissions;
  // The chat area's controls; the area may go before the manager.
  QPointer<QTreeWidget> FRegionList;
  QPointer<QTreeWidget> FRoomList;
  QPointer<QTimer> FRequestTimer;
  bool FRequestPending = false;
  bool FIsInvitation = false;
  AnsiString FInvitee;
  // The login user name of the user last invited (the online list's USER_NAME): his answers
  // come under it, while FInvitee holds his trader ID.
  AnsiString FInviteeUser;
  AnsiString FRoomRegion, FRoomId, FRoomCreator, FRoomName;
  AnsiString FSelectedRoomId;
  AnsiString FInvitedRoom;

  // Binds the chat area's controls and fills the region list from the REGION text; raises
  // when the text is no XML.
  void BindControls(const AnsiString& regionText, QTreeWidget* lv_region, QTreeWidget* lv_room, QTreeWidget* lv_person,
                    QPushButton* btn_Delete, QPushButton* btn_New, QPushButton* btn_Locate, QTimer* timer);
  TP2PForm* OpenP2PForm(const AnsiString& sender, const AnsiString& peerLabel);
  // The talk with a quote's trader, whom the talks know by his login user name: the online
  // list (3076) gives it for his trader ID (the trader ID itself when he is not listed). A
  // failed query raises and opens nothing.
  TP2PForm* OpenP2PFormForTrader(const AnsiString& traderId, const AnsiString& firm);
  static AnsiString UserOfTrader(const AnsiString& traderId);
  static void AppendMessage(QTextEdit* rich, const AnsiString& sender, const AnsiString& receiver,
                            const AnsiString& time, const AnsiString& text, const QColor& colour);
  void SetInvitedRoom(const AnsiString& room) { FInvitedRoom = room; }
  // Enters the invited room; raises AppException when it may not be entered.
  void EnterInvitedRoom();
  bool IsRoomFull(const AnsiString& roomName);
  void OnChatMsg(const XmlNode& chat);
  void OnP2PMsg(const XmlNode& p2p);

  void RequestTimeout();
  void btn_NewClick();
  void btn_LocateClick();
  void lv_roomDblClick();
  void lv_roomSelected();
  // Starts the time-out of a request or invitation just sent (once; a running one goes on).
  void StartRequestTimer();

  // The entry request; true when the room window was opened. A failure is shown (code 114 or
  // none) or, when failure is given, only written there.
  bool EnterRoom(const AnsiString& mode, const chat_info& room, AnsiString* failure = nullptr);
  chat_info MakeRoomInfo() const;
  TCHATForm* GetRoomWindow();

 private:
  void ShowRoomMessages(const XmlNode& chat);
  void UpdateRoomMembers(const XmlNode& chat);
  void UpdateRoomList(const XmlNode& chat);
  void ControlMessage(const AnsiString& sender, const AnsiString& content);
  // The room window's room name, empty when there is none.
  AnsiString OpenRoomName() const;
  QTreeWidgetItem* RoomItem(const AnsiString& name) const;
  void EndPending();
};

// A notice of a pushed record: shown after the push handler has returned, in push order.
void ShowPushNotice(const AnsiString& text);
