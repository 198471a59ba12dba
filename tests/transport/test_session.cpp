// Options, parameters, the request body and URL encoding, as a server receives them.
#include <gtest/gtest.h>

#include <string>

#include "Vesk.h"
#include "loopback.h"

namespace {

// These tests set options and parameters on a session handle, then check them in two ways: by
// reading them back through the getters, or by posting to a loopback server and comparing the raw
// body it received. The first group needs no network and takes its handle from a small owner that
// frees it when the test ends. The body tests use a fixture whose server stores each body in a
// string shared with the test.
struct Session {
  HTTPHANDLE h = nullptr;
  Session() { CreateHttp(&h); }
  ~Session() { FreeHttp(h); }
};

// Each input byte can grow to three ("%0D"), plus one for the terminator, so "\r\n" gets a 7-byte
// buffer. The reported length, 6 here, leaves out the terminator, and the resize trims to it.
std::string Encode(const std::string& text) {
  std::string out(text.size() * 3 + 1, '\0');
  int length = 0;
  URLEncode(text.c_str(), out.data(), &length);
  out.resize(length);
  return out;
}

TEST(Options, DefaultsAfterCreate) {
  Session s;
  EXPECT_EQ(HttpGetArg(s.h, "intervalSecs"), 5000);
  EXPECT_EQ(HttpGetArg(s.h, "timeoutSecs"), 480000);
  EXPECT_EQ(HttpGetArg(s.h, "MAX_BUF_LEN"), 102400);
  EXPECT_EQ(HttpGetArg(s.h, "errorCode"), 0);
  EXPECT_EQ(HttpGetArg(s.h, "port"), 80);
  EXPECT_STREQ(reinterpret_cast<const char*>(HttpGetArg(s.h, "server")), "127.0.0.1");
  EXPECT_EQ(HttpGetArg(s.h, "OnDataIn"), 0);
  // An unknown name reads as 0, just like a callback that is not set.
  EXPECT_EQ(HttpGetArg(s.h, "no such option"), 0);
}

TEST(Options, SslFlagTakesOnlyOneThroughSetArgButAnyNonZeroThroughInit) {
  Session s;
  HttpSetArg(s.h, "isSSL", 2);
  EXPECT_EQ(HttpGetArg(s.h, "isSSL"), 0);
  HttpSetArg(s.h, "isSSL", 1);
  EXPECT_EQ(HttpGetArg(s.h, "isSSL"), 1);
  HttpInit(s.h, "host", 8080, 2);
  EXPECT_EQ(HttpGetArg(s.h, "isSSL"), 1);
  EXPECT_EQ(HttpGetArg(s.h, "port"), 8080);
}

TEST(Options, InitResetsTimingAndCallbacksButKeepsParameters) {
  Session s;
  HttpSetArg(s.h, "timeoutSecs", 7);
  HttpSetArg(s.h, "errorCode", 12);
  HttpSetParameter(s.h, "sid", "S1");
  HttpInit(s.h, "example", 81, 0);
  EXPECT_EQ(HttpGetArg(s.h, "timeoutSecs"), 480000);
  EXPECT_EQ(HttpGetArg(s.h, "errorCode"), 0);
  EXPECT_STREQ(HttpGetParameter(s.h, "sid"), "S1");
}

TEST(Options, TextsAreCutToTheirFields) {
  Session s;
  std::string longServer(250, 's');
  HttpSetArg(s.h, "server", reinterpret_cast<intptr_t>(longServer.c_str()));
  // Text options travel as pointers cast to integers both ways, so the result is cast back and
  // compared by content. Of 250 characters, 199 are kept.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(HttpGetArg(s.h, "server"))), longServer.substr(0, 199));
  std::string issuer(120, 'i');
  HttpSetArg(s.h, "oldIssuer", reinterpret_cast<intptr_t>(issuer.c_str()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(HttpGetArg(s.h, "oldIssuer"))), issuer.substr(0, 99));
  std::string user(60, 'u');
  HttpSetArg(s.h, "proxy_user", reinterpret_cast<intptr_t>(user.c_str()));
  EXPECT_EQ(HttpGetArg(s.h, "proxy_user"), 0);  // not readable
}

// Encoding goes byte by byte: a space becomes "+", and "~" is escaped although ".", "*", "_" and
// "-" are not.
TEST(UrlEncoding, Cases) {
  const std::pair<std::string, std::string> cases[] = {
      {"a b", "a+b"},
      {"x=1&y", "x%3D1%26y"},
      {"A.B*C_D-E", "A.B*C_D-E"},
      {"\r\n", "%0D%0A"},
      {"\xB0\xA1", "%B0%A1"},
      {"~^|+/", "%7E%5E%7C%2B%2F"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Encode(in), out) << in;
}

TEST(Parameters, LongNamesAndValuesAreRefusedNotCut) {
  Session s;
  EXPECT_EQ(HttpSetParameter(s.h, std::string(100, 'n').c_str(), "v"), VESK_ERR_PARAM_SIZE);
  EXPECT_EQ(HttpSetParameter(s.h, "v", std::string(10240, 'x').c_str()), VESK_ERR_PARAM_SIZE);
  // Fits as text but not once encoded.
  EXPECT_EQ(HttpSetParameter(s.h, "v", std::string(4000, '~').c_str()), VESK_ERR_PARAM_SIZE);
  EXPECT_STREQ(HttpGetParameter(s.h, "v"), "");
  EXPECT_EQ(HttpSetParameter(s.h, "v", std::string(10239, 'x').c_str()), 0);
}

TEST(Parameters, VariableParameterGivesBackItsLengthAndCurrentText) {
  Session s;
  char first[] = "one";
  char* text = first;
  // The session is given the address of the pointer, so moving the pointer later changes what is
  // read. The length stays the 3 given here, although "changed" has 7 characters.
  HttpSetVarParameter(s.h, "msg", &text, 3);
  char second[] = "changed";
  text = second;
  int length = 0;
  EXPECT_STREQ(HttpGetVarParameter(s.h, "msg", &length), "changed");
  EXPECT_EQ(length, 3);
  length = 99;
  EXPECT_STREQ(HttpGetVarParameter(s.h, "none", &length), "");
  // An unknown name leaves the caller's length untouched.
  EXPECT_EQ(length, 99);
}

class Body : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read through a content reader: the server's own form parsing stops at 8 KB bodies.
    server.server().Post("/p", [this](const httplib::Request&, httplib::Response& res,
                                      const httplib::ContentReader& reader) {
      // The body may arrive in several chunks that are appended, so what an earlier send left must
      // go first.
      received.clear();
      reader([this](const char* data, size_t length) {
        received.append(data, length);
        return true;
      });
      res.set_content("ok", "text/html");
    });
    port = server.Start();
    CreateHttp(&h);
    HttpInit(h, "127.0.0.1", port, 0);
  }
  void TearDown() override { FreeHttp(h); }
  // The send is synchronous, so the handler has filled the string before it is read here. EXPECT
  // is used because gtest's ASSERT macros cannot stand in a function that returns a value.
  std::string Send() {
    EXPECT_EQ(HttpSend(h, "/p"), 0);
    return received;
  }
  Loopback server;
  int port = 0;
  HTTPHANDLE h = nullptr;
  std::string received;
};

TEST_F(Body, NoParametersSendAnEmptyBody) { EXPECT_EQ(Send(), ""); }

TEST_F(Body, NewestTextParameterFirstThenVariablesAndReplacementKeepsPlace) {
  HttpSetParameter(h, "sid", "abc");
  HttpSetParameter(h, "request_id", "12 3");
  char msg[] = "x=\xB0\xA1";
  char* text = msg;
  // The length of 0 does not limit what is sent: the whole current text goes into the body.
  HttpSetVarParameter(h, "msg", &text, 0);
  EXPECT_EQ(Send(), "request_id=12+3&sid=abc&msg=x%3D%B0%A1");
  // Setting "sid" again changes its value in place; it does not move to the front as a new name
  // would.
  HttpSetParameter(h, "sid", "S2");
  char grown[] = "longer text";
  text = grown;
  EXPECT_EQ(Send(), "request_id=12+3&sid=S2&msg=longer+text");
}

TEST_F(Body, OneNameMayStandInBothLists) {
  HttpSetParameter(h, "msg", "t");
  char v[] = "v";
  char* text = v;
  HttpSetVarParameter(h, "msg", &text, 1);
  EXPECT_EQ(Send(), "msg=t&msg=v");
}

TEST_F(Body, BodyBeyondTheSendBufferIsRefusedBeforeSending) {
  std::string big(200000, 'a');
  char* text = big.data();
  // A variable parameter is used because a text parameter of this size would already be refused
  // when set.
  HttpSetVarParameter(h, "msg", &text, 0);
  EXPECT_EQ(HttpSend(h, "/p"), VESK_ERR_BODY_SIZE);
  EXPECT_EQ(received, "");
  HttpSetArg(h, "isHuge", 1);
  EXPECT_EQ(Send(), "&msg=" + big);  // variable parameters always follow an "&"
}

TEST_F(Body, PathOfFourHundredCharactersIsRefused) {
  // The slash counts too: 1 + 399 makes 400. The refusal is both returned and kept in "errorCode".
  std::string path = "/" + std::string(399, 'p');
  EXPECT_EQ(HttpSend(h, path.c_str()), VESK_ERR_URL_SIZE);
  EXPECT_EQ(HttpGetArg(h, "errorCode"), VESK_ERR_URL_SIZE);
}

}  // namespace
