// Requests against loopback servers: replies, failures and how they are reported, asynchronous
// sends, the veto, proxies that ask for credentials, the pull loop and downloads.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include <sys/syscall.h>

#include "Vesk.h"
#include "ports.h"
#include "loopback.h"

namespace {

using namespace std::chrono_literals;

// What the callbacks saw; one test at a time uses it.
struct Seen {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::string> events;  // "in:<reply>", "ex:<code>", "out", "proxy"
  std::thread::id thread;
  bool veto = false;
  std::string proxyUser, proxyPassword;

  void Add(std::string e) {
    std::lock_guard g(lock);
    events.push_back(std::move(e));
    thread = std::this_thread::get_id();
    changed.notify_all();
  }
  bool WaitFor(size_t n, std::chrono::milliseconds limit = 60000ms) {  // the bound of a hang
    std::unique_lock l(lock);
    return changed.wait_for(l, limit, [&] { return events.size() >= n; });
  }
  std::vector<std::string> Events() {
    std::lock_guard g(lock);
    return events;
  }
} seen;

void OnIn(HTTPHANDLE h) {
  seen.Add("in:" + std::string(HttpGetResult(h), HttpGetResultLen(h)));
}
void OnOut(HTTPHANDLE h) {
  seen.Add("out");
  if (seen.veto) HttpSetArg(h, "_ondataout_error", 1);
}
void OnException(HTTPHANDLE h) { seen.Add("ex:" + std::to_string(HttpGetArg(h, "errorCode"))); }
void OnProxy(HTTPHANDLE h) {
  seen.Add("proxy");
  HttpSetArg(h, "proxy_user", reinterpret_cast<intptr_t>(seen.proxyUser.c_str()));
  HttpSetArg(h, "proxy_password", reinterpret_cast<intptr_t>(seen.proxyPassword.c_str()));
}


// Whether a thread of this process sleeps (waits on a lock, a condition or a read): its state in
// /proc is S or D.
bool Asleep(long tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && (text[close + 2] == 'S' || text[close + 2] == 'D');
}

// A gate that a server handler waits at until the test opens it: the slow server answers when
// the test has done what it meant to do while the request was out.
struct Gate {
  std::mutex lock;
  std::condition_variable changed;
  bool reached = false, open = false;

  void Pass() {
    std::unique_lock l(lock);
    reached = true;
    changed.notify_all();
    changed.wait(l, [&] { return open; });
  }
  bool WaitReached(std::chrono::milliseconds limit = 60000ms) {  // the bound of a hang
    std::unique_lock l(lock);
    return changed.wait_for(l, limit, [&] { return reached; });
  }
  void Open() {
    std::lock_guard g(lock);
    open = true;
    changed.notify_all();
  }
};

class Send : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      std::lock_guard g(seen.lock);
      seen.events.clear();
      seen.veto = false;
    }
    unsetenv("http_proxy");
    unsetenv("HTTP_PROXY");
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    auto& s = server.server();
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_param_value("text"), "g/0;charset=GBK");
    });
    s.Post("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      if (res.status / 100 == 3) res.set_header("Location", "/echo");
      res.set_content("refused", "text/html");
    });
    s.Post("/size/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1]), 'r'), "text/html");
    });
    s.Post("/slow", [this](const httplib::Request&, httplib::Response& res) {
      slow.Pass();
      res.set_content("late", "text/html");
    });
    auto cut = [](const httplib::Request&, httplib::Response& res) {
      // Promises 1000 bytes and closes after 10.
      res.set_content_provider(1000, "text/html", [](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset > 0) return false;
        sink.write("0123456789", 10);
        return true;
      });
    };
    s.Post("/cut", cut);
    s.Get("/cut", cut);
    s.Get("/file", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("downloaded bytes", "application/octet-stream");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    s.Post("/count", [this](const httplib::Request&, httplib::Response& res) {
      posts++;
      res.set_content("n", "text/html");
    });
    s.Post("/other", [this](const httplib::Request&, httplib::Response& res) {
      others++;
      res.set_content("o", "text/html");
    });
    port = server.Start();
    CreateHttp(&h);
    HttpInit(h, "127.0.0.1", port, 0);
    HttpSetArg(h, "OnDataIn", reinterpret_cast<intptr_t>(&OnIn));
    HttpSetArg(h, "OnDataOut", reinterpret_cast<intptr_t>(&OnOut));
    HttpSetArg(h, "OnException", reinterpret_cast<intptr_t>(&OnException));
  }
  void TearDown() override {
    slow.Open();  // a request still held answers, so that the session and the server can end
    FreeHttp(h);
  }
  std::string Temp(const std::string& name) {
    std::string dir = ::testing::TempDir() + "vesk-send-" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    return dir + "/" + name;
  }
  static std::string Read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  Loopback server;
  int port = 0;
  HTTPHANDLE h = nullptr;
  std::atomic<int> posts{0}, others{0};
  Gate slow;  // the slow server answers once the test opens it
};

TEST_F(Send, ReplyEndIsTrimmedAndContentTypeKept) {
  const std::pair<std::string, std::string> cases[] = {
      {"abc\r\n", "abc"},
      {"abc\n\r\n", "abc"},
      {"abc\r\n\r\n", "abc\r"},
      {"abc\r", "abc"},
      {"\n", ""},
      {"", ""},
  };
  for (const auto& [reply, delivered] : cases) {
    { std::lock_guard g(seen.lock); seen.events.clear(); }
    HttpSetParameter(h, "text", reply.c_str());
    ASSERT_EQ(HttpSend(h, "/echo"), 0);
    EXPECT_EQ(seen.Events(), (std::vector<std::string>{"out", "in:" + delivered})) << reply;
  }
  EXPECT_STREQ(reinterpret_cast<const char*>(HttpGetArg(h, "contentType")), "g/0;charset=GBK");
}

TEST_F(Send, FailuresReachTheCallbackThenTheResult) {
  struct Case {
    const char* path;
    int code;
  } cases[] = {
      {"/status/404", 404},
      {"/status/500", 500},
      {"/status/302", 302},  // never followed
      {"/cut", 12030},       // the body broke off: not a reply
  };
  for (const auto& c : cases) {
    { std::lock_guard g(seen.lock); seen.events.clear(); }
    EXPECT_EQ(HttpSend(h, c.path), c.code) << c.path;
    EXPECT_EQ(seen.Events(), (std::vector<std::string>{"out", "ex:" + std::to_string(c.code)})) << c.path;
  }
}

TEST_F(Send, ClosedPortGivesCannotConnect) {
  HttpInit(h, "127.0.0.1", ClosedPort(), 0);
  HttpSetArg(h, "OnException", reinterpret_cast<intptr_t>(&OnException));
  EXPECT_EQ(HttpSend(h, "/echo"), 12029);
  EXPECT_EQ(seen.Events(), (std::vector<std::string>{"ex:12029"}));
}

TEST_F(Send, UnknownHostGivesNameNotResolved) {
  HttpInit(h, "no-such-host.invalid", 80, 0);
  EXPECT_EQ(HttpSend(h, "/echo"), 12007);
}

TEST_F(Send, SilentServerTimesOut) {
  HttpSetArg(h, "timeoutSecs", 1000);
  EXPECT_EQ(HttpSend(h, "/slow"), 12002);  // the server answers only when the test is over
}

TEST_F(Send, ReplyBeyondTheBufferFailsUnlessHuge) {
  EXPECT_EQ(HttpSend(h, "/size/102399"), 0);
  EXPECT_EQ(HttpSend(h, "/size/102400"), VESK_ERR_BUFFER);
  HttpSetArg(h, "isHuge", 1);
  EXPECT_EQ(HttpSend(h, "/size/2000000"), 0);
  HttpSetArg(h, "isHuge", 0);
  HttpSetArg(h, "MAX_BUF_LEN", 11);
  EXPECT_EQ(HttpSend(h, "/size/10"), 0);
  EXPECT_EQ(HttpSend(h, "/size/11"), VESK_ERR_BUFFER);
  HttpSetArg(h, "MAX_BUF_LEN", 102400);
}

TEST_F(Send, VetoSkipsTheRequest) {
  seen.veto = true;
  EXPECT_EQ(HttpSend(h, "/count"), 0);
  EXPECT_EQ(posts, 0);
  EXPECT_EQ(seen.Events(), (std::vector<std::string>{"out"}));
  seen.veto = false;
  EXPECT_EQ(HttpSend(h, "/count"), 0);
  EXPECT_EQ(posts, 1);
}

TEST_F(Send, AsynchronousSendReportsOnItsWorkerThread) {
  HttpSetArg(h, "isAsync", 1);
  HttpSetParameter(h, "text", "async");
  EXPECT_EQ(HttpSend(h, "/echo"), 0);
  ASSERT_TRUE(seen.WaitFor(2));
  EXPECT_EQ(seen.Events()[1], "in:async");
  EXPECT_NE(seen.thread, std::this_thread::get_id());

  { std::lock_guard g(seen.lock); seen.events.clear(); }
  EXPECT_EQ(HttpSend(h, "/status/500"), 0);
  ASSERT_TRUE(seen.WaitFor(2));
  EXPECT_EQ(seen.Events()[1], "ex:500");
}

// Each send is started as soon as the one before has answered, so that the ended sends are
// often reaped while their threads are still on their way out.
TEST_F(Send, AsynchronousSendsInARowAllEnd) {
  HttpSetArg(h, "isAsync", 1);
  HttpSetParameter(h, "text", "again");
  for (size_t i = 1; i <= 1500; ++i) {
    ASSERT_EQ(HttpSend(h, "/echo"), 0);
    ASSERT_TRUE(seen.WaitFor(2 * i)) << i;
  }
  EXPECT_EQ(seen.Events().back(), "in:again");
}

// The first reply's callback starts the next send and returns only once the next reply is being
// read: the first send ends while the next reply is read, and must leave that reply alone.
struct Overlap {
  std::mutex lock;
  std::condition_variable changed;
  bool secondIn = false;
  long firstThread = 0;  // the kernel's id of the first send's thread
} overlap;

void OnInOverlapping(HTTPHANDLE h) {
  const std::string reply(HttpGetResult(h), HttpGetResultLen(h));
  if (reply == "first") {
    overlap.firstThread = syscall(SYS_gettid);
    HttpSetParameter(h, "text", "second");
    HttpSend(h, "/echo");
    std::unique_lock l(overlap.lock);
    overlap.changed.wait_for(l, 5s, [] { return overlap.secondIn; });
    return;
  }
  {
    std::lock_guard g(overlap.lock);
    overlap.secondIn = true;
  }
  overlap.changed.notify_all();
  // The first send ends meanwhile: its thread is gone before this reply is read.
  const std::string firstThread = "/proc/self/task/" + std::to_string(overlap.firstThread);
  for (const auto end = std::chrono::steady_clock::now() + 5s;
       std::filesystem::exists(firstThread) && std::chrono::steady_clock::now() < end;)
    std::this_thread::yield();
  seen.Add(std::filesystem::exists(firstThread) ? "the first send did not end"
                                                : "in:" + std::string(HttpGetResult(h), HttpGetResultLen(h)));
}

TEST_F(Send, AnEndingSendLeavesTheNextRepliesAlone) {
  HttpSetArg(h, "OnDataIn", reinterpret_cast<intptr_t>(&OnInOverlapping));
  HttpSetArg(h, "isAsync", 1);
  HttpSetParameter(h, "text", "first");
  ASSERT_EQ(HttpSend(h, "/echo"), 0);
  ASSERT_TRUE(seen.WaitFor(3));
  EXPECT_EQ(seen.Events().back(), "in:second");
}

TEST_F(Send, FreeingDuringAnAsynchronousSendWaitsForIt) {
  HttpSetArg(h, "isAsync", 1);
  HttpSetArg(h, "timeoutSecs", 5000);
  EXPECT_EQ(HttpSend(h, "/slow"), 0);
  ASSERT_TRUE(slow.WaitReached());
  // The server answers once the freeing waits: the test's thread asleep in FreeHttp.
  const long self = syscall(SYS_gettid);
  std::atomic<bool> freeing{false};
  std::thread answer([&] {
    while (!freeing || !Asleep(self)) std::this_thread::yield();
    slow.Open();
  });
  freeing = true;
  FreeHttp(h);
  h = nullptr;
  answer.join();
  EXPECT_EQ(seen.Events().back(), "in:late");
}

// A proxy on loopback: answers 407 until it sees the credentials it wants.
class Proxy : public Send {
 protected:
  void SetUp() override {
    Send::SetUp();
    proxy.server().Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
      requests++;
      auto auth = req.get_header_value("Proxy-Authorization");
      if (!wanted.empty() && auth == wanted) {
        target = req.target;
        res.set_content("through", "text/html");
      } else {
        res.status = 407;
        res.set_header("Proxy-Authenticate", "Basic realm=\"proxy\"");
      }
    });
    proxy.Start();
    setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(proxy.port())).c_str(), 1);
    HttpSetArg(h, "OnGetProxyData", reinterpret_cast<intptr_t>(&OnProxy));
    HttpSetArg(h, "proxy_user", reinterpret_cast<intptr_t>(""));
  }
  void TearDown() override {
    unsetenv("http_proxy");
    Send::TearDown();
  }
  Loopback proxy;
  std::atomic<int> requests{0};
  std::string wanted, target;
};

TEST_F(Proxy, RefusingProxyIsAskedFiveTimesThenTheSendFails) {
  seen.proxyUser = "u";
  seen.proxyPassword = "p";
  EXPECT_EQ(HttpSend(h, "/echo"), 407);
  EXPECT_EQ(requests, 5);
  auto events = seen.Events();
  EXPECT_EQ(events.front(), "out");
  EXPECT_EQ(events.back(), "ex:407");
  EXPECT_EQ(std::count(events.begin(), events.end(), "proxy"), 1);  // only while no user is known
}

TEST_F(Proxy, CredentialsFromTheCallbackGetThrough) {
  seen.proxyUser = "trader";
  seen.proxyPassword = "secret";
  wanted = "Basic dHJhZGVyOnNlY3JldA==";
  HttpSetParameter(h, "text", "x");
  EXPECT_EQ(HttpSend(h, "/echo"), 0);
  EXPECT_EQ(requests, 2);
  EXPECT_EQ(target, "http://127.0.0.1:" + std::to_string(port) + "/echo");
  EXPECT_EQ(seen.Events(), (std::vector<std::string>{"out", "proxy", "in:through"}));
}

TEST_F(Send, PullLoopPollsOnItsIntervalUntilStopped) {
  HttpSetArg(h, "intervalSecs", 100);
  EXPECT_EQ(HttpPull(h, "/count"), 0);
  ASSERT_TRUE(seen.WaitFor(6));  // three passes: out, in
  HttpStop(h);
  // One loop runs per session: a new one starts only once the stopped one has ended. While the
  // new loop makes three passes of its own, the stopped one makes none.
  EXPECT_EQ(HttpPull(h, "/other"), 0);
  const int after = posts;
  EXPECT_GE(after, 3);
  for (const auto end = std::chrono::steady_clock::now() + 60s; others < 3 && std::chrono::steady_clock::now() < end;)
    std::this_thread::sleep_for(1ms);
  EXPECT_GE(others, 3);
  HttpStop(h);
  EXPECT_EQ(posts, after);
}

TEST_F(Send, PullLoopGoesOnAfterFailuresAndVetoes) {
  HttpInit(h, "127.0.0.1", ClosedPort(), 0);
  HttpSetArg(h, "OnDataOut", reinterpret_cast<intptr_t>(&OnOut));
  HttpSetArg(h, "OnException", reinterpret_cast<intptr_t>(&OnException));
  HttpSetArg(h, "intervalSecs", 50);
  HttpPull(h, "/count");
  ASSERT_TRUE(seen.WaitFor(6));
  HttpStop(h);
  auto events = seen.Events();
  EXPECT_EQ(events[1], "ex:12029");
  EXPECT_EQ(events[3], "ex:12029");

  seen.veto = true;
  HttpInit(h, "127.0.0.1", port, 0);
  HttpSetArg(h, "OnDataOut", reinterpret_cast<intptr_t>(&OnOut));
  HttpSetArg(h, "intervalSecs", 50);
  { std::lock_guard g(seen.lock); seen.events.clear(); }
  HttpPull(h, "/count");
  ASSERT_TRUE(seen.WaitFor(3));
  HttpStop(h);
  EXPECT_EQ(posts, 0);
}

TEST_F(Send, PullLoopReadsLargeRepliesWhateverTheBuffer) {
  HttpSetArg(h, "intervalSecs", 50);
  HttpPull(h, "/size/2000000");
  ASSERT_TRUE(seen.WaitFor(2));
  HttpStop(h);
  EXPECT_EQ(seen.Events()[1].size(), 3 + 2000000u);
}

TEST_F(Send, StopDuringThePauseStartsNoFurtherPass) {
  HttpSetArg(h, "intervalSecs", 60000);
  HttpPull(h, "/count");
  ASSERT_TRUE(seen.WaitFor(2));
  HttpStop(h);
  FreeHttp(h);  // returns once the loop has ended
  h = nullptr;
  EXPECT_EQ(posts, 1);
}

TEST_F(Send, DownloadReplacesTheFileOnlyWhenComplete) {
  std::string target = Temp("pattern.xls");
  std::ofstream(target) << "old template";
  std::string base = "http://127.0.0.1:" + std::to_string(port);
  EXPECT_EQ(HttpGetFile(h, (base + "/missing?123").c_str(), target.c_str()), 404);
  EXPECT_EQ(Read(target), "old template");
  EXPECT_EQ(HttpGetFile(h, (base + "/cut").c_str(), target.c_str()), 12030);
  EXPECT_EQ(Read(target), "old template");
  EXPECT_EQ(seen.Events(), (std::vector<std::string>{"ex:404", "ex:12030"}));
  EXPECT_EQ(HttpGetFile(h, (base + "/file").c_str(), target.c_str()), 0);
  EXPECT_EQ(Read(target), "downloaded bytes");

  std::string fresh = Temp("fresh.xls");
  EXPECT_EQ(HttpGetFile(h, (base + "/missing").c_str(), fresh.c_str()), 404);
  EXPECT_EQ(Read(fresh), "");
  EXPECT_EQ(HttpGetFile(h, ("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x").c_str(), fresh.c_str()),
            VESK_ERR_URL);
}

// A download killed on its way leaves its part beside the target: the next download of that
// target removes it, leaves the part of a download still running elsewhere, and leaves no part
// of its own, whether it succeeds or fails.
TEST_F(Send, DownloadClearsThePartsOfKilledDownloads) {
  const std::string target = Temp("parts.xls");
  std::filesystem::remove(target);
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  waitpid(dead, nullptr, 0);
  const std::string killed = target + ".part" + std::to_string(dead) + "-a1B2c3";
  const std::string running = target + ".part" + std::to_string(getppid()) + "-d4E5f6";
  const std::string other = target + ".partx";  // not a part of this kind
  for (const std::string& p : {killed, running, other}) std::ofstream(p) << "half";
  auto entries = [&] {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(target).parent_path()))
      if (e.path().filename().string().rfind("parts.xls", 0) == 0) names.insert(e.path().string());
    return names;
  };
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  EXPECT_EQ(HttpGetFile(h, (base + "/file").c_str(), target.c_str()), 0);
  EXPECT_EQ(Read(target), "downloaded bytes");
  EXPECT_EQ(entries(), (std::set<std::string>{target, running, other}));
  std::ofstream(killed) << "half";
  EXPECT_EQ(HttpGetFile(h, (base + "/cut").c_str(), target.c_str()), 12030);
  EXPECT_EQ(Read(target), "downloaded bytes");
  EXPECT_EQ(entries(), (std::set<std::string>{target, running, other}));
  for (const std::string& p : {target, running, other}) std::filesystem::remove(p);
}

TEST_F(Send, GetOfASessionPathReportsOnlyThroughItsResult) {
  std::string target = Temp("session.bin");
  EXPECT_EQ(HttpsGetFile(h, "/file", target.c_str()), 0);
  EXPECT_EQ(Read(target), "downloaded bytes");
  EXPECT_EQ(HttpsGetFile(h, "/missing", target.c_str()), 404);
  EXPECT_EQ(Read(target), "downloaded bytes");
  EXPECT_EQ(HttpGetArg(h, "errorCode"), 0);
  EXPECT_TRUE(seen.Events().empty());
}

}  // namespace
