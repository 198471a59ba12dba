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

class AdminTest : public ::testing::Test {
 protected:
  void SetUp() override { Start("xuser"); }
  void TearDown() override { Stop(); }

  // Logs the session of user in; the initial data says his trader, type and participant.
  void Start(const char* user) {
    Stop();
    ResetClientSettings();
    boxes = std::make_unique<ScopedMessageRecorder>();
    exsim::Options o;
    o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
    o.startPushGenerator = false;
    sim = std::make_unique<exsim::Server>(o);
    sim->Start();
    me = sim->scenario().FindTrader(user);
    ASSERT_NE(me, nullptr);
    SetHttpParameter(sim->OpenSession(user), user, "127.0.0.1", sim->Port(), 443, "1234", 5, "");
    LoginUserName = user;
    BaseData().Load(sim->scenario().codeTables);
    for (auto& t : InitData.Texts) t.clear();
    InitData.TraderInfo() = me->id + "~" + me->name + "~" + me->type;
    const exsim::Participant* firm = sim->scenario().FindParticipant(me->participant);
    InitData.ParticipantInfo() = me->participant + "~" + (firm ? firm->name : AnsiString());
    InitData.UserRole() = me->role.empty() ? me->type : me->role;
    InitData[6] = "O~5~5~5~~6";
    if (!WindowManager) WindowManager = new CWindowManager();
  }
  void Stop() {
    if (!sim) return;
    THttpClient::WaitForStoppedSessions();
    sim->Stop();
    sim.reset();
    boxes.reset();
  }
  std::vector<AnsiString> Texts() const {
    std::vector<AnsiString> out;
    for (const auto& b : (*boxes)->Boxes()) out.push_back(b.text);
    return out;
  }
  AnsiString LastCmd() const { return sim->Requests().back().cmd; }

  std::unique_ptr<exsim::Server> sim;
  std::unique_ptr<ScopedMessageRecorder> boxes;
  const exsim::Trader* me = nullptr;
};
