#include "Login.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QDate>
#include <QTime>

#include "CASecurity.h"
#include "DLLLoader.h"
#include "Exceptions.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "ShellSettings.h"
#include "SysServices.h"
#include "Vesk.h"
#include "XmlDom.h"

TagContext tagContext;

namespace {
AnsiString Md5HexRounds(AnsiString text, int rounds) {
  for (int i = 0; i < rounds; ++i) {
    char out[64] = {};
    int length = sizeof out;
    ToMD5(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), out, &length);
    text.assign(out, 32);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}
// The exchange's day ("yyyy-mm-dd") and time ("hh:mm:ss") that its login reply gives become the
// terminal's server clock, as a clock push would set it: until the exchange's first clock push,
// whatever the terminal reckons from "now" (a countdown's time left, a query's default day) is
// the exchange's, never the machine's. A reply without them, or with a day or time that is
// none, leaves the clock as it stands.
void SetClockFromLogin(const AnsiString& day, const AnsiString& time) {
  const QDate d = QDate::fromString(QString::fromLatin1(day.c_str()), QStringLiteral("yyyy-MM-dd"));
  const QTime t = QTime::fromString(QString::fromLatin1(time.c_str()), QStringLiteral("hh:mm:ss"));
  if (day.size() != 10 || time.size() != 8 || !d.isValid() || !t.isValid()) return;
  ServerDateTime = day + " " + time;
  ServerDate = day;
  tagContext.ServerTime = ServerDateTime;
  tagContext.ServerTimeArrived = std::chrono::steady_clock::now();
}
AnsiString ReadWhole(const AnsiString& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return "";
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}
}  // namespace

TLogin::TLogin() = default;
TLogin::~TLogin() = default;

void TLogin::CopyParam(const LoginParam& param) {
  p_ = param;
  CertMode = p_.LoginType == "U";
  clientRandom_ = MakeClientRandom();
}

void TLogin::CheckParam() {
  if (Trim(p_.UserName).empty()) throw AppException("用户名不能为空");
  if (Trim(p_.CertPassword).empty()) throw AppException("证书口令不能为空");
}

void TLogin::UpdateContext(const AnsiString& reply) {
  tagContext.UserName = reply.empty() ? p_.UserName : tagContext.UserName;
  tagContext.AppPath = p_.AppPath;
  tagContext.LoginReply = reply;
}

void TLogin::SetupClient() {
  http_->Server = p_.ServerAddress;
  http_->Port = p_.Port;
  http_->TimeoutSec = 90;
  http_->SetAsync(false);
}

void TLogin::OpenCertificate() {
  // A missing adapter has been announced by the loader; the certificate read below then fails
  // with the adapter's code, which ends the login.
  LoadCASecurity();
  LoadCAFile(p_.AppPath + "/server.der");
  ReadCertificate(p_.CertPassword);
}

AnsiString TLogin::BuildLoginText() const {
  AnsiString mac = GetLocalMacAddress();
  if (mac.empty()) mac = "NO MAC!";
  AnsiString reserved = (p_.Reserved.empty() || p_.Reserved == "0") ? AnsiString("sreserve") : p_.Reserved;
  return p_.UserName + "," + Md5HexRounds(p_.Password, p_.HashRounds) + "," + mac + "," +
         std::to_string(p_.LoginTextField4) + "," + clientRandom_ + "," + std::to_string(p_.LoginTextField6) +
         "," + reserved;
}

void TLogin::ParseReply(const AnsiString& reply) {
  XmlNode root = CreateDOM(reply).DocumentElement();
  if (!root) throw AppException("登录失败！");
  auto attr = [&](const char* query, const AnsiString& def) {
    XmlNode n = root.SelectSingleNode(query);
    AnsiString v = n ? n.Value() : AnsiString();
    return v.empty() ? def : v;
  };
  AnsiString sid = attr("//@SessionID", "");
  // A reply that names no session opens none.
  if (sid.empty()) throw AppException("登录失败！");
  AnsiString desKey = attr("//@DesKey", ShellSettings.DesKeyDefault);
  AnsiString initMsg = attr("//@InitMsgNum", "1111");
  AnsiString userName = attr("//@UserName", "username");
  int initMsgNum = 1111;
  try {
    initMsgNum = std::stoi(initMsg);
  } catch (...) {
  }
  SetHttpParameter(sid, userName, p_.ServerAddress, p_.Port, ShellSettings.SslPort, clientRandom_ + desKey,
                   initMsgNum, p_.AppPath + "/urldeploy.dat");
  LoginUserName = userName;
  tagContext.UserName = userName;
  SetClockFromLogin(attr("//@SysDate", ""), attr("//@ServerTime", ""));
  UpdateContext(reply);
  AnsiString baseData = p_.AppPath + "/Basedata.dat";
  tagContext.BaseData = std::filesystem::exists(baseData) ? ReadWhole(baseData) : AnsiString();
}

bool TLogin::Login(const LoginParam& param) {
  try {
    http_ = std::make_unique<THttpClient>();
    // The base folder's table, else the one shipped beside the program.
    if (!LoadErrorFile((param.AppPath + "/errorlist.dz").c_str()))
      LoadErrorFile((ProgramFolder() + "/errorlist.dz").c_str());
    CopyParam(param);
    CheckParam();
    UpdateContext("");
    LoginUserName = p_.UserName;
    HttpParameter.KeyText = clientRandom_;
    SetupClient();
    // Both modes open the certificate and encipher the login text for the server; the private
    // network opens it with the placeholder password its login window passes.
    OpenCertificate();
    AnsiString text = BuildLoginText();
    AnsiString cert = CAEncodeText(OwnCertData(), OwnCertLength());
    AnsiString msg = EncryptUploadText(text);
    http_->SetParameter("caflag", p_.LoginType);
    http_->SetParameter("cert", cert);
    http_->SetWaitForm("登录", "正在登录中，请稍候...");
    SendRawOnce = true;
    http_->SendForm("/zqbjsecurity/login.lg", msg);
    ParseReply(http_->GetResult());
    return true;
  } catch (const std::exception& e) {
    SendRawOnce = false;
    try {
      CloseCASecurity();
    } catch (...) {
    }
    ShowException(e);
    return false;
  }
}

bool DoLogin(const LoginParam& param) {
  TLogin login;
  bool ok = login.Login(param);
  if (!ok) {
    try {
      CloseCASecurity();
    } catch (...) {
    }
  }
  return ok;
}

bool Logout() {
  bool result = true;
  {
    THttpClient client;
    client.TimeoutSec = 10;
    try {
      // Behind the wait window: the window keeps painting however long the server takes.
      client.SendForm("/zqbjsecurity/logout.lg", HttpParameter.Sid);
    } catch (...) {
      result = false;
    }
  }
  try {
    CloseCASecurity();
  } catch (...) {
  }
  return result;
}
