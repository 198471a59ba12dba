#include "QueryKit.h"

#include "HttpClient.h"
#include "Messages.h"
#include "Numbers.h"
#include "XmlString.h"

namespace {

const AnsiString kWaitCaption = "系统正在提交数据";
const AnsiString kWaitText = "请稍侯...";

AnsiString Send(THttpClient* client, const AnsiString& request, const AnsiString& path, int number, bool wait) {
  client->SetParameter("cmd", std::to_string(number) + request);
  client->SetWaitForm(kWaitCaption, kWaitText);
  if (wait)
    client->SendForm(path, "");
  else {
    // A plain synchronous send, also on a client that an earlier SendForm left asynchronous.
    client->SetAsync(false);
    client->Send(path, "");
  }
  return client->GetResult();
}

// Steps after the reply: header (when counted) and the records.
std::vector<AnsiString> Records(AnsiString reply, AnsiString* header, const std::vector<AnsiString>& fields) {
  if (header) *header = "0";
  AnsiString trimmed = Trim(reply);
  if (trimmed.empty()) return {};
  if (header) {
    if (trimmed.size() == 10) return {};
    *header = reply.substr(0, 10);
    reply.erase(0, std::min<size_t>(10, reply.size()));
  }
  return RecordsOfReply(reply, fields);
}

}  // namespace

std::vector<AnsiString> RecordsOfReply(const AnsiString& text, const std::vector<AnsiString>& fields) {
  std::vector<AnsiString> out;
  mox::StockString s(text);
  for (const AnsiString& record : s.Split("^")) {
    mox::XmlString x;
    out.push_back(x.FromValues(fields, record).GetRecord());
  }
  return out;
}

std::vector<AnsiString> QueryRecordsEx(THttpClient* client, AnsiString& request, const AnsiString& path,
                                       const std::vector<AnsiString>& fields, int number, bool useWaitForm) {
  AnsiString reply = Send(client, request, path, number, useWaitForm);
  return Records(reply, &request, fields);
}

std::vector<AnsiString> QueryRecords(THttpClient* client, AnsiString& request, const AnsiString& path,
                                     const std::vector<AnsiString>& fields, int number) {
  AnsiString reply;
  try {
    reply = Send(client, request, path, number, true);
  } catch (const std::exception& e) {
    ShowErrorOwned(ApplicationWindow(), ExceptionMessage(e));
    request = "0";
    return {};
  }
  return Records(reply, &request, fields);
}

std::vector<AnsiString> QueryEscapedRecordsEx(THttpClient* client, AnsiString request, const AnsiString& path,
                                              const std::vector<AnsiString>& fields, int number,
                                              bool useWaitForm) {
  AnsiString reply;
  try {
    reply = Send(client, request, path, number, useWaitForm);
  } catch (const std::exception& e) {
    ShowErrorOwned(ApplicationWindow(), ExceptionMessage(e));
    return {};
  }
  return Records(reply, nullptr, fields);
}

std::vector<AnsiString> QueryEscapedRecords(THttpClient* client, AnsiString request, const AnsiString& path,
                                            const std::vector<AnsiString>& fields, int number) {
  return QueryEscapedRecordsEx(client, std::move(request), path, fields, number, true);
}

double QueryThrottle::NowDays() {
  // Days since 1899-12-30, the date-time value of the class library.
  static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
  return epoch.msecsTo(QDateTime::currentDateTime()) / 86400000.0;
}

QueryThrottle::QueryThrottle() : last_(NowDays()) {}

bool QueryThrottle::Tick() { return TickAt(NowDays()); }

bool QueryThrottle::TickAt(double now) {
  float since = static_cast<float>((now - last_) * 1000000.0);
  if (since <= static_cast<float>(gap_))
    ++count_;
  else
    count_ = 0;
  last_ = now;
  return IsLocked();
}

int PageCount(int total, int rows) {
  if (rows <= 0) return 0;
  return total / rows + (total % rows ? 1 : 0);
}

int CountOfHeader(const AnsiString& header) { return StrToIntDef(Trim(header), 0); }
