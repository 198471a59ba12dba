// The bondholder declarations: put-backs, put-back cancellations, conversions and exchanges,
// each with a member-side window and a participant-side CP twin. One table of the eight
// variants says what differs (keys, captions, numbers, columns, the security-list fields, the
// checks); the list window (TBondholderManage) and the entry window (TBondholderInput) run the
// same steps for all of them.
#pragma once

#include <map>
#include <vector>

#include "AnsiString.h"

enum class BondholderKind { PutBack, PutBackCancel, Conversion, Exchange };

struct BondholderVariant {
  BondholderKind kind;
  bool cp;                   // the participant-side twin
  AnsiString listKey, inputKey;
  AnsiString listCaption, inputCaption;
  int query, declaration, cancel;  // cancel 0: the list offers none
  AnsiString meta;                 // the list's column definition
  AnsiString codeField;            // HSCODE or HGCODE
  int codeItem, priceItem;         // items of the security list: the kind's code and price
  AnsiString word;                 // 回售, 转股, 换股 (quantity and price messages)
  AnsiString codeLabel, qtyLabel, unitLabel, unitWord;
  bool typedAccount;  // the account and trading unit are typed (CP twins, conversions)
  int width = 472;
};

// The variant of a window key (list or entry); null for another key.
const BondholderVariant* FindBondholderVariant(const AnsiString& key);
const std::vector<BondholderVariant>& BondholderVariants();


// The entries the entry windows offer: code, two blanks and short name of each security of
// status N or S whose product is none of 10, 23, 05, 11, 12, in the list's order.
std::vector<AnsiString> BondholderBondEntries();
