// Code tables and the binding between a window's controls and one record.
#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

#include "BaseData.h"
#include "Controls.h"
#include "Exceptions.h"

namespace {

// Each table covers one case: a single default that is not the first entry, two defaults, and no
// default at all. The last one also has two entries with the same caption, quotes of both kinds in
// code and caption, and an entry without a caption.
const char* kTables =
    "<?xml version=\"1.0\" encoding=\"GBK\"?>"
    "<CodeTables>"
    "<Record FieldName=\"QUOTE_DIRECTION\" TableID=\"7\">"
    "<Item Code=\"1\" Caption=\"买入\"/><Item Code=\"2\" Caption=\"卖出\" Default=\"true\"/></Record>"
    "<Record FieldName=\"THREE\"><Item Code=\"a\" Caption=\"A\"/><Item Code=\"b\" Caption=\"B\" Default=\"true\"/>"
    "<Item Code=\"c\" Caption=\"C\" Default=\"true\"/></Record>"
    "<Record FieldName=\"NODEFAULT\"><Item Code=\"x\" Caption=\"same\"/><Item Code=\"y\" Caption=\"same\"/>"
    "<Item Code=\"q&quot;'\" Caption=\"it's &quot;quoted&quot;\"/><Item Code=\"e\"/></Record>"
    "</CodeTables>";

// Gives the message of the exception, or "(none)" when f returns normally. Types outside Exception
// pass through and fail the test.
AnsiString ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(none)";
}

// BaseData() is one object shared by the tests, so the tables are loaded again before each.
// Controls created on the window are deleted with it.
class CodeTables : public ::testing::Test {
 protected:
  void SetUp() override { BaseData().Load(kTables); }
  CBaseData& data = BaseData();
  QWidget window;
};

TEST_F(CodeTables, FillShowsEveryEntryAndReportsTheLastDefault) {
  auto* box = new TbsSkinComboBox(&window, "THREE");
  // The box's object name picks the table. B and C are both marked as default, and the fill
  // reports the later one, index 2, while GetIdxOfCode below falls back to the earlier, index 1.
  EXPECT_EQ(data.InitCtrlByName(box), 2);
  EXPECT_EQ(box->Items.Strings(), (std::vector<AnsiString>{"A", "B", "C"}));
  EXPECT_EQ(box->ItemIndex(), -1);  // the caller selects
  ASSERT_EQ(box->Codes.Count(), 3);
  EXPECT_EQ(box->Codes.Strings(1), "B");
  EXPECT_EQ(box->Codes.Objects(2).Code, "c");
  // a code that no entry holds finds the first default
  EXPECT_EQ(GetIdxOfCode(&box->Codes, "zz"), 1);
  EXPECT_EQ(GetIdxOfCode(&box->Codes, "c"), 2);

  // a second fill replaces the list
  EXPECT_EQ(data.InitCtrl(box, "QUOTE_DIRECTION"), 1);
  EXPECT_EQ(box->Items.Strings(), (std::vector<AnsiString>{"买入", "卖出"}));
  box->SetItemIndex(0);
  EXPECT_EQ(data.GetCtrlCode(box), "1");
}

TEST_F(CodeTables, FillWithoutTheTableLeavesTheBoxAlone) {
  auto* box = new TbsSkinComboBox(&window, "B");
  box->Items.Add("kept");
  // 0 is also a valid default index, so the result alone does not show that the table is missing;
  // the unchanged lists do.
  EXPECT_EQ(data.InitCtrl(box, "MISSING"), 0);
  // A separate object has its own tables: THREE is loaded in the shared one, yet this one does not
  // find it.
  CBaseData unloaded;
  EXPECT_EQ(unloaded.InitCtrl(box, "THREE"), 0);
  EXPECT_TRUE(unloaded.GetRoot().IsNull());
  EXPECT_EQ(box->Items.Strings(), std::vector<AnsiString>{"kept"});
  EXPECT_EQ(box->Codes.Count(), 0);
  // no default in the list: a missing code selects nothing
  data.InitCtrl(box, "NODEFAULT");
  // The lookup tries the code itself, then the first default, then gives -1.
  EXPECT_EQ(GetIdxOfCode(&box->Codes, "zz"), -1);
}

struct CaptionCase {
  const char *field, *code, *expected;
};
class Captions : public CodeTables, public ::testing::WithParamInterface<CaptionCase> {};
TEST_P(Captions, TranslateCodeToCaption) {
  // The caption comes from the entry with the code, else from the table's default entry, else from
  // the caller's text. Code "9" therefore gives the default's caption and "zz" gives "dflt". Entry
  // "e" exists without a caption, so its result is empty and not "dflt".
  EXPECT_EQ(data.GetCaption(GetParam().field, GetParam().code, "dflt"), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, Captions,
                         ::testing::Values(CaptionCase{"QUOTE_DIRECTION", "1", "买入"},
                                           CaptionCase{"QUOTE_DIRECTION", "9", "卖出"},  // the default's
                                           CaptionCase{"MISSING", "1", "dflt"},
                                           CaptionCase{"NODEFAULT", "zz", "dflt"},
                                           CaptionCase{"NODEFAULT", "q\"'", "it's \"quoted\""},
                                           CaptionCase{"NODEFAULT", "e", ""}));

TEST_F(CodeTables, TranslateCaptionToCode) {
  EXPECT_EQ(data.GetCodeOfCaption("QUOTE_DIRECTION", "卖出", "d"), "2");
  EXPECT_EQ(data.GetCodeOfCaption("NODEFAULT", "same", "d"), "x");  // the first of two
  // Neither kind of quote in the caption disturbs the search, and the code comes back unescaped.
  EXPECT_EQ(data.GetCodeOfCaption("NODEFAULT", "it's \"quoted\"", "d"), "q\"'");
  EXPECT_EQ(data.GetCodeOfCaption("NODEFAULT", "none", "d"), "d");
  EXPECT_EQ(data.GetCodeOfCaption("MISSING", "same", "d"), "d");
}

TEST_F(CodeTables, AFailedLoadKeepsTheTablesInForce) {
  for (const char* bad : {"", "<CodeTables><Record", "not xml"})
    EXPECT_EQ(ErrorOf([&] { data.Load(bad); }), "基础数据装载错误!") << bad;
  // These lookups run after three failed loads and still find the first tables: new text takes
  // effect only once it has been parsed.
  EXPECT_EQ(data.GetCaption("QUOTE_DIRECTION", "1", ""), "买入");
  EXPECT_FALSE(data.FindFieldRecord("THREE").IsNull());
  EXPECT_EQ(data.FindFieldRecord("THREE").GetAttribute("FieldName"), "THREE");
}

// A window as the form binding sees it: bound fields directly on it, others beside them.
class Binding : public CodeTables {
 protected:
  // The base SetUp has to run first, because B is filled from the tables it loads. The order of
  // creation below is the order of the attributes that the tests expect.
  void SetUp() override {
    CodeTables::SetUp();
    E = new TbsSkinEdit(&window, "E");
    // Left out of the record for its type, TEdit, although it sits directly on the window; NESTED
    // is left out because its parent is the panel.
    skipped = new TEdit(&window, "SKIPPED");
    B = new TbsSkinComboBox(&window, "B");
    data.InitCtrl(B, "QUOTE_DIRECTION");
    check = new TbsSkinCheckRadioBox(&window, "CHECK");
    auto* panel = new TbsSkinPanel(&window, "PANEL");
    nested = new TbsSkinEdit(panel, "NESTED");
    D = new TbsSkinDateEdit(&window, "D");
    S = new TbsSkinStdComboBox(&window, "S");
    label = new TLabel(&window, "L");
    plain = new TComboBox(&window, "P");
    plain->Items.Assign({"Alpha", "Beta"});
  }
  TbsSkinEdit *E, *nested;
  TEdit* skipped;
  TbsSkinComboBox* B;
  TbsSkinCheckRadioBox* check;
  TbsSkinDateEdit* D;
  TbsSkinStdComboBox* S;
  TLabel* label;
  TComboBox* plain;
};

TEST_F(Binding, ControlsBecomeOneRecordInCreationOrder) {
  E->SetText("ABC");
  skipped->SetText("no");
  nested->SetText("no");
  B->SetItemIndex(0);
  D->SetDate(QDate(2024, 3, 5));
  check->SetChecked(true);
  AnsiString xml = data.FormToXml(&window);
  EXPECT_EQ(xml, "<Record E=\"ABC\" B=\"1\" D=\"2024-03-05\" S=\"\"/>");
  // S has nothing selected and comes last, so its empty value leaves a trailing "~": four values,
  // three separators.
  EXPECT_EQ(CBaseData::JoinAttrValues(xml), "ABC~1~2024-03-05~");
  std::vector<QWidget*> list{D, E};
  // With an explicit list, the order of the list counts and not the order of creation.
  EXPECT_EQ(data.CtrlsToXml(&list), "<Record D=\"2024-03-05\" E=\"ABC\"/>");
}

TEST_F(Binding, ValuesAreEscapedAndListsGiveTheirKindOfValue) {
  E->SetText("a\"b<c>&d");
  // Without conversion the box commits its shown text, here the second caption, instead of the
  // code "2".
  B->NeedConvert = false;
  B->SetItemIndex(1);
  data.InitCtrl(S, "QUOTE_DIRECTION");  // filled from a table, still commits its text
  S->SetItemIndex(0);
  // Quote, "<" and "&" are escaped and ">" stays as it is. D was never set and gives 1900-01-01.
  EXPECT_EQ(data.FormToXml(&window),
            "<Record E=\"a&quot;b&lt;c>&amp;d\" B=\"卖出\" D=\"1900-01-01\" S=\"买入\"/>");
}

TEST_F(Binding, RecordFillsTheControlsBack) {
  AnsiString before = data.FormToXml(&window);
  int changes = 0;
  B->OnChange = [&](QObject* Sender) {
    EXPECT_EQ(Sender, B);
    ++changes;
  };
  // The attributes are matched by name, so their order need not follow the controls. L and P are
  // filled although FormToXml never writes them: reading back accepts more kinds of control than
  // committing does. X has no control and is ignored.
  data.XmlToForm("<Record B=\"2\" E=\"XYZ\" NESTED=\"n\" D=\"20240305\" L=\"caption\" P=\"beta\" S=\"买入\" X=\"1\"/>",
                 &window);
  EXPECT_EQ(E->Text(), "XYZ");
  EXPECT_EQ(B->ItemIndex(), 1);
  EXPECT_EQ(changes, 1);  // set from code, the change handler runs
  EXPECT_EQ(D->Date(), QDate(2024, 3, 5));
  EXPECT_EQ(label->Caption(), "caption");
  EXPECT_EQ(plain->ItemIndex(), 1);  // letter case ignored
  EXPECT_EQ(S->ItemIndex(), -1);     // not filled
  EXPECT_EQ(nested->Text(), "");     // not a direct child
  EXPECT_NE(data.FormToXml(&window), before);
}

TEST_F(Binding, CodesOutsideTheListAndTextBoxes) {
  // Starting at 0 makes the fallback visible: the unknown code moves the selection to 1.
  B->SetItemIndex(0);
  data.XmlToForm("<Record B=\"zz\"/>", &window);
  EXPECT_EQ(B->ItemIndex(), 1);  // the first default
  B->NeedConvert = false;
  data.XmlToForm("<Record B=\"买入\" P=\"gamma\"/>", &window);
  // With NeedConvert off the value is compared with the shown text, not with the codes.
  EXPECT_EQ(B->ItemIndex(), 0);
  EXPECT_EQ(plain->ItemIndex(), -1);
  data.InitCtrl(B, "NODEFAULT");
  B->NeedConvert = true;
  data.XmlToForm("<Record B=\"zz\"/>", &window);
  // This table has no default to fall back on, so an unknown code clears the selection.
  EXPECT_EQ(B->ItemIndex(), -1);
}

TEST_F(Binding, BadRecordsChangeNothingOrStopAtTheBadDate) {
  E->SetText("kept");
  // The message carries the refused text. A lone comment parses but has no root element, which
  // gives the other message.
  EXPECT_EQ(ErrorOf([&] { data.XmlToForm("no xml", &window); }), "CreateDOM error: error xml: no xml");
  EXPECT_EQ(ErrorOf([&] { data.XmlToForm("<!-- c -->", &window); }), "XmlToCtrls: root is null!");
  data.XmlToForm("<Root><Record E=\"x\"/></Root>", &window);  // a record set holds no fields itself
  EXPECT_EQ(E->Text(), "kept");
  // the date in the outgoing form is not a yyyymmdd value
  EXPECT_NE(ErrorOf([&] { data.XmlToForm("<Record E=\"first\" D=\"2024-03-05\" L=\"after\"/>", &window); }), "(none)");
  // Attributes are applied one by one in the record's order, without rollback: E comes before the
  // bad date and keeps its new value, while L comes after it and is never reached. D keeps its old
  // date.
  EXPECT_EQ(E->Text(), "first");
  EXPECT_EQ(label->Caption(), "");
  EXPECT_EQ(D->Date(), QDate(1900, 1, 1));
}

TEST_F(Binding, ABoxWithoutItsCodesCannotCommit) {
  // An entry added by hand has no matching code, so the list of codes is empty and even index 0 is
  // out of bounds.
  auto* bare = new TbsSkinComboBox(&window, "BARE");
  bare->Items.Add("x");
  bare->SetItemIndex(0);
  EXPECT_EQ(ErrorOf([&] { data.FormToXml(&window); }), "List index out of bounds (0)");
  bare->SetItemIndex(-1);
  // Called directly, because FormToXml accepts a box with nothing selected, as the next step
  // shows.
  EXPECT_EQ(ErrorOf([&] { data.GetCtrlCode(bare); }), "List index out of bounds (-1)");
  // The object name becomes the attribute name, so a space in it makes a record that does not
  // parse. FormToXml checks its own result and reports this.
  bare->setObjectName("a b");
  AnsiString error = ErrorOf([&] { data.FormToXml(&window); });
  // Compares only the start of the message, as the rejected record follows it.
  EXPECT_EQ(error.rfind("CreateDOM error: error xml: ", 0), 0u) << error;
}

// The values are picked out between the quotes without parsing the XML, so escapes stay as written
// and text without quotes gives nothing. An empty first value still counts: "" and "x" give "~x".
TEST(JoinAttrValues, TakesTheQuotedValuesAsTheyStand) {
  struct {
    const char *xml, *joined;
  } cases[] = {{"<Record/>", ""},
               {"<Record A=\"\" B=\"x\"/>", "~x"},
               {"<Record A=\"1\" B=\"2\"/>", "1~2"},
               {"<Record A=\"a&amp;b\" B=\"&lt;\"/>", "a&amp;b~&lt;"},
               {"no quotes", ""}};
  for (auto& c : cases) EXPECT_EQ(CBaseData::JoinAttrValues(c.xml), c.joined) << c.xml;
}

TEST(StrToDateYmd, ReadsEightDigitDates) {
  // 2024 is a leap year and 2023 is not, so the same day is valid in one and refused in the other.
  // The remaining bad values have dashes, a wrong length or letters.
  EXPECT_EQ(StrToDateYmd("20240229"), QDate(2024, 2, 29));
  for (const char* bad : {"20230229", "2024-03-05", "", "2024030", "2024ab05"})
    EXPECT_THROW(StrToDateYmd(bad), AppException) << bad;
  // Output has dashes, a form that StrToDateYmd refuses.
  EXPECT_EQ(DateToStr(QDate(2024, 3, 5)), "2024-03-05");
}

TEST(BindingArguments, NullArgumentsNameTheOperation) {
  // No tables are loaded: the null checks do not depend on them.
  CBaseData data;
  struct {
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[&] { data.XmlToForm("<Record/>", nullptr); }, "XmlToForm: aFrm is null!"},
      {[&] { data.FormToXml(nullptr); }, "FormToXml: aFrm is null!"},
      {[&] { data.CtrlsToXml(nullptr); }, "CtrlsToXml: aCtrlList is null!"},
      {[&] { data.InitCtrl(nullptr, "F"); }, "CUtil::InitCtrl: aCtrl is null!"},
      {[&] { data.InitCtrlByName(nullptr); }, "CUtil::InitCtrl: aCtrl is null!"},
      {[&] { data.GetCtrlCode(nullptr); }, "CBaseData::GetCode: aCtrl is null!"},
      {[&] { data.GetCode(nullptr, "F"); }, "CBaseData::GetCode: aCtrl is null!"},
      {[&] { FromCtrlToNode(nullptr); }, "FromCtrlToNode: aCtrl is null!"},
      {[&] { GetDefaultVal(nullptr); }, "GetDefaultVal: list is null!"},
      {[&] { GetIdxOfCode(nullptr, "1"); }, "GetIdxOfCode: list is null!"},
  };
  // Each call runs inside ErrorOf, so a missing check shows up as "(none)". InitCtrlByName and
  // GetCtrlCode report under the names of InitCtrl and GetCode.
  for (auto& c : cases) EXPECT_EQ(ErrorOf(c.call), c.message);
}

}  // namespace
