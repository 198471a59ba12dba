// The input checks that the entry windows share: the digit rule a+b of numeric texts, letter
// and digit codes (securities account, trading unit, trader code), number and integer ranges
// with their messages, and limits counted in GBK bytes. Every check raises AppException with
// the message it was given (or the default written beside it) and does nothing otherwise.
#pragma once

#include "AnsiString.h"

// The digit rule a+b on the trimmed text: with a ".", at most a characters before the first "."
// and at most b after it; without, at most a characters.
bool FitsDigitRule(const AnsiString& text, int intDigits, int fracDigits);
void CheckDigitRule(const AnsiString& text, int intDigits, int fracDigits, const AnsiString& message);

// A to Z.
bool IsUpperLetter(char c);
// The text's length in GBK bytes (the system's texts are GBK already).
inline int GbkByteLength(const AnsiString& text) { return static_cast<int>(text.size()); }
// Refuses a text longer than maxBytes GBK bytes.
void CheckGbkBytes(const AnsiString& text, int maxBytes, const AnsiString& message);

// A securities account: a capital letter and nine digits (the text trimmed).
struct AccountMessages {
  AnsiString empty = "证券账户为空！";
  AnsiString length = "证券账户长度必须为10位！";
  AnsiString letter = "证券账户第一位必须是大写字母！";
  AnsiString digits = "证券账户后9位必须是数字！";
};
void CheckAccountId(const AnsiString& text, const AccountMessages& m = {});

// A trading unit: five digits (the text trimmed).
struct UnitMessages {
  AnsiString empty = "交易单元号不能为空！";
  AnsiString length = "交易单元号长度必须为5位！";
  AnsiString digits = "交易单元号必须是数字！";
};
void CheckTradingUnit(const AnsiString& text, const UnitMessages& m = {});

// A trader code: a capital letter and five digits; the length counts the untrimmed text.
struct TraderCodeMessages {
  AnsiString empty = "请输入对手方交易员代码";
  AnsiString length = "对手方交易员必须为6位";
  AnsiString letter = "对手方交易员第一位必须为大写字母";
  AnsiString digits = "对手方交易员后5位必须是数字";
};
void CheckTraderCode(const AnsiString& text, const TraderCodeMessages& m = {});

// A number above low, at most high, within the digit rule a+b (the text trimmed). An empty
// message skips its step (an empty text then passes when `empty` is empty).
struct NumberRule {
  long double low = 0, high = 100;
  int intDigits = 3, fracDigits = 3;
  AnsiString empty, notNumber, tooLow, tooHigh, digits;
};
void CheckNumber(const AnsiString& text, const NumberRule& rule);
// The repo rate in percent: (0, 100], 3+3.
NumberRule RateRule(const AnsiString& tooLow = "回购利率不正确, 不能小于0");
// A conversion ratio in percent: (0, 100], 3+2.
NumberRule RatioRule();

// An integer in low to high (the text trimmed); an empty `empty` message lets "" fail as
// notInteger.
void CheckIntegerRange(const AnsiString& text, int low, int high, const AnsiString& notInteger,
                       const AnsiString& outOfRange, const AnsiString& empty = "");
