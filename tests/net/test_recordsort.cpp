// Sorting and filtering of record sets: the order-by texts, the filter predicate, and the
// result documents.
#include <gtest/gtest.h>

#include "GlobalRes.h"
#include "RecordSort.h"

namespace {

// Order picks the direction: 0 gives a "+" in front of the field and sorts ascending, 1 a "-" and
// descending, and 2 no sign at all.
SSortInfo Key(const char* field, unsigned char order, EValueType type, bool enabled = true) {
  SSortInfo k;
  k.Enabled = enabled;
  k.Order = order;
  k.ValueType = type;
  k.FieldName = field;
  return k;
}

// The sort works on a stylesheet that TGlobalRes loads, so one has to be built before the first
// SortXmlRecords call. As a function-local static it is built once and lives until the program
// ends.
class RecordSort : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { static TGlobalRes res; }
  // Document order 10, 9, 100 matches neither the number nor the text order of NO in either
  // direction, so an unsorted result can't pass for one sorted by NO. Record 100 stands inside
  // Group on purpose.
  XmlNode Data() {
    return CreateDOM(
               "<Root><Record NO=\"10\" NAME=\"乙\" D=\"2024-01-03\"/>"
               "<Record NO=\"9\" NAME=\"甲\" D=\"2024-01-02\"/>"
               "<Group><Record NO=\"100\" NAME=\"丙\" D=\"2023-12-31\" X=\"1\"/></Group></Root>")
        .DocumentElement();
  }
  // Looks at direct children of the root only, so record 100 appears only if the sort has lifted
  // it out of its Group.
  static std::vector<AnsiString> Column(const XmlNode& root, const char* field) {
    std::vector<AnsiString> out;
    for (const XmlNode& r : root.ChildElements("Record")) out.push_back(r.GetAttribute(field));
    return out;
  }
};

}  // namespace

TEST(RecordSortText, Expressions) {
  EXPECT_EQ(SortExpression(Key("ORDERNO", 1, vtNumeric)), "-number(@ORDERNO)");
  EXPECT_EQ(SortExpression(Key("STOCK_NAME", 0, vtAlpha)), "+@STOCK_NAME");
  EXPECT_EQ(SortExpression(Key("A", 2, vtAlpha)), "@A");
  // Only numeric and date keys are wrapped in a function; each other type compares the attribute
  // as plain text.
  for (EValueType t : {vtCalculate, vtInteger, vtDouble, vtMemo}) EXPECT_EQ(SortExpression(Key("A", 0, t)), "+@A");
  // The group keys come first and the sort key last, joined by ";". B is disabled and still gets
  // its term: the expression doesn't look at Enabled.
  SSortInfo groups[] = {Key("A", 0, vtAlpha), Key("B", 1, vtNumeric, false)};
  EXPECT_EQ(SortExpression(groups, 2, Key("C", 0, vtDate)), "+@A;-number(@B);+date(@C)");
}

// The predicate opens with "1 = 1" so that every condition can follow with its own operator: "&"
// becomes $and$ and "|" becomes $or$. A value of "*" drops its condition, so "a=*&b=2" keeps only
// b, and "a=*&b=*" leaves a predicate that is true for every record.
TEST(RecordSortText, FilterPredicates) {
  struct Case {
    AnsiString filter, predicate;
  } cases[] = {
      {"a=1&b=2|c=3", "[1 = 1 $and$ @a=1\r\n$and$ @b=2\r\n$or$ @c=3\r\n]"},
      {"a=*&b=2", "[1 = 1 $and$ @b=2\r\n]"},
      {"a=*&b=*", "[1 = 1 ]"},
      {"a=1", "[1 = 1 $and$ @a=1\r\n]"},
  };
  for (const Case& c : cases) {
    // BuildXslFilter rewrites its argument in place, hence the copy of the const case.
    AnsiString f = c.filter;
    BuildXslFilter(f);
    EXPECT_EQ(f, c.predicate) << c.filter;
  }
}

TEST_F(RecordSort, SortsByTypeAndDirection) {
  EXPECT_EQ(Column(SortXmlRecords(Data(), "", Key("NO", 0, vtNumeric)), "NO"),
            (std::vector<AnsiString>{"9", "10", "100"}));
  EXPECT_EQ(Column(SortXmlRecords(Data(), "", Key("NO", 1, vtNumeric)), "NO"),
            (std::vector<AnsiString>{"100", "10", "9"}));
  // by text: "10" < "100" < "9"
  EXPECT_EQ(Column(SortXmlRecords(Data(), "", Key("NO", 0, vtInteger)), "NO"),
            (std::vector<AnsiString>{"10", "100", "9"}));
  EXPECT_EQ(Column(SortXmlRecords(Data(), "", Key("D", 0, vtDate)), "NO"),
            (std::vector<AnsiString>{"100", "9", "10"}));
  // GBK byte order of the names: 丙 (B1FB) < 甲 (BCD7) < 乙 (D2D2)
  EXPECT_EQ(Column(SortXmlRecords(Data(), "", Key("NAME", 0, vtAlpha)), "NAME"),
            (std::vector<AnsiString>{"丙", "甲", "乙"}));
}

TEST_F(RecordSort, DisabledKeyKeepsDocumentOrderAndCallsDoNotInfluenceEachOther) {
  // Order 1 would give 100, 10, 9; with Enabled false it is ignored and the records stay as they
  // stand.
  XmlNode view = SortXmlRecords(Data(), "", Key("NO", 1, vtNumeric, false));
  EXPECT_EQ(view.Name(), "Root");
  EXPECT_EQ(Column(view, "NO"), (std::vector<AnsiString>{"10", "9", "100"}));
  // The result is dropped on purpose. If a sort left its key behind in the shared stylesheet, the
  // disabled call after it would return 9, 10, 100.
  SortXmlRecords(Data(), "", Key("NO", 0, vtNumeric));
  EXPECT_EQ(Column(SortXmlRecords(Data(), "", Key("NO", 1, vtNumeric, false)), "NO"),
            (std::vector<AnsiString>{"10", "9", "100"}));
}

TEST_F(RecordSort, FilterKeepsMatchingRecordsWithAllAttributes) {
  // The filter lists 100 before 9, yet the view follows the sort key. It carries whole records: X
  // comes along although neither filter nor key names it.
  XmlNode view = SortXmlRecords(Data(), "NO='100'|NO='9'", Key("NO", 0, vtNumeric));
  ASSERT_EQ(Column(view, "NO"), (std::vector<AnsiString>{"9", "100"}));
  EXPECT_EQ(view.ChildElements("Record")[1].GetAttribute("X"), "1");
  EXPECT_EQ(Column(SortXmlRecords(Data(), "NO=*", Key("NO", 0, vtNumeric)), "NO").size(), 3u);
  // a predicate that is no valid pattern: an empty root, nothing raised
  XmlNode bad = SortXmlRecords(Data(), "NO=='", Key("NO", 0, vtNumeric));
  ASSERT_TRUE(bad);
  EXPECT_TRUE(bad.ChildElements("Record").empty());
}

TEST_F(RecordSort, GroupedSortOrdersByGroupKeysFirst) {
  XmlNode data = CreateDOM(
                     "<Root><Record G=\"b\" N=\"1\"/><Record G=\"a\" N=\"2\"/><Record G=\"b\" N=\"3\"/>"
                     "<Record G=\"a\" N=\"1\"/></Root>")
                     .DocumentElement();
  SSortInfo groups[] = {Key("G", 0, vtAlpha)};
  // The 1 is the number of group keys. G ascending puts both "a" records first, then N descending
  // orders within each group: a has 2, 1 and b has 3, 1.
  XmlNode view = SortXmlRecordsByKeys(data, "", groups, 1, Key("N", 1, vtNumeric));
  EXPECT_EQ(Column(view, "G"), (std::vector<AnsiString>{"a", "a", "b", "b"}));
  EXPECT_EQ(Column(view, "N"), (std::vector<AnsiString>{"2", "1", "3", "1"}));
}
