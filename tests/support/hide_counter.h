// Counts the hide events of the windows it watches: a window passed on where it stands is never
// hidden and shown again.
#pragma once

#include <QEvent>
#include <QObject>

#include <map>

class HideCounter : public QObject {
 public:
  void Watch(QObject* window) { window->installEventFilter(this); }
  int Hides(const QObject* window) const {
    const auto at = hides_.find(window);
    return at == hides_.end() ? 0 : at->second;
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Hide) ++hides_[o];
    return false;
  }

 private:
  std::map<const QObject*, int> hides_;
};
