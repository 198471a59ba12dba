/*
 * Turns quote and deal records into the fixed-width lines of the day files, and reads and writes
 * those files. A record is split and trimmed by Fields, its columns are padded and then joined.
 * BuildQuoteFileLines filters and sorts a whole map of quotes, whereas DealLine formats one deal
 * and filters nothing, so DealMakesLine has to be asked first. The built lines contain no header
 * line, and ReadLines and WriteLines treat a header like any other line. Widths count bytes, not
 * characters.
 */
#include "DayFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>

#include "Exceptions.h"
#include "FloatFormat.h"
#include "KitCommon.h"
#include "MarketData.h"
#include "Numbers.h"
#include "TextFields.h"
#include "frmTradeForm.h"
#include "gbk.h"
#include "StockString.h"

namespace dayfile {

namespace {

// Trimming matters to the callers: the code is used as a key into names, and Pad measures the text
// it is given.
std::vector<AnsiString> Fields(const AnsiString& record, size_t width) {
  std::vector<AnsiString> f = rec::Fields(record, width);
  for (AnsiString& v : f) v = Trim(v);
  return f;
}

// Lets a short record give blank columns instead of reading past the end. The result refers into f
// or to the static empty text, so it must not outlive f.
const AnsiString& At(const std::vector<AnsiString>& f, size_t i) {
  static const AnsiString empty;
  return i < f.size() ? f[i] : empty;
}

AnsiString NameOf(const std::map<AnsiString, AnsiString>& names, const AnsiString& code) {
  auto it = names.find(code);
  return it == names.end() ? AnsiString() : it->second;
}

AnsiString Join(const std::vector<AnsiString>& parts) {
  AnsiString line;
  for (size_t i = 0; i < parts.size(); ++i) line += (i ? "|" : "") + parts[i];
  return line;
}

// The casts are needed because GBK bytes above 0x7F can be negative as char, which toupper does
// not accept.
bool LessNoCase(const AnsiString& a, const AnsiString& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) < std::toupper(static_cast<unsigned char>(y));
  });
}

}  // namespace

AnsiString Pad(const AnsiString& text, int width) {
  // Computed as a signed number: a text longer than width gives a negative count here, where an
  // unsigned one would wrap to a huge size.
  const int missing = width - static_cast<int>(text.size());
  return missing > 0 ? AnsiString(static_cast<size_t>(missing), ' ') + text : text;
}

AnsiString PadDecimal(const AnsiString& text, int width) { return PadDecimalText(text, " ", width, true); }

AnsiString SingleAmount(const AnsiString& text) {
  // The detour through float is visible in the file: 123456789 becomes 123456792, since a float
  // holds 24 significant bits. A change to double would alter the written amounts.
  const float single = static_cast<float>(StrToFloat(text));
  return std::to_string(static_cast<long long>(static_cast<double>(single) + 0.5));
}

AnsiString QuoteLine(const AnsiString& record, const std::map<AnsiString, AnsiString>& names) {
  std::vector<AnsiString> f = Fields(record, market::kQuoteWidth);
  // The fixed indexes below reach 21, so a shorter record is filled up with empty fields.
  f.resize(std::max<size_t>(f.size(), 22));
  // Must run before the columns are built, as SingleAmount raises on a bare "-".
  for (size_t i = 0; i < 22; ++i)
    if (f[i] == "-") f[i] = "0";
  std::vector<AnsiString> parts = {Pad(f[0], 6), Pad(NameOf(names, f[0]), 30), Pad(f[19], 8)};
  // These lists set the column order of the file, which differs from the record's: field 20 comes
  // before 4 to 9, and 14 before 13.
  for (size_t i : {20, 4, 5, 6, 7, 8, 9}) parts.push_back(PadDecimal(f[i], 10));
  parts.push_back(Pad(f[10], 10));
  parts.push_back(Pad(SingleAmount(f[11]), 10));
  for (size_t i : {12, 21, 14, 13, 15, 16, 17, 18}) parts.push_back(Pad(f[i], 10));
  return Join(parts);
}

bool DealMakesLine(const AnsiString& record, const AnsiString& product) {
  return Trim(mox::StockString(record, market::kDealWidth).Item(13)) != "5" && product != "21";
}

AnsiString DealLine(const AnsiString& record, const AnsiString& date, const AnsiString& product,
                    const std::map<AnsiString, AnsiString>& names) {
  const std::vector<AnsiString> f = Fields(record, market::kDealWidth);
  const AnsiString& time = At(f, 0);
  // "09:31:05" becomes "093105". The length test keeps substr from starting beyond the end; a
  // shorter time goes out unchanged.
  const AnsiString hhnnss = time.size() >= 8 ? time.substr(0, 2) + time.substr(3, 2) + time.substr(6, 2) : time;
  // Product "05" gets "0" in the tenth column's place of field 6, whatever the record holds there.
  return Join({Pad(At(f, 1), 6), Pad(NameOf(names, At(f, 1)), 30), Pad(date, 8), Pad(hhnnss, 6),
               PadDecimal(At(f, 3), 10), PadDecimal(At(f, 11), 10), PadDecimal(At(f, 4), 10), Pad(At(f, 5), 10),
               Pad(product == "05" ? AnsiString("0") : At(f, 6), 10), Pad(SingleAmount(At(f, 7)), 10),
               Pad(At(f, 12), 1)});
}

int BuildQuoteFileLines(const std::map<AnsiString, AnsiString>& quoteRecords,
                        const std::map<AnsiString, AnsiString>& names, std::vector<AnsiString>& lines) {
  lines.clear();
  for (const auto& [code, record] : quoteRecords) {
    if (record.empty()) continue;
    // The product is looked up under the code padded to 6 bytes, so a code of five characters is
    // sought with a leading blank.
    const AnsiString& product = ::ProductCodes()[Pad(Trim(mox::StockString(record, market::kQuoteWidth).Item(1)), 6)];
    if (product == "06" || product == "21") continue;
    lines.push_back(QuoteLine(record, names));
  }
  // The map's order is not enough: lines start with the padded code, so shorter codes, led by
  // blanks, sort first. Lines that differ only in case keep the map's order.
  std::stable_sort(lines.begin(), lines.end(), LessNoCase);
  return static_cast<int>(lines.size());
}

AnsiString FilePath(const AnsiString& dataFolder, const AnsiString& kind, const AnsiString& serverDate) {
  const int32_t date = market::DateToYyyymmdd(serverDate);
  // Callers have to test for the empty path before they open anything.
  if (date == 0) return {};
  const QString name = FromGbk(kind) + QString::number(date) + QStringLiteral(".txt");
  return ToGbk(QDir(FromGbk(dataFolder)).filePath(QStringLiteral("quot/") + name));
}

bool ReadLines(const AnsiString& path, std::vector<AnsiString>& lines) {
  lines.clear();
  QFile f(FromGbk(path));
  if (!f.exists()) return false;
  if (!f.open(QIODevice::ReadOnly)) throw AppException("无法读取文件" + path);
  const QByteArray bytes = f.readAll();
  AnsiString text(bytes.constData(), static_cast<size_t>(bytes.size()));
  size_t at = 0;
  while (at < text.size()) {
    // Only CR LF ends a line, and a lone LF stays inside it. Empty lines are kept, a final CR LF
    // adds no extra one, and an unended last line is still taken because end then falls on the
    // text's size.
    size_t end = text.find("\r\n", at);
    if (end == AnsiString::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return true;
}

void WriteLines(const AnsiString& path, const std::vector<AnsiString>& lines) {
  const QString file = FromGbk(path);
  // The result is not tested here; if the folder cannot be made, the open below fails and raises.
  QDir().mkpath(QFileInfo(file).absolutePath());
  AnsiString text;
  for (const AnsiString& line : lines) text += line + "\r\n";
  QFile f(file);
  // Truncate replaces the whole file, so lines must hold everything it is to contain. Without the
  // Text flag Qt leaves the CR LF pairs as they are; a short write counts as a failure.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      f.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
    throw AppException("无法写入文件" + path);
}

int HeaderCount(const AnsiString& header) { return StrToInt(GetNthField(header, "|", 2)); }

}  // namespace dayfile
