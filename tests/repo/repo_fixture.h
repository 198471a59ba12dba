// The agreement repo window tests: the simulator in process for one scenario user, whose
// initial data (trader, participant, accounts, securities, traders, trading dates) the
// fixture writes as the login would.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "HttpParameter.h"
#include "Messages.h"
#include "TradeDeclearPledges.h"
#include "exsim.h"
#include "window_sim.h"

inline void RepoInitData(exsim::Server& sim, const char* user) {
  const exsim::Scenario& s = sim.scenario();
  const exsim::Trader* t = s.FindTrader(user);
  ASSERT_NE(t, nullptr);
  for (auto& text : InitData.Texts) text.clear();
  InitData.TraderInfo() = t->id + "~" + t->name + "~" + t->type;
  const exsim::Participant* p = s.FindParticipant(t->participant);
  InitData.ParticipantInfo() = t->participant + "~" + (p ? p->name : AnsiString()) + "~" + (p ? p->type : AnsiString());
  for (const auto& [account, unit] : t->accounts)
    InitData.AccountList() += (InitData.AccountList().empty() ? "" : "^") + account + "~" + unit;
  InitData.DefaultAccount() = t->defaultAccount;
  for (const auto& sec : s.securities) {
    AnsiString r;
    for (size_t i = 0; i < sec.size(); ++i) r += (i ? "~" : "") + sec[i];
    InitData.BondList() += (InitData.BondList().empty() ? "" : "^") + r;
  }
  for (const exsim::Trader& o : s.traders)
    InitData.TraderList() += (InitData.TraderList().empty() ? "" : "^") + o.id + "~" + o.name;
  InitData.InitPart14() = s.initParts.at(14);
  InitData.UserRole() = t->role.empty() ? t->type : t->role;
}

inline int PledgeCount(TXMLGrid* grid) { return static_cast<int>(PledgeCells(grid).size()); }

class RepoTest : public ::testing::Test {
 protected:
  void SetUp() override { Start("zuser"); }
  void TearDown() override { StopWindowSim(sim, boxes); }
  void Start(const char* user) {
    StopWindowSim(sim, boxes);
    sim = StartWindowSim(user, boxes);
    RepoInitData(*sim, user);
    me = sim->scenario().FindTrader(user);
  }
  std::vector<exsim::Request> Sent(const char* cmd) const {
    std::vector<exsim::Request> out;
    for (const auto& r : sim->Requests())
      if (r.cmd == cmd) out.push_back(r);
    return out;
  }
  AnsiString LastBox() const { return (*boxes)->Boxes().empty() ? AnsiString() : (*boxes)->Boxes().back().text; }
  // The message a step refuses with: what it raises, else the last box it showed.
  AnsiString Refusal(const std::function<void()>& step) {
    (*boxes)->Clear();
    try {
      step();
    } catch (const std::exception& e) {
      return ExceptionMessage(e);
    }
    return LastBox();
  }

  std::unique_ptr<exsim::Server> sim;
  std::unique_ptr<ScopedMessageRecorder> boxes;
  const exsim::Trader* me = nullptr;
};
