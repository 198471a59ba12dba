// The trading session of the run's day: the market opens at 09:00:00 and closes at 16:30:00 by
// the exchange's running clock, every terminal hears of it on the trading state's channel (2010)
// and a later login reads it in its initial data; a run given a time starts there, a closed
// market outside the session; a time that is none is refused.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "exsim.h"
#include "helpers.h"
#include "other_trader.h"
#include "post_as.h"

using namespace exsim;

namespace {

// The trading state letter of a login's initial data (its part 7).
std::string StateAtLogin(Server& sim, OtherTrader& t) {
  const std::vector<std::string> parts = Split(PostAs(sim, t.Sid(), "", "0", "/zori/common/InitData.zq"), '|');
  return parts.size() > 6 ? Split(parts[6], '~')[0] : "";
}

// What a trader of the firm who may trade is told of a firm-quote offer: refused out of the
// session, past that check in it (the offer itself is no offer).
std::string OfferRefusal(OtherTrader& t) { return t.Post("1004", "x"); }

// Started ten seconds before the close, the market is open; at 16:30:00 the session closes by
// itself: the logged-in trader is pushed "C", the next login reads it, and the quote trading
// refuses what comes after.
TEST(Session, TheMarketClosesAtTheEndOfTheSession) {
  Server sim(RunOn("scenario", "16:29:50"));
  sim.Start();
  OtherTrader z = OtherTrader::LogIn(sim, *sim.scenario().FindTrader("zuser"));
  EXPECT_EQ(StateAtLogin(sim, z), "O");
  EXPECT_EQ(OfferRefusal(z), "!!!E1004:申报字段数错误");
  EXPECT_EQ(z.WaitFor(2010, [](const std::string& r) { return r == "C"; }), "C");
  EXPECT_GE(sim.Clock().Now14().substr(8), "163000");
  EXPECT_EQ(sim.Clock().Today(), "20240102");  // the same day, after its session
  OtherTrader q = OtherTrader::LogIn(sim, *sim.scenario().FindTrader("quser"));
  EXPECT_EQ(StateAtLogin(sim, q), "C");
  EXPECT_EQ(OfferRefusal(z), "!!!E1004:非交易时间");
  sim.Stop();
}

// A run given a time starts at it: at 02:00:00 the market is closed, and opens at the opening;
// a moment before the opening it opens within the test.
TEST(Session, ARunGivenATimeBeforeTheOpeningStartsClosedAndOpensAtNine) {
  {
    Server sim(RunOn("20261218", "02:00:00"));
    sim.Start();
    EXPECT_EQ(sim.Clock().Today(), "20261218");
    EXPECT_GE(sim.Clock().Now14().substr(8), "020000");
    EXPECT_LT(sim.Clock().Now14().substr(8), "090000");
    OtherTrader z = OtherTrader::LogIn(sim, *sim.scenario().FindTrader("zuser"));
    EXPECT_EQ(StateAtLogin(sim, z), "C");
    EXPECT_EQ(OfferRefusal(z), "!!!E1004:非交易时间");
    sim.Stop();
  }
  Server sim(RunOn("20261218", "08:59:57"));
  sim.Start();
  OtherTrader z = OtherTrader::LogIn(sim, *sim.scenario().FindTrader("zuser"));
  EXPECT_EQ(z.WaitFor(2010, [](const std::string& r) { return r == "O"; }), "O");
  EXPECT_GE(sim.Clock().Now14().substr(8), "090000");
  EXPECT_EQ(StateAtLogin(sim, z), "O");
  EXPECT_EQ(OfferRefusal(z), "!!!E1004:申报字段数错误");
  sim.Stop();
}

// A time or a day that is none stops the start with what is wrong.
TEST(Session, ATimeThatIsNoneIsRefused) {
  for (const char* time : {"25:00:00", "1300", "13:00", "12:61:00", "noon"}) {
    SCOPED_TRACE(time);
    try {
      Server sim(RunOn("20261218", time));
      ADD_FAILURE() << "started";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(time), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(Server(RunOn("2026-12-18", "10:00:00")), std::invalid_argument);
}

}  // namespace
