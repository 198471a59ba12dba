// The login-session record, the client-wide settings every request applies, the initial-data
// texts, and the process-wide values the shell sets.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "AnsiString.h"

struct THttpParameter {
  AnsiString Sid;
  AnsiString UserName;
  AnsiString Server;
  int Port = 0;
  int SslPort = 0;
  AnsiString KeyText;
  int InitMsgNum = 0;
};
extern THttpParameter HttpParameter;

// Stores the first seven arguments into HttpParameter and switches every later request over
// to the session's server, port and id. dataPath is not kept.
void SetHttpParameter(const AnsiString& sid, const AnsiString& userName, const AnsiString& server, int port,
                      int sslPort, const AnsiString& keyText, int initMsgNum, const AnsiString& dataPath);

extern bool HttpParameterSet;
extern AnsiString CurrentSid;  // "abc" until the login session is recorded
extern AnsiString ProxyUser, ProxyPassword, CertPassword;
extern AnsiString OldIssuer, NewIssuer, BakIssuer;
extern bool CertMode;
extern std::atomic<intptr_t> SharedCertContext;  // the transport's certificate context
extern bool SendRawOnce;

// The parts of the initial-data reply.
struct TInitData {
  std::array<AnsiString, 19> Texts;
  AnsiString& operator[](size_t i) { return Texts.at(i); }
  AnsiString& TraderInfo() { return Texts[0]; }
  AnsiString& ParticipantInfo() { return Texts[1]; }
  AnsiString& UserRole() { return Texts[11]; }
};
extern TInitData InitData;

// Process-wide values of the shell.
extern AnsiString LoginUserName;   // the login's user name, then the reply's
extern AnsiString BaseFolder;      // the program's base folder, without a trailing separator
extern AnsiString DataFolder;      // [SPONSOR] PATH of Config.ini, else the base folder
extern AnsiString ServerDate;      // "yyyy-mm-dd", empty until the first clock push
extern AnsiString ServerDateTime;  // "yyyy-mm-dd hh:nn:ss"

// Puts everything above back as at program start (tests).
void ResetClientSettings();
