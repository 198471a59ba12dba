// The function codes and resident windows of the quote board and quote trading windows, plugged into the shell's function
// table by its one registration point.
#pragma once

class TFunctionTable;

void RegisterQuoteFunctions(TFunctionTable& table);
