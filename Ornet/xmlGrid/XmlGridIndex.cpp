// TXMLGrid: the key index over the records.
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
#include "XmlValue.h"
#include "XslPatterns.h"

#include "XmlGridShared.h"

using namespace xmlgrid;

// ---------------------------------------------------------------------------------------------
// Key index

void TXMLGrid::ResetIndex(size_t records) {
  // The capacity stays a power of two so that `& mask` can stand in for a modulo, and it leaves at
  // least half of the slots empty. For 100 records the loop needs 216 slots and stops at 256.
  size_t capacity = 16;
  while (capacity < records * 2 + 16) capacity <<= 1;
  index_.assign(capacity, IndexEntry{});
  indexCount_ = 0;
  indexDuplicates_ = false;
  indexValid_ = true;
}

// Rebuilds the table only when it is marked invalid or the key column now names another field.
// Records go in by document order, so of several with one key the first takes the slot.
void TXMLGrid::EnsureIndex() {
  const std::string field = GbkToUtf8(KeyField());
  if (indexValid_ && indexField_ == field) return;
  indexField_ = field;
  size_t n = 0;
  for (pugi::xml_node r = root_.PugiNode().child("Record"); r; r = r.next_sibling("Record")) ++n;
  ResetIndex(n);
  for (pugi::xml_node r = root_.PugiNode().child("Record"); r; r = r.next_sibling("Record")) IndexInsert(r);
}

TXMLGrid::IndexEntry& TXMLGrid::IndexSlot(const char* key) { return IndexSlot(key, HashText(key)); }

// Linear probing: gives the slot that holds the key, or the empty slot where the key would go. The
// table must be non-empty and have a free slot, or the loop would not end. The reference holds
// only until index_ is resized.
TXMLGrid::IndexEntry& TXMLGrid::IndexSlot(const char* key, size_t hash) {
  const size_t mask = index_.size() - 1;
  size_t i = hash & mask;
  // The stored hashes spare most probes a look at another record.
  while (index_[i].node &&
         (index_[i].hash != hash || std::strcmp(key, IndexKey(pugi::xml_node(index_[i].node))) != 0))
    i = (i + 1) & mask;
  if (!index_[i].node) index_[i].hash = hash;  // ready for the record that takes it
  return index_[i];
}

// A record without the field reads as "", so all such records share one key. The two position
// members go in by reference and carry over from one record to the next.
const char* TXMLGrid::IndexKey(pugi::xml_node record) {
  return ReadField(record, indexField_.c_str(), keyFromStart_, keyFromEnd_);
}

// An absent key ends at an empty slot, whose null node becomes a null xml_node.
pugi::xml_node TXMLGrid::FindByKey(const std::string& keyUtf8) {
  EnsureIndex();
  return pugi::xml_node(IndexSlot(keyUtf8.c_str()).node);
}

void TXMLGrid::IndexInsert(pugi::xml_node record) {
  if (!indexValid_) return;
  // Grows before the table is more than half full: with 16 slots the ninth record doubles it to
  // 32. The entries already have distinct keys, so their stored hashes are enough to place them
  // again without reading a record.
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

// Must run while the record still holds its old key and still stands among its siblings, as both
// are read here.
void TXMLGrid::IndexErase(pugi::xml_node record) {
  if (!indexValid_) return;
  const char* key = Attr(record, indexField_.c_str());
  const size_t mask = index_.size() - 1;
  const size_t hash = HashText(key);
  size_t i = hash & mask;
  for (; index_[i].node; i = (i + 1) & mask)
    if (index_[i].hash == hash && std::strcmp(key, Attr(pugi::xml_node(index_[i].node), indexField_.c_str())) == 0) break;
  // A duplicate that never took the slot has nothing to remove.
  if (!index_[i].node || index_[i].node != record.internal_object()) return;
  pugi::xml_node next;
  if (indexDuplicates_)
    for (pugi::xml_node r = record.next_sibling("Record"); r && !next; r = r.next_sibling("Record"))
      if (std::strcmp(key, Attr(r, indexField_.c_str())) == 0) next = r;
  // The next record of the same key inherits the slot. The hash and the count stay as they are.
  if (next) {
    index_[i].node = next.internal_object();
    return;
  }
  // Backward-shift deletion keeps every probe chain whole.
  size_t hole = i;
  // Lookups stop at the first empty slot. If two keys with home slot 3 sit in 3 and 4, just
  // clearing slot 3 would hide the one in 4.
  for (size_t j = (hole + 1) & mask; index_[j].node; j = (j + 1) & mask) {
    if (!HomeBetween(index_[j].hash & mask, hole, j)) {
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
  return SetRecordField(record, a, RoleOf(fieldUtf8), valueUtf8);
}

TXMLGrid::FieldRole TXMLGrid::RoleOf(const char* fieldUtf8) const {
  FieldRole role;
  role.key = indexValid_ && indexField_ == fieldUtf8;
  // Under a filter or grouping a change to any field may alter which rows show or where, not only
  // a change to a sort key.
  role.ordersView = !filter_.empty() || Groups();
  for (const std::string& field : viewKeyFields_)
    if (field == fieldUtf8) role.ordersView = true;
  return role;
}

// Returns true only when the stored value changed; a missing attribute is not added.
bool TXMLGrid::SetRecordField(pugi::xml_node record, pugi::xml_attribute a, FieldRole role, const char* valueUtf8) {
  if (!a) return false;
  // Here the comparison comes before the write, because ordering and erasing both need the old
  // value and are wasted on an equal one.
  if (role.key || orderPending_) {
    if (std::strcmp(a.value(), valueUtf8) == 0) return false;
    EnsureOrder();  // the order asked for is the one of the values before the change
    if (role.key) IndexErase(record);  // the key's slot is found by the value it holds
    xmlvalue::Write(a, valueUtf8, std::strlen(valueUtf8));
    if (role.key) IndexInsert(record);
  } else if (xmlvalue::Write(a, valueUtf8, std::strlen(valueUtf8)) != xmlvalue::Written::kWritten) {
    return false;
  }
  dirty_.insert(record.internal_object());
  if (role.column == kAllColumns) dirtyAllColumns_ = true;
  else if (role.column >= 0 && std::find(dirtyColumns_.begin(), dirtyColumns_.end(), role.column) == dirtyColumns_.end())
    dirtyColumns_.push_back(role.column);
  // Makes the next SortRecords gather and order the records again instead of keeping its rows.
  if (role.ordersView) orderDirty_ = true;
  return true;
}

// Column 0 is the indicator, so the search starts at 1. A field shown in columns 2 and 5 gives
// kAllColumns, since one number cannot name both.
int TXMLGrid::ColumnShowing(const char* fieldUtf8) const {
  int found = kNoColumn;
  for (int c = 1; TXMLGridColumn* column = ColumnAtInner(c); ++c) {
    if (column->FieldUtf8() != fieldUtf8) continue;
    if (found != kNoColumn) return kAllColumns;
    found = c;
  }
  return found;
}

void TXMLGrid::NoteStructureChanged() {
  orderDirty_ = true;
  viewValid_ = false;
  // The rows are rebuilt before they are read again; records of the old order may be gone.
  orderPending_ = false;
  // Keeps PendingChosenRow from reading placedNode_, whose record may have been removed.
  placedRow_ = -1;
}
