/*
 * Narrows the shared post-trade query to the Termination kind.
 */
#include "frmSFTerminationQuery.h"

TSFTerminationQuery::TSFTerminationQuery(QWidget* owner) : TSFPostTradeQuery(Termination, owner) {}
