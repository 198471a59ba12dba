// The data a simulated exchange day is made of, loaded from a scenario folder. Text files are
// UTF-8 and are converted to GBK when loaded; everything held here is GBK.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "codec.h"
#include "tables.h"

namespace exsim {

struct Trader {
  AnsiString user;          // login user name
  AnsiString password;      // system password (plain; the login carries its MD5)
  AnsiString id;            // trader ID
  AnsiString name;
  AnsiString type;          // trader type letter: Z X Q I T B W N
  AnsiString participant;   // participant ID
  std::vector<std::pair<AnsiString, AnsiString>> accounts;  // account, trading unit
  AnsiString defaultAccount;
  AnsiString role;          // the login reply's UserRole; the type letter when not given
  bool answers = false;     // a scenario counterparty: answers what is declared to it by itself
};

struct Participant {
  AnsiString id;
  AnsiString name;
  AnsiString type;  // "M" market maker
};

struct Bulletin {
  int number = 0;
  AnsiString type;       // type letter
  AnsiString title;
  AnsiString published;  // yyyy-mm-dd hh:mm:ss
  AnsiString state;      // "P" published
  std::vector<AnsiString> details;  // fields 1 to 5 of the details reply: title, author, keywords 1 to 3
  AnsiString content;               // field 7, the text
  std::vector<AnsiString> attachments;  // attachment names
};

// One scheduled push source: a list of payload records taken in turn.
struct PushSource {
  int channel = 0;
  int intervalMs = 0;  // 0: not scheduled
  std::vector<AnsiString> records;
};

// The coupon terms of a security beyond its security items: the value date its interest runs
// from (yyyy-mm-dd) and the payments a year.
struct CouponTerms {
  AnsiString valueDate;
  int frequency = 1;
};

struct Scenario {
  std::string folder;  // empty for a scenario built in code
  // The trading day the scenario's dates are written for (yyyymmdd, settings.txt
  // `trading_day`); empty: none, its dates are taken as they stand on any day.
  std::string tradingDay;
  std::vector<Trader> traders;
  std::vector<Participant> participants;
  std::vector<std::vector<AnsiString>> securities;   // at least 23 items each, item 1 the code
  std::vector<std::pair<AnsiString, AnsiString>> products;
  std::map<AnsiString, CouponTerms> coupons;          // by security code (coupons.txt)
  std::vector<std::vector<AnsiString>> bondInfo;     // records of the bond-information query
  AnsiString bondInfoStamp = "2024010201";           // 10 characters
  int bondInfoPageRows = 50;
  std::vector<Bulletin> bulletins;
  std::map<int, AnsiString> initParts;  // given parts of the initial data, by number
  AnsiString codeTables;                // code-table XML
  AnsiString menu;                      // menu XML
  AnsiString versionText;               // body of jyapp.ver
  AnsiString tradingState = "O";
  // push sources: 2006 quotes, 2002 market deals, 2004 own deals, 2007 notifications,
  // 2009 bulletins (made from the bulletins), 2010 trading state; 0 ms = off
  std::vector<PushSource> pushes;
  int clockIntervalMs = 0;  // server clock on channel 2000; 0 = off
  // The scenario counterparties: how long they take to answer, every how many answers is a
  // rejection (0: none).
  int answerMs = 3000;
  int rejectEvery = 4;
  // The market timeline (timeline.h): a step every timelineMs (0: none), at most timelineSteps
  // steps, drawn from timelineSeed.
  int timelineMs = 0;
  int timelineSteps = 0;
  unsigned timelineSeed = 1;
  // tables/<name>.txt (GBK): the data of the table-driven commands, by name
  std::map<std::string, Table> tables;

  const Trader* FindTrader(const AnsiString& user) const;
  const Participant* FindParticipant(const AnsiString& id) const;
  const Bulletin* FindBulletin(int number) const;
  // The bytes of attachment index of a bulletin: file attach/<number>_<index>.bin.
  bool ReadAttachment(int number, int index, std::string& bytes) const;
  // A file under the folder (downloads): false when missing or the name is unsafe.
  bool ReadDownload(const std::string& subfolder, const std::string& name, std::string& bytes) const;
};

// Adds the tables made from the other data, each only where the scenario has no table of
// that name: participants (ID~NAME~MARKETMAKER) and defaultaccounts (TRADER~ACCOUNT).
void AddDerivedTables(Scenario& scenario);

// Moves every date of the scenario's data by days (ShiftDates, clock.h): tables, initial-data
// parts, securities, bond information, bulletins and push records.
void ShiftScenarioDates(Scenario& scenario, long days);

// After ShiftScenarioDates by `shift` days: the history days (the market days) and the
// settlement days (columns named ...SETTLEDATE) as many business days from the run's day as
// they stood from the scenario's, so that they fall on business days.
void KeepBusinessDays(Scenario& scenario, long shift);

// Loads a scenario folder; throws std::runtime_error naming the file and line on bad data.
Scenario LoadScenario(const std::string& folder);

}  // namespace exsim
