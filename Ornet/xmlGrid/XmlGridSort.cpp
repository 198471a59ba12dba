// TXMLGrid: sorting.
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
// where it stands in the document, any other is converted once into the sort's text store,
// which outlives every comparison of the sort (the keys themselves may be moved or copied while
// they are gathered).
struct KeyValues {
  bool numeric = false;
  bool descending = false;
  std::vector<double> numbers;
  std::vector<std::string_view> texts;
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
  std::deque<std::string> store;  // the converted texts; a deque never moves what it holds
  std::vector<KeyValues> values;
  values.reserve(keys.size());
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
        k.texts.push_back(IsAscii(v) ? std::string_view(v) : std::string_view(store.emplace_back(Utf8ToGbk(v))));
      }
    }
  }
  if (!values.empty()) OrderByKeys(records, values);
}

size_t TXMLGrid::PlaceInPendingOrder(size_t at) const {
  const std::vector<SortKey>& keys = pendingKeys_;
  if (keys.empty() || !keys.back().Enabled || shown_.size() < 2) return at;
  // The record's values of the keys, read as the sort reads them; every other record's are read
  // and compared in turn, nothing kept.
  struct Value {
    bool numeric, descending;
    std::string field;
    int fromStart = -1, fromEnd = -1;
    double number = 0;
    std::string text;
  };
  auto text = [](const char* v, std::string& converted) {
    return IsAscii(v) ? std::string_view(v) : std::string_view(converted = Utf8ToGbk(v));
  };
  std::vector<Value> values;
  for (const SortKey& key : keys) {
    if (key.FieldName.empty()) continue;
    Value& k = values.emplace_back(Value{key.ValueType == vtNumeric, key.Order == 1, GbkToUtf8(key.FieldName)});
    int fromStart = -1, fromEnd = -1;
    const char* v = ReadField(pugi::xml_node(shown_[at]), k.field.c_str(), fromStart, fromEnd);
    if (k.numeric) k.number = XPathNumber(v);
    else k.text = std::string(text(v, k.text));
  }
  if (values.empty()) return at;
  // The records the stable order puts before it: those of lesser keys, and of equal keys before it.
  size_t before = 0;
  std::string converted;
  for (size_t i = 0; i < shown_.size(); ++i) {
    if (i == at) continue;
    int cmp = 0;
    for (Value& k : values) {
      const char* v = ReadField(pugi::xml_node(shown_[i]), k.field.c_str(), k.fromStart, k.fromEnd);
      cmp = k.numeric ? CompareNumbers(XPathNumber(v), k.number) : CompareTexts(text(v, converted), k.text);
      if (cmp != 0) {
        if (k.descending) cmp = -cmp;
        break;
      }
    }
    if (cmp < 0 || (cmp == 0 && i < at)) ++before;
  }
  return before;
}

bool TXMLGrid::PendingChosenRow(int& row) {
  const std::string field = GbkToUtf8(KeyField());
  auto sameKeys = [](const std::vector<SortKey>& a, const std::vector<SortKey>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SortKey& x, const SortKey& y) {
      return x.Enabled == y.Enabled && x.Order == y.Order && x.ValueType == y.ValueType && x.FieldName == y.FieldName;
    });
  };
  // Placed before for the same records and order: there still.
  if (placedRow_ >= 0 && sameKeys(placedKeys_, pendingKeys_) && chosenKey_ == Attr(pugi::xml_node(placedNode_), field.c_str())) {
    row = placedRow_;
    return true;
  }
  placedRow_ = -1;
  int fromStart = -1, fromEnd = -1;
  size_t at = shown_.size();
  for (size_t i = 0; i < shown_.size(); ++i) {
    if (chosenKey_ != ReadField(pugi::xml_node(shown_[i]), field.c_str(), fromStart, fromEnd)) continue;
    if (at != shown_.size()) return false;  // the key stands more than once
    at = i;
  }
  if (at == shown_.size()) return false;
  row = recordRow0_ + static_cast<int>(PlaceInPendingOrder(at));
  if (row >= rowCount_ || clearedRows_.count(row)) return false;
  placedRow_ = row;
  placedNode_ = shown_[at];
  placedKeys_ = pendingKeys_;
  return true;
}

std::vector<pugi::xml_node> TXMLGrid::FilterAndSort(const std::vector<SortKey>& keys, bool& ok) {
  std::vector<pugi::xml_node> records = FilterRecords(ok);
  OrderRecords(records, keys);
  return records;
}

void TXMLGrid::EnsureOrder() {
  if (!orderPending_) return;
  orderPending_ = false;
  placedRow_ = -1;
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

// ---------------------------------------------------------------------------------------------
// The selection by its record

pugi::xml_node TXMLGrid::SelectableRecord(int row) {
  if (row < FirstDataRow || row >= rowCount_ || row == SumRow) return pugi::xml_node();
  if (pugi::xml_node shown = RecordAt(row)) return shown;
  if (!grouped_) return pugi::xml_node();
  // A caption or member row of a group reads its key where the group shows it.
  const std::string key = GbkToUtf8(GetGroupedCellValue(KeyColumn, row));
  return key.empty() ? pugi::xml_node() : FindByKey(key);
}

void TXMLGrid::ChooseRow(int row) {
  SelectedRow = chosenRow_ = row;
  if (pugi::xml_node record = SelectableRecord(row)) {
    chosen_ = Chosen::Key;
    chosenKey_ = Attr(record, GbkToUtf8(KeyField()).c_str());
    chosenNode_ = record.internal_object();
  } else {
    chosen_ = Chosen::Row;  // a row without a record chooses nothing
    chosenKey_.clear();
    chosenNode_ = nullptr;
  }
}

int TXMLGrid::ChosenRowNow() {
  const std::string field = GbkToUtf8(KeyField());
  auto same = [&](pugi::xml_node record) { return record && chosenKey_ == Attr(record, field.c_str()); };
  // While an order is still to be made, a key that stands once is placed where that order will
  // put its record, without making it: a reload that is sorted next orders its records once.
  if (orderPending_ && !grouped_) {
    int row = -1;
    if (PendingChosenRow(row)) return row;
  }
  // Mostly it stands where it stood, or it moved with its node; duplicates of a key stay apart.
  if (chosenNode_) {
    pugi::xml_node there = RecordAt(chosenRow_);
    if (there.internal_object() == chosenNode_ && same(there)) return chosenRow_;
    for (int r = FirstDataRow; r < rowCount_; ++r) {
      pugi::xml_node record = RecordAt(r);
      if (record.internal_object() == chosenNode_ && same(record)) return r;
    }
  }
  // A key that stands once among the records: its record comes from the key index and only its
  // node is looked for among the rows.
  EnsureIndex();
  if (!indexDuplicates_ && !grouped_) {
    if (pugi::xml_node record = FindByKey(chosenKey_)) {
      if (orderPending_) EnsureOrder();
      auto at = std::find(shown_.begin(), shown_.end(), record.internal_object());
      if (at != shown_.end()) {
        const int row = recordRow0_ + static_cast<int>(at - shown_.begin());
        if (row < rowCount_ && RecordAt(row) == record) return row;
      }
    }
  } else {
    for (int r = FirstDataRow; r < rowCount_; ++r)
      if (same(RecordAt(r))) return r;
  }
  if (!chosenNode_) {
    // A key given from outside may be the key cell's text as shown.
    for (int r = FirstDataRow; r < rowCount_; ++r)
      if (r != SumRow && RecordAt(r) && CellUtf8(KeyColumn, r) == chosenKey_) return r;
  }
  return -1;
}

void TXMLGrid::PlaceChosen() {
  if (SelectedRow != chosenRow_) {
    // A row set from outside chooses its record.
    ChooseRow(SelectedRow);
    if (chosen_ == Chosen::Key) return;
  }
  switch (chosen_) {
    case Chosen::Row:
      SelectedRow = chosenRow_ = std::min(SelectedRow, LastDataRow());
      // The row reported to the window is the one it holds from now on.
      if (OnRowSelect)
        if (SelectableRecord(SelectedRow)) ChooseRow(SelectedRow);
      break;
    case Chosen::Key: {
      const int row = ChosenRowNow();
      if (row >= 0) {
        SelectedRow = chosenRow_ = row;
        chosenNode_ = RecordAt(row).internal_object();
        chosenKey_ = Attr(RecordAt(row), GbkToUtf8(KeyField()).c_str());
      } else {
        chosen_ = Chosen::None;
        chosenKey_.clear();
        chosenNode_ = nullptr;
        SelectedRow = chosenRow_ = -1;
      }
      break;
    }
    case Chosen::None: SelectedRow = chosenRow_ = -1; break;
  }
}

void TXMLGrid::RestoreSelection(const AnsiString& keyCell) {
  if (!keyCell.empty()) {
    chosen_ = Chosen::Key;
    chosenKey_ = GbkToUtf8(keyCell);
    chosenNode_ = nullptr;
    chosenRow_ = SelectedRow;
  }
  const int before = SelectedRow;
  PlaceChosen();
  PreviousRow = SelectedRow;
  if (SelectedRow > 1 || SelectedRow != before) RepaintAll();
  if (OnRowSelect) OnRowSelect(this, KeyColumn, SelectedRow, RowRecord(SelectedRow));
}

AnsiString TXMLGrid::SelectedKey() const { return chosen_ == Chosen::Key ? Utf8ToGbk(chosenKey_) : AnsiString(); }

void TXMLGrid::ChooseKey(const AnsiString& key) {
  chosen_ = key.empty() ? Chosen::None : Chosen::Key;
  chosenKey_ = GbkToUtf8(key);
  chosenNode_ = nullptr;
  if (key.empty()) {
    SelectedRow = -1;
    RepaintAll();
  }
  chosenRow_ = SelectedRow;
}

bool TXMLGrid::SelectKey(const AnsiString& key) {
  if (key.empty()) return false;
  RestoreSelection(key);
  return HasSelectedRecord();
}

AnsiString TXMLGrid::RowRecord(int row) { return RecordXml(SelectableRecord(row)); }

AnsiString TXMLGrid::RecordAtPoint(const QPoint& at, QPoint* cell) {
  const QPoint c = CellAt(at.x(), at.y());
  if (cell) *cell = c;
  return c.x() < 0 ? RecordXml(pugi::xml_node()) : RowRecord(c.y());
}
