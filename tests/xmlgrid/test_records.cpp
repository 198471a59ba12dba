// The record-document functions.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>

#include "Exceptions.h"
#include "RecordSet.h"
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

// The grid's set of changed records against a plain ordered set, through random additions
// (records named again and again, as the fields of one record are), removals that leave long
// probe chains behind them, look-ups and clears, at sizes that make it grow and shrink.
TEST(RecordSet, KeepsWhatAPlainSetKeeps) {
  std::mt19937 random(7);
  auto node = [](unsigned n) {
    // Nodes lie close together, as a document's nodes do.
    return reinterpret_cast<pugi::xml_node_struct*>(static_cast<uintptr_t>(0x10000 + 24 * n));
  };
  xmlgrid::RecordSet set;
  std::set<pugi::xml_node_struct*> plain;
  for (int round = 0; round < 6; ++round) {
    const unsigned range = round % 2 ? 5000 : 90;
    for (int step = 0; step < 20000; ++step) {
      pugi::xml_node_struct* n = node(random() % range);
      switch (random() % 4) {
        case 0:
        case 1:
          set.insert(n);
          set.insert(n);
          plain.insert(n);
          break;
        case 2:
          set.erase(n);
          plain.erase(n);
          break;
        default:
          ASSERT_EQ(set.count(n), plain.count(n)) << round << " " << step;
      }
      ASSERT_EQ(set.size(), plain.size());
    }
    for (unsigned n = 0; n < range; ++n) ASSERT_EQ(set.count(node(n)), plain.count(node(n))) << round << " " << n;
    set.clear();
    plain.clear();
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(set.count(node(1)), 0u);
  }
  // A record removed right after it was added, then added again, is in the set.
  set.insert(node(3));
  set.erase(node(3));
  set.insert(node(3));
  EXPECT_EQ(set.count(node(3)), 1u);
}

}  // namespace
