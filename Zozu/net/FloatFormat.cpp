/*
 * Turns floating-point numbers into text and back. FormatFloat picks a section of the mask, and
 * FormatSection builds the text from digits that RoundedDigits rounds as characters, not by binary
 * arithmetic. RoundHalfAway and PlainAmountText take the same path, so their results agree with
 * the formatted text. Parsing rests on TryStrToFloat, which checks the grammar itself before
 * strtold converts.
 */
#include "FloatFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Exceptions.h"

namespace {

// The decimal digits of |value| rounded half away from zero at `decimals` places, taken from
// its 18 significant digits: integer digits and fraction digits (exactly `decimals` of them).
void RoundedDigits(long double value, int decimals, AnsiString& whole, AnsiString& fraction) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17Le", std::fabs(value));
  // d.ddddddddddddddddde±xx
  AnsiString digits;
  const char* p = buf;
  for (; *p != 'e' && *p != 0; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  // digits[0] has the place value 10^exponent; point after (exponent + 1) digits.
  int point = exponent + 1;
  // Below 0.1 the zeros after the point are missing from the digits: 0.00123 has exponent -3 and
  // point -2, so two zeros go in front and the point moves to 0.
  if (point < 0) {
    digits.insert(0, static_cast<size_t>(-point), '0');
    point = 0;
  }
  while (static_cast<int>(digits.size()) < point + decimals + 1) digits += '0';
  const int keep = point + decimals;
  AnsiString kept = digits.substr(0, static_cast<size_t>(keep));
  // The padding above guarantees that this digit, the first one dropped, exists. It alone decides
  // the rounding.
  if (digits[static_cast<size_t>(keep)] >= '5') {
    int i = keep - 1;
    for (; i >= 0; --i) {
      if (kept[static_cast<size_t>(i)] == '9') {
        kept[static_cast<size_t>(i)] = '0';
      } else {
        ++kept[static_cast<size_t>(i)];
        break;
      }
    }
    // The carry ran through every kept digit: 9.996 at 2 places keeps "999", which turns to "000",
    // then "1000" with the point after 2 digits, giving 10.00.
    if (i < 0) {
      kept.insert(0, 1, '1');
      ++point;
    }
  }
  whole = kept.substr(0, static_cast<size_t>(point));
  fraction = kept.substr(static_cast<size_t>(point));
  size_t lead = 0;
  while (lead + 1 < whole.size() && whole[lead] == '0') ++lead;
  whole.erase(0, lead);
  if (whole.empty()) whole = "0";
}

AnsiString Group(const AnsiString& whole) {
  AnsiString out;
  const int n = static_cast<int>(whole.size());
  for (int i = 0; i < n; ++i) {
    // A comma goes in where the digits still to come are a multiple of three: 1234567 gets one
    // before the 2 and one before the 5.
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += whole[static_cast<size_t>(i)];
  }
  return out;
}

AnsiString FormatSection(const AnsiString& section, long double value, bool withSign) {
  const size_t dot = section.find('.');
  const AnsiString intPart = section.substr(0, dot);
  const AnsiString fracPart = dot == AnsiString::npos ? AnsiString() : section.substr(dot + 1);
  const bool grouping = intPart.find(',') != AnsiString::npos;
  int minInt = 0;
  for (char c : intPart)
    if (c == '0') ++minInt;
  int required = 0, optional = 0;
  for (char c : fracPart) {
    // A "0" also makes every "#" before it required: "#0" gives two required places, while "0#"
    // gives one required and one optional.
    if (c == '0') required = optional + required + 1, optional = 0;
    else if (c == '#') ++optional;
  }
  const int decimals = required + optional;
  AnsiString whole, fraction;
  RoundedDigits(value, decimals, whole, fraction);
  // Only optional places lose their zeros: 1.5 under "0.0#" is rounded to "50" and ends as "1.5".
  while (static_cast<int>(fraction.size()) > required && !fraction.empty() && fraction.back() == '0')
    fraction.pop_back();
  // Without a "0" before the point a zero integer part vanishes: 0.5 under "#.##" gives ".5".
  if (whole == "0" && minInt == 0) whole.clear();
  while (static_cast<int>(whole.size()) < minInt) whole.insert(0, 1, '0');
  AnsiString out = grouping ? Group(whole) : whole;
  if (!fraction.empty()) out += "." + fraction;
  bool zero = true;
  for (char c : whole + fraction)
    if (c != '0') zero = false;
  // The sign is decided on the rounded digits, so -0.004 under "0.00" gives "0.00" and not
  // "-0.00".
  if (withSign && value < 0 && !zero) out.insert(0, 1, '-');
  return out;
}

}  // namespace

AnsiString FormatFloat(const AnsiString& format, long double value) {
  const size_t semi = format.find(';');
  if (semi != AnsiString::npos && value < 0) return FormatSection(format.substr(semi + 1), value, false);
  return FormatSection(format.substr(0, semi), value, true);
}

AnsiString FloatToStr(long double value) {
  // Negative zero compares equal to 0 too, so it never prints as "-0".
  if (value == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15Lg", value);
  AnsiString s = buf;
  const size_t e = s.find('e');
  if (e == AnsiString::npos) return s;
  // 1e+20 -> 1E20, 1.5e-07 -> 1.5E-7
  AnsiString mantissa = s.substr(0, e), exp = s.substr(e + 1);
  AnsiString sign;
  if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) {
    if (exp[0] == '-') sign = "-";
    exp.erase(0, 1);
  }
  while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
  return mantissa + "E" + sign + exp;
}

// The grammar is checked by hand because strtold alone would also take "inf", "nan", hexadecimal
// digits and a number followed by other text.
bool TryStrToFloat(const AnsiString& text, long double& value) {
  size_t i = 0, n = text.size();
  while (i < n && text[i] == ' ') ++i;
  while (n > i && text[n - 1] == ' ') --n;
  if (i == n) return false;
  const AnsiString t = text.substr(i, n - i);
  size_t k = 0;
  if (t[k] == '+' || t[k] == '-') ++k;
  size_t digits = 0;
  while (k < t.size() && t[k] >= '0' && t[k] <= '9') ++k, ++digits;
  if (k < t.size() && t[k] == '.') {
    ++k;
    while (k < t.size() && t[k] >= '0' && t[k] <= '9') ++k, ++digits;
  }
  // Digits on either side of the point are enough: ".5" and "5." pass, "." does not.
  if (digits == 0) return false;
  if (k < t.size() && (t[k] == 'e' || t[k] == 'E')) {
    ++k;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
    size_t e = 0;
    while (k < t.size() && t[k] >= '0' && t[k] <= '9') ++k, ++e;
    if (e == 0) return false;
  }
  if (k != t.size()) return false;
  value = std::strtold(t.c_str(), nullptr);
  // An exponent beyond the type's range makes strtold return infinity, which is refused here.
  return std::isfinite(value);
}

long double StrToFloat(const AnsiString& text) {
  long double v = 0;
  if (!TryStrToFloat(text, v)) throw AppException("'" + text + "' is not a valid floating point value");
  return v;
}

long double StrToFloatDef(const AnsiString& text, long double fallback) {
  long double v = 0;
  return TryStrToFloat(text, v) ? v : fallback;
}

long double RoundHalfAway(long double value, int decimals) {
  // The mask has no comma, so strtold can read the whole text back: 2.345 at 2 places goes through
  // "2.35".
  AnsiString s = FormatSection(AnsiString("0.") + AnsiString(static_cast<size_t>(decimals), '0'), value, true);
  if (decimals == 0) s = FormatSection("0", value, true);
  return std::strtold(s.c_str(), nullptr);
}

AnsiString PlainAmountText(long double value, int decimals) {
  AnsiString mask = "0";
  if (decimals > 0) mask += "." + AnsiString(static_cast<size_t>(decimals), '#');
  AnsiString s = FormatFloat(mask, value);
  // Amounts that round to zero give the empty text as well: 0.004 at 2 places becomes "0" first.
  return s == "0" ? AnsiString() : s;
}
