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
#include "ServletPaths.h"
#include "TextFields.h"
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

  // Logs the session of user in; the initial data is the exchange's for him, asked for as the
  // terminal asks for it after its login (his trader, type, participant, the system status...).
  void Start(const char* user) {
    Stop();
    sim = StartWindowSim(user, boxes);
    me = sim->scenario().FindTrader(user);
    ASSERT_NE(me, nullptr);
    for (auto& t : InitData.Texts) t.clear();
    THttpClient init;
    init.SetParameter("UserName", user);
    ASSERT_TRUE(init.SendForm(servlet::kInitData, ""));
    AnsiString work = init.GetResult();
    ASSERT_FALSE(work.empty());
    for (int part = 1; part <= 17; ++part) InitData.Part(part) = CutFirstField(work, "|");
    // the role the login's reply names
    InitData.UserRole() = me->role.empty() ? me->type : me->role;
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
