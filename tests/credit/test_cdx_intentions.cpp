// The CDX intention quotes against the simulator: the hand entry's spread checks and the 1268
// text, the file import with its line checks and the 100-line limit, the own-quote list with
// its code texts and the withdrawal after the question.
#include <QFile>
#include <QTemporaryDir>

#include "Frmcdxintentionquoteinput.h"
#include "Frmcdxintentionquotemanage.h"
#include "credit_fixture_cdx.h"
#include "gbk.h"

namespace {

// Input opens the entry window, whereas Manager only looks up the quote list, which the entry
// window brings up itself after a successful entry. Its presence therefore tells the tests whether
// that happened. File writes the import files into a temporary directory that goes away with the
// fixture, and Boxes returns the message texts oldest first, so front is the first box and back
// the latest.
class CdxIntentions : public CdxTest {
 protected:
  TCDXIntentionQuoteInput* Input() { return Open<TCDXIntentionQuoteInput>(TCDXIntentionQuoteInput::Key); }
  TCDXIntentionQuoteManageForm* Manager() {
    return qobject_cast<TCDXIntentionQuoteManageForm*>(WindowManager->GetWindow(TCDXIntentionQuoteManageForm::Key));
  }
  // A GBK import file of the header and the lines, each ended by CR LF.
  AnsiString File(const std::vector<AnsiString>& lines) {
    // The counter gives 1.csv, 2.csv and so on, so no case overwrites the file of an earlier one.
    const QString name = dir.filePath(QString::number(++files) + QStringLiteral(".csv"));
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    AnsiString text = "CDX简称,期限,投资者类型,买价,卖价\r\n";
    for (const AnsiString& l : lines) text += l + "\r\n";
    // Written as raw bytes without a text conversion. The file is closed when f goes out of scope,
    // so it is complete before the caller uses the name.
    f.write(text.data(), static_cast<qint64>(text.size()));
    return ToGbk(name);
  }
  std::vector<AnsiString> Boxes() const {
    std::vector<AnsiString> out;
    for (const auto& b : (*boxes)->Boxes()) out.push_back(b.text);
    return out;
  }
  QTemporaryDir dir;
  int files = 0;
};

TEST_F(CdxIntentions, TheHandEntryChecksAndPadsTheSpreads) {
  struct Case {
    AnsiString buy, sell;
    // Only a number typed with a decimal point is padded to four places: 12.5 becomes 12.5000 and
    // 12. becomes 12.0000, but 12 stays 12.
    AnsiString sent;     // the spreads of the 1268 text; empty: refused
    AnsiString refusal;  // the box
  } cases[] = {{"12.5", "12", "12.5000~12", ""},
               {"9999.9999", "12.", "9999.9999~12.0000", ""},
               {"10000", "1", "", "买价（BP）整数位不能大于9999!"},
               {"1.23456", "1", "", "买价（BP）小数点后不能大于4位!"},
               {"1", "10000.5", "", "卖价（BP）整数位不能大于9999!"},
               {"0", "1", "", "买价(BP)必须大于零！"},
               {"", "1", "", "请输入买价(BP)！"},
               {"1", "abc", "", "'ABC' is not a valid floating point value"}};  // typed in upper case
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buy + " " + c.sell);
    sim->ClearRequests();
    (*boxes)->Clear();
    TCDXIntentionQuoteInput* w = Input();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->OURPARTIC->Text(), sim->scenario().FindParticipant("101")->name);
    w->DEADLINE->SetItemIndex(2);
    w->INVESTORTYPE->SetItemIndex(4);
    w->CDXNAME->SetItemIndex(1);
    w->BUYINGSPREAD->SetText(c.buy);
    w->SELLINGSPREAD->SetText(c.sell);
    w->btn_commit->click();
    auto sent = Sent("1268");
    if (c.sent.empty()) {
      EXPECT_TRUE(sent.empty());
      // Must be an assertion that stops the test, since back on an empty vector is undefined.
      ASSERT_FALSE(Boxes().empty());
      EXPECT_EQ(Boxes().back(), c.refusal);
      delete w;
      continue;
    }
    ASSERT_EQ(sent.size(), 1u) << (Boxes().empty() ? "" : Boxes().back());
    // The positions chosen above travel as codes: index 1, tenor 2, then the day twice, the
    // spreads, the own name and investor type 4.
    EXPECT_EQ(sent[0].msg, "1~2~20240102~20240102~" + c.sent + "~" + sim->scenario().FindParticipant("101")->name + "~4");
    EXPECT_EQ(Boxes().front(), "录入成功！");
    // The manager came up with the new quote.
    ASSERT_NE(Manager(), nullptr);
    EXPECT_GT(Keys(Manager()->Grid, "SBNUM").size(), 2u);  // beside the two standing
    Settle();
  }
  // An empty tenor list is refused; the index and investor lists are not examined.
  TCDXIntentionQuoteInput* w = Input();
  // Both spreads are valid here, so the missing tenor is the only thing left to refuse.
  w->DEADLINE->Items.Clear();
  w->BUYINGSPREAD->SetText("1");
  w->SELLINGSPREAD->SetText("1");
  EXPECT_EQ(Refusal([&] { w->btn_commit->click(); }), "请输入期限！");
}

TEST_F(CdxIntentions, TheImportSendsLineByLineAndStopsAtTheFirstFailure) {
  // The blanks around 85.5 are deliberate: a spread is trimmed before it is checked and sent,
  // whereas the tenor cases below show that "1Y " with a trailing blank is refused.
  const AnsiString good = "民营企业信用指数,1Y,商业银行, 85.5 ,95";
  std::vector<AnsiString> many(150, good);
  struct Case {
    std::vector<AnsiString> lines;
    int sent;
    std::vector<AnsiString> boxes;
    // The list comes up when the import ends without a bad line, which includes stopping at the
    // limit of 100 of the 150 lines. A failed check leaves it closed even if some lines were sent.
    bool reloaded;
  } cases[] = {
      {{}, 0, {"数据导入失败，请确认文件格式为csv！"}, false},
      {{good, "大型发行人信用指数,5Y,其他,40,45.25"}, 2, {"录入成功！"}, true},
      {{"民营企业信用指数,1Y ,商业银行,85,95"}, 0, {"第1行期限输入有误", "前0笔发送成功，第1笔校验失败"}, false},
      {{"民营企业信用指数,\"1Y\",商业银行,85,95"}, 0, {"第1行期限输入有误", "前0笔发送成功，第1笔校验失败"}, false},
      {{good, ""}, 1, {"第2行数据输入不完整", "前1笔发送成功，第2笔校验失败"}, false},
      {{good, good + ",x"}, 1, {"第2行存在无关数据", "前1笔发送成功，第2笔校验失败"}, false},
      {{good, good, "民营企业信用指数,1Y,商业银行,0,95"},
       2,
       {"第3行买价(BP)数值不正确,价格必须大于0!", "前2笔发送成功，第3笔校验失败"},
       false},
      {many, 100, {"前100笔发送成功,一次只支持发送100笔"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.empty() ? AnsiString("header only") : c.lines.back());
    sim->ClearRequests();
    // A list left over from an earlier case would pass for one brought up by this import.
    if (QWidget* m = Manager()) delete m;
    TCDXIntentionQuoteInput* w = Input();
    ASSERT_NE(w, nullptr);
    const AnsiString file = File(c.lines);
    // Stands in for the file dialog. The path is captured by value because the function runs
    // later, when the button is clicked.
    w->OpenDialog1 = [file](QWidget*) { return file; };
    w->rbLeft->SetChecked(true);
    // Choosing the import switches the hand entry off, its commit button included.
    EXPECT_FALSE(w->btn_commit->isEnabled());
    EXPECT_FALSE(w->BUYINGSPREAD->isEnabled());
    w->bsSkinButton1->click();
    // Upper-casing is done on the Qt string: in GBK the second byte of a character can equal a
    // lower-case letter, and changing bytes would damage it.
    EXPECT_EQ(FromGbk(w->bsSkinEdit1->Text()), FromGbk(file).toUpper());  // an upper-case edit
    (*boxes)->Clear();
    w->Button1->click();
    EXPECT_EQ(static_cast<int>(Sent("1268").size()), c.sent);
    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_EQ(Manager() != nullptr, c.reloaded);
    // The button must be usable again after a failed import as well as after a complete one.
    EXPECT_TRUE(w->Button1->isEnabled());
    delete w;
  }
  // Holds the requests of the last case only, the 150-line file, because each case clears them at
  // its start.
  const auto sent = Sent("1268");
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0].msg, "1~2~20240102~20240102~85.5000~95~" + sim->scenario().FindParticipant("101")->name + "~2");
}

TEST_F(CdxIntentions, TheListShowsCodeTextsAndWithdrawsAfterTheQuestion) {
  auto* m = Open<TCDXIntentionQuoteManageForm>(TCDXIntentionQuoteManageForm::Key);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->Grid->IsEmpty());  // loaded by RefreshData only
  // An empty grid has no selected row, so the withdrawal is refused before the question is asked.
  EXPECT_EQ(Refusal([&] { m->Button("btDel")->click(); }), "请选择一条申报数据！");
  m->RefreshData();
  EXPECT_EQ(Keys(m->Grid, "SBNUM"), (std::vector<AnsiString>{"1001", "1002"}));  // the standing ones
  EXPECT_EQ(GetRootAttribute(RowOf(m->Grid, "SBNUM", "1002"), "OURPARTIC", ""), "东方证券交易商&<研究>");
  struct Shown {
    const char *field, *code, *text;
  } shown[] = {{"CDXNAME", "0", "大型发行人信用指数"}, {"CDXNAME", "1", "民营企业信用指数"}, {"DEADLINE", "2", "1Y"},
               {"DEADLINE", "7", "7"}, {"INVESTORTYPE", "8", "其他"}, {"BUYINGSPREAD", "2", "2"}};
  for (const Shown& s : shown) {
    AnsiString v = s.code;
    // Calls the grid's formatter directly, which rewrites v in place. Codes without a caption stay
    // as they are, like tenor 7, and so does a field that is not coded: the 2 of BUYINGSPREAD must
    // not turn into a tenor.
    m->Grid->OnFormat(m->Grid, s.field, v);
    EXPECT_EQ(v, s.text) << s.field << " " << s.code;
  }
  Pick(m->Grid, "SBNUM", "1002");
  (*boxes)->SetAnswer(MessageCancel);
  m->Button("btDel")->click();
  // Cancelling the question must leave the server untouched.
  EXPECT_TRUE(Sent("1269").empty());
  EXPECT_EQ((*boxes)->Boxes().back().text, "是否要撤销该条数据？");
  (*boxes)->SetAnswer(MessageOk);
  m->Button("btDel")->click();
  auto sent = Sent("1269");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].msg, "1002");
  EXPECT_EQ((*boxes)->Boxes().back().text, "撤销成功！");
  // The row disappears without the test calling RefreshData again, so the withdrawal itself
  // updates the list.
  EXPECT_EQ(Keys(m->Grid, "SBNUM"), (std::vector<AnsiString>{"1001"}));
  // The same quote again, not the row that took its place: the server refuses, the list stays.
  (*boxes)->Clear();
  m->Button("btDel")->click();
  EXPECT_EQ((*boxes)->Boxes().back().text, "意向申报不存在");
  EXPECT_EQ(Keys(m->Grid, "SBNUM"), (std::vector<AnsiString>{"1001"}));
}

}  // namespace
