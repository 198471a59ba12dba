// Zip/Unzip against plain zlib, and HttpSend against a bare libcurl POST of the same body to
// the same loopback server.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <zlib.h>

#include <cctype>
#include <chrono>
#include <string>
#include <vector>

#include "Vesk.h"
#include "loopback.h"

namespace {

template <class F>
double Seconds(F&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// 1 MB of GBK text shaped like replies: Chinese names, codes and numbers in "~" fields.
std::string GbkText(size_t size) {
  std::string text;
  const char* names[] = {"\xB9\xFA\xD5\xAE", "\xC6\xF3\xD2\xB5\xD5\xAE", "\xBD\xF0\xC8\xDA\xD5\xAE"};
  for (unsigned i = 0; text.size() < size; ++i) {
    text += std::to_string(100000 + i * 7) + "~" + names[i % 3] + std::to_string(i % 97) + "~" +
            std::to_string((i * 7919) % 10000) + ".25~20240102^";
  }
  text.resize(size);
  return text;
}

void BM_ZipUnzip(benchmark::State& state) {
  std::string text = GbkText(1 << 20);
  std::vector<unsigned char> packed(compressBound(text.size()) + 8), plain(text.size() + 1);
  for (auto _ : state) {
    unsigned long length = packed.size() - 7;
    Zip(packed.data(), &length, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    unsigned long room = plain.size();
    Unzip(plain.data(), &room, packed.data(), length);
    benchmark::DoNotOptimize(plain.data());
  }
}
BENCHMARK(BM_ZipUnzip)->Unit(benchmark::kMillisecond);

void BM_ZlibCompressUncompress(benchmark::State& state) {
  std::string text = GbkText(1 << 20);
  std::vector<unsigned char> packed(compressBound(text.size())), plain(text.size() + 1);
  for (auto _ : state) {
    uLongf length = packed.size();
    compress(packed.data(), &length, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    uLongf room = plain.size();
    uncompress(plain.data(), &room, packed.data(), length);
    benchmark::DoNotOptimize(plain.data());
  }
}
BENCHMARK(BM_ZlibCompressUncompress)->Unit(benchmark::kMillisecond);

Loopback& Server() {
  static Loopback* server = [] {
    auto* s = new Loopback;
    static const std::string reply = GbkText(100 * 1024 - 1);
    s->server().Post("/q", [](const httplib::Request&, httplib::Response& res, const httplib::ContentReader& read) {
      read([](const char*, size_t) { return true; });
      res.set_content(reply, "text/html");
    });
    s->Start();
    return s;
  }();
  return *server;
}

const std::string& RequestText() {
  static const std::string body = GbkText(10 * 1024);
  return body;
}

// Our library's send of the request text: the body encoded and posted at every send.
struct OurSend {
  HTTPHANDLE h;
  std::string text = RequestText();
  OurSend() {
    CreateHttp(&h);
    HttpInit(h, "127.0.0.1", Server().port(), 0);
    char* p = text.data();
    HttpSetVarParameter(h, "msg", &p, text.size());
    HttpSetArg(h, "OnDataIn", reinterpret_cast<intptr_t>(+[](HTTPHANDLE h) {
                 benchmark::DoNotOptimize(HttpGetResultLen(h));
               }));
  }
  ~OurSend() { FreeHttp(h); }
  bool Once() { return HttpSend(h, "/q") == 0; }
};

size_t Sink(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// A form field's value encoded plainly, as a form posts it: letters, digits and ".*_-" as they
// are, a blank as "+", every other byte as %XX.
std::string FormEncoded(const std::string& text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '.' || c == '*' || c == '_' || c == '-') out += static_cast<char>(c);
    else if (c == ' ') out += '+';
    else out += {'%', hex[c >> 4], hex[c & 15]};
  }
  return out;
}

// The same post done plainly with libcurl: the form body of the same text, encoded at every
// send, posted on a fresh connection of a handle of its own (the transport opens one per request).
bool BareCurlPostOnce(const std::string& url) {
  CURL* c = curl_easy_init();
  const std::string body = "&msg=" + FormEncoded(RequestText());
  static std::string reply;  // kept from post to post, as the transport keeps its reply's room
  reply.clear();
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type:application/x-www-form-urlencoded");
  headers = curl_slist_append(headers, "Expect:");  // the body at once, as the transport posts it
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Sink);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply);
  const bool ok = curl_easy_perform(c) == CURLE_OK;
  curl_slist_free_all(headers);
  curl_easy_cleanup(c);
  benchmark::DoNotOptimize(reply.size());
  return ok;
}

std::string Url() { return "http://127.0.0.1:" + std::to_string(Server().port()) + "/q"; }

void BM_HttpSend(benchmark::State& state) {
  OurSend send;
  for (auto _ : state)
    if (!send.Once()) state.SkipWithError("send failed");
}
BENCHMARK(BM_HttpSend)->Unit(benchmark::kMicrosecond);

void BM_BareCurlPost(benchmark::State& state) {
  const std::string url = Url();
  for (auto _ : state)
    if (!BareCurlPostOnce(url)) state.SkipWithError("post failed");
}
BENCHMARK(BM_BareCurlPost)->Unit(benchmark::kMicrosecond);

// The two in turn, so that both meet the same load of the machine (target: at most 1.2).
void BM_HttpSendOverBareCurl(benchmark::State& state) {
  OurSend send;
  const std::string url = Url();
  double ours = 0, bare = 0;
  for (auto _ : state) {
    bare += Seconds([&] { BareCurlPostOnce(url); });
    ours += Seconds([&] { send.Once(); });
  }
  if (bare > 0) state.counters["send_x_curl"] = ours / bare;
}
BENCHMARK(BM_HttpSendOverBareCurl)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
