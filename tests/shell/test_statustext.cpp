// The status bar shows the server's status text as the plain text it is: a text that looks like
// markup shows its characters.
#include <QLabel>

#include "terminal_fixture.h"

namespace {

using StatusText = TerminalTest;

TEST_F(StatusText, AStatusTextThatLooksLikeMarkupShowsItsCharacters) {
  LogIn("zuser", "zpass");
  sim->Push(2008, "<b>系统</b>通知");
  ASSERT_TRUE(Until([&] {
    form->welcome->setText(QStringLiteral("x"));
    form->sysTimeTimer();
    return ToGbk(form->welcome->text()) == "<b>系统</b>通知";
  }));
  EXPECT_EQ(form->welcome->textFormat(), Qt::PlainText);
}

}  // namespace
