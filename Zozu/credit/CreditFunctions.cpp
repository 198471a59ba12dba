#include "CreditFunctions.h"

#include "Functions.h"

void RegisterCreditFunctions(TFunctionTable& table) {
  (void)table;
}
