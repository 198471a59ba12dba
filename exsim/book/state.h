// The exchange's business state: one per run, owned by the server (Exchange::State()), read and
// written by every command. It is made of
//   - the reference data of the scenario: participants, traders with their accounts and trading
//     units, securities (read-only during a run);
//   - the tables: every record the exchange keeps (quotes, RFQs, the declarations of every
//     family, contracts, deals, holdings, statements), loaded from the scenario's tables/ folder
//     and changed by the commands; a query is a view of a table (a QuerySpec, tables.h, or a
//     handler that reads it), never a copy of its own;
//   - the clock (the run's trading day, clock.h) and the numbering of new records;
//   - the pushes to the terminals: to one trader, to the traders of a participant, to all;
//   - the scenario counterparties: traders of other firms who answer what is declared to them.
//
// How a family of two-sided declarations (agreement repo, tri-party repo, CDS, CDX, combined
// declarations, bond-market connect, ...) lives on it:
//   1. It describes itself once with AddFamily: the table of its declarations, the columns of
//      the number, the status and the two traders, the kind letter of the answering side's
//      inbox (the notification kinds of the terminal's dispatcher) and how a row looks there.
//   2. Its declaration command checks the request and calls Declare with the row's values: the
//      row is stored under the next number with the status Waiting, and the answering side's
//      traders get the inbox record ("K~A~" + record on 2007). A declaration to a scenario
//      counterparty is answered by it after the scenario's answer delay.
//   3. Its answer commands check what only they know (the answering account, the direction)
//      and call Answer: the row must wait for that trader; its status becomes Confirmed or
//      Rejected, it leaves the answering side's inbox ("K~D~" + key), and on a confirmation
//      the family's `concluded` hook makes what follows: the contract, the deal (AddDeal: the
//      market's and both sides' own deal pushes, the day's statement rows, the gross
//      settlement rows and the transfer records; a repo adds only the statement rows,
//      AddStatement), the contract boards. The declaring side sees the answer in its own lists and queries, which read the
//      same table.
//   4. A cancel or withdraw by the declaring side is Withdraw: status Withdrawn, the row leaves
//      the answering side's inbox.
//   5. At login every declaration that waits for the trader is pushed to him again
//      (PushWaiting), so that the inboxes are full on the first polls.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <thread>
#include <vector>

#include "clock.h"
#include "codec.h"
#include "pricing.h"
#include "scenario.h"
#include "tables.h"

namespace exsim {

class Exchange;
class BusinessState;

using Row = std::vector<AnsiString>;

// A row by its column names, as the families hand rows around; a missing column reads empty.
struct Record {
  std::map<std::string, AnsiString> values;

  const AnsiString& operator[](const std::string& column) const;
  AnsiString& operator[](const std::string& column) { return values[column]; }
  AnsiString Get(const std::string& column) const { return Trim((*this)[column]); }
};

Record RecordOf(const Table& table, const Row& row);
// The row of a record in a table's columns (columns the table lacks are dropped).
Row RowOf(const Table& table, const Record& record);
// The values of columns joined by "~" (a reply or push record).
AnsiString RecordText(const Record& record, const std::vector<std::string>& columns);

// The statuses of a declaration, as the declaration tables keep them.
namespace status {
inline const AnsiString Waiting = "0", Confirmed = "1", Rejected = "2", Withdrawn = "3";
}

struct DeclarationFamily {
  std::string name;             // the family's own name, by which commands name it
  std::string table;            // its declarations
  std::string number;           // the column of a declaration's number
  std::string key;              // the column the inbox keys the row by (empty: the number)
  std::string status = "STATUS";
  std::string declarer;         // the column of the declaring trader's ID
  std::string answerer;         // the column of the answering trader's ID
  // Both sides act as firms: every trader of the answering participant gets the inbox and may
  // answer, every trader of the declaring one may withdraw.
  bool firmWide = false;
  char inbox = 0;               // the answering side's inbox kind (on 2007 unless channel); 0: none
  int channel = 2007;           // the channel of the inbox records and their removals
  // A scenario counterparty confirms every declaration of the family (none is rejected).
  bool counterpartyConfirms = false;
  long long firstNumber = 1;    // the numbers start above the table's highest, from this
  // The refusal of a withdrawal of a declaration that no longer waits.
  AnsiString withdrawRefusal = "申报状态不允许此操作";
  // The answering side's inbox record of a declaration (the fields after "K~A~").
  std::function<AnsiString(BusinessState&, const Record&)> inboxRecord;
  // What a confirmation makes (contracts, deals, statements, boards); the declaration with its
  // status already Confirmed, and the answering trader.
  std::function<void(BusinessState&, const Record& declaration, const Trader& answering)> concluded;
  // The values a scenario counterparty answers with when it confirms (its account and unit,
  // ...), as the family's confirm command would hand them to Answer.
  std::function<Record(BusinessState&, const Record& declaration, const Trader& answering)> counterpartyValues;

  const std::string& Key() const { return key.empty() ? number : key; }
};

// A quote on the boards: firm ("B") or pending ("I"), its 27 fields as pushed on 2006 (0 the
// code, 2 the buying participant, 3 its volume, 5 its price, 8 the selling price, 10 its volume,
// 11 the selling participant, 13 and 14 the two sides' order numbers, 15 the quote's order
// number, 16 the accrued interest, 18 the trader, 19 the product).
struct BoardQuote {
  char kind = 'B';
  std::vector<AnsiString> fields;
  const AnsiString& Order() const { return fields[15]; }
};

// What made a deal. The market's deal record names it in the code table ZBCJ_TYPE, a side's own
// deal record, statement and deal detail in DEAL_TYPE (MarketKindCode, OwnKindCode); each kind
// bears the same caption in both.
enum class DealKind {
  FirmQuote,       // a firm quote of the boards, taken (确定报价)
  AnonymousClick,  // an anonymous firm quote, clicked (匿名点击)
  PendingQuote,    // an offer on a pending quote, confirmed by its quoter (待定报价)
  Rfq,             // an RFQ's answer, taken by its sender (询价成交)
  Agreement,       // two matching entries of an agreement number, a negotiated or connect trade,
                   // a combined declaration, an auction's award (协议交易)
};
AnsiString MarketKindCode(DealKind kind);
AnsiString OwnKindCode(DealKind kind);

// One deal between two participants: the one record the exchange keeps of it, from which every
// view is derived (the market's deal push and day data, both sides' own deal pushes, the day's
// statements, the settlement results, the transfer data, the deal detail query). A family fills
// what was dealt; AddDeal completes the rest from the security's data (Complete). Figures are
// numbers and days day numbers (DayNumber, clock.h); each view writes them through the
// formatter of their kind (figures.h).
struct Deal {
  AnsiString code;            // security
  AnsiString buyer, seller;   // participants
  AnsiString buyTrader, sellTrader;  // who dealt on each side
  AnsiString buyAccount, sellAccount;
  AnsiString buyUnit, sellUnit;  // trading units; empty: the unit of the trader's account
  AnsiString buyOrder, sellOrder;  // the order numbers of the two sides, where the deal had any
  // Where and how it settles, as dealt: the place (code table ABS_PLACE; empty: the security's
  // own), the speed ("0" T+0, "1" T+1), the price type and the settlement mode.
  AnsiString place, speed, priceType, settleMode;
  long settleDay = 0;         // the settlement day; 0: the run's day plus the speed in business days
  double price = 0;           // net price per 100 of face; 0: none (a repo's leg, dealt at a rate)
  // accrued interest per 100 of face, full price (net + interest) and yield (% a year) of the
  // full price: always the security's pricing on the settlement day, set by Complete; no yield
  // for a security without coupon
  double interest = 0, fullPrice = 0;
  std::optional<double> yield;
  long long volume = 0;       // thousands of face value (units for funds)
  DealKind kind = DealKind::Agreement;
  AnsiString number;          // given by AddDeal when empty
  long day = 0;               // the day of the deal, set by Complete
  std::string time;           // hhmmss of the deal, set by Complete when empty
  AnsiString product;         // the security's product code, set by Complete
  AnsiString buyMemo, sellMemo;  // what each side's entry noted (an agreement trade's)
  // settled between the two firms outside the market's day (a connect deal): in the firms' own
  // views only, never in the market's figures, deal lists or transfer data
  bool outsideMarket = false;

  // The amounts in yuan: net (成交金额) and full (结算金额), price per 100 of face value times
  // volume in thousands of face value (a fund's units: price per unit times units).
  double NetSum() const;
  double FullSum() const;
};

// The same pricing as texts of four decimals (figure::Price, figure::Yield): one pricing for
// every deal, quote, query and reference figure. A security without coupon has none (interest
// "0", yield empty).
struct Pricing {
  AnsiString interest = "0.0000", fullPrice, yield;
};
Pricing PriceSecurity(const CouponSchedule& schedule, double net, const std::string& settleDay);

class BusinessState {
 public:
  // The state of the day the scenario states: its deals, quotes and the families' records made
  // as the run makes them, or taken whole from the day stated before on the same move of the
  // scenario (Scenario::stated), whose tables stand in the scenario already.
  explicit BusinessState(Exchange& server);
  ~BusinessState();
  BusinessState(const BusinessState&) = delete;
  BusinessState& operator=(const BusinessState&) = delete;

  Exchange& server() { return server_; }
  const ScenarioClock& Clock() const;

  // Whether the day was taken as stated before: the families then restate none of the
  // scenario's records, which stand as they made them.
  bool Restated() const { return restated_; }
  // Keeps the day as the families have stated it now with the scenario's move, for the next
  // exchange that starts on it (once every family has restated its records).
  void KeepStatedDay() const;

  // ---- Reference data.
  const Trader* TraderById(const AnsiString& id) const;
  const Trader* TraderByUser(const AnsiString& user) const;
  std::vector<const Trader*> TradersOf(const AnsiString& participant) const;
  const Participant* FindParticipant(const AnsiString& id) const;
  AnsiString ParticipantName(const AnsiString& id) const;
  // The security's items (item 1 the code, 2 the name, 3 the product); null when unknown.
  const std::vector<AnsiString>* Security(const AnsiString& code) const;
  AnsiString SecurityName(const AnsiString& code) const;
  // The security's coupon schedule and its pricing at a net price on a settlement day.
  CouponSchedule Schedule(const AnsiString& code) const;
  Pricing PriceOf(const AnsiString& code, double net, const std::string& settleDay) const;
  // The settlement days of the speeds T+0 and T+1, the run's day and the next business day
  // ("yyyy-mm-dd~yyyy-mm-dd", the initial data's part 14).
  AnsiString SettlementDays() const;
  // The trader's accounts with their trading units as the run keeps them: the scenario's until
  // his firm's administrator assigns him others (AssignAccounts), then those.
  std::vector<std::pair<AnsiString, AnsiString>> AccountsOf(const Trader& trader) const;
  void AssignAccounts(const AnsiString& traderId, std::vector<std::pair<AnsiString, AnsiString>> accounts);
  // The trader's default account as he set it, which his login and his default-account query
  // read: the table defaultaccounts' (the scenario's, or the one he set since), whether or not
  // it is still among his accounts.
  AnsiString SetDefaultAccountOf(const Trader& trader) const;
  // The account and unit the exchange's own answers take for the trader: his default while he
  // holds it (AccountsOf), else the first of his accounts; empty when he has none.
  std::pair<AnsiString, AnsiString> DefaultAccountOf(const Trader& trader) const;
  // Whether the account is one of the trader's, at the unit when one is given.
  bool OwnAccount(const Trader& trader, const AnsiString& account, const AnsiString& unit = "") const;
  // Whether one of the trader's accounts (account, unit) is as `is` asks.
  bool AnyAccount(const Trader& trader, const std::function<bool(const std::pair<AnsiString, AnsiString>&)>& is) const;
  // Whether the trader is a scenario counterparty (answers by itself, logs in never).
  static bool Answers(const Trader& trader) { return trader.answers; }

  // ---- Tables and numbers (the server's tables lock is held inside fn).
  void WithTable(const std::string& name, const std::function<void(Table&)>& fn);
  // The next number of a column: above the table's highest and above floor - 1.
  static long long NextNumber(const Table& table, const std::string& column, long long floor = 1);
  // Adds a record to a table, under the next number of numberColumn when one is named; the
  // record as stored.
  Record Add(const std::string& table, Record record, const std::string& numberColumn = "",
             long long floor = 1);

  // ---- Pushes.
  void ToTrader(const AnsiString& traderId, int channel, const AnsiString& payload);
  void ToFirm(const AnsiString& participant, int channel, const AnsiString& payload);
  void ToAll(int channel, const AnsiString& payload);

  // ---- Two-sided declarations (see the header comment).
  void AddFamily(DeclarationFamily family);
  std::shared_ptr<const DeclarationFamily> Family(const std::string& name) const;
  // Pushes a stored declaration to the answering side of a family and lets a scenario
  // counterparty there answer it: the second half of Declare, for a declaration that waits for
  // two answering sides (a family each, one table).
  void Announce(const std::string& family, const Record& declaration);
  // The declaration of that key, as stored; nullopt when there is none.
  std::optional<Record> Find(const std::string& family, const AnsiString& key);
  // Stores a declaration with its number and the status Waiting and pushes it to the answering
  // side; the record as stored.
  Record Declare(const std::string& family, Record values);
  // The answer of `answering` to the declaration of that key (the family's Key column): empty
  // on success, else the refusal. values are set on the row before the status changes, and
  // the concluded hook gets them all, also those of columns the table does not keep (the
  // answering side's account and unit, ...).
  AnsiString Answer(const std::string& family, const AnsiString& key, const Trader& answering, bool confirm,
                    const Record& values = {});
  // The declaring side withdraws a waiting declaration (found by its number, the family's
  // number column): empty, or the refusal.
  AnsiString Withdraw(const std::string& family, const AnsiString& number, const Trader& declarer);
  // The waiting declarations of every family addressed to the trader, pushed to him again.
  void PushWaiting(const Trader& trader);
  // The inbox record of a stored declaration (its family's letter, "~A~", the record).
  AnsiString InboxPush(const DeclarationFamily& family, const Record& declaration);

  // ---- Deals. AddDeal completes a deal (Complete), keeps it in the book and derives its views:
  // the market's deal push (2002) and market information (2001), both participants' own deal
  // pushes (2004), the day's statement rows (stmtdeals; an agreement trade's also stmtcurb),
  // the gross settlement results (rtgsresults), the transfer records (transfers), the deal
  // detail rows (dealdetails), an agreement trade's rows of the agreement-trade query
  // (curbtrades, whatever made it) and the market's deals of the day (marketdeals); the deal's
  // number. quietly: no push (the scenario's deals at the start, which a login gets with the
  // day's standing state).
  AnsiString AddDeal(Deal deal, bool quietly = false);
  // Fills what a family left empty: date and time, units, place, speed, settlement day,
  // accrued interest, full price, yield.
  void Complete(Deal& deal);
  // Only the day's statement rows of both sides of a deal (a repo's, which the market's and the
  // own bond deal lists do not carry; without a net price, no price and no yield).
  void AddStatement(Deal deal);
  // The book: every deal of the day in order, the scenario's first; the deal of a number.
  std::vector<Deal> Deals() const;
  std::optional<Deal> DealOf(const AnsiString& number) const;
  // The views of a deal, as pushed: the market's deal record (14 fields) and a side's own deal
  // record (14 fields; buying: the buyer's).
  AnsiString MarketDealRecord(const Deal& deal, const AnsiString& name) const;
  static AnsiString OwnDealRecord(const Deal& deal, const AnsiString& name, bool buying);
  // The security's day so far (the book's deals of the day), for the day data.
  struct DayFigures {
    double open = 0, high = 0, low = 0, last = 0, amount = 0;  // amount in yuan
    long long volume = 0;
    int deals = 0;
  };
  DayFigures DayOf(const AnsiString& code) const;
  // The market's latest price of a security (the last deal's, else empty).
  AnsiString LastPrice(const AnsiString& code) const;
  // The security's market information of the day as channel 2001 carries it (26 fields: code,
  // name, best bid and offer on the boards, previous average, open, high, low, latest,
  // average, volume, amount in ten thousands, deals, the yields of the open, the previous
  // average, the high, the low, the latest and the average, time, previous close, its yield,
  // the session times; the yields those of a settlement today). Every deal pushes it again.
  AnsiString MarketInfo(const AnsiString& code) const;
  // The previous close and average of a security: those of its last day in the market days
  // (the history, which ends before the run's day), else 100.
  double PreviousClose(const AnsiString& code) const;
  double PreviousAverage(const AnsiString& code) const;

  // ---- The boards (the quotes every terminal sees on 2006).
  // Puts a quote on the boards, replacing the one of its kind and order number; pushed to all
  // unless quietly (the scenario's quotes at the start).
  void PutQuote(const BoardQuote& quote, bool quietly = false);
  // The quote one of whose sides has that order number; buySide tells which.
  std::optional<BoardQuote> QuoteOfSide(const AnsiString& sideOrder, bool& buySide) const;
  std::vector<BoardQuote> Quotes() const;
  // Each quote on the boards, read in place (the boards held meanwhile: fn reads, and calls
  // nothing of the state).
  void ForEachQuote(const std::function<void(const BoardQuote&)>& fn) const;
  // Takes volume from a quote's side: the quote as it stood; the side shrinks and the quote is
  // pushed again, or leaves the boards when nothing is left. nullopt when the side has no
  // such quote or less volume.
  std::optional<BoardQuote> TakeFromSide(const AnsiString& sideOrder, long long volume);
  // The quote of that kind and order number leaves the boards ("kind~D~" + its fields).
  void RemoveQuote(char kind, const AnsiString& order);
  // Whenever the boards' best bid or offer of a security moves (a quote put, taken or removed),
  // its market information is pushed again (2001), so that every terminal reads the boards' best.

  // ---- Timed events of the run (the counterparties' answers, the market timeline): fn runs
  // on the state's own thread after the delay. Started and stopped with the server.
  void After(std::chrono::milliseconds delay, std::function<void()> fn);
  void Every(std::chrono::milliseconds interval, std::function<void()> fn);
  void Start();
  void Stop();
  // Each timed event has a number, in the order they were asked for; `runner`, when set, runs
  // each event the state's thread runs (the journal: server.cpp), RunTimed runs the event of a
  // number at once (its replay; false when there is none).
  void SetTimedRunner(std::function<void(long long number, const std::function<void()>& run)> runner);
  bool RunTimed(long long number);
  // How long a scenario counterparty takes to answer, and every how many of its answers is a
  // rejection (settings answer_ms, reject_every).
  std::chrono::milliseconds answerDelay{3000};
  int rejectEvery = 4;

 private:
  void AnswerLater(const std::string& family, const AnsiString& key, const AnsiString& answererId);
  void BestQuotesMoved(const AnsiString& code);
  std::map<AnsiString, std::pair<double, double>> pushedBest_;  // the boards' best when last pushed (lock_)
  void Run();
  // The close and the average of every security's last day in the market days, made once for
  // each version of the table (a login reads them for every security).
  struct LastDays;
  std::shared_ptr<const LastDays> LastDaysNow() const;
  mutable std::mutex lastDaysLock_;
  mutable std::shared_ptr<const LastDays> lastDays_;
  // Each security's market information as last made (MarketInfo), with what it was made from:
  // the fields before the time of day and those after it.
  struct PreparedInfo {
    struct Inputs {
      DayFigures day;
      double bestBuy = 0, bestSell = 0, close = 0, previousAverage = 0;
      long today = 0;
      bool operator==(const Inputs& other) const;
    } inputs;
    AnsiString head, tail;
  };
  mutable std::mutex preparedLock_;
  mutable std::map<AnsiString, PreparedInfo> prepared_;
  // The yield of each security's previous close on the business day, as a market deal shows it:
  // made once for each close of the day (a login reads it for every deal of the day).
  AnsiString CloseYieldText(const AnsiString& code, double close) const;
  mutable std::mutex accountsLock_;
  std::map<AnsiString, std::vector<std::pair<AnsiString, AnsiString>>> assignedAccounts_;  // by trader ID
  // The pricings made, by the schedule, net price and settlement day they were made of: a
  // quote at a price already quoted is not priced again.
  mutable std::mutex pricedLock_;
  mutable std::map<std::tuple<long, long, double, int, double, std::string>, Pricing> priced_;
  mutable std::mutex closeYieldsLock_;
  mutable long closeYieldsDay_ = 0;
  mutable std::map<std::pair<AnsiString, double>, AnsiString> closeYields_;

  Exchange& server_;
  std::map<std::string, std::shared_ptr<const DeclarationFamily>> families_;
  mutable std::mutex lock_;  // families_, the deal book, the timed events
  std::map<AnsiString, DayFigures> day_;  // the securities' deals of the day
  std::vector<Deal> book_;                 // every deal of the day, the scenario's first

  std::map<std::pair<char, AnsiString>, BoardQuote> board_;  // by kind and order number
  // The prices of the firm quotes on the boards, by security: its best quotes are read from its
  // own. Kept with board_, under lock_.
  struct Prices {
    std::multiset<double> buys, sells;
  };
  std::map<AnsiString, Prices> firmPricesOf_;
  void Boarded(const BoardQuote& q);                // q was put on the boards
  void Unboarded(char kind, const AnsiString& order);  // before the quote leaves them
  void IndexBoards();                               // board_ was made whole
  std::pair<double, double> BestOf(const AnsiString& code) const;  // best buy and sell, 0 for none
  long long nextDeal_ = 900000;  // the deals are numbered from 900001
  bool restated_ = false;
  int answered_ = 0;
  struct Timed {
    long long number = 0;
    std::chrono::steady_clock::time_point due;
    std::chrono::milliseconds every{0};
    std::function<void()> fn;
  };
  std::vector<Timed> timed_;
  long long timedNumbers_ = 0;
  std::function<void(long long, const std::function<void()>&)> timedRunner_;
  std::condition_variable wake_;
  std::thread thread_;
  bool running_ = false, stopping_ = false;
};

struct StatedDay {
  std::map<std::string, Table> tables;
  std::vector<Deal> book;
  std::map<AnsiString, BusinessState::DayFigures> day;
  std::map<std::pair<char, AnsiString>, BoardQuote> board;
  long long nextDeal = 0;
};

// The agreement trade query's rows of a deal of the book (table curbtrades), one for each side,
// with what each side's entry noted.
void AddAgreementTrade(BusinessState& s, const Deal& dealt, const AnsiString& buyMemo, const AnsiString& sellMemo);
// The participant's trading units, once each in the order of its account / trading-unit pairs
// (table firmaccounts).
std::vector<std::string> FirmUnits(Exchange& server, const std::string& participant);

}  // namespace exsim
