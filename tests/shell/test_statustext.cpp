// The status bar shows the server's status text as the plain text it is: a text that looks like
// markup shows its characters once the status line's running text comes round to it.
#include <QLabel>

#include "terminal_fixture.h"

namespace {

using StatusText = TerminalTest;

TEST_F(StatusText, AStatusTextThatLooksLikeMarkupShowsItsCharacters) {
  LogIn("zuser", "zpass");
  // Pushed while the login's greeting still runs through the line: the pushed text comes next,
  // whole, as the status clock steps the line on.
  sim->Push(2008, "<b>系统</b>通知");
  ASSERT_TRUE(Until([&] { return ToGbk(form->welcome->text()) == "<b>系统</b>通知"; }));
  EXPECT_EQ(form->welcome->textFormat(), Qt::PlainText);
}

}  // namespace
