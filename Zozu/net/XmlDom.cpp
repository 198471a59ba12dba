/*
 * Puts XmlNode handles with GBK names, values and queries over pugixml documents, which hold
 * UTF-8, and converts on the way in and out. A handle carries the shared pointer to its document,
 * so the document lives as long as a handle to it does. The ParseXml overloads screen the text for
 * bad references, load it converted or in place, and let CheckLoaded empty a document that does
 * not qualify; they return a null node for an empty document, where CreateDOM throws. The helpers
 * at the end read and write single values through these handles.
 */
#include "XmlDom.h"
#include "XmlBuffer.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <string_view>
#include <unordered_map>

#include "Exceptions.h"
#include "XmlGbk.h"
#include "XslPatterns.h"

namespace {

// Comments and processing instructions are nodes as well; whitespace-only text is dropped;
// a document type declaration is skipped and nothing it names is ever read.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;
// Raw format adds no indentation or line breaks of its own; without the second flag pugixml would
// put a declaration before a printed document that has none.
constexpr unsigned kFormat = pugi::format_raw | pugi::format_no_declaration;

// pugixml delivers its output in pieces, so each write appends.
struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

bool IsNameStartByte(unsigned char c) {
  // Bytes from 0x80 up pass undecoded, which lets the UTF-8 form of a Chinese name through.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}
bool IsNameByte(unsigned char c) { return IsNameStartByte(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

bool IsXmlName(std::string_view name) {
  if (name.empty() || !IsNameStartByte(static_cast<unsigned char>(name[0]))) return false;
  for (unsigned char c : name)
    if (!IsNameByte(c)) return false;
  return true;
}

// A query that is one plain ASCII name: a child element, or an attribute after "@".
bool IsPlainName(std::string_view name) {
  // ASCII bytes are the same in GBK and UTF-8, so a name accepted here can go to pugixml without
  // conversion.
  if (name.empty() || !IsNameStartByte(static_cast<unsigned char>(name[0])) || !IsAscii(name)) return false;
  for (unsigned char c : name)
    if (!IsNameByte(c)) return false;
  return true;
}

// Translated and compiled queries, kept per thread; the set is small in practice (the windows'
// queries are few), and is cleared whenever it grows past a bound (key values make new texts).
const pugi::xpath_query& CompiledQuery(const AnsiString& pattern) {
  // Keyed by the GBK pattern, so a hit saves the translation as well as the compilation. Being per
  // thread, it needs no lock.
  thread_local std::unordered_map<std::string, std::unique_ptr<pugi::xpath_query>> cache;
  auto found = cache.find(pattern);
  if (found != cache.end()) return *found->second;
  // Clearing destroys queries handed out by reference earlier, so a caller must be done with one
  // query before it asks for another.
  if (cache.size() >= 512) cache.clear();
  std::string xpath = XslPatternToXPath(GbkToUtf8(pattern));
  std::unique_ptr<pugi::xpath_query> query;
  // The query enters the cache only after it compiled; an invalid pattern is compiled again, and
  // refused again, each time.
  try {
    query = std::make_unique<pugi::xpath_query>(xpath.c_str());
  } catch (const std::exception& e) {
    throw AppException("selectNodes: invalid query: " + pattern);
  }
  return *cache.emplace(pattern, std::move(query)).first->second;
}

// The text of every text and CDATA node below node, in document order. A walk without
// recursion: a reply may nest elements as deep as its size allows.
void CollectText(pugi::xml_node node, std::string& out) {
  pugi::xml_node child = node.first_child();
  while (child) {
    // Comments and instructions add nothing: <a>x<b>y</b><!--c-->z</a> gives "xyz".
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) out += child.value();
    if (child.type() == pugi::node_element && child.first_child()) {
      child = child.first_child();
      continue;
    }
    // Climbs to the nearest ancestor with a following sibling. Arriving at node itself ends the
    // walk before it could run on into node's own siblings.
    while (!child.next_sibling()) {
      child = child.parent();
      if (child == node) return;
    }
    child = child.next_sibling();
  }
}

std::string EscapeAttribute(const char* value) {
  std::string out;
  for (const char* p = value; *p; ++p) {
    switch (*p) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '"': out += "&quot;"; break;
      // A parser turns raw line breaks and tabs in an attribute into blanks; written as references
      // they survive being read again.
      case '\r': out += "&#13;"; break;
      case '\n': out += "&#10;"; break;
      case '\t': out += "&#9;"; break;
      default: out += *p;
    }
  }
  return out;
}

// A parsed document as the system's XML has it: one root element, or comments and instructions
// alone; anything else leaves it empty, as a failed load does.
void CheckLoaded(pugi::xml_document& doc, const pugi::xml_parse_result& result) {
  if (result.status == pugi::status_ok) {
    // pugixml accepts several root elements, so they are counted here: "<a/><b/>" parses and is
    // still emptied.
    int elements = 0;
    for (pugi::xml_node child = doc.first_child(); child; child = child.next_sibling())
      if (child.type() == pugi::node_element) ++elements;
    if (elements == 1) return;
  } else if (result.status == pugi::status_no_document_element) {
    return;  // comments or instructions alone: nodes, but no root element
  }
  // An empty document has no child nodes, which is how the callers recognise a failed load.
  doc.reset();
}

// Whether the text at `at` lies inside a comment, a CDATA section or a processing instruction,
// where "&#" starts no reference.
bool InLiteralSection(std::string_view text, size_t at) {
  static const std::pair<std::string_view, std::string_view> kSections[] = {
      {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
  for (const auto& [open, close] : kSections) {
    // Takes the last opening mark up to the position and the first closing mark after it. In
    // "<!--&#0;-->" the reference stands at 4 and the close at 8, so it is inside; a section never
    // closed runs to the end.
    const size_t start = text.rfind(open, at);
    if (start == std::string_view::npos) continue;
    const size_t end = text.find(close, start + open.size());
    if (end == std::string_view::npos || end > at) return true;
  }
  return false;
}

// Whether the text holds a character reference to no character a document can hold: 0 (which
// would cut every text at it), a surrogate, or a number above U+10FFFF. The parser would write
// such a reference as bytes that are no UTF-8; the document is refused as malformed instead.
bool HasBadCharacterReference(std::string_view text) {
  // This works on GBK bytes too: "&" and "#" lie below 0x40 and cannot be the second byte of a
  // double-byte character.
  for (size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2)) {
    size_t i = at + 2;
    // XML knows a lower-case "x" alone as the hexadecimal mark; "&#X41;" finds no digits and is
    // passed over below.
    const bool hex = i < text.size() && text[i] == 'x';
    if (hex) ++i;
    unsigned long value = 0;
    size_t digits = 0;
    for (; i < text.size(); ++i, ++digits) {
      const char c = text[i];
      int d = c >= '0' && c <= '9' ? c - '0' : -1;
      if (hex && d < 0) d = c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) break;
      // Held at 0x110000, one past the last code point, so a long row of digits cannot overflow
      // and still counts as too large.
      value = std::min(value * (hex ? 16 : 10) + static_cast<unsigned long>(d), 0x110000ul);
    }
    if (digits == 0 || i >= text.size() || text[i] != ';') continue;  // no reference: the text as it stands
    const bool bad = value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF;
    // The section search goes back through the text, so it is made just for references already
    // found bad, such as "&#55296;", which is 0xD800.
    if (bad && !InLiteralSection(text, at)) return true;
  }
  return false;
}

std::shared_ptr<pugi::xml_document> LoadDocument(std::string_view gbk) {
  auto doc = std::make_shared<pugi::xml_document>();
  if (gbk.empty() || HasBadCharacterReference(gbk)) return doc;
  // The document keeps its buffer for life: just the size of the UTF-8 text.
  const bool ascii = IsAscii(gbk);
  // The buffer gets exactly this size, so GbkAsUtf8Length has to agree to the byte with what
  // AppendGbkAsUtf8 writes.
  const size_t length = ascii ? gbk.size() : GbkAsUtf8Length(gbk);
  // It must come from pugixml's allocator, because the document frees it with pugixml's own
  // deallocation function.
  char* buffer = static_cast<char*>(pugi::get_memory_allocation_function()(length ? length : 1));
  if (!buffer) throw std::bad_alloc();
  if (ascii) std::memcpy(buffer, gbk.data(), gbk.size());
  else AppendGbkAsUtf8(gbk, buffer);
  // Ownership passes with this call, also when the parse fails, so there is nothing to free here.
  CheckLoaded(*doc, doc->load_buffer_inplace_own(buffer, length, kParseOptions, pugi::encoding_utf8));
  return doc;
}

// A document parsed in place in an ASCII text it keeps as its buffer.
struct TextDocument {
  // The nodes point into these bytes; the string must not be changed or moved while doc is in use.
  AnsiString text;
  pugi::xml_document doc;  // declared last, destroyed first
};

std::shared_ptr<pugi::xml_document> LoadAsciiDocument(AnsiString&& text) {
  auto holder = std::make_shared<TextDocument>();
  // Moved to its final place before the parse: a short string keeps its bytes inside the object,
  // and a move afterwards would leave the nodes pointing at the old ones.
  holder->text = std::move(text);
  // Points at the document but shares ownership of the holder, so the text lives as long as any
  // handle to the document.
  std::shared_ptr<pugi::xml_document> doc(holder, &holder->doc);
  if (holder->text.empty() || HasBadCharacterReference(holder->text)) return doc;
  CheckLoaded(*doc, doc->load_buffer_inplace(holder->text.data(), holder->text.size(), kParseOptions,
                                             pugi::encoding_utf8));
  return doc;
}

// Cuts a leading XML declaration: the text up to and including its "?>".
std::string_view CutDeclaration(std::string_view text) {
  size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos || text.compare(start, 5, "<?xml") != 0) return text;
  if (start + 5 < text.size() && IsNameByte(static_cast<unsigned char>(text[start + 5]))) return text;  // <?xml-...
  // Blanks before the declaration go with it, while an unclosed one is left in place for the
  // parser to refuse.
  size_t end = text.find("?>", start);
  return end == std::string_view::npos ? text : text.substr(end + 2);
}

}  // namespace

class XmlDocumentAccess {
 public:
  static XmlNode Make(std::shared_ptr<pugi::xml_document> doc) {
    // Taken before the pointer is moved from; within one call the order of the two arguments would
    // not be fixed.
    pugi::xml_node root = *doc;
    return XmlNode(std::move(doc), root);
  }
};

XmlNodeType XmlNode::Type() const {
  // In an attribute handle node_ holds the owning element, so attr_ has to be asked first, here
  // and in the methods below.
  if (attr_) return XmlNodeType::Attribute;
  switch (node_.type()) {
    case pugi::node_document: return XmlNodeType::Document;
    case pugi::node_element: return XmlNodeType::Element;
    case pugi::node_pcdata: return XmlNodeType::Text;
    case pugi::node_cdata: return XmlNodeType::CData;
    case pugi::node_comment: return XmlNodeType::Comment;
    case pugi::node_pi:
    case pugi::node_declaration: return XmlNodeType::ProcessingInstruction;
    default: return XmlNodeType::Null;
  }
}

AnsiString XmlNode::Name() const {
  switch (Type()) {
    case XmlNodeType::Attribute: return Utf8ToGbk(attr_.name());
    case XmlNodeType::Element:
    case XmlNodeType::ProcessingInstruction: return Utf8ToGbk(node_.name());
    case XmlNodeType::Text: return "#text";
    case XmlNodeType::CData: return "#cdata-section";
    case XmlNodeType::Comment: return "#comment";
    case XmlNodeType::Document: return "#document";
    default: return AnsiString();
  }
}

// Elements and documents have no value of their own: for <a>x</a> Value() is empty, while Text()
// gives "x".
AnsiString XmlNode::Value() const {
  if (attr_) return Utf8ToGbk(attr_.value());
  switch (node_.type()) {
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi: return Utf8ToGbk(node_.value());
    default: return AnsiString();
  }
}

AnsiString XmlNode::Text() const {
  if (attr_) return Utf8ToGbk(attr_.value());
  if (!node_) return AnsiString();
  if (node_.type() != pugi::node_element && node_.type() != pugi::node_document) return Utf8ToGbk(node_.value());
  std::string text;
  // Gathered as UTF-8 and converted once at the end instead of piece by piece.
  CollectText(node_, text);
  return Utf8ToGbk(text);
}

// On an element this removes all children, child elements included, and handles to them must not
// be used afterwards. A document node is left as it is.
void XmlNode::SetText(const AnsiString& value) const {
  std::string utf8 = GbkToUtf8(value);
  if (attr_) {
    attr_.set_value(utf8.c_str());
  } else if (node_.type() == pugi::node_element) {
    while (node_.first_child()) node_.remove_child(node_.first_child());
    // An empty value leaves the element without children rather than with an empty text node.
    if (!utf8.empty()) node_.append_child(pugi::node_pcdata).set_value(utf8.c_str());
  } else if (node_.type() == pugi::node_pcdata || node_.type() == pugi::node_cdata ||
             node_.type() == pugi::node_comment || node_.type() == pugi::node_pi) {
    node_.set_value(utf8.c_str());
  }
}

AnsiString XmlNode::Xml() const {
  // pugixml prints nodes, not attributes, so name and value are put together here.
  if (attr_) return Utf8ToGbk(std::string(attr_.name()) + "=\"" + EscapeAttribute(attr_.value()) + "\"");
  if (!node_) return AnsiString();
  StringWriter writer;
  node_.print(writer, "", kFormat, pugi::encoding_utf8);
  return Utf8ToGbk(writer.text);
}

XmlNode XmlNode::SelectSingleNode(const AnsiString& pattern) const {
  if (IsNull()) return XmlNode();
  if (!attr_) {
    // Plain attribute and child names skip the query compiler. The length test sends a lone "@" on
    // to it, to be judged as a query.
    if (pattern.size() > 1 && pattern[0] == '@' && IsPlainName(std::string_view(pattern).substr(1))) {
      pugi::xml_attribute a = node_.attribute(pattern.c_str() + 1);
      return a ? XmlNode(doc_, node_, a) : XmlNode();
    }
    // "and" and "or" are operators in XPath as well as possible names, so they are left to the
    // query compiler.
    if (IsPlainName(pattern) && pattern != "and" && pattern != "or") return Wrap(node_.child(pattern.c_str()));
  }
  const pugi::xpath_query& query = CompiledQuery(pattern);
  pugi::xpath_node context = attr_ ? pugi::xpath_node(attr_, node_) : pugi::xpath_node(node_);
  pugi::xpath_node found;
  // A query can compile and still fail here, when its result is no node set: "count(b)" yields a
  // number.
  try {
    found = query.evaluate_node(context);
  } catch (const std::exception&) {
    throw AppException("selectSingleNode: invalid query: " + pattern);
  }
  // An attribute result needs both parts, the attribute and its element, or Parent() would have
  // nothing to return.
  if (found.attribute()) return XmlNode(doc_, found.parent(), found.attribute());
  return Wrap(found.node());
}

XmlNodeList XmlNode::SelectNodes(const AnsiString& pattern) const {
  XmlNodeList out;
  if (IsNull()) return out;
  if (!attr_ && IsPlainName(pattern) && pattern != "and" && pattern != "or") return ChildElements(pattern);
  const pugi::xpath_query& query = CompiledQuery(pattern);
  pugi::xpath_node context = attr_ ? pugi::xpath_node(attr_, node_) : pugi::xpath_node(node_);
  pugi::xpath_node_set set;
  try {
    set = query.evaluate_node_set(context);
  } catch (const std::exception&) {
    throw AppException("selectNodes: invalid query: " + pattern);
  }
  // An evaluated set may come in any order; sorting puts it in document order, on which
  // SetNodeValue relies.
  set.sort();
  out.reserve(set.size());
  for (const pugi::xpath_node& n : set) {
    if (n.attribute()) out.push_back(XmlNode(doc_, n.parent(), n.attribute()));
    else out.push_back(Wrap(n.node()));
  }
  return out;
}

XmlNode XmlNode::Parent() const {
  if (attr_) return Wrap(node_);
  return node_ ? Wrap(node_.parent()) : XmlNode();
}

// No null test is needed: on an empty node pugixml returns an empty child.
XmlNode XmlNode::FirstChild() const { return attr_ ? XmlNode() : Wrap(node_.first_child()); }
XmlNode XmlNode::LastChild() const { return attr_ ? XmlNode() : Wrap(node_.last_child()); }

XmlNode XmlNode::NextSibling() const {
  if (attr_) return XmlNode();
  return Wrap(node_.next_sibling());
}

XmlNode XmlNode::PreviousSibling() const {
  if (attr_) return XmlNode();
  return Wrap(node_.previous_sibling());
}

// The list is a snapshot, so a caller can remove children while going over it without losing its
// place.
XmlNodeList XmlNode::ChildNodes() const {
  XmlNodeList out;
  if (attr_) return out;
  for (pugi::xml_node child = node_.first_child(); child; child = child.next_sibling()) out.push_back(Wrap(child));
  return out;
}

XmlNodeList XmlNode::ChildElements() const {
  XmlNodeList out;
  if (attr_) return out;
  for (pugi::xml_node child = node_.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element) out.push_back(Wrap(child));
  return out;
}

XmlNodeList XmlNode::ChildElements(const AnsiString& name) const {
  XmlNodeList out;
  if (attr_ || !node_) return out;
  std::string utf8 = GbkToUtf8(name);
  for (pugi::xml_node child = node_.child(utf8.c_str()); child; child = child.next_sibling(utf8.c_str()))
    out.push_back(Wrap(child));
  return out;
}

XmlNode XmlNode::OwnerDocument() const { return doc_ ? XmlNode(doc_, *doc_) : XmlNode(); }

XmlNode XmlNode::DocumentElement() const { return doc_ ? Wrap(doc_->document_element()) : XmlNode(); }

XmlNodeList XmlNode::Attributes() const {
  XmlNodeList out;
  if (attr_ || node_.type() != pugi::node_element) return out;
  for (pugi::xml_attribute a = node_.first_attribute(); a; a = a.next_attribute()) out.push_back(XmlNode(doc_, node_, a));
  return out;
}

// Tells an absent attribute from an empty one; GetAttribute returns the empty text for both.
bool XmlNode::HasAttribute(const AnsiString& name) const { return !AttributeNode(name).IsNull(); }

AnsiString XmlNode::GetAttribute(const AnsiString& name) const {
  if (attr_ || node_.type() != pugi::node_element) return AnsiString();
  pugi::xml_attribute a = IsAscii(name) ? node_.attribute(name.c_str()) : node_.attribute(GbkToUtf8(name).c_str());
  return a ? Utf8ToGbk(a.value()) : AnsiString();
}

XmlNode XmlNode::AttributeNode(const AnsiString& name) const {
  if (attr_ || node_.type() != pugi::node_element) return XmlNode();
  pugi::xml_attribute a = node_.attribute(GbkToUtf8(name).c_str());
  return a ? XmlNode(doc_, node_, a) : XmlNode();
}

XmlNode XmlNode::SetAttribute(const AnsiString& name, const AnsiString& value) const {
  if (attr_ || node_.type() != pugi::node_element) throw AppException("SetAttribute: node is not an element!");
  std::string utf8 = GbkToUtf8(name);
  // Tested on the UTF-8 form: the second byte of a GBK character may be an ASCII sign such as "\"
  // and would be refused as part of a name.
  if (!IsXmlName(utf8)) throw AppException("SetAttribute: invalid name " + name);
  pugi::xml_attribute a = node_.attribute(utf8.c_str());
  // An attribute already there keeps its place among the others and just takes the new value.
  if (!a) a = node_.append_attribute(utf8.c_str());
  a.set_value(GbkToUtf8(value).c_str());
  return XmlNode(doc_, node_, a);
}

bool XmlNode::RemoveAttribute(const AnsiString& name) const {
  if (attr_ || node_.type() != pugi::node_element) return false;
  return node_.remove_attribute(GbkToUtf8(name).c_str());
}

// Admits elements and documents as parents; operation serves only for the message.
pugi::xml_node XmlNode::Container(const char* operation) const {
  if (attr_ || (node_.type() != pugi::node_element && node_.type() != pugi::node_document))
    throw AppException(std::string(operation) + ": parent is null or not an element!");
  return node_;
}

XmlNode XmlNode::AppendElement(const AnsiString& name) const {
  pugi::xml_node parent = Container("AppendElement");
  std::string utf8 = GbkToUtf8(name);
  if (!IsXmlName(utf8)) throw AppException("AppendElement: invalid name " + name);
  // Keeps the rule CheckLoaded applies to parsed text: one root element at most.
  if (parent.type() == pugi::node_document && doc_->document_element())
    throw AppException("AppendElement: the document has a root element already!");
  return Wrap(parent.append_child(utf8.c_str()));
}

XmlNode XmlNode::AppendText(const AnsiString& value) const {
  pugi::xml_node parent = Container("AppendText");
  pugi::xml_node text = parent.append_child(pugi::node_pcdata);
  text.set_value(GbkToUtf8(value).c_str());
  return Wrap(text);
}

// The null reference sends the copy to the end of the children.
XmlNode XmlNode::AppendCopy(const XmlNode& node) const { return InsertCopyBefore(node, XmlNode()); }

XmlNode XmlNode::InsertCopyBefore(const XmlNode& node, const XmlNode& ref) const {
  pugi::xml_node parent = Container("AppendCopy");
  if (node.IsNull()) throw AppException("AppendCopy: node is null!");
  if (node.attr_) {
    if (parent.type() != pugi::node_element) throw AppException("AppendCopy: parent is not an element!");
    // A copied attribute replaces the value of one with the same name, since an element may hold a
    // name once; ref plays no part here.
    pugi::xml_attribute a = parent.attribute(node.attr_.name());
    if (!a) a = parent.append_copy(node.attr_);
    else a.set_value(node.attr_.value());
    return XmlNode(doc_, parent, a);
  }
  if (node.node_.type() == pugi::node_document) throw AppException("AppendCopy: cannot copy a document!");
  // ref counts only when it is a child node of this very parent; with any other the copy goes to
  // the end.
  if (ref.node_ && ref.node_.parent() == parent && !ref.attr_) return Wrap(parent.insert_copy_before(node.node_, ref.node_));
  return Wrap(parent.append_copy(node.node_));
}

bool XmlNode::RemoveChild(const XmlNode& child) const {
  if (attr_ || !node_ || child.IsNull()) return false;
  // The attribute must belong to this element; one from elsewhere gives false and nothing is
  // removed. For nodes, remove_child makes the same test on the parent.
  if (child.attr_) return child.node_ == node_ && node_.remove_attribute(child.attr_);
  return node_.remove_child(child.node_);
}

void XmlNode::RemoveChildren() const {
  if (attr_ || !node_) return;
  while (node_.first_child()) node_.remove_child(node_.first_child());
}

XmlNode XmlNode::CloneToNewDocument() const {
  if (IsNull() || attr_) return XmlNode();
  auto doc = std::make_shared<pugi::xml_document>();
  if (node_.type() == pugi::node_document) {
    // A document node cannot itself be copied into another, so its children are copied one after
    // the other.
    for (pugi::xml_node child = node_.first_child(); child; child = child.next_sibling()) doc->append_copy(child);
    return XmlDocumentAccess::Make(std::move(doc));
  }
  pugi::xml_node copy = doc->append_copy(node_);
  // The handle is to the copied node, not to the new document, which OwnerDocument() reaches.
  return XmlNode(std::move(doc), copy);
}

XmlNode NewXmlDocument() { return XmlDocumentAccess::Make(std::make_shared<pugi::xml_document>()); }

XmlNode ParseXml(const AnsiString& text) {
  XmlNode doc = XmlDocumentAccess::Make(LoadDocument(text));
  return doc.HasChildNodes() ? doc : XmlNode();
}

XmlNode ParseXml(AnsiString&& text) {
  const bool ascii = IsAscii(text);
  return ParseXml(std::move(text), ascii);
}

// An ASCII text is UTF-8 already and is parsed where it stands. With ascii wrongly true, GBK bytes
// would be read as UTF-8.
XmlNode ParseXml(AnsiString&& text, bool ascii) {
  if (!ascii) return ParseXml(static_cast<const AnsiString&>(text));
  XmlNode doc = XmlDocumentAccess::Make(LoadAsciiDocument(std::move(text)));
  return doc.HasChildNodes() ? doc : XmlNode();
}

// The source is emptied so that its destructor does not free the bytes a second time.
XmlBuffer::XmlBuffer(XmlBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

XmlBuffer& XmlBuffer::operator=(XmlBuffer&& other) noexcept {
  // Assigning to itself would otherwise free the very bytes it is meant to keep.
  if (this != &other) {
    if (data_) pugi::get_memory_deallocation_function()(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

XmlBuffer::~XmlBuffer() {
  if (data_) pugi::get_memory_deallocation_function()(data_);
}

char* XmlBuffer::Room(size_t n) {
  if (capacity_ - size_ < n) {
    // Grows by half at least, so many small appends copy seldom: capacity 100 with 90 used and 20
    // asked for becomes 150, not 110.
    const size_t capacity = std::max(size_ + n, capacity_ + capacity_ / 2);
    char* grown = static_cast<char*>(pugi::get_memory_allocation_function()(capacity ? capacity : 1));
    if (!grown) throw std::bad_alloc();
    // Only committed bytes move along; what was written through an earlier Room without Commit is
    // lost, and pointers from before the growth are void.
    if (size_) std::memcpy(grown, data_, size_);
    if (data_) pugi::get_memory_deallocation_function()(data_);
    data_ = grown;
    capacity_ = capacity;
  }
  return data_ + size_;
}

void XmlBuffer::Append(std::string_view text) {
  // text must not lie within this buffer, because Room may free the old bytes before they are
  // copied.
  char* w = Room(text.size());
  if (!text.empty()) std::memcpy(w, text.data(), text.size());
  size_ += text.size();
}

void XmlBuffer::Fit() {
  // With 3200 bytes of text, up to 100 spare bytes stay; from 101 the text is copied.
  if (capacity_ - size_ <= size_ / 32) return;
  XmlBuffer fitted;
  // The first Append to an empty buffer allocates exactly the size asked for.
  fitted.Append(std::string_view(data_, size_));
  *this = std::move(fitted);
}

// The caller owns the returned bytes from here on; the destructor finds a null pointer and frees
// nothing.
char* XmlBuffer::Release() {
  capacity_ = size_ = 0;
  return std::exchange(data_, nullptr);
}

XmlNode ParseXml(XmlBuffer&& text, bool utf8) {
  std::shared_ptr<pugi::xml_document> doc;
  if (!utf8) {
    doc = LoadDocument(std::string_view(text.data(), text.size()));
  } else {
    doc = std::make_shared<pugi::xml_document>();
    // Read before Release, which sets the size to zero.
    const size_t size = text.size();
    // A text refused here is never released, so the XmlBuffer still owns it and frees it.
    if (size && !HasBadCharacterReference(std::string_view(text.data(), size)))
      CheckLoaded(*doc, doc->load_buffer_inplace_own(text.Release(), size, kParseOptions, pugi::encoding_utf8));
  }
  XmlNode node = XmlDocumentAccess::Make(std::move(doc));
  return node.HasChildNodes() ? node : XmlNode();
}

XmlNode CreateDOM(const AnsiString& xml) {
  std::string_view rest = CutDeclaration(xml);
  XmlNode doc = XmlDocumentAccess::Make(LoadDocument(rest));
  if (!doc.HasChildNodes()) throw AppException("CreateDOM error: error xml: " + AnsiString(rest));
  return doc;
}

XmlNode GetNode(const AnsiString& xml, const AnsiString& query) {
  XmlNode root = CreateDOM(xml).DocumentElement();
  // A document of comments alone passes CreateDOM but has no root element.
  if (!root) throw AppException("GetNode: root is null!");
  // The handle returned shares the document, which therefore outlives this function.
  return root.SelectSingleNode(query);
}

AnsiString GetNodeValue(const XmlNode& node, const AnsiString& query, const AnsiString& def) {
  try {
    if (node.IsNull()) return def;  // "GetNodeValue: parentNode is null!", swallowed
    AnsiString value;
    pugi::xml_node element = node.PugiNode();
    // Saves the query lookup and a second handle for what SelectSingleNode would find anyway.
    if (!node.PugiAttribute() && element.type() == pugi::node_element && query.size() > 1 && query[0] == '@' &&
        IsPlainName(std::string_view(query).substr(1))) {
      // the grid's field reads: straight to the attribute
      pugi::xml_attribute a = element.attribute(query.c_str() + 1);
      if (!a) return def;
      value = Utf8ToGbk(a.value());
    } else {
      XmlNode found = node.SelectSingleNode(query);
      if (found.IsNull()) return def;
      XmlNodeType type = found.Type();
      // An element yields the default, not its text; the query has to reach an attribute or a text
      // node.
      if (type == XmlNodeType::Element || type == XmlNodeType::Document) return def;
      value = found.Value();
    }
    // One final line feed is cut: "x\n" gives "x", and "\n" becomes empty and so gives the
    // default.
    if (!value.empty() && value.back() == '\n') value.pop_back();
    return value.empty() ? def : value;
  } catch (...) {
    // An invalid query also ends in the default, so a caller cannot tell it from a missing node.
    return def;
  }
}

AnsiString GetRootAttribute(const AnsiString& xml, const AnsiString& name, const AnsiString& def) {
  // Outside GetNodeValue's catch: a malformed text raises, while a missing attribute gives the
  // default.
  XmlNode root = CreateDOM(xml).DocumentElement();
  if (!root) return def;
  return GetNodeValue(root, AttributePath(name), def);
}

void SetNodeValue(const XmlNode& node, const AnsiString& path, const AnsiString& value) {
  if (node.IsNull() || path.empty()) throw AppException("SetNodeValue: parentNode is null or aPath is empty!");
  // Collected in full before the first change; a path that matches nothing changes nothing and
  // raises nothing.
  XmlNodeList nodes = node.SelectNodes(path);
  // Last first: a node set beneath an element that is set as well is gone after the element.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) it->SetText(value);
}

XmlNode AddNode(const XmlNode& parent, const AnsiString& name, const AnsiString& value, bool isElement) {
  if (parent.IsNull()) throw AppException("AddNode: parent is null!");
  // An attribute of that name is overwritten, whereas an element is added anew on every call.
  if (!isElement) return parent.SetAttribute(name, value);
  XmlNode element = parent.AppendElement(name);
  if (!value.empty()) element.AppendText(value);
  return element;
}

AnsiString GetNodeXml(const XmlNode& node) { return node.Xml(); }

AnsiString AttributePath(const AnsiString& name) { return "@" + name; }
