/*
 * Narrows the shared post-trade query to the Release kind.
 */
#include "frmSFRelievePledgeQuery.h"

TSFRelievePledgeQuery::TSFRelievePledgeQuery(QWidget* owner) : TSFPostTradeQuery(Release, owner) {}
