// The push poller. It has no thread of its own: the transport's pull loop polls the push
// servlet with the 25 channels' last message numbers, and building each request, parsing each
// reply and raising the events all run on the main thread.
//
// Each channel's payload is a batch of records joined by "^"; its event is raised once with the
// whole batch, which the handler splits and applies. A handler that fails is logged, and the
// channel's message number advances all the same, so that one bad batch never holds up its
// channel.
#pragma once

#include <QObject>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "AnsiString.h"

class THttpClient;
class TPullThread;

// Node events: data is the XmlNode* of the chat or one-to-one element (valid while the event
// runs), or, for the network status and the invalid session, a NUL-terminated GBK text.
using TPullNodeEvent = std::function<void(TPullThread* Sender, int type, void* xmlnode)>;
using TPullTextEvent = std::function<void(TPullThread* Sender, int type, const AnsiString& xmlnode)>;

class MainThread {
 public:
  explicit MainThread(TPullThread* owner);
  ~MainThread();

  bool Start();
  void Stop();
  void BuildRequest(THttpClient* Sender);
  void HandleReply(THttpClient* Sender);
  void HandleFailure(THttpClient* Sender);
  // The reply read in place; each channel's payload is copied once, into the text its event
  // hands on.
  void ParseReply(std::string_view reply);
  // The text of the poll request's "msg" field: 25 times channel and 10-digit last number.
  AnsiString RequestText() const;

  struct Channel {
    int32_t number;
    int32_t last;
  };

  bool sending = false;
  int64_t chatMsgNo = -1;
  int64_t p2pMsgNo = 0;
  int32_t roomPeople = -1;
  std::array<Channel, 25> channels;
  bool stopped = false;
  bool autoAdapt = false;
  int64_t sendTime = 0;
  int64_t roundTrip = 0;
  bool running = false;
  std::unique_ptr<THttpClient> client;
  TPullThread* owner;
  AnsiString request;

 private:
  void ProcessChannel(int position, std::string_view item);
  AnsiString record_;  // the payload being raised, reused for every channel
  std::vector<size_t> itemCuts;  // the ends of the left part's items, reused for every reply
};

class TPullThread : public QObject {
  Q_OBJECT
 public:
  explicit TPullThread(QObject* owner = nullptr);
  ~TPullThread() override;

  // Polling pause and request time-out: 5 s each; settable before Init.
  int PullIntervalMs = 5000;
  int TimeoutSec = 5;

  bool Init(void* = nullptr, const AnsiString& = AnsiString());
  void Stop();
  void DispatchMsg(int kind, int type, void* data);
  void DispatchMsg(int kind, int type, const AnsiString& text);

  void SetMaxMarkInfoMsgNo(long n);
  void SetMaxBOQMsgNo(long n);
  void SetMaxOQMsgNo(long n);
  void SetMaxChatMsgNo(long n);
  void SetMaxP2PMsgNo(long n);
  long GetMaxP2PMsgNo();
  void SetMaxRoomPeopleNo(int n);
  void SetRoomPeopleNo(int n);
  void SetInterval(int sec);
  void SetAutoAdapt(bool on);
  bool isSending();
  void SetMaxIQWithdrawNo(long) {}
  void SetMaxI2QNo(long) {}
  void SetMaxIQuoteNo(long) {}
  void SetMaxBulletinNo(int) {}
  void SetDealNo(int) {}
  void SetMaxFWithdrawNo(int) {}
  void SetMaxStockNo(int) {}

  // The poller's state (tests, the benchmark).
  MainThread& State() { return *main_; }

  TPullNodeEvent OnChatMsg, OnP2PMsg, OnIQuoteMsg, OnIQWithdrawMsg, OnI2QMsg, OnDealWithdrawMsg, OnNetStatus,
      OnSessionIllegal, OnStockMsg;
  TPullTextEvent OnSysStatus, OnSysTimer, OnMarkInfoMsg, OnMarkDealMsg, OnForceCancleMsg, OnPriDealMsg,
      OnPriForceCancleMsg, OnBulletinMsg, OnBOQMsg, OnOQMsg, OnMQBreakMsg, OnTradeLogMsg, OnDealMonitorMsg,
      OnOnlineUserMonitorMsg, OnSelfBoqMsg, OnBargainMsg, OnBpForceCancleMsg, OnBackInfoMsg, OnOneOneInfoMsg,
      OnHGIntentMsg, OnSFIntentMsg, OnSFAccreditMsg, OnSFDealMsg, OnCDXYXSBMsg;

 private:
  std::unique_ptr<MainThread> main_;
};
