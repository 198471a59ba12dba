// The own statements through their controls against the exchange simulator: the request, the
// client-side filter and conversions as a table of members; export; the print forms laid out
// into a PDF and read back.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "PresetDialog.h"
#include "SecurityInfo.h"
#include <QAction>
#include "frmReports.h"
#include "post_as.h"

inline TXMLGrid* StatementGridOf(TStatementForm& f) { return f.XMLGridReport; }

#include "../query/query_fixture.h"
#include "trader_input.h"

namespace {

// quotes: the member states the quotes of a table of quotes (those of the own participant, or
// every participant's where market), which hold the simulator's day.
struct Member {
  const char* name;
  const char* table;
  const char* command;
  std::function<TStatementForm*()> create;
  bool quotes = false, market = false;
};

const Member kMembers[] = {
    {"Deal", "stmtdeals", "3062", [] { return new TDealReportForm(); }},
    {"Ifq", "pendingquotes", "3061", [] { return new TIFQReportForm(); }, true},
    {"Boq", "firmquotes", "3060", [] { return new TBOQReportForm(); }, true},
    {"Curb", "stmtcurb", "3063", [] { return new TCurbReportForm(); }},
    {"MarketBoq", "firmquotes", "3065", [] { return new TMarketBOQReportForm(); }, true, true},
    {"MarketIfq", "pendingquotes", "3066", [] { return new TMarketIFQReportForm(); }, true, true},
};

AnsiString PdfText(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  p.waitForFinished(30000);
  return ToGbk(QString::fromUtf8(p.readAllStandardOutput()));
}

bool Has(const AnsiString& text, const AnsiString& part) { return text.find(part) != AnsiString::npos; }

// Types an account over the text of the statement's account combo, as the trader does.
void TypeAccount(TStatementForm& f, const char* text) {
  QLineEdit* edit = f.Account()->lineEdit();
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, QString::fromLatin1(text));
}

template <class Base>
class StatementFixture : public QueryFixture<Base, TStatementForm> {
 protected:
  using Fix = QueryFixture<Base, TStatementForm>;
  void SetUp() override {
    Fix::SetUp();
    InitData.BondList() = "019001~国债~01~Y^130001~浙江~02~N^122001~电力~03~N^033001~短融~04~N";
  }
  // The whole day of a statement table for the user's participant 101; in a table of quotes the
  // quote's prices are its sides', a side with a price quoted by 101.
  void Day(const char* table, int n, const std::function<void(int, std::map<std::string, AnsiString>&)>& f) {
    this->TableRows(table, n, {{"PARTICIPANT", "101"}, {"DAY", "20240103"}, {"DATE", "20240103"}, {"IFQ_DATE", "20240103"}},
                    [&](int i, std::map<std::string, AnsiString>& v) {
                      if (f) f(i, v);
                      for (const char* side : {"BUY", "SELL"}) {
                        const std::string p = side;
                        v[p + "_PRICE"] = v["PRICE_" + p];
                        v[p + "_VOL"] = v[p + "_PRICE"].empty() ? "" : "100";
                        v[p + "_COMPANYID"] = v[p + "_PRICE"].empty() ? "" : "101";
                      }
                      v["ACCOUNTID"] = v["ACCOUNT"];
                    });
  }
};

class Statements : public StatementFixture<::testing::TestWithParam<Member>> {
 protected:
  const Member& M() const { return GetParam(); }
  bool Is(const char* name) const { return AnsiString(M().name) == name; }
  // The day the member's records are of and its window asks for: the exchange's day, on which
  // the deals and quotes of the book stand.
  AnsiString RecordsDay() {
    ServerDateTime = sim->Clock().NowIso();
    return sim->Clock().Today();
  }
  // The trader quotes pending to buy 019001 at the exchange, as from his firm's other terminal:
  // the day's pending quotes then hold one of his.
  void QuotePending() {
    ASSERT_EQ(PostAs(*sim, sim->OpenSession("zuser"), "1000",
                     "019001~~~~~1000~99.5~~~11001~~~A101000001~N~~N~~~~~1~~N~ALL~1"),
              "");
  }
};

// The request carries the number, the own participant and the day; the reset conditions show
// every record of the day, numbered; a failed query shows an empty grid.
TEST_P(Statements, WholeDayOfTheOwnParticipant) {
  if (AnsiString(M().table) == "pendingquotes") QuotePending();
  const AnsiString records = RecordsDay();
  w.reset(M().create());
  TStatementForm& f = *w;
  EXPECT_EQ(Caption(f.RecordsCount), "共查询到0条记录。");
  EXPECT_EQ(f.Conditions->Combo("BOND_ID")->Items.Strings(),
            (std::vector<AnsiString>{"全部证券", "019001", "122001", "130001"}));
  ASSERT_TRUE(traderinput::Click(f.BtnQuery));
  EXPECT_EQ(LastCmd(), M().command + AnsiString("101") + records);
  const exsim::Table day = sim->GetTable(M().table);
  const int own = static_cast<int>(std::count_if(day.rows.begin(), day.rows.end(), [&](const auto& r) {
    return (M().market || day.Value(r, "PARTICIPANT") == "101") &&
           day.Value(r, M().quotes ? "IFQ_DATE" : "DAY") == records;
  }));
  ASSERT_GT(own, 0);
  EXPECT_EQ(f.XMLGridReport->ShownCount, own);
  EXPECT_EQ(Caption(f.RecordsCount), "查询到" + std::to_string(own) + "条记录");
  EXPECT_EQ(Cell("SEQUENCENO", 1).empty(), false);
  f.Conditions->Date("TeDateTimePicker1")->SetDate(QDate(2024, 1, 1));  // a day without business
  ASSERT_TRUE(traderinput::Click(f.BtnQuery));
  EXPECT_EQ(Caption(f.RecordsCount), "查询到0条记录");
  sim->RegisterCommand(M().command, [](exsim::Call&) { return exsim::Reply::AppError("E1", "day failed"); });
  ScopedMessageRecorder boxes;
  ASSERT_TRUE(traderinput::Click(f.BtnQuery));
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_TRUE(Has(boxes->Boxes()[0].text, "day failed"));
  EXPECT_TRUE(f.XMLGridReport->IsEmpty());
}

// The filters of kind, code, direction and account on the same day.
TEST_P(Statements, Filters) {
  Day(M().table, 6, [](int i, std::map<std::string, AnsiString>& v) {
    v["BOND_ID"] = i < 3 ? "019001" : "122001";
    v["BOND_TYPE"] = i < 3 ? "Y" : "N";
    v["DIRECTION"] = i % 2 ? "B" : "S";
    v["ACCOUNT"] = i == 5 ? "A101000002" : "A101000001";
    v["PRICE_BUY"] = i % 3 == 1 ? "" : "99";
    v["PRICE_SELL"] = i % 3 == 0 ? "" : "98";
  });
  w.reset(M().create());
  TStatementForm& f = *w;
  struct Case {
    int kind, code;
    const char* direction;
    const char* account;
    int deal, quote;  // the records shown: deals and agreement trades, the quote statements
  } cases[] = {
      {0, 0, "全部", nullptr, 6, 6},
      {1, 0, "全部", nullptr, 3, 3},          // 基准证券
      {0, 2, "全部", nullptr, 3, 3},          // 122001
      {1, 1, "全部", nullptr, 3, 3},          // 019001, of that kind
      {0, 0, "买入", nullptr, 3, 6},          // the hidden direction stays on 全部
      {0, 0, "全部", "A101000002", 1, 6},
      {0, 0, "全部", " A10100002", 0, 6},     // ten bytes with the blank: passes, filters by nine
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(traderinput::Click(f.BtnReset));
    ASSERT_TRUE(ChooseWithKeys(f.Conditions->Combo("BOND_TYPE"), c.kind));
    // A kind offers its own codes only.
    if (c.kind == 1)
      EXPECT_EQ(f.Conditions->Combo("BOND_ID")->Items.Strings(), (std::vector<AnsiString>{"全部证券", "019001"}));
    ASSERT_TRUE(ChooseWithKeys(f.Conditions->Combo("BOND_ID"), c.code));
    if (auto* direction = f.Conditions->Combo("DIRECTION"); direction->isVisibleTo(&f))
      ASSERT_TRUE(ChooseWithKeys(direction, direction->findText(FromGbk(c.direction))));
    if (c.account && f.Account()) TypeAccount(f, c.account);
    ScopedMessageRecorder boxes;
    ASSERT_TRUE(traderinput::Click(f.BtnQuery));
    const int expected = Is("Deal") || Is("Curb") ? c.deal : c.quote;
    EXPECT_EQ(f.XMLGridReport->IsEmpty() ? 0 : f.XMLGridReport->ShownCount, expected)
        << c.kind << c.code << c.direction << (c.account ? c.account : "");
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{});
  }
  // Direction rules of the quote statements.
  ASSERT_TRUE(traderinput::Click(f.BtnReset));
  const std::vector<std::pair<const char*, const char*>> prices = {{"1", ""}, {"", "2"}, {"1", "2"}, {"", ""}};
  std::vector<AnsiString> directions;
  f.StoredReply.clear();
  for (const auto& [buy, sell] : prices) {
    directions.push_back(f.DirectionCaptionOfRecord(AnsiString("<Record PRICE_BUY=\"") + buy + "\" PRICE_SELL=\"" +
                                                    sell + "\"/>"));
    // The same record as the reply gives it.
    if (!f.StoredReply.empty()) f.StoredReply += '^';
    for (size_t i = 0; i < f.Spec().fields.size(); ++i) {
      const AnsiString& field = f.Spec().fields[i];
      f.StoredReply += AnsiString(i ? "~" : "") + (field == "PRICE_BUY" ? buy : field == "PRICE_SELL" ? sell : "");
    }
  }
  if (Is("Ifq")) {
    EXPECT_EQ(directions, (std::vector<AnsiString>{"买入", "卖出", "买入", "卖出"}));
  }
  if (Is("Boq")) {
    EXPECT_EQ(directions, (std::vector<AnsiString>{"买入", "卖出", kDoubleDirection, kDoubleDirection}));
    EXPECT_EQ(f.FilterRecords("全部", "", kDoubleDirection, kAllSecurities).size(), 4u);
  }
}

// The account is typed over the combo's one item, the prompt, which the reset brings back; neither
// empty, nor the prompt, nor ten bytes is refused, and counted.
TEST_P(Statements, AccountCheck) {
  w.reset(M().create());
  TStatementForm& f = *w;
  if (!f.Account()) GTEST_SKIP() << "no account";
  EXPECT_TRUE(f.Account()->isEditable());
  EXPECT_EQ(f.Account()->Items.Strings(), std::vector<AnsiString>{kQueryPrompt});
  EXPECT_EQ(f.Account()->Text(), kQueryPrompt);
  for (const char* account : {"A10100000", "A1010000011"}) {
    TypeAccount(f, account);
    ScopedMessageRecorder boxes;
    const size_t sent = sim->TradersRequests().size();
    const int ticks = f.Throttle.Count();
    ASSERT_TRUE(traderinput::Click(f.BtnQuery));
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{kBadAccount});
    EXPECT_EQ(sim->TradersRequests().size(), sent);
    EXPECT_EQ(f.Throttle.Count(), ticks + 1);
  }
  ASSERT_TRUE(traderinput::Click(f.BtnReset));
  EXPECT_EQ(f.Account()->Text(), kQueryPrompt);
  EXPECT_EQ(f.Account()->ItemIndex(), 0);
}

// "证券信息": over the member's security columns of a data row only, for the selected record.
TEST_P(Statements, SecurityInformation) {
  sim->RegisterCommand("3043", [](exsim::Call& c) { return exsim::Reply::Text("info " + c.command.substr(4)); });
  if (AnsiString(M().table) == "pendingquotes") QuotePending();
  RecordsDay();
  w.reset(M().create());
  TStatementForm& f = *w;
  ASSERT_TRUE(traderinput::Click(f.BtnQuery));
  ASSERT_GT(f.XMLGridReport->ShownCount, 0);
  const bool dealsOnlyName = Is("Deal");
  struct Case {
    const char* field;
    int row;
    bool offered;
  } cases[] = {{"BOND_NAME", 1, true}, {"BOND_ID", 1, !dealsOnlyName}, {"BOND_NAME", 0, false}, {"BOND_TYPE", 1, false}};
  for (const Case& c : cases) {
    PointAt(c.field, c.row);
    EXPECT_EQ(f.PopupOffered(), c.offered) << c.field << c.row;
  }
  EXPECT_EQ(f.InfoItem->objectName(), Is("Deal") ? QStringLiteral("StockInfo") : QStringLiteral("I1"));
  AnsiString shown;
  RegisterSecurityInfoWindow([] { return new QWidget; }, [&](QWidget*, const AnsiString& reply) { shown = reply; });
  // The row of 019001 chosen, its name's pop-up asked for and its item chosen.
  const int row = gridinput::RowOfField(f.XMLGridReport, "BOND_ID", "019001");
  ASSERT_GT(row, 0);
  gridinput::ClickCell(f.XMLGridReport, ColumnOf("BOND_NAME"), row);
  gridinput::ContextMenuAt(f.XMLGridReport, ColumnOf("BOND_NAME"), row);
  ASSERT_TRUE(traderinput::ChooseInPopup(f.InfoItem->text()));
  EXPECT_EQ(shown, "info 019001");
  delete WindowManager->GetWindow(kSecurityInfoKey);
  RegisterSecurityInfoWindow({}, {});
}

INSTANTIATE_TEST_SUITE_P(Members, Statements, ::testing::ValuesIn(kMembers),
                         [](const auto& info) { return std::string(info.param.name); });

using Statement = StatementFixture<::testing::Test>;

// The deals: directions and settlement columns as captions, speed "T+" and its day at every
// place; export of what the grid shows.
TEST_F(Statement, DealConversionsAndExport) {
  Day("stmtdeals", 3, [](int i, std::map<std::string, AnsiString>& v) {
    v["BOND_ID"] = "019001";
    v["DIRECTION"] = i == 0 ? "B" : "S";
    v["ABSTGPLACE"] = i == 0 ? "1" : "2";
    v["ABSSPEED"] = i == 2 ? "" : "0";
    v["ABSSETTLEDATE"] = " 20240104 ";
    v["ABSPRICE"] = "1";
    v["TRADER"] = "T1010" + std::to_string(i);
  });
  w.reset(new TDealReportForm());
  TStatementForm& f = *w;
  ASSERT_TRUE(traderinput::Click(f.BtnQuery));
  ASSERT_EQ(f.XMLGridReport->ShownCount, 3);
  std::map<AnsiString, int> rowOf;
  for (int r = 1; r <= 3; ++r) rowOf[Cell("TRADER", r)] = r;
  const int exchange = rowOf["T10100"], t0 = rowOf["T10101"], none = rowOf["T10102"];
  EXPECT_EQ(Cell("DIRECTION", exchange), "买入");
  EXPECT_EQ(Cell("DIRECTION", t0), "卖出");
  EXPECT_EQ(Cell("ABSTGPLACE", exchange), BaseData().GetCaption("ABS_PLACE", "1", ""));
  EXPECT_EQ(Cell("ABSSPEED", exchange), "");  // settled at the exchange: neither speed nor day
  EXPECT_EQ(Cell("ABSSETTLEDATE", exchange), "");
  EXPECT_EQ(Cell("ABSSPEED", t0), "T+0");
  // the settlement day reads as the deal's own day column does
  EXPECT_EQ(Cell("ABSSETTLEDATE", t0), "2024-01-04");
  EXPECT_EQ(Cell("ABSSPEED", none), "");
  EXPECT_EQ(Cell("ABSSETTLEDATE", none), "2024-01-04");
  EXPECT_EQ(Cell("ABSPRICE", t0), BaseData().GetCaption("ABS_PRICE_TYPE", "1", ""));

  QTemporaryDir dir;
  TFileOpener old = SetFileOpener([](const AnsiString&) {});
  auto* dialog = new PresetDialog;
  dialog->answer = ToGbk(dir.path()) + "/deals";
  f.SaveDialog1.reset(dialog);
  ScopedMessageRecorder boxes;
  ASSERT_TRUE(traderinput::Click(f.bsSkinButton1));
  SetFileOpener(old);
  const AnsiString csv = ReadWholeFile(dir.filePath(QStringLiteral("deals.csv")).toStdString());
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4) << csv;
  EXPECT_TRUE(Has(csv, "T+0"));
}

// Every label and cell of the last print pass stands whole in its column on the page, apart
// from its neighbours: the columns are sized to their texts, and a text the page has no room
// for is set narrower (at most to half its width), not cut.
void ExpectTextsWhole(const TReportPrintForm& form) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                    QPageLayout::Millimeter));
  QFont font(QStringLiteral("宋体"));
  font.setPointSizeF(9);
  const QFontMetricsF metrics(font, &printer);
  const double width = printer.pageLayout().paintRectPixels(printer.resolution()).width();
  std::set<AnsiString> cells;
  for (const auto& row : form.Data()) cells.insert(row.begin(), row.end());
  for (const AnsiString& label : form.Spec().labels) cells.insert(label);
  std::map<double, std::vector<QRectF>> bands;  // the texts of a band, by its top
  int seen = 0;
  for (const TReportPrintForm::Laid& l : form.LastLayout()) {
    if (l.page != 1 || !cells.count(l.text) || l.rect.height() > metrics.height() * 1.5) continue;
    ++seen;
    // In the font it was set in: narrower where the page has no more room, not cut.
    EXPECT_GE(l.rect.width(), QFontMetricsF(l.font, &printer).horizontalAdvance(FromGbk(l.text))) << l.text;
    EXPECT_EQ(l.font.pointSizeF(), 9) << l.text;
    EXPECT_TRUE(l.font.stretch() == QFont::AnyStretch || l.font.stretch() >= QFont::UltraCondensed) << l.text;
    EXPECT_GE(l.rect.left(), 0) << l.text;
    EXPECT_LE(l.rect.right(), width + 1) << l.text;
    bands[l.rect.top()].push_back(l.rect);
  }
  EXPECT_GE(seen, form.FieldCount() * (1 + static_cast<int>(form.Data().size())));
  for (auto& [top, rects] : bands) {
    std::sort(rects.begin(), rects.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
    for (size_t i = 1; i < rects.size(); ++i) EXPECT_LT(rects[i - 1].right(), rects[i].left()) << top;
  }
}

// Printing: the PDF holds the heading with the participant's name, the date line, the labels,
// the rows and the footer; an empty grid prints the frame only; two copies run two passes; a
// pass that cannot start clears the flags and says so.
TEST_F(Statement, PrintIntoPdf) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("deals.pdf"));
  TReportPrintForm::PdfPath = ToGbk(pdf);
  int copies = 1;
  TReportPrintForm::PrintDialogHook = [&](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(FromGbk(TReportPrintForm::PdfPath));
    p.setCopyCount(copies);
    return true;
  };
  Day("stmtdeals", 2, [](int i, std::map<std::string, AnsiString>& v) {
    v["BOND_ID"] = "019001";
    v["BOND_NAME"] = i == 0 ? "a二十四年记账式附息国债" : "国债";  // 23 bytes: the cut splits a character
    v["RIVAL"] = i == 0 ? "南山银行股份有限公司总部" : "九个汉字对手方名称123";
    v["TRADER"] = "T10101";
    v["ACCOUNT"] = i == 0 ? "A101000001" : "A101000002";
  });
  w.reset(new TDealReportForm());
  TStatementForm& f = *w;
  f.Conditions->Date("TeDateTimePicker1")->SetDate(QDate(2024, 1, 3));
  ASSERT_TRUE(traderinput::Click(f.BtnQuery));
  {
    // Without a printer (as here) the report goes into its PDF file, and the user is told where.
    ScopedMessageRecorder told;
    ASSERT_TRUE(traderinput::Click(f.btnPrint));
    if (QPrinterInfo::availablePrinters().isEmpty())
      EXPECT_EQ(Texts(told), std::vector<AnsiString>{"没有可用的打印机，报表已保存为PDF文件：" + ToGbk(pdf)});
  }
  TReportPrintForm* form = ExistingPrintForm(PrintFormKind::Deal);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Heading(), "东方证券交易商─本方成交明细表");
  EXPECT_EQ(form->Passes(), 1);
  EXPECT_FALSE(form->Printing);
  const AnsiString text = PdfText(pdf);
  for (const AnsiString& part : {AnsiString("东方证券交易商─本方成交明细表"), AnsiString("2024年01月03日"),
                                 AnsiString("成交日期"), AnsiString("结算日期"), AnsiString("打印时间："),
                                 AnsiString("页号：1"), AnsiString("T10101")})
    EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
  std::vector<AnsiString> names;
  for (const auto& row : form->Data()) names.push_back(row[2] + "|" + row[5]);
  EXPECT_EQ(names.size(), 2u);
  EXPECT_TRUE(std::find(names.begin(), names.end(), "a二十四年记账式附息|南山银行股份有限公司") != names.end());
  EXPECT_TRUE(std::find(names.begin(), names.end(), "国债|九个汉字对手方名称12") != names.end());
  EXPECT_EQ(CutAtCharacter("ab国债", 3), "ab");  // a split character is left out whole
  ExpectTextsWhole(*form);

  // Two copies: two passes; an empty grid: the frame without detail lines.
  copies = 2;
  Day("stmtdeals", 0, {});
  ASSERT_TRUE(traderinput::Click(f.BtnQuery));
  ASSERT_TRUE(traderinput::Click(f.btnPrint));
  EXPECT_EQ(form->Passes(), 2);
  EXPECT_TRUE(form->Data().empty());
  const AnsiString empty = PdfText(pdf);
  EXPECT_TRUE(Has(empty, "成交日期"));
  EXPECT_FALSE(Has(empty, "T10101"));

  // A pass that cannot begin (the folder does not exist).
  copies = 1;
  TReportPrintForm::PdfPath = ToGbk(dir.filePath(QStringLiteral("none/x.pdf")));
  ScopedMessageRecorder boxes;
  ASSERT_TRUE(traderinput::Click(f.btnPrint));
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"打印失败!"});
  EXPECT_FALSE(form->Printing);
  EXPECT_EQ(form->PendingPrints, 1);

  // The preview: a second press raises the open one and builds no rows; print does nothing.
  ASSERT_TRUE(traderinput::Click(f.btnPrintPreview));
  ASSERT_TRUE(form->Previewing);
  QPrintPreviewDialog* preview = form->PreviewDialog();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->isVisible());
  Day("stmtdeals", 1, [](int, std::map<std::string, AnsiString>& v) { v["BOND_ID"] = "019001"; });
  ASSERT_TRUE(traderinput::Click(f.BtnQuery));
  ASSERT_TRUE(traderinput::Click(f.btnPrintPreview));
  EXPECT_EQ(form->PreviewDialog(), preview);
  EXPECT_TRUE(form->Data().empty());
  const int passes = form->Passes();
  ASSERT_TRUE(traderinput::Click(f.btnPrint));
  EXPECT_EQ(form->Passes(), passes);
  preview->reject();
  EXPECT_FALSE(form->Previewing);
  TReportPrintForm::PdfPath.clear();
}

}  // namespace
