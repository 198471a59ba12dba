// The login conversation: the login request, the session set-up from its reply, and the logout.
#pragma once
#include <chrono>
#include <memory>
#include "AnsiString.h"

class THttpClient;

struct LoginParam {
  AnsiString ServerAddress;
  AnsiString CertPassword;
  AnsiString UserName;
  AnsiString Password;
  AnsiString AppPath;
  int HashRounds = 1;
  int LoginTextField4 = 1;
  int LoginTextField6 = 1;
  AnsiString Reserved;
  AnsiString LoginType = "U";
  int Port = 80;
};

// The process-wide login context.
struct TagContext {
  AnsiString UserName;
  AnsiString AppPath;
  AnsiString LoginReply;
  AnsiString BaseData;
  // The exchange's day and time its login reply gave ("yyyy-mm-dd hh:mm:ss") and the moment the
  // reply arrived: the terminal's clock runs on from that moment, however late the main window
  // comes to show it.
  AnsiString ServerTime;
  std::chrono::steady_clock::time_point ServerTimeArrived;
};
extern TagContext tagContext;

class TLogin {
 public:
  TLogin();
  ~TLogin();
  // The whole sequence; false after the failure has been shown.
  bool Login(const LoginParam& param);
  // Steps, in calling order (public for tests).
  void CopyParam(const LoginParam& param);
  void CheckParam();
  void UpdateContext(const AnsiString& reply);
  void SetupClient();
  void OpenCertificate();
  AnsiString BuildLoginText() const;
  void ParseReply(const AnsiString& reply);

 private:
  std::unique_ptr<THttpClient> http_;
  LoginParam p_;
  AnsiString clientRandom_;
};

bool DoLogin(const LoginParam& param);
// The logout request; false when it failed.
bool Logout();
