// The shared constants of the business windows and the small functions around their requests:
// input checks, fill-up to a width, the Chinese date, the help file, role predicates.
#pragma once

#include <QDate>

#include <vector>

#include "AnsiString.h"

// Texts shared by the grid, the record maps and the message boxes.
inline const char16_t kMetaPath[] = u"//Meta";
inline const char16_t kRecordName[] = u"Record";
inline const AnsiString kEllipsis = "...";
inline const AnsiString kHintCaption = "提示";

// Raises AppException(message) unless text is a 32-bit decimal integer that begins with a digit.
void CheckIntegerInput(const AnsiString& text, const AnsiString& message);

// The values of the system's texts, converted as the class library converts them (StrToInt with
// its "$" hexadecimal, StrToFloat) and independent of the locale; a text that is no such value
// raises AppException with the system's message: the text and "不是正确的数值！" or
// "不是正确的日期！" ("日期不能为空！" for a date without text). A date is yyyy-MM-dd, or that
// followed by a blank and a time, or yyyymmdd.
int IntOfText(const AnsiString& text);
long double NumberOfText(const AnsiString& text);
bool TryDateOfText(const AnsiString& text, QDate& date);
QDate DateOfText(const AnsiString& text);
AnsiString NotANumberMessage(const AnsiString& text);
// Trader ids are validated by the server alone.
bool IsValidTraderId(const AnsiString& text);
// Opens the help file with the desktop's default program for it; the result is ignored.
void OpenHelpFile(const AnsiString& path);
// The help file of the terminal inside the base folder.
AnsiString HelpFilePath(const AnsiString& baseFolder);

// (width - length) copies of fill in front of (left) or behind text; never cuts.
AnsiString PadText(const AnsiString& text, const AnsiString& fill, int width, bool left);
// As PadText with one copy more when text holds ".", then every "." removed.
AnsiString PadDecimalText(const AnsiString& text, const AnsiString& fill, int width, bool left);
// yyyy年MM月dd日
AnsiString FormatDateCn(const QDate& date);
// A price as every price column writes it, to four decimals ("102.00" -> "102.0000"); a text that
// is no number, or an empty one, as it stands.
AnsiString PriceText(const AnsiString& text);

// Byte checks.
bool IsNumberChar(char c);
bool HasNonNumericChar(const AnsiString& text);
bool IsPhoneText(const AnsiString& text);
bool IsConditionTextValid(const AnsiString& text);

// Adds the attribute name with the running number (from 0) to each record text.
void NumberRecords(std::vector<AnsiString>& records, const AnsiString& name);

// The logged-in user's role letter (InitData) against X, S, M and J.
bool IsUserRoleXOrS();
bool IsUserRoleMOrS();
bool IsUserRoleJ();
bool IsUserRoleMSJ();
bool IsNotUserRoleMSJ();
// Item 1 of the participant text of the initial data.
AnsiString GetParticipantIdOfUser();

// A server text that becomes part of a local file name: a participant id (letters and digits,
// 1 to 20) or a date (yyyymmdd or yyyy-mm-dd, a real day). Anything else is refused.
bool IsSafeParticipantId(const AnsiString& text);
bool IsSafeDateText(const AnsiString& text);
