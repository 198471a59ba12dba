#include "BondFunctions.h"

#include "Functions.h"

void RegisterBondFunctions(TFunctionTable& table) {
  (void)table;
}
