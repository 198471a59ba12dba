// What the administration windows share: the logged-in trader's own code and the password
// digest that requests carry in place of a password.
#pragma once

#include <vector>

#include "AnsiString.h"

class ReplyLayout;
class TLabel;
class THttpClient;

// The trimmed item 1 of the trader text of the initial data.
AnsiString OwnTraderId();
// The MD5 digest of the text exactly as typed, 32 upper-case hexadecimal characters.
AnsiString PasswordDigest(const AnsiString& text);
// Overwrites the bytes of a password buffer before it is emptied.
void ClearPassword(AnsiString& text);
// The minimum password length: item 6 of the trading-state text of the initial data, read at
// every confirmation. A server that leaves it out sets no minimum; any other text that is no
// integer raises the conversion failure.
int MinimumPasswordLength();

// The records of the direct query number + the own participant; the label shows
// "共查询到" + their count + "条记录" once they are all laid out. A failed request is shown and
// gives none.
std::vector<AnsiString> QueryOwnParticipant(THttpClient* client, int number, const ReplyLayout& layout,
                                            TLabel* countLabel);

class TXMLGrid;

// The columns of a trader's limit rows (the trader name's field named nameField), keyed by
// PRODUCTID.
AnsiString TraderLimitMeta(const AnsiString& nameField);
// The reply fields of a trader's limit record, the columns of TraderLimitMeta.
constexpr size_t kTraderLimitWidth = 10;

// The "证券信息" pop-up of a grid, attached (with the help cursor) only while the pointer is
// over a security code.
void SetSecurityPopup(TXMLGrid* grid, bool over);
bool SecurityPopupAttached(const TXMLGrid* grid);
// The security information of code through client, which takes the server and port of from.
void ShowSecurityInfoVia(THttpClient* client, const THttpClient* from, const AnsiString& code);
