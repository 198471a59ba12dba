// exsim --port N --scenario DIR [--date yyyymmdd|scenario] [--time hh:mm:ss] [--https-port M --cert F --key F [--client-ca F] [--login-key F]]
//       [--compress] [--fault kind:path:times[:arg]]...   (faults: control.h)
#include <malloc.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "control.h"
#include "exsim.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }

int Usage() {
  std::cerr << "usage: exsim --port N --scenario DIR [--date yyyymmdd|scenario] [--time hh:mm:ss]"
               " [--https-port M --cert FILE --key FILE"
               " [--client-ca FILE] [--login-key FILE]] [--compress]"
               " [--fault kind:path:times[:arg]]...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // One heap for every thread: the request workers' frees then serve every worker's next
  // requests, and the pages a run has once touched are not spread over a heap per thread that
  // each keeps for itself.
  mallopt(M_ARENA_MAX, 1);
  exsim::Options options;
  options.log = &std::cout;
  options.keepRequests = 0;  // beside a terminal, for as long as it runs: no request kept
  options.scenarioDir = EXSIM_DEFAULT_SCENARIO;
  bool compress = false;
  std::vector<exsim::Fault> faults;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
      return argv[++i];
    };
    try {
      if (a == "--port") options.port = std::stoi(value());
      else if (a == "--https-port") options.httpsPort = std::stoi(value());
      else if (a == "--cert") options.certFile = value();
      else if (a == "--key") options.keyFile = value();
      else if (a == "--client-ca") options.clientCaFile = value();
      else if (a == "--login-key") options.loginKeyFile = value();
      else if (a == "--scenario") options.scenarioDir = value();
      else if (a == "--date") options.date = value();
      else if (a == "--time") options.time = value();
      else if (a == "--compress") compress = true;
      else if (a == "--fault") {
        std::string error;
        std::optional<exsim::Fault> f = exsim::ParseFaultSpec(exsim::Utf8ToGbk(value()), &error);
        if (!f) throw std::invalid_argument(error);
        faults.push_back(*f);
      }
      else return Usage();
    } catch (const std::exception& e) {
      std::cerr << "exsim: " << e.what() << "\n";
      return Usage();
    }
  }
  if (options.httpsPort >= 0 && (options.certFile.empty() || options.keyFile.empty())) {
    std::cerr << "exsim: --https-port needs --cert and --key\n";
    return 2;
  }
  try {
    exsim::Server server(options);
    server.SetCompression(compress);
    for (const exsim::Fault& f : faults) server.AddFault(f);
    server.Start();
    std::cout << "exsim: trading day " << server.Clock().NowIso() << ", http on 127.0.0.1:" << server.Port()
              << std::endl;
    if (server.HttpsPort() > 0)
      std::cout << "exsim: https on 127.0.0.1:" << server.HttpsPort()
                << (options.clientCaFile.empty() ? "" : " (client certificate required)") << std::endl;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!stopRequested) pause();
    server.Stop();
  } catch (const std::exception& e) {
    std::cerr << "exsim: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
