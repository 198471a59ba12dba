/*
 * Converts, checks and pads the byte strings that windows exchange with the server, and answers
 * role questions from InitData. The Try and Is functions report through their return value, while
 * CheckIntegerInput, IntOfText, NumberOfText and DateOfText throw AppException with a message.
 * Lengths and character tests count bytes, so a Chinese character in GBK counts as two. Nothing is
 * cached here: the role tests read InitData on each call.
 */
#include "KitCommon.h"

#include <QDesktopServices>
#include <QUrl>

#include <climits>
#include <cstdio>

#include "Exceptions.h"
#include "FloatFormat.h"
#include "HttpParameter.h"
#include "Numbers.h"
#include "XmlString.h"
#include "gbk.h"

void CheckIntegerInput(const AnsiString& text, const AnsiString& message) {
  int value = 0;
  // The empty test must come first because text[0] is read next. The digit test then refuses forms
  // such as "-5" or "$1F" before the conversion sees them.
  if (text.empty() || text[0] < '0' || text[0] > '9' || !TryStrToInt(text, value)) throw AppException(message);
}

AnsiString NotANumberMessage(const AnsiString& text) { return text + "不是正确的数值！"; }

int IntOfText(const AnsiString& text) {
  int value = 0;
  if (!TryStrToInt(text, value)) throw AppException(NotANumberMessage(text));
  return value;
}

long double NumberOfText(const AnsiString& text) {
  long double value = 0;
  if (!TryStrToFloat(text, value)) throw AppException(NotANumberMessage(text));
  return value;
}

bool TryDateOfText(const AnsiString& text, QDate& date) {
  const AnsiString t = Trim(text);
  QDate d;
  // Eight digits are read as a compact date. Otherwise the first ten characters are read and an
  // eleventh must be a blank, so "2024-01-05 09:30" gives 2024-01-05 while "2024-01-05T09:30" is
  // refused. What follows the blank is not checked.
  if (t.size() == 8 && t.find_first_not_of("0123456789") == AnsiString::npos)
    d = QDate::fromString(QString::fromLatin1(t.c_str()), u"yyyyMMdd");
  else if (t.size() >= 10 && (t.size() == 10 || t[10] == ' '))
    d = QDate::fromString(QString::fromLatin1(t.substr(0, 10).c_str()), u"yyyy-MM-dd");
  // The caller's date is written only on success, so a failed call leaves its old value in place.
  if (!d.isValid()) return false;
  date = d;
  return true;
}

QDate DateOfText(const AnsiString& text) {
  QDate d;
  if (TryDateOfText(text, d)) return d;
  throw AppException(Trim(text).empty() ? AnsiString("日期不能为空！") : Trim(text) + "不是正确的日期！");
}

bool IsValidTraderId(const AnsiString&) { return true; }

void OpenHelpFile(const AnsiString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(FromGbk(path))); }

AnsiString HelpFilePath(const AnsiString& baseFolder) { return baseFolder + "/用户手册.pdf"; }

// Text already at or over the width comes back unchanged. "12" with fill "0" and width 5 becomes
// "00012" when padded on the left.
AnsiString PadText(const AnsiString& text, const AnsiString& fill, int width, bool left) {
  AnsiString pad;
  for (int i = static_cast<int>(text.size()); i < width; ++i) pad += fill;
  return left ? pad + text : text + pad;
}

AnsiString PadDecimalText(const AnsiString& text, const AnsiString& fill, int width, bool left) {
  AnsiString pad;
  for (int i = static_cast<int>(text.size()); i < width; ++i) pad += fill;
  // The extra copy makes up for the point removed below: "1.5" with fill "0", width 5, left,
  // becomes "0001.5" and then "00015".
  if (text.find('.') != AnsiString::npos) pad += fill;
  AnsiString out = left ? pad + text : text + pad;
  AnsiString result;
  for (char c : out)
    if (c != '.') result += c;
  return result;
}

AnsiString FormatDateCn(const QDate& date) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d年%02d月%02d日", date.year(), date.month(), date.day());
  return buf;
}

bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '%' || c == ' '; }

// A minus sign counts as non-numeric, and empty text yields false, so callers must test for
// emptiness separately.
bool HasNonNumericChar(const AnsiString& text) {
  for (char c : text)
    if (!IsNumberChar(c)) return true;
  return false;
}

bool IsPhoneText(const AnsiString& text) {
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '(' || c == ')' || c == '-' || c == ' ')) return false;
  return true;
}

bool IsConditionTextValid(const AnsiString& text) { return text.find_first_of("~^") == AnsiString::npos; }

void NumberRecords(std::vector<AnsiString>& records, const AnsiString& name) {
  int n = 0;
  for (AnsiString& r : records) {
    // Each record is parsed, given its number and written back in place, so the numbers follow the
    // vector's current order.
    mox::XmlString x(r);
    x.AddAttribute(name, std::to_string(n++));
    r = x.GetRecord();
  }
}

bool IsUserRoleXOrS() { return InitData.UserRole() == "X" || InitData.UserRole() == "S"; }
bool IsUserRoleMOrS() { return InitData.UserRole() == "M" || InitData.UserRole() == "S"; }
bool IsUserRoleJ() { return InitData.UserRole() == "J"; }
bool IsUserRoleMSJ() { return IsUserRoleMOrS() || IsUserRoleJ(); }
bool IsNotUserRoleMSJ() { return !IsUserRoleMSJ(); }

AnsiString GetParticipantIdOfUser() {
  return InitData.ParticipantItem(1);
}

bool IsSafeParticipantId(const AnsiString& text) {
  if (text.empty() || text.size() > 20) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

bool IsSafeDateText(const AnsiString& text) {
  QString t = QString::fromLatin1(text.data(), static_cast<int>(text.size()));
  QDate d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
  if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
  // The length test comes on top of the parse, so just the two fixed-width forms pass.
  return d.isValid() && (t.size() == 8 || t.size() == 10);
}

AnsiString PriceText(const AnsiString& text) {
  const AnsiString t = Trim(text);
  long double value = 0;
  // The character filter keeps exponent forms such as "1e5" away from the conversion. A refused
  // text is returned as it came, with its blanks, not as the trimmed copy.
  if (t.empty() || t.find_first_not_of("0123456789.-") != AnsiString::npos || !TryStrToFloat(t, value)) return text;
  return FormatFloat("0.0000", value);
}
