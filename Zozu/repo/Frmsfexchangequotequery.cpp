/*
 * Sets up the shared collateral query with its TYPE_COMPANY condition hidden.
 */
#include "Frmsfexchangequotequery.h"

TSFExchangeQuoteQuery::TSFExchangeQuoteQuery(QWidget* owner) : TSFSidesQuery(SFCollateralQuerySpec(true), owner) {
  Conditions->HideCondition("TYPE_COMPANY");
}
