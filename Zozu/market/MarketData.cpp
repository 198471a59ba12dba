#include "MarketData.h"

#include <QDate>

#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

#include "RecordText.h"
#include "TextFields.h"

namespace market {

namespace {
const char* SkipBlanks(const char* p, const char* end) {
  while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')) ++p;
  return p;
}

}  // namespace

int32_t Truncated(double v) {
  if (!std::isfinite(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

double DecimalPrefix(const AnsiString& text) {
  const char* p = SkipBlanks(text.data(), text.data() + text.size());
  const char* end = text.data() + text.size();
  bool plus = p < end && *p == '+';
  if (plus) ++p;
  double v = 0;
  auto r = std::from_chars(p, end, v, std::chars_format::general);
  if (r.ec != std::errc()) return 0;
  return v;
}

int32_t IntegerPrefix(const AnsiString& text) {
  const char* end = text.data() + text.size();
  const char* p = SkipBlanks(text.data(), end);
  if (p < end && *p == '+') ++p;
  long long v = 0;
  auto r = std::from_chars(p, end, v);
  if (r.ec == std::errc::result_out_of_range) return 0;
  if (r.ec != std::errc()) return 0;
  return static_cast<int32_t>(v);
}

int32_t Scaled1000(const AnsiString& text) { return Truncated(DecimalPrefix(text) * 1000 + 0.5); }
int32_t Scaled10000(const AnsiString& text) { return Truncated(DecimalPrefix(text) * 10000 + 0.5); }
int32_t Rounded(const AnsiString& text) { return Truncated(DecimalPrefix(text) + 0.5); }

bool TimeToHhnnss(const AnsiString& text, int32_t& value) {
  const AnsiString t = Trim(text);
  int parts[3] = {0, 0, 0};
  int n = 0;
  size_t pos = 0;
  while (n < 3) {
    size_t colon = t.find(':', pos);
    AnsiString piece = t.substr(pos, colon == AnsiString::npos ? AnsiString::npos : colon - pos);
    if (piece.empty() || piece.size() > 2) return false;
    for (char c : piece)
      if (c < '0' || c > '9') return false;
    parts[n++] = std::stoi(piece);
    if (colon == AnsiString::npos) break;
    pos = colon + 1;
    if (n == 3) return false;
  }
  if (n < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return false;
  value = parts[0] * 10000 + parts[1] * 100 + parts[2];
  return true;
}

int32_t DateToYyyymmdd(const AnsiString& text) {
  const AnsiString t = Trim(text).substr(0, 10);
  const QDate d = QDate::fromString(QString::fromLatin1(t.data(), static_cast<int>(t.size())), u"yyyy-MM-dd");
  if (!d.isValid()) return 0;
  return d.year() * 10000 + d.month() * 100 + d.day();
}

AnsiString CutGbk(const AnsiString& text, size_t count) {
  size_t i = 0;
  while (i < text.size()) {
    const size_t width = static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size() ? 2 : 1;
    if (i + width > count) break;
    i += width;
  }
  return text.substr(0, i);
}

bool ParseQuote(const AnsiString& record, TStockQuote& quote) {
  return ParseQuote(rec::Fields(record, kQuoteWidth), quote);
}

bool ParseQuote(const std::vector<AnsiString>& f, TStockQuote& quote) {
  if (f.size() < kQuoteWidth) return false;
  TStockQuote q;
  std::memset(&q, 0, sizeof q);
  if (!TimeToHhnnss(f[22], q.OpenTime) || !TimeToHhnnss(f[23], q.BreakTime) || !TimeToHhnnss(f[24], q.RestoreTime) ||
      !TimeToHhnnss(f[25], q.CloseTime))
    return false;
  const AnsiString code = f[0].substr(0, 6), name = CutGbk(f[1], 16);
  std::memcpy(q.Code, code.data(), code.size());
  std::memcpy(q.Name, name.data(), name.size());
  // The prices, in thousandths, and the fields they stand in.
  const std::pair<int32_t TStockQuote::*, size_t> prices[] = {
      {&TStockQuote::Latest, 8}, {&TStockQuote::AvgPrice, 9}, {&TStockQuote::BestBuy, 2},
      {&TStockQuote::BestSell, 3}, {&TStockQuote::Open, 5},   {&TStockQuote::High, 6},
      {&TStockQuote::Low, 7},    {&TStockQuote::LastAvg, 4},  {&TStockQuote::LastClose, 20}};
  for (const auto& [price, i] : prices) q.*price = Scaled1000(f[i]);
  q.Volume = IntegerPrefix(f[10]);
  q.Amount = Rounded(f[11]);
  q.DealCount = IntegerPrefix(f[12]);
  quote = q;
  return true;
}

bool ParseDeal(const AnsiString& record, int32_t date, TStockDeal& deal) {
  const std::vector<AnsiString> f = rec::Fields(record, kDealWidth);
  if (f.size() < kDealWidth) return false;
  TStockDeal d{};
  int tradeNo = 0;
  if (!TimeToHhnnss(f[0], d.Time)) return false;
  const AnsiString no = Trim(f[8]);
  const char* end = no.data() + no.size();
  auto r = std::from_chars(no.data(), end, tradeNo);
  if (no.empty() || r.ec != std::errc() || r.ptr != end) return false;
  d.Date = date;
  d.NetPrice = Scaled1000(f[3]);
  d.FullPrice = Scaled1000(f[4]);
  d.Yield = Scaled10000(f[5]);
  d.Volume = IntegerPrefix(f[6]);
  d.Amount = Rounded(f[7]);
  d.TradeNo = tradeNo;
  deal = d;
  return true;
}

TStockHistory TodayRecord(const TStockQuote& q, int32_t date) {
  TStockHistory h{};
  h.Date = date;
  h.Open = q.Open;
  h.High = q.High;
  h.Low = q.Low;
  h.Close = q.Latest;
  h.AvgPrice = q.AvgPrice;
  h.LastAvg = q.LastAvg;
  h.LastClose = q.LastClose;
  h.DealCount = q.DealCount;
  h.Volume = q.Volume;
  h.Amount = q.Amount;
  h.OpenTime = q.OpenTime;
  h.BreakTime = q.BreakTime;
  h.RestoreTime = q.RestoreTime;
  h.CloseTime = q.CloseTime;
  return h;
}

}  // namespace market
