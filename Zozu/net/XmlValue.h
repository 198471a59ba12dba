// The fields of records held as XML attributes: values written where they stand, and fields
// read by the place the records mostly hold them at.
#pragma once

#include <cstddef>

#include <pugixml.hpp>

namespace xmlvalue {

enum class Written { kSame, kWritten, kNoMemory };

// Sets a's value to the length bytes of value (no NUL among them); kSame, and nothing written,
// when a holds that value already. A value is written over the old one when it fits the room
// the attribute's text was first given (a parsed value's place in the document's text, a
// written one's allocation), which a shorter value does not give up: a value that shrinks and
// grows back keeps its place. Elsewhere, and for text two nodes share, pugixml writes it.
Written Write(pugi::xml_attribute a, const char* value, size_t length);

// Reading fields of many records that mostly hold their attributes in the same order. (Built
// with the library where it can be, so that its small accessors are compiled into them.)
//
// A field of a record: the attribute where the field was last found (counted from the first
// and from the last attribute) is tried first, reached from the nearer end; else the record is
// searched, and the counts are set to where it was found.
pugi::xml_attribute FindField(pugi::xml_node record, const char* name, int& fromStart, int& fromEnd);
// The attribute steps after a; null past the last.
pugi::xml_attribute Skip(pugi::xml_attribute a, int steps);
// Whether a is named name.
bool Named(pugi::xml_attribute a, const char* name);

}  // namespace xmlvalue
