#include "AdminFunctions.h"

#include "Functions.h"

void RegisterAdminFunctions(TFunctionTable& table) {
  (void)table;
}
