/*
 * Walks text from separator to separator, resuming just past each one found, so two in a row
 * enclose an empty field; an empty text or separator yields no fields.
 */
#include "TextFields.h"

#include "GbkText.h"

void SplitFields(const AnsiString& text, const AnsiString& separator, std::vector<AnsiString>& list) {
  list.clear();
  if (separator.empty() || text.empty()) return;
  size_t start = 0;
  for (;;) {
    size_t found = gbk::Find(text, separator, start);
    if (found == AnsiString::npos) {
      // The rest is added even when empty: "a,b," gives "a", "b" and "".
      list.push_back(text.substr(start));
      return;
    }
    list.push_back(text.substr(start, found - start));
    start = found + separator.size();
  }
}

AnsiString GetNthField(const AnsiString& text, const AnsiString& separator, int n) {
  if (separator.empty() || n < 1 || text.empty()) return AnsiString();
  size_t start = 0;
  for (int field = 1;; ++field) {
    size_t found = gbk::Find(text, separator, start);
    // In "a,,c" field 2 is empty, and so is field 4, past the end.
    if (field == n) return text.substr(start, found == AnsiString::npos ? AnsiString::npos : found - start);
    if (found == AnsiString::npos) return AnsiString();
    start = found + separator.size();
  }
}

AnsiString CutFirstField(AnsiString& text, const AnsiString& separator) {
  AnsiString field;
  CutFirstFieldTo(text, field, separator);
  return field;
}

void CutFirstFieldTo(AnsiString& text, AnsiString& field, const AnsiString& separator) {
  // Cleared before text is read, so field must be a different string from text.
  field.clear();
  if (text.empty() || separator.empty()) return;
  size_t found = gbk::Find(text, separator);
  if (found == AnsiString::npos) {
    field.swap(text);
    text.clear();
    return;
  }
  field = text.substr(0, found);
  text.erase(0, found + separator.size());
}

int CountFields(const AnsiString& text, const AnsiString& separator) {
  // A lone "0" counts as none, though SplitFields lists it as one field.
  if (text.empty() || text == "0" || separator.empty()) return 0;
  int count = 1;
  for (size_t found = gbk::Find(text, separator); found != AnsiString::npos;
       found = gbk::Find(text, separator, found + separator.size()))
    ++count;
  return count;
}
