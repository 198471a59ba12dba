// The field reads of XmlValue.h, on pugixml's public interface. Included once: by the compact
// build's unit of the library (compact/), or else by XmlValue.cpp.
#include <cstring>

#include "XmlValue.h"

namespace xmlvalue {

// (flatten: the library's accessors, compiled in the same unit, are built into each read.)
[[gnu::flatten]] bool Named(pugi::xml_attribute a, const char* name) { return std::strcmp(a.name(), name) == 0; }

[[gnu::flatten]] pugi::xml_attribute Skip(pugi::xml_attribute a, int steps) {
  for (; steps > 0 && a; --steps) a = a.next_attribute();
  return a;
}

[[gnu::flatten]] pugi::xml_attribute FindField(pugi::xml_node record, const char* name, int& fromStart, int& fromEnd) {
  pugi::xml_attribute a;
  if (fromStart >= 0 && fromStart <= fromEnd) {
    a = Skip(record.first_attribute(), fromStart);
  } else if (fromEnd >= 0) {
    a = record.last_attribute();
    for (int k = 0; k < fromEnd && a; ++k) a = a.previous_attribute();
  }
  if (a && std::strcmp(a.name(), name) == 0) return a;
  pugi::xml_attribute found;
  int position = 0, count = 0;
  for (a = record.first_attribute(); a; a = a.next_attribute(), ++count) {
    if (!found && std::strcmp(a.name(), name) == 0) {
      found = a;
      position = count;
    }
  }
  if (!found) return found;
  fromStart = position;
  fromEnd = count - 1 - position;
  return found;
}

}  // namespace xmlvalue
