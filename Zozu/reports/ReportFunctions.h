// The function codes and resident windows of the statements and reports, plugged into the shell's function
// table by its one registration point.
#pragma once

class TFunctionTable;

void RegisterReportFunctions(TFunctionTable& table);
