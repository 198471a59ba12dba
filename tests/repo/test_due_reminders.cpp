// The login's reminders of the repos due today, as the firm's contracts stand on the run's day:
// a trader whose firm has an agreement or a tri-party repo due is reminded of each kind; once
// the firm's due tri-party contracts are repurchased by their repo sides, the tri-party reminder
// is gone; a firm with none due is reminded of nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Messages.h"
#include "post_as.h"
#include "terminal_fixture.h"

namespace {

const char kAgreement[] = "您有未结算协议回购数据当日到期, 请及时处理！";
const char kTriParty[] = "您有未结算三方回购数据当日到期, 请及时处理！";

struct ReminderCase {
  const char *name, *user, *pwd;
  bool repurchasedFirst;  // the firm's due tri-party contracts repurchased before the login
  std::vector<AnsiString> boxes;
};

class DueReminders : public TerminalTest, public ::testing::WithParamInterface<ReminderCase> {
 protected:
  // Every tri-party contract of the participant due today, repurchased by its repo side's
  // trader (1176, his account and unit, the contract's settlement amount): the answer of each.
  std::vector<AnsiString> RepurchaseDueContracts(const AnsiString& participant) {
    const exsim::Table t = sim->GetTable("sfcontracts");
    std::vector<AnsiString> replies;
    for (const auto& row : t.rows) {
      auto v = [&](const char* column) { return exsim::Trim(t.Value(row, column)); };
      if (!v("STATE").empty()) continue;  // ended already (the scenario's repurchased 91009)
      if (v("MATURE_STATUS") != "D" || (v("B_COMPANYID") != participant && v("S_COMPANYID") != participant)) continue;
      const exsim::Trader* repo = sim->State().TraderById(v("B_TRADER"));
      if (!repo) continue;
      AnsiString day = v("EXEC_DATE");
      day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
      const AnsiString msg = day + "~" + v("EXEC_NO") + "~" + v("SETTLE_AMOUNT") + "~" + v("S_TRADER") + "~B~" +
                             v("B_ACCOUNTID") + "~" + v("B_FIRMID") + "~1~" + v("BASKET") + "~~~";
      replies.push_back(PostAs(*sim, sim->OpenSession(repo->user), "1176", msg));
    }
    return replies;
  }
};

TEST_P(DueReminders, FollowTheFirmsContractsDueToday) {
  const ReminderCase& c = GetParam();
  ScopedMessageRecorder boxes;
  if (c.repurchasedFirst) {
    const std::vector<AnsiString> replies = RepurchaseDueContracts(sim->scenario().FindTrader(c.user)->participant);
    ASSERT_FALSE(replies.empty());
    for (const AnsiString& reply : replies) EXPECT_EQ(reply, "");
  }
  TMainForm::RemindDueRepos = true;
  LogIn(c.user, c.pwd);
  ASSERT_TRUE(Until([&] { return form->LoginRemindersDone(); }));
  std::vector<AnsiString> texts;
  for (const auto& b : boxes->Boxes()) texts.push_back(b.text);
  EXPECT_EQ(texts, c.boxes);
}

INSTANTIATE_TEST_SUITE_P(
    Firms, DueReminders,
    ::testing::Values(ReminderCase{"Firm101", "zuser", "zpass", false, {kAgreement, kTriParty}},
                      ReminderCase{"Firm102", "quser", "qpass", false, {kAgreement, kTriParty}},
                      ReminderCase{"Firm102Repurchased", "quser", "qpass", true, {kAgreement}},
                      ReminderCase{"Firm103", "tuser", "tpass", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
