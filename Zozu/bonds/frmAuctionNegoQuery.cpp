/*
 * Picks the awarded deals by passing false to the shared query.
 */
#include "frmAuctionNegoQuery.h"

TAuctionNegoQuery::TAuctionNegoQuery(QWidget* owner) : TAuctionDealQuery(false, owner) {}
