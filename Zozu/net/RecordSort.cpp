/*
 * Selects and orders Record elements into a new document. The two sort calls write an order-by
 * text and hand it to Run, which puts it and the select path into a copy of the stylesheet, then
 * reads both back and carries them out. ParseOrderBy cuts the order text into keys, ValueOf takes
 * a record's value for each key, and Compare decides between two values. Texts here are GBK while
 * the pugi nodes hold UTF-8, hence the conversions on the way in and out.
 */
#include "RecordSort.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Exceptions.h"
#include "GlobalRes.h"
#include "SysServices.h"
#include "XmlGbk.h"

namespace {

// One key of an order-by text.
struct OrderKey {
  bool descending = false;
  enum { Text, Number, Date } kind = Text;
  std::string field;  // UTF-8, as the document holds it
};

// A key reads as sign, conversion and field: "-number(@ORDERNO)" gives descending, Number and the
// field ORDERNO. Without a sign the key ascends, and without a conversion its values compare as
// text. Empty parts between ";" are skipped.
std::vector<OrderKey> ParseOrderBy(const AnsiString& text) {
  std::vector<OrderKey> keys;
  std::vector<AnsiString> parts;
  SplitText(text, ';', parts);
  for (AnsiString part : parts) {
    part = Trim(part);
    if (part.empty()) continue;
    OrderKey k;
    if (part[0] == '+' || part[0] == '-') {
      k.descending = part[0] == '-';
      part = Trim(part.substr(1));
    }
    for (auto [prefix, kind] : {std::pair{"number(", OrderKey::Number}, std::pair{"date(", OrderKey::Date}}) {
      AnsiString p = prefix;
      if (part.compare(0, p.size(), p) == 0 && part.back() == ')') {
        k.kind = kind;
        part = Trim(part.substr(p.size(), part.size() - p.size() - 1));
      }
    }
    if (!part.empty() && part[0] == '@') part = part.substr(1);
    k.field = GbkToUtf8(part);
    keys.push_back(k);
  }
  return keys;
}

struct Value {
  AnsiString text;  // GBK bytes, compared byte-wise
  double number = 0;
};

int Compare(const OrderKey& k, const Value& a, const Value& b) {
  int c;
  if (k.kind == OrderKey::Number) {
    // NaN ranks below every number and equal to another NaN, which keeps the ordering consistent
    // for the sort. A descending key therefore puts such values last.
    bool na = std::isnan(a.number), nb = std::isnan(b.number);
    c = na || nb ? (na == nb ? 0 : (na ? -1 : 1)) : (a.number < b.number ? -1 : (a.number > b.number ? 1 : 0));
  } else {
    c = a.text.compare(b.text);
    c = c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  return k.descending ? -c : c;
}

Value ValueOf(const OrderKey& k, pugi::xml_node record) {
  Value v;
  const char* raw = record.attribute(k.field.c_str()).value();
  if (k.kind == OrderKey::Number) {
    AnsiString t = Trim(raw);
    char* end = nullptr;
    v.number = t.empty() ? NAN : std::strtod(t.c_str(), &end);
    // Anything left after the number, as in "12a", makes the whole value NaN.
    if (!t.empty() && (!end || *end != '\0')) v.number = NAN;
  } else if (k.kind == OrderKey::Date) {
    // Keeping the digits alone turns "2024-01-05" into "20240105", so byte order is date order for
    // zero-padded dates that start with the year.
    for (const char* p = raw; *p; ++p)
      if (*p >= '0' && *p <= '9') v.text += *p;
  } else {
    v.text = Utf8ToGbk(raw);
  }
  return v;
}

XmlNode Run(XmlNode& cache, const XmlNode& data, const AnsiString& filter, bool enabled, const AnsiString& orderBy) {
  if (!cache) {
    const AnsiString& text = XmlRebuilderByAttribute();
    if (text.empty()) return {};
    cache = CreateDOM(text).DocumentElement();
  }
  // The edits below go into a copy, so that one call's select path and order never reach the next
  // through the cache.
  XmlNode sheet = cache.CloneToNewDocument();
  // With the key disabled, an order-by text already in the stylesheet stays in force.
  if (enabled)
    for (XmlNode attr : sheet.SelectNodes("//@order-by")) attr.SetText(orderBy);
  AnsiString predicate = filter;
  if (!predicate.empty()) BuildXslFilter(predicate);
  XmlNode forEach = sheet.SelectSingleNode("//xsl:for-each[@id=\"1\"]");
  SetNodeValue(forEach, "@select", "//Record" + predicate);
  SetNodeValue(forEach, "xsl:element/@name", "Record");

  // Where the records go: the literal result element around the for-each.
  AnsiString rootName = "Root";
  XmlNode parent = forEach.Parent();
  if (parent && parent.IsElement() && parent.Name().compare(0, 4, "xsl:") != 0) rootName = parent.Name();
  AnsiString elementName = "Record";
  if (XmlNode element = forEach.SelectSingleNode("xsl:element")) elementName = element.GetAttribute("name");

  XmlNode result = NewXmlDocument();
  XmlNode root = result.AppendElement(rootName);
  XmlNode document = data.Type() == XmlNodeType::Document ? data : data.OwnerDocument();
  if (!document) return root;
  XmlNodeList records;
  try {
    records = document.SelectNodes(forEach.GetAttribute("select"));
  } catch (const std::exception&) {
    return root;  // a predicate that is not a valid pattern: no records
  }

  std::vector<OrderKey> keys = ParseOrderBy(forEach.GetAttribute("order-by"));
  struct Row {
    pugi::xml_node node;
    std::vector<Value> values;
  };
  std::vector<Row> rows;
  rows.reserve(records.size());
  for (const XmlNode& r : records) {
    if (!r.IsElement()) continue;
    Row row{r.PugiNode(), {}};
    for (const OrderKey& k : keys) row.values.push_back(ValueOf(k, row.node));
    rows.push_back(std::move(row));
  }
  // Stable, so that records equal in every key keep their document order. Their values were taken
  // once per row above, which spares a conversion at each comparison.
  if (!keys.empty())
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
      for (size_t i = 0; i < keys.size(); ++i)
        if (int c = Compare(keys[i], a.values[i], b.values[i])) return c < 0;
      return false;
    });
  pugi::xml_node out = root.PugiNode();
  const std::string name = GbkToUtf8(elementName);
  for (const Row& row : rows) {
    pugi::xml_node e = out.append_child(name.c_str());
    // Only attributes are carried over; child nodes of the record are not.
    for (pugi::xml_attribute a : row.node.attributes()) e.append_copy(a);
  }
  return root;
}

}  // namespace

AnsiString SortExpression(const SSortInfo& key) {
  AnsiString out = key.Order == 0 ? "+" : key.Order == 1 ? "-" : "";
  const char* conversion = key.ValueType == vtNumeric ? "number(" : key.ValueType == vtDate ? "date(" : "";
  out += conversion;
  out += "@" + key.FieldName;
  if (*conversion) out += ")";
  return out;
}

AnsiString SortExpression(const SSortInfo* groupKeys, int count, const SSortInfo& key) {
  AnsiString out;
  for (int i = 0; i < count; ++i) out += SortExpression(groupKeys[i]) + ";";
  return out + SortExpression(key);
}

// Each joint becomes a comma plus an operator, so a cut at commas leaves every later condition
// with its own "$and$ @" or "$or$ @". Thus "A='1'&B='*'" loses its second piece and gives "[1 = 1
// $and$ @A='1'", a line break and "]". The first condition has no operator, so one is added unless
// it was dropped; "1 = 1" gives whatever follows a left side.
void BuildXslFilter(AnsiString& filter) {
  AnsiString text = filter;
  ReplaceAll(text, "&", ",$and$ @");
  ReplaceAll(text, "|", ",$or$ @");
  std::vector<AnsiString> pieces;
  SplitText(text, ',', pieces);
  bool firstDropped = false;
  AnsiString kept;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].find('*') != AnsiString::npos) {
      if (i == 0) firstDropped = true;
      continue;
    }
    kept += pieces[i] + "\r\n";
  }
  AnsiString predicate = "[1 = 1 ";
  if (!firstDropped) predicate += "$and$ @";
  filter = predicate + kept + "]";
}

XmlNode SortXmlRecords(const XmlNode& data, const AnsiString& filter, SSortInfo key) {
  static XmlNode cache;
  return Run(cache, data, filter, key.Enabled, SortExpression(key));
}

XmlNode SortXmlRecordsByKeys(const XmlNode& data, const AnsiString& filter, const SSortInfo* groupKeys, int count,
                             SSortInfo key) {
  static XmlNode cache;
  return Run(cache, data, filter, key.Enabled, SortExpression(groupKeys, count, key));
}
