// The terminal's clock is the exchange's from the login on: before the exchange's first clock
// push the status bar shows the day and time the login's reply gave, running on from the moment
// the reply arrived, never the machine's.
#include <QLabel>

#include <thread>

#include "terminal_fixture.h"

namespace {

using TerminalClock = TerminalTest;

// Seconds since midnight of "yyyy-mm-dd hh:mm:ss".
int SecondsOf(const QString& t) {
  const QStringList hms = t.mid(11).split(u':');
  return hms.size() == 3 ? hms[0].toInt() * 3600 + hms[1].toInt() * 60 + hms[2].toInt() : -1;
}

TEST_F(TerminalClock, StandsOnTheExchangesDayAndTimeFromTheLogin) {
  // A quiet exchange on the scenario's day, a day the machine's clock never reads: no clock push
  // comes unless a test sends one. The login's reply is held before the main window handles it,
  // as on a busy machine: the terminal's thread is kept busy, handling nothing, until the
  // exchange's clock has gone three seconds past the time the reply gave.
  const int port = sim->Port();
  exsim::Server* exchange = sim.get();
  TMainForm::RunLogin = [port, exchange](TLoginForm& f) {
    Fill(f, "zuser", "zpass", port);
    loginwindow::ClickLogin(f);
    const int replied = SecondsOf(FromGbk(ServerDateTime));
    testwait::UntilServing([&] { return SecondsOf(FromGbk(exchange->Clock().NowIso())) >= replied + 3; },
                           [] { std::this_thread::yield(); });
  };
  form = std::make_unique<TMainForm>();
  QCoreApplication::processEvents();
  ASSERT_TRUE(form->loginOk);
  const QString day = FromGbk(sim->Clock().TodayIso());
  ASSERT_EQ(day, u"2024-01-02");
  ASSERT_TRUE(Until([&] { return form->curtime->text().startsWith(day + u' '); })) << form->curtime->text().toStdString();
  // the time shown is the exchange's as the clock ticks on: within the second the two clocks
  // cut their seconds apart
  for (int tick = 0; tick < 3; ++tick) {
    const QString was = form->curtime->text();
    ASSERT_TRUE(Until([&] { return form->curtime->text() != was; }));
    const int exchangeNow = SecondsOf(FromGbk(sim->Clock().NowIso()));
    const int shown = SecondsOf(form->curtime->text());
    EXPECT_LE(std::abs(exchangeNow - shown), 1) << form->curtime->text().toStdString();
    EXPECT_GT(shown, SecondsOf(was));
    EXPECT_TRUE(form->curtime->text().startsWith(day + u' '));
  }
}

}  // namespace
