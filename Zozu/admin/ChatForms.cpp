/*
 * Puts the chat's windows to work: each collects the user's input, checks it, sends it to the
 * server through a THttpClient and reports failures in a message box above itself. The room window
 * talks to the room servlets, while the one-to-one window, the entry request and its answer share
 * SendP2P. A sent message is written into the conversation locally through the chat manager, which
 * the windows look up by ChatManagerOfArea at the moment they need it and test for null. Requests
 * and answers form one code series: 1 asks for entry, 2 and 3 accept and refuse it, 4 invites, 5
 * and 6 accept and refuse that.
 */
#include "ChatForms.h"

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QProgressBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ChatArea.h"
#include "ChatManager.h"
#include "Controls.h"
#include "Exceptions.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "TradingState.h"
#include "Messages.h"
#include "Numbers.h"
#include "OpenWindow.h"
#include "PullThread.h"
#include "StockString.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

// Reads the manager anew on each call, because the chat area can be gone by the time a window
// acts; callers test the result and do without the manager when it is null.
TChatManager* ChatManagerOfArea() { return ChatArea ? ChatArea->Manager : nullptr; }

namespace {
constexpr const char* kP2PServlet = "/zori/p2pmsg/MsgSendServlet.zq";

// Trimmed of blanks and line breaks.
AnsiString TrimInput(const AnsiString& s) {
  // For " ab\n" the first kept position is 1 and the last 2, so the length is 2 - 1 + 1 = 2. Text
  // of blanks alone returns early, since substr would throw on npos.
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == AnsiString::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// The input checks of a message: false after the message box.
bool CheckMessage(QWidget* owner, TbsSkinMemo* input, bool emptyClears) {
  // The trimmed text is judged, so blanks around a message count neither as content nor towards
  // the limit; exactly 400 still passes. The size is that of the AnsiString, counted in its bytes.
  const AnsiString text = TrimInput(input->Text());
  if (text.empty()) {
    ShowInfoOwned(owner, "不能发送空信息！");
    if (emptyClears) input->SetText("");
    return false;
  }
  if (text.size() > 400) {
    ShowInfoOwned(owner, "不能超过400个字符！");
    input->selectAll();
    return false;
  }
  return true;
}

// Enter sends and is kept from the input (a refused message, selected, is not overwritten by
// the line break); Ctrl+Enter breaks the line.
bool EnterKey(QEvent* event, TbsSkinMemo* input, const std::function<void()>& send) {
  // The result is the event filter's answer: true swallows the key, so the memo does not handle it
  // a second time, and false lets it through.
  if (event->type() != QEvent::KeyPress) return false;
  auto* k = static_cast<QKeyEvent*>(event);
  // Key_Return is the main key, Key_Enter the one on the number pad; both must send.
  if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
  if (k->modifiers() & Qt::ControlModifier) {
    // The break is inserted by hand because the event is swallowed; it replaces a selection, as
    // typed text would.
    input->textCursor().insertText(u"\n"_s);
    return true;
  }
  send();
  return true;
}

// Type "0" carries a line of talk and "1" a request or an answer to one. The names and the type
// travel as parameters, msg as the body. Nothing is caught here: the callers hold the try blocks
// and show the error above their own window.
void SendP2P(const AnsiString& receiver, const AnsiString& type, const AnsiString& msg) {
  THttpClient client;
  client.SetParameter("sender", LoginUserName);
  client.SetParameter("receiver", receiver);
  client.SetParameter("type", type);
  client.SendQuiet(kP2PServlet, msg);
}

// The part after the first blank: "2020-01-02 10:15:30" gives "10:15:30". A value without a blank
// is returned whole.
AnsiString ClockTime() {
  const size_t blank = ServerDateTime.find(' ');
  return blank == AnsiString::npos ? ServerDateTime : ServerDateTime.substr(blank + 1);
}

// Disabled as well as read-only, so the field takes no focus and the user goes straight to the
// fields he can fill.
TbsSkinEdit* ReadOnlyEdit(QWidget* parent, const char* name) {
  auto* e = new TbsSkinEdit(parent, name);
  e->SetReadOnly(true);
  e->setEnabled(false);
  return e;
}
}  // namespace

// ---- the room window

TCHATForm::TCHATForm(QWidget* owner) : TKitForm(owner, "洽谈室", 640, 460) {
  setObjectName(u"CHATForm"_s);
  btn_commit->hide();
  btn_close->hide();
  // The login name, not the trader ID. It is compared with the first column of the member list and
  // with RoomOwner, so those must hold login names too.
  OwnUserId = LoginUserName;
  Pnl_InRoom = new QWidget(ImagePanel1);
  Pnl_InRoom->setObjectName(u"Pnl_InRoom"_s);
  auto* whole = new QHBoxLayout(Pnl_InRoom);
  Splitter1 = new QSplitter(Qt::Horizontal, Pnl_InRoom);
  Splitter1->setObjectName(u"Splitter1"_s);
  Splitter2 = new QSplitter(Qt::Vertical, Splitter1);
  Splitter2->setObjectName(u"Splitter2"_s);
  ListView = new QTreeWidget(Splitter2);
  ListView->setObjectName(u"ListView"_s);
  ListView->setRootIsDecorated(false);
  ListView->setSortingEnabled(true);
  ListView->sortByColumn(0, Qt::AscendingOrder);
  ListView->setHeaderLabels({u"用户ID"_s, u"机构名称"_s, u"交易员名称"_s});
  ListView->setColumnWidth(0, 65);
  ListView->setColumnWidth(1, 60);
  ListView->setColumnWidth(2, 120);
  // itemEntered, which sets the tooltip below, is emitted only while mouse tracking is on.
  ListView->setMouseTracking(true);
  Memo = new TbsSkinMemo(Splitter2, "Memo");
  Memo->SetReadOnly(true);
  Splitter2->setCollapsible(0, false);
  Splitter2->setCollapsible(1, false);
  Splitter2->setSizes({260, 120});
  auto* right = new QWidget(Splitter1);
  auto* rl = new QVBoxLayout(right);
  pRich = new QTextEdit(right);
  pRich->setObjectName(u"pRich"_s);
  pRich->setReadOnly(true);
  rl->addWidget(pRich, 1);
  auto* bar = new QHBoxLayout();
  auto* Label1 = new TLabel(right, "Label1");
  Label1->SetCaption("发言对象");
  bar->addWidget(Label1);
  ComboBox_receiver = new TbsSkinComboBox(right, "ComboBox_receiver");
  ComboBox_receiver->SetStyle(csDropDownList);
  bar->addWidget(ComboBox_receiver, 1);
  Btn_Send = new TbsSkinButton(right, "Btn_Send");
  Btn_Send->SetCaption("发送");
  bar->addWidget(Btn_Send);
  bsbtn_Invitation = new TbsSkinButton(right, "bsbtn_Invitation");
  bsbtn_Invitation->SetCaption("邀请");
  bar->addWidget(bsbtn_Invitation);
  rl->addLayout(bar);
  Memo_text = new TbsSkinMemo(right, "Memo_text");
  Memo_text->SetMaxCharacters(400);
  rl->addWidget(Memo_text);
  Splitter1->setCollapsible(0, false);
  Splitter1->setCollapsible(1, false);
  Splitter1->setSizes({160, 480});
  // The left pane keeps 110 to 200 pixels of width, the notice box 100 to 195 of height: a
  // move beyond a limit stops at the limit, and a resized window gives or takes the rest.
  Splitter1->setStretchFactor(1, 1);
  Splitter2->setStretchFactor(0, 1);
  // Corrects a drag after the fact. With sizes 250 and 390 and limits 110 to 200, the left pane is
  // set to 200 and the other gets the 50 back, 440, so the sum stays the same. The index 1 - pane
  // holds only for a splitter of two panes.
  auto keep = [](QSplitter* s, int pane, int low, int high) {
    connect(s, &QSplitter::splitterMoved, s, [s, pane, low, high] {
      QList<int> sizes = s->sizes();
      const int wanted = std::clamp(sizes[pane], low, high);
      if (wanted == sizes[pane]) return;
      sizes[1 - pane] += sizes[pane] - wanted;
      sizes[pane] = wanted;
      s->setSizes(sizes);
    });
  };
  keep(Splitter1, 0, 110, 200);
  keep(Splitter2, 1, 100, 195);
  whole->addWidget(Splitter1);
  Body->addWidget(Pnl_InRoom, 1);
  connect(Btn_Send, &QPushButton::clicked, this, [this] { SendText(); });
  connect(bsbtn_Invitation, &QPushButton::clicked, this, [this] { Guard(this, [this] { bsbtn_InvitationClick(); }); });
  // Selecting a member makes him the receiver of the next message. The user's own row is passed
  // over, and a member who is not in the box leaves the receiver as it was.
  connect(ListView, &QTreeWidget::itemSelectionChanged, this, [this] {
    QTreeWidgetItem* item = ListView->currentItem();
    if (item && ToGbk(item->text(0)) != OwnUserId) {
      const int at = ComboBox_receiver->Items.IndexOf(ToGbk(item->text(0)));
      if (at >= 0) ComboBox_receiver->SetItemIndex(at);
    }
  });
  connect(ListView, &QTreeWidget::itemEntered, this, [this](QTreeWidgetItem* item) {
    if (item) ListView->setToolTip(item->text(1) + u":"_s + item->text(2));
  });
  Memo_text->installEventFilter(this);
  // Called by name, so ClearInput has to stay Q_INVOKABLE; a plain method would compile here and
  // fail at run time. Queued, it runs once control is back in the event loop.
  QMetaObject::invokeMethod(this, "ClearInput", Qt::QueuedConnection);
}

bool TCHATForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Memo_text && EnterKey(event, Memo_text, [this] { SendText(); })) return true;
  return TKitForm::eventFilter(watched, event);
}

void TCHATForm::ClearInput() { Memo_text->SetText(""); }

void TCHATForm::FormShow(QObject* Sender) {
  TKitForm::FormShow(Sender);
  // Only the owner of the room may invite. RoomOwner must therefore be set before the window is
  // shown.
  bsbtn_Invitation->setVisible(OwnUserId == RoomOwner);
  Memo_text->setFocus();
}

// The message goes to the server first and into the conversation afterwards, so a send that throws
// leaves no line there and keeps the input for another try.
void TCHATForm::SendText() {
  if (!CheckTradingOpen()) return;
  if (!CheckMessage(this, Memo_text, false)) return;
  try {
    const AnsiString shown = ComboBox_receiver->Text();
    // With no receiver chosen nothing is sent and the input stays.
    if (shown.empty()) return;
    // The entry for everybody is a display text; the server is given "ALL" in its place. The
    // conversation line below keeps the displayed form.
    const AnsiString dest = shown == "所有人" ? AnsiString("ALL") : shown;
    THttpClient client;
    client.SetParameter("dest", dest);
    client.SetParameter("room_id", RoomId);
    client.SendQuiet("/zqchat/SendMsg.zq", TrimInput(Memo_text->Text()));
    if (TChatManager* m = ChatManagerOfArea())
      m->AppendMessage(pRich, OwnUserId, shown, ClockTime(), Memo_text->Text(), QColor(0, 0, 255));
    Memo_text->selectAll();
    // Clearing is posted, not done at once, because SendText may be running inside the memo's own
    // key event; the selection made above covers the moment until then.
    QMetaObject::invokeMethod(this, "ClearInput", Qt::QueuedConnection);
    Memo_text->setFocus();
  } catch (const std::exception& e) {
    ShowExceptionOwned(this, e);
  }
}

void TCHATForm::bsbtn_InvitationClick() {
  // The window is fetched first, given its room and members, and only then opened by the second
  // call, so it never works with those of another room. SetMemberList keeps a pointer to this
  // ListView and no copy: the invitation checks the members as they stand at the click.
  auto* w = qobject_cast<TFormInvitation*>(OpenOrActivateWindow("Invitation", CreateFormInvitation, false));
  if (!w) return;
  w->RoomName = RoomName;
  w->SetMemberList(ListView);
  OpenOrActivateWindow("Invitation", CreateFormInvitation, true, true);
}

void TCHATForm::FormClose(QObject* Sender, TCloseAction& Action) {
  // Blocks the room's controls before the request goes out, so that nothing can be sent from a
  // room that is being left.
  Pnl_InRoom->setEnabled(false);
  TChatManager* m = ChatManagerOfArea();
  TPullThread* pull = m ? m->Pull() : nullptr;
  // Both numbers are reset before the server is asked, whatever it replies; the third one below is
  // reset only after "success".
  if (pull) {
    pull->SetMaxChatMsgNo(-1);
    pull->SetMaxRoomPeopleNo(-1);
  }
  try {
    THttpClient client;
    client.SetParameter("username", OwnUserId);
    client.SetParameter("room_id", RoomId);
    client.SetWaitForm("退出洽谈室窗口", "正在退出洽谈室窗口...");
    client.SendForm("/zqchat/GetOutRoom.zq", "");
    if (client.GetResult() == "success") {
      if (pull) pull->SetRoomPeopleNo(-1);
    } else {
      ShowInfoOwned(this, client.GetResult());
    }
  } catch (const std::exception& e) {
    ShowInfoOwned(this, ExceptionMessage(e));
  }
  // Reached on success, on a refusal and after an exception alike: a failed request is reported
  // but does not hold the window open.
  TKitForm::FormClose(Sender, Action);
}

// ---- room creation

int& TRoomWaitForm::TimeoutMs() {
  // One value for all wait dialogs, returned by reference so that it can be changed; showEvent
  // reads it at each showing.
  static int ms = 30000;
  return ms;
}

// The creation dialog keeps one wait dialog and runs it again for each attempt. The timer is
// therefore stopped whenever the dialog finishes, or a leftover time-out could end the next wait
// early.
TRoomWaitForm::TRoomWaitForm(QWidget* owner) : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(u"RoomWaitForm"_s);
  setWindowTitle(u"建立聊天室"_s);
  setCursor(Qt::WaitCursor);
  auto* l = new QVBoxLayout(this);
  lblInfo = new TLabel(this, "lblInfo");
  lblInfo->SetCaption("正在建立聊天室，请稍候。。。");
  l->addWidget(lblInfo);
  timeoutTimer = new QTimer(this);
  timeoutTimer->setSingleShot(true);
  connect(timeoutTimer, &QTimer::timeout, this, &TRoomWaitForm::CloseWait);
  connect(this, &QDialog::finished, timeoutTimer, &QTimer::stop);
}

void TRoomWaitForm::showEvent(QShowEvent* e) {
  // Started at the showing and not in the constructor, so the time counts from when the wait
  // begins.
  timeoutTimer->start(TimeoutMs());
  QDialog::showEvent(e);
}

TADDROOMForm::TADDROOMForm(QWidget* owner) : QDialog(owner, Qt::Dialog) {
  setObjectName(u"ADDROOMForm"_s);
  setWindowTitle(u"创建房间"_s);
  setAttribute(Qt::WA_DeleteOnClose);
  auto* grid = new QGridLayout(this);
  auto* l1 = new TLabel(this, "Label1");
  l1->SetCaption("房间名称:");
  Edt_RoomName = new TbsSkinEdit(this, "Edt_RoomName");
  Edt_RoomName->SetMaxLength(30);
  auto* lb_max = new TLabel(this, "lb_max");
  lb_max->SetCaption("最大人数:");
  Edt_max = new TbsSkinEdit(this, "Edt_max");
  Edt_max->SetMaxLength(2);
  Edt_max->SetText("5");
  CheckBox1 = new TbsSkinCheckRadioBox(this, "CheckBox1");
  CheckBox1->SetCaption("加入房间需要申请");
  CheckBox1->SetChecked(true);
  Btn_Create = new TbsSkinButton(this, "Btn_Create");
  Btn_Create->SetCaption("创建");
  Btn_Create->setDefault(true);
  TeEffectButton2 = new TbsSkinButton(this, "TeEffectButton2");
  TeEffectButton2->SetCaption("取消");
  grid->addWidget(l1, 0, 0);
  grid->addWidget(Edt_RoomName, 0, 1);
  grid->addWidget(lb_max, 1, 0);
  grid->addWidget(Edt_max, 1, 1);
  grid->addWidget(CheckBox1, 2, 0, 1, 2);
  grid->addWidget(Btn_Create, 3, 0);
  grid->addWidget(TeEffectButton2, 3, 1);
  // A child of this dialog, and so deleted with it. It stays hidden until Btn_CreateClick runs it.
  Wait = new TRoomWaitForm(this);
  connect(Btn_Create, &QPushButton::clicked, this, [this] { Btn_CreateClick(); });
  connect(TeEffectButton2, &QPushButton::clicked, this, &QDialog::reject);
}

// Posted instead of called directly, so the code that reports the room finishes its work before
// the wait ends and this dialog closes itself.
void TADDROOMForm::RoomArrived() { QMetaObject::invokeMethod(Wait, "CloseWait", Qt::QueuedConnection); }

void TADDROOMForm::Btn_CreateClick() {
  if (!CheckTradingOpen()) return;
  const AnsiString max = Edt_max->Text();
  const int number = StrToIntDef(max, 0);
  // The first character must be a digit, which rules out a sign or a leading blank. "1" fails
  // because a room needs two people, while "05" passes and is sent as "5". The field takes two
  // characters, so 99 is the largest value.
  if (max.empty() || max[0] < '0' || max[0] > '9' || number == 0 || number < 2) {
    ShowInfoOwned(this, "\"最大人数\"输入不正确！");
    Edt_max->setFocus();
    return;
  }
  const AnsiString name = Trim(Edt_RoomName->Text());
  if (name.empty()) {
    ShowInfoOwned(this, "房间名不能为空！");
    Edt_RoomName->setFocus();
    return;
  }
  try {
    XmlNode doc = CreateDOM("<Record ROOM_NAME=\"\" CONDITION=\"\" FLAG=\"\" CREATOR=\"\" PEOPLE_COUNT=\"\" MAX=\"\"/>");
    XmlNode r = doc.DocumentElement();
    r.SetAttribute("ROOM_NAME", name);
    r.SetAttribute("CONDITION", CheckBox1->Checked() ? "true" : "false");
    r.SetAttribute("FLAG", "0");
    r.SetAttribute("CREATOR", LoginUserName);
    r.SetAttribute("PEOPLE_COUNT", "0");
    r.SetAttribute("MAX", std::to_string(number));
    THttpClient client;
    client.SetParameter("newroom", GetNodeXml(r));
    client.SetWaitForm("创建洽谈室窗口", "正在创建洽谈室...");
    client.SendForm("/zqchat/ChatRoomAdd.zq", "");
    const AnsiString reply = client.GetResult();
    // Skips leading blanks before the test for "ERR". For an empty or all-blank reply the search
    // gives npos, which min turns into the length, so substr returns an empty text instead of
    // throwing.
    const AnsiString lead = reply.substr(std::min(reply.size(), reply.find_first_not_of(' ')));
    if (lead.compare(0, 3, "ERR") == 0) {
      ShowInfoOwned(this, reply);
      return;
    }
    // Set only after the reply was no error and before the wait starts, since exec does not return
    // until the wait is over and the pushed list arrives meanwhile.
    CreatingName = name;
    Wait->exec();
  } catch (const std::exception& e) {
    Wait->CloseWait();
    ShowExceptionOwned(this, e);
    return;
  }
  // Follows the end of the wait, whether the room arrived or the time ran out; the result of exec
  // is not looked at. The refusals above return earlier and leave the dialog open with its input.
  accept();
}

// ---- request and answer

TSQForm::TSQForm(QWidget* owner) : TKitForm(owner, "请求进入洽谈室", 360, 220) {
  setObjectName(u"SQForm"_s);
  btn_commit->hide();
  btn_close->hide();
  QGridLayout* fields = FieldGrid(Body);
  int cell = 0;
  Edt_RoomName = ReadOnlyEdit(ImagePanel1, "Edt_RoomName");
  PlaceField(fields, 1, cell, "洽谈室名称", Edt_RoomName);
  Edt_Receiver = ReadOnlyEdit(ImagePanel1, "Edt_Receiver");
  Lbl_Receiver = PlaceField(fields, 1, cell, "洽谈室创建者", Edt_Receiver);
  Edt_fuyan = new TbsSkinEdit(ImagePanel1, "Edt_fuyan");
  Edt_fuyan->SetMaxLength(60);
  PlaceField(fields, 1, cell, "附言", Edt_fuyan);
  TeEffectButton1 = AddButton("TeEffectButton1", "发送请求", [this] { Btn_ConnectClick(); });
  TeEffectButton1->setDefault(true);
  TeEffectButton2 = AddButton("TeEffectButton2", "取消", [this] { close(); });
}

// One window serves both uses, so the flag, the texts and the label of the receiver field change
// together here. Call it before showing the window, because Btn_ConnectClick builds its message
// from these values.
void TSQForm::SetMode(int flag, const AnsiString& room, const AnsiString& receiver, const AnsiString& caption,
                      const AnsiString& receiverLabel) {
  Flag = flag;
  Edt_RoomName->SetText(room);
  Edt_Receiver->SetText(receiver);
  SetCaption(caption);
  Lbl_Receiver->SetCaption(receiverLabel);
}

void TSQForm::Btn_ConnectClick() {
  if (!CheckTradingOpen()) return;
  try {
    // The body is code~room|note: an invitation to room "A" with the note "hi" goes out as
    // "4~A|hi", a request for entry as "1~A|hi".
    SendP2P(Edt_Receiver->Text(), "1", (Flag ? "4~" : "1~") + Edt_RoomName->Text() + "|" + Edt_fuyan->Text());
    if (TChatManager* m = ChatManagerOfArea()) {
      // The manager learns of the request only after it was sent without an exception, so a failed
      // send starts no timer for an answer that cannot come.
      m->FIsInvitation = Flag == 1;
      m->StartRequestTimer();
    }
  } catch (const std::exception& e) {
    ShowExceptionOwned(this, e);
  }
  close();
}

// Read once, when a window is built; a change affects only windows made afterwards.
int& TJSQQForm::TickMs() {
  static int ms = 1000;
  return ms;
}

TJSQQForm::TJSQQForm(int flag, QWidget* owner) : TKitForm(owner, "响应洽谈请求", 360, 240), Flag(flag) {
  setObjectName(u"JSQQForm"_s);
  btn_commit->hide();
  btn_close->hide();
  QGridLayout* fields = FieldGrid(Body);
  int cell = 0;
  Edt_Sender = ReadOnlyEdit(ImagePanel1, "Edt_Sender");
  PlaceField(fields, 1, cell, "请求者", Edt_Sender);
  Edt_RoomName = ReadOnlyEdit(ImagePanel1, "Edt_RoomName");
  PlaceField(fields, 1, cell, "洽谈室名称", Edt_RoomName);
  Edt_fuyan = ReadOnlyEdit(ImagePanel1, "Edt_fuyan");
  PlaceField(fields, 1, cell, "附言", Edt_fuyan);
  lb_time = new TLabel(ImagePanel1, "lb_time");
  lb_time->SetCaption("剩余时间：");
  Body->addWidget(lb_time);
  ProgressBar1 = new QProgressBar(ImagePanel1);
  ProgressBar1->setObjectName(u"ProgressBar1"_s);
  // The range is the number of ticks to answer in. Timer1Timer derives the remaining seconds from
  // the same 20, so the two must change together, and the figure is in seconds only while a tick
  // lasts 1000 ms.
  ProgressBar1->setRange(0, 20);
  ProgressBar1->setValue(0);
  Body->addWidget(ProgressBar1);
  Btn_Ok = AddButton("Btn_Ok", "接受请求", [this] { Btn_OkClick(); });
  Btn_Cancel = AddButton("Btn_Cancel", "拒绝请求", [this] { Btn_CancelClick(); });
  // Only prepared here and left stopped; whoever opens the window starts the countdown.
  Timer1 = new QTimer(this);
  Timer1->setInterval(TickMs());
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

// Each tick moves the bar by one: after the fifth the label shows 20 - 5 = 15 seconds. The
// twentieth shows 0 and refuses in the user's name, so the asking side gets an answer even when
// nobody is at the desk.
void TJSQQForm::Timer1Timer() {
  ProgressBar1->setValue(ProgressBar1->value() + 1);
  lb_time->SetCaption("剩余时间：" + std::to_string(20 - ProgressBar1->value()) + "秒");
  if (ProgressBar1->value() >= ProgressBar1->maximum()) {
    Timer1->stop();
    Btn_CancelClick();
  }
}

void TJSQQForm::Btn_OkClick() {
  AnsiString code = Flag ? "5" : "2";
  // For an invitation the room is entered before the answer goes out. If that fails the code
  // becomes "6", the refusal, so the inviter is not told of an acceptance that did not happen.
  // Accepting a request for entry needs no such step.
  if (Flag) {
    TChatManager* m = ChatManagerOfArea();
    try {
      // Thrown inside the try so that a missing manager takes the same way as a failed entry:
      // message, then refusal.
      if (!m) throw AppException("洽谈室未初始化");
      m->SetInvitedRoom(Edt_RoomName->Text());
      m->EnterInvitedRoom();
    } catch (const std::exception& e) {
      ShowException(e);
      code = "6";
    }
  }
  SendAnswer(code);
  close();
}

void TJSQQForm::Btn_CancelClick() {
  SendAnswer(Flag ? "6" : "3");
  close();
}

void TJSQQForm::SendAnswer(const AnsiString& code) {
  // One answer for each window: a button and the countdown can both lead here, and the second call
  // does nothing. The mark is set before sending, so a send that fails is reported but not
  // repeated.
  if (answered_) return;
  answered_ = true;
  Timer1->stop();
  try {
    // The answer names what the other side needs: accepting entry to room "A" sends "2~A|note",
    // accepting an invitation sends "5~" with the user's own login name in place of the room.
    SendP2P(Edt_Sender->Text(), "1",
            code + "~" + (Flag ? LoginUserName : Edt_RoomName->Text()) + "|" + Edt_fuyan->Text());
  } catch (const std::exception& e) {
    ShowExceptionOwned(this, e);
  }
}

void TJSQQForm::FormClose(QObject* Sender, TCloseAction& Action) {
  // Without this a window closed before any answer would go on counting and send a refusal later.
  Timer1->stop();
  TKitForm::FormClose(Sender, Action);
}

// ---- one to one

std::function<AnsiString(QWidget*, const AnsiString&)>& TP2PForm::ChooseSavePath() {
  // The chooser sits in a static function object returned by reference, so another can be put in
  // its place. An empty result means cancelled, and Btn_Save1Click then writes nothing.
  static std::function<AnsiString(QWidget*, const AnsiString&)> choose = [](QWidget* owner, const AnsiString& folder) {
    QFileDialog d(owner, u"请选择存盘文件名："_s, FromGbk(folder));
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setNameFilters({u"Text files(*.TXT)"_s, u"Rtf files(*.RTF)"_s});
    d.selectNameFilter(u"Rtf files(*.RTF)"_s);
    d.setDefaultSuffix(u"RTF"_s);
    d.selectFile(u"P2PMsg"_s);
    return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? ToGbk(d.selectedFiles().front())
                                                                         : AnsiString();
  };
  return choose;
}

TP2PForm::TP2PForm(QWidget* owner) : TKitForm(owner, "交易洽谈", 520, 420) {
  setObjectName(u"P2PForm"_s);
  btn_commit->hide();
  btn_close->hide();
  auto* split = new QSplitter(Qt::Vertical, ImagePanel1);
  pRich = new QTextEdit(split);
  pRich->setObjectName(u"pRich"_s);
  pRich->setReadOnly(true);
  Memo_text = new TbsSkinMemo(split, "Memo_text");
  Memo_text->SetMaxCharacters(400);
  Body->addWidget(split, 1);
  Btn_Send = AddButton("Btn_Send", "发送", [this] { SendText(); });
  Btn_Save = AddButton("Btn_Save", "存盘", [this] { Btn_Save1Click(); });
  Btn_Clear = AddButton("Btn_Clear", "清空", [this] { pRich->clear(); });
  Btn_CloseWin = AddButton("Btn_CloseWin", "关闭", [this] { close(); });
  tm_MsgFlash = new QTimer(this);
  tm_MsgFlash->setInterval(500);
  connect(tm_MsgFlash, &QTimer::timeout, this, [this] { tm_MsgFlashTimer(); });
  Memo_text->installEventFilter(this);
}

bool TP2PForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Memo_text && EnterKey(event, Memo_text, [this] { SendText(); })) return true;
  return TKitForm::eventFilter(watched, event);
}

// The label carries the login name before a bracket: "bob (Firm)" gives the receiver "bob".
// Without a bracket find returns npos and the whole label is taken. Needed before SendText, which
// uses both names.
void TP2PForm::Init(const AnsiString& sender, const AnsiString& peerLabel) {
  SetCaption("交易洽谈－" + peerLabel);
  Receiver = Trim(peerLabel.substr(0, peerLabel.find('(')));
  Sender = sender;
}

void TP2PForm::FormShow(QObject* Sender) {
  TKitForm::FormShow(Sender);
  Memo_text->setFocus();
}

void TP2PForm::ClearInput() { Memo_text->SetText(""); }

void TP2PForm::SendText() {
  if (!CheckTradingOpen()) return;
  // Unlike the room window, this one also empties the input when it held nothing but blanks.
  if (!CheckMessage(this, Memo_text, true)) return;
  try {
    const AnsiString firm = mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(2);
    // The firm's name goes in front of the text, parted by "|", for the receiver; the local line
    // below shows the text alone.
    SendP2P(Receiver, "0", Trim(firm) + "|" + Memo_text->Text());
    if (TChatManager* m = ChatManagerOfArea())
      m->AppendMessage(pRich, Sender, Receiver, ServerDateTime, Memo_text->Text(), QColor(0, 0, 255));
    QMetaObject::invokeMethod(this, "ClearInput", Qt::QueuedConnection);
    Memo_text->setFocus();
  } catch (const std::exception& e) {
    ShowExceptionOwned(this, e);
  }
}

// While the flag stands and the window is minimized, each tick asks for attention for 500 ms, the
// length of the timer's interval, so the signal does not lapse in between. The first tick that
// finds the window not minimized drops the flag.
void TP2PForm::tm_MsgFlashTimer() {
  if (!FlashFlag) return;
  if (isMinimized()) QApplication::alert(this, 500);
  else FlashFlag = false;
}

AnsiString TP2PForm::ConversationRtf() const {
  // Gathers each colour once while the text is walked. Numbers start at 1, because entry 0 of an
  // RTF colour table is the reader's default; black is always 1.
  std::vector<QColor> colours{Qt::black};
  auto colourIndex = [&](const QColor& c) {
    for (size_t i = 0; i < colours.size(); ++i)
      if (colours[i] == c) return static_cast<int>(i) + 1;
    colours.push_back(c);
    return static_cast<int>(colours.size());
  };
  std::string body;
  for (QTextBlock b = pRich->document()->begin(); b.isValid(); b = b.next()) {
    // \pard resets the paragraph, so no indent carries over from the one before. RTF counts in
    // twips, 20 to a point: an indent of 24 becomes \fi480.
    body += "\\pard\\fi" + std::to_string(static_cast<int>(b.blockFormat().textIndent()) * 20) + " ";
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      body += "\\cf" + std::to_string(colourIndex(f.charFormat().foreground().color())) + " ";
      for (const QChar ch : f.text()) {
        const char16_t u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') body += std::string("\\") + static_cast<char>(u);
        else if (u < 0x80) body += static_cast<char>(u);
        else body += "\\u" + std::to_string(static_cast<int16_t>(u)) + "?";
      }
    }
    body += "\\par\n";
  }
  // Built after the body, since only then are all colours known, yet placed before it in the
  // result. The semicolon right after \colortbl is the empty entry 0.
  std::string table = "{\\colortbl;";
  for (const QColor& c : colours)
    table += "\\red" + std::to_string(c.red()) + "\\green" + std::to_string(c.green()) + "\\blue" +
             std::to_string(c.blue()) + ";";
  table += "}";
  return "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0 SimSun;}}" + table + "\n" + body + "}";
}

void TP2PForm::Btn_Save1Click() {
  // The function object is tested first, because calling an empty std::function throws.
  const AnsiString path = ChooseSavePath() ? ChooseSavePath()(this, DataFolder) : AnsiString();
  if (path.empty()) return;
  QFile f(FromGbk(path));
  // An existing file is emptied on opening. The failure is thrown, not shown here, so it has to be
  // handled by whoever runs the click.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw AppException("保存文件失败");
  const AnsiString rtf = ConversationRtf();
  f.write(rtf.data(), static_cast<qint64>(rtf.size()));
}

// ---- room finder

TDWFJForm::TDWFJForm(TChatManager* manager, QWidget* owner)
    : QDialog(owner, Qt::Dialog), manager_(manager) {
  setObjectName(u"DWFJForm"_s);
  setWindowTitle(u"定位洽谈室"_s);
  setAttribute(Qt::WA_DeleteOnClose);
  auto* row = new QHBoxLayout(this);
  auto* l = new TLabel(this, "Label1");
  l->SetCaption("洽谈室名称");
  row->addWidget(l);
  Edt_name = new TbsSkinEdit(this, "Edt_name");
  Edt_name->SetMaxLength(30);
  row->addWidget(Edt_name);
  TeEffectButton1 = new TbsSkinButton(this, "TeEffectButton1");
  TeEffectButton1->SetCaption("定位");
  TeEffectButton2 = new TbsSkinButton(this, "TeEffectButton2");
  TeEffectButton2->SetCaption("取消");
  row->addWidget(TeEffectButton1);
  row->addWidget(TeEffectButton2);
  connect(TeEffectButton1, &QPushButton::clicked, this, [this] { Btn_QueryClick(); });
  connect(TeEffectButton2, &QPushButton::clicked, this, &QDialog::reject);
}

void TDWFJForm::Btn_QueryClick() {
  try {
    if (!CheckTradingOpen()) return;
    const AnsiString text = Trim(Edt_name->Text());
    if (text.empty()) {
      ShowInfoOwned(this, "名称不能为空！");
      return;
    }
    // Selected before the search, so after a miss the dialog stays open and the next name can be
    // typed over the old one.
    Edt_name->selectAll();
    QTreeWidget* list = manager_ ? manager_->FRoomList : nullptr;
    if (!list) return;
    list->clearSelection();
    // Both sides are put in upper case and a part of the name is enough: "ab" finds "xABy". The
    // first hit in the list's present order wins.
    const QString wanted = FromGbk(text).toUpper();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = list->topLevelItem(i);
      if (!item->text(kRoomName).toUpper().contains(wanted)) continue;
      list->setFocus();
      list->setCurrentItem(item);
      // The manager's selected room is set along with the list's current row, so both point to the
      // room that was found.
      manager_->FSelectedRoomId = ToGbk(item->text(kRoomId));
      list->scrollToItem(item);
      accept();
      return;
    }
    ShowInfoOwned(this, "未找到搜索项！");
  } catch (const std::exception& e) {
    ShowExceptionOwned(this, e);
  }
}

// ---- invitation

namespace {
// A free function, because the base class takes the settings in the initializer of the
// constructor, before the form's own body runs.
OnlineUserSpec InvitationSpec() {
  OnlineUserSpec s;
  s.caption = "在线用户邀请";
  s.types = "XZQ";
  s.clearFirst = true;
  s.queryOnEveryShow = true;
  s.countLabel = false;
  s.command = "miInvite";
  s.commandCaption = "邀请";
  s.queryButton = "刷新(&Q)";
  s.closeButton = "关  闭(&C)";
  s.buttonsVisible = true;
  return s;
}
}  // namespace

// The maker that bsbtn_InvitationClick hands to OpenOrActivateWindow; the window is made without
// an owner.
QWidget* CreateFormInvitation() { return new TFormInvitation(); }

TFormInvitation::TFormInvitation(QWidget* owner) : TOnlineUserListForm(InvitationSpec(), owner) {
  setObjectName(u"FormInvitation"_s);
}

// Checks in turn that the user is not inviting himself, that the room has a place left and that
// the invited one is not in it yet, and only then opens the invitation. Nothing is sent here: that
// happens in the TSQForm when its button is pressed.
void TFormInvitation::CommandClick(const AnsiString& record) {
  // The list names a user by his trader ID and his login user name; the room's members and
  // the answers to an invitation know him by the login name.
  const AnsiString user = GetRootAttribute(record, "USER_ID", "");
  const AnsiString login = Trim(GetRootAttribute(record, "USER_NAME", ""));
  if (Trim(GetNthField(InitData.TraderInfo(), "~", 1)) == user) {
    ShowInfoOwned(this, "不能邀请自己进入房间！");
    return;
  }
  TChatManager* m = ChatManagerOfArea();
  if (m && m->IsRoomFull(RoomName)) {
    ShowInfoOwned(this, "该房间已满!");
    return;
  }
  // A row matches by either name. An empty login name is left out of the comparison, or it would
  // match a row whose first column is empty.
  if (members_)
    for (int i = 0; i < members_->topLevelItemCount(); ++i)
      if (const AnsiString member = ToGbk(members_->topLevelItem(i)->text(0));
          member == user || (!login.empty() && member == login)) {
        ShowInfoOwned(this, "该用户已在房间中！");
        return;
      }
  if (m) {
    // Recorded before the invitation window opens, under both names, since an answer comes back
    // with the login name.
    m->FIsInvitation = true;
    m->FInvitee = user;
    m->FInviteeUser = login;
  }
  // An invitation window that is already open is reused and given the new data; a new one is
  // registered so that the next click finds it.
  auto* sq = WindowManager ? qobject_cast<TSQForm*>(WindowManager->GetWindow("TSQForm")) : nullptr;
  if (sq == nullptr) {
    // Owned by this list, shown modally: above it, and the trader can work in it.
    sq = new TSQForm(this);
    if (WindowManager) WindowManager->AddWindow("TSQForm", sq);
  }
  sq->SetMode(1, RoomName, user, "邀请进入洽谈室", "被邀请者ID");
  sq->show();
}
