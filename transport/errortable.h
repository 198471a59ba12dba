// The error table's file format: "code=text" lines; the parser is shared by LoadErrorFile and
// the parser tests.
#pragma once

#include <cstdio>
#include <map>
#include <string>

namespace vesk {

// Adds every "code=text" line of f to table (a later line of a code wins). A line without "=",
// with 128 or more bytes before it, or whose code reads as 0 is skipped; lines are read in
// pieces of at most 999 bytes.
void ReadErrorTable(std::FILE* f, std::map<int, std::string>& table);

}  // namespace vesk
