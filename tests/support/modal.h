// A window of type W that its opener runs modally (its own event loop): the test acts in it as
// a trader does, inside that loop, each time it stands on the screen as the modal window.
//
//   testmodal::InModal<TTraderLimitAddForm> limit([&](TTraderLimitAddForm& d) {
//     traderinput::TypeAndLeave(d.BUYLIMIT, "7");
//     EXPECT_TRUE(traderinput::Click(d.btn_commit));   // closes it: its loop returns
//   });
//   EXPECT_TRUE(traderinput::Click(list->Button("TeButton3")));  // opens it, returns once closed
//   EXPECT_EQ(limit.Times(), 1);
//
// Unlike WhenModal (one act, on whatever modal window comes), it lives as long as the test
// wants, acts on every opening of W and on no other window. An act that leaves its window
// standing fails the test and the window is closed, so that a wrong step never hangs the suite.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace testmodal {

template <class W>
class InModal {
 public:
  explicit InModal(std::function<void(W&)> act) : act_(std::move(act)) {
    QObject::connect(&look_, &QTimer::timeout, [this] { Look(); });
    look_.start(10);
  }
  InModal(const InModal&) = delete;
  InModal& operator=(const InModal&) = delete;

  // How many times the window came up and was acted in.
  int Times() const { return times_; }

 private:
  void Look() {
    auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
    if (!w || !w->isVisible() || w == acting_) return;
    QPointer<W> standing(w);
    acting_ = w;
    ++times_;
    act_(*w);
    acting_ = nullptr;
    if (!standing || !standing->isVisible()) return;
    ADD_FAILURE() << "the modal window " << W::staticMetaObject.className() << " was left standing";
    if (auto* d = qobject_cast<QDialog*>(standing.data()))
      d->reject();
    else
      standing->close();
  }

  std::function<void(W&)> act_;
  QTimer look_;
  W* acting_ = nullptr;
  int times_ = 0;
};

}  // namespace testmodal
