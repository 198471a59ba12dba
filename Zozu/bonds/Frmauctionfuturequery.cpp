/*
 * Passes caption and kind "0" to TAuctionKindQuery, adding nothing else.
 */
#include "Frmauctionfuturequery.h"

TAuctionFutureQuery::TAuctionFutureQuery(QWidget* owner) : TAuctionKindQuery("竞买预约查询", "0", owner) {}
