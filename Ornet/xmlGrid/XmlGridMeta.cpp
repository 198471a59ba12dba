// TXMLGrid: columns from the Meta definition and the window definition.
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
// Columns

void TXMLGrid::ApplyMeta() {
  // Holds back the inner grid's column update until the outermost batch ends; the batch inside
  // CreateColumns only nests in this one.
  ColumnBatch batch(this);
  ClearRows();
  ResetXml();
  columns_->Clear();
  // The indicator is always column 0, which is why loops over data columns start at 1.
  IndicatorColumn = columns_->Add();
  IndicatorColumn->width_ = SequenceWidth;
  IndicatorColumn->Alignment = taCenter;
  if (IndicatorColumn->Title()) IndicatorColumn->Title()->SetAlignment(taCenter);
  columns_->VisibleCount = 1;
  SetInnerGridColumns(2);
  const AnsiString text = JoinLines(meta_);
  // A blank definition leaves the grid with the indicator column alone.
  if (Trim(text).empty()) return;
  ::XmlNode doc = CreateDOM(text);
  ::XmlNode meta = doc.SelectSingleNode("//Meta");
  if (!meta.IsNull()) CreateColumns(meta);
}

// Appends one column for each child of Meta: the element name is the field, its text the caption,
// its attributes the settings. Existing columns stay, so ApplyMeta clears them first.
void TXMLGrid::CreateColumns(const ::XmlNode& meta) {
  if (meta.IsNull()) return;
  ColumnBatch batch(this);
  // An attribute that is empty counts as missing and takes the default too.
  auto attr = [](const ::XmlNode& node, const char* name, const char* def) {
    AnsiString v = node.GetAttribute(name);
    return v.empty() ? AnsiString(def) : v;
  };
  for (const ::XmlNode& node : meta.ChildNodes()) {
    TXMLGridColumn* column = columns_->Add();
    const AnsiString name = node.Name();
    column->FieldName = name;
    column->Title()->SetCaption(node.Text());
    column->Title()->SetAlignment(taCenter);
    const AnsiString pk = node.GetAttribute("PK");
    // PK repeats the field's own name: an element CODE is the master column when its PK is "CODE",
    // not when it is "true".
    column->IsMasterCol = !pk.empty() && pk == name;
    const AnsiString align = attr(node, "Align", "left");
    column->Alignment = align == "right" ? taRightJustify : align == "center" ? taCenter : taLeftJustify;
    // The comparison is exact, so "True" hides the column.
    column->SetVisible(attr(node, "Visible", "true") == "true");
    column->Color = StringToColor(attr(node, "Color", "clBlack"));
    column->BackColor = StringToColor(attr(node, "BackColor", "clWhite"));
    const AnsiString type = attr(node, "Type", "alpha");
    column->SetValueType(type == "number" ? vtNumeric : type == "date" ? vtDate : type == "memo" ? vtMemo
                         : type == "calculate" ? vtCalculate : vtAlpha);
    // Text that is no integer, such as "80px", raises and ends the build with the columns added so
    // far.
    column->SetWidth(StrictInt(attr(node, "Width", "64")));
    const bool sum = attr(node, "Sum", "false") == "true";
    column->SetSum(sum);
    // Sum wins over Type: a summed column declared as date still becomes numeric.
    if (sum) column->SetValueType(vtNumeric);
    column->ReadOnly = attr(node, "ReadOnly", "true") == "true";
    column->EditType = StrictInt(attr(node, "EditType", "1"));
    column->Group = attr(node, "Group", "false") == "true";
    // Read takes true or false in any letter case, or an integer: "TRUE" and "2" turn it on, "0"
    // turns it off, "yes" raises.
    AnsiString read = attr(node, "Read", "false");
    AnsiString lower = read;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "true") column->Read = true;
    else if (lower == "false") column->Read = false;
    else column->Read = StrictInt(read) != 0;
  }
  SyncColumnWidths();
}

// A blank newMeta_ leaves everything as it is, the ordinary columns included. Otherwise the
// spanning titles are read first and the columns are then rebuilt from meta_.
void TXMLGrid::ApplyNewMeta() {
  const AnsiString text = JoinLines(newMeta_);
  if (Trim(text).empty()) return;
  ::XmlNode doc = CreateDOM(text);
  ::XmlNode meta = doc.SelectSingleNode("//Meta");
  if (!meta.IsNull()) CreateSpanColumns(meta);
  ApplyMeta();
}

void TXMLGrid::CreateSpanColumns(const ::XmlNode& meta) {
  // The old spans go before the new ones are parsed, so a bad number raises with only the spans
  // read before it in the list.
  newColumns_.clear();
  for (const ::XmlNode& node : meta.ChildElements()) {
    TSpanColumn span;
    span.Title = node.Text();
    const AnsiString align = node.GetAttribute("Align");
    span.Alignment = align == "right" ? taRightJustify : align == "center" ? taCenter : taLeftJustify;
    AnsiString start = node.GetAttribute("StartCol"), end = node.GetAttribute("EndCol");
    // A missing StartCol or EndCol counts as 0.
    span.StartCol = StrictInt(start.empty() ? "0" : start);
    span.EndCol = StrictInt(end.empty() ? "0" : end);
    newColumns_.push_back(span);
  }
}

void TXMLGrid::LoadDefinition(const AnsiString& metaText, const std::vector<AnsiString>& zeroWidthFields) {
  // Build the columns as the Meta text defines them, then store them as the window definitions
  // do: the Meta lines stay unapplied, hidden columns become visible columns of width -1.
  ColumnBatch batch(this);
  SetMeta(metaText);
  std::vector<AnsiString> lines = meta_;
  for (int i = 1; i < columns_->Count(); ++i) {
    TXMLGridColumn* column = columns_->GetItem(i);
    // Must be worked out before SetVisible(true) below, or a hidden column would no longer be
    // known as one and would miss its width of -1. Visible columns named in zeroWidthFields get
    // that width too.
    bool zero = !column->Visible() ||
                std::find(zeroWidthFields.begin(), zeroWidthFields.end(), column->FieldName) != zeroWidthFields.end();
    if (!column->Visible()) column->SetVisible(true);
    if (zero) column->SetWidth(-1);
  }
  meta_ = lines;
  // The key column is the sort column from here on: its width holds the sort picture's room.
  Loaded();
  SyncColumnWidths();
}

// The first master column becomes both key and sort column; without one, column 1 does. The index
// is built on the key column's field, so it is dropped along with the old choice.
void TXMLGrid::Loaded() {
  int key = 1;
  for (int i = 1; i < columns_->Count(); ++i) {
    if (columns_->GetItem(i)->IsMasterCol) {
      key = i;
      break;
    }
  }
  KeyColumn = key;
  SortColumn = key;
  InvalidateIndex();
}

// Turns a column's position into its place among the visible ones, the indicator counted. With
// column 2 hidden, column 4 gives 3 and column 2 itself gives -1.
int TXMLGrid::GridColumnOf(int c) const {
  TXMLGridColumn* column = columns_->GetItem(c);
  if (!column || !column->Visible()) return -1;
  int hidden = 0;
  for (int i = 0; i < c; ++i)
    if (!columns_->GetItem(i)->Visible()) ++hidden;
  return c - hidden;
}

// The name is in GBK; callers convert it to UTF-8 before they read records with it. It is empty
// when KeyColumn names no column.
AnsiString TXMLGrid::KeyField() const {
  TXMLGridColumn* column = columns_->GetItem(KeyColumn);
  return column ? column->FieldName : AnsiString();
}
