#include "PullThread.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <ctime>

#include "GbkText.h"
#include "HttpClient.h"
#include "RecordText.h"
#include "Messages.h"
#include "SysServices.h"
#include "Vesk.h"
#include "XmlDom.h"
#include "ServletPaths.h"

namespace {

const char* const kPushPath = servlet::kInfoRequest;

enum class Rule { NewerOnly, NotOlderPayloadRequired, NotOlderAlways, Every, EveryWithPayload, EveryNotKept, None };

// Every channel raises its payload in one event: the batch of records as the exchange joined
// them, which its handler splits and applies together (the market window takes its default
// view from a whole first batch; a board applies a batch's additions before its removals).
struct ChannelRule {
  int kind;
  Rule rule;
  const char* failure;
};

// By position: channel 2000 + position.
const ChannelRule kRules[25] = {
    {2010, Rule::NotOlderPayloadRequired, "marketstatus error"},
    {1000, Rule::NotOlderAlways, "ProcessMarkInfo error"},
    {1001, Rule::Every, "ProcessMarkDeal error"},
    {1002, Rule::NewerOnly, "ForceCancle"},
    {1003, Rule::NewerOnly, "prideal error"},
    {1004, Rule::NewerOnly, "PriForceCancle error"},
    {1005, Rule::Every, "boq error"},
    {1006, Rule::NewerOnly, "oq error"},
    {1007, Rule::EveryNotKept, "mqbreak error"},
    {1008, Rule::NewerOnly, "bulletin error"},
    {2009, Rule::NewerOnly, "marketstatus error"},
    {2011, Rule::Every, "onlineUser error"},
    {2012, Rule::EveryWithPayload, "tradelog error"},
    {2013, Rule::Every, "oq error"},
    {2014, Rule::NewerOnly, "onlineUser error"},
    {0, Rule::None, nullptr},
    {0, Rule::None, nullptr},
    {0, Rule::None, nullptr},
    {2018, Rule::Every, "回购式行情 error"},
    {2019, Rule::Every, "意向申报行情 error"},
    {2020, Rule::Every, "协议回购意向申报行情 error"},
    {2021, Rule::Every, "三方回购意向申报行情 error"},
    {2022, Rule::Every, "三方回购授信申报 error"},
    {2023, Rule::Every, "三方回购逐笔行情 error"},
    {2024, Rule::Every, "CDX意向申报行情 error"},
};

int64_t TickCount() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A whole number in the signed 32-bit range (leading blanks allowed), else AppException.
int32_t ToInt32(std::string_view text) {
  auto refuse = [&] { return AppException("'" + AnsiString(text) + "' is not a valid integer value"); };
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == text.size()) throw refuse();
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') throw refuse();
    v = v * 10 + (text[i] - '0');
    if (v > 2147483648LL) throw refuse();
  }
  if (negative) v = -v;
  if (v > 2147483647LL || v < -2147483648LL) throw refuse();
  return static_cast<int32_t>(v);
}

AnsiString Pad10(int64_t n) {
  AnsiString digits = std::to_string(n);
  if (digits.size() > 10) digits = digits.substr(digits.size() - 10);  // never longer than its field
  return AnsiString(10 - digits.size(), '0') + digits;
}

}  // namespace

MainThread::MainThread(TPullThread* o) : owner(o) {
  for (int i = 0; i < 25; ++i) channels[static_cast<size_t>(i)] = {2000 + i, 0};
}

MainThread::~MainThread() {
  if (!stopped) Stop();
  client.reset();
}

bool MainThread::Start() {
  try {
    client = std::make_unique<THttpClient>();
    client->SetAsync(true);
    client->TimeoutSec = owner->TimeoutSec;
    client->OnReceive = [this](THttpClient* s) { HandleReply(s); };
    client->OnSend = [this](THttpClient* s) { BuildRequest(s); };
    client->OnException = [this](THttpClient* s) { HandleFailure(s); };
    running = true;
    autoAdapt = true;
    client->Pull(kPushPath, 5);
    // The first pass waits for this thread to build its request, so the pause given here is
    // in place before the first one begins.
    if (owner->PullIntervalMs != 5000) HttpSetArg(client->GetClient(), "intervalSecs", owner->PullIntervalMs);
  } catch (const std::exception&) {
    running = false;
  }
  return running;
}

void MainThread::Stop() {
  if (client) client->Stop();
  stopped = true;
}

AnsiString MainThread::RequestText() const {
  AnsiString text;
  text.reserve(350);
  for (const Channel& c : channels) {
    text += std::to_string(c.number);
    text += Pad10(c.last);
  }
  return text;
}

void MainThread::BuildRequest(THttpClient* Sender) {
  request = RequestText();
  Sender->SetParameter("msg", request);
  Sender->SetParameter("pp", std::to_string(p2pMsgNo));
  Sender->SetParameter("rp", std::to_string(roomPeople));
  Sender->SetParameter("cm", std::to_string(chatMsgNo));
  sendTime = TickCount();
  sending = true;
}

void MainThread::HandleReply(THttpClient* Sender) {
  if (stopped) return;
  roundTrip = TickCount() - sendTime;
  // The reply is read where the client holds it: the one copy made of a batch is the payload
  // that its event hands to the window.
  const AnsiString& reply = Sender->GetResult();
  if (reply.empty() || reply == "0") return;
  int64_t q = 5300 - roundTrip;
  if (q < 0) q = 0;
  if (q > 5000) q = 5000;
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  int r = std::rand() % 10;
  static char connected[] = "连通";
  owner->DispatchMsg(5, r + static_cast<int>(q / 50), static_cast<void*>(connected));
  sending = false;
  ParseReply(reply);
}

void MainThread::HandleFailure(THttpClient* Sender) {
  if (stopped) return;
  // Every failed poll shows: a server that answers with an HTTP error, a proxy that asks for
  // its password and an error reply bring no push either, as a broken connection does.
  static char broken[] = "异常";
  owner->DispatchMsg(5, 5, static_cast<void*>(broken));
  if (Sender->GetErrMsg().compare(0, 4, "9999") == 0) {
    static char empty[] = "";
    owner->DispatchMsg(9, 0, static_cast<void*>(empty));
  }
  sending = false;
}

void MainThread::ParseReply(std::string_view reply) {
  try {
    // The parts and the items are read in place, as views of the reply.
    const size_t hash = reply.find('#');
    const std::string_view left = hash == std::string_view::npos ? std::string_view() : rec::TrimBlanks(reply.substr(0, hash));
    const std::string_view right = rec::TrimBlanks(hash == std::string_view::npos ? reply : reply.substr(hash + 1));

    if (!left.empty() && left != "0") {
      // The items by position, cut with the reply's width of 25 items, so that a payload that
      // ends in a lone lead byte keeps the "|" after it; a position past the items present
      // counts as an empty item.
      constexpr size_t kItems = std::size(kRules);
      rec::CutFields(left, itemCuts, kItems, '|');
      if (itemCuts.size() > kItems) {  // the last item takes the rest
        itemCuts.resize(kItems);
        itemCuts.back() = left.size();
      }
      const int count = static_cast<int>(itemCuts.size());
      for (int pos = 0; pos < count; ++pos) {
        if (kRules[pos].rule == Rule::None) continue;
        ProcessChannel(pos, rec::FieldAt(left, itemCuts, static_cast<size_t>(pos)));
      }
    }

    if (!right.empty() && right != "0") {
      XmlNode doc = CreateDOM(AnsiString(right));
      XmlNode root = doc.DocumentElement();
      XmlNodeList chat = root ? root.ChildElements("CHAT") : XmlNodeList{};
      if (!chat.empty()) owner->DispatchMsg(3, 0, static_cast<void*>(&chat.front()));
      XmlNodeList p2p = root ? root.ChildElements("P2PMSG") : XmlNodeList{};
      if (!p2p.empty()) {
        XmlNode node = p2p.front();
        AnsiString value = GetNodeValue(node.LastChild(), "@CHAT_NO", std::to_string(p2pMsgNo));
        p2pMsgNo = static_cast<int64_t>(ToInt32(value)) + 1;
        owner->DispatchMsg(8, 4, static_cast<void*>(&node));
      }
    }
  } catch (...) {
    // The rest of this reply is dropped; the channels already processed keep their effects.
  }
}

void MainThread::ProcessChannel(int pos, std::string_view rawItem) {
  const ChannelRule& rule = kRules[pos];
  Channel& channel = channels[static_cast<size_t>(pos)];
  try {
    const std::string_view item = rec::TrimBlanks(rawItem);
    if (item.empty() || item == "0") return;
    const int32_t n = ToInt32(item.size() > 4 ? item.substr(4, 10) : std::string_view());
    const std::string_view payload = item.size() > 14 ? item.substr(14) : std::string_view();
    const bool empty = payload.empty() || payload == "0";

    // Raises the event with the whole payload. A handler that fails is logged and the channel
    // moves on all the same: asked for again, the same batch would fail again and hold up every
    // later message of its channel (and the records applied before the failure would come twice).
    auto raise = [&] {
      record_.assign(payload);
      try {
        owner->DispatchMsg(rule.kind, 0, record_);
      } catch (...) {
        AnsiString why = "unknown failure";
        try {
          throw;
        } catch (const std::exception& e) {
          why = ExceptionMessage(e);
        } catch (...) {
          ShowError(rule.failure);
        }
        // At most 200 bytes of the batch, cut between two characters.
        size_t cut = std::min<size_t>(payload.size(), 200);
        while (cut > 0 && cut < payload.size() && !gbk::BeginsCharacter(payload, 0, cut)) --cut;
        WriteLogLine(AnsiString("push ") + std::to_string(channel.number) + " " + rule.failure +
                     ", batch skipped: " + why + ": " + AnsiString(payload.substr(0, cut)));
      }
    };

    switch (rule.rule) {
      case Rule::NewerOnly:
      case Rule::NotOlderPayloadRequired: {
        bool newer = rule.rule == Rule::NewerOnly ? n > channel.last : n >= channel.last;
        if (!newer) {
          channel.last = n;
        } else if (!empty) {
          raise();
          channel.last = n;
        }
        break;
      }
      case Rule::NotOlderAlways:
        if (n >= channel.last) raise();
        channel.last = n;
        break;
      case Rule::Every:
        raise();
        channel.last = n;
        break;
      case Rule::EveryWithPayload:
        if (!empty) {
          raise();
          channel.last = n;
        }
        break;
      case Rule::EveryNotKept:
        raise();
        break;
      case Rule::None:
        break;
    }
  } catch (const std::exception&) {
    // A message number that is not a whole number: the channel is skipped and keeps its number.
  } catch (...) {
    ShowError(rule.failure);
  }
}

TPullThread::TPullThread(QObject* owner) : QObject(owner), main_(std::make_unique<MainThread>(this)) {}

TPullThread::~TPullThread() { main_.reset(); }

bool TPullThread::Init(void*, const AnsiString&) { return main_->Start(); }

void TPullThread::Stop() { main_->Stop(); }

void TPullThread::DispatchMsg(int kind, int type, void* data) {
  const TPullNodeEvent* e = nullptr;
  switch (kind) {
    case 1: e = &OnIQuoteMsg; break;
    case 2: e = &OnDealWithdrawMsg; break;
    case 3: e = &OnChatMsg; break;
    case 5: e = &OnNetStatus; break;
    case 6: e = &OnIQWithdrawMsg; break;
    case 8: e = &OnP2PMsg; break;
    case 9: e = &OnSessionIllegal; break;
    case 10: e = &OnStockMsg; break;
    case 11: e = &OnI2QMsg; break;
    default: return;
  }
  if (*e) (*e)(this, type, data);
}

void TPullThread::DispatchMsg(int kind, int type, const AnsiString& text) {
  const TPullTextEvent* e = nullptr;
  switch (kind) {
    case 1000: e = &OnMarkInfoMsg; break;
    case 1001: e = &OnMarkDealMsg; break;
    case 1002: e = &OnForceCancleMsg; break;
    case 1003: e = &OnPriDealMsg; break;
    case 1004: e = &OnPriForceCancleMsg; break;
    case 1005: e = &OnBOQMsg; break;
    case 1006: e = &OnOQMsg; break;
    case 1007: e = &OnMQBreakMsg; break;
    case 1008: e = &OnBulletinMsg; break;
    case 2009: e = &OnSysStatus; break;
    case 2010: e = &OnSysTimer; break;
    case 2011: e = &OnSelfBoqMsg; break;
    case 2012: e = &OnTradeLogMsg; break;
    case 2013: e = &OnDealMonitorMsg; break;
    case 2014: e = &OnOnlineUserMonitorMsg; break;
    case 2016: e = &OnBargainMsg; break;
    case 2017: e = &OnBpForceCancleMsg; break;
    case 2018: e = &OnBackInfoMsg; break;
    case 2019: e = &OnOneOneInfoMsg; break;
    case 2020: e = &OnHGIntentMsg; break;
    case 2021: e = &OnSFIntentMsg; break;
    case 2022: e = &OnSFAccreditMsg; break;
    case 2023: e = &OnSFDealMsg; break;
    case 2024: e = &OnCDXYXSBMsg; break;
    default: return;
  }
  if (*e) (*e)(this, type, text);
}

void TPullThread::SetMaxMarkInfoMsgNo(long n) { main_->channels[1].last = static_cast<int32_t>(n); }
void TPullThread::SetMaxBOQMsgNo(long n) { main_->channels[2].last = static_cast<int32_t>(n); }
void TPullThread::SetMaxOQMsgNo(long n) { main_->channels[3].last = static_cast<int32_t>(n); }
void TPullThread::SetMaxChatMsgNo(long n) { main_->chatMsgNo = static_cast<int64_t>(static_cast<int32_t>(n)); }
void TPullThread::SetMaxP2PMsgNo(long n) { main_->p2pMsgNo = static_cast<int64_t>(static_cast<int32_t>(n)); }
long TPullThread::GetMaxP2PMsgNo() { return static_cast<int32_t>(main_->p2pMsgNo & 0xFFFFFFFF); }
void TPullThread::SetMaxRoomPeopleNo(int n) { main_->roomPeople = n; }
void TPullThread::SetRoomPeopleNo(int n) { main_->roomPeople = n; }
void TPullThread::SetInterval(int sec) {
  if (!main_->autoAdapt && main_->client) main_->client->SetPullIntervalSec(sec);
}
void TPullThread::SetAutoAdapt(bool on) { main_->autoAdapt = on; }
bool TPullThread::isSending() { return main_->sending; }
