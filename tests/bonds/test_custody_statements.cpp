// The custody-transfer (3078), pledge storage (3064) and client pledge storage (3080) day
// statements through their controls, opened from the menu of a logged-in terminal: the request, the filters
// and conversions, and the printouts laid out into a PDF and read back.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

#include "Frmclientstorereport.h"
#include "Frmsettlerreport.h"
#include "Frmstorereport.h"
#include "KitCommon.h"
#include "XmlDom.h"
#include "bond_terminal.h"
#include "grid_input.h"
#include "trader_input.h"

namespace {

AnsiString PdfText(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  p.waitForFinished(30000);
  return ToGbk(QString::fromUtf8(p.readAllStandardOutput()));
}

bool Has(const AnsiString& text, const AnsiString& part) { return text.find(part) != AnsiString::npos; }

// Where the last pass of a print form set a text last on the first page (the footer comes
// last); page 0 when it set none there.
TReportPrintForm::Laid LaidText(const TReportPrintForm& form, const AnsiString& text) {
  TReportPrintForm::Laid found{0, text, {}, {}};
  for (const TReportPrintForm::Laid& l : form.LastLayout())
    if (l.page == 1 && l.text == text) found = l;
  return found;
}

// The form's columns stand at their left edges, in one scale from the band's left edge (96
// units to the inch): each label, the data text of the first record, and the footer's texts,
// in Arial, under the heading in 宋体.
void ExpectColumnsAt(const TReportPrintForm& form, const std::vector<int>& labelLefts,
                     const std::vector<std::pair<AnsiString, int>>& more) {
  const TReportPrintForm::Laid first = LaidText(form, form.Spec().labels.at(0));
  ASSERT_EQ(first.page, 1);
  const double unit = first.rect.left() / labelLefts.at(0);
  std::vector<std::pair<AnsiString, int>> texts;
  for (size_t i = 0; i < labelLefts.size(); ++i) texts.emplace_back(form.Spec().labels.at(i), labelLefts[i]);
  texts.insert(texts.end(), more.begin(), more.end());
  for (const auto& [text, left] : texts) {
    const TReportPrintForm::Laid l = LaidText(form, text);
    ASSERT_EQ(l.page, 1) << text;
    EXPECT_NEAR(l.rect.left(), left * unit, 0.5) << text;
    EXPECT_EQ(l.font.family(), u"Arial") << text;
  }
  EXPECT_EQ(LaidText(form, form.Heading()).font.family(), u"宋体");
  EXPECT_EQ(LaidText(form, form.DateText).font.family(), u"宋体");
}

class CustodyStatements : public BondTerminalTest {
 protected:
  void SetUp() override {
    BondTerminalTest::SetUp();
    LogIn("zuser", "zpass");
  }
  template <class W>
  TStatementForm* OpenStatement() {
    return w = Open<W>(W::Key.c_str());
  }
  std::vector<AnsiString> Column(const char* field) {
    std::vector<AnsiString> out;
    const int rows = w->XMLGridReport->IsEmpty() ? 0 : w->XMLGridReport->ShownCount;
    for (int r = 1; r <= rows; ++r) out.push_back(Shown(w->XMLGridReport, field, r));
    return out;
  }
  // The day typed, then 查询.
  void Query(const char* day = "2024-01-02") {
    TypeDay(w->Conditions->Date("TeDateTimePicker1"), day);
    EXPECT_TRUE(traderinput::Click(w->BtnQuery));
  }
  // The scenario's securities but for the products left out, by code, after 全部证券.
  std::vector<AnsiString> CodeList(const std::vector<AnsiString>& leftOut) const {
    std::vector<AnsiString> codes;
    for (const auto& s : sim->scenario().securities)
      if (std::find(leftOut.begin(), leftOut.end(), s[2]) == leftOut.end()) codes.push_back(s[0]);
    std::sort(codes.begin(), codes.end());
    codes.insert(codes.begin(), "全部证券");
    return codes;
  }
  TStatementForm* w = nullptr;
};

// The request is the number, the own participant and the day; the account condition is
// checked by its untrimmed length and keeps only its records; the category and security
// narrow the day in the window.
TEST_F(CustodyStatements, CustodyTransferFilters) {
  // a transfer of 101 whose category (Q) is none of the code table's
  sim->WithTable("custodytransfers", [](exsim::Table* t) {
    exsim::Table row = exsim::ParseTable(
        "DATE~TIME~LOCALID~FIRMID_LOCAL~ACCOUNT_BANK~BOND_ID~BOND_NAME~VOL~STATUS~PRODUCT~TYPE_BOND~NO_DEAL~"
        "COMPANY_NAME~PARTICIPANT~TYPE_COMPANY~TRADER\n"
        "20240102~10:20:00~A101000001~11001~Z0000000006~130001~24浙江债01~200~1~02~Q~1100~东方证券交易商~101~1~"
        "T10102\n");
    t->rows.push_back(exsim::RowOf(*t, exsim::RecordOf(row, row.rows[0])));
  });
  ASSERT_NE(OpenStatement<TSettlerReportForm>(), nullptr);
  EXPECT_EQ(w->Caption(), "转托管明细表");
  EXPECT_EQ(w->Conditions->Combo("BOND_ID")->Items.Strings(), CodeList({"10", "04", "05"}));
  TbsSkinComboBox* account = w->Account();
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(account->Text(), "请输入查询条件");
  EXPECT_FALSE(w->Conditions->Combo("DIRECTION")->isVisibleTo(w));
  Query();
  EXPECT_EQ(LastSent("3078"), "307810120240102");
  EXPECT_EQ(w->RecordsCount->Caption(), "查询到3条记录");
  // A record whose category is not in the table counts as the default caption (全部).
  struct Case {
    const char *category, *code, *account;
    std::vector<AnsiString> shown;  // VOL in grid order (sorted by date, then as came)
    const char* message;
  } cases[] = {
      {"全部", "全部证券", "A10100000", {}, "账户输入不合法，请重新输入"},
      {"全部", "全部证券", "A1010000011", {}, "账户输入不合法，请重新输入"},
      {"全部", "全部证券", " A10100000", {}, ""},  // ten characters with the blank; none has it trimmed
      {"全部", "全部证券", "A101000001", {"1000", "200"}, ""},
      {"基准证券", "全部证券", "", {"1000"}, ""},
      {"非基准证券", "全部证券", "", {"500"}, ""},
      {"全部", "130001", "请输入查询条件", {"200"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.category) + c.code + c.account);
    Choose(w->Conditions->Combo("BOND_TYPE"), c.category);
    Choose(w->Conditions->Combo("BOND_ID"), c.code);
    Type(account->lineEdit(), c.account);
    ScopedMessageRecorder boxes;
    const size_t sent = sim->RequestsStartingWith("3078").size();
    Query();
    if (*c.message) {
      EXPECT_EQ(sim->RequestsStartingWith("3078").size(), sent);
      EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message});
      continue;
    }
    std::vector<AnsiString> vol = Column("VOL");
    std::sort(vol.begin(), vol.end());
    std::vector<AnsiString> want = c.shown;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(vol, want);
  }
}

// The pledge statements: "B" and "S" shown as their directions, another letter as it came; the
// client statement's declaration types as captions (an unknown code as the default's) and its
// security list with every product but agreement repos.
TEST_F(CustodyStatements, PledgeStatementsConvert) {
  ASSERT_NE(OpenStatement<TStoreReportForm>(), nullptr);
  EXPECT_EQ(w->Caption(), "质押券出入库明细表");
  Query();
  EXPECT_EQ(LastSent("3064"), "306410120240102");
  EXPECT_EQ(Column("DIR"), (std::vector<AnsiString>{"入库", "出库", "X"}));  // sorted by code
  Choose(w->Conditions->Combo("BOND_ID"), "122001");
  Query();
  EXPECT_EQ(Column("BONDID"), std::vector<AnsiString>{"122001"});

  ASSERT_NE(OpenStatement<TClientStoreReportForm>(), nullptr);
  EXPECT_EQ(w->Caption(), "客户质押券出入库明细表");
  EXPECT_EQ(w->Conditions->Combo("BOND_ID")->Items.Strings(), CodeList({"05"}));
  Query("2024-01-03");
  EXPECT_EQ(LastSent("3080"), "308010120240103");
  EXPECT_EQ(Column("DEAL_TYPE"), (std::vector<AnsiString>{"匿名点击", "确定报价"}));
  EXPECT_EQ(Column("DIR"), (std::vector<AnsiString>{"出库", "X"}));
  // The pop-up asks about the selected record's security, over its code and over its name.
  for (int column : {1, 2}) {
    gridinput::PointAt(w->XMLGridReport, w->XMLGridReport->GridColumnOf(column), 1);
    EXPECT_TRUE(w->PopupOffered()) << column;
  }
  gridinput::PointAt(w->XMLGridReport, w->XMLGridReport->GridColumnOf(3), 1);
  EXPECT_FALSE(w->PopupOffered());
}

// The printouts: the heading with the participant's name, the date of the query that produced
// the rows (also after the date was changed), the labels, a name cut at 20 bytes on a character
// boundary, three copies in three passes, and an empty grid printing the frame alone.
TEST_F(CustodyStatements, PrintIntoPdf) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("custody.pdf"));
  TReportPrintForm::PdfPath = ToGbk(pdf);
  int copies = 1;
  TReportPrintForm::PrintDialogHook = [&](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(FromGbk(TReportPrintForm::PdfPath));
    p.setCopyCount(copies);
    return true;
  };
  // a security of a name longer than the column: 700002's, as the security list would name it
  sim->WithTable("custodytransfers", [](exsim::Table* t) {
    for (auto& row : t->rows)
      if (t->Value(row, "NO_DEAL") == "700002") row[static_cast<size_t>(t->Column("BOND_NAME"))] = "24电力01超长名称的证券简称";
  });
  ASSERT_NE(OpenStatement<TSettlerReportForm>(), nullptr);
  Query();
  TypeDay(w->Conditions->Date("TeDateTimePicker1"), "2024-01-05");
  copies = 3;
  {
    // Without a printer (as here) the report goes into its PDF file, and the user is told where.
    ScopedMessageRecorder told;
    EXPECT_TRUE(traderinput::Click(w->btnPrint));
    if (QPrinterInfo::availablePrinters().isEmpty()) {
      ASSERT_EQ(told->Boxes().size(), 1u);
      EXPECT_EQ(told->Boxes()[0].text, "没有可用的打印机，报表已保存为PDF文件：" + ToGbk(pdf));
    }
  }
  TReportPrintForm* form = ExistingPrintForm(PrintFormKind::Settler);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Heading(), "东方证券交易商─转托管明细表");
  EXPECT_EQ(form->DateText, "2024年01月02日");
  EXPECT_EQ(form->Passes(), 3);
  EXPECT_FALSE(form->Printing);
  ASSERT_EQ(form->Data().size(), 2u);
  std::vector<AnsiString> names;
  for (const auto& row : form->Data()) names.push_back(row[2]);
  // "24电力01超长名称的证券简称" is 24 bytes: cut to its first 20.
  EXPECT_TRUE(std::find(names.begin(), names.end(), "24电力01超长名称的证") != names.end());
  const AnsiString text = PdfText(pdf);
  for (const AnsiString& part : {AnsiString("东方证券交易商─转托管明细表"), AnsiString("2024年01月02日"),
                                 AnsiString("银行间托管账户"), AnsiString("打印时间："), AnsiString("Z0000000001")})
    EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
  const std::vector<AnsiString>& top = form->Data().at(0);
  ExpectColumnsAt(*form, {18, 138, 266, 387, 524, 691, 824, 943},
                  {{top[0], 20}, {top[3], 385}, {top[4], 526}, {top[7], 942}, {"打印时间：", 8}, {"页号：", 952},
                   {"1", 992}});

  // The pledge statement on A4: an empty day prints the frame without detail lines.
  ASSERT_NE(OpenStatement<TStoreReportForm>(), nullptr);
  copies = 1;
  Query("2024-01-09");
  EXPECT_TRUE(w->XMLGridReport->IsEmpty());
  EXPECT_TRUE(traderinput::Click(w->btnPrint));
  TReportPrintForm* store = ExistingPrintForm(PrintFormKind::Store);
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(store->Spec().a4);
  EXPECT_TRUE(store->Data().empty());
  const AnsiString empty = PdfText(pdf);
  EXPECT_TRUE(Has(empty, "质押券出入库明细表"));
  EXPECT_TRUE(Has(empty, "出入库"));
  EXPECT_FALSE(Has(empty, "A101000001"));
  ExpectColumnsAt(*store, {18, 138, 250, 371, 492, 619}, {{"打印时间：", 8}, {"页号：", 616}, {"1", 656}});

  // The client pledge statement on A4, its seven columns at their own edges.
  ASSERT_NE(OpenStatement<TClientStoreReportForm>(), nullptr);
  Query();
  ASSERT_FALSE(w->XMLGridReport->IsEmpty());
  EXPECT_TRUE(traderinput::Click(w->btnPrint));
  TReportPrintForm* client = ExistingPrintForm(PrintFormKind::ClientStore);
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(client->Spec().a4);
  const std::vector<AnsiString>& row = client->Data().at(0);
  ExpectColumnsAt(*client, {18, 117, 217, 315, 414, 511, 607},
                  {{row[0], 20}, {row[1], 116}, {row[4], 412}, {row[6], 607}, {"页号：", 616}, {"1", 656}});
  TReportPrintForm::PdfPath.clear();
}

}  // namespace
