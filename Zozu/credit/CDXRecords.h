// The record layouts of the CDX trade windows: the own declaration (63 fields, key EXEC_NO) and
// the declaration as the counterparty's inbox receives it (63 fields, key REQUESTNO), as grid
// column definitions; the concluded contract (83 fields, key NUME) and the contract trade
// (38 fields) of the contract queries, with the code tables of their coded fields.
#pragma once

#include <vector>

#include "QueryKit.h"

#include "AnsiString.h"

struct CDXColumn {
  const char* field;
  const char* caption;
  bool shown = true;
  bool number = false;
  int width = 90;
  bool right = false;
};

// A grid's Meta of the columns; key names the key column; centred: the columns that are not
// right-aligned are centred and a number column is right-aligned only when marked so (else
// every number column is right-aligned and the others keep the grid's alignment).
AnsiString CDXMeta(const std::vector<CDXColumn>& columns, const AnsiString& key, bool centred = false);
const std::vector<CDXColumn>& CDXDeclarationColumns();
const std::vector<CDXColumn>& CDXInboxColumns();

// The contract row of 3218 in reply order.
const std::vector<CDXColumn>& CDXContractColumns();
// Its grid: the reply order but each side's product question before its product fields;
// the two questions 90 wide in the historical window, else 64.
AnsiString CDXContractMeta(bool wideProductColumns);
// Its reply: the coded fields shown as their captions.
ReplyLayout CDXContractLayout();
// The contract trade of 3221 in reply order, its grid and its reply.
const std::vector<CDXColumn>& CDXTradeColumns();
AnsiString CDXTradeMeta();
ReplyLayout CDXTradeLayout();
// The declaration by party of 3219 (kind "d") in reply order, its grid (key SB_NO) and reply.
const std::vector<CDXColumn>& CDXOppoColumns();
AnsiString CDXOppoMeta();
ReplyLayout CDXOppoLayout();
