// Records from reply text: "^" between records, "~" between fields, GBK. Every record becomes
// one <Record .../> element whose values are escaped, so that no server text ever changes the
// markup. The grid, the query kit and the windows build their records through these routines.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "AnsiString.h"
#include "XmlBuffer.h"

namespace rec {

// The next separator ("~", "^") in a GBK text from pos (where a character begins), skipping
// double-byte characters (a second byte that equals a separator is part of its character);
// npos when there is none.
size_t FindSeparator(std::string_view text, size_t pos, char separator);

// Fills cuts with the end of every "~" field of line: n separators give n + 1 ends. With the
// record's width: a line that reads short of it because a field ends in a lone lead byte,
// which took the "~" after it for its second byte, is cut at that "~" as well (the lead byte
// stays at the end of its field). Every reader of "~" (or other single-byte) separated replies
// cuts through here with the width its record has; 0 where the width is not known.
void CutFields(std::string_view line, std::vector<size_t>& cuts, size_t width = 0, char separator = '~');

// The fields of line as CutFields cuts them.
std::vector<AnsiString> Fields(std::string_view line, size_t width, char separator = '~');

// The field f (from 0) of line by its cuts.
inline std::string_view FieldAt(std::string_view line, const std::vector<size_t>& cuts, size_t f) {
  size_t start = f == 0 ? 0 : cuts[f - 1] + 1;
  return line.substr(start, cuts[f] - start);
}

// value without leading and trailing blanks and control characters.
std::string_view TrimBlanks(std::string_view value);

// Appends value escaped for a double-quoted attribute: & < > " and TAB, LF, CR as references.
void AppendEscaped(AnsiString& out, std::string_view value);

// The end of the record that starts at text[start]: the next "^" (npos when there is none).
// With the record's width (its number of "~" fields): a record whose last field ends in a lone
// lead byte, which took the "^" after it for its second byte, ends at that "^" when the record
// reads whole there (as CutFields reads it) and the text up to the next "^" holds more fields
// than one record, even with every "~" a separator.
size_t RecordEnd(std::string_view text, size_t start, size_t width = 0);

// Calls f with every record of a reply, each ended as RecordEnd ends it with the width; an
// empty reply is one empty record, and a reply that ends with "^" ends with an empty record.
template <class F>
void ForEachLine(std::string_view reply, size_t width, F&& f) {
  size_t start = 0;
  while (true) {
    size_t end = RecordEnd(reply, start, width);
    f(reply.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}
// The same where the width is not known.
template <class F>
void ForEachLine(std::string_view reply, F&& f) {
  ForEachLine(reply, 0, std::forward<F>(f));
}

// Writes one element: "<Record " on construction, name="value" per Field, "/>" on Close.
class RecordWriter {
 public:
  explicit RecordWriter(AnsiString& out) : out_(out) { out_ += "<Record "; }
  void Field(std::string_view name, std::string_view value) {
    out_ += name;
    out_ += "=\"";
    AppendEscaped(out_, value);
    out_ += "\" ";
  }
  void Close() { out_ += "/>"; }

 private:
  AnsiString& out_;
};

// The grid's record of one line: the i-th name takes the i-th field, trimmed; appended to out
// as " <Record ... /> ". False, and nothing appended, when the line has another number of
// fields than names (read as CutFields does with that width), or holds a NUL, which no record
// can hold. cuts is scratch room.
bool AppendRecordText(AnsiString& out, std::string_view line, const std::vector<AnsiString>& names,
                      std::vector<size_t>& cuts);

// The records of every line of a reply, as ForEachLine with the names' width and
// AppendRecordText append them (a refused line is left out), in one pass over the reply. True when all the text appended is
// ASCII.
bool AppendRecordLines(AnsiString& out, std::string_view reply, const std::vector<AnsiString>& names);
// The same into a buffer a document can take over.
bool AppendRecordLines(XmlBuffer& out, std::string_view reply, const std::vector<AnsiString>& names);

}  // namespace rec
