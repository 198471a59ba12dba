#include "ReportFunctions.h"

#include "Functions.h"

void RegisterReportFunctions(TFunctionTable& table) {
  (void)table;
}
