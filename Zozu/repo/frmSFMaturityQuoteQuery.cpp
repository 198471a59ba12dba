/*
 * Opens the common post-trade query window for the Rollover kind.
 */
#include "frmSFMaturityQuoteQuery.h"

TSFMaturityQuoteQuery::TSFMaturityQuoteQuery(QWidget* owner) : TSFPostTradeQuery(Rollover, owner) {}
