// pugixml in its compact form, built from the library's own source, with the field reads of
// XmlValue.h, and its value write, which needs to know where a value's text lives.
#include <cstring>

#include "pugixml.cpp"

#include "XmlFields.inl"
#include "XmlValue.h"

namespace xmlvalue {

Written Write(pugi::xml_attribute attribute, const char* value, size_t length) {
  using namespace pugi::impl;
  pugi::xml_attribute_struct* a = attribute.internal_object();
  if (!a) return Written::kNoMemory;
  auto set = [&] { return attribute.set_value(value, length) ? Written::kWritten : Written::kNoMemory; };
  char* text = a->value;
  if (!text) return length == 0 ? Written::kSame : set();
  // the part the two values share (a NUL in text ends it)
  size_t same = 0;
  while (same < length && text[same] == value[same]) ++same;
  if (same == length && text[same] == 0) return Written::kSame;
  if (a->header & xml_memory_page_contents_shared_mask) return set();
  size_t old = same;
  while (text[old]) ++old;
  size_t room = old;
  if (a->header & xml_memory_page_value_allocated_mask) {
    // a string of its own: the size it was allocated with (none told for one of a whole page)
    const xml_memory_string_header* header = reinterpret_cast<const xml_memory_string_header*>(text) - 1;
    if (header->full_size) room = header->full_size * xml_memory_block_alignment - sizeof(*header) - 1;
  } else {
    // a value in the parsed text: the parser leaves a blank, "/" or ">" after its end, and a
    // shorter value written here zeroes what it leaves, so the zeros after the end are room
    while (text[room + 1] == 0) ++room;
  }
  if (length > room) return set();
  std::memmove(text + same, value + same, length - same);
  for (size_t k = length; k < old; ++k) text[k] = 0;
  text[length] = 0;
  return Written::kWritten;
}

}  // namespace xmlvalue
