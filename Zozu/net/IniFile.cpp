/*
 * Holds a settings file in memory as an ordered list of sections with their keys, filled by the
 * constructor. Lookups ignore case, and WriteString changes the list and logs the write in
 * written_. Nothing reaches the disk until UpdateFile, which parses the file afresh, replays the
 * log over it through Put and takes the merged list as its own.
 */
#include "WholeFile.h"
#include "IniFile.h"

#include <strings.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {
bool SameText(const AnsiString& a, const AnsiString& b) {
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}
}  // namespace

TIniFile::TIniFile(const AnsiString& fileName) : fileName_(fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return;
  std::string line;
  Section* current = nullptr;
  while (std::getline(in, line)) {
    AnsiString t = Trim(line);
    if (t.empty() || t[0] == ';') continue;
    if (t.front() == '[' && t.back() == ']') {
      // A repeated section name adds a second entry; Find returns the first, so the later one's
      // keys are written back but not read.
      sections_.push_back({t.substr(1, t.size() - 2), {}});
      current = &sections_.back();
      continue;
    }
    size_t eq = t.find('=');
    if (eq == AnsiString::npos || current == nullptr) continue;
    // Only the first "=" splits the line and the blanks after it stay: "a = b=c" gives key "a" and
    // value " b=c".
    current->keys.emplace_back(Trim(t.substr(0, eq)), t.substr(eq + 1));
  }
}

const TIniFile::Section* TIniFile::Find(const AnsiString& section) const {
  for (const Section& s : sections_)
    if (SameText(s.name, section)) return &s;
  return nullptr;
}

AnsiString TIniFile::ReadString(const AnsiString& section, const AnsiString& key, const AnsiString& def) const {
  if (const Section* s = Find(section))
    for (const auto& [k, v] : s->keys)
      if (SameText(k, key)) return v;
  return def;
}

int TIniFile::ReadInteger(const AnsiString& section, const AnsiString& key, int def) const {
  AnsiString v = Trim(ReadString(section, key, ""));
  if (v.empty()) return def;
  try {
    size_t used = 0;
    int n = std::stoi(v, &used, 10);
    // "12x" gives def, as stoi uses 2 of its 3 characters; a number out of range throws and gives
    // def too.
    return used == v.size() ? n : def;
  } catch (...) {
    return def;
  }
}

void TIniFile::WriteString(const AnsiString& section, const AnsiString& key, const AnsiString& value) {
  dirty_ = true;
  written_.push_back({section, key, value});
  Put(section, key, value);
}

void TIniFile::Put(const AnsiString& section, const AnsiString& key, const AnsiString& value) {
  Section* s = const_cast<Section*>(Find(section));
  if (s == nullptr) {
    sections_.push_back({section, {}});
    s = &sections_.back();
  }
  for (auto& [k, v] : s->keys)
    if (SameText(k, key)) {
      v = value;
      return;
    }
  s->keys.emplace_back(key, value);
}

bool TIniFile::UpdateFile() {
  // The file as it stands now, with this object's own writes on top.
  TIniFile current(fileName_);
  for (const Written& w : written_) current.Put(w.section, w.key, w.value);
  sections_ = std::move(current.sections_);
  std::ostringstream out;
  for (const Section& s : sections_) {
    out << '[' << s.name << "]\r\n";
    for (const auto& [k, v] : s.keys) out << k << '=' << v << "\r\n";
    out << "\r\n";
  }
  // On failure written_ stays, so a later call replays the same writes.
  if (!ReplaceFileWhole(fileName_, out.str())) return false;
  dirty_ = false;
  written_.clear();
  return true;
}
