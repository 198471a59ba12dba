// The function codes and resident windows of the agreement and tri-party repo windows, plugged into the shell's function
// table by its one registration point.
#pragma once

class TFunctionTable;

void RegisterRepoFunctions(TFunctionTable& table);
