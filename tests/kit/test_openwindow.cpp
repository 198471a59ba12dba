// Opening windows once per key, their captions by class, and the Window menu entries.
#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <memory>

#include "OpenWindow.h"
#include "WindowManager.h"
#include "gbk.h"

// Checks that opening a window under a key either makes it or returns the one already there, and
// that a menu host is kept in step as windows come and go. The fixture joins the window manager's
// add and remove hooks to the window list, which reports to a recorder in place of a real menu.
// Tests open windows by key, delete them directly, and then compare the recorded keys with the
// list's rows and count.
class TIfqTradeForm : public QWidget {};
class TBoqManageForm : public QWidget {};

namespace {

// Holds the keys in the order they were added, so back() is the entry added last among those still
// present.
class MenuRecorder : public TWindowListHost {
 public:
  std::vector<AnsiString> keys;
  void AddWindowMenuItem(const AnsiString& key, const AnsiString&) override { keys.push_back(key); }
  void RemoveWindowMenuItem(const AnsiString& key) override {
    keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
  }
};

class OpenWindow : public ::testing::Test {
 protected:
  // The hooks and the host are in place before the first window opens, so the fixture's own list
  // window passes through them too.
  void SetUp() override {
    ResetWindowList();
    WindowManager = new CWindowManager;
    WindowManager->OnAdd = AddToWindowList;
    WindowManager->OnRemove = RemoveFromWindowList;
    SetWindowListHost(&menu);
    list = OpenOrActivateWindow(kWindowListKey, [] { return new QWidget; }, false);
  }
  void TearDown() override {
    delete WindowManager;
    WindowManager = nullptr;
    SetWindowListHost(nullptr);
    ResetWindowList();
  }
  QWidget* Open(int i) { return OpenOrActivateWindow("W" + std::to_string(i), [] { return new QWidget; }, false); }
  // One "key:mark" text per row; "W16:0" is the sixteenth window, listed but without a menu entry
  // of its own.
  std::vector<AnsiString> Marks() {
    std::vector<AnsiString> m;
    for (const auto& r : WindowListRows()) m.push_back(r.key + ":" + r.mark);
    return m;
  }
  MenuRecorder menu;
  QWidget* list = nullptr;
};

TEST_F(OpenWindow, OneWindowPerKeyAndCaptionsByClass) {
  int made = 0;
  auto make = [&] { ++made; return new QWidget; };
  QWidget* a = OpenOrActivateWindow("K", make, true);
  a->setWindowTitle(QStringLiteral("x"));
  // The factory is not called again and the title set by hand survives.
  EXPECT_EQ(OpenOrActivateWindow("K", make, true), a);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(a->windowTitle(), QStringLiteral("x"));
  QWidget* p = OpenOrActivateWindow("00123", [] { return new TIfqTradeForm; }, false);
  EXPECT_EQ(ToGbk(p->windowTitle()), "待定报价(报价编号为123)");
  EXPECT_FALSE(p->isVisible());
  QWidget* t = OpenOrActivateWindow("  K1 ", [] { return new TBoqManageForm; }, false);
  EXPECT_EQ(ToGbk(t->windowTitle()), "K1");
  EXPECT_EQ(ListedWindowCount(), 3);  // the window-list window itself is not listed
}

TEST_F(OpenWindow, FifteenMenuEntriesThenMoreWindows) {
  std::vector<QWidget*> w;
  for (int i = 1; i <= 15; ++i) w.push_back(Open(i));
  EXPECT_EQ(menu.keys.size(), 15u);
  w.push_back(Open(16));
  EXPECT_EQ(menu.keys.back(), kWindowListKey);
  EXPECT_EQ(Marks().back(), "W16:0");
  w.push_back(Open(17));
  // Fifteen windows plus the one "more" entry; W17 adds none.
  EXPECT_EQ(menu.keys.size(), 16u);
  // Closing a window with an entry promotes the first unlisted one; "more" stays last.
  delete w[2];
  EXPECT_EQ(menu.keys.size(), 16u);
  EXPECT_EQ(menu.keys.back(), kWindowListKey);
  EXPECT_NE(std::find(menu.keys.begin(), menu.keys.end(), "W16"), menu.keys.end());
  // Down to 15: no "more" entry, the window list hidden.
  list->show();
  // Leaves W2 and W4 to W17, exactly fifteen, so each has its own entry.
  delete w[0];
  EXPECT_EQ(std::count(menu.keys.begin(), menu.keys.end(), kWindowListKey), 0);
  EXPECT_EQ(menu.keys.size(), 15u);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(ListedWindowCount(), 15);
}

TEST_F(OpenWindow, ClosingTheSixteenthRemovesMoreWindows) {
  std::vector<QWidget*> w;
  for (int i = 1; i <= 16; ++i) w.push_back(Open(i));
  delete w[15];
  EXPECT_EQ(std::count(menu.keys.begin(), menu.keys.end(), kWindowListKey), 0);
  EXPECT_EQ(menu.keys.size(), 15u);
}

}  // namespace
