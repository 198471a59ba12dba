// The quote windows' fields and buttons used as a trader uses them: a text typed into a field
// and the field left as a Tab leaves it, an entry of a box chosen with the mouse, a button
// pressed with the mouse where it stands.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QListWidget>
#include <QTest>

#include "AnsiString.h"
#include "trader_input.h"

namespace tradersteps {

// Typed over what the field holds (GBK text; "" erases it; a line break of a memo with the
// Enter key), then the field left.
inline void Type(QWidget* field, const AnsiString& text) {
  size_t end = text.find('\n');
  traderinput::TypeInto(field, text.substr(0, end));
  while (end != AnsiString::npos) {
    const size_t next = text.find('\n', end + 1);
    QTest::keyClick(field, Qt::Key_Return);
    for (const char c : text.substr(end + 1, next == AnsiString::npos ? AnsiString::npos : next - end - 1))
      QTest::keyClick(field, c);
    end = next;
  }
  traderinput::Leave(field);
}

// Pressed with the mouse; a button the trader cannot press fails the test.
inline void Press(QAbstractButton* button) { EXPECT_TRUE(traderinput::Click(button)); }

// The entry of a box that begins with text, chosen with the mouse.
inline void Choose(QComboBox* box, const AnsiString& text) { EXPECT_TRUE(traderinput::ChooseInBox(box, text)); }

// A check or radio box clicked on its box and caption, where it takes a click, until it shows
// on (a box already so is left alone).
inline void Tick(QCheckBox* box, bool on) {
  if (box->isChecked() != on) {
    ASSERT_TRUE(box->isVisibleTo(box->window()) && box->isEnabled())
        << "box " << box->objectName().toStdString() << " cannot be clicked";
    QStyleOptionButton opt;
    opt.initFrom(box);
    opt.text = box->text();
    const QRect where = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &opt, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, where.center());
  }
  EXPECT_EQ(box->isChecked(), on) << box->objectName().toStdString();
}

// A row of a list clicked with the mouse.
inline void ClickItem(QListWidget* list, int row) {
  QListWidgetItem* item = list->item(row);
  ASSERT_NE(item, nullptr) << "the list has no row " << row;
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

}  // namespace tradersteps
