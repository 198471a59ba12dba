/*
 * Fetches a security's day history or one day's deals over HTTP and turns the reply into fixed
 * records. Both download functions build a request text and share one template, which sends it,
 * splits the reply into rows and hands each to the matching parse function. Conversion is strict:
 * a bad field raises and ends the download.
 */
#include "MarketDownload.h"

#include <charconv>
#include <iterator>
#include <cstring>

#include "Exceptions.h"
#include "FloatFormat.h"
#include "HttpClient.h"
#include "MarketData.h"
#include "Numbers.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "RecordText.h"

namespace {

template <size_t N>
void CopyText(char (&to)[N], const AnsiString& text) {
  // No terminator is written, so the array has to be zero-filled beforehand, also when a parse
  // function is called directly. For an array of 14, seven double-byte characters are cut to six,
  // 12 bytes.
  const AnsiString cut = market::CutGbk(text, N - 1);
  std::memcpy(to, cut.data(), cut.size());
}

int32_t Low32OfInt64(const AnsiString& text) {
  const AnsiString t = Trim(text);
  const char* begin = t.data() + (!t.empty() && t[0] == '+' ? 1 : 0);
  const char* end = t.data() + t.size();
  long long v = 0;
  auto r = std::from_chars(begin, end, v);
  if (t.empty() || r.ec != std::errc() || r.ptr != end)
    throw AppException("'" + text + "' is not a valid integer value");
  // Going through unsigned types keeps the low 32 bits: 4294967297 becomes 1 and -1 stays -1.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(v)));
}

double Decimal(const AnsiString& text) { return static_cast<double>(StrToFloat(text)); }

// The fields of a row of needed fields, cut with that width.
std::vector<AnsiString> RowFields(const AnsiString& row, size_t needed) {
  std::vector<AnsiString> f = rec::Fields(row, needed);
  // After this check the callers can index every field below needed.
  if (f.size() < needed) throw AppException("数据格式错误：" + row);
  return f;
}

template <class Record, class Parse>
void Download(THttpClient* client, const AnsiString& request, size_t width, std::vector<Record>& out, Parse parse) {
  // Emptied before the request, so a failed transfer cannot leave the rows of an earlier download
  // behind.
  out.clear();
  client->SetParameter("msg", request);
  client->Send(servlet::kExportTransfer, request);
  const AnsiString reply = client->GetResult();
  if (reply.empty()) return;
  rec::ForEachLine(reply, width, [&](std::string_view line) {
    if (line.empty()) return;
    Record r;
    // Needs a Record of plain data; CopyText relies on these zeros.
    std::memset(&r, 0, sizeof r);
    parse(r, AnsiString(line));
    // Added only after parsing, so a row that raises is left out and the earlier ones stay.
    out.push_back(r);
  });
}

}  // namespace

void ParseDailyMarket(DBMARKET_TAG& r, const AnsiString& row) {
  const std::vector<AnsiString> f = RowFields(row, kDailyMarketWidth);
  CopyText(r.Date, f[0]);
  CopyText(r.Code, f[1]);
  CopyText(r.Name, f[2]);
  // The order here is the mapping to fields 3 to 18, and the number in a ValueN name is its field
  // index. The prices stay decimals as delivered, not scaled to thousandths as in TStockHistory.
  double* decimals[] = {&r.Open,    &r.Value4,  &r.Value5,   &r.Value6, &r.LastClose, &r.Value8,
                        &r.High,    &r.Value10, &r.Low,      &r.Value12, &r.AvgPrice, &r.Value14,
                        &r.LastAvg, &r.Value16, &r.Close,    &r.Value18};
  for (size_t i = 0; i < std::size(decimals); ++i) *decimals[i] = Decimal(f[3 + i]);
  r.Volume = Low32OfInt64(f[19]);
  r.Amount = Decimal(f[20]);
  r.DealCount = StrToInt(f[21]);
  r.Value22 = Decimal(f[22]);
  r.Value23 = Decimal(f[23]);
  CopyText(r.OpenTime, f[24]);
  CopyText(r.BreakTime, f[25]);
  CopyText(r.RestoreTime, f[26]);
  CopyText(r.CloseTime, f[27]);
}

void ParseTradeDetail(DBTRADEDETAIL_TAG& r, const AnsiString& row) {
  const std::vector<AnsiString> f = RowFields(row, kTradeDetailWidth);
  CopyText(r.Date, f[0]);
  CopyText(r.Time, f[1]);
  CopyText(r.Code, f[2]);
  r.NetPrice = Decimal(f[3]);
  r.FullPrice = Decimal(f[4]);
  r.Yield = Decimal(f[5]);
  r.Volume = Low32OfInt64(f[6]);
  r.Amount = Decimal(f[7]);
  r.TradeNo = StrToInt(f[8]);
}

AnsiString DailyMarketRequest(const AnsiString& code) { return "3070" + code; }
AnsiString TradeDetailRequest(const AnsiString& code, const AnsiString& day) { return "3071" + code + day; }

void DownloadDailyMarket(THttpClient* client, const AnsiString& code, std::vector<DBMARKET_TAG>& out) {
  Download(client, DailyMarketRequest(code), kDailyMarketWidth, out, ParseDailyMarket);
}

void DownloadTradeDetail(THttpClient* client, const AnsiString& code, const AnsiString& day,
                         std::vector<DBTRADEDETAIL_TAG>& out) {
  Download(client, TradeDetailRequest(code, day), kTradeDetailWidth, out, ParseTradeDetail);
}
