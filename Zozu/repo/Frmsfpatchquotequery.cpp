#include "Frmsfpatchquotequery.h"

TSFPatchQuoteQuery::TSFPatchQuoteQuery(QWidget* owner) : TSFSidesQuery(SFCollateralQuerySpec(false), owner) {
  for (const char* name : {"TYPE_COMPANY", "BOND_ID", "STATUS"}) Conditions->HideCondition(name);
}
