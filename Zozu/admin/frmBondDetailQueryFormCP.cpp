/*
 * Forwards to the shared form; only the ProductSide override changes behaviour.
 */
#include "frmBondDetailQueryFormCP.h"

TBondDetailQueryFormCP::TBondDetailQueryFormCP(QWidget* owner) : TBondDetailQueryForm(owner) {}
