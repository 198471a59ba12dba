/*
 * Calculates a pledged row's face total, deal amount, ratio, interest and settlement in long
 * double and hands each back as text. The Checked functions test the entered texts in a fixed
 * order and then call the plain formulas, so checked and unchecked results are rounded alike.
 * CombinationItems splits a pledge list, PledgeRowLines turns its items into grid lines, and
 * SumPledgeRows adds up the amounts of grid rows.
 */
#include "RepoAmounts.h"

#include <cmath>

#include "EntryChecks.h"
#include "FloatFormat.h"
#include "RecordText.h"
#include "Validators.h"

// 5 units of face 100 give "5000", or "500" for type "24"; adding 0.5 before floor turns 2.5 into
// 3.
AnsiString FaceTotalText(long double quantity, long double unitFace, const AnsiString& securityType) {
  const AnsiString type = Trim(securityType);
  const long double f = type == "24" || type == "15" ? quantity * unitFace : quantity * unitFace * 10;
  return std::to_string(static_cast<long long>(std::floor(f + 0.5L)));
}

AnsiString AmountFromRatioText(long double ratio, long double faceTotal) {
  return FormatFloat("0.00", 0.01L * ratio * faceTotal);
}

// The face total must not be 0. Amount 1 of 3 gives x = 33.333..., rounded to 33.33; as that lies
// below x by more than the tolerance, it becomes 33.34. The tolerance keeps binary noise from
// raising an exact 80 to 80.01.
AnsiString RatioFromAmountText(long double amount, long double faceTotal) {
  const long double x = amount / faceTotal * 100;
  long double h = StrToFloat(FormatFloat("0.00", x));
  if (std::fabs(static_cast<float>(h - x)) > 0.00001f && h < x && x != 0) h += 0.01L;
  return FloatToStr(RoundHalfAway(h, 2));
}

// 1000000 at 2 percent for 73 days gives "4000.00".
AnsiString InterestText(long double amount, long double ratePercent, long double days) {
  return FormatFloat("0.00", amount * ratePercent * 0.01L * days * (1.0L / 365));
}

// Adds the interest as already rounded in its text, so the settlement agrees with the figures
// shown.
AnsiString SettlementText(long double amount, const AnsiString& interest) {
  return FormatFloat("0.00", amount + StrToFloat(interest));
}

// The form of the ratio is checked before StrToFloat reads it. The face total has no such check
// here, so it must already be a number; its limit of 12 counts characters.
AnsiString CheckedAmountText(const AnsiString& r, const AnsiString& f) {
  CheckFloat(r, "折算比例不正确");
  CheckInput(StrToFloat(r) > 0, "折算比例不正确");
  CheckInput(StrToFloat(f) != 0, "质押券面值总额可以为空但不能为0");
  CheckInput(f.size() <= 12, "质押券面值总额或为空或最大支持12位整数");
  CheckInput(0.01L * StrToFloat(r) * StrToFloat(f) > 0, "成交金额超出系统支持范围");
  const AnsiString s = AmountFromRatioText(StrToFloat(r), StrToFloat(f));
  CheckDigitRule(s, 13, 2, "成交金额最大支持13位整数和2位小数");
  return s;
}

AnsiString CheckedInterestText(const AnsiString& rate, const AnsiString& a, const AnsiString& d, bool bounded) {
  CheckFloat(rate, "回购利率不正确");
  CheckInput(StrToFloat(rate) > 0, "回购利率不正确");
  CheckFloat(a, "成交金额" + a + "不是正确的数值！");
  const long double amount = StrToFloat(a), days = StrToFloat(d);
  // Tests the unrounded interest: 1 at 1 percent for 1 day passes and still gives "0.00".
  if (bounded)
    CheckInput(amount * StrToFloat(rate) * 0.01L * days * (1.0L / 365) > 0, "回购利息超出系统支持范围");
  const AnsiString s = InterestText(amount, StrToFloat(rate), days);
  if (bounded) CheckDigitRule(s, 9, 2, "回购利息最大支持9位整数和2位小数");
  return s;
}

// "a`b*c*d" gives the items (a, b) and (c). A lone "*" gives one item with one empty value, an
// empty text none.
std::vector<std::vector<AnsiString>> CombinationItems(const AnsiString& combination) {
  std::vector<std::vector<AnsiString>> items;
  size_t start = 0;
  for (size_t star = combination.find('*'); star != AnsiString::npos; star = combination.find('*', start)) {
    std::vector<AnsiString> values;
    const AnsiString item = combination.substr(start, star - start);
    size_t from = 0;
    for (size_t q = item.find('`'); ; q = item.find('`', from)) {
      values.push_back(Trim(item.substr(from, q == AnsiString::npos ? AnsiString::npos : q - from)));
      if (q == AnsiString::npos) break;
      from = q + 1;
    }
    items.push_back(std::move(values));
    start = star + 1;
  }
  return items;
}

std::vector<AnsiString> PledgeRowLines(const AnsiString& combination, bool withShortName, int& counter) {
  std::vector<AnsiString> lines;
  for (const std::vector<AnsiString>& v : CombinationItems(combination)) {
    // Values an item lacks become empty, so each line keeps its seven places before the row
    // number.
    auto at = [&](size_t i) { return i < v.size() ? v[i] : AnsiString(); };
    AnsiString line;
    for (size_t i = 0; i < 8; ++i) {
      if (withShortName && i == 1) continue;
      if (!withShortName && i == 7) break;
      line += at(i) + "~";
    }
    // Incremented before use: a counter of 5 numbers the next row 6 and leaves 6 with the caller.
    line += std::to_string(++counter);
    lines.push_back(line);
  }
  return lines;
}

// A row with fewer than four values throws out_of_range; no rows give zero totals.
PledgeTotals SumPledgeRows(const std::vector<std::vector<AnsiString>>& rows) {
  long double a = 0, i = 0, s = 0, f = 0;
  for (const std::vector<AnsiString>& r : rows) {
    a += StrToFloat(r.at(0));
    i += StrToFloat(r.at(1));
    s += StrToFloat(r.at(2));
    f += StrToFloat(r.at(3));
  }
  return {FormatFloat("0.00", a), FormatFloat("0.00", i), FormatFloat("0.00", s),
          std::to_string(static_cast<long long>(f))};
}
