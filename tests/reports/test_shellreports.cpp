// The statements opened from the menu of the logged-in terminal: each code opens its window
// once under its own key, then activates it.
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QHeaderView>
#include <QPrinter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <set>

#include "Messages.h"
#include "WindowManager.h"
#include "frmFirstCmyMarketQueryForm.h"
#include "frmMutualWayQueryForm.h"
#include "PagedQueryForm.h"
#include "PagingBar.h"
#include "QueryConditions.h"
#include "frmMain.h"
#include "menu_windows.h"
#include "PrintForms.h"
#include "frmReports.h"
#include "frmYieldQueryForm.h"
#include "grid_input.h"
#include "post_as.h"
#include "terminal_fixture.h"
#include "trader_input.h"
#include "PresetDialog.h"
#include "boxes.h"
#include "file_dialog.h"

using namespace Qt::StringLiterals;

namespace {

class ReportsFromMenu : public TerminalTest {
 protected:
  // zuser's pending quote to buy 019001 at price on A101000001, as his terminal enters it.
  void QuoteToBuy(const std::string& price) {
    zsid = sim->OpenSession("zuser");
    // settled gross (RTGS, mode "2"), so that the deal has a gross settlement result
    ASSERT_EQ(PostAs(*sim, zsid, "1000", "019001~~~~~10~" + price + "~~~11001~~~A101000001~N~~N~~~~~1~~N~ALL~2"), "");
  }
  // muser of 102 sells 10 into that quote from B102000001 and zuser deals.
  void SellIntoIt(const std::string& price) {
    AnsiString buyOrder;
    for (const exsim::BoardQuote& q : sim->State().Quotes())
      if (q.kind == 'I' && q.fields[2] == "101" && q.fields[5] == price) buyOrder = q.fields[13];
    ASSERT_FALSE(buyOrder.empty());
    const AnsiString offer = PostAs(*sim, sim->OpenSession("muser"), "1004", "019001~" + buyOrder + "~12001~B102000001~S~10");
    ASSERT_EQ(offer.size(), 10u) << offer;
    ASSERT_EQ(PostAs(*sim, zsid, "1006", "019001~" + offer + "~S"), "");
  }
  std::string zsid;
};

TEST_F(ReportsFromMenu, EachCodeOpensItsWindowOnce) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  const char* codes[] = {"CJMXB",     "DDBJMXB", "QDBJMXB", "CWCJMXB", "SCQDBJMXB",
                         "SCDDBJMXB", "SYLCX",   "ZSBJMXB", "YJJYSCX"};
  for (const char* code : codes) {
    SCOPED_TRACE(code);
    QAction* entry = form->GetMenuByKey(code);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), entry));
    ASSERT_TRUE(Until([code] { return WindowManager && WindowManager->GetWindow(code) != nullptr; }));
    QWidget* first = WindowManager->GetWindow(code);
    EXPECT_TRUE(qobject_cast<TStatementForm*>(first) || qobject_cast<TYieldQueryForm*>(first));
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), entry));
    QApplication::processEvents();
    EXPECT_EQ(WindowManager->GetWindow(code), first);
  }
  // The deals of the day from the scenario, through the logged-in client: each of the exchange's
  // day, and its print-out stamped with the exchange's day and time, as the status bar shows them.
  ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());
  auto* deals = qobject_cast<TStatementForm*>(WindowManager->GetWindow("CJMXB"));
  const QDate today = QDate::fromString(QString::fromLatin1(ServerDate.c_str()), u"yyyy-MM-dd"_s);
  ASSERT_TRUE(traderinput::Activate(deals));
  ASSERT_TRUE(traderinput::TypeDate(deals->Conditions->Date("TeDateTimePicker1"), today));
  ASSERT_TRUE(traderinput::Click(deals->BtnQuery));
  TXMLGrid* g = deals->XMLGridReport;
  ASSERT_FALSE(g->IsEmpty());
  const int dayColumn = GridColumnOfField(g, "DATE");
  for (int r = g->FirstDataRow; r < g->FirstDataRow + g->ShownCount; ++r)
    EXPECT_EQ(g->GetCell(dayColumn, r), ServerDate) << r;
  QTemporaryDir dir;
  TReportPrintForm::PdfPath = ToGbk(dir.filePath(u"deals.pdf"_s));
  TReportPrintForm::PrintDialogHook = [](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(FromGbk(TReportPrintForm::PdfPath));
    return true;
  };
  const AnsiString before = ServerDateTime;
  ASSERT_TRUE(traderinput::Click(deals->btnPrint));
  const AnsiString after = ServerDateTime;
  TReportPrintForm::PrintDialogHook = nullptr;
  TReportPrintForm* print = ExistingPrintForm(PrintFormKind::Deal);
  ASSERT_NE(print, nullptr);
  AnsiString stamp;
  bool label = false;
  const AnsiString caption = "打印时间：";
  for (const TReportPrintForm::Laid& l : print->LastLayout()) {
    if (label && stamp.empty()) stamp = l.text;
    if (l.text.rfind(caption, 0) == 0 && stamp.empty()) {
      label = l.text.size() == caption.size();
      stamp = l.text.substr(caption.size());
    }
  }
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);
  EXPECT_EQ(stamp.substr(0, 10), ServerDate);
  for (const char* code : codes) WindowManager->GetWindow(code)->close();
  for (const auto& b : boxes->Boxes())
    if (b.text.rfind("没有可用的打印机", 0) != 0) ADD_FAILURE() << b.text;
}

// A statement whose columns run wider than its window widens a column to the longest value it
// shows: in 市场确定报价明细表 of the exchange's day each quoting firm's name reads whole as the
// grid draws it, zuser's own 东方证券交易商 among them.
TEST_F(ReportsFromMenu, AStatementThatScrollsSidewaysShowsItsValuesWhole) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());
  auto* w = OpenFromMenu<TStatementForm>("SCQDBJMXB");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(traderinput::Activate(w));
  ASSERT_TRUE(traderinput::TypeDate(w->Conditions->Date("TeDateTimePicker1"),
                                    QDate::fromString(QString::fromLatin1(ServerDate.c_str()), u"yyyy-MM-dd"_s)));
  ASSERT_TRUE(traderinput::Click(w->BtnQuery));
  TXMLGrid* g = w->XMLGridReport;
  ASSERT_FALSE(g->IsEmpty());
  ASSERT_GT(g->InnerGrid->horizontalHeader()->length(), g->InnerGrid->viewport()->width());  // it scrolls
  std::set<AnsiString> names;
  for (const char* field : {"COMPANY_BUY", "COMPANY_SELL"}) {
    const int col = GridColumnOfField(g, field);
    ASSERT_GT(col, 0);
    for (int r = g->FirstDataRow; r < g->FirstDataRow + g->ShownCount; ++r) {
      const AnsiString name = g->GetCell(col, r);
      EXPECT_EQ(g->ShownText(col, r), name) << field << " row " << r;
      if (!name.empty()) names.insert(name);
    }
  }
  EXPECT_TRUE(names.count("东方证券交易商")) << names.size();
  w->close();
}

// The transfer-data download from its menu entry writes the day's table into the chosen folder.
TEST_F(ReportsFromMenu, TransferDataFromTheMenu) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  QTemporaryDir target;
  const auto old = TMainForm::BrowseFolder;
  TMainForm::BrowseFolder = [&](QWidget*, const AnsiString&, const AnsiString&) { return ToGbk(target.path()); };
  QAction* entry = form->GetMenuByKey("GHSJXZ");
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(ClickMenuItem(form->menuBar(), entry));
  TMainForm::BrowseFolder = old;
  const std::string participant = sim->scenario().FindTrader("zuser")->participant;
  EXPECT_TRUE(QFile::exists(target.filePath(QString::fromStdString("zgh" + participant + ".dbf"))));
  std::vector<AnsiString> texts;
  for (const auto& b : boxes->Boxes()) texts.push_back(b.text);
  EXPECT_EQ(texts, std::vector<AnsiString>{"数据下载完毕!"});
}

// The run's business in the statements of the day it happened, two traders of two firms:
// zuser's pending quote is in his own and the market's pending-quote statements of the day;
// muser of 102 sells into it and zuser deals, and the deal is in zuser's deal statement of
// the run's day, picked in the calendar after another day, and in its export.
TEST_F(ReportsFromMenu, TheStatementsOfTheRunsDayShowItsBusiness) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  QuoteToBuy("100.25");
  auto open = [&](const char* code) {
    ChooseInMenu(code);
    EXPECT_TRUE(Until([code] { return WindowManager && WindowManager->GetWindow(code) != nullptr; }));
    return qobject_cast<TStatementForm*>(WindowManager->GetWindow(code));
  };
  // The exchange's day (the scenario's, while this terminal's clock is the machine's).
  const std::string today = sim->State().Clock().Today();
  const QDate runDay(std::stoi(today.substr(0, 4)), std::stoi(today.substr(4, 2)), std::stoi(today.substr(6, 2)));
  auto typeDay = [&](TStatementForm* f) {
    ASSERT_TRUE(traderinput::Activate(f));
    ASSERT_TRUE(traderinput::TypeDate(f->Conditions->Date("TeDateTimePicker1"), runDay));
  };
  auto rowsOf = [](TStatementForm* f, const char* field, const AnsiString& value) {
    int n = 0;
    TXMLGrid* g = f->XMLGridReport;
    if (!g->IsEmpty())
      for (int r = g->FirstDataRow; r < g->RowCount(); ++r) n += GetRootAttribute(g->RowRecord(r), field, "") == value;
    return n;
  };
  // The day's pending quote: zuser's own statement and the market's.
  for (const char* code : {"DDBJMXB", "SCDDBJMXB"}) {
    SCOPED_TRACE(code);
    TStatementForm* f = open(code);
    ASSERT_NE(f, nullptr);
    typeDay(f);
    ASSERT_TRUE(traderinput::Click(f->BtnQuery));
    EXPECT_EQ(rowsOf(f, "PRICE_BUY", "100.25"), 1);
    f->close();
  }
  // The deal on it.
  SellIntoIt("100.25");

  TStatementForm* deals = open("CJMXB");
  ASSERT_NE(deals, nullptr);
  TbsSkinDateEdit* day = deals->Conditions->Date("TeDateTimePicker1");
  typeDay(deals);
  auto pick = [&](Qt::Key key) {
    QTest::mouseClick(day, Qt::LeftButton, {}, QPoint(day->width() - 6, day->height() / 2));
    QCalendarWidget* calendar = day->calendarWidget();
    ASSERT_TRUE(calendar && calendar->isVisible());
    QWidget* days = calendar->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    QTest::keyClick(days, key);
    QTest::keyClick(days, Qt::Key_Return);
  };
  pick(Qt::Key_Right);  // the next day: not the run's deal
  EXPECT_EQ(day->Date(), runDay.addDays(1));
  ASSERT_TRUE(traderinput::Click(deals->BtnQuery));
  EXPECT_EQ(rowsOf(deals, "PRICE", "100.2500"), 0);
  pick(Qt::Key_Left);
  EXPECT_EQ(day->Date(), runDay);
  ASSERT_TRUE(traderinput::Click(deals->BtnQuery));
  // the net price to four decimals, as every view of a deal writes it
  ASSERT_EQ(rowsOf(deals, "PRICE", "100.2500"), 1);
  {
    TXMLGrid* g = deals->XMLGridReport;
    const int row = gridinput::RowOfField(g, "PRICE", "100.2500");
    ASSERT_GT(row, 0);
    EXPECT_EQ(GetRootAttribute(g->RowRecord(row), "VOL_DEAL", ""), "10");
    EXPECT_EQ(GetRootAttribute(g->RowRecord(row), "DIRECTION", ""), "买入");  // zuser bought
    EXPECT_EQ(GetRootAttribute(g->RowRecord(row), "RIVAL", ""), "102");
    EXPECT_EQ(GetRootAttribute(g->RowRecord(row), "TRADER", ""), "T10101");
    // the quoting side's account, the one its quote was entered on
    EXPECT_EQ(GetRootAttribute(g->RowRecord(row), "ACCOUNT", ""), "A101000001");
  }
  // Exported.
  QTemporaryDir dir;
  TFileOpener old = SetFileOpener([](const AnsiString&) {});
  auto* dialog = new PresetDialog;
  dialog->answer = ToGbk(dir.path()) + "/deals";
  deals->SaveDialog1.reset(dialog);
  ASSERT_TRUE(traderinput::Click(deals->bsSkinButton1));
  SetFileOpener(old);
  QFile file(dir.filePath(QStringLiteral("deals.csv")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const AnsiString csv = file.readAll().toStdString();
  EXPECT_NE(csv.find("100.25"), AnsiString::npos) << csv;
  deals->close();
}

// A window's list exported twice to the file its save dialog proposes (its own name, in
// Chinese): the second export asks before it overwrites the file the first wrote, and writes it
// again; in the deal statement and in the paged deal query, each with its own writer.
TEST_F(ReportsFromMenu, ASecondExportToOneFileOverwritesTheFirst) {
  LogIn("zuser", "zpass");
  QuoteToBuy("100.25");
  SellIntoIt("100.25");
  const std::string today = sim->State().Clock().Today();
  const QDate runDay(std::stoi(today.substr(0, 4)), std::stoi(today.substr(4, 2)), std::stoi(today.substr(6, 2)));
  struct Window {
    const char* code;
    std::function<QAbstractButton*(QWidget*)> query, exportButton;
  } windows[] = {
      {"CJMXB",
       [&](QWidget* w) {
         auto* f = qobject_cast<TStatementForm*>(w);
         EXPECT_TRUE(traderinput::Activate(f));
         EXPECT_TRUE(traderinput::TypeDate(f->Conditions->Date("TeDateTimePicker1"), runDay));
         return f->BtnQuery;
       },
       [](QWidget* w) { return qobject_cast<TStatementForm*>(w)->bsSkinButton1; }},
      {"CJCX",
       [&](QWidget* w) {
         auto* f = qobject_cast<TPagedQueryForm*>(w);
         EXPECT_TRUE(traderinput::Activate(f));
         for (const char* day : {"DATE_START", "DATE_END"}) EXPECT_TRUE(traderinput::TypeDate(f->Conditions->Date(day), runDay));
         return f->QueryButton;
       },
       [](QWidget* w) { return qobject_cast<TPagedQueryForm*>(w)->BtnExport; }},
  };
  std::vector<AnsiString> opened;
  TFileOpener old = SetFileOpener([&](const AnsiString& f) { opened.push_back(f); });
  for (const Window& window : windows) {
    SCOPED_TRACE(window.code);
    ChooseInMenu(window.code);
    QWidget* w = nullptr;
    ASSERT_TRUE(Until([&] { return (w = WindowManager->GetWindow(window.code)) != nullptr; }));
    ASSERT_TRUE(traderinput::Click(window.query(w)));
    testboxes::RealBoxes boxes;
    opened.clear();
    QString first, second;
    ASSERT_TRUE(filedialog::SaveAsProposed(window.exportButton(w), &first));
    ASSERT_TRUE(boxes.WaitShown(1));
    QFile written(first + ".csv");
    EXPECT_TRUE(written.exists()) << ToGbk(written.fileName());
    boxes.Answer(QMessageBox::Ok);  // the overwrite question
    ASSERT_TRUE(filedialog::SaveAsProposed(window.exportButton(w), &second));
    ASSERT_TRUE(boxes.WaitShown(3));
    EXPECT_EQ(second, first);
    std::vector<AnsiString> texts;
    for (const auto& b : boxes.Boxes()) texts.push_back(b.text);
    EXPECT_EQ(texts, (std::vector<AnsiString>{"导出成功!", "文件" + ToGbk(written.fileName()) + "已存在，是否覆盖？", "导出成功!"}));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_NE(written.readAll().toStdString().find("100.25"), std::string::npos);
    EXPECT_EQ(opened, (std::vector<AnsiString>(2, ToGbk(written.fileName()))));
    w->close();
  }
  SetFileOpener(old);
}

// The run's deal settles: zuser's side is in the cash-bond settlement results of the run's
// day, and its transfer record is in the day's transfer-data file, after the scenario's.
TEST_F(ReportsFromMenu, TheRunsDealIsSettledAndInTheTransferData) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  QuoteToBuy("100.35");
  SellIntoIt("100.35");

  // The results are of the terminal's day, which the exchange's clock sets, as every second in a
  // run: the window asks for the exchange's day.
  ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());
  auto* settlement = OpenFromMenu<TMutualWayQueryForm>("STOCKSETTLEQUERY");
  ASSERT_NE(settlement, nullptr);
  ASSERT_TRUE(traderinput::Click(settlement->QueryButton));
  ASSERT_FALSE(settlement->Grid->IsEmpty());
  const int row = gridinput::RowOfField(settlement->Grid, "DEAL_PRICE", "100.3500");
  ASSERT_GT(row, 0);
  const AnsiString record = settlement->Grid->RowRecord(row);
  EXPECT_EQ(GetRootAttribute(record, "ACCOUNTID", ""), "A101000001");
  EXPECT_EQ(GetRootAttribute(record, "DIR", ""), "买入");
  EXPECT_EQ(GetRootAttribute(record, "DEAL_VOL", ""), "10");
  EXPECT_EQ(GetRootAttribute(record, "TRADER", ""), "T10101");
  EXPECT_EQ(GetRootAttribute(record, "RESULT", ""), "成功");

  QTemporaryDir target;
  const auto old = TMainForm::BrowseFolder;
  TMainForm::BrowseFolder = [&](QWidget*, const AnsiString&, const AnsiString&) { return ToGbk(target.path()); };
  ChooseInMenu("GHSJXZ");
  TMainForm::BrowseFolder = old;
  QFile file(target.filePath(QStringLiteral("zgh101.dbf")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const AnsiString dbf = file.readAll().toStdString();
  // The records of the firm's sides of the scenario's deals and the run's, last: the header's
  // count, then 188 bytes each.
  size_t records = 0;
  const exsim::Table transfers = sim->GetTable("transfers");
  for (const auto& r : transfers.rows) records += transfers.Value(r, "PARTICIPANT") == "101";
  ASSERT_GT(records, 1u);
  ASSERT_LT(records, 128u);
  ASSERT_EQ(dbf.size(), 705u + records * 188 + 1);
  EXPECT_EQ(dbf[4], static_cast<char>(records));
  const AnsiString run = dbf.substr(705 + (records - 1) * 188, 188);
  EXPECT_EQ(run.substr(41, 6), "T10101");
  EXPECT_EQ(run.substr(49, 15), "A10100000111001");
  EXPECT_EQ(run.substr(64, 6), "019001");
  EXPECT_EQ(run.substr(100, 1), "B");
  EXPECT_EQ(run.substr(101, 20), "   100.350        10");
  EXPECT_EQ(run.back(), '1');
  std::vector<AnsiString> texts;
  for (const auto& b : boxes->Boxes()) texts.push_back(b.text);
  EXPECT_EQ(texts, std::vector<AnsiString>{"数据下载完毕!"});
}

}  // namespace
