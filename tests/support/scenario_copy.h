// Editing a test's own copy of a scenario before the exchange starts on it.
#pragma once

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "codec.h"
#include "tables.h"

namespace scenariocopy {

// Restates item `item` (counted from 1) of a security's record in the copy's security list
// (securities.txt) and in the initial data's (initdata.txt, part 11), as the value is written in
// those files (UTF-8).
inline void RestateSecurity(const std::string& dir, const std::string& code, size_t item, const std::string& value) {
  for (const char* file : {"/securities.txt", "/initdata.txt"}) {
    const std::string path = dir + file;
    std::ifstream in(path);
    std::stringstream text;
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> records = exsim::Split(line, '^');
      for (std::string& r : records) {
        const size_t at = r.rfind(code + "~", 0) == 0 ? 0 : r.rfind("11=" + code + "~", 0) == 0 ? 3 : std::string::npos;
        if (at == std::string::npos) continue;
        std::vector<std::string> items = exsim::Split(r.substr(at), '~');
        items.at(item - 1) = value;
        r = r.substr(0, at) + exsim::Join(items, '~');
      }
      text << exsim::Join(records, '^') << "\n";
    }
    in.close();
    std::ofstream(path) << text.str();
  }
}

// Changes table name of the copy (tables/<name>.txt, GBK) as edit does to its rows.
inline void EditTable(const std::string& dir, const std::string& name, const std::function<void(exsim::Table&)>& edit) {
  const std::string path = dir + "/tables/" + name + ".txt";
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  exsim::Table t = exsim::ParseTable(text.str());
  edit(t);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << exsim::TableText(t);
}

// The row of a table whose column holds value; null when none.
inline std::vector<AnsiString>* RowWith(exsim::Table& t, const std::string& column, const AnsiString& value) {
  for (auto& row : t.rows)
    if (t.Value(row, column) == value) return &row;
  return nullptr;
}

}  // namespace scenariocopy
