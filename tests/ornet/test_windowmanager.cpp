// The registry of open windows: find, activate and forget by key, and the two callbacks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include <vector>

#include "WindowManager.h"
#include "baseForm.h"

namespace {

struct Event {
  char what;
  AnsiString key;
  // Only compared, as it may point to a freed window once the callback has returned.
  QWidget* window;
  AnsiString title;  // read in the callback: the window is still whole there
};
// Both callbacks write here; SetUp clears it, so a test counts only its own events.
std::vector<Event> events;
void Added(const AnsiString& key, QWidget* w) { events.push_back({'+', key, w, w->windowTitle().toStdString()}); }
void Removed(const AnsiString& key, QWidget* w) { events.push_back({'-', key, w, w->windowTitle().toStdString()}); }

// Gives each test a fresh manager with both callbacks set. Windows a test leaves registered are
// freed with the manager when the fixture goes.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    events.clear();
    manager = std::make_unique<CWindowManager>();
    manager->OnAdd = Added;
    manager->OnRemove = Removed;
  }
  // The form has no parent, so one that is not registered has to be freed by the test. The object
  // name matters for automatic keys.
  TbaseForm* Form(const char* title, const char* name = "frmTest") {
    auto* f = new TbaseForm;
    f->setWindowTitle(title);
    f->setObjectName(name);
    return f;
  }
  std::unique_ptr<CWindowManager> manager;
};

TEST_F(Registry, FindsWhatWasAddedAndNothingElse) {
  EXPECT_EQ(manager->GetWindow("Q1"), nullptr);
  TbaseForm* a = Form("a");
  manager->AddWindow("Q1", a);
  EXPECT_EQ(manager->GetWindow("Q1"), a);
  EXPECT_EQ(manager->KeyOf(a), "Q1");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].what, '+');
  EXPECT_EQ(events[0].key, "Q1");
  EXPECT_EQ(events[0].window, a);

  // a taken key: the first window stays, no callback
  QPointer<TbaseForm> b = Form("b");
  manager->AddWindow("Q1", b);
  EXPECT_EQ(manager->GetWindow("Q1"), a);
  EXPECT_EQ(events.size(), 1u);
  // The manager did not take this one, so it would not free it either.
  delete b.data();
  EXPECT_EQ(events.size(), 1u);  // never registered, nothing to forget
}

TEST_F(Registry, AClosedWindowIsForgottenAndItsKeyFreeAgain) {
  QPointer<TbaseForm> a = Form("a");
  manager->AddWindow("Q1", a);
  a->show();
  a->btn_close->click();
  // Closing only posts the deletion, and no event loop runs here to carry it out.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(a.isNull());
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].what, '-');
  EXPECT_EQ(events[1].key, "Q1");
  EXPECT_EQ(events[1].title, "a");
  EXPECT_EQ(manager->GetWindow("Q1"), nullptr);
  TbaseForm* again = Form("again");
  manager->AddWindow("Q1", again);
  EXPECT_EQ(manager->GetWindow("Q1"), again);
}

TEST_F(Registry, RemoveForgetsButKeepsTheWindow) {
  QPointer<TbaseForm> a = Form("a");
  manager->AddWindow("Q1", a);
  manager->RemoveWindow("Q1");
  manager->RemoveWindow("Q1");  // gone already: nothing
  EXPECT_EQ(manager->GetWindow("Q1"), nullptr);
  EXPECT_FALSE(a.isNull());
  ASSERT_EQ(events.size(), 2u);
  // Once removed, the window belongs to the test again, and its end is no longer reported.
  delete a.data();
  EXPECT_EQ(events.size(), 2u);
}

// An automatic key is the object name followed by a running number, frmChat1 then frmChat2. Adding
// under it does not call OnAdd, but the removal is still reported.
TEST_F(Registry, AutomaticKeysCountEveryRegistrationAndAreNotAnnounced) {
  TbaseForm* a = Form("a", "frmChat");
  TbaseForm* b = Form("b", "frmChat");
  QWidget plain;
  plain.setObjectName("frmPlain");
  manager->AddWindowAuto(a);
  manager->AddWindowAuto(b);
  manager->AddWindowAuto(nullptr);  // swallowed
  EXPECT_EQ(manager->GetWindow("frmChat1"), a);
  EXPECT_EQ(manager->GetWindow("frmChat2"), b);
  EXPECT_TRUE(events.empty());
  delete a;
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].what, '-');
  EXPECT_EQ(events[0].key, "frmChat1");
  // a plain widget is forgotten as well when destroyed
  auto* w = new QWidget;
  manager->AddWindow("W", w);
  delete w;
  EXPECT_EQ(manager->GetWindow("W"), nullptr);
  EXPECT_EQ(events.back().what, '-');
  EXPECT_EQ(events.back().key, "W");
}

TEST_F(Registry, FreeingTheManagerFreesItsWindows) {
  std::vector<QPointer<TbaseForm>> forms{Form("a"), Form("b"), Form("c")};
  manager->AddWindow("A", forms[0]);
  manager->AddWindow("B", forms[1]);
  manager->AddWindowAuto(forms[2]);
  // Drops the two additions, so that the three events counted below are the removals, the
  // automatic window's among them.
  events.clear();
  manager.reset();
  for (auto& f : forms) EXPECT_TRUE(f.isNull());
  ASSERT_EQ(events.size(), 3u);
  for (auto& e : events) EXPECT_EQ(e.what, '-');
}

TEST_F(Registry, AWindowUnderZeroIsForgottenToo) {
  QPointer<TbaseForm> zero = Form("z");
  manager->AddWindow("0", zero);
  delete zero.data();
  EXPECT_EQ(manager->GetWindow("0"), nullptr);  // no pointer to a freed window is left behind
  // The addition, then the removal: 0 is a key like the others and does not stand for no window.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].key, "0");
}

}  // namespace
