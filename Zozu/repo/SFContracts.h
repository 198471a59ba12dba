// The open tri-party repo contracts of the collateral managers: query 3147 in the manager's
// operation with status "W" (37 fields, KEY their position in the reply from "0") and the
// columns of their grid; the top-up manager titles four columns its own way.
#pragma once

#include "PostTradeManage.h"

AnsiString SFContractMeta(bool topUp = false);
ReplyLayout SFContractLayout();
// A collateral manager's spec: the contract grid of 3147 under "列表中为未到期三方回购", the
// entry button opening the entry under its key; no declarations unless the caller adds them.
ManageSpec SFContractSpec(const AnsiString& caption, const AnsiString& entryCaption, const AnsiString& entryKey,
                          TWindowCreator entryCreator, bool topUp);
