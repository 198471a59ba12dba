// The function codes and resident windows of the CDS and CDX windows, plugged into the shell's function
// table by its one registration point.
#pragma once

class TFunctionTable;

void RegisterCreditFunctions(TFunctionTable& table);
