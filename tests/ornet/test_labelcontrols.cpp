// The labelled input controls: layout, read-only colour, keys and the list copy.
#include <gtest/gtest.h>

#include <QTest>
#include <QTextCursor>

#include "Controls.h"
#include "LabelControls.h"

using namespace Qt::StringLiterals;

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

// A memo's limit counts GBK bytes of its text (a line break two): typing or pasting past it is
// undone with the cursor kept, a longer text from code stays whole and can still be shortened.
TEST(Memo, TheLimitRefusesOnlyEditsThatGrowTheTextPastIt) {
  TbsSkinMemo memo(nullptr, "memo");
  memo.SetMaxLength(6);
  int changes = 0;
  memo.OnChange = [&](QObject*) { ++changes; };
  memo.setFocus();
  QTest::keyClicks(&memo, u"ab"_s);
  memo.insertPlainText(u"中"_s);  // 4 bytes
  EXPECT_EQ(memo.Text(), "ab中");
  QTest::keyClick(&memo, Qt::Key_Return);  // 6 bytes with the line break
  QTest::keyClicks(&memo, u"c"_s);         // 7: refused
  EXPECT_EQ(memo.Text(), "ab中\r\n");
  EXPECT_EQ(memo.textCursor().position(), 4);
  memo.insertPlainText(u"长文本"_s);  // a paste past the limit is undone whole
  EXPECT_EQ(memo.Text(), "ab中\r\n");
  EXPECT_EQ(changes, 4);  // a, b, 中 and the line break

  memo.SetText("0123456789");  // from code: kept whole
  EXPECT_EQ(memo.Text(), "0123456789");
  QTextCursor end = memo.textCursor();
  end.movePosition(QTextCursor::End);
  memo.setTextCursor(end);
  QTest::keyClick(&memo, Qt::Key_Backspace);
  EXPECT_EQ(memo.Text(), "012345678");
  QTest::keyClicks(&memo, u"x"_s);
  EXPECT_EQ(memo.Text(), "012345678");
}
