// THttpClient::Send of a 1 KB request with a compressed 100 KB reply, against the bare transport
// doing the same exchange with the encoding done by hand: the same fields, the same digest, and
// the reply decoded into a room of the same 10 MB, not cleared, then taken as the result text.
// CPU time is the benchmark thread's: the client's side of the exchange, not the simulator's.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

#include "Base64.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "exsim.h"

namespace {

constexpr size_t kReplyRoom = 10485760;

exsim::Server& Sim() {
  static exsim::Server* sim = [] {
    exsim::Options o;
    o.date = "scenario";  // the day the scenario is written for: its dates as they stand
    o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
    o.startPushGenerator = false;
    auto* s = new exsim::Server(o);
    std::string reply;
    for (int i = 0; reply.size() < 100 * 1024; ++i)
      reply += std::to_string(100000 + i) + "~\xB9\xFA\xD5\xAE" + std::to_string(i % 97) + "~" + std::to_string(i * 7 % 1000) + ".5^";
    s->RegisterCommand("9100", [reply](exsim::Call&) { return exsim::Reply::Text(reply); });
    s->SetCompression(true, "gz0");
    s->Start();
    return s;
  }();
  return *sim;
}

const std::string& RequestText() {
  static std::string text = [] {
    std::string t;
    for (int i = 0; t.size() < 1024; ++i) t += std::to_string(i) + "~\xD6\xD0\xCE\xC4^";
    t.resize(1024);
    return t;
  }();
  return text;
}

void LogIn() {
  static bool done = false;
  if (done) return;
  AnsiString sid = Sim().OpenSession("zuser");
  LoginUserName = "zuser";
  SetHttpParameter(sid, "zuser", "127.0.0.1", Sim().Port(), 443, "", 0, "");
  done = true;
}

void BM_THttpClientSend(benchmark::State& state) {
  LogIn();
  THttpClient client;
  client.Port = Sim().Port();
  for (auto _ : state) {
    client.SetParameter("cmd", "9100");
    client.Send("/zori/logic/query/QueryServlet.zq", RequestText());
    benchmark::DoNotOptimize(client.GetResult().size());
  }
}
BENCHMARK(BM_THttpClientSend)->Unit(benchmark::kMicrosecond);

std::string Md5(const std::string& s) {
  char out[33];
  int n;
  ToMD5(reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()), out, &n);
  return std::string(out, 32);
}

struct Bare {
  std::string reply;
  std::string type;
};

void BM_BareTransport(benchmark::State& state) {
  LogIn();
  HTTPHANDLE h;
  CreateHttp(&h);
  HttpInit(h, "127.0.0.1", Sim().Port(), 0);
  HttpSetArg(h, "MAX_BUF_LEN", 1048576);
  static Bare bare;
  HttpSetArg(h, "OnDataIn", reinterpret_cast<intptr_t>(+[](HTTPHANDLE h) {
               bare.reply.assign(HttpGetResult(h), HttpGetResultLen(h));
               bare.type = reinterpret_cast<const char*>(HttpGetArg(h, "contentType"));
             }));
  std::string result;
  for (auto _ : state) {
    const std::string& text = RequestText();
    std::vector<unsigned char> packed(text.size() + 128);
    unsigned long length = packed.size() - 8;
    Zip(packed.data(), &length, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    std::string msg(4 * ((length + 2) / 3) + 1, 0);
    msg.resize(Base64Encode(msg.data(), packed.data(), static_cast<int>(length)));
    HttpSetParameter(h, "cmd", "9100");
    HttpSetParameter(h, "msg", msg.c_str());
    HttpSetParameter(h, "sid", HttpParameter.Sid.c_str());
    HttpSetParameter(h, "request_id", "1");
    HttpSetParameter(h, "_dessort", "0");
    HttpSetParameter(h, "_md5data", Md5(Md5(msg)).c_str());
    HttpSetParameter(h, "_uid", "");
    HttpSend(h, "/zori/logic/query/QueryServlet.zq");
    std::unique_ptr<unsigned char[]> decoded(new unsigned char[bare.reply.size() / 4 * 3 + 3]);
    int n = Base64Decode(decoded.get(), bare.reply.c_str());
    std::unique_ptr<unsigned char[]> plain(new unsigned char[kReplyRoom]);
    unsigned long room = kReplyRoom;
    Unzip(plain.get(), &room, decoded.get(), static_cast<unsigned long>(n));
    result.assign(reinterpret_cast<const char*>(plain.get()), room);
    benchmark::DoNotOptimize(result.size());
  }
  FreeHttp(h);
}
BENCHMARK(BM_BareTransport)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The clients' sessions are freed on threads of their own; they end before the program does.
  THttpClient::WaitForStoppedSessions();
  Sim().Stop();
  return 0;
}
