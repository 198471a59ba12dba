// The simulator of a window test that makes its window directly: the default scenario in
// process without its push schedule, a session of one scenario user set up as the client's,
// the code tables loaded and every message box recorded instead of waited on.
#pragma once

#include <functional>
#include <memory>

#include "BaseData.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "WindowManager.h"
#include "exsim.h"

// Starts the simulator for user; tune sets up commands before the server starts. quiet
// receives the recorder of the message boxes.
inline std::unique_ptr<exsim::Server> StartWindowSim(const char* user, std::unique_ptr<ScopedMessageRecorder>& quiet,
                                                     const std::function<void(exsim::Server&)>& tune = {}) {
  ResetClientSettings();
  quiet = std::make_unique<ScopedMessageRecorder>();
  exsim::Options o;
  o.date = "scenario";  // the day the scenario is written for: its dates as they stand
  o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
  o.startPushGenerator = false;
  auto sim = std::make_unique<exsim::Server>(o);
  if (tune) tune(*sim);
  sim->Start();
  SetHttpParameter(sim->OpenSession(user), user, "127.0.0.1", sim->Port(), 443, "1234", 5, "");
  LoginUserName = user;
  BaseData().Load(sim->scenario().codeTables);
  if (!WindowManager) WindowManager = new CWindowManager();
  return sim;
}

// Stops what StartWindowSim started, once the client's sessions have stopped.
inline void StopWindowSim(std::unique_ptr<exsim::Server>& sim, std::unique_ptr<ScopedMessageRecorder>& quiet) {
  if (!sim) return;
  THttpClient::WaitForStoppedSessions();
  sim->Stop();
  sim.reset();
  quiet.reset();
}
