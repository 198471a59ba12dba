#include "XmlGridShared.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "Exceptions.h"
#include "SysServices.h"
#include "Validators.h"
#include "XmlGbk.h"
#include "XslPatterns.h"

namespace xmlgrid {

namespace {
constexpr unsigned kFormat = pugi::format_raw | pugi::format_no_declaration;

struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

std::unique_ptr<pugi::xpath_query> CompiledQuery(const AnsiString& pattern) {
  return std::make_unique<pugi::xpath_query>(XslPatternToXPath(GbkToUtf8(pattern)).c_str());
}

// Compiled record predicates ("Record[...]"), by their pattern text.
const pugi::xpath_query& RecordQuery(const AnsiString& pattern) {
  static std::unordered_map<std::string, std::unique_ptr<pugi::xpath_query>> cache;
  auto found = cache.find(pattern);
  if (found != cache.end()) return *found->second;
  if (cache.size() > 256) cache.clear();
  return *cache.emplace(pattern, CompiledQuery(pattern)).first->second;
}

}  // namespace

// A record as the text of one Record element (GBK).
AnsiString RecordXml(pugi::xml_node record) {
  if (!record) return "<Record/>";
  StringWriter writer;
  record.print(writer, "", kFormat, pugi::encoding_utf8);
  return Utf8ToGbk(writer.text);
}

const char* Attr(pugi::xml_node record, const char* field) {
  pugi::xml_attribute a = record.attribute(field);
  return a ? a.value() : "";
}

const char* ReadField(pugi::xml_node record, const char* field, int& fromStart, int& fromEnd) {
  pugi::xml_attribute a = FindField(record, field, fromStart, fromEnd);
  return a ? a.value() : "";
}

// Sets an attribute, adding it when missing (AddNode with the element flag clear).
void PutAttr(pugi::xml_node record, const char* name, const char* value) {
  pugi::xml_attribute a = record.attribute(name);
  if (!a) a = record.append_attribute(name);
  a.set_value(value);
}

void MarkFalse(pugi::xml_node record) {
  PutAttr(record, "SHOW_ROW", "false");
  PutAttr(record, "GROUP_ROW", "false");
}

signed char ReadMark(pugi::xml_node record, const char* name) {
  pugi::xml_attribute a = record.attribute(name);
  if (!a) return -1;
  return std::strcmp(a.value(), "true") == 0 ? 1 : 0;
}

// The number of a sum value as the platform reads it: blanks around allowed, blank is 0.
bool SumNumber(const char* text, double& out) {
  std::string t = Trim(text);
  if (t.empty()) {
    out = 0;
    return true;
  }
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
  char* end = nullptr;
  out = std::strtod(t.c_str(), &end);
  return end && *end == '\0';
}

// number() of the sort conversion: optional blanks, an optional minus, digits with at most one
// point; anything else is NaN.
double XPathNumber(const char* text) {
  std::string_view s(text);
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  std::string_view t = s.substr(b, e - b);
  size_t i = 0;
  if (i < t.size() && t[i] == '-') ++i;
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') digits = true;
    else if (t[i] == '.' && !point) point = true;
    else return std::nan("");
  }
  if (!digits) return std::nan("");
  return std::strtod(std::string(t).c_str(), nullptr);
}

AnsiString FormatTotal(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

// A strict decimal integer (StrToInt); raises on anything else.
int StrictInt(std::string_view text) {
  std::string t = Trim(text);
  if (t.empty()) throw AppException("'" + std::string(text) + "' is not a valid integer value");
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) throw AppException("'" + t + "' is not a valid integer value");
  for (size_t j = i; j < t.size(); ++j)
    if (t[j] < '0' || t[j] > '9') throw AppException("'" + t + "' is not a valid integer value");
  return std::stoi(t);
}

// A CSV cell: quoted, with its quotes doubled, when it holds a comma, a quote or a line break.
void AppendCsvCell(AnsiString& out, const AnsiString& text) {
  if (text.find_first_of(",\"\r\n") == AnsiString::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

size_t HashText(const char* s) {
  size_t h = 1469598103934665603ull;
  for (; *s; ++s) h = (h ^ static_cast<unsigned char>(*s)) * 1099511628211ull;
  return h ^ (h >> 29);
}

// The Record children of context that the grid predicate keeps, in document order.
std::vector<pugi::xml_node> SelectWhere(pugi::xml_node context, const AnsiString& predicate, bool kept) {
  const AnsiString pattern = "Record" + predicate;
  std::unique_ptr<pugi::xpath_query> own = kept ? nullptr : CompiledQuery(pattern);
  const pugi::xpath_query& query = own ? *own : RecordQuery(pattern);
  pugi::xpath_node_set set = query.evaluate_node_set(context);
  set.sort();
  std::vector<pugi::xml_node> out;
  out.reserve(set.size());
  for (const pugi::xpath_node& n : set)
    if (n.node()) out.push_back(n.node());
  return out;
}

AnsiString JoinLines(const std::vector<AnsiString>& lines) {
  AnsiString text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) text += "\r\n";
    text += lines[i];
  }
  return text;
}

}  // namespace xmlgrid
