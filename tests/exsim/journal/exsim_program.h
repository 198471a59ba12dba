// The exsim program on given ports with a test's scenario copy and journal, its output in a
// file; killed with -9 or stopped as scripts/run stops it, or run to its end when its start is
// refused.
#pragma once

#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "wait_bound.h"

class ExsimProgram {
 public:
  // until: the test's wait on a condition (by default one that looks again every 10 ms).
  using Until = std::function<bool(const std::function<bool()>&)>;
  ExsimProgram(std::vector<std::string> args, std::string log, Until until = {})
      : args_(std::move(args)), log_(std::move(log)), until_(until ? std::move(until) : Until(Pausing)) {}
  ~ExsimProgram() { Stop(SIGTERM); }
  // Started and listening on port; false when it did not come up.
  bool Start(int port) {
    Spawn();
    return until_([&] {
      httplib::Client http("127.0.0.1", port);
      http.set_connection_timeout(0, 200000);
      return static_cast<bool>(http.Get("/jyapp.ver"));
    });
  }
  // Started and run to its end (a start refused); its exit status, -1 when it did not end.
  int Run() {
    Spawn();
    int status = 0;
    const bool ended = until_([&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
    if (!ended) {
      Stop(SIGKILL);
      return -1;
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void Stop(int signal) {
    if (pid_ <= 0) return;
    kill(pid_, signal);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  std::string Output() const {
    std::ifstream in(log_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  static bool Pausing(const std::function<bool()>& done) { return testwait::UntilPausing(done); }
  void Spawn() {
    pid_ = fork();
    if (pid_ == 0) {
      const int out = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
      std::vector<char*> argv{const_cast<char*>(EXSIM_BINARY)};
      for (std::string& a : args_) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(EXSIM_BINARY, argv.data());
      _exit(127);
    }
  }
  std::vector<std::string> args_;
  std::string log_;
  Until until_;
  pid_t pid_ = -1;
};
