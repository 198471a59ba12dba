// TXMLGrid: text import and CSV export.
#include "XmlGrid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string_view>

#include "Exceptions.h"
#include "Messages.h"
#include "RecordText.h"
#include "SysServices.h"
#include "Validators.h"
#include "XmlGbk.h"
#include "XmlRecords.h"
#include "XslPatterns.h"

#include "XmlGridShared.h"

using namespace xmlgrid;

// ---------------------------------------------------------------------------------------------
// Text import and CSV export

bool TXMLGrid::MetaFields(std::vector<std::string>& names) {
  if (!metaFieldsValid_) {
    metaFields_.clear();
    ::XmlNode doc = CreateDOM(JoinLines(meta_));
    ::XmlNode meta = doc.SelectSingleNode("//Meta");
    // The flag stays unset here, so the next call parses the definition again instead of serving
    // an empty list.
    if (meta.IsNull()) return false;
    for (const ::XmlNode& node : meta.ChildNodes()) metaFields_.push_back(node.Name());
    metaFieldsValid_ = true;
  }
  names = metaFields_;
  return true;
}

// Returns "0" for a blank definition and an empty string for one without a Meta element; LoadXml
// ignores both values. The blank test runs first, so MetaFields never parses blank text from here.
AnsiString TXMLGrid::FieldsToRecord(const AnsiString& line) {
  if (!metaFieldsValid_ && Trim(JoinLines(meta_)).empty()) return "0";
  if (!metaFieldsValid_) {
    std::vector<std::string> names;
    if (!MetaFields(names)) return AnsiString();
  }
  AnsiString out;
  out.reserve(line.size() + metaFields_.size() * 16 + 16);
  std::vector<size_t> cuts;
  rec::AppendRecordText(out, line, metaFields_, cuts);
  return out;
}

void TXMLGrid::AppendFieldRecords(const AnsiString& reply, bool allowDuplicates) {
  std::vector<std::string> names;
  // Once the names are cached, meta_ is not read again. The local names only satisfies the
  // signature; the records are built from metaFields_. Without fields the document is a bare Root
  // with no records.
  const bool fields = metaFieldsValid_ || (!Trim(JoinLines(meta_)).empty() && MetaFields(names));
  // The records are written where the document takes them over: an ASCII text is parsed in place.
  XmlBuffer text;
  bool ascii = true;
  text.Append(fields ? "<Root>" : "<Root/>");
  if (fields) {
    ascii = rec::AppendRecordLines(text, reply, metaFields_);
    text.Append("</Root>");
    text.Fit();
  }
  try {
    AppendDocument(ParseXml(std::move(text), ascii), allowDuplicates);
  } catch (...) {
  }
}

void TXMLGrid::ExportToFile(const AnsiString& fileName, bool replace) {
  const AnsiString metaText = JoinLines(meta_);
  if (Trim(metaText).empty()) return;
  ::XmlNode doc = CreateDOM(metaText);
  ::XmlNode meta = doc.SelectSingleNode("//Meta");
  if (meta.IsNull()) return;
  // Every column the definition shows, in order; a hidden one is skipped, not an end.
  std::vector<int> exported;
  AnsiString text;
  int index = 0;
  for (const ::XmlNode& node : meta.ChildNodes()) {
    // Hidden columns are counted too, so exported keeps 1-based positions in the definition: with
    // the second of three hidden it holds 1 and 3, which GetItem and GridColumnOf take below.
    ++index;
    if (node.GetAttribute("Visible") == "false") continue;
    if (!exported.empty()) text += ',';
    AppendCsvCell(text, node.Text());
    exported.push_back(index);
  }
  text += "\r\n";
  // An empty grid still gives a file with the header line.
  if (!IsEmpty()) {
    for (int r = 1; r <= ShownCount; ++r) {
      AnsiString line;
      for (size_t i = 0; i < exported.size(); ++i) {
        const int c = exported[i];
        TXMLGridColumn* column = columns_->GetItem(c);
        int inner = GridColumnOf(c);
        // A column without a grid position gives an empty cell, so later cells stay under their
        // headers.
        AnsiString cell = inner > 0 ? GetCell(inner, r) : AnsiString();
        // The trailing tab makes spreadsheet programs keep digits such as 007 as text; a missing
        // column counts as text.
        if (!column || column->ValueType() != vtNumeric) cell += '\t';
        if (i) line += ',';
        AppendCsvCell(line, cell);
      }
      text += line + "\r\n";
    }
  }
  SaveTextFile(fileName, text, replace);
}
