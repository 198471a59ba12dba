#include "XmlGrid.h"

#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>

#include "Exceptions.h"
#include "GlobalRes.h"
#include "Messages.h"
#include "RecordText.h"
#include "SysServices.h"
#include "Validators.h"
#include "XmlGbk.h"
#include "XmlRecords.h"
#include "XslPatterns.h"

namespace {

constexpr unsigned kFormat = pugi::format_raw | pugi::format_no_declaration;

struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// A record as the text of one Record element (GBK).
AnsiString RecordXml(pugi::xml_node record) {
  if (!record) return "<Record/>";
  StringWriter writer;
  record.print(writer, "", kFormat, pugi::encoding_utf8);
  return Utf8ToGbk(writer.text);
}

const char* Attr(pugi::xml_node record, const char* field) {
  pugi::xml_attribute a = record.attribute(field);
  return a ? a.value() : "";
}

// A field of a record, for reading one field of many records that mostly hold their attributes in
// the same order: the attribute where the field was last found (counted from the first and from
// the last attribute) is tried first, reached from the nearer end; else the record is searched.
pugi::xml_attribute FindField(pugi::xml_node record, const char* field, int& fromStart, int& fromEnd) {
  pugi::xml_attribute a;
  if (fromStart >= 0 && fromStart <= fromEnd) {
    a = record.first_attribute();
    for (int k = 0; k < fromStart && a; ++k) a = a.next_attribute();
  } else if (fromEnd >= 0) {
    a = record.last_attribute();
    for (int k = 0; k < fromEnd && a; ++k) a = a.previous_attribute();
  }
  if (a && std::strcmp(a.name(), field) == 0) return a;
  pugi::xml_attribute found;
  int position = 0, count = 0;
  for (a = record.first_attribute(); a; a = a.next_attribute(), ++count) {
    if (!found && std::strcmp(a.name(), field) == 0) {
      found = a;
      position = count;
    }
  }
  if (!found) return found;
  fromStart = position;
  fromEnd = count - 1 - position;
  return found;
}

const char* ReadField(pugi::xml_node record, const char* field, int& fromStart, int& fromEnd) {
  pugi::xml_attribute a = FindField(record, field, fromStart, fromEnd);
  return a ? a.value() : "";
}

// Sets an attribute, adding it when missing (AddNode with the element flag clear).
void PutAttr(pugi::xml_node record, const char* name, const char* value) {
  pugi::xml_attribute a = record.attribute(name);
  if (!a) a = record.append_attribute(name);
  a.set_value(value);
}

void MarkFalse(pugi::xml_node record) {
  PutAttr(record, "SHOW_ROW", "false");
  PutAttr(record, "GROUP_ROW", "false");
}

signed char ReadMark(pugi::xml_node record, const char* name) {
  pugi::xml_attribute a = record.attribute(name);
  if (!a) return -1;
  return std::strcmp(a.value(), "true") == 0 ? 1 : 0;
}

// The number of a sum value as the platform reads it: blanks around allowed, blank is 0.
bool SumNumber(const char* text, double& out) {
  std::string t = Trim(text);
  if (t.empty()) {
    out = 0;
    return true;
  }
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
  char* end = nullptr;
  out = std::strtod(t.c_str(), &end);
  return end && *end == '\0';
}

// number() of the sort conversion: optional blanks, an optional minus, digits with at most one
// point; anything else is NaN.
double XPathNumber(const char* text) {
  std::string_view s(text);
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  std::string_view t = s.substr(b, e - b);
  size_t i = 0;
  if (i < t.size() && t[i] == '-') ++i;
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') digits = true;
    else if (t[i] == '.' && !point) point = true;
    else return std::nan("");
  }
  if (!digits) return std::nan("");
  return std::strtod(std::string(t).c_str(), nullptr);
}

AnsiString FormatTotal(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

// A strict decimal integer (StrToInt); raises on anything else.
int StrictInt(std::string_view text) {
  std::string t = Trim(text);
  if (t.empty()) throw AppException("'" + std::string(text) + "' is not a valid integer value");
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) throw AppException("'" + t + "' is not a valid integer value");
  for (size_t j = i; j < t.size(); ++j)
    if (t[j] < '0' || t[j] > '9') throw AppException("'" + t + "' is not a valid integer value");
  return std::stoi(t);
}

// A CSV cell: quoted, with its quotes doubled, when it holds a comma, a quote or a line break.
void AppendCsvCell(AnsiString& out, const AnsiString& text) {
  if (text.find_first_of(",\"\r\n") == AnsiString::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

size_t HashText(const char* s) {
  size_t h = 1469598103934665603ull;
  for (; *s; ++s) h = (h ^ static_cast<unsigned char>(*s)) * 1099511628211ull;
  return h ^ (h >> 29);
}

// Compiled record predicates ("Record[...]"), by their pattern text.
const pugi::xpath_query& RecordQuery(const AnsiString& pattern) {
  static std::unordered_map<std::string, std::unique_ptr<pugi::xpath_query>> cache;
  auto found = cache.find(pattern);
  if (found != cache.end()) return *found->second;
  if (cache.size() > 256) cache.clear();
  auto query = std::make_unique<pugi::xpath_query>(XslPatternToXPath(GbkToUtf8(pattern)).c_str());
  return *cache.emplace(pattern, std::move(query)).first->second;
}

// The Record children of context that the grid predicate keeps, in document order.
std::vector<pugi::xml_node> SelectWhere(pugi::xml_node context, const AnsiString& predicate) {
  const pugi::xpath_query& query = RecordQuery("Record" + predicate);
  pugi::xpath_node_set set = query.evaluate_node_set(context);
  set.sort();
  std::vector<pugi::xml_node> out;
  out.reserve(set.size());
  for (const pugi::xpath_node& n : set)
    if (n.node()) out.push_back(n.node());
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TXMLGrid::TXMLGrid(QWidget* owner) : QWidget(owner) {
  options_ = std::make_unique<TOptionsSet>(this);
  ResetXml();
  InnerGrid = new THackerGrid(this);
  // The in-place editor lives on the cells' surface so that it scrolls with them; it shows once
  // the first editable cell is drawn.
  Editor = new QLineEdit(InnerGrid->viewport());
  Editor->setFrame(false);
  Editor->hide();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(InnerGrid);
  columns_ = std::make_unique<TXMLGridColumns>(this);
  IndicatorColumn = columns_->Add();
  IndicatorColumn->width_ = SequenceWidth;
  columns_->VisibleCount = 1;
  colCount_ = 2;
  SetInnerGridColumns(2);
  MemoButton = new QPushButton(QStringLiteral("..."), InnerGrid->viewport());
  MemoButton->resize(0, 0);
  MemoButton->hide();
  connect(MemoButton, &QPushButton::clicked, this, [this] { MemoButtonClick(); });

  const QString module = TresselModule();
  try {
    const char* names[] = {"sort_desc", "sort_asc", "indicator"};
    for (const char* name : names) {
      QImage bitmap;
      LoadBitmapResource(module, bitmap, name, "bmp");
      if (bitmap.isNull()) {
        SortImages.clear();
        break;
      }
      QPixmap picture = QPixmap::fromImage(bitmap);
      picture.setMask(picture.createMaskFromColor(QColor(0xC0, 0xC0, 0xC0)));
      SortImages.push_back(picture);
    }
  } catch (const std::exception&) {
    SortImages.clear();
    CurrentMessageService().Show(nullptr, "load Tressel.dll error!", "error", MessageKind::Plain);
  }
  resize(320, 120);
}

TXMLGrid::~TXMLGrid() = default;

// ---------------------------------------------------------------------------------------------
// Properties

void TXMLGrid::SetDefaultRowHeight(int value) {
  defaultRowHeight_ = value;
  InnerGrid->verticalHeader()->setMinimumSectionSize(1);
  InnerGrid->verticalHeader()->setDefaultSectionSize(value);
  InnerGrid->horizontalHeader()->setFixedHeight(showTitle_ ? value * fixedRows_ : 0);
}

void TXMLGrid::SetDefaultColWidth(int value) {
  defaultColWidth_ = value;
  InnerGrid->horizontalHeader()->setDefaultSectionSize(value);
}

void TXMLGrid::SetGroupField(const AnsiString& value) {
  groupField_ = value;
  SplitText(value, ',', GroupFieldList);
  viewValid_ = false;
}

void TXMLGrid::SetFixedRows(int value) {
  fixedRows_ = value;
  rowCount_ = value + 1;
  FirstDataRow = value;
  recordRow0_ = value;
  InnerGrid->horizontalHeader()->setFixedHeight(showTitle_ ? defaultRowHeight_ * value : 0);
  if (value == 2) ApplyNewMeta();
  RepaintAll();
}

void TXMLGrid::SetActCur(Qt::CursorShape value) {
  actCur_ = value;
  InnerGrid->viewport()->setCursor(value);
}

void TXMLGrid::SetMeta(const std::vector<AnsiString>& lines) {
  meta_ = lines;
  metaFieldsValid_ = false;
  ApplyMeta();
}

void TXMLGrid::SetMeta(const AnsiString& text) {
  std::vector<AnsiString> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    AnsiString line = text.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == AnsiString::npos) break;
    start = end + 1;
  }
  SetMeta(lines);
}

void TXMLGrid::SetNewMeta(const std::vector<AnsiString>& lines) {
  newMeta_ = lines;
  if (fixedRows_ == 2) ApplyNewMeta();
}

void TXMLGrid::SetFilter(const AnsiString& value) {
  if (value == filter_) return;
  filter_ = value;
  filtered_ = false;
}

void TXMLGrid::SetFiltered(bool value) {
  filtered_ = value;
  if (value) {
    SortRecords(SortColumn);
    Empty = IsEmpty();
  }
}

void TXMLGrid::SetShowTitle(bool value) {
  showTitle_ = value;
  FirstDataRow = value ? fixedRows_ : 0;
  InnerGrid->horizontalHeader()->setVisible(value);
  InnerGrid->horizontalHeader()->setFixedHeight(value ? defaultRowHeight_ * fixedRows_ : 0);
  RepaintAll();
}

// ---------------------------------------------------------------------------------------------
// Columns

static AnsiString JoinLines(const std::vector<AnsiString>& lines) {
  AnsiString text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) text += "\r\n";
    text += lines[i];
  }
  return text;
}

void TXMLGrid::ApplyMeta() {
  ClearRows();
  ResetXml();
  columns_->Clear();
  IndicatorColumn = columns_->Add();
  IndicatorColumn->width_ = SequenceWidth;
  IndicatorColumn->Alignment = taCenter;
  if (IndicatorColumn->Title()) IndicatorColumn->Title()->SetAlignment(taCenter);
  columns_->VisibleCount = 1;
  SetInnerGridColumns(2);
  const AnsiString text = JoinLines(meta_);
  if (Trim(text).empty()) return;
  ::XmlNode doc = CreateDOM(text);
  ::XmlNode meta = doc.SelectSingleNode("//Meta");
  if (!meta.IsNull()) CreateColumns(meta);
}

void TXMLGrid::CreateColumns(const ::XmlNode& meta) {
  if (meta.IsNull()) return;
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
    column->IsMasterCol = !pk.empty() && pk == name;
    const AnsiString align = attr(node, "Align", "left");
    column->Alignment = align == "right" ? taRightJustify : align == "center" ? taCenter : taLeftJustify;
    column->SetVisible(attr(node, "Visible", "true") == "true");
    column->Color = StringToColor(attr(node, "Color", "clBlack"));
    column->BackColor = StringToColor(attr(node, "BackColor", "clWhite"));
    const AnsiString type = attr(node, "Type", "alpha");
    column->SetValueType(type == "number" ? vtNumeric : type == "date" ? vtDate : type == "memo" ? vtMemo
                         : type == "calculate" ? vtCalculate : vtAlpha);
    column->SetWidth(StrictInt(attr(node, "Width", "64")));
    const bool sum = attr(node, "Sum", "false") == "true";
    column->SetSum(sum);
    if (sum) column->SetValueType(vtNumeric);
    column->ReadOnly = attr(node, "ReadOnly", "true") == "true";
    column->EditType = StrictInt(attr(node, "EditType", "1"));
    column->Group = attr(node, "Group", "false") == "true";
    AnsiString read = attr(node, "Read", "false");
    AnsiString lower = read;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "true") column->Read = true;
    else if (lower == "false") column->Read = false;
    else column->Read = StrictInt(read) != 0;
  }
  SyncColumnWidths();
}

void TXMLGrid::ApplyNewMeta() {
  const AnsiString text = JoinLines(newMeta_);
  if (Trim(text).empty()) return;
  ::XmlNode doc = CreateDOM(text);
  ::XmlNode meta = doc.SelectSingleNode("//Meta");
  if (!meta.IsNull()) CreateSpanColumns(meta);
  ApplyMeta();
}

void TXMLGrid::CreateSpanColumns(const ::XmlNode& meta) {
  newColumns_.clear();
  for (const ::XmlNode& node : meta.ChildElements()) {
    TSpanColumn span;
    span.Title = node.Text();
    const AnsiString align = node.GetAttribute("Align");
    span.Alignment = align == "right" ? taRightJustify : align == "center" ? taCenter : taLeftJustify;
    AnsiString start = node.GetAttribute("StartCol"), end = node.GetAttribute("EndCol");
    span.StartCol = StrictInt(start.empty() ? "0" : start);
    span.EndCol = StrictInt(end.empty() ? "0" : end);
    newColumns_.push_back(span);
  }
}

void TXMLGrid::LoadDefinition(const AnsiString& metaText, const std::vector<AnsiString>& zeroWidthFields) {
  // Build the columns as the Meta text defines them, then store them as the window definitions
  // do: the Meta lines stay unapplied, hidden columns become visible columns of width -1.
  SetMeta(metaText);
  std::vector<AnsiString> lines = meta_;
  for (int i = 1; i < columns_->Count(); ++i) {
    TXMLGridColumn* column = columns_->GetItem(i);
    bool zero = !column->Visible() ||
                std::find(zeroWidthFields.begin(), zeroWidthFields.end(), column->FieldName) != zeroWidthFields.end();
    if (!column->Visible()) column->SetVisible(true);
    if (zero) column->SetWidth(-1);
  }
  meta_ = lines;
  SyncColumnWidths();
  Loaded();
}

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

int TXMLGrid::GridColumnOf(int c) const {
  TXMLGridColumn* column = columns_->GetItem(c);
  if (!column || !column->Visible()) return -1;
  int hidden = 0;
  for (int i = 0; i < c; ++i)
    if (!columns_->GetItem(i)->Visible()) ++hidden;
  return c - hidden;
}

AnsiString TXMLGrid::KeyField() const {
  TXMLGridColumn* column = columns_->GetItem(KeyColumn);
  return column ? column->FieldName : AnsiString();
}

// ---------------------------------------------------------------------------------------------
// Cells and the document

AnsiString TXMLGrid::GetXml() {
  if (!root_.IsNull()) XmlText = RecordXml(root_.PugiNode());
  return XmlText;
}

AnsiString TXMLGrid::GetCell(int col, int row) const { return Utf8ToGbk(CellUtf8(col, row)); }

AnsiString TXMLGrid::GetGroupedCell(int col, int row) const {
  if (!Groups()) return GetCell(col, row);
  for (int r = row; r >= 0; --r) {
    std::string text = CellUtf8(col, r);
    if (!text.empty() && text != "0") return Utf8ToGbk(text);
  }
  return AnsiString();
}

void TXMLGrid::SetCellValue(int col, int row, const AnsiString& value) {
  if (col <= 0) return;
  TXMLGridColumn* column = columns_->GetItem(col);
  if (column) {
    const std::string field = GbkToUtf8(column->FieldName);
    const std::string key = CellUtf8(KeyColumn, row);
    const std::string v = GbkToUtf8(value);
    const std::string keyField = GbkToUtf8(KeyField());
    EnsureIndex();
    if (indexDuplicates_) {
      std::vector<pugi::xml_node> matches;
      for (pugi::xml_node r = root_.PugiNode().child("Record"); r; r = r.next_sibling("Record"))
        if (key == Attr(r, keyField.c_str())) matches.push_back(r);
      for (pugi::xml_node r : matches) SetRecordField(r, field.c_str(), v.c_str());
    } else if (pugi::xml_node r = FindByKey(key)) {
      SetRecordField(r, field.c_str(), v.c_str());
    }
  }
  SortRecords(SortColumn);
  Empty = IsEmpty();
  ProcessAlert(GetCurrentRecord());
}

AnsiString TXMLGrid::GetFieldValue(const AnsiString& field) {
  EnsureOrder();
  if (!current_) return AnsiString();
  return Utf8ToGbk(Attr(current_, GbkToUtf8(field).c_str()));
}

void TXMLGrid::ResetXml() {
  root_ = CreateDOM("<Root/>").DocumentElement();
  InvalidateIndex();
  NoteStructureChanged();
  shown_.clear();
  rows_.clear();
  view_.clear();
}

void TXMLGrid::ClearRow(int row) {
  clearedRows_.insert(row);
  RepaintRow(row);
}

void TXMLGrid::ClearRows() {
  for (int r = FirstDataRow; r < rowCount_; ++r) clearedRows_.insert(r);
  std::vector<pugi::xml_node_struct*> none;
  CommitRows(FirstDataRow + 1, nullptr, &none, {}, false);
  clearedRows_.clear();
}

void TXMLGrid::Clear() {
  ClearRows();
  ResetXml();
  Empty = true;
  ShownCount = 0;
  SumRow = -1;
  RepaintAll();
  if (OnDataChange) OnDataChange(this);
}

int TXMLGrid::GetTopRow() const {
  int row = InnerGrid->rowAt(0);
  return row < 0 ? FirstDataRow : row + FirstDataRow;
}

void TXMLGrid::SetTopRow(int row) {
  QModelIndex index = InnerGrid->model()->index(std::max(0, row - FirstDataRow), 0);
  InnerGrid->scrollTo(index, QAbstractItemView::PositionAtTop);
}

// ---------------------------------------------------------------------------------------------
// The displayed rows

pugi::xml_node TXMLGrid::RecordAt(int row) const {
  if (row < recordRow0_ || clearedRows_.count(row)) return pugi::xml_node();
  if (orderPending_) const_cast<TXMLGrid*>(this)->EnsureOrder();
  size_t k = static_cast<size_t>(row - recordRow0_);
  if (grouped_) return k < rows_.size() ? pugi::xml_node(rows_[k].node) : pugi::xml_node();
  return k < shown_.size() ? pugi::xml_node(shown_[k]) : pugi::xml_node();
}

bool TXMLGrid::IsCaptionRow(int row) const {
  if (!grouped_ || row < recordRow0_) return false;
  size_t k = static_cast<size_t>(row - recordRow0_);
  return k < rows_.size() && rows_[k].node == nullptr;
}

std::string TXMLGrid::FormatUtf8(const TXMLGridColumn& column, const char* value) const {
  if (!OnFormat) return value;
  AnsiString text = Utf8ToGbk(value);
  OnFormat(const_cast<TXMLGrid*>(this), column.FieldName, text);
  return GbkToUtf8(text);
}

std::string TXMLGrid::CellUtf8(int col, int row) const {
  if (col <= 0 || row < 0 || row >= rowCount_ || col >= colCount_) return std::string();
  int c = -1;
  for (int i = 1, inner = 0; i < columns_->Count(); ++i) {
    if (!columns_->GetItem(i)->Visible()) continue;
    if (++inner == col) {
      c = i;
      break;
    }
  }
  TXMLGridColumn* column = columns_->GetItem(c);
  if (row < FirstDataRow) {
    if (row == FirstDataRow - 1 && column && column->Title()) return GbkToUtf8(column->Title()->Caption());
    return std::string();
  }
  if (clearedRows_.count(row)) return std::string();
  if (row == SumRow) return static_cast<size_t>(col) < sumTexts_.size() ? sumTexts_[col] : std::string();
  if (!column) return std::string();
  if (IsCaptionRow(row)) return column->Title() ? GbkToUtf8(column->Title()->Caption()) : std::string();
  pugi::xml_node record = RecordAt(row);
  if (!record) return std::string();
  if (grouped_ && column->Group && !rows_[static_cast<size_t>(row - recordRow0_)].groupCols) return std::string();
  pugi::xml_node saved = current_;
  const_cast<TXMLGrid*>(this)->current_ = record;
  std::string text = FormatUtf8(*column, Attr(record, GbkToUtf8(column->FieldName).c_str()));
  const_cast<TXMLGrid*>(this)->current_ = saved;
  return text;
}

bool TXMLGrid::IsEmpty() const {
  if (rowCount_ > FirstDataRow + 1) return false;
  for (int c = 1; c < colCount_; ++c)
    if (!CellUtf8(c, FirstDataRow).empty()) return false;
  return true;
}

bool TXMLGrid::HasSumColumn() const {
  for (int i = 1; i < columns_->Count(); ++i) {
    TXMLGridColumn* column = columns_->GetItem(i);
    if (column->Visible() && column->Sum()) return true;
  }
  return false;
}

void TXMLGrid::FireFormat(TXMLGrid* sender, const AnsiString& field, AnsiString& value) {
  if (OnFormat) OnFormat(sender, field, value);
}

TXMLGrid::SumState TXMLGrid::CollectSums() const {
  SumState sums;
  for (int i = 1; i < columns_->Count(); ++i) {
    TXMLGridColumn* column = columns_->GetItem(i);
    if (column->Sum()) {
      sums.columns.push_back(column);
      sums.fields.push_back(GbkToUtf8(column->FieldName));
    }
  }
  sums.totals.assign(sums.columns.size(), 0.0);
  return sums;
}

bool TXMLGrid::TakeRecord(pugi::xml_node record, bool count, SumState& sums) {
  current_ = record;
  if (OnFilter) {
    bool accept = true;
    OnFilter(this, accept);
    if (!accept) return false;
  }
  bool attach = count;
  if (count && OnSum) OnSum(this, RecordXml(record), attach);
  if (attach) {
    for (size_t i = 0; i < sums.columns.size(); ++i) {
      double v;
      if (SumNumber(Attr(record, sums.fields[i].c_str()), v)) sums.totals[i] += v;
    }
  }
  return true;
}

std::vector<std::string> TXMLGrid::TotalTexts(const SumState& sums, bool count, bool shown) {
  if (count)
    for (size_t i = 0; i < sums.columns.size(); ++i) sums.columns[i]->RunningSum = sums.totals[i];
  if (!shown) return {};
  std::vector<std::string> texts(static_cast<size_t>(std::max(0, colCount_)));
  for (TXMLGridColumn* column : sums.columns) {
    int inner = GridColumnOf(column->Index());
    if (inner < 0) continue;
    AnsiString text = FormatTotal(column->RunningSum);
    FireFormat(this, column->FieldName, text);
    texts[static_cast<size_t>(inner)] = GbkToUtf8(text);
  }
  return texts;
}

void TXMLGrid::ShowRecords(const std::vector<pugi::xml_node>* list) {
  if (!list) return;
  try {
    const int n = static_cast<int>(list->size());
    const bool sumWanted = n > 0 && HasSumColumn();
    const bool count = sumLocation_ != slNone;
    const bool head = sumWanted && sumLocation_ == slHead;
    SumState sums = CollectSums();
    std::vector<pugi::xml_node_struct*> shown;
    shown.reserve(list->size());
    for (pugi::xml_node record : *list) {
      if (!TakeRecord(record, count, sums)) continue;
      shown.push_back(record.internal_object());
    }
    const int k = static_cast<int>(shown.size());
    if (n == 0) SelectedRow = FirstDataRow;
    else SelectedRow = std::min(SelectedRow, FirstDataRow + n - 1);
    int rows = FirstDataRow + k;
    const bool sumRow = PlaceSumRow(rows, sumWanted, head) && k > 0;
    std::vector<std::string> sumTexts = TotalTexts(sums, count, sumRow);
    if (sumRow && colCount_ > 1) sumTexts[1] = GbkToUtf8("合计");
    if (rows < FirstDataRow + 1) rows = FirstDataRow + 1;
    recordRow0_ = FirstDataRow + (head ? 1 : 0);
    grouped_ = false;
    CommitRows(rows, nullptr, &shown, std::move(sumTexts), count);
    ShownCount = k;
    if (showSequence_) {
      const int digits = static_cast<int>(std::to_string(std::max(ShownCount, 0)).size());
      SequenceWidth = digits * InnerGrid->fontMetrics().horizontalAdvance(QLatin1Char('8')) + 16;
      SyncColumnWidths();
    }
    Empty = IsEmpty();
    if (OnDataChange) OnDataChange(this);
  } catch (...) {
  }
}

// Adds the sum row at the head or the tail of rows when the sums are shown in a row of their own
// (SumRow its number); true when it does.
bool TXMLGrid::PlaceSumRow(int& rows, bool sumWanted, bool head) {
  if (!sumWanted) {
    SumRow = -1;
    return false;
  }
  if (sumLocation_ != slHead && sumLocation_ != slTail) return false;
  ++rows;
  SumRow = head ? FirstDataRow : rows - 1;
  return true;
}

void TXMLGrid::ShowGroupedRecords(const std::vector<pugi::xml_node>* list) {
  if (!list) return;
  try {
    const int n = static_cast<int>(list->size());
    const bool sumWanted = n > 0 && HasSumColumn();
    const bool count = sumLocation_ != slNone;
    const bool head = sumWanted && sumLocation_ == slHead;
    const int d = head ? 0 : -1;
    SumState sums = CollectSums();
    std::map<int, int> groupRows;
    std::vector<DisplayRow> rows;
    rows.reserve(list->size());
    int s = 0, k = 0;
    for (size_t p = 0; p < list->size(); ++p) {
      pugi::xml_node record = (*list)[p];
      const signed char show = p < viewShow_.size() ? viewShow_[p] : ReadMark(record, "SHOW_ROW");
      if (show != 1) continue;
      if (!TakeRecord(record, count, sums)) continue;
      ++k;
      const int r = FirstDataRow + d + k;
      const bool groupRow = (p < viewGroup_.size() ? viewGroup_[p] : ReadMark(record, "GROUP_ROW")) == 1;
      if (groupRow) groupRows[r] = r;
      auto caption = CaptionRowsBefore.find(static_cast<int>(p));
      if (showGroups_ && caption != CaptionRowsBefore.end()) {
        rows.push_back(DisplayRow{nullptr, false});
        groupRows[r + s] = r + s;
        s = caption->second;
      }
      const bool aboveIsCaption = groupRows.count(r + s - 1) && !rows.empty() && rows.back().node == nullptr;
      const bool groupCols = showGroups_ ? (aboveIsCaption || k == 1) : groupRow;
      rows.push_back(DisplayRow{record.internal_object(), groupCols});
    }
    int total = FirstDataRow + static_cast<int>(rows.size());
    const bool sumRow = PlaceSumRow(total, sumWanted, head) && k > 0;
    std::vector<std::string> sumTexts = TotalTexts(sums, count, sumRow);
    if (total < FirstDataRow + 1) total = FirstDataRow + 1;
    if (n == 0) SelectedRow = FirstDataRow;
    else SelectedRow = std::min(SelectedRow, total - 1);
    recordRow0_ = FirstDataRow + (head ? 1 : 0);
    grouped_ = true;
    GroupRows = std::move(groupRows);
    CommitRows(total, &rows, nullptr, std::move(sumTexts), count);
    ShownCount = k;
    if (showSequence_) {
      const int digits = static_cast<int>(std::to_string(std::max(ShownCount, 0)).size());
      SequenceWidth = digits * InnerGrid->fontMetrics().horizontalAdvance(QLatin1Char('8')) + 16;
      SyncColumnWidths();
    }
    Empty = IsEmpty();
    if (OnDataChange) OnDataChange(this);
  } catch (...) {
  }
}

static AnsiString GroupKeyOf(pugi::xml_node record, const std::vector<std::string>& fields) {
  std::string key;
  for (const std::string& f : fields) key += Attr(record, f.c_str());
  return Utf8ToGbk(key);
}

void TXMLGrid::MarkGroups(const std::vector<pugi::xml_node>& list) {
  if (groupField_.empty()) return;
  std::vector<std::string> fields;
  for (const AnsiString& f : GroupFieldList) fields.push_back(GbkToUtf8(f));
  viewShow_.resize(list.size(), -1);
  viewGroup_.resize(list.size(), -1);
  auto set = [](signed char& mark, bool value) {
    if (mark != -1) mark = value ? 1 : 0;  // only marks a record carries
  };
  AnsiString previous;
  if (showGroups_) {
    CaptionRowsBefore.clear();
    int c = 1;
    for (size_t p = 0; p < list.size(); ++p) {
      AnsiString key = GroupKeyOf(list[p], fields);
      set(viewShow_[p], true);
      if (key != previous) {
        previous = key;
        if (p != 0) CaptionRowsBefore[static_cast<int>(p)] = c++;
      }
    }
    return;
  }
  for (size_t p = 0; p < list.size(); ++p) {
    AnsiString key = GroupKeyOf(list[p], fields);
    if (key != previous) {
      set(viewShow_[p], true);
      set(viewGroup_[p], true);
      previous = key;
    } else {
      auto state = GroupStates.find(key);
      const bool closed = state != GroupStates.end() && state->second == 2;
      set(viewShow_[p], !closed);
      set(viewGroup_[p], false);
    }
  }
}

void TXMLGrid::ShowGroup(const AnsiString& recordXml) {
  if (root_.IsNull() || !Groups() || recordXml.empty()) return;
  ::XmlNode root = SingleToMulti(recordXml);
  ThrowIfFalse(!root.IsNull(), "ShowGroup: root is null!");
  pugi::xml_node record = root.PugiNode().child("Record");
  std::vector<std::string> fields, values;
  std::string key;
  for (const AnsiString& f : GroupFieldList) {
    fields.push_back(GbkToUtf8(f));
    values.push_back(Attr(record, fields.back().c_str()));
    key += values.back();
  }
  if (fields.empty()) return;
  const AnsiString groupKey = Utf8ToGbk(key);
  auto state = GroupStates.find(groupKey);
  if (state == GroupStates.end()) GroupStates[groupKey] = 2;
  else state->second = state->second == 1 ? 2 : 1;
  for (size_t p = 0; p < view_.size(); ++p) {
    bool match = true;
    for (size_t i = 0; i < fields.size() && match; ++i) {
      pugi::xml_attribute a = view_[p].attribute(fields[i].c_str());
      match = a && values[i] == a.value();
    }
    if (!match || viewGroup_[p] == 1) continue;
    if (viewShow_[p] == 1) viewShow_[p] = 0;
    else if (viewShow_[p] == 0) viewShow_[p] = 1;
  }
  ShowGroupedRecords(&view_);
}

// ---------------------------------------------------------------------------------------------
// Sorting

TXMLGrid::SortKey TXMLGrid::KeyFor(int column) const {
  SortKey key;
  TXMLGridColumn* c = columns_->GetItem(column);
  if (column == -1 || !c) return key;
  key.Enabled = true;
  key.Order = c->SortDescending ? 1 : 0;
  key.ValueType = c->ValueType();
  key.FieldName = c->FieldName;
  return key;
}

std::vector<pugi::xml_node> TXMLGrid::FilterRecords(bool& ok) {
  ok = true;
  pugi::xml_node root = root_.PugiNode();
  if (!filter_.empty()) {
    try {
      return SelectWhere(root, BuildGridFilter(filter_));
    } catch (...) {
      ok = false;  // a filter that is no valid pattern: an empty view
      return {};
    }
  }
  std::vector<pugi::xml_node> records;
  if (indexValid_) records.reserve(indexCount_);
  for (pugi::xml_node r = root.first_child(); r; r = r.next_sibling())
    if (r.type() == pugi::node_element && std::strcmp(r.name(), "Record") == 0) records.push_back(r);
  return records;
}

namespace {

pugi::xml_node AsNode(pugi::xml_node node) { return node; }
pugi::xml_node AsNode(pugi::xml_node_struct* node) { return pugi::xml_node(node); }

// The numbers of a numeric key: a value that is no number (NaN) comes before every number.
int CompareNumbers(double x, double y) {
  const bool nx = std::isnan(x), ny = std::isnan(y);
  if (nx || ny) return nx == ny ? 0 : nx ? -1 : 1;
  return x < y ? -1 : x > y ? 1 : 0;
}

int CompareTexts(std::string_view x, std::string_view y) {
  const int cmp = x.compare(y);
  return cmp < 0 ? -1 : cmp > 0 ? 1 : 0;
}

// The first eight bytes of a text, big-endian, blank bytes 0: ordered as the texts are where
// they differ within those bytes.
uint64_t TextPrefix(std::string_view text) {
  uint64_t prefix = 0;
  for (size_t i = 0; i < 8; ++i)
    prefix = prefix << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
  return prefix;
}

// One sort key's values of all the records. Texts compare in GBK order: an ASCII value is read
// where it stands in the document, any other is converted once into store.
struct KeyValues {
  bool numeric = false;
  bool descending = false;
  std::vector<double> numbers;
  std::vector<std::string_view> texts;
  std::deque<std::string> store;
};

// Stable: records of equal keys keep their order.
template <class Node>
void OrderByKeys(std::vector<Node>& records, std::vector<KeyValues>& keys) {
  const size_t n = records.size();
  std::vector<unsigned> order(n);
  if (keys.size() == 1 && keys[0].numeric) {
    // One key: the values sorted along with the positions, without reaching back for them.
    std::vector<std::pair<double, unsigned>> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = {keys[0].numbers[i], static_cast<unsigned>(i)};
    const bool down = keys[0].descending;
    std::stable_sort(v.begin(), v.end(), [down](const auto& a, const auto& b) {
      const int cmp = CompareNumbers(a.first, b.first);
      return down ? cmp > 0 : cmp < 0;
    });
    for (size_t i = 0; i < n; ++i) order[i] = v[i].second;
  } else if (keys.size() == 1) {
    // The first eight bytes as one number decide most comparisons; equal ones read the texts.
    const std::vector<std::string_view>& texts = keys[0].texts;
    std::vector<std::pair<uint64_t, unsigned>> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = {TextPrefix(texts[i]), static_cast<unsigned>(i)};
    const bool down = keys[0].descending;
    std::stable_sort(v.begin(), v.end(), [down, &texts](const auto& a, const auto& b) {
      const int cmp = a.first != b.first ? (a.first < b.first ? -1 : 1) : CompareTexts(texts[a.second], texts[b.second]);
      return down ? cmp > 0 : cmp < 0;
    });
    for (size_t i = 0; i < n; ++i) order[i] = v[i].second;
  } else {
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<unsigned>(i);
    std::stable_sort(order.begin(), order.end(), [&keys](unsigned a, unsigned b) {
      for (const KeyValues& k : keys) {
        const int cmp = k.numeric ? CompareNumbers(k.numbers[a], k.numbers[b]) : CompareTexts(k.texts[a], k.texts[b]);
        if (cmp != 0) return k.descending ? cmp > 0 : cmp < 0;
      }
      return false;
    });
  }
  std::vector<Node> sorted;
  sorted.reserve(n);
  for (unsigned i : order) sorted.push_back(records[i]);
  records.swap(sorted);
}

}  // namespace

template <class Node>
void TXMLGrid::OrderRecords(std::vector<Node>& records, const std::vector<SortKey>& keys) const {
  if (keys.empty() || !keys.back().Enabled || records.size() < 2) return;
  std::vector<KeyValues> values;
  for (const SortKey& key : keys) {
    if (key.FieldName.empty()) continue;
    KeyValues& k = values.emplace_back();
    k.numeric = key.ValueType == vtNumeric;
    k.descending = key.Order == 1;
    const std::string field = GbkToUtf8(key.FieldName);
    int fromStart = -1, fromEnd = -1;
    if (k.numeric) {
      k.numbers.reserve(records.size());
      for (const Node& r : records) k.numbers.push_back(XPathNumber(ReadField(AsNode(r), field.c_str(), fromStart, fromEnd)));
    } else {
      k.texts.reserve(records.size());
      for (const Node& r : records) {
        const char* v = ReadField(AsNode(r), field.c_str(), fromStart, fromEnd);
        k.texts.push_back(IsAscii(v) ? std::string_view(v) : std::string_view(k.store.emplace_back(Utf8ToGbk(v))));
      }
    }
  }
  if (!values.empty()) OrderByKeys(records, values);
}

std::vector<pugi::xml_node> TXMLGrid::FilterAndSort(const std::vector<SortKey>& keys, bool& ok) {
  std::vector<pugi::xml_node> records = FilterRecords(ok);
  OrderRecords(records, keys);
  return records;
}

void TXMLGrid::EnsureOrder() {
  if (!orderPending_) return;
  orderPending_ = false;
  OrderRecords(shown_, pendingKeys_);
  // The record the display left current is the last one shown, as if it had been built in order.
  if (current_.internal_object() == pendingCurrent_ && !shown_.empty()) current_ = pugi::xml_node(shown_.back());
}

void TXMLGrid::SortRecords(int column) {
  if (Groups()) {
    SortGrouped(column);
    return;
  }
  std::vector<SortKey> keys{KeyFor(column)};
  auto sameKeys = [&] {
    if (viewKeys_.size() != keys.size()) return false;
    for (size_t i = 0; i < keys.size(); ++i)
      if (viewKeys_[i].Enabled != keys[i].Enabled || viewKeys_[i].Order != keys[i].Order ||
          viewKeys_[i].ValueType != keys[i].ValueType || viewKeys_[i].FieldName != keys[i].FieldName)
        return false;
    return true;
  };
  // Without a filter event and without totals nothing looks at the records in their order while
  // the rows are built: the order is then made when a row is first read (the paint, a cell, the
  // current record), so that a load followed by a sort orders its records once.
  const bool totals = sumLocation_ != slNone && (OnSum || !CollectSums().columns.empty());
  const bool lazy = !OnFilter && !totals;
  bool later = false;
  const bool keep = viewValid_ && !orderDirty_ && !grouped_ && !OnFilter && sameKeys() && viewFilter_ == filter_;
  if (keep && lazy && !orderPending_) {
    // The same records in the same rows, nothing counted: only the rows of changed records are
    // repainted, without a rebuild of every row.
    ShowChangedRecords();
    RestoreSelection(AnsiString());
    return;
  }
  std::vector<pugi::xml_node> list;
  if (keep) {
    // Nothing that decides the order changed: the rows keep their records (and an order still
    // to be made stays to be made).
    list.reserve(shown_.size());
    for (pugi::xml_node_struct* node : shown_) list.emplace_back(node);
    later = orderPending_;
  } else {
    bool ok;
    list = FilterRecords(ok);
    if (lazy) later = true;
    else OrderRecords(list, keys);
    viewKeys_ = keys;
    viewKeyFields_.clear();
    for (const SortKey& k : keys) viewKeyFields_.push_back(GbkToUtf8(k.FieldName));
    viewFilter_ = filter_;
    viewValid_ = !OnFilter;
    orderDirty_ = false;
  }
  view_.clear();
  viewShow_.clear();
  viewGroup_.clear();
  if (later) pendingKeys_ = keys;
  deferOrder_ = later;
  ShowRecords(&list);
  deferOrder_ = false;
  RestoreSelection(AnsiString());
}

void TXMLGrid::Regroup() { SortGrouped(SortColumn); }

void TXMLGrid::SortGrouped(int column) {
  SortKey main = KeyFor(column);
  std::vector<SortKey> keys;
  for (const AnsiString& field : GroupFieldList) {
    SortKey key;
    if (column != -1) {
      key.Enabled = true;
      key.FieldName = field;
      for (int i = 1; i < columns_->Count(); ++i) {
        TXMLGridColumn* c = columns_->GetItem(i);
        if (c->FieldName == field) {
          key.Order = c->SortDescending ? 1 : 0;
          key.ValueType = c->ValueType();
          break;
        }
      }
    }
    keys.push_back(key);
  }
  std::vector<SortKey> all;
  if (Groups() && !GroupFieldList.empty() && !GroupFieldList.back().empty()) all = keys;
  all.push_back(main);
  bool ok;
  view_ = FilterAndSort(all, ok);
  viewValid_ = false;
  viewShow_.assign(view_.size(), -1);
  viewGroup_.assign(view_.size(), -1);
  for (size_t p = 0; p < view_.size(); ++p) {
    viewShow_[p] = ReadMark(view_[p], "SHOW_ROW");
    viewGroup_[p] = ReadMark(view_[p], "GROUP_ROW");
  }
  MarkGroups(view_);
  ShowGroupedRecords(&view_);
  RestoreSelection(AnsiString());
}

void TXMLGrid::SortByColumn(int column, bool descending) {
  try {
    if (column == -1) column = KeyColumn;
    SetSortColumn(column, descending);
    SortRecords(column);
    RepaintAll();
  } catch (...) {
  }
}

void TXMLGrid::SetSortColumn(int column, bool descending) {
  SortColumn = column;
  if (TXMLGridColumn* c = columns_->GetItem(column)) c->SortDescending = descending;
}

void TXMLGrid::Refresh() {
  SortRecords(SortColumn);
  Empty = IsEmpty();
  if (Empty || !root_.PugiNode().first_child()) RepaintAll();
}

AnsiString TXMLGrid::GetKeyCell() const { return GetCell(KeyColumn, SelectedRow); }

void TXMLGrid::RestoreSelection(const AnsiString& keyCell) {
  (void)keyCell;  // the selection keeps its row number
  PreviousRow = SelectedRow;
  if (SelectedRow > 1) RepaintAll();
  if (OnRowSelect) OnRowSelect(this, KeyColumn, SelectedRow, GetCurrentRecord());
}

// ---------------------------------------------------------------------------------------------
// Key index

void TXMLGrid::ResetIndex(size_t records) {
  size_t capacity = 16;
  while (capacity < records * 2 + 16) capacity <<= 1;
  index_.assign(capacity, IndexEntry{});
  indexCount_ = 0;
  indexDuplicates_ = false;
  indexValid_ = true;
}

void TXMLGrid::EnsureIndex() {
  const std::string field = GbkToUtf8(KeyField());
  if (indexValid_ && indexField_ == field) return;
  indexField_ = field;
  size_t n = 0;
  for (pugi::xml_node r = root_.PugiNode().child("Record"); r; r = r.next_sibling("Record")) ++n;
  ResetIndex(n);
  for (pugi::xml_node r = root_.PugiNode().child("Record"); r; r = r.next_sibling("Record")) IndexInsert(r);
}

TXMLGrid::IndexEntry& TXMLGrid::IndexSlot(const char* key) {
  const size_t mask = index_.size() - 1;
  const size_t hash = HashText(key);
  size_t i = hash & mask;
  // The stored hashes spare most probes a look at another record.
  while (index_[i].node &&
         (index_[i].hash != hash || std::strcmp(key, IndexKey(pugi::xml_node(index_[i].node))) != 0))
    i = (i + 1) & mask;
  if (!index_[i].node) index_[i].hash = hash;  // ready for the record that takes it
  return index_[i];
}

const char* TXMLGrid::IndexKey(pugi::xml_node record) {
  return ReadField(record, indexField_.c_str(), keyFromStart_, keyFromEnd_);
}

pugi::xml_node TXMLGrid::FindByKey(const std::string& keyUtf8) {
  EnsureIndex();
  return pugi::xml_node(IndexSlot(keyUtf8.c_str()).node);
}

void TXMLGrid::IndexInsert(pugi::xml_node record) {
  if (!indexValid_) return;
  if ((indexCount_ + 1) * 2 > index_.size()) {
    std::vector<IndexEntry> old;
    old.swap(index_);
    index_.assign(old.size() * 2, IndexEntry{});
    const size_t mask = index_.size() - 1;
    for (const IndexEntry& e : old) {
      if (!e.node) continue;
      size_t i = e.hash & mask;
      while (index_[i].node) i = (i + 1) & mask;
      index_[i] = e;
    }
  }
  IndexEntry& slot = IndexSlot(IndexKey(record));
  if (slot.node) {
    indexDuplicates_ = true;  // the first in document order stays
    return;
  }
  slot.node = record.internal_object();
  ++indexCount_;
}

void TXMLGrid::IndexErase(pugi::xml_node record) {
  if (!indexValid_) return;
  const char* key = Attr(record, indexField_.c_str());
  const size_t mask = index_.size() - 1;
  const size_t hash = HashText(key);
  size_t i = hash & mask;
  for (; index_[i].node; i = (i + 1) & mask)
    if (index_[i].hash == hash && std::strcmp(key, Attr(pugi::xml_node(index_[i].node), indexField_.c_str())) == 0) break;
  if (!index_[i].node || index_[i].node != record.internal_object()) return;
  pugi::xml_node next;
  if (indexDuplicates_)
    for (pugi::xml_node r = record.next_sibling("Record"); r && !next; r = r.next_sibling("Record"))
      if (std::strcmp(key, Attr(r, indexField_.c_str())) == 0) next = r;
  if (next) {
    index_[i].node = next.internal_object();
    return;
  }
  // Backward-shift deletion keeps every probe chain whole.
  size_t hole = i;
  for (size_t j = (hole + 1) & mask; index_[j].node; j = (j + 1) & mask) {
    size_t home = index_[j].hash & mask;
    const bool between = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
    if (!between) {
      index_[hole] = index_[j];
      hole = j;
    }
  }
  index_[hole] = IndexEntry{};
  --indexCount_;
}

bool TXMLGrid::SetRecordField(pugi::xml_node record, const char* fieldUtf8, const char* valueUtf8) {
  return SetRecordField(record, record.attribute(fieldUtf8), fieldUtf8, valueUtf8);
}

bool TXMLGrid::SetRecordField(pugi::xml_node record, pugi::xml_attribute a, const char* fieldUtf8,
                              const char* valueUtf8) {
  if (!a || std::strcmp(a.value(), valueUtf8) == 0) return false;
  EnsureOrder();  // the order asked for is the one of the values before the change
  const bool isKey = indexValid_ && indexField_ == fieldUtf8;
  if (isKey) IndexErase(record);
  a.set_value(valueUtf8);
  if (isKey) IndexInsert(record);
  dirty_.insert(record.internal_object());
  if (!filter_.empty() || Groups()) orderDirty_ = true;
  for (const std::string& field : viewKeyFields_)
    if (field == fieldUtf8) orderDirty_ = true;
  return true;
}

void TXMLGrid::NoteStructureChanged() {
  orderDirty_ = true;
  viewValid_ = false;
  // The rows are rebuilt before they are read again; records of the old order may be gone.
  orderPending_ = false;
}

// ---------------------------------------------------------------------------------------------
// Text import and CSV export

bool TXMLGrid::MetaFields(std::vector<std::string>& names) {
  if (!metaFieldsValid_) {
    metaFields_.clear();
    ::XmlNode doc = CreateDOM(JoinLines(meta_));
    ::XmlNode meta = doc.SelectSingleNode("//Meta");
    if (meta.IsNull()) return false;
    for (const ::XmlNode& node : meta.ChildNodes()) metaFields_.push_back(node.Name());
    metaFieldsValid_ = true;
  }
  names = metaFields_;
  return true;
}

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
  const bool fields = metaFieldsValid_ || (!Trim(JoinLines(meta_)).empty() && MetaFields(names));
  AnsiString text;
  if (fields) {
    // An ASCII text becomes the document's own buffer, so it should be just its size: the size
    // the records take when no value is trimmed or escaped, made to fit afterwards otherwise.
    const size_t lines = static_cast<size_t>(std::count(reply.begin(), reply.end(), '^')) + 1;
    size_t perLine = 13;  // " <Record ", "/> ", and one more value byte than separators
    for (const std::string& name : metaFields_) perLine += name.size() + 3;  // name="" and the blank
    text.reserve(6 + lines * perLine + reply.size() + 1 - lines + 7);
    text += "<Root>";
    std::vector<size_t> cuts;
    rec::ForEachLine(reply, [&](std::string_view line) { rec::AppendRecordText(text, line, metaFields_, cuts); });
    text += "</Root>";
    if (text.capacity() > text.size() + text.size() / 32) text.shrink_to_fit();
  } else {
    text = "<Root/>";
  }
  try {
    AppendDocument(ParseXml(std::move(text)), allowDuplicates);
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
    ++index;
    if (node.GetAttribute("Visible") == "false") continue;
    if (!exported.empty()) text += ',';
    AppendCsvCell(text, node.Text());
    exported.push_back(index);
  }
  text += "\r\n";
  if (!IsEmpty()) {
    for (int r = 1; r <= ShownCount; ++r) {
      AnsiString line;
      for (size_t i = 0; i < exported.size(); ++i) {
        const int c = exported[i];
        TXMLGridColumn* column = columns_->GetItem(c);
        int inner = GridColumnOf(c);
        AnsiString cell = inner > 0 ? GetCell(inner, r) : AnsiString();
        if (!column || column->ValueType() != vtNumeric) cell += '\t';
        if (i) line += ',';
        AppendCsvCell(line, cell);
      }
      text += line + "\r\n";
    }
  }
  SaveTextFile(fileName, text, replace);
}

// ---------------------------------------------------------------------------------------------
// Record updates and alarms

void TXMLGrid::AppendRecords(const AnsiString& text, bool allowDuplicates) {
  if (text.empty()) return;
  try {
    AppendDocument(CreateDOM(text), allowDuplicates);
  } catch (...) {
  }
}

void TXMLGrid::AppendDocument(const ::XmlNode& doc, bool allowDuplicates) {
  ::XmlNode root = doc.DocumentElement();
  ThrowIfFalse(!root.IsNull(), "AppendRecords: rcd is null!");
  pugi::xml_node newRoot = root.PugiNode();
  // Into an empty grid, a parsed record set of nothing but records becomes the document itself
  // instead of being copied record by record (same records, same text).
  bool adopt = !root_.PugiNode().first_child() && std::strcmp(newRoot.name(), "Root") == 0 &&
               !newRoot.first_attribute() && !(OnAlarm && !alarmTriggers_.empty());
  size_t records = 0;
  for (pugi::xml_node c = newRoot.first_child(); c && adopt; c = c.next_sibling(), ++records)
    adopt = c.type() == pugi::node_element && std::strcmp(c.name(), "Record") == 0;
  if (!adopt) {
    AppendRecordsTo(root, allowDuplicates);
    return;
  }
  const bool mark = Groups();
  root_ = root;
  InvalidateIndex();
  const std::string key = GbkToUtf8(KeyField());
  const bool drop = !allowDuplicates && !key.empty();
  if (mark || drop) {
    // The key index, sized once for all the records and probed once per record: a record whose
    // key is held already is dropped unless duplicates are allowed.
    indexField_ = key;
    ResetIndex(records);
    for (pugi::xml_node r = newRoot.first_child(); r;) {
      pugi::xml_node next = r.next_sibling();
      if (mark) MarkFalse(r);
      IndexEntry& slot = IndexSlot(IndexKey(r));
      if (!slot.node) {
        slot.node = r.internal_object();
        ++indexCount_;
      } else if (drop) {
        newRoot.remove_child(r);
      } else {
        indexDuplicates_ = true;  // the first in document order stays
      }
      r = next;
    }
  }
  NoteStructureChanged();
  Refresh();
}

void TXMLGrid::AppendRecordsTo(const ::XmlNode& root, bool allowDuplicates) {
  if (root.IsNull()) return;
  try {
    const std::string key = allowDuplicates ? std::string() : GbkToUtf8(KeyField());
    const bool mark = Groups();
    pugi::xml_node target = root_.PugiNode();
    if (!key.empty()) EnsureIndex();
    for (pugi::xml_node r = root.PugiNode().child("Record"); r; r = r.next_sibling("Record")) {
      if (mark) MarkFalse(r);
      if (!key.empty() && FindByKey(Attr(r, key.c_str()))) continue;
      IndexInsert(target.append_copy(r));
    }
    NoteStructureChanged();
    Refresh();
    CheckAlarms(root);
  } catch (...) {
  }
}

void TXMLGrid::LoadXml(const AnsiString& text) {
  if (text.empty() || text == "0") return;
  try {
    ::XmlNode root = CreateDOM(text).DocumentElement();
    ThrowIfFalse(!root.IsNull(), "LoadXml: root is null!");
    root_ = root;
    InvalidateIndex();
    NoteStructureChanged();
    if (!groupField_.empty())
      for (pugi::xml_node r = root.PugiNode().child("Record"); r; r = r.next_sibling("Record")) MarkFalse(r);
    Refresh();
  } catch (...) {
  }
}

void TXMLGrid::RemoveRecords(const AnsiString& text) {
  if (text.empty()) return;
  try {
    ::XmlNode root = CreateDOM(text).DocumentElement();
    ThrowIfFalse(!root.IsNull(), "RemoveRecords: rcd is null!");
    RemoveRecordsFrom(root);
  } catch (...) {
  }
}

void TXMLGrid::RemoveRecordsFrom(const ::XmlNode& root) {
  if (root.IsNull()) return;
  try {
    const std::string key = GbkToUtf8(KeyField());
    pugi::xml_node target = root_.PugiNode();
    for (pugi::xml_node r = root.PugiNode().child("Record"); r; r = r.next_sibling("Record")) {
      pugi::xml_node stored = FindByKey(Attr(r, key.c_str()));
      if (!stored) continue;
      IndexErase(stored);
      dirty_.erase(stored.internal_object());
      target.remove_child(stored);
      NoteStructureChanged();
    }
    Refresh();
    if (!target.first_child()) RepaintAll();
    CheckAlarms(root_);
  } catch (...) {
  }
}

void TXMLGrid::RemoveRecord(const AnsiString& text) {
  if (text.empty()) return;
  ::XmlNode root = SingleToMulti(text);
  ThrowIfFalse(!root.IsNull(), "RemoveRecord: root is null!");
  RemoveRecords(GetNodeXml(root));
}

void TXMLGrid::RemoveCurrentRecord() { RemoveRecord(GetCurrentRecord()); }

void TXMLGrid::UpdateRecords(const AnsiString& text, const AnsiString& fields, const AnsiString& exceptFields) {
  try {
    ::XmlNode root = CreateDOM(text).DocumentElement();
    ThrowIfFalse(!root.IsNull(), "UpdateRecords: newRoot is null!");
    UpdateRecordsFrom(root, fields, exceptFields);
  } catch (...) {
  }
}

void TXMLGrid::UpdateRecordsFrom(const ::XmlNode& root, const AnsiString& fields, const AnsiString& exceptFields) {
  try {
    std::vector<AnsiString> names;
    if (fields == "*") {
      for (int i = 1; i < columns_->Count(); ++i) names.push_back(columns_->GetItem(i)->FieldName);
    } else {
      SplitText(fields, ',', names);
    }
    if (!exceptFields.empty()) {
      std::vector<AnsiString> except;
      SplitText(exceptFields, ',', except);
      for (const AnsiString& e : except) {
        auto same = [&e](const AnsiString& n) {
          return n.size() == e.size() && std::equal(n.begin(), n.end(), e.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                 });
        };
        auto it = std::find_if(names.begin(), names.end(), same);
        if (it != names.end()) names.erase(it);
      }
    }
    std::vector<std::string> utf8;
    for (const AnsiString& n : names) utf8.push_back(GbkToUtf8(n));
    const std::string key = GbkToUtf8(KeyField());
    const bool mark = Groups();
    pugi::xml_node target = root_.PugiNode();
    EnsureIndex();
    // Where each field stood in the last record, in the stored records and in the new ones.
    std::vector<std::array<int, 4>> at(utf8.size(), {-1, -1, -1, -1});
    int keyStart = -1, keyEnd = -1;
    for (pugi::xml_node r = root.PugiNode().child("Record"); r; r = r.next_sibling("Record")) {
      if (mark) MarkFalse(r);
      pugi::xml_node stored = FindByKey(ReadField(r, key.c_str(), keyStart, keyEnd));
      if (stored) {
        for (size_t f = 0; f < utf8.size(); ++f) {
          const char* n = utf8[f].c_str();
          pugi::xml_attribute a = FindField(stored, n, at[f][0], at[f][1]);
          if (a) SetRecordField(stored, a, n, ReadField(r, n, at[f][2], at[f][3]));
        }
      } else {
        IndexInsert(target.append_copy(r));
        NoteStructureChanged();
      }
    }
    Refresh();
    CheckAlarms(root);
  } catch (...) {
  }
}

void TXMLGrid::SetFieldValueQuiet(const AnsiString& condition, const AnsiString& field, const AnsiString& value) {
  try {
    if (condition.empty()) return;
    const std::string f = GbkToUtf8(field), v = GbkToUtf8(value);
    for (pugi::xml_node r : SelectWhere(root_.PugiNode(), BuildGridFilter(condition))) SetRecordField(r, f.c_str(), v.c_str());
    Empty = IsEmpty();
  } catch (...) {
  }
}

void TXMLGrid::SetFieldValue(const AnsiString& condition, const AnsiString& field, const AnsiString& value) {
  try {
    if (condition.empty()) return;
    const std::string f = GbkToUtf8(field), v = GbkToUtf8(value);
    for (pugi::xml_node r : SelectWhere(root_.PugiNode(), BuildGridFilter(condition))) SetRecordField(r, f.c_str(), v.c_str());
    SortRecords(SortColumn);
    Empty = IsEmpty();
    ProcessAlert(GetCurrentRecord());
  } catch (...) {
  }
}

void TXMLGrid::TickCountdown(const AnsiString& field, bool asElements) {
  (void)asElements;  // the field is an attribute at every call
  try {
    const std::string f = GbkToUtf8(field);
    for (pugi::xml_node r = root_.PugiNode().child("Record"); r; r = r.next_sibling("Record")) {
      std::string_view text = Attr(r, f.c_str());
      if (text.empty()) continue;
      size_t colon = text.find(':');
      if (colon == std::string_view::npos) throw AppException("'" + std::string(text) + "' is not a valid time");
      int minutes = StrictInt(text.substr(0, colon));
      int seconds = StrictInt(text.substr(colon + 1));
      if (seconds > 0) --seconds;
      else if (minutes > 0) {
        --minutes;
        seconds = 59;
      } else {
        minutes = 0;
        seconds = 0;
      }
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%d:%s%d", minutes, seconds < 10 ? "0" : "", seconds);
      SetRecordField(r, f.c_str(), buffer);
    }
    Refresh();
    ProcessAlert(GetCurrentRecord());
  } catch (...) {
  }
}

AnsiString TXMLGrid::GetRecordsWhere(const AnsiString& field, const AnsiString& value) {
  return FindRecordsByValue(root_, FieldPath(field), value);
}

int TXMLGrid::GetFieldNames(std::vector<AnsiString>& names, int& keyIndex) {
  const AnsiString text = JoinLines(meta_);
  if (Trim(text).empty()) return 0;
  names.clear();
  ::XmlNode meta = CreateDOM(text).SelectSingleNode("//Meta");
  if (meta.IsNull()) return 0;
  int i = 0;
  for (const ::XmlNode& node : meta.ChildElements()) {
    names.push_back(node.Name());
    if (node.GetAttribute("PK") == node.Name()) keyIndex = i;
    ++i;
  }
  return i;
}

void TXMLGrid::ProcessAlert(const AnsiString& text) {
  if (text.empty()) return;
  ::XmlNode element = CreateDOM(text).DocumentElement();
  ThrowIfFalse(!element.IsNull(), "ProcessAlert: appRoot is null!");
  if (element.Name() == "Record") CheckAlarmsOf({element.PugiNode()});
  else {
    std::vector<pugi::xml_node> records;
    for (pugi::xml_node r = element.PugiNode().first_child(); r; r = r.next_sibling())
      if (r.type() == pugi::node_element) records.push_back(r);
    CheckAlarmsOf(records);
  }
}

void TXMLGrid::CheckAlarms(const ::XmlNode& node) {
  if (!OnAlarm || alarmTriggers_.empty() || node.IsNull()) return;
  std::vector<pugi::xml_node> records;
  for (pugi::xml_node r = node.PugiNode().first_child(); r; r = r.next_sibling())
    if (r.type() == pugi::node_element) records.push_back(r);
  CheckAlarmsOf(records);
}

void TXMLGrid::CheckAlarmsOf(const std::vector<pugi::xml_node>& records) {
  if (!OnAlarm || alarmTriggers_.empty()) return;
  pugi::xml_document single;
  pugi::xml_node root = single.append_child("Root");
  for (pugi::xml_node record : records) {
    pugi::xml_node copy = root.append_copy(record);
    for (const AnsiString& trigger : alarmTriggers_) {
      std::vector<pugi::xml_node> kept;
      try {
        kept = SelectWhere(root, BuildGridFilter(trigger));
      } catch (...) {
        continue;  // a trigger that is no valid filter matches nothing
      }
      if (!kept.empty()) OnAlarm(this, trigger, RecordXml(kept.front()));
    }
    root.remove_child(copy);
  }
}

// ---------------------------------------------------------------------------------------------
// Selection

AnsiString TXMLGrid::GetCurrentRecord() {
  return RecordXml(FindByKey(CellUtf8(KeyColumn, SelectedRow)));
}

AnsiString TXMLGrid::GetCurrentRecordInGroup() {
  return RecordXml(FindByKey(GbkToUtf8(GetGroupedCellValue(KeyColumn, SelectedRow))));
}
