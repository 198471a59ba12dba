// The chart history download in the background: the daily history of one security (the
// K-line chart) or its deals of one earlier day (the multi-day chart, the historical pop-up).
// One object serves one request: create it, set its end handler, Resume. The download runs on
// a worker thread with a client of its own; when it ends, the main thread shows the failure
// box of a failed download and then runs the end handler, while the handler's window still
// exists, and the object frees itself after that. Before the program ends, WaitForDownloads
// lets the downloads still under way finish, so that none runs on while the process goes down.
#pragma once

#include <QPointer>
#include <QThread>

#include <functional>
#include <vector>

#include "AnsiString.h"
#include "MarketData.h"

class THttpClient;

class TThreadRecvData : public QThread {
  Q_OBJECT
 public:
  // Daily mode (3070) for the quote's security.
  explicit TThreadRecvData(const TStockQuote& quote);
  // Intraday mode (3071): day is a negative day offset ("-1" the trading day before) or yyyymmdd.
  TThreadRecvData(const AnsiString& code, const AnsiString& day);
  // Intraday mode for one chosen day, whose record goes along with the deals.
  TThreadRecvData(const AnsiString& code, const TStockHistory& day);
  ~TThreadRecvData() override;

  // On the main thread: waits for every download under way, runs their end handlers and frees
  // them.
  static void WaitForDownloads();

  bool Finished = false;
  bool Intraday = false;
  AnsiString Day;
  AnsiString Code;
  TStockQuote Quote{};
  TStockHistory History{};
  std::vector<TStockDeal> Deals;
  std::vector<TStockHistory> Days;
  AnsiString Failure;  // the failure's message; empty after a download that worked

  using EndHandler = std::function<void(TThreadRecvData* sender)>;
  // The handler of window, run on the main thread when the download ended, unless window is
  // gone by then.
  void SetOnTerminate(QObject* window, EndHandler handler);
  void Resume() { start(); }

  // The downloads and conversions (on the calling thread, raising on failure).
  void RecvDays();
  void RecvDeals();

  // The caption of the failure box: "分时数据下载" or "日线数据下载".
  AnsiString FailureCaption() const;

 protected:
  void run() override;

 private:
  // Ends through Ended and counts among the downloads under way until it is freed.
  void Track();
  void Ended();
  THttpClient* Client = nullptr;
  QPointer<QObject> window_;
  bool hasHandler_ = false;
  EndHandler handler_;
};

// The conversions of the export records into chart records; a date or time text that is none
// raises. A day without deals or with its high below its low, a deal without price or number
// are left out.
struct DBMARKET_TAG;
struct DBTRADEDETAIL_TAG;
void AppendHistory(const DBMARKET_TAG& day, std::vector<TStockHistory>& days);
void AppendDeal(const DBTRADEDETAIL_TAG& deal, std::vector<TStockDeal>& deals);
