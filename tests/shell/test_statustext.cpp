// The status bar shows the server's status text as the plain text it is: a text that looks like
// markup shows its characters once the status line's running text comes round to it.
#include <QLabel>

#include "terminal_fixture.h"

namespace {

class StatusText : public TerminalTest {
 protected:
  // The running text steps on quickly, so that the login's greeting has soon run through.
  void SetUp() override {
    TerminalTest::SetUp();
    TMainForm::StatusStepMs = 40;
  }
  void TearDown() override {
    TMainForm::StatusStepMs = 1000;
    TerminalTest::TearDown();
  }
};

TEST_F(StatusText, AStatusTextThatLooksLikeMarkupShowsItsCharacters) {
  LogIn("zuser", "zpass");
  // Pushed while the line runs the login's greeting: the pushed text comes next, whole, once the
  // greeting has run through.
  sim->Push(2008, "<b>系统</b>通知");
  ASSERT_TRUE(Until([&] { return ToGbk(form->welcome->text()) == "<b>系统</b>通知"; }));
  EXPECT_EQ(form->welcome->textFormat(), Qt::PlainText);
}

}  // namespace
