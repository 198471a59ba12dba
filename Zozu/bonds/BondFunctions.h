// The function codes and resident windows of the bond action, auction, connect and custody windows, plugged into the shell's function
// table by its one registration point.
#pragma once

class TFunctionTable;

void RegisterBondFunctions(TFunctionTable& table);
