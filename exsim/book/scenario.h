// The data a simulated exchange day is made of, loaded from a scenario folder. Text files are
// UTF-8 and are converted to GBK when loaded; everything held here is GBK.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clock.h"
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
  std::vector<int> lines;  // each record's line in its file (0: made in code)
};

// Where the scenario's files write a date or a time of day, and of what kind (dates.txt, one
// line each: file~field~kind). The file is a table ("tables/<name>.txt", the field its column)
// or a file of push records ("quotes.txt", "notifications.txt", the field its position from 1,
// "Q.7" for field 7 of the records of kind Q); "COLUMN|n" names the n-th item of a "|" list in
// the field. The kinds (scenario_dates.cpp): "day" a day of business; "stamp" a day of business
// with its time or times of day; "time" a time of day of its record's day; "term FROM" a day a
// term puts after the day of the column FROM of its record; "schedule CODE" a day of the schedule
// of the security in the column CODE (its value date or maturity); "issue CODE" a day of its
// issue, listing or delisting, a business day; "value CODE" the day its interest runs from;
// "days FROM TO" the count of calendar days between two days of its record.
struct DateField {
  std::string file, field;
  int item = 0;  // the item of a "|" list (from 1); 0: the whole field
  std::string kind, of, to;  // of: the column a term or a schedule is of; days run from of to to
  int line = 0;  // its line in dates.txt
};

// The coupon terms of a security beyond its security items: the value date its interest runs
// from (yyyy-mm-dd) and the payments a year.
struct CouponTerms {
  AnsiString valueDate;
  int frequency = 1;
};

// One deal of the trading day as the scenario states it (deals.txt, and the auctions' awards of
// tables/auctionawards.txt): what was dealt. At the start the exchange makes each a deal of its
// book as it makes a deal of the run (AddDeal), so that every view of it is derived as a run's
// deal's is.
struct ScenarioDeal {
  AnsiString number;  // the deal's number where the scenario states one (an award's); empty: the book's next
  AnsiString time;  // hhmmss of the trading day (moved before the run's clock, DayTimes)
  AnsiString code;
  AnsiString buyer, buyTrader, buyAccount, buyUnit;     // participant, trader, account, unit
  AnsiString seller, sellTrader, sellAccount, sellUnit;  // (a unit empty: the account's)
  double price = 0;                                      // net price
  long long volume = 0;                                  // thousands of face value (units of a fund)
  // what made it: "firm" (a firm quote taken), "click" (an anonymous quote clicked), "pending"
  // (an offer on a pending quote), "rfq" (an RFQ's answer taken), "agreement" (an agreement
  // trade), "award" (an auction's award)
  AnsiString kind;
  // the settlement place (ABS_PLACE), speed ("0", "1"), mode (PAIR_SETTLEMODE) and price type
  // (ABS_PRICE_TYPE); an empty one: as the exchange settles a deal that names none
  AnsiString place, speed, settleMode, priceType;
};

// The day as the families stated it at an exchange's start on a moved scenario: its tables
// and the book's deals (state.h).
struct StatedDay;

struct Scenario {
  std::string folder;  // empty for a scenario built in code
  // The trading day the scenario's dates are written for (yyyymmdd, settings.txt
  // `trading_day`); empty: none, its dates are taken as they stand on any day.
  std::string tradingDay;
  // The time of the trading day the scenario is written at (hhmmss, settings.txt
  // `trading_time`): its business of the day was done before it. Empty: none, its times of day
  // are taken as they stand (DayTimes, clock.h).
  std::string tradingTime;
  // The deals of the trading day (deals.txt), in the order they were dealt.
  std::vector<ScenarioDeal> deals;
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
  // push sources: 2006 quotes, 2007 notifications, 2008 status texts; 0 ms = off (the
  // bulletins, 2009, and the trading state, 2010, are pushed from the data they are made of)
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
  // tables/<name>.txt (GBK): the data of the table-driven commands, by name, and the line of
  // each row in its file
  std::map<std::string, Table> tables;
  std::map<std::string, std::vector<int>> tableLines;
  // The kinds of the dates and times the files write (dates.txt).
  std::vector<DateField> dateFields;
  // The market's closed weekdays and working weekend days (calendar.txt), set as the calendar's
  // as the scenario is loaded.
  std::vector<MarketDay> marketDays;
  // What LoadScenario read it from: one number for each content of a folder (0: made otherwise).
  std::uint64_t contentId = 0;
  // The move of it the read-once cache keeps (0: none), and the day an exchange stated on that
  // move before, if one did: the tables are then that day's, stated already.
  std::uint64_t movedId = 0;
  std::shared_ptr<const StatedDay> stated;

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

// The date kinds of a kinds file's lines (file~field~kind); throws std::runtime_error naming the
// file and line of a bad one.
std::vector<DateField> ParseDateFields(const std::vector<std::pair<int, AnsiString>>& lines, const std::string& file);
// Checks every date and time the kinds name: a calendar date (or a placeholder of none: empty,
// "0", 1900-01-01), a day of business on a business day, a time of day; throws
// std::runtime_error naming the file, the line and what is wrong.
void CheckScenarioDates(Scenario& scenario);
// Moves the scenario to the run's day of the clock, every date by its kind (scenario_dates.cpp):
// the days of business by business days, the terms from the days they run from, the securities'
// schedules as a whole (value dates, maturities, the bond information and the second security
// list of the initial data), the bulletins' publications and the bond information's stamp; the
// times of the scenario's day before the run's clock (DayTimes); the history cut to the days
// before the run's.
void MoveScenarioToRun(Scenario& scenario, const ScenarioClock& clock);

// Loads a scenario folder; throws std::runtime_error naming the file and line on bad data.
// The folder is read once a process for each content of its files (scenario_cache.cpp): an
// unchanged folder is copied from what was read, its calendar set again.
Scenario LoadScenario(const std::string& folder);
// Every regular file below a folder, in the order of their paths: its path from the folder and
// its bytes. None when the folder is no folder.
void EachFileOf(const std::string& folder, const std::function<void(const std::string& name, const std::string& bytes)>& fn);
// Reads a scenario folder as LoadScenario does, every time.
Scenario ReadScenario(const std::string& folder);
// MoveScenarioToRun on a scenario as LoadScenario gave it and unchanged since: moved once a
// process for each content and run's day and start, and copied after.
// A later move of the same content, day and start is given the day stated on it as well.
void MoveLoadedScenarioToRun(Scenario& scenario, const ScenarioClock& clock);
// Keeps the day stated on a move of the cache (movedId) for the next start on it; the first
// kept stays.
void KeepStatedDay(std::uint64_t movedId, std::shared_ptr<const StatedDay> day);

}  // namespace exsim
