// The function codes and resident windows of the quote board and quote trading windows, plugged into the shell's function
// table by its one registration point.
#pragma once

class TFunctionTable;

void RegisterQuoteFunctions(TFunctionTable& table);
// The own-quote list's 新增 and 修改 open the quote entry window (TBoqManageForm).
void UseBoqManageEntry();
