// Queries of the XSL Patterns dialect (the selection language the terminal's queries are written
// in) translated to XPath 1.0: the $op$ operators ($and$, $or$, $not$, $eq$, $ne$, $lt$, $le$,
// $gt$, $ge$, $union$ and the case-insensitive $ieq$, $ine$, $ilt$, $ile$, $igt$, $ige$),
// 0-based index predicates ([0] is the first node), end() and index(). Line breaks count as
// blanks. A form the translator does not know raises AppException.
#pragma once

#include <string>
#include <string_view>

std::string XslPatternToXPath(std::string_view pattern);
