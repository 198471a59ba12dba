/*
 * Checks typed entries and reports the first broken rule with the message the caller supplied. The
 * public checks trim the text, then pass conditions in a fixed order to CheckInput and
 * CheckNotEmpty, so later steps may rely on earlier ones. RateRule and RatioRule prepare the
 * limits and texts that CheckNumber applies.
 */
#include "EntryChecks.h"

#include "Numbers.h"
#include "FloatFormat.h"
#include "RecordText.h"
#include "Validators.h"

// Counts characters and does not look at what they are, so a sign takes one of the integer places.
// With 3 and 2 allowed, "12.34" fits and "12.345" does not, having three places after the dot.
bool FitsDigitRule(const AnsiString& text, int intDigits, int fracDigits) {
  const AnsiString t = Trim(text);
  const size_t dot = t.find('.');
  if (dot == AnsiString::npos) return static_cast<int>(t.size()) <= intDigits;
  return static_cast<int>(dot) <= intDigits && static_cast<int>(t.size() - dot - 1) <= fracDigits;
}

void CheckDigitRule(const AnsiString& text, int intDigits, int fracDigits, const AnsiString& message) {
  CheckInput(FitsDigitRule(text, intDigits, fracDigits), message);
}

bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

void CheckGbkBytes(const AnsiString& text, int maxBytes, const AnsiString& message) {
  CheckInput(GbkByteLength(text) <= maxBytes, message);
}

namespace {
bool AllDigits(const AnsiString& t) {
  if (t.empty()) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

// A capital letter followed by digits, length characters in all; measured is the length the
// length check counts (the trimmed or the untrimmed text).
void CheckLetterAndDigits(const AnsiString& t, size_t measured, size_t length, const AnsiString& empty,
                          const AnsiString& wrongLength, const AnsiString& letter, const AnsiString& digits) {
  // Must come first, as t[0] below needs a character to read.
  CheckNotEmpty(t, empty);
  CheckInput(measured == length, wrongLength);
  CheckInput(IsUpperLetter(t[0]), letter);
  CheckInput(AllDigits(t.substr(1)), digits);
}

}  // namespace

void CheckAccountId(const AnsiString& text, const AccountMessages& m) {
  const AnsiString t = Trim(text);
  CheckLetterAndDigits(t, t.size(), 10, m.empty, m.length, m.letter, m.digits);
}

void CheckTradingUnit(const AnsiString& text, const UnitMessages& m) {
  const AnsiString t = Trim(text);
  CheckNotEmpty(t, m.empty);
  CheckInput(t.size() == 5, m.length);
  CheckInput(AllDigits(t), m.digits);
}

void CheckTraderCode(const AnsiString& text, const TraderCodeMessages& m) {
  const AnsiString t = Trim(text);
  // The untrimmed length is measured here: "A12345" with a blank after it counts 7 and is refused,
  // where an account id is measured trimmed.
  CheckLetterAndDigits(t, text.size(), 6, m.empty, m.length, m.letter, m.digits);
}

void CheckNumber(const AnsiString& text, const NumberRule& r) {
  const AnsiString t = Trim(text);
  // An empty message switches its check off; without an empty text the field is optional.
  if (t.empty() && r.empty.empty()) return;
  CheckNotEmpty(t, r.empty);
  long double v = 0;
  CheckInput(TryStrToFloat(t, v), r.notNumber);
  // The lower limit is excluded and the upper one included: with 0 and 100, 0 is refused and 100
  // passes. The digit rule comes last because it would let "abc" through as three integer places.
  if (!r.tooLow.empty()) CheckInput(v > r.low, r.tooLow);
  if (!r.tooHigh.empty()) CheckInput(v <= r.high, r.tooHigh);
  if (!r.digits.empty()) CheckDigitRule(t, r.intDigits, r.fracDigits, r.digits);
}

NumberRule RateRule(const AnsiString& tooLow) {
  NumberRule r;
  r.low = 0, r.high = 100, r.intDigits = 3, r.fracDigits = 3;
  r.empty = "请输入回购利率";
  r.notNumber = "回购利率不正确";
  r.tooLow = tooLow;
  r.tooHigh = "回购利率不允许大于100%";
  r.digits = "回购利率最大支持3位整数和3位小数";
  return r;
}

NumberRule RatioRule() {
  NumberRule r;
  // One decimal place fewer than the rate: 33.333 passes there and is refused here.
  r.low = 0, r.high = 100, r.intDigits = 3, r.fracDigits = 2;
  r.empty = "请输入折算比例";
  r.notNumber = "折算比例不正确";
  r.tooLow = "折算比例必须大于0";
  r.tooHigh = "折算比例不允许大于100%";
  r.digits = "折算比例最大支持3位整数和2位小数";
  return r;
}

void CheckIntegerRange(const AnsiString& text, int low, int high, const AnsiString& notInteger,
                       const AnsiString& outOfRange, const AnsiString& empty) {
  const AnsiString t = Trim(text);
  if (!empty.empty()) CheckNotEmpty(t, empty);
  CheckInteger(t, notInteger);
  // Converted only after CheckInteger has accepted the text; both limits belong to the range.
  const int v = StrToInt(t);
  CheckInput(v >= low && v <= high, outOfRange);
}
