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
#include "XmlGbk.h"
#include "XmlRecords.h"
#include "XslPatterns.h"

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

void TXMLGrid::LoadXml(const AnsiString& text) {
  if (text.empty() || text == "0") return;
  try {
    ::XmlNode root = GridRecordsOf(text, "LoadXml");
    ThrowIfFalse(!root.IsNull(), "LoadXml: root is null!");
    root_ = root;
    InvalidateIndex();
    NoteStructureChanged();
    if (!groupField_.empty())
      for (pugi::xml_node r = root.PugiNode().child("Record"); r; r = r.next_sibling("Record")) MarkFalse(r);
    Refresh();
  } catch (const std::exception& e) {
    WriteLogLine("LoadXml: " + AnsiString(e.what()));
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
    ::XmlNode root = CreateDOM(text).DocumentElement();
    ThrowIfFalse(!root.IsNull(), "UpdateRecords: newRoot is null!");
    UpdateRecordsFrom(root, fields, exceptFields);
  } catch (...) {
  }
}

// Fetches from memory, a few records ahead of their update, each record's index slot, the stored
// record it finds there, that record's attributes and its text, so that the updates do not wait
// on memory one after the other. What it finds is only a hint for the cache: every record is
// looked up again when it is updated, and no stored record is removed while the updates run.
class TXMLGrid::RecordPrefetch {
 public:
  RecordPrefetch(TXMLGrid& grid, const std::vector<pugi::xml_node>& records, const char* key)
      : grid_(grid), records_(records), key_(key) {}

  // Called before record i is updated.
  void Fetch(size_t i) {
    const std::vector<IndexEntry>& index = grid_.index_;
    const size_t mask = index.size() - 1;
    if (Has(i, kSlot)) __builtin_prefetch(&index[ReadKey(i + kSlot).hash & mask]);
    if (Has(i, kNode)) {
      Stage& s = At(i, kNode);
      size_t slot = s.hash & mask;
      for (int probes = 0; index[slot].node && index[slot].hash != s.hash && probes < 4; ++probes) slot = (slot + 1) & mask;
      s.node = index[slot].hash == s.hash ? index[slot].node : nullptr;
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

  // The key of record i and its hash, as read when its slot was fetched.
  const char* KeyOf(size_t i, size_t& hash) {
    Stage& s = ring_[i % kRing].record == i ? ring_[i % kRing] : ReadKey(i);
    hash = s.hash;
    return s.key;
  }

 private:
  static constexpr size_t kSlot = 16, kNode = 12, kAttributes = 8, kText = 4, kRing = 32;
  struct Stage {
    size_t record = SIZE_MAX;
    const char* key = nullptr;
    size_t hash = 0;
    pugi::xml_node_struct* node = nullptr;
    pugi::xml_attribute_struct* first = nullptr;
  };
  bool Has(size_t i, size_t ahead) const { return i + ahead < records_.size(); }
  // Reads record i's key and its hash into its stage.
  Stage& ReadKey(size_t i) {
    Stage& s = ring_[i % kRing];
    s.record = i;
    s.key = ReadField(records_[i], key_, start_, end_);
    s.hash = HashText(s.key);
    return s;
  }
  Stage& At(size_t i, size_t ahead) { return ring_[(i + ahead) % kRing]; }

  TXMLGrid& grid_;
  const std::vector<pugi::xml_node>& records_;
  const char* key_;
  int start_ = -1, end_ = -1;
  std::array<Stage, kRing> ring_{};
};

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
    // The index is made for the key once; nothing below makes it invalid or changes its field.
    EnsureIndex();
    std::vector<pugi::xml_node> records;
    for (pugi::xml_node r = root.PugiNode().child("Record"); r; r = r.next_sibling("Record")) records.push_back(r);
    RecordPrefetch ahead(*this, records, key.c_str());
    std::vector<FieldRole> roles;
    for (const std::string& n : utf8) roles.push_back(RoleOf(n.c_str()));
    struct Positions {
      int storedStart = -1, storedEnd = -1, newStart = -1, newEnd = -1;
    };
    std::vector<Positions> at(utf8.size());
    for (size_t i = 0; i < records.size(); ++i) {
      ahead.Fetch(i);
      pugi::xml_node r = records[i];
      if (mark) MarkFalse(r);
      size_t hash = 0;
      const char* k = ahead.KeyOf(i, hash);
      pugi::xml_node stored(IndexSlot(k, hash).node);
      if (stored) {
        // Each field is taken at the position it had in the record before (the records of a
        // grid and of a batch hold their fields in one order): one comparison confirms it, and
        // only a record of another order is searched.
        for (size_t f = 0; f < utf8.size(); ++f) {
          const char* n = utf8[f].c_str();
          pugi::xml_attribute a = FindField(stored, n, at[f].storedStart, at[f].storedEnd);
          if (a) SetRecordField(stored, a, roles[f], ReadField(r, n, at[f].newStart, at[f].newEnd));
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
