#include "RecordText.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "GbkText.h"

namespace rec {

namespace {

// What the record scan does with each byte.
enum ByteClass : unsigned char {
  kPlain,    // copied as it stands
  kHigh,     // copied; the text is not ASCII (0x80, 0xFF)
  kLead,     // the first byte of a double-byte character: it and the next are copied
  kEscaped,  // written as a reference
  kField,    // "~"
  kLine,     // "^"
  kNul,      // a NUL, which no record can hold
};

// The reference of every byte AppendEscaped writes as one.
const char* Entity(unsigned char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\t': return "&#9;";
    case '\n': return "&#10;";
    case '\r': return "&#13;";
    default: return nullptr;
  }
}

struct Tables {
  std::array<ByteClass, 256> cls{};
  std::array<unsigned char, 256> extra{};  // bytes a reference adds to its one
  Tables() {
    for (int c = 0; c < 256; ++c) {
      const char* e = Entity(static_cast<unsigned char>(c));
      extra[c] = e ? static_cast<unsigned char>(std::strlen(e) - 1) : 0;
      cls[c] = e ? kEscaped : c == '~' ? kField : c == '^' ? kLine : gbk::IsLead(static_cast<unsigned char>(c)) ? kLead
               : c >= 0x80 ? kHigh : c == 0 ? kNul : kPlain;
    }
  }
};
const Tables& GetTables() {
  static const Tables tables;
  return tables;
}

// Cuts the fields of the line that starts at text[start]: the end of every "~" field into cuts
// (relative to start), the line's end (the next "^" when lines end there, else the text's end)
// returned. high is set when the line holds a byte over 0x7F; extra grows by what escaping
// the line's bytes adds; strays counts the "~" taken as the second byte of a character. A line
// that holds a NUL gets no cuts at all: it is refused whatever its width.
template <bool StopAtLine>
size_t ScanLine(std::string_view text, size_t start, std::vector<size_t>& cuts, bool& high, size_t& extra,
                size_t& strays) {
  const Tables& t = GetTables();
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  cuts.clear();
  bool nul = false;
  for (size_t i = start;; ++i) {
    while (i < n && t.cls[p[i]] == kPlain) ++i;
    if (i >= n) break;
    switch (t.cls[p[i]]) {
      case kPlain: break;
      case kHigh: high = true; break;
      case kLead:
        high = true;
        if (i + 1 < n && gbk::IsTrail(p[i + 1])) {
          strays += p[i + 1] == '~';
          extra += t.extra[p[++i]];  // the trail byte is no separator, yet escaped as any
        }
        break;
      case kEscaped: extra += t.extra[p[i]]; break;
      case kField: cuts.push_back(i - start); break;
      case kLine:
        if constexpr (StopAtLine) {
          if (nul) cuts.clear();
          else cuts.push_back(i - start);
          return i;
        }
        break;
      case kNul: nul = true; break;
    }
  }
  if (nul) cuts.clear();
  else cuts.push_back(n - start);
  return n;
}

// A field that ends in a lone lead byte must not take the "~" after it for its second byte,
// yet lead byte and "~" are also a character (葉). So a record read by character that falls
// short of its width by exactly the strays ("~" taken as second bytes) is cut at every "~":
// each such lead byte ends its field and stays in it.
void CutAtStrayLeads(std::string_view line, std::vector<size_t>& cuts, size_t width, size_t strays,
                     char separator = '~') {
  if (strays == 0 || cuts.empty() || cuts.size() + strays != width) return;
  cuts.clear();
  for (size_t p = line.find(separator); p != std::string_view::npos; p = line.find(separator, p + 1)) cuts.push_back(p);
  cuts.push_back(line.size());
}

// Copies a short text: whole words, then the bytes left.
inline char* Put(char* w, const char* s, size_t n) {
  for (; n >= 8; n -= 8, s += 8, w += 8) std::memcpy(w, s, 8);
  for (; n; --n) *w++ = *s++;
  return w;
}

// Writes value escaped at w; plain: it holds no byte written as a reference.
inline char* PutValue(char* w, std::string_view value, bool plain) {
  if (plain) return Put(w, value.data(), value.size());
  const Tables& t = GetTables();
  for (unsigned char c : value) {
    if (t.cls[c] != kEscaped) {
      *w++ = static_cast<char>(c);
      continue;
    }
    const size_t length = t.extra[c] + 1u;
    std::memcpy(w, Entity(c), length);
    w += length;
  }
  return w;
}

// The fixed text of a record of names, in the pieces between its values: " <Record NAME1=\"",
// "\" NAME2=\"", ..., and its end "\" /> ".
struct RecordShape {
  std::vector<std::string> pieces;
  std::string end;
  explicit RecordShape(const std::vector<AnsiString>& names) {
    for (size_t f = 0; f < names.size(); ++f) pieces.push_back((f ? "\" " : " <Record ") + names[f] + "=\"");
    end = names.empty() ? " <Record /> " : "\" /> ";
  }
  // The record of line by its cuts, at w (room enough); returns the end written.
  char* Write(char* w, std::string_view line, const std::vector<size_t>& cuts, bool plain) const {
    for (size_t f = 0; f < pieces.size(); ++f) {
      w = Put(w, pieces[f].data(), pieces[f].size());
      w = PutValue(w, TrimBlanks(FieldAt(line, cuts, f)), plain);
    }
    return Put(w, end.data(), end.size());
  }
};

// Writes the record of line by its cuts at w (room enough) and returns the end written. plain:
// the line holds no byte written as a reference.
char* WriteRecord(char* w, std::string_view line, const std::vector<AnsiString>& names,
                  const std::vector<size_t>& cuts, bool plain) {
  std::memcpy(w, " <Record ", 9);
  w += 9;
  for (size_t f = 0; f < names.size(); ++f) {
    w = Put(w, names[f].data(), names[f].size());
    *w++ = '=';
    *w++ = '"';
    w = PutValue(w, TrimBlanks(FieldAt(line, cuts, f)), plain);
    *w++ = '"';
    *w++ = ' ';
  }
  std::memcpy(w, "/> ", 3);
  return w + 3;
}

// The bytes of a record apart from its values: " <Record ", name="" and a blank per name, "/> ".
size_t FixedSize(const std::vector<AnsiString>& names) {
  size_t size = 12;
  for (const AnsiString& name : names) size += name.size() + 4;
  return size;
}

// Appends the record of a line cut already; extra is what escaping its bytes adds at most. The
// room taken is the record's size when no value is trimmed, so that a text reserved for just
// its records is never outgrown on the way.
void AppendCut(AnsiString& out, std::string_view line, const std::vector<AnsiString>& names,
               const std::vector<size_t>& cuts, size_t fixed, size_t extra) {
  const size_t old = out.size();
  out.resize(old + fixed + (line.size() - (cuts.size() - 1)) + extra);
  char* end = WriteRecord(out.data() + old, line, names, cuts, extra == 0);
  out.resize(static_cast<size_t>(end - out.data()));
}
}  // namespace

size_t FindSeparator(std::string_view text, size_t pos, char separator) {
  return gbk::Find(text, std::string_view(&separator, 1), pos);
}

size_t RecordEnd(std::string_view text, size_t start, size_t width) {
  const size_t end = FindSeparator(text, start, '^');
  if (width == 0) return end;
  const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  // A "^" within the line is the second byte of a character that a lead byte began.
  size_t caret = line.find('^');
  if (caret == std::string_view::npos) return end;
  // Wider than one record, even with every "~" a separator: two records or more.
  if (static_cast<size_t>(std::count(line.begin(), line.end(), '~')) < width) return end;
  std::vector<size_t> cuts;
  for (; caret != std::string_view::npos; caret = line.find('^', caret + 1)) {
    CutFields(line.substr(0, caret), cuts, width);
    if (cuts.size() == width) return start + caret;
  }
  return end;
}

void CutFields(std::string_view line, std::vector<size_t>& cuts, size_t width, char separator) {
  cuts.clear();
  for (size_t p = FindSeparator(line, 0, separator); p != std::string_view::npos;
       p = FindSeparator(line, p + 1, separator))
    cuts.push_back(p);
  cuts.push_back(line.size());
  if (width > cuts.size()) {
    size_t all = 0;
    for (char c : line) all += c == separator;
    CutAtStrayLeads(line, cuts, width, all - (cuts.size() - 1), separator);
  }
}

std::vector<AnsiString> Fields(std::string_view line, size_t width, char separator) {
  std::vector<size_t> cuts;
  CutFields(line, cuts, width, separator);
  std::vector<AnsiString> out;
  out.reserve(cuts.size());
  for (size_t f = 0; f < cuts.size(); ++f) out.emplace_back(FieldAt(line, cuts, f));
  return out;
}

std::string_view TrimBlanks(std::string_view value) {
  size_t b = 0, e = value.size();
  while (b < e && static_cast<unsigned char>(value[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(value[e - 1]) <= ' ') --e;
  return value.substr(b, e - b);
}

void AppendEscaped(AnsiString& out, std::string_view value) {
  size_t run = 0;  // start of the plain bytes not yet appended
  for (size_t i = 0; i < value.size(); ++i) {
    const char* entity = Entity(static_cast<unsigned char>(value[i]));
    if (!entity) continue;
    out.append(value.data() + run, i - run);
    out += entity;
    run = i + 1;
  }
  out.append(value.data() + run, value.size() - run);
}

bool AppendRecordText(AnsiString& out, std::string_view line, const std::vector<AnsiString>& names,
                      std::vector<size_t>& cuts) {
  bool high = false;
  size_t extra = 0, strays = 0;
  ScanLine<false>(line, 0, cuts, high, extra, strays);
  CutAtStrayLeads(line, cuts, names.size(), strays);
  if (cuts.empty() || cuts.size() != names.size()) return false;
  AppendCut(out, line, names, cuts, FixedSize(names), extra);
  return true;
}

bool AppendRecordLines(XmlBuffer& out, std::string_view reply, const std::vector<AnsiString>& names) {
  bool namesAscii = true, ascii = true, appended = false;
  for (const AnsiString& name : names)
    for (unsigned char c : name)
      if (c >= 0x80) namesAscii = false;
  const size_t fixed = FixedSize(names);
  // The room of every record when no value is escaped, taken at once: a line of the right width
  // holds one "~" less than names, and each line but the last ends at a "^" (the count of "^"
  // may take in trail bytes: then the room is only larger). Eight bytes more leave the caller
  // room for a closing tag.
  size_t lines = 1;
  for (const char* p = reply.data(); (p = static_cast<const char*>(std::memchr(p, '^', reply.data() + reply.size() - p)));
       ++p)
    ++lines;
  const size_t perLine = fixed + 1 - std::min(fixed + 1, names.size());
  char* w = out.Room(lines * perLine + reply.size() + 8);
  const RecordShape shape(names);
  std::vector<size_t> cuts;
  cuts.reserve(names.size() + 1);
  size_t start = 0;
  while (true) {
    bool high = false;
    size_t extra = 0, strays = 0;
    size_t end = ScanLine<true>(reply, start, cuts, high, extra, strays);
    if (std::memchr(reply.data() + start, '^', end - start) != nullptr) {
      // A lead byte took a "^": the record may end there.
      const size_t cut = RecordEnd(reply, start, names.size());
      if (cut < end) {
        high = false, extra = 0, strays = 0;
        end = ScanLine<true>(reply.substr(0, cut), start, cuts, high, extra, strays);
      }
    }
    const std::string_view line = reply.substr(start, end - start);
    CutAtStrayLeads(line, cuts, names.size(), strays);
    if (!cuts.empty() && cuts.size() == names.size()) {
      const size_t need = fixed + (line.size() - (cuts.size() - 1)) + extra;
      out.Commit(w);
      w = shape.Write(out.Room(need), line, cuts, extra == 0);
      if (high) ascii = false;
      appended = true;
    }
    if (end == reply.size()) break;
    start = end + 1;
  }
  out.Commit(w);
  return ascii && (namesAscii || !appended);
}

bool AppendRecordLines(AnsiString& out, std::string_view reply, const std::vector<AnsiString>& names) {
  XmlBuffer text;
  const bool ascii = AppendRecordLines(text, reply, names);
  out.append(text.data(), text.size());
  return ascii;
}

}  // namespace rec
