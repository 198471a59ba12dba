// A set of record nodes: open addressing with linear probing, so that adding a record and
// looking one up cost the same however many records it holds.
#pragma once

#include <cstddef>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

namespace xmlgrid {

// For backward-shift deletion from a linear-probing table: whether the entry at slot j, whose
// home slot is home, stays where it is when slot hole (before j on its probe chain) is emptied.
inline bool HomeBetween(size_t home, size_t hole, size_t j) {
  return hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
}

class RecordSet {
 public:
  void insert(pugi::xml_node_struct* n);
  size_t count(pugi::xml_node_struct* n) const;
  void erase(pugi::xml_node_struct* n);
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // Empties the set; its room shrinks back when the last batch of records used little of it.
  void clear();

 private:
  size_t Home(pugi::xml_node_struct* n) const;
  std::vector<pugi::xml_node_struct*> slots_;
  size_t count_ = 0;
  pugi::xml_node_struct* last_ = nullptr;  // the record added last (one record, several fields)
};

}  // namespace xmlgrid
