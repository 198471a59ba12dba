// Shared fixture: the simulator on an ephemeral loopback port with the default scenario,
// its push schedule off, and a client that posts form fields as the terminal does.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "codec.h"
#include "exsim.h"
#include "wait_bound.h"

// Waits until done() holds, looking again every 10 ms; false when it still does not after the
// bound of a hang (not a timing assertion).
template <class Done>
bool Until(Done done) {
  return testwait::UntilPausing(done);
}

class ExsimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exsim::Options o;
    o.date = RunDay();
    o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
    o.startPushGenerator = false;
    server = std::make_unique<exsim::Server>(o);
    Configure(*server);
    server->Start();
    client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
    client->set_read_timeout(5, 0);
  }
  void TearDown() override { server->Stop(); }
  virtual void Configure(exsim::Server&) {}
  // The run's day: by default the day the scenario is written for, its dates as they stand.
  virtual std::string RunDay() const { return "scenario"; }

  // A POST of the standard fields; msg is the request text, encoded unless raw.
  httplib::Result Post(const std::string& path, const exsim::AnsiString& text,
                       exsim::Fields extra = {}, const std::string& sid = "", bool raw = false) {
    std::string msg = raw ? text : exsim::EncodeMsg(text);
    exsim::Fields f = extra;
    f.emplace_back("msg", msg);
    f.emplace_back("sid", sid.empty() ? session : sid);
    f.emplace_back("request_id", "4242");
    f.emplace_back("_dessort", "0");
    if (!msg.empty() && msg != "0") f.emplace_back("_md5data", exsim::RequestDigest(msg));
    f.emplace_back("_uid", "");
    return client->Post(("/" + path).c_str(), exsim::BuildForm(f),
                        "application/x-www-form-urlencoded");
  }
  // The reply text as the terminal reads it.
  exsim::AnsiString Text(const httplib::Result& r) {
    EXPECT_TRUE(r);
    if (!r) return "";
    EXPECT_EQ(r->status, 200);
    auto text = exsim::DecodeReply(r->get_header_value("Content-Type"), r->body);
    EXPECT_TRUE(text.has_value());
    return text.value_or("");
  }
  // Logs in as a trader in private-network mode and keeps the session id.
  exsim::AnsiString Login(const std::string& user, const std::string& md5pw) {
    auto r = Post("zqbjsecurity/login.lg", user + "," + md5pw + ",NO MAC!,1,12345678,1,sreserve",
                  {{"caflag", "N"}, {"cert", ""}}, "abc", true);
    exsim::AnsiString reply = Text(r);
    size_t p = reply.find("SessionID=\"");
    if (p != std::string::npos) session = reply.substr(p + 11, reply.find('"', p + 11) - p - 11);
    return reply;
  }

  std::unique_ptr<exsim::Server> server;
  std::unique_ptr<httplib::Client> client;
  std::string session = "abc";
};

// MD5 (lower-case hex) of the scenario's password "zpass" of trader zuser.
inline const char* kZpassMd5 = "dd2e8281191d777770898e9e34ac2ce1";

// The records of a channel's poll item (after its 14 digits).
inline std::vector<std::string> PollRecords(const std::string& item) {
  return item.size() > 14 ? exsim::Split(item.substr(14), '^') : std::vector<std::string>();
}

// The options of a run of the default scenario on a day (yyyymmdd, or "scenario") at a time
// (empty: none given), its market timeline off.
inline exsim::Options RunOn(const std::string& day, const std::string& time = "") {
  exsim::Options o;
  o.date = day;
  o.time = time;
  o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
  o.startPushGenerator = false;
  return o;
}
