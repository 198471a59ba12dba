#include "MarketFunctions.h"

#include "Functions.h"

void RegisterMarketFunctions(TFunctionTable& table) {
  (void)table;
}
