/*
 * Runs the shared CDX deal query form with its scope fixed to "A".
 */
#include "Frmcdxnotsettlequery.h"

TCDXNotSettleQuery::TCDXNotSettleQuery(QWidget* owner) : TCDXDealQueryForm("A", owner) {}

QWidget* CreateCDXNotSettleQuery() { return new TCDXNotSettleQuery(); }
