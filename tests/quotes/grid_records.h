// How many records a grid of the quote windows holds.
#pragma once

#include "XmlGrid.h"

inline int RecordsOf(TXMLGrid* g) { return static_cast<int>(g->DataNode().ChildElements().size()); }
