#include "BondFunctions.h"

#include "Functions.h"
#include "frmSettlerQueryForm.h"

void RegisterBondFunctions(TFunctionTable& table) {
  // Custody transfer and pledge storage.
  table.AddWindow("ZTGCX", [] { return new TSettlerQueryForm(); });
}
