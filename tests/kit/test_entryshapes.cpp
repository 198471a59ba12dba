// The number texts, the entry checks, the amount edit and the list fed with raw reply rows.
#include <gtest/gtest.h>

#include "BaseData.h"
#include "Controls.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "Messages.h"
#include "ListForm.h"
#include "XmlGrid.h"

namespace {

// Turns a check into a text to compare: empty when it passes, the message when it throws an
// AppException. Other exceptions are not caught here and fail the test. A check that threw an
// empty message would look like a pass.
AnsiString Failure(const std::function<void()>& f) {
  try {
    f();
  } catch (const AppException& e) {
    return e.Message();
  }
  return "";
}

// A half moves away from zero on both sides: 0.125 gives 0.13 and -0.125 gives -0.13, where
// rounding to even would give 0.12. A # drops a digit that is not needed, so 480 under 0.## has no
// point, and -0.001 rounds to 0.00 without a sign.
TEST(FloatFormat, MasksRoundHalvesAwayFromZero) {
  struct Case {
    const char* format;
    long double value;
    const char* text;
  } cases[] = {
      {"0.00", 575.3424657534L, "575.34"}, {"0.00", 0.125L, "0.13"},     {"0.00", -0.125L, "-0.13"},
      {"0.00", 2.675L, "2.68"},            {"0.00", 0.0L, "0.00"},       {"0", 12345.5L, "12346"},
      {"0", 12345.4L, "12345"},            {",0.00", 1234567.891L, "1,234,567.89"},
      {",0", 1235.4L, "1,235"},            {",0.00;-,0.00", -1234.5L, "1,234.50"},
      {"0.##", 480.0L, "480"},             {"0.##", 85.1L, "85.1"},      {"0.00", 999.995L, "1000.00"},
      {"0.00", -0.001L, "0.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.format, c.value), c.text) << c.format << " " << c.text;
}

TEST(FloatFormat, ShortestFormAndConversions) {
  EXPECT_EQ(FloatToStr(80.0L), "80");
  EXPECT_EQ(FloatToStr(85.1L), "85.1");
  EXPECT_EQ(FloatToStr(0.001L), "0.001");
  EXPECT_EQ(FloatToStr(0.0L), "0");
  long double v = 0;
  EXPECT_TRUE(TryStrToFloat(" 2.5 ", v));
  EXPECT_EQ(v, 2.5L);
  // Blanks around a number are accepted, thousands separators are not, so a text formatted with
  // ",0.00" cannot be read back when it has a comma.
  for (const char* bad : {"", "1,000", "1.2.3", "abc", "-", "1e"}) EXPECT_FALSE(TryStrToFloat(bad, v)) << bad;
  EXPECT_EQ(Failure([] { StrToFloat("x"); }), "'x' is not a valid floating point value");
  // The plain form drops trailing zeros and separators, turns zero into an empty text, and loses
  // the third decimal of 80000.004.
  EXPECT_EQ(PlainAmountText(480.00L), "480");
  EXPECT_EQ(PlainAmountText(0.0L), "");
  EXPECT_EQ(PlainAmountText(1234.5L), "1234.5");
  EXPECT_EQ(PlainAmountText(80000.004L), "80000");
}

// a limits the digits before the point and b those after it. Digits are counted as written, so
// 0012 has four and fails a limit of three although its value is 12; blanks at the ends do not
// count.
TEST(EntryChecks, DigitRuleAndBytes) {
  struct Case {
    const char* text;
    int a, b;
    bool ok;
  } cases[] = {{"100", 3, 3, true},     {"0012", 3, 3, false}, {"2.1234", 3, 3, false}, {"2.123", 3, 3, true},
               {"999.99", 3, 2, true},  {"1000", 3, 2, false}, {" 12.5 ", 3, 3, true},  {"1.2.3", 3, 3, true}};
  for (const Case& c : cases) EXPECT_EQ(FitsDigitRule(c.text, c.a, c.b), c.ok) << c.text;
  // 85 Chinese characters are 170 GBK bytes.
  AnsiString memo;
  for (int i = 0; i < 85; ++i) memo += "条";
  EXPECT_EQ(Failure([&] { CheckGbkBytes(memo, 170, "long"); }), "");
  // 170 bytes still fit; the single byte of "x" makes 171.
  EXPECT_EQ(Failure([&] { CheckGbkBytes(memo + "x", 170, "long"); }), "long");
}

// Where a text breaks several rules, the expected message shows which check comes first. " A001X"
// has six characters with its blank, so it passes the length and is refused for its last five,
// before its first character is looked at. "0012" lies within the range of the rate and is refused
// for its four digits only.
TEST(EntryChecks, CodesAndRanges) {
  struct Case {
    std::function<void()> check;
    const char* message;
  } cases[] = {
      {[] { CheckAccountId("A123456789"); }, ""},
      {[] { CheckAccountId(""); }, "证券账户为空！"},
      {[] { CheckAccountId("A12345678"); }, "证券账户长度必须为10位！"},
      {[] { CheckAccountId("0123456789"); }, "证券账户第一位必须是大写字母！"},
      {[] { CheckAccountId("A12345678X"); }, "证券账户后9位必须是数字！"},
      {[] { CheckTradingUnit("12345"); }, ""},
      {[] { CheckTradingUnit("1234"); }, "交易单元号长度必须为5位！"},
      {[] { CheckTradingUnit("1234A"); }, "交易单元号必须是数字！"},
      {[] { CheckTraderCode("A00101"); }, ""},
      {[] { CheckTraderCode(" A001X"); }, "对手方交易员后5位必须是数字"},
      {[] { CheckTraderCode("A0010"); }, "对手方交易员必须为6位"},
      {[] { CheckTraderCode("a00101"); }, "对手方交易员第一位必须为大写字母"},
      {[] { CheckNumber("10", RateRule()); }, ""},
      {[] { CheckNumber("", RateRule()); }, "请输入回购利率"},
      {[] { CheckNumber("1x", RateRule()); }, "回购利率不正确"},
      {[] { CheckNumber("0", RateRule()); }, "回购利率不正确, 不能小于0"},
      {[] { CheckNumber("100.5", RateRule()); }, "回购利率不允许大于100%"},
      {[] { CheckNumber("0012", RateRule()); }, "回购利率最大支持3位整数和3位小数"},
      {[] { CheckNumber("2.1234", RateRule()); }, "回购利率最大支持3位整数和3位小数"},
      {[] { CheckNumber("80.123", RatioRule()); }, "折算比例最大支持3位整数和2位小数"},
      {[] { CheckNumber("0", RatioRule()); }, "折算比例必须大于0"},
      {[] { CheckIntegerRange("7", 1, 365, "bad", "range"); }, ""},
      {[] { CheckIntegerRange("7A", 1, 365, "bad", "range"); }, "bad"},
      {[] { CheckIntegerRange("366", 1, 365, "bad", "range"); }, "range"},
      {[] { CheckIntegerRange("", 1, 365, "bad", "range", "empty"); }, "empty"},
  };
  int i = 0;
  for (const Case& c : cases) EXPECT_EQ(Failure(c.check), c.message) << "case " << i++;
}

// Text() and Qt's text() differ: the first gives the plain number, the second what the field
// shows. The display format rounds only what is shown, so 1235.4 under ",0" appears as 1,235 and
// still reads 1235.4. Zero and an empty text both read as empty.
TEST(AmountEdit, ReadsThePlainNumberAndShowsItsFormat) {
  TbsSkinCurrencyEdit edit;
  edit.SetText("480.00");
  EXPECT_EQ(edit.Text(), "480");
  EXPECT_EQ(edit.text().toStdString(), "480.00");
  edit.SetText("1234567.5");
  EXPECT_EQ(edit.Text(), "1234567.5");
  EXPECT_EQ(edit.text().toStdString(), "1,234,567.50");
  edit.SetText("0.00");
  EXPECT_EQ(edit.Text(), "");
  edit.SetText("");
  EXPECT_EQ(edit.Text(), "");
  edit.SetDisplayFormat(",0");
  edit.SetText("1235.4");
  EXPECT_EQ(edit.text().toStdString(), "1,235");
  EXPECT_EQ(edit.Text(), "1235.4");
  int changes = 0;
  edit.OnChange = [&](QObject*) { ++changes; };
  edit.SetText("7");
  EXPECT_EQ(changes, 1);  // set from code fires the change handler
}

// A list fed with a canned reply text in place of the server's.
class TRawList : public TListForm {
 public:
  static ListSpec Spec() {
    ListSpec s;
    s.caption = "raw";
    s.meta = "<Meta><NO>编号</NO><NAME>名称</NAME><DIR>方向</DIR></Meta>";
    s.query.request.number = 3999;
    s.query.fieldRows = true;
    // The DIR column shows captions from the code table BOND_DIR_HG, which the test loads before
    // it builds the list.
    s.captions = {{"DIR", "BOND_DIR_HG"}};
    s.showOnLoad = false;
    return s;
  }
  TRawList() : TListForm(Spec()) {}
  AnsiString reply;
  bool fail = false;

 protected:
  // The throw takes the place of a failed request; Refresh catches it and shows its message in a
  // box.
  AnsiString FetchText() override {
    if (fail) throw AppException("down");
    return reply;
  }
};

TEST(ListFieldRows, RowsEscapedWrongCountsDroppedCodesCaptioned) {
  BaseData().Load(
      "<Root><Record FieldName=\"BOND_DIR_HG\"><Item Code=\"B\" Caption=\"正回购\"/><Item Code=\"S\" "
      "Caption=\"逆回购\"/></Record></Root>");
  ScopedMessageRecorder boxes;
  TRawList list;
  // The middle record has two pieces for three columns and is dropped without leaving a gap:
  // record 3 becomes data row 2, and its S is captioned there.
  list.reply = "1~A&B<\"'>~B^2~short^3~c~S^";
  list.Refresh();
  ASSERT_EQ(list.Total(), 2);
  EXPECT_EQ(list.Grid->GetCell(2, 1), "A&B<\"'>");
  EXPECT_EQ(list.Grid->GetCell(3, 1), "正回购");
  EXPECT_EQ(list.Grid->GetCell(3, 2), "逆回购");
  list.reply = "9~one~B";  // one record without "^"
  list.Refresh();
  EXPECT_EQ(list.Total(), 1);
  list.fail = true;  // a failure keeps what is shown
  list.Refresh();
  EXPECT_EQ(list.Total(), 1);
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].text, "down");
  list.fail = false;
  // Unlike the failure above, an empty reply is a valid answer and clears the grid.
  list.reply = "";
  list.Refresh();
  EXPECT_TRUE(list.Grid->IsEmpty());
}

}  // namespace
