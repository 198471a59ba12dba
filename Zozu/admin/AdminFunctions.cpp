#include "AdminFunctions.h"

#include "Functions.h"
#include "frmBondDetailQueryForm.h"
#include "frmBondDetailQueryFormCP.h"
#include "frmFormStandardInterestQuery.h"

void RegisterAdminFunctions(TFunctionTable& table) {
  // Securities reference data.
  table.AddWindow("ZQCX", [] { return new TBondDetailQueryForm(); });
  table.AddWindow("ZQCXCP", [] { return new TBondDetailQueryFormCP(); });
  table.AddWindow("XGLV", [] { return new TFormStandardInterestQuery(); });
}
