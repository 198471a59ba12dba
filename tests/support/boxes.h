// The message boxes a test meets. RealBoxes lets the terminal's boxes open as a trader sees them
// and answers each with a click on its button; the recorder's helpers below read what a
// recorder took, for tests whose point is not the box.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "Messages.h"
#include "gbk.h"
#include "wait.h"

namespace testboxes {

// The text of the last box the recorder took; empty when none.
inline AnsiString LastText(const RecordingMessageService& boxes) {
  return boxes.Boxes().empty() ? AnsiString() : boxes.Boxes().back().text;
}

// What a step was refused with: the message it threw, else the last box it raised (the
// recorder is cleared first, so an earlier box does not count).
inline AnsiString Refusal(RecordingMessageService& boxes, const std::function<void()>& step) {
  boxes.Clear();
  try {
    step();
  } catch (const std::exception& e) {
    return ExceptionMessage(e);
  }
  return LastText(boxes);
}

// Answers each real message box that opens while it lives, with real events (QTest on the box's
// button), and keeps what each box said. While it lives the terminal's boxes are the real ones,
// whatever recorder the fixture installed; that one is back afterwards.
//
//   RealBoxes boxes;
//   boxes.Answer(QMessageBox::Ok);                        // the question
//   boxes.Hold([&] { return !window->isVisible(); });     // the success box, until a push closed the window
//   tradersteps::Press(window->btn_commit);               // returns once both are answered
//   EXPECT_EQ(boxes.Boxes()[1].text, "交易成功！");
//
// A step that raises a box runs its box's event loop before it returns, so what a test does
// while a box stands runs inside that loop: a condition given to Hold, or a timer of the test
// that calls Release.
class RealBoxes {
 public:
  struct Seen {
    AnsiString text, caption;
    QMessageBox::Icon icon;
    QPointer<QWidget> owner;  // the window the box belongs to (stands above)
  };

  RealBoxes() : previous_(SetMessageService(nullptr)), watch_(std::make_unique<Watch>(*this)) {
    qApp->installEventFilter(watch_.get());
  }
  ~RealBoxes() {
    qApp->removeEventFilter(watch_.get());
    if (held_) Click(held_, QMessageBox::NoButton);
    SetMessageService(previous_);
  }
  RealBoxes(const RealBoxes&) = delete;
  RealBoxes& operator=(const RealBoxes&) = delete;

  // Queues the answers, in order; a box with no queued answer is answered 是 where it asks,
  // otherwise with its default button (确定).
  void Answer(QMessageBox::StandardButton b) { steps_.push_back({b, false, {}, 0}); }
  // The next box (after those whose answers are queued) stays up until Release().
  void Hold() { Hold({}); }
  // The same, until Release() or until done() holds, looked at while the box stands (at most
  // boundMs: the test's checks then fail); then it is answered with its default button.
  void Hold(std::function<bool()> done, int boundMs = testwait::kBoundMs) {
    steps_.push_back({QMessageBox::NoButton, true, std::move(done), boundMs});
  }
  // Answers the held box with its default button (or with b).
  void Release(QMessageBox::StandardButton b = QMessageBox::NoButton) {
    looking_.reset();
    if (QPointer<QMessageBox> box = std::exchange(held_, nullptr)) Click(box, b);
  }
  // A held box stands.
  bool Held() const { return held_ && held_->isVisible(); }
  // Until count boxes have opened since the last Clear.
  bool WaitShown(int count, int boundMs = testwait::kBoundMs) {
    return testwait::Until([&] { return static_cast<int>(seen_.size()) >= count; }, boundMs);
  }
  const std::vector<Seen>& Boxes() const { return seen_; }
  AnsiString LastText() const { return seen_.empty() ? AnsiString() : seen_.back().text; }
  void Clear() { seen_.clear(); }

 private:
  struct Watch : QObject {
    explicit Watch(RealBoxes& owner) : owner_(owner) {}
    bool eventFilter(QObject* target, QEvent* e) override {
      if (e->type() == QEvent::Show && !e->spontaneous())
        if (auto* box = qobject_cast<QMessageBox*>(target); box && box->isWindow()) owner_.Opened(box);
      return false;
    }
    RealBoxes& owner_;
  };

  void Opened(QMessageBox* box) {
    seen_.push_back({ToGbk(box->text()), ToGbk(box->windowTitle()), box->icon(),
                     box->parentWidget() ? box->parentWidget()->window() : nullptr});
    Step step;
    if (!steps_.empty()) {
      step = std::move(steps_.front());
      steps_.pop_front();
    }
    QPointer<QMessageBox> shown(box);
    if (step.hold) {
      held_ = shown;
      if (step.until) {
        // Looked at from the box's own event loop, where the pushes and timers run meanwhile.
        looking_ = std::make_unique<QTimer>();
        QElapsedTimer since;
        since.start();
        QObject::connect(looking_.get(), &QTimer::timeout, [this, since, step] {
          if (!held_ || !held_->isVisible()) {
            // The program closed it itself.
            looking_->stop();
            held_ = nullptr;
            return;
          }
          if (!step.until() && since.elapsed() < step.boundMs) return;
          looking_->stop();
          // on the watch's own time: a call still queued when the boxes go goes with them
          QTimer::singleShot(0, watch_.get(), [this] { Release(); });
        });
        looking_->start(5);
      }
      return;
    }
    // Clicked once its event loop runs: the show comes before the loop starts.
    QTimer::singleShot(0, box, [shown, answer = step.answer] { Click(shown, answer); });
  }

  static void Click(const QPointer<QMessageBox>& box, QMessageBox::StandardButton answer) {
    if (!box || !box->isVisible()) return;
    QAbstractButton* button = answer == QMessageBox::NoButton ? nullptr : box->button(answer);
    if (answer != QMessageBox::NoButton && !button)
      ADD_FAILURE() << "the box \"" << ToGbk(box->text()) << "\" has no button " << answer;
    // no answer asked for: Yes where the box asks, whichever button it preselects
    if (!button) button = box->button(QMessageBox::Yes);
    if (!button) button = box->defaultButton();
    if (!button)
      for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QMessageBox::AcceptRole || box->buttonRole(b) == QMessageBox::YesRole) button = b;
    if (!button && !box->buttons().isEmpty()) button = box->buttons().front();
    if (button) QTest::mouseClick(button, Qt::LeftButton);
  }

  std::shared_ptr<MessageService> previous_;
  std::unique_ptr<Watch> watch_;
  // What the next box meets: its answer, or a hold.
  struct Step {
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    bool hold = false;
    std::function<bool()> until;
    int boundMs = 0;
  };
  std::deque<Step> steps_;
  std::vector<Seen> seen_;
  std::unique_ptr<QTimer> looking_;
  QPointer<QMessageBox> held_;
};

}  // namespace testboxes
