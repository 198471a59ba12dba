// The terminal's memory over a live market: a trader logged in with the default layout (the
// windows the terminal opens at login, shown) while the exchange runs its push schedule and its
// market timeline (the default scenario's: a step every 3 seconds on which the counterparties
// requote and deal). The exchange runs in a process of its own, so that only the terminal's
// memory is read: the bytes its allocator has in use after giving back what it can, once a
// minute (the least of five readings a second apart), with the per-thread caches off (the
// program starts itself again so).
//
// Figures: the growth per minute over the first minutes, over the last ones and after the tenth
// (goal: it levels off within 10 minutes), and of it the day's deals the market window keeps
// (every deal of the day in its lists, which its day file reads, their numbers, and each
// security's deals for its charts: the bytes of their blocks as the allocator takes them); the
// baseline is the same terminal with its windows hidden, which takes the same pushes and draws
// nothing (a minimized window still draws on the offscreen platform). AMBREL_BENCH_MINUTES sets
// the run's length (default 14); the two runs may go at once, each in a program of its own
// (--benchmark_filter=shown:1, =shown:0), each with its exchange.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchApp.h"
#include "CASecurity.h"
#include "DLLLoader.h"
#include "Functions.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Login.h"
#include "ShellSettings.h"
#include "Synchronizer.h"
#include "exsim.h"
#include "frmLogin.h"
#include "frmMain.h"
#include "frmTradeForm.h"
#include "gbk.h"
#include "heap_in_use.h"
#include "testcerts.h"

namespace {

int exchangePort = 0;
QTemporaryDir* base = nullptr;


// The exchange in a child process, ended with this one; returns its port.
int StartExchange(const std::string& scenario, const std::string& loginKey) {
  int fds[2];
  if (pipe(fds) != 0) return 0;
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(fds[0]);
    exsim::Options o;
    o.date = "scenario";
    o.scenarioDir = scenario;
    o.pushWaitingAtLogin = false;
    o.loginKeyFile = loginKey;
    o.keepRequests = 0;
    exsim::Server sim(o);
    sim.Start();
    const int port = sim.Port();
    if (write(fds[1], &port, sizeof port) != sizeof port) _exit(1);
    for (;;) pause();
  }
  close(fds[1]);
  int port = 0;
  if (read(fds[0], &port, sizeof port) != sizeof port) port = 0;
  close(fds[0]);
  return port;
}

// The bytes the allocator takes for a block of n: its header beside them, in steps of 16.
size_t Block(size_t n) { return n ? std::max<size_t>(32, (n + 8 + 15) & ~size_t(15)) : 0; }

size_t TextBytes(const AnsiString& text) {
  return text.capacity() > 15 ? Block(text.capacity() + 1) : 0;  // a short text lives in its string
}

// The bytes of the day's deals the market window keeps, with the allocator's share of each
// block: their texts in the lists, their places and numbers, and each security's chart deals.
double DayDealBytes() {
  // A node of a red-black tree: its links and colour (32 bytes) before the value.
  constexpr size_t kTreeNode = 32;
  size_t bytes = 0;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* market = qobject_cast<TTradeForm*>(w)) {
      for (const auto* list : {&market->AllDeals, &market->SFDeals}) {
        bytes += Block(list->capacity() * sizeof(AnsiString));
        for (const AnsiString& deal : *list) bytes += TextBytes(deal);
      }
      bytes += Block(market->CurbDeals.capacity() * sizeof(uint32_t)) +
               Block(market->FileDeals.capacity() * sizeof(uint32_t));
      for (const AnsiString& number : market->DealNumbers)
        bytes += Block(kTreeNode + sizeof(AnsiString)) + TextBytes(number);
      for (const auto& [code, deals] : market->DealMap)
        bytes += Block(kTreeNode + sizeof(std::pair<const std::string, std::vector<TStockDeal>>)) + TextBytes(code) +
                 Block(deals.capacity() * sizeof(TStockDeal));
    }
  return static_cast<double>(bytes);
}

void BM_TerminalMemoryOverLiveMarket(benchmark::State& state) {
  const char* set = std::getenv("AMBREL_BENCH_MINUTES");
  const int minutes = std::max(4, set ? std::atoi(set) : 14);
  for (auto _ : state) {
    ResetClientSettings();
    TSynchronizer::Restart();
    BaseFolder = DataFolder = ToGbk(base->path());
    ShellSettings = TShellSettings();
    ResetCABuffers();
    tagContext = TagContext();
    for (auto& t : InitData.Texts) t.clear();
    TMainForm::RemindDueRepos = false;
    const int port = exchangePort;
    TMainForm::RunLogin = [port](TLoginForm& f) {
      f.rbUseDB->click();
      f.edtUserName->setText(QStringLiteral("zuser"));
      f.edtDbPwd->setText(QStringLiteral("zpass"));
      f.edtSrvAddr->setText(QStringLiteral("127.0.0.1"));
      f.edtSrvPort->setText(QString::number(port));
      QTimer::singleShot(0, &f, [&f] { f.btnLogin->click(); });
      f.exec();
    };
    auto form = std::make_unique<TMainForm>();
    QCoreApplication::processEvents();
    if (!form->loginOk) {
      state.SkipWithError("the login failed");
      break;
    }
    if (state.range(0) == 0)
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->hide();
    QCoreApplication::processEvents();
    // from the end of the first minute, when the windows have filled with the day so far
    std::vector<double> held, deals;
    // A reading is the least of five a second apart at the minute's end: a push the pull thread
    // or a window holds while it works is no memory kept.
    auto run = [](int ms) {
      QEventLoop loop;
      QTimer::singleShot(ms, &loop, &QEventLoop::quit);
      loop.exec();
    };
    for (int m = 0; m <= minutes; ++m) {
      run(55000);
      double least = heapinuse::InUseBytes();
      for (int k = 0; k < 4; ++k) {
        run(1000);
        least = std::min(least, heapinuse::InUseBytes());
      }
      held.push_back(least);
      deals.push_back(DayDealBytes());
      fprintf(stderr, "minute %d: %.0f KiB in use, %.0f KiB the day's deals\n", m + 1, held.back() / 1024,
              deals.back() / 1024);
    }
    // held[m]: at the end of minute m + 1
    const int n = static_cast<int>(held.size()) - 1;
    const int early = std::min(3, n / 2);
    state.counters["first_minutes_KiB_per_min"] = (held[early] - held[0]) / 1024 / early;
    state.counters["last_minutes_KiB_per_min"] = (held[n] - held[n - early]) / 1024 / early;
    state.counters["after_10_min_KiB_per_min"] = n > 9 ? (held[n] - held[9]) / 1024 / (n - 9) : 0;
    state.counters["day_deals_after_10_min_KiB_per_min"] = n > 9 ? (deals[n] - deals[9]) / 1024 / (n - 9) : 0;
    state.counters["in_use_MB"] = held[n] / 1e6;
    state.counters["goal_KiB_per_min"] = 0;
    form->askBeforeClose = false;
    form.reset();
    TSynchronizer::Shutdown();
    THttpClient::WaitForStoppedSessions();
  }
}
BENCHMARK(BM_TerminalMemoryOverLiveMarket)->Arg(1)->Arg(0)->ArgName("shown")->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  heapinuse::RestartWithoutThreadCaches(argv);
  // The exchange starts before the terminal's application and its threads.
  QTemporaryDir dir;
  base = &dir;
  const testcerts::PrivateNetwork& net = testcerts::PrivateNetworkCerts();
  setenv("AMBREL_CERT_STORE", net.store.c_str(), 1);
  testcerts::InstallServerCert(net, dir.path().toStdString());
  const std::string scenario = dir.path().toStdString() + "/scenario";
  std::filesystem::copy(EXSIM_DEFAULT_SCENARIO, scenario, std::filesystem::copy_options::recursive);
  exchangePort = StartExchange(scenario, net.login.keyPem);
  if (!exchangePort) {
    fprintf(stderr, "the exchange did not start\n");
    return 1;
  }
  BenchApp app(argc, argv);
  app.Run(argc, argv);
  return 0;
}
