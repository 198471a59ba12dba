// The statements opened from the menu of the logged-in terminal: each code opens its window
// once under its own key, then activates it.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "Messages.h"
#include "WindowManager.h"
#include "frmFirstCmyMarketQueryForm.h"
#include "frmMain.h"
#include "frmReports.h"
#include "frmYieldQueryForm.h"
#include "terminal_fixture.h"

namespace {

class ReportsFromMenu : public TerminalTest {};

TEST_F(ReportsFromMenu, EachCodeOpensItsWindowOnce) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  const char* codes[] = {"CJMXB",     "DDBJMXB", "QDBJMXB", "CWCJMXB", "SCQDBJMXB",
                         "SCDDBJMXB", "SYLCX",   "ZSBJMXB", "YJJYSCX"};
  for (const char* code : codes) {
    SCOPED_TRACE(code);
    QAction* entry = form->GetMenuByKey(code);
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    ASSERT_TRUE(Until([code] { return WindowManager && WindowManager->GetWindow(code) != nullptr; }));
    QWidget* first = WindowManager->GetWindow(code);
    EXPECT_TRUE(qobject_cast<TStatementForm*>(first) || qobject_cast<TYieldQueryForm*>(first));
    entry->trigger();
    QApplication::processEvents();
    EXPECT_EQ(WindowManager->GetWindow(code), first);
  }
  // The deals of the day from the scenario, through the logged-in client.
  auto* deals = qobject_cast<TStatementForm*>(WindowManager->GetWindow("CJMXB"));
  deals->Conditions->Date("TeDateTimePicker1")->SetDate(QDate(2024, 1, 3));
  deals->BtnQuery->click();
  EXPECT_GT(deals->XMLGridReport->ShownCount, 0);
  for (const char* code : codes) WindowManager->GetWindow(code)->close();
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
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
  entry->trigger();
  TMainForm::BrowseFolder = old;
  const std::string participant = sim->scenario().FindTrader("zuser")->participant;
  EXPECT_TRUE(QFile::exists(target.filePath(QString::fromStdString("zgh" + participant + ".dbf"))));
  std::vector<AnsiString> texts;
  for (const auto& b : boxes->Boxes()) texts.push_back(b.text);
  EXPECT_EQ(texts, std::vector<AnsiString>{"数据下载完毕!"});
}

}  // namespace
