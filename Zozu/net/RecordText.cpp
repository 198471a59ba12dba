#include "RecordText.h"

namespace rec {

namespace {
bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
}  // namespace

size_t FindSeparator(std::string_view text, size_t pos, char separator) {
  for (size_t i = pos; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(c) && i + 1 < text.size()) {
      ++i;
      continue;
    }
    if (c == static_cast<unsigned char>(separator)) return i;
  }
  return std::string_view::npos;
}

void CutFields(std::string_view line, std::vector<size_t>& cuts) {
  cuts.clear();
  for (size_t p = FindSeparator(line, 0, '~'); p != std::string_view::npos; p = FindSeparator(line, p + 1, '~'))
    cuts.push_back(p);
  cuts.push_back(line.size());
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
    const char* entity;
    switch (value[i]) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '"': entity = "&quot;"; break;
      case '\t': entity = "&#9;"; break;
      case '\n': entity = "&#10;"; break;
      case '\r': entity = "&#13;"; break;
      default: continue;
    }
    out.append(value.data() + run, i - run);
    out += entity;
    run = i + 1;
  }
  out.append(value.data() + run, value.size() - run);
}

bool AppendRecordText(AnsiString& out, std::string_view line, const std::vector<AnsiString>& names,
                      std::vector<size_t>& cuts) {
  CutFields(line, cuts);
  if (cuts.size() != names.size()) return false;
  out += ' ';
  RecordWriter w(out);
  for (size_t f = 0; f < names.size(); ++f) w.Field(names[f], TrimBlanks(FieldAt(line, cuts, f)));
  w.Close();
  out += ' ';
  return true;
}

}  // namespace rec
