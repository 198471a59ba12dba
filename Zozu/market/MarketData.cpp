/*
 * Turns the text fields of pushed market records into fixed integer records. A record is first cut
 * into fields, then ParseQuote or ParseDeal converts them through the small number and time
 * readers, and TodayRecord reshapes a quote into a day record. The number readers are lenient and
 * give 0 for text without a number, while a time that does not convert rejects the whole record.
 * The parsers fill a local record and copy it out at the end, so a rejected one leaves the
 * caller's data as it was.
 */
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
  // The range is checked before the cast because converting a double that does not fit an int32_t
  // is undefined. Infinities count as no number and give 0, not a limit.
  if (!std::isfinite(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

double DecimalPrefix(std::string_view text) {
  const char* p = SkipBlanks(text.data(), text.data() + text.size());
  const char* end = text.data() + text.size();
  // from_chars accepts no leading plus sign, so it is skipped by hand.
  bool plus = p < end && *p == '+';
  if (plus) ++p;
  // The pushed prices and yields: digits, a point, digits. With at most 15 digits the number and
  // its power of ten are exact doubles, and their quotient is the double nearest the text, as
  // the full conversion gives it.
  {
    static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* q = p;
    const bool negative = !plus && q < end && *q == '-';
    if (negative) ++q;
    // A long text may wrap this unsigned value, which does no harm: above 15 digits the result is
    // dropped and the full conversion below reads the text again.
    uint64_t digits = 0;
    int count = 0, decimals = 0;
    for (; q < end && *q >= '0' && *q <= '9'; ++q, ++count) digits = digits * 10 + static_cast<uint64_t>(*q - '0');
    if (q < end && *q == '.')
      for (++q; q < end && *q >= '0' && *q <= '9'; ++q, ++count, ++decimals) digits = digits * 10 + static_cast<uint64_t>(*q - '0');
    // The count limit also keeps decimals within kTens. 12.345 gives digits 12345 and decimals 3,
    // so 12345 / 1000; a number followed by an e is left to the full conversion, which knows
    // exponents.
    if (count > 0 && count <= 15 && (q == end || (*q != 'e' && *q != 'E'))) {
      const double v = static_cast<double>(digits) / kTens[decimals];
      return negative ? -v : v;
    }
  }
  double v = 0;
  auto r = std::from_chars(p, end, v, std::chars_format::general);
  if (r.ec != std::errc()) return 0;
  return v;
}

int32_t IntegerPrefix(std::string_view text) {
  const char* end = text.data() + text.size();
  const char* p = SkipBlanks(text.data(), end);
  if (p < end && *p == '+') ++p;
  long long v = 0;
  // Reading stops at the first character that is no digit, so 1200.50 gives 1200. A number too
  // large for 64 bits gives 0, one that fits 64 but not 32 bits keeps its low 32 bits.
  auto r = std::from_chars(p, end, v);
  if (r.ec == std::errc::result_out_of_range) return 0;
  if (r.ec != std::errc()) return 0;
  return static_cast<int32_t>(v);
}

// The added half makes up for binary fractions: 1.005 * 1000 comes out just below 1005 and would
// otherwise be truncated to 1004.
int32_t Scaled1000(std::string_view text) { return Truncated(DecimalPrefix(text) * 1000 + 0.5); }
int32_t Scaled10000(std::string_view text) { return Truncated(DecimalPrefix(text) * 10000 + 0.5); }
int32_t Rounded(std::string_view text) { return Truncated(DecimalPrefix(text) + 0.5); }

// Reads up to three pieces of one or two digits and needs at least two: 9:30 gives 93000 and
// 9:30:15 gives 93015. A trailing colon fails, either through an empty piece or through the check
// after the third one. value is written on success only.
bool TimeToHhnnss(std::string_view text, int32_t& value) {
  const std::string_view t = rec::TrimBlanks(text);
  int parts[3] = {0, 0, 0};
  int n = 0;
  size_t pos = 0;
  while (n < 3) {
    const size_t colon = t.find(':', pos);
    const std::string_view piece = t.substr(pos, colon == std::string_view::npos ? std::string_view::npos : colon - pos);
    if (piece.empty() || piece.size() > 2) return false;
    int part = 0;
    for (char c : piece) {
      if (c < '0' || c > '9') return false;
      part = part * 10 + (c - '0');
    }
    parts[n++] = part;
    if (colon == std::string_view::npos) break;
    pos = colon + 1;
    if (n == 3) return false;
  }
  if (n < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return false;
  value = parts[0] * 10000 + parts[1] * 100 + parts[2];
  return true;
}

bool QuoteTimes::Read(size_t which, std::string_view text, int32_t& value) {
  Seen& s = seen_[which];
  // Each slot remembers just its latest text, together with a failed conversion, so a repeated bad
  // time is not parsed again either. which has to be 0 to 3.
  if (!s.read || text != s.text) {
    s.text.assign(text);
    s.ok = TimeToHhnnss(text, s.value);
    s.read = true;
  }
  if (s.ok) value = s.value;
  return s.ok;
}

int32_t DateToYyyymmdd(const AnsiString& text) {
  // Ten characters cover the date, so a time of day behind it is dropped before the strict format
  // check.
  const AnsiString t = Trim(text).substr(0, 10);
  const QDate d = QDate::fromString(QString::fromLatin1(t.data(), static_cast<int>(t.size())), u"yyyy-MM-dd");
  if (!d.isValid()) return 0;
  return d.year() * 10000 + d.month() * 100 + d.day();
}

size_t GbkPrefix(std::string_view text, size_t count) {
  size_t i = 0;
  while (i < text.size()) {
    // The scan has to run from the start, since the second byte of a GBK character can look like a
    // plain one. Three double-byte characters with a count of 5 give 4; a lone lead byte at the
    // end counts as one.
    const size_t width = static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size() ? 2 : 1;
    if (i + width > count) break;
    i += width;
  }
  return i;
}

AnsiString CutGbk(const AnsiString& text, size_t count) { return text.substr(0, GbkPrefix(text, count)); }

void CutQuote(std::string_view record, std::vector<size_t>& cuts, std::vector<std::string_view>& fields) {
  rec::CutFields(record, cuts, kQuoteWidth);
  fields.clear();
  // The fields are views into record, so record has to outlive them.
  for (size_t f = 0; f < cuts.size(); ++f) fields.push_back(rec::FieldAt(record, cuts, f));
}

bool ParseQuote(const AnsiString& record, TStockQuote& quote) {
  std::vector<size_t> cuts;
  std::vector<std::string_view> fields;
  CutQuote(record, cuts, fields);
  return ParseQuote(fields.data(), fields.size(), quote);
}

bool ParseQuote(const std::string_view* f, size_t count, TStockQuote& quote, QuoteTimes* times) {
  if (count < kQuoteWidth) return false;
  TStockQuote q;
  // The zero fill also ends Code and Name, as the copies below write 6 and 16 bytes at most and
  // add no terminator.
  std::memset(&q, 0, sizeof q);
  int32_t* const marks[4] = {&q.OpenTime, &q.BreakTime, &q.RestoreTime, &q.CloseTime};
  for (size_t i = 0; i < 4; ++i)
    if (!(times ? times->Read(i, f[22 + i], *marks[i]) : TimeToHhnnss(f[22 + i], *marks[i]))) return false;
  // The code's first 6 bytes, the name's first 16 without cutting a character.
  const std::string_view code = f[0].substr(0, 6);
  std::memcpy(q.Code, code.data(), code.size());
  std::memcpy(q.Name, f[1].data(), GbkPrefix(f[1], 16));
  // The prices, in thousandths, and the fields they stand in.
  const std::pair<int32_t TStockQuote::*, size_t> prices[] = {
      {&TStockQuote::Latest, 8}, {&TStockQuote::AvgPrice, 9}, {&TStockQuote::BestBuy, 2},
      {&TStockQuote::BestSell, 3}, {&TStockQuote::Open, 5},   {&TStockQuote::High, 6},
      {&TStockQuote::Low, 7},    {&TStockQuote::LastAvg, 4},  {&TStockQuote::LastClose, 20}};
  for (const auto& [price, i] : prices) q.*price = Scaled1000(f[i]);
  q.Volume = IntegerPrefix(f[10]);
  // An amount beyond 32 bits stops at the limit, unlike Volume and DealCount, which go through
  // IntegerPrefix.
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
  // The deal number is read strictly: the whole trimmed text has to be an int, so 12a is refused
  // where IntegerPrefix would return 12.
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
  // The latest price stands as the close while the day is still running.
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
