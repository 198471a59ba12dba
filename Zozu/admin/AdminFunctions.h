// The function codes and resident windows of the reference data, administration, bulletin and chat windows, plugged into the shell's function
// table by its one registration point.
#pragma once

class TFunctionTable;

void RegisterAdminFunctions(TFunctionTable& table);
