// The one registration point of the function codes and resident windows. Each subsystem that
// brings windows adds its registration call here, in its place in the order below; the
// shell's own special codes are registered by the main window itself.
#include "Functions.h"

void RegisterTerminalFunctions(TFunctionTable& table) {
  (void)table;
  // Quote board and quote trading windows:   RegisterQuoteFunctions(table);
  // Market window and charts:                RegisterMarketFunctions(table);
  // Query windows, statements and reports:   RegisterQueryFunctions(table); RegisterReportFunctions(table);
  // Agreement and tri-party repo:            RegisterRepoFunctions(table);
  // CDS and CDX:                             RegisterCreditFunctions(table);
  // Bond actions, auctions, custody:         RegisterBondFunctions(table);
  // Reference data, administration, bulletins, chat: RegisterAdminFunctions(table);
}
