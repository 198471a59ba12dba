// The record object, the small shared functions, the input checks and the role predicates.
#include <gtest/gtest.h>

#include "Exceptions.h"
#include "HttpParameter.h"
#include "KitCommon.h"
#include "KitText.h"
#include "XmlDom.h"
#include "XmlString.h"

using Names = std::vector<AnsiString>;

// The first value of a name stays and an empty name is ignored, without an error in either case.
// The whole record text is compared, so the two blanks before the first attribute count too.
TEST(XmlString, AddAndRead) {
  mox::XmlString x;
  x.AddAttribute("A", "1");
  EXPECT_EQ(x.GetRecord(), "<Record  A=\"1\"/>");
  x.AddAttribute("A", "2");
  x.AddAttribute("", "2");
  EXPECT_EQ(x.GetRecord(), "<Record  A=\"1\"/>");
  x.AddAttribute("BOND", "x");
  EXPECT_EQ(x.GetRecord(), "<Record  A=\"1\" BOND=\"x\"/>");
  x.AddAttribute("BO", "y");  // contained in a present name, yet a name of its own
  EXPECT_EQ(x.GetRecord(), "<Record  A=\"1\" BOND=\"x\" BO=\"y\"/>");
  // An absent name reads as "", the same as an attribute with an empty value, so GetAttribute
  // can't tell the two apart.
  EXPECT_EQ(x.GetAttribute("Z"), "");
}

TEST(XmlString, ValuesSurviveEscaping) {
  // "&lt;" and "&amp;amp;" look escaped already. They come back unchanged only if the "&" itself
  // is escaped on writing and a single level is undone on reading.
  const AnsiString values[] = {"a&b<c>d'e\"f", "&lt;", "&amp;amp;", "中文", ""};
  for (const AnsiString& v : values) {
    mox::XmlString x;
    x.AddAttribute("V", v);
    EXPECT_EQ(x.GetAttribute("V"), v);
    EXPECT_EQ(x.GetValuesText(), v);
    // The search starts at 1 to pass over the "<" that opens the record itself.
    EXPECT_EQ(x.GetRecord().find('<', 1), AnsiString::npos) << v;  // no markup from the value
  }
}

TEST(XmlString, AttributesAreFoundByNameAsAParserFindsThem) {
  // CODE is the end of BONDCODE and BOND its beginning, so a search for part of a name would give
  // wrong answers here. The element name "Record" is no attribute either.
  mox::XmlString x("<Record  BONDCODE=\"1\" CODE=\"2\"/>");
  EXPECT_EQ(x.GetAttribute("CODE"), "2");
  EXPECT_EQ(x.GetAttribute("BOND"), "");
  EXPECT_EQ(x.GetAttribute("Record"), "");
  mox::XmlString y("<Record  A=\"1\" B=\"2\"/>");
  y.RemoveAttribute("A");
  EXPECT_EQ(y.GetRecord(), "<Record  B=\"2\"/>");
  mox::XmlString z("<Record  A=\"1\" B=\"2\"/>");
  z.RemoveAttribute("B");
  // Removal takes the blank after the attribute and leaves the one before it, hence the blank that
  // remains in front of "/>".
  EXPECT_EQ(z.GetRecord(), "<Record  A=\"1\" />");
  // Records written by others: single quotes, blanks around "=", a name inside a value.
  mox::XmlString w("<Record NOTE='CODE=\"9\"' CODE = \"3\" />");
  // CODE="9" stands first in the text, but inside the value of NOTE. The scan has to step over
  // whole quoted values to reach the real CODE.
  EXPECT_EQ(w.GetAttribute("CODE"), "3");
  EXPECT_EQ(w.GetAttribute("NOTE"), "CODE=\"9\"");
  w.RemoveAttribute("CODE");
  EXPECT_EQ(w.GetRecord(), "<Record NOTE='CODE=\"9\"' />");
}

// Values of every kind through AddAttribute and back, with names that stand inside earlier names
// and values; each record is also read by the XML parser, which must see the same values.
TEST(XmlString, ValuesAndNamesRoundTripAsXmlReadsThem) {
  struct Case {
    const char* name;
    AnsiString value;
  } cases[] = {
      {"TAB", "a\tb"},
      {"LF", "line1\nline2"},
      {"CR", "a\r\nb\r"},
      {"AMP", "R&D &amp; &#9;"},
      {"QUOT", "say \"hi\" it's"},
      {"LTGT", "<Record X=\"1\"/>"},
      {"NAMEINVALUE", "CODE=\"1\" NAME"},
      {"CODE", "code"},         // "CODE" stands inside the value before it
      {"NAME", "name"},         // and inside the name "NAMEINVALUE"
      {"A", "\t lead and trail \n"},
      {"EMPTY", ""},
      {"GBK", "中文"},
  };
  mox::XmlString x;
  for (const Case& c : cases) x.AddAttribute(c.name, c.value);
  AnsiString values;
  for (const Case& c : cases) {
    EXPECT_EQ(x.GetAttribute(c.name), c.value) << c.name;
    // Builds the expected "~" list. Only the first case goes without a separator; the address test
    // keeps that true even if the first value were empty, and the EMPTY case still gets its place
    // between two "~".
    values += (values.empty() && &c == &cases[0] ? "" : "~") + c.value;
  }
  EXPECT_EQ(x.GetValuesText(), values);
  // The parser reads every value exactly (no blank for TAB, LF or CR).
  XmlNode record = CreateDOM(x.GetRecord()).DocumentElement();
  ASSERT_TRUE(record);
  for (const Case& c : cases) EXPECT_EQ(record.GetAttribute(c.name), c.value) << c.name;
  // A name already present is not added twice; one that merely stands in a value is.
  x.AddAttribute("CODE", "other");
  EXPECT_EQ(x.GetAttribute("CODE"), "code");
  // NAME is also the start of NAMEINVALUE and the last word of that attribute's value. Both must
  // survive the removal.
  x.RemoveAttribute("NAME");
  EXPECT_EQ(x.GetAttribute("NAME"), "");
  EXPECT_EQ(x.GetAttribute("NAMEINVALUE"), "CODE=\"1\" NAME");
  EXPECT_EQ(x.GetAttribute("CODE"), "code");
}

TEST(XmlString, EscapingWritesReferencesForWhiteSpace) {
  // An XML parser turns a raw tab or line break in an attribute value into a blank, so these are
  // written as numeric references.
  EXPECT_EQ(mox::EscapeValue("a\tb\nc\rd&<>'\""), "a&#9;b&#10;c&#13;d&amp;&lt;&gt;&apos;&quot;");
  // Text is unescaped in one pass: "&amp;lt;" becomes "&lt;" and not "<". Decimal and hexadecimal
  // references to ASCII letters are decoded, while &#20013;, an unknown entity and a bare "&" stay
  // as they stand.
  EXPECT_EQ(mox::UnescapeValue("&amp;lt; &#x41;&#66; &#20013; &unknown; & x"), "&lt; AB &#20013; &unknown; & x");
}

TEST(XmlString, SelectAndFromValues) {
  mox::XmlString x("<Record  C=\"3\" A=\"1\"/>");
  mox::XmlString s = x.Select({"A", "B", "C"});
  // The values follow the order of the names asked for, not that of the record, and the absent B
  // gets an empty place.
  EXPECT_EQ(s.GetValuesText(), "1~~3");
  // Select also changes the object it is called on: x began with C before A and now equals the
  // result.
  EXPECT_EQ(x.GetRecord(), s.GetRecord());
  struct Case {
    AnsiString values;
    Names names;
    // Values are paired with names by position. Missing ones become empty ("a" for three names
    // gives "a~~") and surplus ones are dropped ("a~b~c~d" for two names gives "a~b").
    AnsiString text;
  } cases[] = {{"a", {"X", "Y", "Z"}, "a~~"}, {"a~b~c~d", {"X", "Y"}, "a~b"}, {"", {"X"}, ""}};
  for (const Case& c : cases) {
    mox::XmlString r;
    EXPECT_EQ(r.FromValues(c.names, c.values).GetValuesText(), c.text) << c.values;
  }
}

// Only digits pass, so signs and blanks throw, as does an empty text. Leading zeros are fine. The
// limit is the largest 32-bit int, and 2147483648 is one above it.
TEST(SmallFunctions, CheckIntegerInput) {
  for (const char* bad : {"", " 5", "+5", "-5", "5a", "2147483648"})
    EXPECT_THROW(CheckIntegerInput(bad, "m"), AppException) << bad;
  for (const char* good : {"0", "007", "2147483647"}) EXPECT_NO_THROW(CheckIntegerInput(good, "m")) << good;
}

TEST(SmallFunctions, PadAndDate) {
  EXPECT_EQ(PadText("abcdef", "0", 3, true), "abcdef");
  // The pad text is added once for each missing character, not cut to fit: 4 - 1 = 3 times "xy"
  // gives 7 characters. The width holds only with a pad of one character.
  EXPECT_EQ(PadText("a", "xy", 4, false), "axyxyxy");
  EXPECT_EQ(PadDecimalText("7", "0", 3, false), "700");
  // The point is dropped before padding and nothing is scaled: "1.25" and "12.5" both become 125
  // and differ here only by the width asked for.
  EXPECT_EQ(PadDecimalText("1.25", "0", 5, true), "00125");
  EXPECT_EQ(PadDecimalText("12.5", "0", 6, true), "000125");
  EXPECT_EQ(FormatDateCn(QDate(2024, 3, 5)), "2024年03月05日");
  EXPECT_EQ(FitText("ab", 5, false), "ab   ");
  EXPECT_EQ(FitText("ab", 5, true), "   ab");
  EXPECT_EQ(FitText("abcdef", 4, true), "abcd");
  EXPECT_EQ(FitText("a中", 2, false), "a ");  // no half character
}

// Digits, point, percent sign and blank count as numeric; a minus or a comma doesn't. Phone texts
// may hold blanks, parentheses and minus signs, but not "+", "/" or ",". A condition fails on "~"
// or "^", the characters that separate fields and records. Empty and all-blank texts pass all
// three, so a required field needs its own check.
TEST(InputChecks, Tables) {
  struct Case {
    AnsiString text;
    bool nonNumeric, phone, condition;
  } cases[] = {
      {"12.5%", false, false, true}, {"1 000", false, true, true}, {"12,5", true, false, true},
      {"-3", true, true, true},      {"中", true, false, true},     {"", false, true, true},
      {"(01) 23-45", true, true, true}, {"+86 10", true, false, true}, {"12/34", true, false, true},
      {"a~b", true, false, false},   {"^", true, false, false},     {"abc^", true, false, false},
      {"   ", false, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasNonNumericChar(c.text), c.nonNumeric) << c.text;
    EXPECT_EQ(IsPhoneText(c.text), c.phone) << c.text;
    EXPECT_EQ(IsConditionTextValid(c.text), c.condition) << c.text;
  }
}

TEST(InputChecks, FileNameParts) {
  for (const char* ok : {"A001", "12345"}) EXPECT_TRUE(IsSafeParticipantId(ok)) << ok;
  for (const char* bad : {"", "../x", "a/b", "a b", "A.1"}) EXPECT_FALSE(IsSafeParticipantId(bad)) << bad;
  // Two forms pass: eight digits, or 4-2-2 digits with dashes. Month 13, slashes and parts without
  // a leading zero are refused.
  for (const char* ok : {"20240305", "2024-03-05"}) EXPECT_TRUE(IsSafeDateText(ok)) << ok;
  for (const char* bad : {"", "20241305", "2024/03/05", "../20240305", "2024-3-5"})
    EXPECT_FALSE(IsSafeDateText(bad)) << bad;
}

TEST(Roles, Predicates) {
  struct Case {
    AnsiString role;
    // Expected answers for the four predicates, in the order they are checked below. Roles match
    // by exact case, so "m" has none of them.
    bool xs, ms, j, msj;
  } cases[] = {{"S", true, true, false, true},  {"X", true, false, false, false}, {"M", false, true, false, true},
               {"J", false, false, true, true}, {"m", false, false, false, false}, {"", false, false, false, false}};
  for (const Case& c : cases) {
    InitData.UserRole() = c.role;
    EXPECT_EQ(IsUserRoleXOrS(), c.xs) << c.role;
    EXPECT_EQ(IsUserRoleMOrS(), c.ms) << c.role;
    EXPECT_EQ(IsUserRoleJ(), c.j) << c.role;
    EXPECT_EQ(IsUserRoleMSJ(), c.msj) << c.role;
    // The plain opposite of the one before, so it also holds for X, for an unknown role and for no
    // role.
    EXPECT_EQ(IsNotUserRoleMSJ(), !c.msj) << c.role;
  }
  InitData.UserRole() = "";
  InitData.ParticipantInfo() = "A001~Name~M";
  // The id is the first "~" field of the participant info; empty info gives an empty id.
  EXPECT_EQ(GetParticipantIdOfUser(), "A001");
  InitData.ParticipantInfo() = "";
  EXPECT_EQ(GetParticipantIdOfUser(), "");
}

TEST(SmallFunctions, NumberRecords) {
  std::vector<AnsiString> r = {"<Record />", "<Record  A=\"x\"/>", "<Record />"};
  // Numbers the records in place, from 0 in vector order. The two equal records still get numbers
  // of their own.
  NumberRecords(r, "SEQUENCENO");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(mox::XmlString(r[i]).GetAttribute("SEQUENCENO"), std::to_string(i));
}
