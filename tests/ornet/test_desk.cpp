// The desk a trader reads: the font the windows' widths are made for, and the calendar of a date
// field in the system's language.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <set>

#include "Controls.h"
#include "DeskFont.h"
#include "XmlGrid.h"
#include "baseForm.h"
#include "wait.h"

using namespace Qt::StringLiterals;

namespace {

// The windows, their controls and grids write in a CJK font 12 pixels high whose digits and
// Latin letters take 6 pixels and whose CJK characters take 12, as the column widths assume.
TEST(Desk, WindowsAndGridsWriteInTheHalfWidthCjkFont) {
  TbaseForm form;
  TXMLGrid grid(&form);
  TbsSkinEdit edit(&form, "edit");
  for (QWidget* w : std::initializer_list<QWidget*>{&form, &grid, &edit, grid.InnerGrid}) {
    SCOPED_TRACE(w->metaObject()->className());
    EXPECT_EQ(QFontInfo(w->font()).family(), u"Noto Sans Mono CJK SC"_s);
    EXPECT_EQ(w->font().pixelSize(), 12);
    const QFontMetrics fm(w->font());
    for (QChar c : u"0123456789.-ABCDEFGHIJKLMNOPQRSTUVWXYZabcxyz"_s) EXPECT_EQ(fm.horizontalAdvance(c), 6) << c.toLatin1();
    for (QChar c : u"国债成交账户回购"_s) EXPECT_EQ(fm.horizontalAdvance(c), 12);
  }
}

// The calendar a trader drops from a date field names its month and its days in Chinese.
TEST(Desk, TheCalendarOfADateFieldSpeaksChinese) {
  TbsSkinDateEdit date(nullptr, "date");
  date.setCalendarPopup(true);
  date.SetDate(QDate(2026, 12, 16));
  date.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&date));
  QStyleOptionComboBox opt;  // the drop-down arrow, where the field's style draws it
  opt.initFrom(&date);
  opt.editable = true;
  opt.subControls = QStyle::SC_All;
  const QRect arrow = date.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, &date);
  QCalendarWidget* calendar = date.calendarWidget();
  ASSERT_TRUE(testwait::RepeatUntil([&] { QTest::mouseClick(&date, Qt::LeftButton, {}, arrow.center()); },
                                    [&] { return calendar->isVisible(); }));
  auto* month = calendar->findChild<QToolButton*>(u"qt_calendar_monthbutton"_s);
  ASSERT_NE(month, nullptr);
  EXPECT_EQ(month->text(), u"十二月"_s);
  auto* view = calendar->findChild<QTableView*>(u"qt_calendar_calendarview"_s);
  ASSERT_NE(view, nullptr);
  std::set<QString> days;
  for (int c = 0; c < view->model()->columnCount(); ++c) {
    const QString day = view->model()->data(view->model()->index(0, c)).toString();
    if (!day.isEmpty()) days.insert(day);
  }
  EXPECT_EQ(days, (std::set<QString>{u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s, u"周五"_s, u"周六"_s, u"周日"_s}));
  QTest::keyClick(calendar, Qt::Key_Escape);
}

// A window opens at the centre of the desktop, unless another stands there: then a step down and
// to the right, so that the trader sees both (a form over its list, a viewer over the bulletins).
TEST(Desk, AWindowDoesNotOpenExactlyOverAnother) {
  TbaseForm list, form, third;
  list.resize(520, 300);
  form.resize(449, 276);
  third.resize(449, 276);
  list.show();
  const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
  EXPECT_LE((list.frameGeometry().center() - centre).manhattanLength(), 2);
  form.show();
  third.show();
  for (auto [a, b] : {std::pair{&list, &form}, std::pair{&list, &third}, std::pair{&form, &third}}) {
    EXPECT_GE((a->frameGeometry().center() - b->frameGeometry().center()).manhattanLength(), 8);
    EXPECT_GE((a->frameGeometry().topLeft() - b->frameGeometry().topLeft()).manhattanLength(), 8);
  }
  // Once the list has gone, a new window takes the centre again.
  list.hide();
  form.hide();
  third.hide();
  TbaseForm later;
  later.resize(449, 276);
  later.show();
  EXPECT_LE((later.frameGeometry().center() - centre).manhattanLength(), 2);
}

}  // namespace
