// Zip/Unzip against plain zlib, and HttpSend against a bare libcurl POST of the same body to
// the same loopback server.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "Vesk.h"
#include "loopback.h"

namespace {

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

void BM_HttpSend(benchmark::State& state) {
  HTTPHANDLE h;
  CreateHttp(&h);
  HttpInit(h, "127.0.0.1", Server().port(), 0);
  std::string text = RequestText();
  char* p = text.data();
  HttpSetVarParameter(h, "msg", &p, text.size());
  HttpSetArg(h, "OnDataIn", reinterpret_cast<intptr_t>(+[](HTTPHANDLE h) {
               benchmark::DoNotOptimize(HttpGetResultLen(h));
             }));
  for (auto _ : state) {
    if (HttpSend(h, "/q") != 0) state.SkipWithError("send failed");
  }
  FreeHttp(h);
}
BENCHMARK(BM_HttpSend)->Unit(benchmark::kMicrosecond);

size_t Sink(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

void BM_BareCurlPost(benchmark::State& state) {
  std::string url = "http://127.0.0.1:" + std::to_string(Server().port()) + "/q";
  // The same encoded body our library sends.
  std::string encoded(RequestText().size() * 3 + 1, 0);
  int length = 0;
  URLEncode(RequestText().c_str(), encoded.data(), &length);
  std::string body = "&msg=" + encoded.substr(0, length);
  for (auto _ : state) {
    CURL* c = curl_easy_init();
    std::string reply;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type:application/x-www-form-urlencoded");
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Sink);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply);
    if (curl_easy_perform(c) != CURLE_OK) state.SkipWithError("post failed");
    curl_slist_free_all(headers);
    curl_easy_cleanup(c);
    benchmark::DoNotOptimize(reply.size());
  }
}
BENCHMARK(BM_BareCurlPost)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
