// The function codes of the query windows. A template over the function table, so that the
// query library needs nothing of the shell that calls it.
#pragma once

#include <QWidget>

#include "frmBOQQueryForm.h"
#include "frmCurbQueryForm.h"

template <class Table>
void RegisterQueryFunctions(Table& table) {
  table.AddWindow("QDBJCX", []() -> QWidget* { return new TBOQQueryForm(); });
  table.AddWindow("CJSBCX", []() -> QWidget* { return new TCurbQueryForm(); });
}
