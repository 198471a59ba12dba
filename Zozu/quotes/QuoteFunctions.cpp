#include "QuoteFunctions.h"

#include "Functions.h"

void RegisterQuoteFunctions(TFunctionTable& table) {
  (void)table;
}
