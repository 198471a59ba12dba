// The terminal's clock is the exchange's from the login on: before the exchange's first clock
// push the status bar shows the day and time the login's reply gave, running on from them, never
// the machine's.
#include <QLabel>

#include "terminal_fixture.h"

namespace {

using TerminalClock = TerminalTest;

// Seconds since midnight of "yyyy-mm-dd hh:mm:ss".
int SecondsOf(const QString& t) {
  const QStringList hms = t.mid(11).split(u':');
  return hms.size() == 3 ? hms[0].toInt() * 3600 + hms[1].toInt() * 60 + hms[2].toInt() : -1;
}

TEST_F(TerminalClock, StandsOnTheExchangesDayAndTimeFromTheLogin) {
  // a quiet exchange on the scenario's day, a day the machine's clock never reads: no clock push
  // comes unless a test sends one
  LogIn("zuser", "zpass");
  const QString day = FromGbk(sim->Clock().TodayIso());
  ASSERT_EQ(day, u"2024-01-02");
  ASSERT_TRUE(Until([&] { return form->curtime->text().startsWith(day + u' '); })) << form->curtime->text().toStdString();
  // the time shown is the exchange's, give or take the tick between them
  const int exchange = SecondsOf(FromGbk(sim->Clock().NowIso()));
  const int shown = SecondsOf(form->curtime->text());
  EXPECT_LE(std::abs(exchange - shown), 2) << form->curtime->text().toStdString();
  // and it runs on from it
  const QString first = form->curtime->text();
  ASSERT_TRUE(Until([&] { return form->curtime->text() != first; }));
  EXPECT_GT(SecondsOf(form->curtime->text()), SecondsOf(first));
  EXPECT_TRUE(form->curtime->text().startsWith(day + u' '));
}

}  // namespace
