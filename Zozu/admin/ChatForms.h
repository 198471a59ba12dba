// The chat windows: the room window, room creation with its wait dialog, the entry request and
// its answer, the one-to-one window, the room finder and the invitation list.
#pragma once

#include <QDialog>

#include <functional>

#include "FormBases.h"
#include "OnlineUserList.h"

class QProgressBar;
class QSplitter;
class QTextEdit;
class QTimer;
class QTreeWidget;
class TbsSkinCheckRadioBox;
class TbsSkinComboBox;
class TbsSkinEdit;
class TbsSkinMemo;
class TChatManager;
class TLabel;

// The chat manager of the chat area (null before login).
TChatManager* ChatManagerOfArea();

// The room window ("CHAT_Form"): members, notices, the conversation and the input; closing it
// leaves the room.
class TCHATForm : public TKitForm {
  Q_OBJECT
 public:
  explicit TCHATForm(QWidget* owner = nullptr);

  AnsiString RoomId, OwnUserId, RoomName, RoomOwner, RegionName;
  QWidget* Pnl_InRoom = nullptr;
  QTreeWidget* ListView = nullptr;
  TbsSkinMemo* Memo = nullptr;
  QTextEdit* pRich = nullptr;
  TbsSkinComboBox* ComboBox_receiver = nullptr;
  TbsSkinMemo* Memo_text = nullptr;
  TbsSkinButton* Btn_Send = nullptr;
  TbsSkinButton* bsbtn_Invitation = nullptr;
  QSplitter* Splitter1 = nullptr;  // the width of the members and notices
  QSplitter* Splitter2 = nullptr;  // the height of the notices

  void SendText();
  void bsbtn_InvitationClick();
  Q_INVOKABLE void ClearInput();
  void FormShow(QObject* Sender) override;
  void FormClose(QObject* Sender, TCloseAction& Action) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The wait while a new room comes up in the pushed room list ("建立聊天室"); closed by the
// room's push or after its time-out.
class TRoomWaitForm : public QDialog {
  Q_OBJECT
 public:
  explicit TRoomWaitForm(QWidget* owner);
  static int& TimeoutMs();  // 30 s
  QTimer* timeoutTimer = nullptr;
  TLabel* lblInfo = nullptr;
  Q_INVOKABLE void CloseWait() { done(QDialog::Accepted); }

 protected:
  void showEvent(QShowEvent* e) override;
};

// Room creation ("创建房间", "ADDROOMForm").
class TADDROOMForm : public QDialog {
  Q_OBJECT
 public:
  explicit TADDROOMForm(QWidget* owner = nullptr);
  TbsSkinEdit* Edt_RoomName = nullptr;
  TbsSkinEdit* Edt_max = nullptr;
  TbsSkinCheckRadioBox* CheckBox1 = nullptr;
  TbsSkinButton* Btn_Create = nullptr;
  TbsSkinButton* TeEffectButton2 = nullptr;
  TRoomWaitForm* Wait = nullptr;
  AnsiString CreatingName;  // the room being created, once the server took it

  void Btn_CreateClick();
  // The pushed room list holds the room being created: the wait ends.
  void RoomArrived();
};

// The entry request or invitation ("TSQForm"); flag 0 a request, 1 an invitation.
class TSQForm : public TKitForm {
  Q_OBJECT
 public:
  explicit TSQForm(QWidget* owner = nullptr);
  int Flag = 0;
  TbsSkinEdit* Edt_RoomName = nullptr;
  TbsSkinEdit* Edt_Receiver = nullptr;
  TbsSkinEdit* Edt_fuyan = nullptr;
  TLabel* Lbl_Receiver = nullptr;
  TbsSkinButton* TeEffectButton1 = nullptr;
  TbsSkinButton* TeEffectButton2 = nullptr;

  void SetMode(int flag, const AnsiString& room, const AnsiString& receiver, const AnsiString& caption,
               const AnsiString& receiverLabel);
  void Btn_ConnectClick();
};

// The answer to an entry request or an invitation, with its 20-tick countdown.
class TJSQQForm : public TKitForm {
  Q_OBJECT
 public:
  explicit TJSQQForm(int flag, QWidget* owner = nullptr);
  static int& TickMs();  // 1 s
  int Flag = 0;
  TbsSkinEdit* Edt_Sender = nullptr;
  TbsSkinEdit* Edt_RoomName = nullptr;
  TbsSkinEdit* Edt_fuyan = nullptr;
  TLabel* lb_time = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  TbsSkinButton* Btn_Ok = nullptr;
  TbsSkinButton* Btn_Cancel = nullptr;
  QTimer* Timer1 = nullptr;

  void Timer1Timer();
  void Btn_OkClick();
  void Btn_CancelClick();
  void SendAnswer(const AnsiString& code);
  void FormClose(QObject* Sender, TCloseAction& Action) override;

 private:
  bool answered_ = false;
};

// The one-to-one window ("交易洽谈－" + the peer's label).
class TP2PForm : public TKitForm {
  Q_OBJECT
 public:
  explicit TP2PForm(QWidget* owner = nullptr);
  // The save dialog of 存盘: the chosen path, empty when cancelled (tests answer in its place).
  static std::function<AnsiString(QWidget* owner, const AnsiString& folder)>& ChooseSavePath();

  void Init(const AnsiString& sender, const AnsiString& peerLabel);
  AnsiString Sender, Receiver;
  bool FlashFlag = false;
  QTextEdit* pRich = nullptr;
  TbsSkinMemo* Memo_text = nullptr;
  TbsSkinButton* Btn_Send = nullptr;
  TbsSkinButton* Btn_Save = nullptr;
  TbsSkinButton* Btn_Clear = nullptr;
  TbsSkinButton* Btn_CloseWin = nullptr;
  QTimer* tm_MsgFlash = nullptr;

  void SendText();
  void Btn_Save1Click();
  void tm_MsgFlashTimer();
  Q_INVOKABLE void ClearInput();
  // The conversation as rich text (RTF) with its colours.
  AnsiString ConversationRtf() const;
  void FormShow(QObject* Sender) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The room finder ("定位洽谈室").
class TDWFJForm : public QDialog {
  Q_OBJECT
 public:
  explicit TDWFJForm(TChatManager* manager, QWidget* owner = nullptr);
  TbsSkinEdit* Edt_name = nullptr;
  TbsSkinButton* TeEffectButton1 = nullptr;
  TbsSkinButton* TeEffectButton2 = nullptr;
  void Btn_QueryClick();

 private:
  TChatManager* manager_ = nullptr;
};

// The room owner's list of online users to invite ("Invitation").
class TFormInvitation : public TOnlineUserListForm {
  Q_OBJECT
 public:
  explicit TFormInvitation(QWidget* owner = nullptr);
  AnsiString RoomName;
  void SetMemberList(QTreeWidget* members) { members_ = members; }

 protected:
  void CommandClick(const AnsiString& record) override;

 private:
  QTreeWidget* members_ = nullptr;
};

QWidget* CreateFormInvitation();
