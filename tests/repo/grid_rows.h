// Reading a repo window's grid in its tests: the data rows, and an attribute of the record a row
// shows.
#pragma once

#include <algorithm>
#include <vector>

#include "XmlDom.h"
#include "XmlGrid.h"

inline AnsiString RowAttr(TXMLGrid* g, int row, const char* name) {
  return GetRootAttribute(g->RowRecord(row), name, "?");
}

inline int DataRows(TXMLGrid* g) { return g->IsEmpty() ? 0 : g->RowCount() - g->FirstDataRow; }

// The cells of a grid column (or of its key column), sorted.
inline std::vector<AnsiString> ColumnCells(TXMLGrid* grid, int col = -1) {
  std::vector<AnsiString> out;
  if (!grid->IsEmpty())
    for (int r = grid->FirstDataRow; r < grid->RowCount(); ++r) out.push_back(grid->GetCell(col < 0 ? grid->KeyColumn : col, r));
  std::sort(out.begin(), out.end());
  return out;
}
