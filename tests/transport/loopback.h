// A cpp-httplib server on an ephemeral loopback port, run on its own thread for one test.
#pragma once

#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

class Loopback {
 public:
  Loopback() : server_(std::make_unique<httplib::Server>()) {}
  Loopback(const std::string& cert, const std::string& key, const std::string& clientCa = {})
      : server_(std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str(),
                                                     clientCa.empty() ? nullptr : clientCa.c_str())) {}
  ~Loopback() { Stop(); }

  httplib::Server& server() { return *server_; }
  int Start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    // The socket is bound before the thread exists, so the port is known by now; the loop below
    // holds the caller until the server runs.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port_;
  }
  void Stop() {
    // Not joinable before Start() or after an earlier Stop(), so a repeated Stop() does nothing.
    if (thread_.joinable()) {
      server_->stop();
      thread_.join();
    }
  }
  int port() const { return port_; }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};
