#include "HttpClient.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Base64.h"
#include "FormWait.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "Synchronizer.h"

namespace {

constexpr size_t kRequestRoom = 1048576;   // compressed request text
constexpr size_t kReplyRoom = 10485760;    // decompressed reply, compressed binary field
constexpr intptr_t kMaxBufLen = 1048576;

// Session handle to the client that owns it.
std::mutex registryLock;
std::map<HTTPHANDLE, THttpClient*>& Registry() {
  static std::map<HTTPHANDLE, THttpClient*> registry;
  return registry;
}

THttpClient* Lookup(HTTPHANDLE handle) {
  std::lock_guard g(registryLock);
  auto it = Registry().find(handle);
  return it == Registry().end() ? nullptr : it->second;
}

// Guards every compression and decompression of the process.
std::mutex CompressionLock;

bool maxBufLenGiven = false;

// Sessions stopped from the main thread are freed on a thread of their own, since a pass of
// their pull loop may be waiting for the main thread.
struct Reaper {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> done;
};
std::mutex reaperLock;
// The reapers not yet joined. Those still there as the process ends are waited for a moment and
// joined, or left to end with the process (a pass that needs the main thread cannot end now): a
// thread destroyed unjoined would abort the exit.
struct UnjoinedReapers {
  std::vector<Reaper> reapers;
  ~UnjoinedReapers() {
    for (Reaper& r : reapers) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (!*r.done && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (*r.done)
        r.thread.join();
      else
        r.thread.detach();
    }
  }
};
std::vector<Reaper>& Reapers() {
  static UnjoinedReapers unjoined;
  return unjoined.reapers;
}

AnsiString TickCountText() {
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  auto ms = static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + ts.tv_nsec / 1000000);
  return std::to_string(ms);
}

AnsiString Md5Hex(const AnsiString& data) {
  char out[33];
  int length = 0;
  ToMD5(reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()), out, &length);
  return AnsiString(out, 32);
}

// Zip of text under the lock; the zlib code minus 11000 on failure.
int Compress(const char* data, size_t length, std::vector<unsigned char>& out, size_t room) {
  out.resize(room + 8);
  unsigned long size = room;
  int rc;
  {
    std::lock_guard g(CompressionLock);
    rc = Zip(out.data(), &size, reinterpret_cast<const unsigned char*>(data), length);
  }
  if (rc != 0) return rc - 11000;
  out.resize(size);
  return 0;
}

intptr_t Text(const AnsiString& s) { return reinterpret_cast<intptr_t>(s.c_str()); }

// The closes the program or the window system asks of the windows that stood on the screen
// when a wait began are held while the request is out and made once the wait is over, as they
// would be made once a synchronous send returned: no window goes away under the request that
// it sent or waits for. A window that sends as it is shown (a query of its show handler) waits
// inside its show event, before it reaches the screen and before its modal loop starts; a close
// made then would be lost, or would hide the window before its loop, which then never ended:
// held, it reaches the window on the screen or its modal loop. A dialog keeps the result it was
// closed with. The windows that come up during the wait (a message box, a nested wait window,
// a window shown modally) close as they ask: the wait does not end before they do.
class CloseHold : public QObject {
 public:
  enum Which { Standing, BeingShown };
  explicit CloseHold(Which which) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (which == Standing ? w->isVisible() : Showing(w)) windows_.push_back({w, ResultOf(w), w->isModal()});
    if (!windows_.empty()) qApp->installEventFilter(this);
  }
  ~CloseHold() override {
    if (windows_.empty()) return;
    qApp->removeEventFilter(this);
    for (const Window& held : windows_)
      if (held.asked && held.w)
        QMetaObject::invokeMethod(held.w, [w = held.w, done = held.done] {
          if (!w) return;
          if (!done) {
            w->close();
            return;
          }
          // A dialog's done (accept, reject) has set its result and told its listeners; what
          // is left is its close, which, as done's own, does not pass its close handler.
          EatClose eater;
          w->installEventFilter(&eater);
          w->close();
          if (w) w->removeEventFilter(&eater);
        }, Qt::QueuedConnection);
  }
  bool eventFilter(QObject* target, QEvent* e) override {
    if (e->type() != QEvent::Close) return false;
    // A top-level window's close reaches its native window first, then the widget.
    // A window that has gone modal since is the trader's to answer in its own loop.
    auto held = std::find_if(windows_.begin(), windows_.end(), [target](const Window& h) {
      return h.w && (h.w.data() == target || h.w->windowHandle() == target) && (h.modal || !h.w->isModal());
    });
    if (held == windows_.end()) return false;
    e->ignore();
    if (!held->asked) {
      held->asked = true;
      held->done = ResultOf(held->w) != held->result;  // a dialog's done sets its result first
    }
    return true;
  }

 private:
  struct EatClose : QObject {
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::Close; }
  };
  struct Window {
    QPointer<QWidget> w;
    int result = 0;
    bool modal = false;
    bool asked = false, done = false;
  };
  static int ResultOf(QWidget* w) {
    auto* d = qobject_cast<QDialog*>(w);
    return d ? d->result() : 0;
  }
  // Shown as far as the widget goes, not yet on the screen: inside its show event.
  static bool Showing(QWidget* w) {
    return w->isVisible() && !w->testAttribute(Qt::WA_DontShowOnScreen) &&
           (!w->windowHandle() || !w->windowHandle()->isVisible());
  }
  std::vector<Window> windows_;
};

// While a quiet send is out, nothing goes away under it, as nothing would while a synchronous
// send blocked: the closes of the windows are held (CloseHold) and the deletions that fall due
// meanwhile are made once the reply is in.
class QuietHold : public QObject {
 public:
  QuietHold() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  }
  ~QuietHold() override {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    for (const QPointer<QObject>& o : held_) FreeAfterModalLoops(o);
  }
  bool eventFilter(QObject* target, QEvent* e) override {
    if (e->type() != QEvent::DeferredDelete) return false;
    held_.emplace_back(target);
    return true;
  }

 private:
  CloseHold closes_{CloseHold::Standing};
  std::vector<QPointer<QObject>> held_;
};

}  // namespace

struct QuietWait {
  QEventLoop loop;
  bool done = false;
  // Its reply is in, or its wait has timed out: a send of the same client may go.
  bool over = false;
  // The loops of the sends of the same client that wait for their turn behind it.
  std::vector<QEventLoop*> behind;
  // What its reply left in the client, kept while a send behind it ran.
  bool stashed = false;
  AnsiString result, errMsg;
  int errCode = 0;
  bool received = false;

  void End() {
    over = true;
    loop.quit();
    for (QEventLoop* l : behind) l->quit();
  }
};

// The main-thread routines behind the transport callbacks.
struct EventHandler {
  // Request encoding.
  static void OnDataOut(HTTPHANDLE h) {
    THttpClient* c = Lookup(h);
    if (!c) return;
    c->MyOnSend(c);
    if (!Lookup(h)) return;  // the handler let the client go
    AnsiString msg = HttpGetParameter(h, "msg");
    HttpSetArg(h, "proxy_user", Text(ProxyUser));
    HttpSetArg(h, "proxy_password", Text(ProxyPassword));
    HttpSetArg(h, "cert_password", Text(CertPassword));
    if (CertMode) {
      HttpSetArg(h, "isSSL", 1);
      HttpSetArg(h, "Context", SharedCertContext.load());
      HttpSetArg(h, "oldIssuer", Text(OldIssuer));
      HttpSetArg(h, "newIssuer", Text(NewIssuer));
      HttpSetArg(h, "bakIssuer", Text(BakIssuer));
    } else {
      HttpSetArg(h, "isSSL", 0);
      HttpSetArg(h, "Context", 0);
    }
    if (HttpParameterSet) {
      CurrentSid = HttpParameter.Sid;
      HttpSetArg(h, "isSSL", CertMode ? 1 : 0);
      HttpSetArg(h, "server", Text(HttpParameter.Server));
      HttpSetArg(h, "port", CertMode ? HttpParameter.SslPort : HttpParameter.Port);
    }
    AnsiString encoded;
    if (SendRawOnce) {
      encoded = msg;
      SendRawOnce = false;
    } else {
      std::vector<unsigned char> packed;
      size_t room = std::min(kRequestRoom, msg.size() + msg.size() / 1000 + 64);
      if (int code = Compress(msg.data(), msg.size(), packed, room)) {
        Refuse(h, c, code);
        return;
      }
      encoded.resize(4 * ((packed.size() + 2) / 3) + 1);
      encoded.resize(Base64Encode(encoded.data(), packed.data(), static_cast<int>(packed.size())));
    }
    // A request whose text does not fit its field is not sent with an empty or cut msg.
    if (HttpSetParameter(h, "msg", encoded.c_str()) != 0) {
      Refuse(h, c, VESK_ERR_PARAM_SIZE);
      return;
    }
    HttpSetParameter(h, "sid", CurrentSid.c_str());
    HttpSetParameter(h, "_dessort", "0");
    if (!encoded.empty() && encoded != "0")
      HttpSetParameter(h, "_md5data", Md5Hex(Md5Hex(encoded)).c_str());
    HttpSetParameter(h, "_uid", c->uid_.c_str());
  }

  static void Refuse(HTTPHANDLE h, THttpClient* c, int code) {
    HttpSetArg(h, "_ondataout_error", 1);
    c->Fail(code);
  }

  // Reply decoding.
  static void OnDataIn(HTTPHANDLE h) {
    THttpClient* c = Lookup(h);
    if (!c) return;
    AnsiString text;
    try {
      HttpSetParameter(h, "msg", "");
      HttpSetArg(h, "isHuge", 0);
      AnsiString reply(HttpGetResult(h), static_cast<size_t>(std::max(0, HttpGetResultLen(h))));
      AnsiString type = reinterpret_cast<const char*>(HttpGetArg(h, "contentType"));
      if (type.size() > 3 && type[1] == '/') type.resize(3);
      if (!type.empty() && type != "0" && type.size() == 3 && !reply.empty() && type[0] == 'g' && type[2] == '0') {
        int code = Decompress(reply, text);
        if (code) c->Fail(code);
      } else {
        text = std::move(reply);
      }
    } catch (const Exception&) {
      c->Fail(-56);
    } catch (...) {
      c->Fail(-57);
    }
    if (!Lookup(h)) return;
    c->result_ = std::move(text);
    c->MyOnReceive(c);
  }

  // The reply goes into the fixed room; the container's header only tells Unzip how large its
  // own work area is, and the sequence byte after it may read as a further digit, so the header
  // decides nothing here. The room is not cleared: Unzip writes what it reports.
  static int Decompress(const AnsiString& base64, AnsiString& out) {
    int step = 0;
    try {
      std::lock_guard g(CompressionLock);
      step = 1;
      std::unique_ptr<unsigned char[]> plain(new (std::nothrow) unsigned char[kReplyRoom]);
      if (!plain) return -10055;
      step = 11;
      std::unique_ptr<unsigned char[]> packed(new unsigned char[base64.size() / 4 * 3 + 3]);
      step = 13;
      const int n = Base64Decode(packed.get(), base64.c_str());
      step = 3;
      unsigned long room = kReplyRoom;
      const int rc = Unzip(plain.get(), &room, packed.get(), static_cast<unsigned long>(n));
      step = 4;
      if (rc != 0) return rc - 10000;
      // Unzip leaves the room as given when the text and its terminator do not fit: such a reply
      // is refused, not cut.
      if (room >= kReplyRoom) return -10005;
      out.assign(reinterpret_cast<const char*>(plain.get()), room);
      step = 7;
      return 0;
    } catch (const Exception&) {
      return -56;
    } catch (...) {
      if (FILE* f = std::fopen("log.txt", "ab")) {
        std::fprintf(f, "zip line to : %d\r\nexception line to : 3\r\n", step);
        std::fclose(f);
      }
      return -57;
    }
  }

  static void OnException(HTTPHANDLE h) {
    THttpClient* c = Lookup(h);
    if (!c) return;
    try {
      c->MyOnException(c, false);
    } catch (const Exception&) {
    }
  }
};

THttpClient::THttpClient(QObject* Owner) : QObject(Owner) {}

THttpClient::~THttpClient() {
  if (quiet_) quiet_->End();
  if (waitForm_) delete waitForm_.data();
  FreeSession();
}

void THttpClient::FreeSession() {
  if (!handle_) return;
  HTTPHANDLE h = handle_;
  handle_ = nullptr;
  HttpSetArg(h, "OnDataIn", 0);
  HttpSetArg(h, "OnDataOut", 0);
  HttpSetArg(h, "OnException", 0);
  {
    std::lock_guard g(registryLock);
    auto it = Registry().find(h);
    if (it != Registry().end() && it->second == this) Registry().erase(it);
  }
  HttpStop(h);
  if (TSynchronizer::OnMainThread()) {
    std::vector<Reaper> ended;
    {
      std::lock_guard g(reaperLock);
      // The reapers that are done are joined, so that their threads' memory does not stay behind.
      std::vector<Reaper>& reapers = Reapers();
      auto firstDone = std::partition(reapers.begin(), reapers.end(), [](const Reaper& r) { return !*r.done; });
      std::move(firstDone, reapers.end(), std::back_inserter(ended));
      reapers.erase(firstDone, reapers.end());
      auto done = std::make_shared<std::atomic<bool>>(false);
      reapers.push_back({std::thread([h, done] {
                           FreeHttp(h);
                           *done = true;
                         }),
                         done});
    }
    for (Reaper& r : ended) r.thread.join();
  } else {
    FreeHttp(h);
  }
}

void THttpClient::WaitForStoppedSessions() {
  std::vector<Reaper> reapers;
  {
    std::lock_guard g(reaperLock);
    reapers.swap(Reapers());
  }
  // A last pass may still need the main thread: keep serving it until every session is freed.
  const bool serve = TSynchronizer::OnMainThread();
  for (auto& r : reapers) {
    while (serve && !*r.done) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    r.thread.join();
  }
}

HTTPHANDLE THttpClient::GetClient() {
  if (handle_) return handle_;
  HTTPHANDLE h = nullptr;
  CreateHttp(&h);
  if (!h) throw SysException("无法请求!");
  {
    std::lock_guard g(registryLock);
    Registry()[h] = this;
  }
  HttpInit(h, Server.c_str(), Port, UseSSL ? 1 : 0);
  HttpSetParameter(h, "sid", CurrentSid.c_str());
  HttpSetArg(h, "isAsync", async_ ? 1 : 0);
  HttpSetArg(h, "timeoutSecs", static_cast<intptr_t>(TimeoutSec) * 1000);
  HttpSetArg(h, "OnDataIn", reinterpret_cast<intptr_t>(&DataInCallback));
  HttpSetArg(h, "OnDataOut", reinterpret_cast<intptr_t>(&DataOutCallback));
  HttpSetArg(h, "OnException", reinterpret_cast<intptr_t>(&ExceptionCallback));
  if (!maxBufLenGiven) {
    HttpSetArg(h, "MAX_BUF_LEN", kMaxBufLen);
    maxBufLenGiven = true;
  }
  handle_ = h;
  return h;
}

void THttpClient::DataOutCallback(HTTPHANDLE h) {
  if (!Lookup(h)) return;
  TSynchronizer::Synchronize([h] { EventHandler::OnDataOut(h); });
}

void THttpClient::DataInCallback(HTTPHANDLE h) {
  if (TSynchronizer::Terminating()) return;
  if (!Lookup(h)) return;
  TSynchronizer::Synchronize([h] { EventHandler::OnDataIn(h); });
  SharedCertContext = HttpGetArg(h, "Context");
}

void THttpClient::ExceptionCallback(HTTPHANDLE h) {
  if (!Lookup(h)) return;
  TSynchronizer::Synchronize([h] { EventHandler::OnException(h); });
}

void THttpClient::Fail(int code) {
  if (handle_) HttpSetArg(handle_, "errorCode", code);
  MyOnException(this, false);
}

void THttpClient::Send(const AnsiString& url, const AnsiString& msg) {
  errMsg_.clear();
  ErrCode = 0;
  url_ = url;
  HTTPHANDLE h = GetClient();
  for (const auto& [name, value] : std::exchange(heldParameters_, {})) HttpSetParameter(h, name.c_str(), value.c_str());
  if (int rc = HttpSetParameter(h, "msg", (msg.empty() || msg == "0") ? LoginUserName.c_str() : msg.c_str())) {
    // A text beyond the field is refused here rather than sent as something else.
    Fail(rc);
    if (!async_) throw SysException(errMsg_);
    return;
  }
  HttpSetParameter(h, "request_id", TickCountText().c_str());
  HttpSetArg(h, "errorCode", 0);
  int rc = HttpSend(h, url.c_str());
  if (async_) return;
  // A failure of our own while encoding or decoding leaves its code in the session.
  int code = rc != 0 ? rc : static_cast<int>(HttpGetArg(h, "errorCode"));
  ErrCode = code > 0 ? -code : code;
  CheckLogin();
  if (CheckSysError()) throw SysException(errMsg_);
  if (CheckAppError()) throw AppException(errMsg_);
}

namespace {

// The window that waits for a client's reply: the window the client belongs to while it is
// shown, else the window the request is sent from. The wait window is owned by it, so that the
// window system keeps the wait above that window and brings that window in front with it, and
// gives it the front again when the wait goes; no other window moves.
QWidget* WaitingWindow(const QObject* client) {
  for (QObject* o = client->parent(); o; o = o->parent())
    if (o->isWidgetType()) return BoxOwner(static_cast<QWidget*>(o));
  return BoxOwner(nullptr);
}

}  // namespace

bool THttpClient::SendForm(const AnsiString& url, const AnsiString& msg) {
  errMsg_.clear();
  ErrCode = 0;
  SetAsync(true);
  received_ = false;
  QWidget* waiting = WaitingWindow(this);
  if (!waitForm_) waitForm_ = new TFormWait(waiting);
  if (waiting && waitForm_->parentWidget() != waiting) waitForm_->setParent(waiting, waitForm_->windowFlags());
  QPointer<TFormWait> w = waitForm_;
  w->Client = this;
  w->Url = url;
  w->Msg = msg;
  {
    // The wait window keeps the trader's hands off the other windows; a window that sent as
    // it is shown has its closes held as a quiet send holds them.
    CloseHold showing(CloseHold::BeingShown);
    const TModalLoop loop;
    w->exec();
  }
  if (waitForm_ && waitForm_->TimedOut) {
    ErrCode = -12002;
    delete waitForm_.data();
    waitForm_ = nullptr;
  }
  CheckLogin();
  if (CheckSysError()) throw SysException(errMsg_);
  if (CheckAppError()) throw AppException(errMsg_);
  return received_;
}

void THttpClient::WaitForTheQuietSend() {
  QPointer<THttpClient> self(this);
  while (self && quiet_ && !quiet_->over) {
    QuietWait* ahead = quiet_;
    QEventLoop turn;
    ahead->behind.push_back(&turn);
    turn.exec(QEventLoop::ExcludeUserInputEvents);
    if (!self) break;
    std::erase(ahead->behind, &turn);
  }
  if (!self) throw SysException("无法请求!");  // the window that sent is gone
  if (quiet_ && !quiet_->stashed) {
    // Its caller reads the client once this send has returned: what its reply left is put back then.
    QuietWait* ahead = quiet_;
    ahead->stashed = true;
    ahead->result = result_;
    ahead->errMsg = errMsg_;
    ahead->errCode = ErrCode;
    ahead->received = received_;
    }
}

void THttpClient::SendQuiet(const AnsiString& url, const AnsiString& msg) {
  // A session carries one request at a time: a second one while the first is out (a timer, a
  // push or a show of the window that sent; nothing the trader asked, whose input waits) takes
  // its turn once the first one's reply is in, and is never refused to the trader.
  if (quiet_ && TSynchronizer::OnMainThread()) WaitForTheQuietSend();
  if (!TSynchronizer::OnMainThread()) {
    // Off the GUI thread nothing waits for it: a plain synchronous send.
    SetAsync(false);
    Send(url, msg);
    return;
  }
  errMsg_.clear();
  ErrCode = 0;
  QPointer<THttpClient> self(this);
  QuietWait wait;
  bool timedOut = false;
  {
    QuietHold hold;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, [&] {
      timedOut = true;
      wait.End();
    });
    try {
      SetAsync(true);
      quiet_ = &wait;
      // As long as the wait window would wait: beyond the transport's own timeout.
      timeout.start(std::max(1, TimeoutSec * 1000 + TFormWait::ExtraWaitMs));
      Send(url, msg);
    } catch (...) {
      quiet_ = nullptr;
      SetAsync(false);
      throw;
    }
    // Painting, timers and the marshalled calls go on; the trader's input waits for the reply,
    // as it would for a synchronous send, so that no window is re-entered meanwhile.
    if (!wait.done) wait.loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  if (!self) throw SysException("无法请求!");  // the window that sent is gone
  quiet_ = nullptr;
  SetAsync(false);
  if (wait.stashed) {
    result_ = wait.result;
    errMsg_ = wait.errMsg;
    ErrCode = wait.errCode;
    received_ = wait.received;
  }
  if (timedOut && !wait.done) ErrCode = -12002;
  CheckLogin();
  if (CheckSysError()) throw SysException(errMsg_);
  if (CheckAppError()) throw AppException(errMsg_);
}

void THttpClient::Pull(const AnsiString& url, int intervalSec) {
  HTTPHANDLE h = GetClient();
  url_ = url;
  SetAsync(true);
  HttpSetArg(h, "intervalSecs", static_cast<intptr_t>(intervalSec) * 1000);
  HttpPull(h, url.c_str());
}

void THttpClient::Stop() { FreeSession(); }

void THttpClient::SetPullIntervalSec(int sec) { HttpSetArg(GetClient(), "intervalSecs", static_cast<intptr_t>(sec) * 1000); }

void THttpClient::SetAsync(bool async) {
  async_ = async;
  if (handle_) HttpSetArg(handle_, "isAsync", async ? 1 : 0);
}

void THttpClient::SetHuge(bool huge) { HttpSetArg(GetClient(), "isHuge", huge ? 1 : 0); }

void THttpClient::SetParameter(const AnsiString& name, const AnsiString& value) {
  // The request of a quiet send under way may still be read from the session: what a send behind
  // it sets is kept for its own turn.
  if (quiet_ && !quiet_->over) {
    heldParameters_.emplace_back(name, value);
    return;
  }
  HttpSetParameter(GetClient(), name.c_str(), value.c_str());
}

AnsiString THttpClient::GetParameter(const AnsiString& name) { return HttpGetParameter(GetClient(), name.c_str()); }

void THttpClient::SetVarParameter(const AnsiString& name, char** buf, int& len) {
  HTTPHANDLE h = GetClient();
  HttpSetArg(h, "isHuge", 1);
  std::vector<unsigned char> packed;
  size_t room = std::min(kReplyRoom, static_cast<size_t>(len) + len / 1000 + 64);
  if (int code = Compress(*buf, static_cast<size_t>(len), packed, room)) {
    Fail(code);
    return;
  }
  len = Base64Encode(*buf, packed.data(), static_cast<int>(packed.size()));
  HttpSetVarParameter(h, name.c_str(), buf, len);
}

AnsiString THttpClient::GetVarParameter(const AnsiString& name, int& len) {
  return HttpGetVarParameter(GetClient(), name.c_str(), &len);
}

int THttpClient::GetErrCode() {
  if (!handle_) return ErrCode;
  int code = static_cast<int>(HttpGetArg(handle_, "errorCode"));
  return code > 0 ? -code : code;
}

TFormWait* THttpClient::WaitForm() const { return waitForm_.data(); }

AnsiString THttpClient::GetSID() const { return HttpParameter.Sid; }

void THttpClient::SetWaitForm(const AnsiString& caption, const AnsiString& text) {
  if (!waitForm_) waitForm_ = new TFormWait;
  waitForm_->SetTexts(caption, text);
}

bool THttpClient::CheckSysError() {
  if (ErrCode == 0) return false;
  const int c = ErrCode;
  const char* text = nullptr;
  if (c == -1) text = ":是否正确使用了HTTP代理?";
  else if (c == -12019) text = ":应用服务器故障,访问失败!请切换服务器重新登录";
  else if (c == -12002) text = ":应用服务器未响应,系统超时!";
  else if (c == -12029) text = ":WEB服务器未开启或IP,端口设置错误,访问失败!请切换服务器重新登录";
  else if (c == -12015) text = ":不能访问网络,请正确设置代理服务器!";
  else if (c == -2) text = ":不能访问网络,请确认您的IE处于联机工作状态!";
  else if (c >= -199 && c <= -101) text = ":使用CA证书错误!";
  else if (c == -99 || c == -55 || c == -56 || c == -57) text = ":数据压缩/解压错误!";
  else if (c == -12031) text = ":代理服务器帐户设置错误!请切换服务器重新登录";
  if (text) {
    errMsg_ = std::to_string(c) + text;
  } else {
    AnsiString table = GetErrorMessage(c);
    if (table == "unknown error") table.clear();
    // The table's line as read holds its line end: the message does not.
    while (!table.empty() && (table.back() == '\n' || table.back() == '\r')) table.pop_back();
    errMsg_ = std::to_string(c) + ":" + table;
  }
  return true;
}

bool THttpClient::CheckAppError() {
  if (result_.compare(0, 3, "!!!") != 0) return false;
  size_t colon = result_.find(':');
  errMsg_ = colon == AnsiString::npos ? result_ : result_.substr(colon + 1);
  return true;
}

void THttpClient::CheckLogin() {
  size_t colon = errMsg_.find(':');
  if (colon == AnsiString::npos) return;
  const AnsiString code = errMsg_.substr(0, colon);
  for (const char* reset : {"1002", "1132", "1133", "1218", "1134", "1091"}) {
    if (code == reset) {
      SharedCertContext = 0;
      return;
    }
  }
}

void THttpClient::MyOnReceive(THttpClient* Sender) {
  if (waitForm_) {
    TFormWait* w = waitForm_;
    waitForm_ = nullptr;
    w->Replied = true;
    w->CloseWait();
    received_ = true;
  }
  if (quiet_) {
    // The quiet send raises an application error itself, as a synchronous send does.
    QuietWait* q = quiet_;
    q->done = true;
    q->End();
    if (!result_.empty() && OnReceive) OnReceive(Sender);
    return;
  }
  if (async_ && CheckAppError()) {
    MyOnException(Sender, true);
    return;
  }
  if (!result_.empty() && OnReceive) OnReceive(Sender);
}

void THttpClient::MyOnSend(THttpClient* Sender) {
  if (OnSend) OnSend(Sender);
}

void THttpClient::MyOnException(THttpClient* Sender, bool appError) {
  ErrCode = GetErrCode();
  if (!appError) CheckSysError();
  if (waitForm_) {
    TFormWait* w = waitForm_;
    waitForm_ = nullptr;
    w->Replied = true;
    w->CloseWait();
    received_ = false;
  }
  if (quiet_) {
    quiet_->done = true;
    quiet_->End();
  }
  if (OnException) OnException(Sender);
}

void THttpClient::GetFileFormServer(const AnsiString& url, const AnsiString& localFile) {
  int rc = HttpGetFile(GetClient(), url.c_str(), localFile.c_str());
  if (rc != 0 && !OnException) throw SysException("无法请求!");
}

void THttpClient::GetFile(const AnsiString& path) {
  // The local copy lies at the same relative path under the base folder.
  if (path.empty() || path[0] == '/' || path.find("..") != AnsiString::npos) throw SysException("无法请求!");
  AnsiString url = "http://" + Server + ":" + std::to_string(Port) + "/" + path;
  AnsiString base = BaseFolder.empty() ? AnsiString(".") : BaseFolder;
  GetFileFormServer(url, base + "/" + path);
}
