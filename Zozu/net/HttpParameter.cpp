/*
 * Holds the process-wide connection settings, session record and initial-data texts as globals.
 * SetHttpParameter fills the session record, the item readers cut single fields out of the stored
 * texts, and ResetClientSettings puts the globals back to their starting values.
 */
#include "HttpParameter.h"

#include "StockString.h"

THttpParameter HttpParameter;
bool HttpParameterSet = false;
AnsiString CurrentSid = "abc";
AnsiString ProxyUser, ProxyPassword, CertPassword;
AnsiString OldIssuer, NewIssuer, BakIssuer;
bool CertMode = false;
std::atomic<intptr_t> SharedCertContext{0};
bool SendRawOnce = false;
TInitData InitData;

AnsiString TInitData::TraderItem(unsigned n) const { return mox::StockString(Texts[0], kTraderInfoWidth).Item(n); }
AnsiString TInitData::ParticipantItem(unsigned n) const {
  return mox::StockString(Texts[1], kParticipantInfoWidth).Item(n);
}
// Text 7 is also reply part 7: TextOfPart lowers only parts 1 and 2 by one and leaves 3 to 10 as
// they are.
AnsiString TInitData::StatusItem(unsigned n) const { return mox::StockString(Texts[7], kSystemStatusWidth).Item(n); }
AnsiString LoginUserName, BaseFolder, DataFolder, ServerDate, ServerDateTime;

void SetHttpParameter(const AnsiString& sid, const AnsiString& userName, const AnsiString& server, int port,
                      int sslPort, const AnsiString& keyText, int initMsgNum, const AnsiString&) {
  HttpParameter.Sid = sid;
  HttpParameter.UserName = userName;
  HttpParameter.Server = server;
  HttpParameter.Port = port;
  HttpParameter.SslPort = sslPort;
  HttpParameter.KeyText = keyText;
  HttpParameter.InitMsgNum = initMsgNum;
  // Raised last, after the record is complete.
  HttpParameterSet = true;
}

void ResetClientSettings() {
  // A fresh record resets its fields through the header's initialisers, so a new field is covered
  // here, while a new global needs its own line.
  HttpParameter = THttpParameter{};
  HttpParameterSet = false;
  CurrentSid = "abc";
  ProxyUser.clear(), ProxyPassword.clear(), CertPassword.clear();
  OldIssuer.clear(), NewIssuer.clear(), BakIssuer.clear();
  CertMode = false;
  SharedCertContext = 0;
  SendRawOnce = false;
  InitData = TInitData{};
  LoginUserName.clear(), BaseFolder.clear(), DataFolder.clear(), ServerDate.clear(), ServerDateTime.clear();
}
