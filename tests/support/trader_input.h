// A window's doors and buttons used as a trader uses them: a button clicked with the mouse where
// it stands, an item of the pop-up menu that came up chosen with the mouse, a menu item chosen.
// Each one fails where the trader could not: a hidden or disabled button, a pop-up that did not
// come up, an item it does not offer.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTreeWidget>

#include "gbk.h"
#include "menu_click.h"
#include "wait.h"

namespace traderinput {

// Clicks a button with the mouse; fails (clicking nothing) when the trader cannot see or press it.
inline ::testing::AssertionResult Click(QAbstractButton* button) {
  if (!button) return ::testing::AssertionFailure() << "no such button";
  if (!button->isVisibleTo(button->window()) || !button->isEnabled())
    return ::testing::AssertionFailure() << "button " << button->objectName().toStdString() << " cannot be pressed ("
                                         << (button->isEnabled() ? "hidden" : "disabled") << ")";
  QTest::mouseClick(button, Qt::LeftButton);
  return ::testing::AssertionSuccess();
}

// The pop-up menu that stands now; null when none.
inline QMenu* Popup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// Clicks the item of the standing pop-up menu with that text; fails when no pop-up stands or it
// offers no such item, enabled.
inline ::testing::AssertionResult ChooseInPopup(const QString& text) {
  QMenu* menu = Popup();
  if (!menu) return ::testing::AssertionFailure() << "no pop-up menu came up";
  for (QAction* a : menu->actions())
    if (a->isVisible() && a->isEnabled() && a->text() == text) {
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
      return ::testing::AssertionSuccess();
    }
  QString offered;
  for (QAction* a : menu->actions())
    if (a->isVisible()) offered += a->text() + u' ';
  menu->close();
  return ::testing::AssertionFailure() << "the pop-up offers no " << text.toStdString() << " (offers "
                                       << offered.toStdString() << ")";
}

// Double-clicks an item of a tree with the mouse, scrolled into view (a plain click, then the
// double click, as a trader's double click comes).
inline void DoubleClickItem(QTreeWidget* tree, QTreeWidgetItem* item) {
  tree->scrollToItem(item);
  const QPoint at = tree->visualItemRect(item).center();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

// An entry of a shown box chosen as a trader chooses it: a click on the box's arrow drops the
// list down, a click on the entry takes it.
inline ::testing::AssertionResult ChooseRowInBox(QComboBox* box, int row) {
  if (row < 0 || row >= box->count()) return ::testing::AssertionFailure() << "the box has no entry " << row;
  QStyleOptionComboBox opt;
  opt.initFrom(box);
  opt.editable = box->isEditable();
  const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, box);
  QTest::mouseClick(box, Qt::LeftButton, {}, arrow.center());
  QAbstractItemView* list = box->view();
  if (!testwait::Until([&] { return list->isVisible(); })) return ::testing::AssertionFailure() << "the list did not drop down";
  const QModelIndex index = list->model()->index(row, box->modelColumn());
  list->scrollTo(index);
  // A dropped list ignores a release that comes within a double click's time of its opening:
  // the pointer rests on the entry, and the click is repeated until the list takes it.
  const QPoint at = list->visualRect(index).center();
  QTest::mouseMove(list->viewport(), at);
  if (!testwait::RepeatUntil([&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at); },
                             [&] { return !list->isVisible(); }))
    return ::testing::AssertionFailure() << "the list did not take the click";
  if (box->currentIndex() != row) return ::testing::AssertionFailure() << "the box shows another entry than " << row;
  return ::testing::AssertionSuccess();
}

// The entry of a shown box that begins with text (GBK), chosen with the mouse.
inline ::testing::AssertionResult ChooseInBox(QComboBox* box, const std::string& text) {
  for (int i = 0; i < box->count(); ++i)
    if (ToGbk(box->itemText(i)).rfind(text, 0) == 0) return ChooseRowInBox(box, i);
  return ::testing::AssertionFailure() << "the box offers no " << text;
}

// Text typed over what an edit holds (all of it selected first; no text: the selection erased).
// A character off the keyboard's keys comes as an input method commits it.
inline void TypeInto(QWidget* edit, const QString& text) {
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(edit, c.toLatin1());
    } else {
      QInputMethodEvent commit;
      commit.setCommitString(QString(c));
      QApplication::sendEvent(edit->focusProxy() ? edit->focusProxy() : edit, &commit);
    }
  }
}
// The same for a text of the program's code page (GBK).
inline void TypeInto(QWidget* edit, const std::string& gbk) { TypeInto(edit, FromGbk(gbk)); }

// Whether a field's window is the active one (focus and Tab reach only that one).
inline bool Activate(QWidget* field) {
  QWidget* w = field->window();
  w->activateWindow();
  return testwait::Until([&] { return w->isActiveWindow(); });
}

// Text typed over what a field holds in its window brought to the front, then the field left
// with Tab, which runs what the field does when it is left.
inline void TypeAndLeave(QWidget* field, const QString& text) {
  if (!Activate(field)) return;
  field->setFocus();
  TypeInto(field, text);
  QTest::keyClick(field, Qt::Key_Tab);
}
inline void TypeAndLeave(QWidget* field, const char* text) { TypeAndLeave(field, QString::fromUtf8(text)); }

// A date typed into a date field (yyyy-MM-dd) with the keyboard: the year selected from the
// field's start, then the digits (each full section moves on to the next); fails when the field
// does not show that date then.
inline ::testing::AssertionResult TypeDate(QDateEdit* field, const QDate& date) {
  if (!field || !field->isVisibleTo(field->window()) || !field->isEnabled())
    return ::testing::AssertionFailure() << "the date field cannot be typed into";
  field->setFocus(Qt::TabFocusReason);
  QTest::keyClick(field, Qt::Key_Home);
  for (int i = 0; i < 4; ++i) QTest::keyClick(field, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClicks(field, date.toString(u"yyyyMMdd"));
  if (field->date() != date) return ::testing::AssertionFailure() << "the field shows " << field->text().toStdString();
  return ::testing::AssertionSuccess();
}

// The keyboard leaves a field, as a Tab to the next one takes it away: the field gets its
// focus-out event (its exit handler runs from it).
inline void Leave(QWidget* field) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(field, &out);
}

// Chooses a menu item of a window's menu bar with the mouse, through the menus that hold it;
// fails when the trader's menu does not offer it.
inline ::testing::AssertionResult Choose(QAction* item) {
  return ClickMenuItem(item ? MenuBarOf(item) : nullptr, item);
}

// The menu of the bar whose title holds caption (u"窗口" for 窗口(W)); null when the bar has none.
inline QMenu* MenuOf(QMenuBar* bar, const QString& caption) {
  QMenu* menu = nullptr;
  for (QAction* a : bar->actions())
    if (a->menu() && a->text().contains(caption)) menu = a->menu();
  return menu;
}

// Drops the bar's menu down with the mouse on its title; fails when it does not come up.
inline ::testing::AssertionResult DropDown(QMenuBar* bar, QMenu* menu) {
  if (!menu) return ::testing::AssertionFailure() << "the bar has no such menu";
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
  if (!testwait::Until([&] { return menu->isVisible(); }))
    return ::testing::AssertionFailure() << "menu " << menu->title().toStdString() << " did not drop down";
  return ::testing::AssertionSuccess();
}

}  // namespace traderinput
