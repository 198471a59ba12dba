// The bulletin windows in the logged-in terminal: the scenario's bulletins reach the resident
// bulletin window by push and light its lamp; each menu code opens its window once, then
// brings it forward.
#include <QAction>

#include "Messages.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "Frmreportmanagement.h"
#include "frmBulletinForm.h"
#include "frmBulletinViewer.h"
#include "frmMain.h"
#include "terminal_fixture.h"

namespace {

class AdminFromMenu : public TerminalTest {};

TEST_F(AdminFromMenu, BulletinWindowsFromTheMenu) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  auto* bulletins = qobject_cast<TBulletinForm*>(form->ResidentWindow("TBulletinForm"));
  ASSERT_NE(bulletins, nullptr);
  EXPECT_EQ(bulletins, BulletinForm);
  ASSERT_TRUE(Until([&] { return !bulletins->Xml_bullitin->IsEmpty(); }));
  EXPECT_TRUE(form->LampFlag(kBulletinLamp));
  // GGXX shows the resident window and puts the lamp out.
  QAction* item = form->GetMenuByKey("GGXX");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
  ASSERT_TRUE(Until([&] { return bulletins->isVisible(); }));
  EXPECT_FALSE(form->LampFlag(kBulletinLamp));
  bulletins->hide();

  struct Code {
    const char* code;
    const char* key;
    std::function<bool(QWidget*)> is;
  } codes[] = {
      {"LSGGCX", "BulletinViewer", [](QWidget* w) { return qobject_cast<TBulletinViewer*>(w) != nullptr; }},
      {"YJBGGL", "YJBGGL", [](QWidget* w) { return qobject_cast<TReportManagementForm*>(w) != nullptr; }},
  };
  for (const Code& c : codes) {
    SCOPED_TRACE(c.code);
    QAction* a = form->GetMenuByKey(c.code);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), a));
    ASSERT_TRUE(Until([&] { return WindowManager && WindowManager->GetWindow(c.key); }));
    QWidget* w = WindowManager->GetWindow(c.key);
    EXPECT_TRUE(c.is(w));
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), a));
    QCoreApplication::processEvents();
    EXPECT_EQ(WindowManager->GetWindow(c.key), w);
    w->close();
  }
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
