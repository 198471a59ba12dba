// Reading a repo window's grid in its tests: the data rows, and an attribute of the record a row
// shows.
#pragma once

#include "XmlDom.h"
#include "XmlGrid.h"

inline AnsiString RowAttr(TXMLGrid* g, int row, const char* name) {
  return GetRootAttribute(g->RowRecord(row), name, "?");
}

inline int DataRows(TXMLGrid* g) { return g->IsEmpty() ? 0 : g->RowCount() - g->FirstDataRow; }
