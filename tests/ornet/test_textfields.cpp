/*
 * Runs tables of cases against the functions that split, pick, cut and count the fields of a text
 * joined by a separator. A row holds the arguments and the expected result, and the test body runs
 * once per row. Several rows put a separator byte inside a double-byte character, where it must
 * not split.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TextFields.h"

namespace {

using Fields = std::vector<AnsiString>;

// One double-byte character whose second byte, 0x7C, is also the code of '|', so a bytewise search
// would split it.
const AnsiString kPipeTrail = "\x81\x7C";

struct SplitCase {
  AnsiString text, separator;
  Fields fields;
};

class SplitFieldsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitFieldsTest, GivesEveryField) {
  // Starts filled, so the rows that expect no fields pass only if SplitFields clears the list.
  Fields list{"left over"};
  SplitFields(GetParam().text, GetParam().separator, list);
  EXPECT_EQ(list, GetParam().fields);
}

// A trailing separator opens one more empty field, so a~b~ gives three, yet an empty text gives
// none. In the row with three double-byte characters only the fifth byte is a separator.
INSTANTIATE_TEST_SUITE_P(Cases, SplitFieldsTest,
                         ::testing::Values(SplitCase{"a~b~", "~", {"a", "b", ""}},
                                           SplitCase{"~a", "~", {"", "a"}},
                                           SplitCase{"", "~", {}},
                                           SplitCase{"a~b", "", {}},
                                           SplitCase{"abc", "~", {"abc"}},
                                           SplitCase{"a<>b<><>c", "<>", {"a", "b", "", "c"}},
                                           // the second byte of a double-byte character is no separator
                                           SplitCase{"x" + kPipeTrail + "y|z", "|", {"x" + kPipeTrail + "y", "z"}},
                                           SplitCase{"\x96|\x85^|\x83|", "|", {"\x96|\x85^", "\x83|"}},
                                           // a lead byte before a byte that is no second byte stands alone
                                           SplitCase{"a\x81,b", ",", {"a\x81", "b"}}));

struct NthCase {
  AnsiString text, separator;
  int n;
  AnsiString field;
};

class GetNthFieldTest : public ::testing::TestWithParam<NthCase> {};

TEST_P(GetNthFieldTest, PicksTheField) {
  EXPECT_EQ(GetNthField(GetParam().text, GetParam().separator, GetParam().n), GetParam().field);
}

// Positions count from 1. A position outside the fields gives an empty text, just as the empty
// second field of a~~c does. In the last row the first ^ belongs to a character; split bytewise,
// field 2 would be empty.
INSTANTIATE_TEST_SUITE_P(Cases, GetNthFieldTest,
                         ::testing::Values(NthCase{"a~b~c", "~", 1, "a"}, NthCase{"a~b~c", "~", 3, "c"},
                                           NthCase{"a~b~c", "~", 4, ""}, NthCase{"a~b~c", "~", 0, ""},
                                           NthCase{"a~b~c", "~", -1, ""}, NthCase{"a~~c", "~", 2, ""},
                                           NthCase{"a~b~c", "", 1, ""}, NthCase{"", "~", 1, ""},
                                           NthCase{"a^^b^^c", "^^", 2, "b"},
                                           NthCase{"x" + kPipeTrail + "y|z", "|", 2, "z"},
                                           NthCase{"\x96|~\x85^^b", "^", 2, "b"}));

struct CutCase {
  AnsiString text, separator, field, rest;
};

class CutFirstFieldTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutFirstFieldTest, CutsAndLeavesTheRest) {
  AnsiString text = GetParam().text;
  EXPECT_EQ(CutFirstField(text, GetParam().separator), GetParam().field);
  EXPECT_EQ(text, GetParam().rest);

  // The first cut has shortened its text, so this form needs a fresh copy; the stale value must go
  // even when the field is empty.
  AnsiString again = GetParam().text;
  AnsiString field = "stale";
  CutFirstFieldTo(again, field, GetParam().separator);
  EXPECT_EQ(field, GetParam().field);
  EXPECT_EQ(again, GetParam().rest);
}

// A text without the separator is cut whole. An empty separator cuts nothing, so a loop that cuts
// until the text is empty would not end with one.
INSTANTIATE_TEST_SUITE_P(Cases, CutFirstFieldTest,
                         ::testing::Values(CutCase{"a~b~c", "~", "a", "b~c"}, CutCase{"abc", "~", "abc", ""},
                                           CutCase{"~b", "~", "", "b"}, CutCase{"", "~", "", ""},
                                           CutCase{"a~b", "", "", "a~b"}, CutCase{"a--b", "--", "a", "b"},
                                           // the trail byte of a double-byte character is no separator here
                                           CutCase{"x" + kPipeTrail + "y|z", "|", "x" + kPipeTrail + "y", "z"},
                                           CutCase{"x" + kPipeTrail + "y", "|", "x" + kPipeTrail + "y", ""}));

struct CountCase {
  AnsiString text, separator;
  int count;
};

class CountFieldsTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountFieldsTest, Counts) { EXPECT_EQ(CountFields(GetParam().text, GetParam().separator), GetParam().count); }

// The text 0 counts as no fields, while 1 counts as one. Of the four | bytes in the last row only
// the third stands alone, which gives 2.
INSTANTIATE_TEST_SUITE_P(Cases, CountFieldsTest,
                         ::testing::Values(CountCase{"a^b^c", "^", 3}, CountCase{"0", "^", 0}, CountCase{"1", "^", 1},
                                           CountCase{"", "^", 0}, CountCase{"a^b", "", 0}, CountCase{"a^", "^", 2},
                                           CountCase{"a^^b", "^^", 2},
                                           CountCase{"x" + kPipeTrail + "y", "|", 1},
                                           CountCase{"\x96|\x96||\x96|", "|", 2}));

}  // namespace
