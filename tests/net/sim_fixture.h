// The exchange simulator on loopback and a session logged in to it, as the client tests use them.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "HttpClient.h"
#include "HttpParameter.h"
#include "Synchronizer.h"
#include "exsim.h"

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClientSettings();
    TSynchronizer::Restart();
  }
  void TearDown() override {
    // Sessions stopped in the middle of a pass are freed once no call waits for this thread.
    TSynchronizer::Shutdown();
    THttpClient::WaitForStoppedSessions();
    TSynchronizer::Restart();
    if (sim) sim->Stop();
  }
  // Starts the default scenario without its push generator; tune sets up the scenario and the
  // commands before the server starts.
  void StartSim(const std::function<void(exsim::Server&)>& tune = {}) {
    exsim::Options o;
    o.date = "scenario";  // the day the scenario is written for: its dates as they stand
    o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
    o.startPushGenerator = false;
    sim = std::make_unique<exsim::Server>(o);
    if (tune) tune(*sim);
    sim->Start();
  }
  // Logs the process in as the login does, so that requests carry a session.
  void LogIn(const AnsiString& user = "zuser") {
    AnsiString sid = sim->OpenSession(user);
    LoginUserName = user;
    SetHttpParameter(sid, user, "127.0.0.1", sim->Port(), 443, "1234", 5, "");
  }

  std::unique_ptr<exsim::Server> sim;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
