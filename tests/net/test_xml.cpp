/*
 * Exercises the XML layer from text to tree, to query and back to text. CreateDOM parses GBK text,
 * the node helpers read and change what a path selects, and GetNodeXml writes the result, so many
 * tests change a tree and compare its written form. Paths may use an older pattern dialect with
 * operators such as $and$, which is translated to XPath before it runs. Errors surface as
 * AppException, whose text RaisedBy returns for comparison. The value tests work one level lower,
 * on pugixml attributes, and check where a written value is stored.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string_view>

#include <QFile>
#include <QTemporaryDir>

#include "Exceptions.h"
#include "GlobalRes.h"
#include "RecordSort.h"
#include "XmlDom.h"
#include "XmlGbk.h"
#include "XmlValue.h"
#include "XslPatterns.h"
#include "gbk.h"

namespace {

// Catches AppException only; any other exception goes on to the test framework and fails the test.
// The closing text stands for a call that raised nothing, so an expected message can't match by
// accident.
AnsiString RaisedBy(const std::function<void()>& f) {
  try {
    f();
  } catch (const AppException& e) {
    return e.Message();
  }
  return "<nothing raised>";
}

// ---- parsing and writing

TEST(XmlParse, DeclarationIsCutWhateverEncodingItNames) {
  // The declaration is not kept as a node: the root element is the document's first child, and the
  // written text has no declaration either.
  XmlNode doc = CreateDOM("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Root NAME=\"中国银行\"/>");
  EXPECT_EQ(doc.FirstChild().Name(), "Root");
  EXPECT_EQ(GetNodeXml(doc), "<Root NAME=\"中国银行\"/>");
}

struct BadXml {
  AnsiString text, message;
};

class XmlParseFails : public ::testing::TestWithParam<BadXml> {};

TEST_P(XmlParseFails, WithTheLoadedText) {
  EXPECT_EQ(RaisedBy([&] { CreateDOM(GetParam().text); }), GetParam().message);
}

// The message repeats the text after the declaration has been cut, so a declaration alone gives an
// empty tail. 0x110000, or 1114112, is one past the last code point, 0, and D800 is half of a
// surrogate pair. The long hex number would shrink to 0x10 if only its low 32 bits were kept, so
// an overflow must be noticed rather than wrapped.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlParseFails,
    ::testing::Values(BadXml{"", "CreateDOM error: error xml: "},
                      BadXml{"<?xml version=\"1.0\"?>", "CreateDOM error: error xml: "},
                      BadXml{"<Root><Record></Root>", "CreateDOM error: error xml: <Root><Record></Root>"},
                      BadXml{"<a/><b/>", "CreateDOM error: error xml: <a/><b/>"},
                      BadXml{"!!!1001:会话无效", "CreateDOM error: error xml: !!!1001:会话无效"},
                      // references to no character a text can hold
                      BadXml{"<a b=\"&#x110000;\"/>", "CreateDOM error: error xml: <a b=\"&#x110000;\"/>"},
                      BadXml{"<a>&#1114112;</a>", "CreateDOM error: error xml: <a>&#1114112;</a>"},
                      BadXml{"<a b=\"x&#0;y\"/>", "CreateDOM error: error xml: <a b=\"x&#0;y\"/>"},
                      BadXml{"<a>&#xD800;</a>", "CreateDOM error: error xml: <a>&#xD800;</a>"},
                      BadXml{"<a>&#x100000000000010;</a>", "CreateDOM error: error xml: <a>&#x100000000000010;</a>"}));

TEST(XmlParse, WritesAsTheSystemAlwaysHas) {
  // Blanks between elements are dropped, attributes keep their order in the text (Z, A, M) instead
  // of being sorted, quotes become double, and an element without content is written in its short
  // form.
  XmlNode doc = CreateDOM("<Root>\r\n  <Record  Z=\"2\" A='1' M=\"x\"></Record>\r\n  <Record/>\r\n</Root>");
  EXPECT_EQ(GetNodeXml(doc.DocumentElement()), "<Root><Record Z=\"2\" A=\"1\" M=\"x\"/><Record/></Root>");
  // The first Record has no child, so this asks for the text of a null node and gets an empty one.
  EXPECT_EQ(GetNodeXml(doc.DocumentElement().FirstChild().FirstChild()), "");
  EXPECT_EQ(GetNodeXml(XmlNode()), "");
}

TEST(XmlParse, HostileValuesRoundTrip) {
  // Holds both kinds of quotes, markup, the ends of a CDATA section and of a declaration, and an
  // "&amp;" that has to come back as those five characters, not as "&".
  const AnsiString hostile = "a\"b'c&d<e>f]]>g?>h&amp;中文~^|";
  XmlNode doc = CreateDOM("<Root/>");
  XmlNode record = AddNode(doc.DocumentElement(), "Record", "", true);
  // The last argument chooses the kind of node: false sets an attribute, true appends an element.
  // The same value goes through both because the two are escaped by different rules.
  AddNode(record, "NAME", hostile, false);
  AddNode(doc.DocumentElement(), "Memo", hostile, true);
  AnsiString xml = GetNodeXml(doc.DocumentElement());

  XmlNode again = CreateDOM(xml);
  EXPECT_EQ(GetNodeValue(again.DocumentElement(), "Record/@NAME", ""), hostile);
  EXPECT_EQ(GetNodeValue(again.DocumentElement(), "Memo/text()", ""), hostile);
  // Writing the parsed text again gives identical text, so repeated round trips add no further
  // escaping.
  EXPECT_EQ(GetNodeXml(again.DocumentElement()), xml);
}

TEST(XmlParse, AValueHoldingTheDeclarationEndDoesNotCutTheText) {
  // There is no declaration in this text, so a cut at the first "?>" would throw away the start of
  // the record.
  XmlNode node = GetNode("<Root><Record NAME=\"a?>b\"/></Root>", "Record");
  EXPECT_EQ(GetNodeValue(node, "@NAME", ""), "a?>b");
}

// A byte with its high bit set is seen wherever it stands: in a whole word, in the bytes after the
// last one, at either end.
TEST(XmlParse, TextIsAsciiUntilOneByteHasItsHighBitSet) {
  // Lengths up to 20 cover texts shorter than a machine word, of exactly one or two 8-byte words,
  // and with bytes left over. Every position is marked in turn; 0x80 is the smallest byte with the
  // high bit set.
  for (size_t length = 0; length <= 20; ++length) {
    std::string text(length, 'a');
    EXPECT_TRUE(IsAscii(text)) << length;
    for (size_t at = 0; at < length; ++at) {
      for (unsigned char high : {0x80, 0xD6, 0xFF}) {
        std::string marked = text;
        marked[at] = static_cast<char>(high);
        EXPECT_FALSE(IsAscii(marked)) << length << " " << at << " " << int(high);
      }
    }
  }
  // Through a parse: a GBK value that starts anywhere in the text comes back unchanged.
  for (size_t pad = 0; pad <= 16; ++pad) {
    const AnsiString value = AnsiString(pad, 'x') + "中";
    EXPECT_EQ(CreateDOM("<R A=\"" + value + "\"/>").DocumentElement().GetAttribute("A"), value) << pad;
  }
}

TEST(XmlParse, CharacterReferencesBecomeGbk) {
  // 20013 is 0x4E2D, the code point of 中, so decimal and hex references are both covered.
  XmlNode root = CreateDOM("<Root A=\"&#20013;&#x6587;\" B=\"&lt;&amp;&quot;\"/>").DocumentElement();
  EXPECT_EQ(root.GetAttribute("A"), "中文");
  EXPECT_EQ(root.GetAttribute("B"), "<&\"");
  // The last character there is, and references where none are read, stay.
  root = CreateDOM("<Root A=\"&#x10FFFF;\"><!-- &#0; --><![CDATA[&#x110000;]]></Root>").DocumentElement();
  // U+10FFFF has no two-byte GBK code, so the stored bytes are converted back before they are
  // compared.
  EXPECT_EQ(FromGbk(root.GetAttribute("A")), QString::fromUcs4(U"\U0010FFFF"));
  // CDATA content is taken literally: the same reference that makes the parse fail in an attribute
  // is plain text here.
  EXPECT_EQ(root.Text(), "&#x110000;");
}

// Two outcomes are accepted: the document is refused, or it parses and neither the file's contents
// nor the internal entity's text turns up in the tree.
TEST(XmlParse, NoDtdOrExternalEntityIsEverRead) {
  QTemporaryDir dir;
  QString secretPath = dir.path() + QStringLiteral("/secret.txt");
  {
    // The inner block closes the file, so its contents are on disk before the parse.
    QFile secret(secretPath);
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("TOPSECRET");
  }
  const AnsiString url = "file://" + secretPath.toStdString();
  const AnsiString text = "<!DOCTYPE Root [<!ENTITY ext SYSTEM \"" + url + "\"><!ENTITY in \"INNER\">]>"
                          "<Root A=\"&in;\">&ext;</Root>";
  XmlNode doc;
  try {
    doc = CreateDOM(text);
  } catch (const AppException&) {
    return;  // refusing the document is as good as not reading the entity
  }
  // Collects the written document, the element text and the attribute, the places where an
  // expanded entity would show.
  AnsiString written = GetNodeXml(doc) + doc.DocumentElement().Text() + doc.DocumentElement().GetAttribute("A");
  EXPECT_EQ(written.find("TOPSECRET"), AnsiString::npos);
  EXPECT_EQ(written.find("INNER"), AnsiString::npos);
  EXPECT_FALSE(GetNode(text, "//*[contains(., 'TOPSECRET')]"));
}

TEST(XmlParse, CommentOnlyDocumentHasNoRoot) {
  // A text with only a comment parses without an error, unlike an empty one. The missing root is
  // noticed later: GetNode raises, while GetRootAttribute gives its default.
  const AnsiString text = "<!-- nothing -->";
  EXPECT_NO_THROW(CreateDOM(text));
  EXPECT_EQ(RaisedBy([&] { GetNode(text, "//Record"); }), "GetNode: root is null!");
  EXPECT_EQ(GetRootAttribute(text, "UserRole", "none"), "none");
}

TEST(XmlParse, ReplyNestedAsDeepAsItsSizeAllows) {
  // 200,000 levels in 1.4 MB, well inside the reply room: every walk over it is iterative.
  const size_t depth = 200000;
  // Each level costs seven characters, "<a>" and "</a>", which is what the reserve counts. A walk
  // that called itself once per level would need 200,000 stack frames.
  AnsiString text = "<Root>";
  text.reserve(depth * 7 + 64);
  for (size_t i = 0; i < depth; ++i) text += "<a>";
  text += "<Record ID=\"1\" N=\"中\"/>end";
  for (size_t i = 0; i < depth; ++i) text += "</a>";
  text += "</Root>";
  XmlNode doc = CreateDOM(text);
  XmlNode root = doc.DocumentElement();
  // Text() gathers the text of all descendants, so "end" is found from the root although it stands
  // at the innermost level.
  EXPECT_EQ(root.Text(), "end");
  EXPECT_EQ(GetNodeXml(doc), text);
  EXPECT_EQ(root.SelectNodes("//a").size(), depth);
  EXPECT_EQ(GetNodeValue(root, "//Record/@N", ""), "中");
  XmlNode copy = root.CloneToNewDocument();
  EXPECT_EQ(copy.Text(), "end");
  // Unclosed "<" signs, one after another, are a parse error; ParseXml reports it with a null node
  // where CreateDOM raises.
  XmlNode ascii = ParseXml(AnsiString("<r>") + std::string(depth, '<') + "");
  EXPECT_TRUE(ascii.IsNull());
  static TGlobalRes res;  // the sort stylesheet
  SSortInfo key;
  key.Enabled = true;
  key.FieldName = "ID";
  // The sort lifts the one record from the bottom of the nesting to a direct child of the result
  // root, which the relative query below relies on.
  XmlNode sorted = SortXmlRecords(root, "", key);
  ASSERT_FALSE(sorted.IsNull());
  EXPECT_EQ(sorted.SelectNodes("Record").size(), 1u);
}

// ---- node access

const AnsiString kLogin =
    "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><Login SessionID=\"S1\" UserName=\"张三\" InitMsgNum=\"17\"/>"
    "<Record ID=\"1\" NAME=\"甲\" MEMO=\"line&#10;\" TWO=\"x&#10;&#10;\" EMPTY=\"\"/>"
    "<Record ID=\"2\" NAME=\"乙\"/><Record ID=\"3\" NAME=\"丙\"><Note>text one</Note></Record></Root>";

struct ValueCase {
  AnsiString query, value;
};

class NodeValues : public ::testing::TestWithParam<ValueCase> {};

// The paths are relative to the root element, so "Record" means its direct children and "//"
// reaches any depth.
TEST_P(NodeValues, FromTheRootElement) {
  XmlNode root = CreateDOM(kLogin).DocumentElement();
  EXPECT_EQ(GetNodeValue(root, GetParam().query, "DEF"), GetParam().value) << GetParam().query;
}

// One trailing line feed is dropped: "line" plus LF gives "line", and "x" plus two gives "x" plus
// one. An empty value counts as missing and gives the default. So does a path that selects an
// element, whose text must be asked for with text(), and so does a malformed or empty path,
// without raising.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeValues,
    ::testing::Values(ValueCase{"//@SessionID", "S1"}, ValueCase{"//@UserName", "张三"},
                      ValueCase{"Record/@NAME", "甲"}, ValueCase{"Record[@ID = \"2\"]/@NAME", "乙"},
                      ValueCase{"Record[@ID=\"9\"]/@NAME", "DEF"}, ValueCase{"Record/@MEMO", "line"},
                      ValueCase{"Record/@TWO", "x\n"}, ValueCase{"Record/@EMPTY", "DEF"},
                      ValueCase{"Record", "DEF"}, ValueCase{"//Note", "DEF"}, ValueCase{"//Note/text()", "text one"},
                      ValueCase{"//@NOSUCH", "DEF"}, ValueCase{"Record[[", "DEF"}, ValueCase{"", "DEF"}));

TEST(XmlAccess, GetNodeValueOnNoNodeGivesTheDefault) { EXPECT_EQ(GetNodeValue(XmlNode(), "@A", "d"), "d"); }

TEST(XmlAccess, RootAttributeAndAttributePath) {
  EXPECT_EQ(AttributePath("UserRole"), "@UserRole");
  EXPECT_EQ(GetRootAttribute("<Record UserRole=\"I\"/>", "UserRole", ""), "I");
  EXPECT_EQ(GetRootAttribute("<Record/>", "UserRole", "X"), "X");
  // A missing attribute gives the default, but text that doesn't parse still raises.
  EXPECT_EQ(RaisedBy([] { GetRootAttribute("<Record", "A", ""); }), "CreateDOM error: error xml: <Record");
}

TEST(XmlAccess, GetNodeFindsTheFirstMatchOrNone) {
  XmlNode found = GetNode(kLogin, "//Record");
  ASSERT_TRUE(found);
  EXPECT_EQ(found.GetAttribute("ID"), "1");
  // No match gives a null node, which tests false; nothing is raised.
  EXPECT_FALSE(GetNode(kLogin, "//Meta"));
}

TEST(XmlAccess, SetNodeValueSetsEveryMatch) {
  XmlNode root = CreateDOM("<Root><Record F=\"1\"/><Record F=\"2\"/><Record F=\"3\"/><Record/></Root>").DocumentElement();
  // Only attributes that exist are matched, so the fourth Record is not given an F.
  SetNodeValue(root, "Record/@F", "新");
  EXPECT_EQ(GetNodeXml(root), "<Root><Record F=\"新\"/><Record F=\"新\"/><Record F=\"新\"/><Record/></Root>");
  SetNodeValue(root, "Record[@F=\"nothing\"]/@F", "x");  // selects nothing: no change
  EXPECT_EQ(root.SelectNodes("Record[@F=\"新\"]").size(), 3u);
}

TEST(XmlAccess, SetNodeValueReplacesElementContent) {
  XmlNode root = CreateDOM("<Root><Item>old<b>x</b></Item><Item/></Root>").DocumentElement();
  // The path selects the Items together with the first one's text and its b child. Setting that
  // Item replaces its content and removes those two nodes, though they are matches as well; the
  // result must hold the new value once in each Item. The value is stored as text, so its "<" is
  // escaped and not read as markup.
  SetNodeValue(root, "Item | Item/text() | Item/b", "<新>");
  EXPECT_EQ(GetNodeXml(root), "<Root><Item>&lt;新&gt;</Item><Item>&lt;新&gt;</Item></Root>");
}

TEST(XmlAccess, SetNodeValueRefusesNoNodeOrNoPath) {
  // Both refusals share one message. Reading is more lenient: GetNodeValue answers a null node or
  // an empty path with the default.
  const AnsiString message = "SetNodeValue: parentNode is null or aPath is empty!";
  EXPECT_EQ(RaisedBy([] { SetNodeValue(XmlNode(), "@A", "1"); }), message);
  EXPECT_EQ(RaisedBy([] { SetNodeValue(CreateDOM("<a/>"), "", "1"); }), message);
}

TEST(XmlAccess, AddNodeReplacesAnAttributeInPlaceAndAppendsElements) {
  XmlNode root = CreateDOM("<Record A=\"1\" B=\"2\"/>").DocumentElement();
  // A is there already, so its value changes and it keeps its place before B.
  XmlNode attribute = AddNode(root, "A", "9", false);
  EXPECT_EQ(attribute.Type(), XmlNodeType::Attribute);
  XmlNode element = AddNode(root, "Item", "值", true);
  EXPECT_EQ(element.Name(), "Item");
  EXPECT_EQ(GetNodeXml(root), "<Record A=\"9\" B=\"2\"><Item>值</Item></Record>");
  EXPECT_EQ(RaisedBy([] { AddNode(XmlNode(), "A", "1", false); }), "AddNode: parent is null!");
  // Names are checked before anything is added: one with a blank or a "<" would give text that
  // can't be parsed again.
  EXPECT_THROW(AddNode(root, "bad name", "1", false), AppException);
  EXPECT_THROW(AddNode(root, "a<b", "1", true), AppException);
}

TEST(XmlAccess, NodesKeepTheirDocumentAlive) {
  // The document was created inside GetNode and no variable here refers to it, so the returned
  // node alone must keep the whole tree, parents included, from being freed.
  XmlNode record = GetNode(kLogin, "Record[@ID=\"3\"]");
  EXPECT_EQ(record.Text(), "text one");
  EXPECT_EQ(record.Parent().Name(), "Root");
  EXPECT_EQ(record.OwnerDocument().DocumentElement().Name(), "Root");
}

TEST(XmlAccess, CopiesAndRemovals) {
  XmlNode source = CreateDOM(kLogin).DocumentElement();
  XmlNode target = CreateDOM("<Root/>").DocumentElement();
  // AppendCopy copies across documents: the record is duplicated into the target's own tree,
  // children included.
  for (const XmlNode& record : source.ChildElements("Record")) target.AppendCopy(record);
  EXPECT_EQ(target.ChildElements("Record").size(), 3u);
  EXPECT_TRUE(target.RemoveChild(target.FirstChild()));
  EXPECT_EQ(target.FirstChild().GetAttribute("ID"), "2");

  // The clone shares nothing with its source, so changing its ID leaves the original at 2. It also
  // becomes the root element of its new document.
  XmlNode clone = target.CloneToNewDocument();
  clone.FirstChild().SetAttribute("ID", "changed");
  EXPECT_EQ(target.FirstChild().GetAttribute("ID"), "2");
  EXPECT_EQ(clone.OwnerDocument().DocumentElement(), clone);
}

// ---- writing values where they stand

// A document parsed where its text stands, as the grid's records are.
struct InPlaceDocument {
  // The parse writes into the buffer, and nodes then point at names and values inside it. It
  // therefore works on the member, not on the parameter of the same name, and the object must not
  // be copied or moved.
  explicit InPlaceDocument(const char* text) : text(text) {
    EXPECT_TRUE(doc.load_buffer_inplace(this->text.data(), this->text.size()));
  }
  std::string Xml() const {
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
  }
  // Declared before doc so that it is destroyed after it: the tree points into this buffer for as
  // long as it exists.
  std::string text;
  pugi::xml_document doc;
};

// Passes pointer and length, so the value needs no terminating zero.
xmlvalue::Written Write(pugi::xml_attribute a, std::string_view value) {
  return xmlvalue::Write(a, value.data(), value.size());
}

// Where the library is built in its compact form, a value written within its room stays where
// it stands; elsewhere only the values are checked.
#ifdef PUGIXML_COMPACT
constexpr bool kInPlace = true;
#else
constexpr bool kInPlace = false;
#endif

TEST(XmlValue, AParsedValueShrinksAndGrowsBackWhereItStands) {
  InPlaceDocument d("<r a=\"100000\" b=\"xy\"/>");
  pugi::xml_attribute a = d.doc.first_child().attribute("a");
  // The address of the value, compared after each write to see whether it was moved.
  const char* place = a.value();
  // Writing the value it already has is reported as kSame, so a caller can tell that nothing
  // changed.
  EXPECT_EQ(Write(a, "100000"), xmlvalue::Written::kSame);
  // The room is the six characters of "100000" as parsed, not the current length: after "1" and
  // even after the empty value, "654321" still fits where it stands.
  for (std::string_view value : {"1", "", "654321", "12", "100000"}) {
    EXPECT_EQ(Write(a, value), xmlvalue::Written::kWritten) << value;
    if (kInPlace) EXPECT_EQ(a.value(), place) << value;
    EXPECT_EQ(d.Xml(), "<r a=\"" + std::string(value) + "\" b=\"xy\"/>") << value;
  }
  // Past its room the value moves, and its neighbour stays whole.
  EXPECT_EQ(Write(a, "1234567"), xmlvalue::Written::kWritten);
  EXPECT_EQ(d.Xml(), "<r a=\"1234567\" b=\"xy\"/>");
  // b was parsed with two characters, so a third takes it past its room as well.
  EXPECT_EQ(Write(d.doc.first_child().attribute("b"), "xyz"), xmlvalue::Written::kWritten);
  EXPECT_EQ(d.Xml(), "<r a=\"1234567\" b=\"xyz\"/>");
}

TEST(XmlValue, AWrittenValueKeepsItsAllocation) {
  pugi::xml_document doc;
  pugi::xml_attribute a = doc.append_child("r").append_attribute("a");
  // This value is allocated by pugixml instead of lying in a parsed text. Its twelve characters
  // set the room, so after "ab" the full length fits again without a new allocation.
  a.set_value("abcdefghijkl");
  const char* place = a.value();
  for (std::string_view value : {"ab", "abcdefghijkl", "z"}) {
    EXPECT_EQ(Write(a, value), xmlvalue::Written::kWritten) << value;
    EXPECT_EQ(std::string_view(a.value()), value);
    if (kInPlace) EXPECT_EQ(a.value(), place) << value;
  }
}

TEST(XmlValue, TextTwoNodesShareIsNotWrittenOver) {
  InPlaceDocument d("<r><x a=\"111\"/></r>");
  // For a document parsed in place, pugixml can let a copy share the original's text rather than
  // duplicate it. Writing the 2 over that shared text would change the first x too.
  pugi::xml_node copy = d.doc.first_child().append_copy(d.doc.first_child().first_child());
  EXPECT_EQ(Write(copy.attribute("a"), "2"), xmlvalue::Written::kWritten);
  EXPECT_EQ(d.Xml(), "<r><x a=\"111\"/><x a=\"2\"/></r>");
}

// ---- the query dialect

struct Translation {
  AnsiString pattern, xpath;
};

class PatternTranslation : public ::testing::TestWithParam<Translation> {};

TEST_P(PatternTranslation, GivesXPath) { EXPECT_EQ(XslPatternToXPath(GetParam().pattern), GetParam().xpath); }

// Blanks and line ends inside a predicate are normalised. The dialect counts from 0, so Record[0]
// becomes Record[1] and index() becomes (position() - 1). $not$ covers just the comparison after
// it, and $ieq$ folds both sides to lower case with translate, for the letters A to Z only. Names
// such as @order-by and xsl:for-each are left whole, not split at "-" or ":".
INSTANTIATE_TEST_SUITE_P(
    Cases, PatternTranslation,
    ::testing::Values(
        Translation{"//Record", "//Record"}, Translation{"@select", "@select"},
        Translation{"xsl:element/@name", "xsl:element/@name"},
        Translation{"//xsl:for-each[@id=\"1\"]", "//xsl:for-each[@id = \"1\"]"},
        Translation{"//@order-by", "//@order-by"},
        Translation{"//Record[1 = 1 $and$ @a=1\r\n$and$ @b=2\r\n$or$ @c=3\r\n]",
                    "//Record[1 = 1 and @a = 1 and @b = 2 or @c = 3]"},
        Translation{"Record[@A $eq$ 1 $and$ @B $ne$ 'x' $or$ @C $lt$ 2 $or$ @C $le$ 3 $or$ @C $gt$ 4 $or$ @C $ge$ 5]",
                    "Record[@A = 1 and @B != 'x' or @C < 2 or @C <= 3 or @C > 4 or @C >= 5]"},
        Translation{"Record[$not$ @A = 1 $and$ @B]", "Record[not(@A = 1) and @B]"},
        Translation{"Record[@N $ieq$ 'abc']",
                    "Record[translate(@N,'ABCDEFGHIJKLMNOPQRSTUVWXYZ','abcdefghijklmnopqrstuvwxyz') = "
                    "translate('abc','ABCDEFGHIJKLMNOPQRSTUVWXYZ','abcdefghijklmnopqrstuvwxyz')]"},
        Translation{"Record[0]", "Record[1]"}, Translation{"Record[end()]", "Record[last()]"},
        Translation{"Record[index() = 1]", "Record[(position() - 1) = 1]"},
        Translation{"Record/text()", "Record/text()"}, Translation{"a $union$ b", "a | b"},
        Translation{"Record[@PRICE>60]", "Record[@PRICE > 60]"}));

TEST(PatternTranslation, UnknownFormsRaise) {
  // In turn: an operator that doesn't exist, one that isn't translated, a string without its
  // closing quote, an open bracket, and an "@" without a name.
  for (const char* bad : {"Record[@A $xx$ 1]", "Record[$all$ @A = 1]", "Record[@A = 'x]", "Record[", "@"})
    EXPECT_THROW(XslPatternToXPath(bad), AppException) << bad;
}

TEST(PatternTranslation, DeepNestingIsRefusedNotRecursedInto) {
  const size_t depth = 100000;
  // Three ways to nest deeply: parentheses, predicates, and a chain of $not$ behind a long run of
  // blanks. Each must end in an AppException, since descending level by level could use up the
  // stack.
  for (const std::string& deep : {std::string(depth, '(') + "1" + std::string(depth, ')'),
                                  "Record" + std::string(depth, '[') + "1" + std::string(depth, ']'),
                                  std::string(depth * 5, ' ') + [&] {
                                    std::string s;
                                    for (size_t i = 0; i < depth; ++i) s += "$not$ ";
                                    return s + "@A";
                                  }()})
    EXPECT_THROW(XslPatternToXPath(deep), AppException);
  // A few levels, as the windows' queries have, translate.
  EXPECT_EQ(XslPatternToXPath("((($not$ (@A = 1))))"), "(((not((@A = 1)))))");
}

// K4 sits inside a Group, so "Record" misses it and "//Record" finds it. K1 and K3 differ in N
// only by case.
const AnsiString kRecords =
    "<Root><Record a=\"1\" b=\"2\" c=\"0\" N=\"AbC\" KEY=\"K1\"/>"
    "<Record a=\"1\" b=\"3\" c=\"3\" N=\"x\" KEY=\"K2\"/>"
    "<Record a=\"2\" b=\"2\" c=\"3\" N=\"abc\" KEY=\"K3\"/>"
    "<Group><Record a=\"5\" b=\"5\" c=\"5\" N=\"中文\" KEY=\"K4\"/></Group></Root>";

struct Selection {
  AnsiString pattern, keys;
};

class PatternSelection : public ::testing::TestWithParam<Selection> {};

TEST_P(PatternSelection, SelectsTheRecordsInDocumentOrder) {
  XmlNode root = CreateDOM(kRecords).DocumentElement();
  AnsiString keys;
  // Each key is followed by a blank, so one comparison covers which records were selected, how
  // many, and in what order.
  for (const XmlNode& node : root.SelectNodes(GetParam().pattern)) keys += node.GetAttribute("KEY") + " ";
  EXPECT_EQ(keys, GetParam().keys) << GetParam().pattern;
}

// "and" binds tighter than "or": with a=1 and b=2 or c=3, K1 matches through the first pair, K2
// and K3 through c=3, and K4 through neither. Numbers compare by value, so @a>1 takes the 2 of K3
// and the 5 of K4. The $ieq$ test finds both "AbC" and "abc".
INSTANTIATE_TEST_SUITE_P(
    Cases, PatternSelection,
    ::testing::Values(Selection{"//Record", "K1 K2 K3 K4 "}, Selection{"Record", "K1 K2 K3 "},
                      Selection{"//Record[1 = 1 ]", "K1 K2 K3 K4 "},
                      Selection{"//Record[1 = 1 $and$ @a=1\r\n$and$ @b=2\r\n]", "K1 "},
                      Selection{"//Record[1 = 1 $and$ @a=1\r\n$and$ @b=2\r\n$or$ @c=3\r\n]", "K1 K2 K3 "},
                      Selection{"//Record[1 = 1 $and$ @a=\"1\" \r\n$and$ @b=\"3\" \r\n]", "K2 "},
                      Selection{"//Record[1 = 1 $and$ @a>1\r\n]", "K3 K4 "},
                      Selection{"//Record[@N $ieq$ 'ABC']", "K1 K3 "}, Selection{"//Record[@N='中文']", "K4 "},
                      Selection{"//Record[$not$ @a = 1]", "K3 K4 "}, Selection{"Record[0]", "K1 "},
                      Selection{"Record[end()]", "K3 "}, Selection{"//Record[@KEY = \"K2\"]", "K2 "}));

TEST(PatternSelection, AnInvalidQueryRaisesAndSelectsNothing) {
  XmlNode root = CreateDOM(kRecords).DocumentElement();
  EXPECT_THROW(root.SelectNodes("Record[@a = ]"), AppException);
  // This query is well formed but yields a boolean, not nodes, and raises just as the malformed
  // one does.
  EXPECT_THROW(root.SelectSingleNode("1 = 1"), AppException);
}

TEST(PatternSelection, StylesheetQueriesWithPrefixedNames) {
  XmlNode doc = CreateDOM(
      "<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:template match=\"/\"><Root>"
      "<xsl:for-each id=\"1\" select=\"//Record\" order-by=\"\"><xsl:element name=\"x\"/></xsl:for-each>"
      "</Root></xsl:template></xsl:stylesheet>");
  XmlNode forEach = doc.DocumentElement().SelectSingleNode("//xsl:for-each[@id=\"1\"]");
  ASSERT_TRUE(forEach);
  // Paths starting with "@" or a name are relative to the for-each node passed in, while "//"
  // searches the tree below. The prefix is matched as part of the name.
  SetNodeValue(forEach, "@select", "//Record[1 = 1 ]");
  SetNodeValue(forEach, "xsl:element/@name", "Record");
  SetNodeValue(doc.DocumentElement(), "//@order-by", "+@A");
  EXPECT_EQ(GetNodeXml(forEach),
            "<xsl:for-each id=\"1\" select=\"//Record[1 = 1 ]\" order-by=\"+@A\"><xsl:element name=\"Record\"/></xsl:for-each>");
}

}  // namespace
