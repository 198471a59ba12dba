// A record object: one self-closing <Record .../> element held as text. Attributes are found by
// name among the element's attributes, as a parser finds them (a name inside a value or inside a
// longer name is no match). Values are escaped when added and unescaped when read.
#pragma once

#include <vector>

#include "AnsiString.h"
#include "StockString.h"

class QWidget;
class TbsSkinGroupBox;

namespace mox {

// The attribute-value escaping of the record texts: & < > ' and the double quote, and TAB, LF
// and CR as character references (a parser would read them as blanks).
AnsiString EscapeValue(const AnsiString& value);
// The exact inverse of EscapeValue, read in one pass as a parser reads references; also reads
// the other character references of ASCII characters (the record builder's, RecordText.h).
AnsiString UnescapeValue(const AnsiString& text);

class XmlString : public StockString {
 public:
  XmlString() = default;
  explicit XmlString(AnsiString record) : record_(std::move(record)) {}

  void SetRecord(const AnsiString& text) { record_ = text; }
  const AnsiString& GetRecord() const { return record_; }

  // Adds name="value" in front of "/>"; nothing when the record has an attribute of that name.
  void AddAttribute(const AnsiString& name, const AnsiString& value);
  void RemoveAttribute(const AnsiString& name);
  // The unescaped value of the first attribute found by name; empty when there is none.
  AnsiString GetAttribute(const AnsiString& name) const;

  // This record reduced to the listed names in list order (absent ones empty); this object
  // takes the new record as well.
  XmlString Select(const std::vector<AnsiString>& names);
  // A record of the names with the "~" items of values in order; this object takes it as well.
  XmlString FromValues(const std::vector<AnsiString>& names, const AnsiString& values);
  // Every attribute value of the record in order, joined with "~", unescaped.
  AnsiString GetValuesText() const;

  // Code tables: replace the attribute's value by its caption / by its code (through the
  // process-wide code tables, CBaseData).
  void CodeToCaption(const AnsiString& dictionary, const AnsiString& name);
  void CaptionToCode(const AnsiString& dictionary, const AnsiString& name);

  // Fill the direct edit, rich-edit and combo-box children from the record by their names.
  void FillControls(QWidget* container) const;
  void FillGroupBox(TbsSkinGroupBox* groupBox) const;

 private:
  AnsiString record_;
};

}  // namespace mox
