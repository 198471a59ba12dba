// The record layouts of the CDX trade windows: the own declaration (63 fields, key EXEC_NO) and
// the declaration as the counterparty's inbox receives it (63 fields, key REQUESTNO), as grid
// column definitions.
#pragma once

#include <vector>

#include "AnsiString.h"

struct CDXColumn {
  const char* field;
  const char* caption;
  bool shown = true;
  bool number = false;
};

// A grid's Meta of the columns; key names the key column.
AnsiString CDXMeta(const std::vector<CDXColumn>& columns, const AnsiString& key);
const std::vector<CDXColumn>& CDXDeclarationColumns();
const std::vector<CDXColumn>& CDXInboxColumns();
