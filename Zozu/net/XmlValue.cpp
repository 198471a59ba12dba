#include "XmlValue.h"

#include <cstring>

// With the installed library, which keeps no room a value could grow back into, pugixml writes
// every value; the compact build defines the write beside the library (compact/).
#ifndef PUGIXML_COMPACT
#include "XmlFields.inl"

namespace xmlvalue {

Written Write(pugi::xml_attribute a, const char* value, size_t length) {
  if (!a) return Written::kNoMemory;
  const char* old = a.value();
  if (std::strlen(old) == length && std::memcmp(old, value, length) == 0) return Written::kSame;
  return a.set_value(value, length) ? Written::kWritten : Written::kNoMemory;
}

}  // namespace xmlvalue
#endif
