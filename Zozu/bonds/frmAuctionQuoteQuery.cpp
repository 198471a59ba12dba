/*
 * Picks the declared bids by passing true to the shared query.
 */
#include "frmAuctionQuoteQuery.h"

TAuctionQuoteQuery::TAuctionQuoteQuery(QWidget* owner) : TAuctionDealQuery(true, owner) {}
