// What the parts of TXMLGrid share: reading and writing the fields of stored records, the
// numbers of sums and sorts, record predicates, and the texts of records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "AnsiString.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "XmlValue.h"

// Columns changed inside it set the inner grid's column count and widths once, when the
// outermost batch ends.
class TXMLGrid::ColumnBatch {
 public:
  explicit ColumnBatch(TXMLGrid* grid) : grid_(grid) {
    if (grid_) ++grid_->columnBatch_;
  }
  ~ColumnBatch() {
    if (!grid_ || --grid_->columnBatch_ > 0 || !grid_->columnsPending_) return;
    grid_->columnsPending_ = false;
    grid_->SetInnerGridColumns(grid_->colCount_);
  }
  ColumnBatch(const ColumnBatch&) = delete;
  ColumnBatch& operator=(const ColumnBatch&) = delete;

 private:
  TXMLGrid* grid_;
};

namespace xmlgrid {

// A record as the text of one Record element (GBK); "<Record/>" for none.
AnsiString RecordXml(pugi::xml_node record);
// An attribute's value, "" when the record has none.
const char* Attr(pugi::xml_node record, const char* field);
// A field of a record, for reading one field of many records (xmlvalue::FindField); ReadField
// gives its value, "" when the record has none.
using xmlvalue::FindField;
const char* ReadField(pugi::xml_node record, const char* field, int& fromStart, int& fromEnd);
// Sets an attribute, adding it when missing.
void PutAttr(pugi::xml_node record, const char* name, const char* value);
// SHOW_ROW and GROUP_ROW false.
void MarkFalse(pugi::xml_node record);
// 1 for "true", 0 for another value, -1 when the record has no such attribute.
signed char ReadMark(pugi::xml_node record, const char* name);
// The number of a sum value as the platform reads it: blanks around allowed, blank is 0.
bool SumNumber(const char* text, double& out);
// number() of the sort conversion: optional blanks, an optional minus, digits with at most one
// point; anything else is NaN.
double XPathNumber(const char* text);
AnsiString FormatTotal(double value);
// A strict decimal integer (StrToInt); raises on anything else.
int StrictInt(std::string_view text);
// A CSV cell: quoted, with its quotes doubled, when it holds a comma, a quote or a line break.
void AppendCsvCell(AnsiString& out, const AnsiString& text);
size_t HashText(const char* s);
// The Record children of context that the grid predicate keeps, in document order. A predicate
// asked again and again (a filter, a trigger) is compiled once and kept; one of a single record's
// values (kept false) is compiled for the call alone, so that the values a live market brings
// leave nothing behind.
std::vector<pugi::xml_node> SelectWhere(pugi::xml_node context, const AnsiString& predicate, bool kept = true);
// Lines joined by CR LF.
AnsiString JoinLines(const std::vector<AnsiString>& lines);

}  // namespace xmlgrid
