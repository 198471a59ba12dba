// The end of the exchange's session as a trader meets it: an exchange started ten seconds before
// its close, a terminal logged in while it is open, and at 16:30:00 the status bar reads the
// closed market and the quoting functions are off, by the exchange's own clock, no push sent
// by the test.
#include <QAction>
#include <QLabel>

#include "post_as.h"
#include "terminal_fixture.h"

namespace {

class SessionClose : public TerminalTest {
 protected:
  void Configure(exsim::Options& o) override { o.time = "16:29:50"; }
};

TEST_F(SessionClose, TheTerminalShowsTheMarketClosedAtTheEndOfTheSession) {
  LogIn("zuser", "zpass");
  auto on = [&](const char* code) {
    QAction* a = form->GetMenuByKey(code);
    return a != nullptr && a->isEnabled();
  };
  // logged in before the close (a loaded machine may take longer), the market reads open
  if (sim->Clock().Now14().substr(8) < "162959") {
    ASSERT_TRUE(Until([&] { return form->tradestatus->text() == u"系统已开盘"; })) << form->tradestatus->text().toStdString();
    EXPECT_TRUE(on("BJ"));
  }
  ASSERT_TRUE(Until([&] { return form->tradestatus->text() == u"系统已收盘"; })) << form->tradestatus->text().toStdString();
  EXPECT_GE(sim->Clock().Now14().substr(8), "163000");
  EXPECT_EQ(sim->Clock().Today(), "20240102");
  // Trading stops: the menu offers none of the bond trading entries, and a quote sent as a
  // terminal sends it is refused by the exchange.
  for (const char* code : {"BJ", "XJ", "BXJ", "CJSBGL", "YXSB", "BJCWCJ"}) EXPECT_FALSE(on(code)) << code;
  const AnsiString reply =
      PostAs(*sim, sim->OpenSession("zuser"), "1000", "019001~~~~~10~100.25~~~11001~~~A101000001~N~~N~~~~~1~~N~ALL~1");
  EXPECT_EQ(reply.substr(0, 3), "!!!") << reply;
}

}  // namespace
