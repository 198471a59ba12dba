// The function codes and resident windows of the market window and its charts, plugged into the
// shell's function table by its one registration point.
#pragma once

class TFunctionTable;

void RegisterMarketFunctions(TFunctionTable& table);
