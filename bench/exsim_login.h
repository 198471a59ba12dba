// A terminal's login to the simulator, as the terminal posts it, for the simulator's benchmarks.
#pragma once

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "codec.h"
#include "exsim.h"

namespace benchlogin {

// The login request of a scenario trader in private-network mode.
inline std::string LoginForm(const exsim::Trader& trader) {
  std::string digest = exsim::Md5Hex(trader.password);
  std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::string msg = trader.user + "," + digest + ",NO MAC!,1,12345678,1,sreserve";
  return exsim::BuildForm({{"caflag", "N"}, {"cert", ""}, {"msg", msg}, {"sid", "abc"}, {"request_id", "1"},
                           {"_dessort", "0"}, {"_md5data", exsim::RequestDigest(msg)}, {"_uid", ""}});
}

// Whether the login was answered with a session, on a connection of its own.
inline bool Login(exsim::Server& sim, const std::string& form) {
  httplib::Client http("127.0.0.1", sim.Port());
  http.set_read_timeout(30, 0);
  auto r = http.Post("/zqbjsecurity/login.lg", form, "application/x-www-form-urlencoded");
  const std::string reply = r ? exsim::DecodeReply(r->get_header_value("Content-Type"), r->body).value_or("") : "";
  return r && r->status == 200 && reply.find("SessionID") != std::string::npos;
}

// The session of a scenario trader's login; empty when it was refused.
inline std::string SessionOf(exsim::Server& sim, const char* user) {
  httplib::Client http("127.0.0.1", sim.Port());
  auto r = http.Post("/zqbjsecurity/login.lg", LoginForm(*sim.scenario().FindTrader(user)),
                     "application/x-www-form-urlencoded");
  const std::string reply = r ? exsim::DecodeReply(r->get_header_value("Content-Type"), r->body).value_or("") : "";
  const size_t at = reply.find("SessionID=\"");
  return at == std::string::npos ? "" : reply.substr(at + 11, reply.find('"', at + 11) - at - 11);
}

// The login forms of the scenario's traders who may log in (the scenario suspends some).
inline std::vector<std::string> LoginForms(exsim::Server& sim) {
  std::vector<std::string> forms;
  for (const exsim::Trader& t : sim.scenario().traders)
    if (!t.answers && Login(sim, LoginForm(t))) forms.push_back(LoginForm(t));
  sim.DropSessions();
  return forms;
}

}  // namespace benchlogin
