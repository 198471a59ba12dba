// The paged query kit: query requests (command number directly followed by the "~" argument
// text in cmd), replies of an optional 10-character count header and "^" records of "~"
// fields turned into record texts, and the repeat-query lock of every query window.
#pragma once

#include <QDateTime>

#include <vector>

#include "AnsiString.h"

class THttpClient;

inline const AnsiString kQueryServlet = "/zori/logic/query/QueryServlet.zq";

// Builds one record per "^" record of text, the i-th name taking the i-th "~" field.
std::vector<AnsiString> RecordsOfReply(const AnsiString& text, const std::vector<AnsiString>& fields);

// With a count header: request goes in, the 10 header characters (or "0") come back. A failure
// is shown and gives "0" and no records.
std::vector<AnsiString> QueryRecords(THttpClient* client, AnsiString& request, const AnsiString& path,
                                     const std::vector<AnsiString>& fields, int number);
// As QueryRecords, sent behind the wait window or not; failures pass to the caller.
std::vector<AnsiString> QueryRecordsEx(THttpClient* client, AnsiString& request, const AnsiString& path,
                                       const std::vector<AnsiString>& fields, int number, bool useWaitForm);
// Without a count header; failures are shown and give no records.
std::vector<AnsiString> QueryEscapedRecords(THttpClient* client, AnsiString request, const AnsiString& path,
                                            const std::vector<AnsiString>& fields, int number);
std::vector<AnsiString> QueryEscapedRecordsEx(THttpClient* client, AnsiString request, const AnsiString& path,
                                              const std::vector<AnsiString>& fields, int number,
                                              bool useWaitForm);

// The repeat-query lock: refuses once 5000 attempts in a row came each within 50 millionths of
// a day (4.32 s) of the one before.
class QueryThrottle {
 public:
  QueryThrottle();
  // Registers one attempt; true when the query must be refused.
  bool Tick();
  // As Tick, at the given time in days (the clock of Tick).
  bool TickAt(double nowDays);
  bool IsLocked() const { return count_ >= limit_; }
  int Count() const { return count_; }
  static double NowDays();

 private:
  double last_;
  int count_ = 0;
  int limit_ = 5000;
  int gap_ = 50;
};

inline const AnsiString kQueryTooFast = "数据刷新过快，查询功能锁定，5秒后恢复正常!";

// The page count of total records at rows per page.
int PageCount(int total, int rows);
// The integer of a count header (blanks or zeros in front); 0 when it is none.
int CountOfHeader(const AnsiString& header);
