// TXMLGrid: record updates and alarms.
#include "XmlGrid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string_view>

#include "Exceptions.h"
#include "Messages.h"
#include "RecordText.h"
#include "SysServices.h"
#include "Validators.h"
#include "XmlBuffer.h"
#include "XmlGbk.h"
#include "XmlRecords.h"
#include "XslPatterns.h"

#include "UpdateBatch.h"
#include "XmlGridShared.h"

using namespace xmlgrid;

// ---------------------------------------------------------------------------------------------
// Record updates and alarms

namespace {

// The records of a text that does not parse as a whole, each parsed on its own: the ones that
// parse make the document, every other one is logged and left out. The pieces are cut before
// every "<Record"; the root's end tag is cut off the last one.
::XmlNode GridRecordsOneByOne(const AnsiString& text, const char* operation) {
  std::vector<std::string_view> pieces;
  const std::string_view all(text);
  size_t at = all.find("<Record");
  if (at == std::string_view::npos) {
    WriteLogLine(AnsiString(operation) + ": no record in the text refused: " + text.substr(0, 200));
    return ::XmlNode();
  }
  while (at != std::string_view::npos) {
    const size_t next = all.find("<Record", at + 1);
    std::string_view piece = all.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at);
    if (next == std::string_view::npos) piece = piece.substr(0, std::min(piece.size(), piece.rfind("</")));
    pieces.push_back(piece);
    at = next;
  }
  AnsiString kept = "<Root>";
  for (std::string_view piece : pieces) {
    const AnsiString record(piece);
    try {
      if (!CreateDOM(record).DocumentElement().IsNull()) {
        kept += record;
        continue;
      }
    } catch (const AppException&) {
    }
    WriteLogLine(AnsiString(operation) + ": record refused, it is no XML: " + record.substr(0, 200));
  }
  return CreateDOM(kept + "</Root>").DocumentElement();
}

// The root element of a grid's text; a text that is no XML gives the records that are.
::XmlNode GridRecordsOf(const AnsiString& text, const char* operation) {
  try {
    return CreateDOM(text).DocumentElement();
  } catch (const AppException&) {
    return GridRecordsOneByOne(text, operation);
  }
}

}  // namespace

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
    // key is held already is dropped unless duplicates are allowed. Each record's slot is
    // fetched from memory a few records ahead of its probe, so that the probes do not wait on
    // memory one after the other; the records are still taken in document order.
    indexField_ = key;
    ResetIndex(records);
    constexpr size_t kAhead = 8;
    struct Pending {
      pugi::xml_node_struct* node;
      const char* key;
      size_t hash;
    };
    std::array<Pending, kAhead> ahead{};
    const size_t mask = index_.size() - 1;
    auto take = [&](const Pending& p) {
      pugi::xml_node r(p.node);
      IndexEntry& slot = IndexSlot(p.key, p.hash);
      if (!slot.node) {
        slot.node = p.node;
        ++indexCount_;
      } else if (drop) {
        newRoot.remove_child(r);
      } else {
        indexDuplicates_ = true;  // the first in document order stays
      }
    };
    size_t n = 0;
    for (pugi::xml_node r = newRoot.first_child(); r; ++n) {
      pugi::xml_node next = r.next_sibling();
      if (mark) MarkFalse(r);
      Pending& p = ahead[n % kAhead];
      if (n >= kAhead) take(p);
      const char* k = IndexKey(r);
      p = {r.internal_object(), k, HashText(k)};
      __builtin_prefetch(&index_[p.hash & mask]);
      r = next;
    }
    for (size_t i = n > kAhead ? n - kAhead : 0; i < n; ++i) take(ahead[i % kAhead]);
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

void TXMLGrid::LoadRecordsOf(const ::XmlNode& root) {
  root_ = root;
  InvalidateIndex();
  NoteStructureChanged();
  if (!groupField_.empty())
    for (pugi::xml_node r = root.PugiNode().child("Record"); r; r = r.next_sibling("Record")) MarkFalse(r);
  Refresh();
}

void TXMLGrid::LoadXml(const AnsiString& text) {
  if (text.empty() || text == "0") return;
  try {
    ::XmlNode root = GridRecordsOf(text, "LoadXml");
    ThrowIfFalse(!root.IsNull(), "LoadXml: root is null!");
    LoadRecordsOf(root);
  } catch (const std::exception& e) {
    WriteLogLine("LoadXml: " + AnsiString(e.what()));
  }
}

void TXMLGrid::LoadXml(XmlBuffer&& utf8Text) {
  if (utf8Text.size() == 0) return;
  try {
    const ::XmlNode doc = ParseXml(std::move(utf8Text), true);
    ::XmlNode root = doc.IsNull() ? ::XmlNode() : doc.DocumentElement();
    ThrowIfFalse(!root.IsNull(), "LoadXml: the text is no XML");
    LoadRecordsOf(root);
  } catch (const std::exception& e) {
    WriteLogLine("LoadXml: " + AnsiString(e.what()));
  }
}

void TXMLGrid::PrependRecords(const AnsiString& text) {
  if (text.empty() || text == "0") return;
  pugi::xml_node target = root_.PugiNode();
  pugi::xml_node first = target.first_child();
  if (!first) {
    LoadXml(text);
    return;
  }
  try {
    ::XmlNode root = GridRecordsOf(text, "PrependRecords");
    ThrowIfFalse(!root.IsNull(), "PrependRecords: root is null!");
    for (pugi::xml_node r = root.PugiNode().first_child(); r; r = r.next_sibling()) {
      if (r.type() != pugi::node_element) continue;
      pugi::xml_node kept = target.insert_copy_before(r, first);
      if (!groupField_.empty() && std::strcmp(kept.name(), "Record") == 0) MarkFalse(kept);
    }
    // The first record of a key held twice may now be another one.
    InvalidateIndex();
    NoteStructureChanged();
    Refresh();
  } catch (const std::exception& e) {
    WriteLogLine("PrependRecords: " + AnsiString(e.what()));
  }
}

void TXMLGrid::RemoveRecords(const AnsiString& text) {
  if (text.empty()) return;
  try {
    ::XmlNode root = GridRecordsOf(text, "RemoveRecords");
    ThrowIfFalse(!root.IsNull(), "RemoveRecords: rcd is null!");
    RemoveRecordsFrom(root);
  } catch (const std::exception& e) {
    WriteLogLine("RemoveRecords: " + AnsiString(e.what()));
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
    // A text of plain records is read as it stands, and a document is made of it only for a
    // record that is not stored yet; any other text, and every text of a grid that checks its
    // alarms on the records of an update, is read as a document.
    if (!OnAlarm || alarmTriggers_.empty()) {
      UpdateBatch batch(UpdateFieldNames(fields, exceptFields));
      if (batch.ReadText(text)) {
        ::XmlNode root;
        std::vector<pugi::xml_node> records;
        ApplyUpdates(batch, [&](size_t i) {
          if (records.empty()) {
            root = CreateDOM(text).DocumentElement();
            for (pugi::xml_node r = root.PugiNode().child("Record"); r; r = r.next_sibling("Record")) records.push_back(r);
          }
          return records.at(i);
        });
        return;
      }
    }
    ::XmlNode root = CreateDOM(text).DocumentElement();
    ThrowIfFalse(!root.IsNull(), "UpdateRecords: newRoot is null!");
    UpdateRecordsFrom(root, fields, exceptFields);
  } catch (...) {
  }
}

void TXMLGrid::UpdateRecordsFrom(const ::XmlNode& root, const AnsiString& fields, const AnsiString& exceptFields) {
  try {
    UpdateBatch batch(UpdateFieldNames(fields, exceptFields));
    std::vector<pugi::xml_node> records;
    for (pugi::xml_node r = root.PugiNode().child("Record"); r; r = r.next_sibling("Record")) records.push_back(r);
    batch.ReadRecords(records);
    ApplyUpdates(batch, [&records](size_t i) { return records[i]; });
    CheckAlarms(root);
  } catch (...) {
  }
}

std::vector<std::string> TXMLGrid::UpdateFieldNames(const AnsiString& fields, const AnsiString& exceptFields) const {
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
  // The key, then the fields to write (UTF-8), each once: the key written again or a field
  // written twice would write the value it already holds.
  std::vector<std::string> utf8{GbkToUtf8(KeyField())};
  for (const AnsiString& n : names)
    if (std::string u = GbkToUtf8(n); std::find(utf8.begin(), utf8.end(), u) == utf8.end()) utf8.push_back(std::move(u));
  return utf8;
}

namespace {

// The attributes of stored records that an update writes, found in one walk of a record: each
// field is tried where the last record held it, and searched only where it is not there.
class StoredFields {
 public:
  explicit StoredFields(size_t count) : at_(count, -1), order_(count) {
    for (size_t f = 0; f < count; ++f) order_[f] = f;
  }
  // The attributes of the fields of batch from the field first in record, null where it has none.
  void Find(pugi::xml_node record, const UpdateBatch& batch, size_t first, pugi::xml_attribute* out) {
    pugi::xml_attribute a = record.first_attribute();
    int position = 0;
    bool moved = false;
    for (size_t f : order_) {
      if (f < first) continue;
      const char* name = batch.Name(f);
      if (at_[f] >= position) {
        a = xmlvalue::Skip(a, at_[f] - position);
        position = at_[f];
        if (a && xmlvalue::Named(a, name)) {
          out[f] = a;
          continue;
        }
      }
      // Not where it was: searched, and the walk starts again from the first attribute.
      int fromStart = -1, fromEnd = -1;
      out[f] = FindField(record, name, fromStart, fromEnd);
      if (out[f] && at_[f] != fromStart) {
        at_[f] = fromStart;
        moved = true;
      }
      a = record.first_attribute();
      position = 0;
    }
    if (moved) std::stable_sort(order_.begin(), order_.end(), [this](size_t x, size_t y) { return at_[x] < at_[y]; });
  }

 private:
  std::vector<int> at_;
  std::vector<size_t> order_;
};

}  // namespace

// Fetches from memory, a few records ahead of their update, each record's index slot, the
// stored record it finds there, that record's attributes and its text, so that the updates do
// not wait on memory one after the other. What it finds in the index is only a hint for the
// cache: every record is looked up again when it is updated, and no stored record is removed
// while the updates run.
class TXMLGrid::RecordPrefetch {
 public:
  RecordPrefetch(const std::vector<IndexEntry>& index, const UpdateBatch& batch) : index_(index), batch_(batch) {}

  // Called before record i is updated.
  void Fetch(size_t i) {
    const size_t mask = index_.size() - 1;
    if (Has(i, kSlot)) __builtin_prefetch(&index_[batch_.Hash(i + kSlot) & mask]);
    if (Has(i, kNode)) {
      Stage& s = At(i, kNode);
      const size_t hash = batch_.Hash(i + kNode);
      size_t slot = hash & mask;
      for (int probes = 0; index_[slot].node && index_[slot].hash != hash && probes < 4; ++probes) slot = (slot + 1) & mask;
      s.node = index_[slot].hash == hash ? index_[slot].node : nullptr;
      if (s.node) __builtin_prefetch(s.node);
    }
    if (Has(i, kAttributes)) {
      Stage& s = At(i, kAttributes);
      s.first = s.node ? pugi::xml_node(s.node).first_attribute().internal_object() : nullptr;
      if (s.first) {
        const char* a = reinterpret_cast<const char*>(s.first);
        for (int line = 0; line < 4; ++line) __builtin_prefetch(a + 64 * line);
      }
    }
    if (Has(i, kText)) {
      Stage& s = At(i, kText);
      if (s.first) {
        const char* text = pugi::xml_attribute(s.first).name();
        for (int line = 0; line < 5; ++line) __builtin_prefetch(text + 64 * line);
      }
    }
  }

 private:
  static constexpr size_t kSlot = 16, kNode = 12, kAttributes = 8, kText = 4, kRing = 16;
  struct Stage {
    pugi::xml_node_struct* node = nullptr;
    pugi::xml_attribute_struct* first = nullptr;
  };
  bool Has(size_t i, size_t ahead) const { return i + ahead < batch_.size(); }
  Stage& At(size_t i, size_t ahead) { return ring_[(i + ahead) % kRing]; }

  const std::vector<IndexEntry>& index_;
  const UpdateBatch& batch_;
  std::array<Stage, kRing> ring_{};
};

void TXMLGrid::ApplyUpdates(const UpdateBatch& batch, const std::function<pugi::xml_node(size_t)>& recordOf) {
  const bool mark = Groups();
  pugi::xml_node target = root_.PugiNode();
  // The index is made for the key once; nothing below makes it invalid or changes its field.
  EnsureIndex();
  std::vector<FieldRole> roles;
  for (size_t f = 0; f < batch.Width(); ++f) {
    roles.push_back(RoleOf(batch.Name(f)));
    roles.back().column = ColumnShowing(batch.Name(f));
  }
  StoredFields storedAt(batch.Width());
  std::vector<pugi::xml_attribute> attributes(batch.Width());
  RecordPrefetch ahead(index_, batch);
  for (size_t i = 0; i < batch.size(); ++i) {
    ahead.Fetch(i);
    const char* const* values = batch.Values(i);
    pugi::xml_node stored(IndexSlot(values[0] ? values[0] : "", batch.Hash(i)).node);
    if (stored) {
      storedAt.Find(stored, batch, 1, attributes.data());
      for (size_t f = 1; f < batch.Width(); ++f)
        if (attributes[f]) SetRecordField(stored, attributes[f], roles[f], values[f] ? values[f] : "");
    } else {
      pugi::xml_node r = recordOf(i);
      if (mark) MarkFalse(r);
      IndexInsert(target.append_copy(r));
      NoteStructureChanged();
    }
  }
  Refresh();
}

void TXMLGrid::SetFieldValueQuiet(const AnsiString& condition, const AnsiString& field, const AnsiString& value) {
  try {
    if (condition.empty()) return;
    SetFieldWhere(condition, field, value);
    Empty = IsEmpty();
  } catch (...) {
  }
}

// The records a condition names (one record's values, so not kept compiled) take the value.
void TXMLGrid::SetFieldWhere(const AnsiString& condition, const AnsiString& field, const AnsiString& value) {
  const std::string f = GbkToUtf8(field), v = GbkToUtf8(value);
  for (pugi::xml_node r : SelectWhere(root_.PugiNode(), BuildGridFilter(condition), false)) SetRecordField(r, f.c_str(), v.c_str());
}

void TXMLGrid::SetFieldValue(const AnsiString& condition, const AnsiString& field, const AnsiString& value) {
  try {
    if (condition.empty()) return;
    SetFieldWhere(condition, field, value);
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

// The record the selected row shows; a row that shows none by the key cell. (The key column
// may be hidden or its text formatted, so its cell is not always the record's key.)
AnsiString TXMLGrid::GetCurrentRecord() {
  if (SelectedRow < 0) return RecordXml(pugi::xml_node());  // nothing selected
  if (pugi::xml_node shown = RecordAt(SelectedRow)) return RecordXml(shown);
  return RecordXml(FindByKey(CellUtf8(KeyColumn, SelectedRow)));
}

AnsiString TXMLGrid::GetCurrentRecordInGroup() {
  if (SelectedRow < 0) return RecordXml(pugi::xml_node());
  if (pugi::xml_node shown = RecordAt(SelectedRow)) return RecordXml(shown);
  return RecordXml(FindByKey(GbkToUtf8(GetGroupedCellValue(KeyColumn, SelectedRow))));
}
