// The administration windows against an in-process simulator, for a user whose session the
// test opens itself.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

#include "BaseData.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "commands.h"
#include "exsim.h"
#include "gbk.h"
#include "window_sim.h"

class AdminTest : public ::testing::Test {
 protected:
  void SetUp() override { Start("xuser"); }
  void TearDown() override { Stop(); }

  // Logs the session of user in; the initial data says his trader, type and participant.
  void Start(const char* user) {
    Stop();
    sim = StartWindowSim(user, boxes);
    me = sim->scenario().FindTrader(user);
    ASSERT_NE(me, nullptr);
    for (auto& t : InitData.Texts) t.clear();
    InitData.TraderInfo() = me->id + "~" + me->name + "~" + me->type;
    const exsim::Participant* firm = sim->scenario().FindParticipant(me->participant);
    InitData.ParticipantInfo() = me->participant + "~" + (firm ? firm->name : AnsiString());
    InitData.UserRole() = me->role.empty() ? me->type : me->role;
    InitData.SystemStatus() = "O~5~5~5~~6";
  }
  void Stop() { StopWindowSim(sim, boxes); }
  std::vector<AnsiString> Texts() const {
    std::vector<AnsiString> out;
    for (const auto& b : (*boxes)->Boxes()) out.push_back(b.text);
    return out;
  }
  AnsiString LastCmd() const { return sim->TradersRequests().back().cmd; }

  std::unique_ptr<exsim::Server> sim;
  std::unique_ptr<ScopedMessageRecorder> boxes;
  const exsim::Trader* me = nullptr;
};
