/*
 * Passes caption and kind "1" to TAuctionKindQuery, adding nothing else.
 */
#include "Frmauctioninfoquery.h"

TAuctionInfoQuery::TAuctionInfoQuery(QWidget* owner) : TAuctionKindQuery("竞买申报查询", "1", owner) {}
