// The record-document functions.
#include <gtest/gtest.h>

#include "Exceptions.h"
#include "XmlRecords.h"

namespace {

XmlNode Root(const AnsiString& text) { return CreateDOM(text).DocumentElement(); }

TEST(RecordDocument, FindRecordsByValue) {
  XmlNode root = Root("<Root><Record K=\"1\" V=\"a\"/><Record K=\"q&quot;\" V=\"b\"/><Record K=\"1\" V=\"c\"/></Root>");
  EXPECT_EQ(FindRecordByValue(root, "@K", "1"), "<Record K=\"1\" V=\"a\"/>");
  EXPECT_EQ(FindRecordsByValue(root, "@K", "1"), "<Record K=\"1\" V=\"a\"/><Record K=\"1\" V=\"c\"/>");
  EXPECT_EQ(FindRecordByValue(root, "@K", "q\""), "<Record K=\"q&quot;\" V=\"b\"/>");
  EXPECT_EQ(FindRecordByValue(root, "@K", "2"), "<Record/>");
  EXPECT_EQ(FindRecordsByValue(Root("<Root/>"), "@K", ""), "<Record/>");
}

TEST(RecordDocument, SingleToMulti) {
  EXPECT_EQ(GetNodeXml(SingleToMulti("<Record/>")), "<Root><Record/></Root>");
  try {
    SingleToMulti("");
    FAIL();
  } catch (const AppException& e) {
    EXPECT_EQ(e.Message(), "SingleToMulti: xmlSrc is empty!");
  }
}

TEST(RecordDocument, AppendAndRemoveChildren) {
  XmlNode parent = Root("<Root><Record K=\"1\"/><Record/></Root>");
  XmlNode add = Root("<Root><Record K=\"1\"/><Record K=\"a&quot;b\"/><Record K=\"a&quot;b\" X=\"2\"/><Record/></Root>");
  AppendChildren(parent, add, "K", false, true);
  EXPECT_EQ(GetNodeXml(parent),
            "<Root><Record K=\"1\"/><Record/><Record K=\"a&quot;b\" SHOW_ROW=\"false\" GROUP_ROW=\"false\"/></Root>");
  AppendChildren(parent, Root("<Root><Record K=\"1\"/></Root>"), "", false, false);
  EXPECT_EQ(parent.ChildElements("Record").size(), 4u);
  RemoveChildren(parent, Root("<Root><Record K=\"1\"/><Record K=\"9\"/><Record/></Root>"), "@K");
  EXPECT_EQ(GetNodeXml(parent),
            "<Root><Record K=\"a&quot;b\" SHOW_ROW=\"false\" GROUP_ROW=\"false\"/><Record K=\"1\"/></Root>");
  EXPECT_THROW(AppendChildren(XmlNode(), add, "K", false, false), AppException);
}

TEST(RecordDocument, FilterPredicate) {
  EXPECT_EQ(BuildGridFilter("a=1&b=2|c=3"), "[1 = 1 $and$ @a=1\r\n$and$ @b=2\r\n$or$ @c=3\r\n]");
  EXPECT_EQ(BuildGridFilter("a=*&b=2"), "[1 = 1 $and$ @b=2\r\n]");
  EXPECT_EQ(BuildGridFilter("a=*|b=*"), "[1 = 1 ]");
}

}  // namespace
