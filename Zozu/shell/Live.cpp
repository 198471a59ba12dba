// The live terminal: the pull thread and its handlers, the trading state and its gating, the
// status lamps, the transfer-data download and the due-repo reminders.
#include "frmTC.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "HttpClient.h"
#include "HttpParameter.h"
#include "Lamps.h"
#include "Messages.h"
#include "Notify.h"
#include "OpenWindow.h"
#include "Ownership.h"
#include "PullThread.h"
#include "SysServices.h"
#include "Synchronizer.h"
#include "ThreadAlive.h"
#include "WholeFile.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "frmMain.h"
#include "ChatCallPoints.h"
#include "gbk.h"
#include "ServletPaths.h"

using namespace Qt::StringLiterals;

int TMainForm::TransferDownloadMs = 10000;
int TMainForm::PullIntervalMs = 5000;
int TMainForm::StatusStepMs = 1000;
bool TMainForm::RemindDueRepos = true;

namespace {

const char* const kBondTrading[] = {"CJSBGL", "YDYCJSB", "YXSB", "YDYYXSB", "BJ", "XJ", "BXJ", "BJCWCJ",
                                    "PPBOND", "INTENTQUOTE", "BJCRK", "BJKHZYQCRK", "BJZTG",
                                    "EXCHANGESTOCKQUOTE", "HSSTOCKQUOTE"};
const char* const kRepoPostTrade[] = {"CJSBGLCONFIRM", "HGMATURITY",        "HGCONTINUE", "HGCONTINUECONFIRM",
                                      "HGRELIEVE",     "HGRELIEVECONFIRM",  "HGEXCHANGE", "HGEXCHANGECONFIRM",
                                      "HGTERMINATION", "HGTERMINATIONCONFIRM"};
const char* const kTriParty[] = {"INSTOCKQUOTE",        "OUTSTOCKQUOTE",     "SFSX",          "SFSXCONFRIM",
                                 "SFYXSB",              "SFPPBOND",          "SFCJSBGLCONFIRM", "SFHGMATURITY",
                                 "SFHGCONTINUE",        "SFHGCONTINUECONFIRM", "SFHGEXCHANGE", "SFHGEXCHANGECONFIRM",
                                 "PATCH",               "SFHGTERMINATION",   "SFHGTERMINATIONCONFIRM", "SFHGRELIEVE",
                                 "SFHGRELIEVECONFIRM"};

// The pending-quote lamp's double-click: the pending-quote windows opened for pushes since the
// previous double-click, and still open, come forward in slot order; the lamp then looks only
// at the slots that come after them.
void PendingQuoteLampDoubleClick(TMainForm& form) {
  if (form.LampFlag("ifqpic")) form.SetLampFlag("ifqpic", false);
  for (int i = std::max(form.PendingQuoteSlotStart, 0); i < form.PendingQuoteSlotCount; ++i) {
    const size_t at = static_cast<size_t>(i);
    const AnsiString key = at < form.PendingQuoteSlots.size() ? form.PendingQuoteSlots[at] : AnsiString();
    if (WindowManager != nullptr && WindowManager->GetWindow(key) != nullptr)
      OpenOrActivateWindow(key, TMainForm::PendingQuoteWindowCreator(), true, false);
  }
  form.PendingQuoteSlotStart = form.PendingQuoteSlotCount;
}

// A participant id as it may stand in a file name: letters and digits only.
bool PlainId(const AnsiString& id) {
  if (id.empty() || id.size() > 32) return false;
  for (char c : id)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}
}  // namespace

// ---- The exit countdown.

void TMainForm::ShowExitCountdown(const AnsiString& message) {
  // Queued: the dialog's own loop and the close that follows never run inside a push handler.
  QMetaObject::invokeMethod(
      this,
      [this, message] {
        if (pushDepth_ > 0) {
          ShowExitCountdown(message);
          return;
        }
        ::ShowExitCountdown(message, [this] { CloseAfterCountdown(); });
      },
      Qt::QueuedConnection);
}

// ---- Pushes.

std::map<AnsiString, std::function<void(const AnsiString&)>>& TMainForm::PushRoutes() {
  static std::map<AnsiString, std::function<void(const AnsiString&)>> routes;
  return routes;
}

std::map<AnsiString, std::function<void()>>& ChatCallPoints() {
  static std::map<AnsiString, std::function<void()>> points;
  return points;
}

void RunChatCallPoint(const char* name) {
  auto it = ChatCallPoints().find(name);
  if (it != ChatCallPoints().end() && it->second) it->second();
}

std::map<AnsiString, std::function<void(void*)>>& TMainForm::PushNodeRoutes() {
  static std::map<AnsiString, std::function<void(void*)>> routes;
  return routes;
}

template <class F>
void TMainForm::InPush(F&& f) {
  ++pushDepth_;
  try {
    f();
  } catch (...) {
    --pushDepth_;
    throw;  // the pull thread logs the record and goes on with the next
  }
  --pushDepth_;
}

void TMainForm::StartPullThread() {
  StopPullThread();
  pullThread = new TPullThread();
  pullThread->SetMaxP2PMsgNo(0);
  pullThread->PullIntervalMs = PullIntervalMs;
  if (!pullThread->Init(nullptr, "")) throw AppException("pullThread init error!");
  TPullThread& p = *pullThread;
  const AnsiString traderType = InitData.TraderItem(3);
  p.OnSessionIllegal = [this](TPullThread*, int, void*) { InPush([this] { HandleSessionIllegal(); }); };
  p.OnSysStatus = [this](TPullThread*, int, const AnsiString& t) { InPush([&] { HandleSysStatus(t); }); };
  p.OnSysTimer = [this](TPullThread*, int, const AnsiString& t) { InPush([&] { HandleSysTimer(t); }); };
  p.OnNetStatus = [this](TPullThread*, int, void* text) {
    InPush([&] { HandleNetStatus(text ? static_cast<const char*>(text) : ""); });
  };
  if (traderType == "B") return;
  p.OnOQMsg = [this](TPullThread*, int, const AnsiString& t) { InPush([&] { DispatchNotifications(t); }); };
  p.OnMQBreakMsg = [this](TPullThread*, int, const AnsiString& t) { InPush([&] { HandleMQBreakMsg(t); }); };
  p.OnBulletinMsg = [this](TPullThread*, int, const AnsiString& t) { InPush([&] { HandleBulletinMsg(t); }); };
  p.OnForceCancleMsg = [this](TPullThread*, int, const AnsiString& t) { InPush([&] { HandleForceCancleMsg(t); }); };
  if (traderType != "I") {
    // Trader type "I" has no own-trades window, so no handler of its deals.
    p.OnPriForceCancleMsg = [this](TPullThread*, int, const AnsiString& t) {
      InPush([&] { HandlePriForceCancleMsg(t); });
    };
  }
  // The handlers of the other subsystems' windows, as they have registered them.
  auto route = [this](TPullTextEvent& event, const char* name) {
    auto it = PushRoutes().find(name);
    if (it == PushRoutes().end() || !it->second) return;
    auto handler = it->second;
    event = [this, handler](TPullThread*, int, const AnsiString& t) { InPush([&] { handler(t); }); };
  };
  route(p.OnTradeLogMsg, "OnTradeLogMsg");
  route(p.OnMarkInfoMsg, "OnMarkInfoMsg");
  route(p.OnMarkDealMsg, "OnMarkDealMsg");
  route(p.OnSFDealMsg, "OnSFDealMsg");
  if (traderType != "I") {
    // Trader type "I" has no own-trades window.
    route(p.OnPriDealMsg, "OnPriDealMsg");
  }
  route(p.OnBOQMsg, "OnBOQMsg");
  route(p.OnBackInfoMsg, "OnBackInfoMsg");
  route(p.OnOneOneInfoMsg, "OnOneOneInfoMsg");
  route(p.OnHGIntentMsg, "OnHGIntentMsg");
  route(p.OnSFIntentMsg, "OnSFIntentMsg");
  route(p.OnCDXYXSBMsg, "OnCDXYXSBMsg");
  route(p.OnSFAccreditMsg, "OnSFAccreditMsg");
  route(p.OnSelfBoqMsg, "OnSelfBoqMsg");
  // The chat manager's handlers of the chat rooms and the one-to-one messages.
  auto nodeRoute = [this](TPullNodeEvent& event, const char* name) {
    auto it = PushNodeRoutes().find(name);
    if (it == PushNodeRoutes().end() || !it->second) return;
    auto handler = it->second;
    event = [this, handler](TPullThread*, int, void* node) { InPush([&] { handler(node); }); };
  };
  nodeRoute(p.OnChatMsg, "OnChatMsg");
  nodeRoute(p.OnP2PMsg, "OnP2PMsg");
}

void TMainForm::StopPullThread() {
  if (pullThread == nullptr) return;
  TPullThread* p = pullThread;
  pullThread = nullptr;
  // The events first, so that nothing the handlers use is reached once it is freed.
  for (TPullNodeEvent* e : {&p->OnChatMsg, &p->OnP2PMsg, &p->OnIQuoteMsg, &p->OnIQWithdrawMsg, &p->OnI2QMsg,
                            &p->OnDealWithdrawMsg, &p->OnNetStatus, &p->OnSessionIllegal, &p->OnStockMsg})
    *e = nullptr;
  for (TPullTextEvent* e :
       {&p->OnSysStatus, &p->OnSysTimer, &p->OnMarkInfoMsg, &p->OnMarkDealMsg, &p->OnForceCancleMsg, &p->OnPriDealMsg,
        &p->OnPriForceCancleMsg, &p->OnBulletinMsg, &p->OnBOQMsg, &p->OnOQMsg, &p->OnMQBreakMsg, &p->OnTradeLogMsg,
        &p->OnDealMonitorMsg, &p->OnOnlineUserMonitorMsg, &p->OnSelfBoqMsg, &p->OnBargainMsg, &p->OnBpForceCancleMsg,
        &p->OnBackInfoMsg, &p->OnOneOneInfoMsg, &p->OnHGIntentMsg, &p->OnSFIntentMsg, &p->OnSFAccreditMsg,
        &p->OnSFDealMsg, &p->OnCDXYXSBMsg})
    *e = nullptr;
  p->Stop();
  delete p;
}

// The server no longer knows the session (it was ended, or the server restarted without it):
// that is what the countdown says, not a time-out.
void TMainForm::HandleSessionIllegal() { ShowExitCountdown("会话已失效，系统将关闭，请重新登录！"); }

void TMainForm::HandleMQBreakMsg(const AnsiString& text) {
  welcomeText_ = text.empty() ? AnsiString(42, ' ') + "欢迎使用KestrowAmbrel！" : text;
}

void TMainForm::DispatchNotifications(const AnsiString& batch) { ::DispatchNotifications(*this, batch); }

// ---- Trading state.

void TMainForm::HandleSysStatus(const AnsiString& t) {
  const AnsiString participantType = InitData.ParticipantItem(3);
  const AnsiString traderType = InitData.TraderItem(3);
  if (t.empty()) return;
  const bool ungated = traderType == "B" || traderType == "I";
  auto text = [this](const QString& s) { tradestatus->setText(s); };
  auto show = [this](std::initializer_list<const char*> ids, bool on) {
    for (const char* id : ids)
      if (TStatusLamp* l = Lamp(id)) l->setVisible(on);
  };
  // Places lamp id right after prev (the participant panel "company": first of the lamps).
  auto moveAfter = [this](const char* prev, const char* id) {
    TStatusLamp* l = Lamp(id);
    if (l == nullptr) return;
    bool visible = !l->isHidden();
    lampLayout_->removeWidget(l);
    int index = std::string(prev) == "company" ? 0 : lampLayout_->indexOf(Lamp(prev)) + 1;
    lampLayout_->insertWidget(index, l);
    l->setVisible(visible);
  };
  auto bondTradingAndRepo = [this](bool enable, bool keepBJ) {
    for (const char* c : kBondTrading) {
      if (keepBJ && std::string(c) == "BJ") continue;
      enable ? EnableFunction(c) : DisableFunction(c);
    }
    for (const char* c : kRepoPostTrade) enable ? EnableFunction(c) : DisableFunction(c);
  };
  switch (t[0]) {
    case 'E':
      text(u"闭市"_s);
      ShowExitCountdown("系统已闭市，请关闭系统！");
      return;
    case 'L': text(u"接口数据装载"_s); return;
    case 'U': text(u"系统数据更新"_s); return;
    case 'O': {
      text(u"系统已开盘"_s);
      if (ungated) return;
      // The bond-connect inbox has no door but its lamp: while the market is open the lamp is
      // there for every trader whose menu holds bond connect, whatever else the state hides.
      const bool connectDoor = MenuHoldsBondConnect();
      if (traderType == "W") {
        show({"rfqpic", "rfqrsppic"}, true);
        show({"hgpic", "rspic", "hgContinuePic", "hgRelePic", "hgExchangePic", "hgTermPic", "FENGE", "sfsxpic",
              "sfpic", "sfTermPic", "sfExchangePic", "sfContinuePic", "sfRelePic"},
             false);
        show({"OTOpic"}, connectDoor);
        moveAfter("company", "rfqpic");
        moveAfter("rfqpic", "rfqrsppic");
        moveAfter("rfqrsppic", "bulletinPic");
        for (const char* c : {"BJ", "XJ", "BXJ"}) EnableFunction(c);
      } else if (traderType == "N") {
        show({"hgpic", "rspic", "rfqpic", "rfqrsppic", "hgContinuePic", "hgRelePic", "hgExchangePic", "hgTermPic",
              "FENGE", "sfsxpic", "sfpic", "sfTermPic", "sfExchangePic", "sfContinuePic", "sfRelePic"},
             false);
        show({"OTOpic"}, connectDoor);
        moveAfter("company", "OTOpic");
        moveAfter("OTOpic", "hgpic");
        moveAfter("hgpic", "bulletinPic");
        for (const char* c : {"CJSBGL", "YDYCJSB", "YXSB", "YDYYXSB"}) EnableFunction(c);
        for (const char* c : kRepoPostTrade) EnableFunction(c);
        for (const char* c : kTriParty) EnableFunction(c);
      } else {
        show({"ifqpic", "rfqpic", "rfqrsppic", "hgpic", "rspic", "hgContinuePic", "hgRelePic", "hgExchangePic",
              "hgTermPic", "FENGE", "sfsxpic", "sfpic", "sfTermPic", "sfExchangePic", "sfContinuePic", "sfRelePic"},
             true);
        show({"OTOpic"}, connectDoor);
        LayoutStatusLamps();
        for (const char* c : kBondTrading)
          if (std::string(c) != "HSSTOCKQUOTE") EnableFunction(c);
        for (const char* c : kRepoPostTrade) EnableFunction(c);
        for (const char* c : kTriParty) EnableFunction(c);
      }
      return;
    }
    case 'S':
      text(u"开市"_s);
      if (ungated) return;
      show({"ifqpic", "rfqpic", "rfqrsppic", "hgpic", "rspic", "OTOpic", "hgContinuePic", "hgRelePic", "hgExchangePic",
            "hgTermPic", "FENGE", "sfsxpic", "sfpic", "sfTermPic", "sfExchangePic", "sfContinuePic", "sfRelePic"},
           false);
      bondTradingAndRepo(false, participantType == "M");
      for (const char* c : kTriParty) EnableFunction(c);
      return;
    case 'C':
    case 'P':
    case 'B':
      if (t[0] == 'P') text(u"暂停交易"_s);
      if (t[0] == 'B') text(u"休盘"_s);
      if (ungated) return;
      if (t[0] == 'C') text(u"系统已收盘"_s);
      show({"ifqpic", "rfqpic", "rfqrsppic", "hgpic", "rspic", "OTOpic", "hgContinuePic", "sfContinuePic", "hgRelePic",
            "hgExchangePic", "hgTermPic"},
           false);
      bondTradingAndRepo(false, false);
      return;
    default:
      return;
  }
}

// ---- Lamps.

void TMainForm::CreateStatusLamps() {
  auto* bar = new QWidget(this);
  lampLayout_ = new QHBoxLayout(bar);
  lampLayout_->setContentsMargins(0, 0, 0, 0);
  lampLayout_->setSpacing(1);
  statusBar()->insertWidget(5, bar);  // right after the participant panel
  for (const TLampDefinition& d : LampDefinitions()) {
    auto* lamp = new TStatusLamp(d.id, d.blinkHint, d.restHint, d.window, d.width, this);
    lampLayout_->addWidget(lamp);
    Lamps[d.id] = lamp;
    const AnsiString id = d.id;
    if (id == "ifqpic")
      connect(lamp, &TStatusLamp::DoubleClicked, this,
              [this] { Guard(this, [this] { PendingQuoteLampDoubleClick(*this); }); });
    else
      connect(lamp, &TStatusLamp::Clicked, this, [this, id] { Guard(this, [&] { LampClick(id); }); });
    if (id == "OTOpic")
      connect(lamp, &TStatusLamp::DoubleClicked, this, [this] { Guard(this, [&] { LampClick("hgpic"); }); });
  }
}

TStatusLamp* TMainForm::Lamp(const AnsiString& id) const {
  auto it = Lamps.find(id);
  return it == Lamps.end() ? nullptr : it->second;
}

void TMainForm::SetLampFlag(const AnsiString& id, bool on) {
  if (TStatusLamp* l = Lamp(id)) l->Flag = on;
}

bool TMainForm::LampFlag(const AnsiString& id) const {
  TStatusLamp* l = Lamp(id);
  return l != nullptr && l->Flag;
}

void TMainForm::BlinkLamps() {
  for (const TLampDefinition& d : LampDefinitions())
    if (TStatusLamp* l = Lamp(d.id)) l->BlinkStep();
}

void TMainForm::LampClick(const AnsiString& id) {
  TStatusLamp* l = Lamp(id);
  if (l == nullptr) return;
  // The window the lamp stands for comes in front, open already or not: what it says waits there.
  if (id == "bulletinPic") {
    BringWindowForward(ResidentWindow(l->Window));
    SetLampFlag(id, false);
  } else {
    if (l->Flag) SetLampFlag(id, false);
    BringWindowForward(ResidentWindow(l->Window));
  }
}

void TMainForm::LayoutStatusLamps() {
  int at = 0;
  for (const TLampDefinition& d : LampDefinitions()) {
    TStatusLamp* l = Lamp(d.id);
    if (l == nullptr) continue;
    bool visible = !l->isHidden();
    lampLayout_->removeWidget(l);
    lampLayout_->insertWidget(at++, l);
    l->setVisible(visible);
  }
}

// ---- Transfer data and reminders.

namespace {

// The transfer-data file: the server time and the number of records, then each record cut into
// its 20 fixed-width fields and the rest, "|" between them, every line closed by CR LF.
AnsiString TransferFileText(const AnsiString& stamp, const std::vector<AnsiString>& records) {
  static const int widths[20] = {11, 10, 8, 6, 6, 6, 2, 10, 5, 6, 30, 1, 10, 10, 12, 10, 10, 12, 12, 10};
  AnsiString out = stamp + "|" + std::to_string(records.size()) + "\r\n";
  for (const AnsiString& r : records) {
    size_t at = 0;
    for (int i = 0; i < 20; ++i) {
      if (at < r.size()) out += r.substr(at, static_cast<size_t>(widths[i]));
      at += static_cast<size_t>(widths[i]);
      out += "|";
    }
    if (at < r.size()) out += r.substr(at);
    out += "\r\n";
  }
  return out;
}

}  // namespace

void TMainForm::AutoDownloadTransferData() {
  // The download runs on a thread of its own, so that the window keeps answering the trader
  // however long the server takes; a tick that finds the last download still under way starts
  // none.
  if (transferWorker_ != nullptr) {
    if (transferWorker_->isRunning()) return;
    transferWorker_->wait();
    transferWorker_.reset();
  }
  const AnsiString participant = InitData.ParticipantItem(1);
  const AnsiString type = InitData.TraderItem(3);
  const bool writes = type == "Z" || type == "X" || type == "Q";
  const bool loggedIn = loginOk;
  const AnsiString folder = DataFolder;
  QPointer<TMainForm> self(this);
  transferWorker_.reset(QThread::create([self, participant, writes, loggedIn, folder] {
    std::vector<AnsiString> records;
    try {
      THttpClient client;
      client.Send(servlet::kExportTransfer, "3058" + participant);
      AnsiString reply = client.GetResult();
      if (!reply.empty()) SplitFields(reply, "^", records);
    } catch (const std::exception& e) {
      if (loggedIn) WriteLogLine("过户数据下载失败: " + ExceptionMessage(e));
      return;
    }
    if (!writes) return;
    // The participant id names the file: only in its plain form.
    if (!PlainId(participant)) {
      WriteLogLine("过户数据下载失败: participant id unfit for a file name: " + participant.substr(0, 40));
      return;
    }
    const AnsiString name = folder + "/data/zgh" + participant + ".txt";
    QDir().mkpath(FromGbk(folder + "/data"));
    // The server clock as it stands when the records are written.
    AnsiString stamp;
    TSynchronizer::Synchronize([&stamp] { stamp = ServerDateTime; });
    const bool written =
        ReplaceFileWhole(FromGbk(name).toLocal8Bit().toStdString(), TransferFileText(stamp, records));
    const AnsiString failure = written ? AnsiString() : "无法写入文件: " + name;
    TSynchronizer::Synchronize(
        [self, failure] {
          if (self) self->TransferDataWritten(failure);
        },
        true);
  }));
  transferWorker_->start();
}

void TMainForm::TransferDataWritten(const AnsiString& failure) {
  // A failure that comes back at every tick is shown once; its repeats go to the log until it
  // changes or the file is written again.
  if (failure.empty()) {
    if (!transferFailure_.empty()) WriteLogLine("过户数据文件已写入");
    transferFailure_.clear();
    return;
  }
  if (failure == transferFailure_) {
    WriteLogLine(failure);
    return;
  }
  transferFailure_ = failure;
  WriteLogLine(failure);
  Guard(this, [&] { throw AppException(failure); });
}

void TMainForm::WaitForTransferDownload() {
  if (transferWorker_ == nullptr) return;
  JoinWorkerThread(*transferWorker_);
  transferWorker_.reset();
}

void TMainForm::Remind(const char* command, const char* message) {
  try {
    // A request component of its own (the initial data's one carries its wait window), behind a
    // wait window of its own: the window keeps painting while the server answers.
    THttpClient http;
    http.SetParameter("cmd", AnsiString(command) + "1~200~~~~0~D");
    http.SendForm(servlet::kQuery, "");
    AnsiString reply = http.GetResult();
    if (Trim(reply).size() == 10) return;
    if (reply.size() > 10) ShowInfoOwned(this, message);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void TMainForm::RemindDueAgreementRepos() { Remind("3121", "您有未结算协议回购数据当日到期, 请及时处理！"); }
void TMainForm::RemindDueTriPartyRepos() { Remind("3147", "您有未结算三方回购数据当日到期, 请及时处理！"); }
