// A window freed while a loop of its own runs (its box, a window it shows modally, its tool
// button's menu): it is hidden and held until the loop and the handler that ran it have ended,
// the window registry forgets it at once, and a window freed outright takes its box with it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "Messages.h"
#include "WindowManager.h"
#include "baseForm.h"
#include "boxes.h"
#include "wait.h"

namespace {

// A window whose button runs a step (a box, a modal window) and then reads its own state, as a
// handler does after its box.
class TStepForm : public TbaseForm {
 public:
  TStepForm() {
    btn_commit->OnClick = [this](QObject*) {
      QPointer<TStepForm> self(this);
      step();
      wholeAfter = self && self->isWindow() && !self->objectName().isEmpty();
      if (self) self->stepEnded = true;
    };
  }
  std::function<void()> step;
  bool stepEnded = false;
  static inline bool wholeAfter = false;
};

// Runs the deletions a test's clicks left, as the program's event loop runs them.
template <class W>
bool FreedSoon(const QPointer<W>& w) {
  return testwait::Until([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return w.isNull();
  });
}

class ModalLoops : public ::testing::Test {
 protected:
  void SetUp() override {
    w = new TStepForm;
    w->setObjectName(QStringLiteral("stepForm"));
    w->show();
    TStepForm::wholeAfter = false;
  }
  void TearDown() override { delete w.data(); }
  // Frees the window as a push that closes it does.
  void CloseForGood() {
    if (w) w->close();  // the base form frees itself on close
  }
  QPointer<TStepForm> w;
};

TEST_F(ModalLoops, AWindowClosedUnderItsBoxGoesAfterTheBoxAndItsHandler) {
  testboxes::RealBoxes boxes;
  bool heldUnderTheBox = false;
  boxes.Hold([&] {
    if (w && w->isVisible()) {
      CloseForGood();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return false;
    }
    heldUnderTheBox = !w.isNull();
    return true;
  });
  w->step = [this] { ShowInfoOwned(w, "box"); };
  QTest::mouseClick(w->btn_commit, Qt::LeftButton);
  EXPECT_EQ(boxes.LastText(), "box");
  EXPECT_TRUE(heldUnderTheBox);
  EXPECT_TRUE(TStepForm::wholeAfter);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->stepEnded);
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(FreedSoon(w));
}

TEST_F(ModalLoops, AWindowClosedUnderTheWindowItShowsModallyGoesAfterIt) {
  QPointer<TbaseForm> child;
  bool heldUnderTheChild = false;
  QTimer act;
  QObject::connect(&act, &QTimer::timeout, [&] {
    if (!child || !child->isVisible()) return;
    if (w && w->isVisible()) {
      CloseForGood();
      return;
    }
    heldUnderTheChild = !w.isNull();
    child->close();
  });
  w->step = [&] {
    child = new TbaseForm(w);
    act.start(5);
    child->ShowModal();
  };
  QTest::mouseClick(w->btn_commit, Qt::LeftButton);
  EXPECT_TRUE(heldUnderTheChild);
  EXPECT_TRUE(TStepForm::wholeAfter);
  EXPECT_TRUE(FreedSoon(w));
}

TEST_F(ModalLoops, AWindowClosedUnderItsToolButtonsMenuGoesAfterTheMenu) {
  auto* button = new QToolButton(w);
  auto* menu = new QMenu(button);
  menu->addAction(QStringLiteral("entry"));
  button->setMenu(menu);
  button->setPopupMode(QToolButton::InstantPopup);
  button->show();
  bool heldUnderTheMenu = false;
  QTimer act;
  QObject::connect(&act, &QTimer::timeout, [&] {
    if (QApplication::activePopupWidget() != menu) return;
    if (w->isVisible()) {
      CloseForGood();
      return;
    }
    heldUnderTheMenu = true;
    QTest::keyClick(menu, Qt::Key_Escape);
  });
  act.start(5);
  QTest::mousePress(button, Qt::LeftButton);  // the menu's own loop runs until Esc
  act.stop();
  EXPECT_TRUE(heldUnderTheMenu);
  EXPECT_TRUE(w);
  EXPECT_TRUE(testwait::Until([&] { return w.isNull(); }));
}

TEST_F(ModalLoops, AWindowHeldIsForgottenByTheRegistryAtOnce) {
  CWindowManager registry;
  registry.AddWindow("KEY", w);
  testboxes::RealBoxes boxes;
  bool forgotten = false, keyFree = false;
  boxes.Hold([&] {
    if (w && w->isVisible()) {
      CloseForGood();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return false;
    }
    forgotten = w && registry.GetWindow("KEY") == nullptr && registry.KeyOf(w).empty();
    QWidget other;
    registry.AddWindow("KEY", &other);
    keyFree = registry.GetWindow("KEY") == &other;
    registry.RemoveWindow("KEY");
    return true;
  });
  w->step = [this] { ShowInfoOwned(w, "box"); };
  QTest::mouseClick(w->btn_commit, Qt::LeftButton);
  EXPECT_TRUE(forgotten);
  EXPECT_TRUE(keyFree);
  EXPECT_TRUE(FreedSoon(w));
}

TEST_F(ModalLoops, AWindowFreedOutrightTakesItsBoxWithIt) {
  testboxes::RealBoxes boxes;
  int answer = -1;
  QPointer<QWidget> box;
  boxes.Hold([&] {
    box = QApplication::activeModalWidget();
    delete w.data();  // as a registry freeing its windows does
    return true;
  });
  TbaseForm* raw = w;
  w->step = [&] { answer = CurrentMessageService().Show(raw, "box", "提示", MessageKind::OkCancel); };
  QTest::mouseClick(w->btn_commit, Qt::LeftButton);
  EXPECT_TRUE(w.isNull());
  EXPECT_TRUE(box.isNull());
  EXPECT_EQ(answer, MessageCancel);
}

}  // namespace
