// The labelled input controls: layout, read-only colour, keys and the list copy.
#include <gtest/gtest.h>

#include <QTest>

#include "LabelControls.h"

namespace {

TEST(LabelEdit, AnEmptyCaptionGivesTheBoxTheWholeWidth) {
  TLabelEdit e;
  EXPECT_EQ(e.size(), QSize(122, 21));
  EXPECT_EQ(e.CharCase(), ecUpperCase);
  e.SetCaption("账户：");
  EXPECT_GT(e.Box->x(), e.CaptionLabel->width());
  EXPECT_EQ(e.Box->x() + e.Box->width(), 122);
  e.SetCaption("");
  EXPECT_EQ(e.Box->geometry(), QRect(0, 0, 122, 21));
}

TEST(LabelEdit, ReadOnlyPaintsInROColorOnlyWhenReadOnly) {
  TLabelEdit e;
  e.SetReadOnly(true);
  EXPECT_EQ(e.BoxColor(), 0);  // black
  e.SetReadOnly(false);
  EXPECT_EQ(e.BoxColor(), clWindow);
  e.SetROColor(clRed);
  EXPECT_EQ(e.BoxColor(), clWindow);
  e.SetReadOnly(true);
  EXPECT_EQ(e.BoxColor(), clRed);
  EXPECT_TRUE(e.Box->styleSheet().contains(u"#ff0000"));
}

TEST(LabelCombox, EnterAndRightMoveOnAfterTheListHasTheKey) {
  QWidget window;
  auto* c = new TLabelOption(&window, "DIR");
  auto* next = new TEdit(&window, "NEXT");
  next->move(0, 40);
  EXPECT_EQ(c->Caption(), "Label");
  std::vector<AnsiString> source{"买入", "卖出"};
  c->SetItems(source);
  source.push_back("x");
  EXPECT_EQ(c->Items().size(), 2u);  // a copy
  c->SetItemIndex(0);
  window.show();
  c->Box->setFocus();
  QTest::keyClick(c->Box, Qt::Key_Right);
  EXPECT_EQ(c->ItemIndex(), 1);  // the list moved first
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(window.focusWidget(), next);
  c->Box->setFocus();
  QTest::keyClick(c->Box, Qt::Key_Return);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(window.focusWidget(), next);
  c->SetEnabled(false);
  EXPECT_FALSE(c->Box->isEnabled());
  EXPECT_TRUE(c->CaptionLabel->isEnabled());
}

}  // namespace
