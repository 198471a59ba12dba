#include "CodeBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace {

// A pop-up completer hands the keys it gets on to the edit, where a dropped list of the box
// itself would take them for its own search. Enter with no entry chosen takes the first.
class TCodeList : public QCompleter {
 public:
  TCodeList(QComboBox* box) : QCompleter(box->model(), box) {
    setCompletionMode(QCompleter::PopupCompletion);
    setCaseSensitivity(Qt::CaseInsensitive);
    setFilterMode(Qt::MatchStartsWith);
    setMaxVisibleItems(box->maxVisibleItems());
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    // The type first: popup() makes the list, whose own making passes events through here.
    if (e->type() == QEvent::KeyPress && o == popup() && popup()->isVisible()) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !popup()->currentIndex().isValid() &&
          completionCount() > 0)
        popup()->setCurrentIndex(completionModel()->index(0, 0));
    }
    return QCompleter::eventFilter(o, e);
  }
};

}  // namespace

void DropDownCodeList(QComboBox* box) {
  if (box == nullptr) return;
  if (!box->isEditable() || box->lineEdit() == nullptr) {
    // A list to choose from has no edit to type into: it drops down as it is.
    if (box->isVisible()) box->showPopup();
    return;
  }
  auto* list = dynamic_cast<TCodeList*>(box->completer());
  if (list == nullptr) {
    list = new TCodeList(box);
    box->setCompleter(list);  // an entry taken from it becomes the box's current entry
  }
  if (!box->isVisible()) return;
  list->setCompletionPrefix(box->lineEdit()->text());
  // Under the whole box, and wide enough for its entries.
  QAbstractItemView* view = list->popup();
  const int wide = view->sizeHintForColumn(0) + 2 * view->frameWidth() + 24;  // room for the scroll bar
  QRect under(box->lineEdit()->mapFrom(box, QPoint(0, 0)), box->size());
  under.setWidth(std::max(under.width(), wide));
  list->complete(under);
}

bool TakeTypedCode(QComboBox* box) {
  if (box == nullptr || !box->isEditable() || box->lineEdit() == nullptr) return false;
  const QString typed = box->currentText();
  if (typed.isEmpty() || typed.trimmed() != typed) return false;
  int found = -1;
  for (int i = 0; i < box->count(); ++i) {
    const QString entry = box->itemText(i);
    if (entry != typed && !entry.startsWith(typed + u' ')) continue;
    if (found >= 0) return false;  // the code of two entries: the trader picks one
    found = i;
  }
  if (found < 0 || (found == box->currentIndex() && box->itemText(found) == typed)) return false;
  if (QCompleter* list = box->completer(); list && list->popup() && list->popup()->isVisible()) list->popup()->hide();
  box->setCurrentIndex(found);
  if (box->itemText(found) != box->currentText()) box->setEditText(box->itemText(found));
  // What the entry adds to the code stands selected: typed on, the trader's keys replace it.
  const int rest = static_cast<int>(box->currentText().size() - typed.size());
  if (rest > 0) box->lineEdit()->setSelection(static_cast<int>(box->currentText().size()), -rest);
  return true;
}
