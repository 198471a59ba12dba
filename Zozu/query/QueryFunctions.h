// The function codes of the query windows. A template over the function table, so that the
// query library needs nothing of the shell that calls it.
#pragma once

#include <QWidget>

#include "frmBOQQueryForm.h"
#include "frmCurbQueryForm.h"
#include "frmHoldingForm.h"
#include "frmIFQQueryForm.h"
#include "frmMutualWayQueryForm.h"
#include "frmRfqQueryForm.h"
#include "frmStockLeaseForm.h"
#include "frmStoreQueryForm.h"

template <class Table>
void RegisterQueryFunctions(Table& table) {
  table.AddWindow("QDBJCX", []() -> QWidget* { return new TBOQQueryForm(); });
  table.AddWindow("CJSBCX", []() -> QWidget* { return new TCurbQueryForm(); });
  table.AddWindow("DDBJCX", []() -> QWidget* { return new TIFQQueryForm(); });
  table.AddWindow("ZYQCRKCX", []() -> QWidget* { return new TStoreQueryForm(); });
  table.AddWindow("XJCX", []() -> QWidget* { return new TRfqQueryForm(); });
  table.AddWindow("CCMXCX", []() -> QWidget* { return new THoldingForm(); });
  table.AddWindow("RQMXCX", []() -> QWidget* { return new TStockLeaseForm(); });
  table.AddWindow("CJMXCX", []() -> QWidget* { return new TStockLeaseMForm(); });
  table.AddWindow("STOCKSETTLEQUERY", []() -> QWidget* { return new TMutualWayQueryForm(); });
}
