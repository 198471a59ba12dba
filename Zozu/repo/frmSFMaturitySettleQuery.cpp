/*
 * Opens the common post-trade query window for the Repurchase kind.
 */
#include "frmSFMaturitySettleQuery.h"

TSFMaturitySettleQuery::TSFMaturitySettleQuery(QWidget* owner) : TSFPostTradeQuery(Repurchase, owner) {}
