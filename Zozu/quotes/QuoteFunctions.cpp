#include "QuoteFunctions.h"

#include "Functions.h"
#include "frmETFBOQQueryForm.h"
#include "frmETFHoldingForm.h"

void RegisterQuoteFunctions(TFunctionTable& table) {
  // The warrant queries.
  table.AddWindow("QZQDBJCX", [] { return new TETFBOQQueryForm(); });
  table.AddWindow("QZKCMXCX", [] { return new TETFHoldingForm(); });
}
