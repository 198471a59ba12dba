// The records of a keyed update as the update reads them: for each record the value of the key,
// then those of the fields it writes (UTF-8, null where the record has none), and the key's hash.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "XmlDom.h"

namespace xmlgrid {

class UpdateBatch {
 public:
  // names: the key's field first, then the fields to write (UTF-8, each once).
  explicit UpdateBatch(std::vector<std::string> names);

  size_t Width() const { return names_.size(); }
  size_t size() const { return hashes_.size(); }
  const char* Name(size_t f) const { return names_[f].c_str(); }
  // Record i's values, Width() of them.
  const char* const* Values(size_t i) const { return &values_[i * names_.size()]; }
  size_t Hash(size_t i) const { return hashes_[i]; }

  // Reads the records of text (GBK) straight from it, when it is nothing but a Root element of
  // empty Record elements whose attribute values are plain text: characters, no reference and no
  // character below a blank. False, and nothing read, for any other text: a document reads it.
  bool ReadText(std::string_view text);
  // Reads records of a document.
  void ReadRecords(const std::vector<pugi::xml_node>& records);

 private:
  // The field of the attribute name at position of a record; Width() when it is none. The field
  // last found at that position is tried first (the records of a batch hold their fields in
  // one order), and only a name found elsewhere is searched.
  size_t Field(size_t position, std::string_view name);
  // The field last found at position when the text at p names it (p then past the name);
  // Width() when it does not.
  size_t Expected(size_t position, char*& p) const;
  // Record values (Width() of them, at the end of values_) read: its hash.
  void Finish();

  std::vector<std::string> names_;
  std::vector<uint64_t> nameWords_, nameMasks_;  // a name's first eight bytes, and which of them it has
  std::vector<size_t> at_;  // attribute position -> the field last found there
  std::vector<const char*> values_;
  std::vector<size_t> hashes_;
  std::string text_;                // the text read, each value ended by a NUL
  std::deque<std::string> utf8_;    // the values that are no ASCII, in UTF-8
};

}  // namespace xmlgrid
