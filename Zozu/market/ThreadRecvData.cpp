/*
 * Runs one download on a worker thread and turns its raw records into the integer records of the
 * charts. The constructors choose daily or intraday mode, run fetches and converts on the worker,
 * and Ended then follows on the thread that owns the object: failure box, handler, release. A
 * static set holds the objects not yet freed, so that WaitForDownloads can drain them. The results
 * are plain members without a lock and may be read only once the thread has ended.
 */
#include "ThreadRecvData.h"

#include <QCoreApplication>

#include <cstring>
#include <memory>
#include <set>

#include "HttpClient.h"
#include "MarketDownload.h"
#include "Messages.h"
#include "Synchronizer.h"

namespace {

AnsiString Text(const char* field, size_t width) { return AnsiString(field, strnlen(field, width)); }

int32_t DateOf(const char (&field)[11]) {
  const AnsiString text = Text(field, sizeof field);
  const int32_t date = market::DateToYyyymmdd(text);
  if (date == 0) throw AppException("'" + text + "' is not a valid date");
  return date;
}

int32_t TimeOf(const char (&field)[9]) {
  const AnsiString text = Text(field, sizeof field);
  int32_t time = 0;
  if (!market::TimeToHhnnss(text, time)) throw AppException("'" + text + "' is not a valid time");
  return time;
}

int32_t Price(double v) { return market::Truncated(v * 1000 + 0.5); }

}  // namespace

void AppendHistory(const DBMARKET_TAG& r, std::vector<TStockHistory>& days) {
  TStockHistory h{};
  h.Date = DateOf(r.Date);
  h.Open = Price(r.Open);
  h.High = Price(r.High);
  h.Low = Price(r.Low);
  h.Close = Price(r.Close);
  h.AvgPrice = Price(r.AvgPrice);
  h.LastAvg = Price(r.LastAvg);
  h.LastClose = Price(r.LastClose);
  h.DealCount = r.DealCount;
  h.Volume = r.Volume;
  h.Amount = r.Amount;
  h.OpenTime = TimeOf(r.OpenTime);
  h.BreakTime = TimeOf(r.BreakTime);
  h.RestoreTime = TimeOf(r.RestoreTime);
  h.CloseTime = TimeOf(r.CloseTime);
  // The test comes after the conversions, so a bad date or time raises even for a day that would
  // be left out here.
  if (h.DealCount == 0 || h.High < h.Low) return;
  days.push_back(h);
}

void AppendDeal(const DBTRADEDETAIL_TAG& r, std::vector<TStockDeal>& deals) {
  TStockDeal d{};
  d.Date = DateOf(r.Date);
  d.Time = TimeOf(r.Time);
  d.NetPrice = Price(r.NetPrice);
  d.FullPrice = Price(r.FullPrice);
  d.Yield = market::Truncated(r.Yield * 10000 + 0.5);
  d.Volume = r.Volume;
  d.Amount = market::Truncated(r.Amount);
  d.TradeNo = r.TradeNo;
  if (d.NetPrice == 0 || d.TradeNo == 0) return;
  deals.push_back(d);
}

namespace {
// The downloads not yet freed; made and freed on the main thread only.
std::set<TThreadRecvData*>& Downloads() {
  static std::set<TThreadRecvData*> live;
  return live;
}
}  // namespace

TThreadRecvData::TThreadRecvData(const TStockQuote& quote) : Quote(quote) {
  Code = Text(quote.Code, sizeof quote.Code);
  Track();
}

TThreadRecvData::TThreadRecvData(const AnsiString& code, const AnsiString& day) : Intraday(true), Day(day), Code(code) {
  Track();
}

TThreadRecvData::TThreadRecvData(const AnsiString& code, const TStockHistory& day)
    : Intraday(true), Day(std::to_string(day.Date)), Code(code), History(day) {
  Track();
}

void TThreadRecvData::Track() {
  connect(this, &QThread::finished, this, &TThreadRecvData::Ended);
  Downloads().insert(this);
}

TThreadRecvData::~TThreadRecvData() {
  // The wait comes first because run writes to members that are about to be destroyed.
  wait();
  Downloads().erase(this);
}

void TThreadRecvData::WaitForDownloads() {
  while (!Downloads().empty()) {
    // A guarded pointer, because the events processed below may carry out the deletion Ended
    // posted and leave it null.
    QPointer<TThreadRecvData> t = *Downloads().begin();
    // The calls it hands to the main thread meanwhile still run; so may its end, which frees it.
    while (t && !t->wait(QDeadlineTimer(10)))
      if (!TSynchronizer::Terminating()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    if (!t) continue;
    QCoreApplication::sendPostedEvents(t, QEvent::MetaCall);  // its end: the handler
    // The destructor takes it out of the set, which is what brings the outer loop to its end.
    delete t.data();  // also one that was never started
  }
}

void TThreadRecvData::SetOnTerminate(QObject* window, EndHandler handler) {
  window_ = window;
  hasHandler_ = true;
  handler_ = std::move(handler);
}

AnsiString TThreadRecvData::FailureCaption() const { return Intraday ? "分时数据下载" : "日线数据下载"; }

// No exception may leave a QThread's run, so each one ends up as text in Failure, with a fixed
// text where the message is empty.
void TThreadRecvData::run() {
  auto client = std::make_unique<THttpClient>();
  Client = client.get();
  try {
    if (Intraday)
      RecvDeals();
    else
      RecvDays();
  } catch (const std::exception& e) {
    Failure = ExceptionMessage(e);
    if (Failure.empty()) Failure = "未知异常";
  } catch (...) {
    Failure = "未知异常";
  }
  // Set after a failure as well; only Failure tells whether the download worked.
  Finished = true;
  Client = nullptr;
}

void TThreadRecvData::RecvDays() {
  Days.clear();
  std::vector<DBMARKET_TAG> records;
  DownloadDailyMarket(Client, Code, records);
  for (const DBMARKET_TAG& r : records) AppendHistory(r, Days);
}

void TThreadRecvData::RecvDeals() {
  Deals.clear();
  std::vector<DBTRADEDETAIL_TAG> records;
  DownloadTradeDetail(Client, Code, Day, records);
  for (const DBTRADEDETAIL_TAG& r : records) AppendDeal(r, Deals);
}

void TThreadRecvData::Ended() {
  // On the main thread: the failure box owned by no window, then the handler.
  if (!Failure.empty())
    CurrentMessageService().Show(nullptr, "下载失败，原因：" + Failure, FailureCaption(), MessageKind::Information);
  if (hasHandler_ && window_) Guard([this] { handler_(this); });
  // The event loop deletes the object later, so the handler's sender is valid during the call but
  // must not be kept.
  deleteLater();
}
