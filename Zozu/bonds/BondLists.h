// What the bond list windows share.
#pragma once

#include "AnsiString.h"

class TListForm;

// The confirmed withdrawal of a list's selected record: "是否要撤销该条数据？" (OK and Cancel,
// captioned "提示！"; anything but OK sends nothing), the declaration command with msg sent
// synchronously, the record's row removed and "撤销成功！". False when not confirmed.
bool WithdrawSelected(TListForm& list, int command, const AnsiString& msg);
