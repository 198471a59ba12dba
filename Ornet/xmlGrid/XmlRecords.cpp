/*
 * Searches, merges and prunes lists of Record elements and turns a grid filter into a predicate
 * string. Field names and values arrive as GBK, are converted to UTF-8 and are then compared byte
 * for byte with the attributes in the tree. A missing attribute reads as an empty string, so a
 * record without the field matches an empty value. Lookups return XML text, while the append and
 * remove functions change the parent tree in place.
 */
#include "XmlRecords.h"

#include <unordered_set>
#include <string_view>

#include "SysServices.h"
#include "Validators.h"
#include "XmlGbk.h"

namespace {

// "@NAME" -> "NAME" (UTF-8); any other path is taken as a field name as it stands.
std::string FieldOfPath(const AnsiString& path) {
  return GbkToUtf8(!path.empty() && path[0] == '@' ? std::string_view(path).substr(1) : std::string_view(path));
}

const char* FieldValue(pugi::xml_node record, const char* field) {
  pugi::xml_attribute a = record.attribute(field);
  return a ? a.value() : "";
}

}  // namespace

AnsiString FieldPath(const AnsiString& fieldName) { return "@" + fieldName; }
AnsiString FieldPredicatePath(const AnsiString& fieldName) { return "@" + fieldName; }

static AnsiString RecordsWithValue(const XmlNode& root, const AnsiString& path, const AnsiString& value, bool all) {
  AnsiString out;
  // A null root or an attribute node has no records to search, so it gives the same placeholder as
  // a search without a hit.
  if (root.IsNull() || root.PugiAttribute()) return "<Record/>";
  const std::string field = FieldOfPath(path);
  const std::string wanted = GbkToUtf8(value);
  for (const XmlNode& record : root.ChildElements("Record")) {
    if (wanted != FieldValue(record.PugiNode(), field.c_str())) continue;
    out += GetNodeXml(record);
    if (!all) break;
  }
  return out.empty() ? AnsiString("<Record/>") : out;
}

AnsiString FindRecordByValue(const XmlNode& root, const AnsiString& path, const AnsiString& value) {
  return RecordsWithValue(root, path, value, false);
}

AnsiString FindRecordsByValue(const XmlNode& root, const AnsiString& path, const AnsiString& value) {
  return RecordsWithValue(root, path, value, true);
}

XmlNode SingleToMulti(const AnsiString& xmlSrc) {
  ThrowIfFalse(!xmlSrc.empty(), "SingleToMulti: xmlSrc is empty!");
  XmlNode record = CreateDOM(xmlSrc).DocumentElement();
  ThrowIfFalse(!record.IsNull(), "SingleToMulti: record is null!");
  XmlNode root = CreateDOM("<Root/>").DocumentElement();
  // The record belongs to its own document, so it goes under the new Root as a copy.
  root.AppendCopy(record);
  return root;
}

void AppendChildren(const XmlNode& parent, const XmlNode& newRoot, const AnsiString& keyField, bool isElement,
                    bool markGroups) {
  (void)isElement;  // fields are always attributes
  ThrowIfFalse(!parent.IsNull() && !newRoot.IsNull(), "AppendChildren: parentNode is null or childNode is null!");
  const std::string key = GbkToUtf8(keyField);
  pugi::xml_node target = parent.PugiNode();
  // The key values already held, read once: each new record is then matched in constant time.
  std::unordered_set<std::string> held;
  if (!key.empty())
    for (pugi::xml_node r = target.child("Record"); r; r = r.next_sibling("Record"))
      held.insert(FieldValue(r, key.c_str()));
  for (const XmlNode& record : newRoot.ChildElements("Record")) {
    pugi::xml_node r = record.PugiNode();
    // The marks are set on newRoot's own records before the key check, so copies carry them and a
    // record that is then skipped is changed too.
    if (markGroups) {
      record.SetAttribute("SHOW_ROW", "false");
      record.SetAttribute("GROUP_ROW", "false");
    }
    // The insert tests and registers the key in one step: with 1 and 2 in parent and 2, 3, 3 in
    // newRoot, one record with key 3 is added. Records lacking the field share the empty key, so
    // at most one of them gets in.
    if (!key.empty() && !held.insert(FieldValue(r, key.c_str())).second) continue;
    target.append_copy(r);
  }
}

void RemoveChildren(const XmlNode& parent, const XmlNode& root, const AnsiString& keyPath) {
  ThrowIfFalse(!parent.IsNull() && !root.IsNull(), "RemoveChildren: parentNode is null or childNode is null!");
  const std::string key = FieldOfPath(keyPath);
  pugi::xml_node target = parent.PugiNode();
  for (const XmlNode& record : root.ChildElements("Record")) {
    const std::string value = FieldValue(record.PugiNode(), key.c_str());
    for (pugi::xml_node child = target.first_child(); child; child = child.next_sibling()) {
      if (value == FieldValue(child, key.c_str())) {
        target.remove_child(child);
        // The loop must stop here because child has just been removed and can't be stepped from.
        // Two equal records in root therefore take away two matching children.
        break;
      }
    }
  }
}

// Each connector is moved to the front of the condition after it: "a=1&b=2" splits into "a=1" and
// "$and$ @b=2".
AnsiString BuildGridFilter(const AnsiString& filter) {
  AnsiString text;
  text.reserve(filter.size() + 32);
  for (char c : filter) {
    if (c == '&') text += ",$and$ @";
    else if (c == '|') text += ",$or$ @";
    else text += c;
  }
  std::vector<AnsiString> pieces;
  SplitText(text, ',', pieces);
  AnsiString predicate = "[1 = 1 ";
  bool first = true;
  for (const AnsiString& piece : pieces) {
    const bool dropped = piece.find('*') != AnsiString::npos;
    // Only the first piece lacks a connector of its own. When it is dropped, as in "a=*&b=2", the
    // next piece already brings "$and$ @".
    if (first && !dropped) predicate += "$and$ @";
    first = false;
    if (dropped) continue;
    predicate += piece;
    predicate += "\r\n";
  }
  return predicate + "]";
}
