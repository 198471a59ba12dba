// The statements opened from the menu of the logged-in terminal: each code opens its window
// once under its own key, then activates it.
#include <QAction>
#include <QApplication>

#include "Messages.h"
#include "WindowManager.h"
#include "frmReports.h"
#include "frmYieldQueryForm.h"
#include "terminal_fixture.h"

namespace {

class ReportsFromMenu : public TerminalTest {};

TEST_F(ReportsFromMenu, EachCodeOpensItsWindowOnce) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  const char* codes[] = {"CJMXB", "DDBJMXB", "QDBJMXB", "CWCJMXB", "SCQDBJMXB", "SCDDBJMXB", "SYLCX"};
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

}  // namespace
