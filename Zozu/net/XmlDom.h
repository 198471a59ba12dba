// The terminal's XML documents: a small DOM over pugixml that parses and writes as the system's
// XML always has (whitespace-only text dropped, attribute order kept, empty elements written as
// <Record/>, no DTD or external entity ever loaded), with queries in the XSL Patterns dialect.
// All texts in and out are GBK; inside, a document holds UTF-8.
//
// An XmlNode is a handle that keeps its document alive; copying it is cheap. A null handle is a
// valid value ("no node"). A document and its nodes belong to one thread.
#pragma once

#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "AnsiString.h"

enum class XmlNodeType { Null, Document, Element, Attribute, Text, CData, Comment, ProcessingInstruction };

class XmlNode;
using XmlNodeList = std::vector<XmlNode>;

class XmlNode {
 public:
  XmlNode() = default;

  bool IsNull() const { return !node_ && !attr_; }
  explicit operator bool() const { return !IsNull(); }
  XmlNodeType Type() const;
  bool IsElement() const { return Type() == XmlNodeType::Element; }

  // The element's or attribute's name; "#text", "#cdata-section", "#comment", "#document".
  AnsiString Name() const;
  // The node's own value: an attribute's value, a text's, comment's or instruction's text;
  // empty for elements and documents, which have none.
  AnsiString Value() const;
  // All text beneath the node, joined in document order (an attribute: its value).
  AnsiString Text() const;
  // An attribute or text node gets value; an element or document loses its content and holds
  // one text with value (none when value is empty).
  void SetText(const AnsiString& value) const;
  // The node written as XML: an element with its attributes and all its descendants.
  AnsiString Xml() const;

  // Queries in the XSL Patterns dialect, evaluated with this node as context. A query that is
  // not a valid pattern raises AppException.
  XmlNode SelectSingleNode(const AnsiString& pattern) const;
  XmlNodeList SelectNodes(const AnsiString& pattern) const;

  // Tree access. An attribute's Parent is its element.
  XmlNode Parent() const;
  XmlNode FirstChild() const;
  XmlNode LastChild() const;
  XmlNode NextSibling() const;
  XmlNode PreviousSibling() const;
  bool HasChildNodes() const { return node_ && node_.first_child(); }
  XmlNodeList ChildNodes() const;
  // The child elements, or those of one name ("Record"), in document order.
  XmlNodeList ChildElements() const;
  XmlNodeList ChildElements(const AnsiString& name) const;
  XmlNode OwnerDocument() const;
  // The document's root element; null when it has none.
  XmlNode DocumentElement() const;

  // Attributes of an element, in document order.
  XmlNodeList Attributes() const;
  bool HasAttribute(const AnsiString& name) const;
  // The attribute's value; empty when the element has no such attribute.
  AnsiString GetAttribute(const AnsiString& name) const;
  XmlNode AttributeNode(const AnsiString& name) const;
  // Sets the attribute, replacing one of the same name in its place or adding it last;
  // returns the attribute.
  XmlNode SetAttribute(const AnsiString& name, const AnsiString& value) const;
  bool RemoveAttribute(const AnsiString& name) const;

  // Building. Each returns the node it created; a null or non-container node raises AppException.
  XmlNode AppendElement(const AnsiString& name) const;
  XmlNode AppendText(const AnsiString& value) const;
  // Appends a deep copy of node (from any document) as the last child, or before ref.
  XmlNode AppendCopy(const XmlNode& node) const;
  XmlNode InsertCopyBefore(const XmlNode& node, const XmlNode& ref) const;
  bool RemoveChild(const XmlNode& child) const;
  void RemoveChildren() const;
  // A deep copy of this node as the content of a new document; returns the copy (for an element,
  // the new document's root element; for a document, the new document).
  XmlNode CloneToNewDocument() const;

  friend bool operator==(const XmlNode& a, const XmlNode& b) { return a.node_ == b.node_ && a.attr_ == b.attr_; }
  friend bool operator!=(const XmlNode& a, const XmlNode& b) { return !(a == b); }

  // The pugixml handles behind the node, for code that needs speed more than the GBK interface.
  pugi::xml_node PugiNode() const { return node_; }
  pugi::xml_attribute PugiAttribute() const { return attr_; }

 private:
  friend class XmlDocumentAccess;
  using Document = std::shared_ptr<pugi::xml_document>;
  XmlNode(Document doc, pugi::xml_node node, pugi::xml_attribute attr = {})
      : doc_(std::move(doc)), node_(node), attr_(attr) {}
  XmlNode Wrap(pugi::xml_node node) const { return node ? XmlNode(doc_, node) : XmlNode(); }
  pugi::xml_node Container(const char* operation) const;

  Document doc_;
  mutable pugi::xml_node node_;       // the node, or an attribute's element
  mutable pugi::xml_attribute attr_;  // set for an attribute node
};

// A new empty document.
XmlNode NewXmlDocument();
// Parses text into a new document. Returns a null node when the text is not well-formed XML.
XmlNode ParseXml(const AnsiString& text);
// The same for a text handed over: an ASCII text becomes the document's own buffer, parsed where
// it stands (no copy); any other is converted as above. The caller gives the text up.
XmlNode ParseXml(AnsiString&& text);
// The same when the caller knows whether the text is ASCII (it wrote it): ascii spares the look
// at every byte; false parses as ParseXml(const AnsiString&).
XmlNode ParseXml(AnsiString&& text, bool ascii);

// Creates a document from text after cutting a leading XML declaration. Raises AppException
// "CreateDOM error: error xml: " + the text when the document has no node.
XmlNode CreateDOM(const AnsiString& xml);
// CreateDOM, then the first node the query selects from the root element, or none.
// Raises "GetNode: root is null!" when the document has no root element.
XmlNode GetNode(const AnsiString& xml, const AnsiString& query);
// The value of the first node the query selects from node (an attribute's value, a text's text)
// with one trailing LF cut; def when there is none, it is an element or the value is empty.
// Never raises.
AnsiString GetNodeValue(const XmlNode& node, const AnsiString& query, const AnsiString& def);
// The root element's attribute name, or def; CreateDOM's error passes to the caller.
AnsiString GetRootAttribute(const AnsiString& xml, const AnsiString& name, const AnsiString& def);
// Sets value as the text of every node the query selects from node.
void SetNodeValue(const XmlNode& node, const AnsiString& path, const AnsiString& value);
// Adds an element with one text value as the last child (isElement), or sets an attribute.
XmlNode AddNode(const XmlNode& parent, const AnsiString& name, const AnsiString& value, bool isElement);
// The node written as XML; empty for no node.
AnsiString GetNodeXml(const XmlNode& node);
// "@" + name.
AnsiString AttributePath(const AnsiString& name);
