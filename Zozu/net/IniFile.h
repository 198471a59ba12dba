// Settings files as the terminal keeps them: GBK text, "[section]" lines and "key=value" lines.
// Values are read and written as the system's GBK text; the file is rewritten by UpdateFile,
// which puts the keys written through this object into the file as it stands on disk then, so
// that two settings objects of one file never undo each other's keys.
#pragma once
#include <utility>
#include <vector>
#include "AnsiString.h"

class TIniFile {
 public:
  explicit TIniFile(const AnsiString& fileName);
  AnsiString ReadString(const AnsiString& section, const AnsiString& key, const AnsiString& def) const;
  // A value that is not a whole decimal number gives def.
  int ReadInteger(const AnsiString& section, const AnsiString& key, int def) const;
  void WriteString(const AnsiString& section, const AnsiString& key, const AnsiString& value);
  // Writes the file; false when it cannot be written.
  bool UpdateFile();
  const AnsiString& FileName() const { return fileName_; }

 private:
  struct Section {
    AnsiString name;
    std::vector<std::pair<AnsiString, AnsiString>> keys;
  };
  const Section* Find(const AnsiString& section) const;
  void Put(const AnsiString& section, const AnsiString& key, const AnsiString& value);
  struct Written {
    AnsiString section, key, value;
  };
  std::vector<Written> written_;
  AnsiString fileName_;
  std::vector<Section> sections_;
  bool dirty_ = false;
};
