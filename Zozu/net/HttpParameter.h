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

// The parts of the initial-data reply: parts 1 and 2 in texts 0 and 1, parts 3 to 10 in
// texts 3 to 10, the login reply's role in text 11, parts 11 to 13 in texts 12 to 14 and
// parts 14 to 17 in texts 15 to 18; text 2 stays empty.
struct TInitData {
  // The "~" items of TraderInfo (ID, name, type), of ParticipantInfo (ID, name, type, product
  // set), of SystemStatus (the trading state, then the limits), and of one record of
  // AccountList (account, trading unit), ProductList (code, name), DealerList (participant ID,
  // name, type), BondList, TraderList (ID, name) and InitPart13 (custody account, its name).
  static constexpr size_t kTraderInfoWidth = 3, kParticipantInfoWidth = 4, kSystemStatusWidth = 6,
                          kAccountListWidth = 2, kProductListWidth = 2, kDealerListWidth = 3, kBondListWidth = 23,
                          kTraderListWidth = 2, kCustodyAccountWidth = 2;
  std::array<AnsiString, 19> Texts;
  AnsiString& operator[](size_t i) { return Texts.at(i); }
  // The text that holds reply part n (1 to 17).
  static size_t TextOfPart(int part) { return part <= 2 ? part - 1 : part <= 10 ? part : part + 1; }
  AnsiString& Part(int part) { return Texts.at(TextOfPart(part)); }
  AnsiString& TraderInfo() { return Texts[0]; }
  AnsiString& ParticipantInfo() { return Texts[1]; }
  AnsiString& AccountList() { return Texts[3]; }
  AnsiString& DefaultAccount() { return Texts[4]; }
  AnsiString& BlackList() { return Texts[5]; }
  AnsiString& FrequentBonds() { return Texts[6]; }
  AnsiString& SystemStatus() { return Texts[7]; }
  AnsiString& ProductList() { return Texts[8]; }
  AnsiString& DealerList() { return Texts[9]; }
  AnsiString& BondList() { return Texts[10]; }
  AnsiString& UserRole() { return Texts[11]; }
  AnsiString& InitPart11() { return Texts[12]; }
  AnsiString& TraderList() { return Texts[13]; }
  AnsiString& InitPart13() { return Texts[14]; }
  AnsiString& InitPart14() { return Texts[15]; }
  AnsiString& InitPart15() { return Texts[16]; }
  AnsiString& InitPart16() { return Texts[17]; }
  AnsiString& InitPart17() { return Texts[18]; }
  // Item n (from 1) of TraderInfo, ParticipantInfo and SystemStatus, cut with their widths, so
  // that a name that ends in a lone lead byte keeps the items after it; empty outside the items.
  AnsiString TraderItem(unsigned n) const;
  AnsiString ParticipantItem(unsigned n) const;
  AnsiString StatusItem(unsigned n) const;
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
