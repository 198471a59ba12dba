#include "QuoteFunctions.h"

#include "Functions.h"
#include "frmETFBOQQueryForm.h"

void RegisterQuoteFunctions(TFunctionTable& table) {
  // The warrant queries.
  table.AddWindow("QZQDBJCX", [] { return new TETFBOQQueryForm(); });
}
