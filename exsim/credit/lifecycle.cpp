/*
 * Joins traders, contract rows and negotiated declarations into the replies that the credit
 * commands send. The two list queries resolve the session's trader, filter a table's rows under
 * its lock and join the chosen columns with "~" and the records with "^". The by-party view goes
 * the other way round: it turns a record stored as declarer and answerer into buyer and seller,
 * using the CP_ columns that a confirmation leaves behind. The column lists fix the order of the
 * fields on the wire, so reordering one changes the reply's format.
 */
#include "lifecycle.h"

#include <algorithm>
#include <tuple>
#include <cstdlib>

#include "contracts.h"
#include "tables.h"

namespace exsim::lifecycle {

// Scans for an exact, untrimmed match. The pointer leads into the scenario's own trader list, so
// it holds only while that list stays unchanged.
const Trader* TraderById(const Scenario& s, const AnsiString& id) {
  for (const Trader& t : s.traders)
    if (t.id == id) return &t;
  return nullptr;
}

AnsiString ParticipantOfTrader(const Scenario& s, const AnsiString& traderId) {
  const Trader* t = TraderById(s, Trim(traderId));
  return t ? t->participant : AnsiString();
}

// The predicate copies the participant but refers to the scenario, so it may outlive the trader
// passed in, not the scenario.
std::function<bool(const Table&, const std::vector<AnsiString>&)> OfParticipant(const Scenario& s, const Trader& t) {
  return [&s, participant = t.participant](const Table& table, const std::vector<AnsiString>& row) {
    return ParticipantOfTrader(s, table.Value(row, "BTRADER")) == participant ||
           ParticipantOfTrader(s, table.Value(row, "STRADER")) == participant;
  };
}

const std::vector<std::string>& ContractColumns() {
  static const std::vector<std::string> columns = {
    "EXEC_DATE", "EXEC_NO", "BTRADER", "B_TRADERNAME", "BCOMPANY", "BACCOUNT", "BFIRM", "BBANK_NAME",
    "BBANKACCOUNT", "B_BANK", "B_LARGER", "B_ACCOUNTNAME", "B_SELF", "B_ADDRESS", "B_PHONE", "B_FAX",
    "B_RECIPIENTS", "STRADER", "S_TRADERNAME", "SCOMPANY", "SACCOUNT", "SFIRM", "SBANK_NAME", "SBANKACCOUNT",
    "S_BANK", "S_LARGER", "S_ACCOUNTNAME", "S_SELF", "S_ADDRESS", "S_PHONE", "S_FAX", "S_RECIPIENTS",
    "STARTDATE", "DEADLINE", "LIMIT", "CAPITAL", "PAYWAY", "SETTLE_MODE", "PROTECTRATE", "PROTECTFEE",
    "STDRATE", "ADJUST", "FRONTFEE", "FRONTRATE", "FRONTWAY", "REFERENCEBODY", "REFERENCELEVEL", "CONTRACT",
    "B_PRODUCT", "B_MANAGER", "B_TOUCH", "B_TRUST", "S_PRODUCT", "S_MANAGER", "S_TOUCH", "S_TRUST", "STATUS",
    "MARK", "DIR", "INTERESTLEVEL", "FRONTDATE", "BACKAMOUNT", "INITAMOUNT", "SETTLEDATE", "BONDKIND",
    "DEBTPOINT", "POINTELSE", "EVENT", "PENALTY", "RECOM", "NOLIMIT", "CONTINUE", "NUM", "EVENTINFO",
    "ORGANIZATION", "INFORMATION", "INFORSIDE", "CEDE", "PAYDEBT", "DEBTSPE", "SPEMEMO", "INTERESTPAY",
    "BACK_RATE", "DEBTREFERENCE", "BPRODUCT_YN", "SPRODUCT_YN"};
  return columns;
}

// The ID is compared as given, without trimming, so a padded table cell has to be trimmed by the
// caller; an unknown ID pushes nothing.
void PushToTrader(Exchange& server, const AnsiString& traderId, const AnsiString& payload) {
  for (const Trader& t : server.scenario().traders)
    if (t.id == traderId) server.Push(2007, payload, t.user);
}

// Checks the shape and not the calendar: eight digits such as "20001399" come back as
// "2000-13-99".
AnsiString IsoDay(const AnsiString& day) {
  if (day.size() != 8 || !std::all_of(day.begin(), day.end(), [](char c) { return c >= '0' && c <= '9'; })) return "";
  return day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2);
}

AnsiString DayRefusal(const std::vector<std::string>& fields) {
  // Zero-based positions in the request's field list, tried in this order, so the first failing
  // day names the refusal. A list too short to reach a position skips that check.
  static const std::pair<size_t, const char*> days[] = {{14, "起始日"}, {27, "保护费支付日"}, {31, "期初交付金额支付日"}};
  for (const auto& [i, name] : days)
    if (i < fields.size() && !contracts::SettlesOnBusinessDay(fields[i])) return std::string(name) + "不是交易日";
  return "";
}

Reply OwnOpenDeclarations(Call& c, const AnsiString& code, const std::string& table,
                          const std::vector<std::string>& columns) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Reply::AppError(code, "无此交易员");
  std::vector<std::string> records;
  // A missing table leaves the records empty, so the reply is an empty text rather than an error.
  c.server.ReadTable(table, [&](const Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      // Trimmed for the comparison alone; the columns below go out as the table stores them.
      if (Trim(t->Value(row, "DECLARER")) != me->id || Trim(t->Value(row, "STATUS")) != "0") continue;
      std::vector<std::string> v;
      for (const std::string& col : columns) v.push_back(t->Value(row, col));
      records.push_back(Join(v, '~'));
    }
  });
  return Reply::Text(Join(records, '^'));
}

Reply OwnContractsPage(Call& c, const AnsiString& code, const std::string& table, const ContractFilter& keep,
                       bool numbered) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Reply::AppError(code, "无此交易员");
  // Skips the four-character command number; the min keeps substr from throwing on a shorter
  // command. With "2~20~" after the number, f[0] is "2" and f[1] is "20".
  std::vector<std::string> f = Split(c.command.substr(std::min<size_t>(4, c.command.size())), '~');
  // Exactly six fields from here on: missing ones become empty and further ones are dropped, so
  // keep may index 0 to 5 unchecked.
  f.resize(6);
  for (auto& v : f) v = Trim(v);
  // Text that is no number reads as 0, which gives page 1 here and one row per page below.
  const long long page = std::max(1LL, std::atoll(f[0].c_str()));
  const long long rows = std::clamp(std::atoll(f[1].c_str()), 1LL, static_cast<long long>(kMaxRows));
  const Scenario& s = c.server.scenario();
  std::vector<std::string> out;
  // keep runs inside this call, under the tables' lock, so a filter must not call WithTable or
  // ReadTable itself.
  c.server.WithTable(table, [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      const AnsiString buyer = ParticipantOfTrader(s, t->Value(row, "BTRADER")),
                       seller = ParticipantOfTrader(s, t->Value(row, "STRADER"));
      if (buyer != me->participant && seller != me->participant) continue;
      // When both sides belong to the session's participant the row appears once, as a buy: the
      // other side is then the seller, the same participant, and DIR is "B".
      if (!keep(f, *t, row, buyer == me->participant ? seller : buyer)) continue;
      std::vector<std::string> v;
      for (const std::string& col : ContractColumns())
        v.push_back(col == "DIR" ? (buyer == me->participant ? "B" : "S") : t->Value(row, col));
      out.push_back(Join(v, '~'));
    }
  });
  std::vector<std::string> shown;
  // Page 2 of 20 rows takes indexes 20 to 39, numbered 21 to 40: the number runs through the whole
  // filtered list. A page past the end has no records.
  for (long long i = (page - 1) * rows; i < static_cast<long long>(out.size()) && i < page * rows; ++i)
    shown.push_back(out[static_cast<size_t>(i)] + (numbered ? "~" + std::to_string(i + 1) : std::string()));
  // The header counts all matching contracts, not those on this page.
  return Reply::Text(Pad10(static_cast<long long>(out.size())) + Join(shown, '^'));
}

// With CP_ in front these are the names Sides reads for the answering side, so a renamed entry
// must change there too.
const std::vector<std::string>& AnswerColumns() {
  static const std::vector<std::string> columns = {"BANK_NAME", "BANKACCOUNT", "BANK",    "LARGER",  "ACCOUNTNAME",
                                                   "SELF",      "ADDRESS",     "PHONE",   "FAX",     "RECIPIENTS",
                                                   "PRODUCT",   "MANAGER",     "TOUCH",   "TRUST",   "PRODUCT_YN"};
  return columns;
}

Record CounterpartyAnswer(BusinessState& s, const Record&, const Trader& t) {
  Record v;
  // The order matters: the pair's first part is the account, its second the unit.
  std::tie(v["CP_ACCOUNTID"], v["CP_FIRMID"]) = s.DefaultAccountOf(t);
  v["CP_BANK_NAME"] = s.ParticipantName(t.participant);
  v["CP_ACCOUNTNAME"] = s.ParticipantName(t.participant);
  v["CP_RECIPIENTS"] = t.name;
  v["CP_PRODUCT_YN"] = "N";
  return v;
}

const std::vector<std::string>& PartyFields(bool withReferenceLevel) {
  static const std::vector<std::string> all = {
      "SB_NO",       "SB_DATE",     "SB_TIME",     "BTRADER",     "BCOMPANY",    "BACCOUNT",    "BFIRM",
      "BBANK_NAME",  "BBANKACCOUNT", "B_BANK",     "B_LARGER",    "B_ACCOUNTNAME", "B_SELF",    "B_ADDRESS",
      "B_PHONE",     "B_FAX",       "B_RECIPIENTS", "BPRODUCT_YN", "B_PRODUCT",   "B_MANAGER",   "B_TOUCH",
      "B_TRUST",     "STRADER",     "SCOMPANY",    "SACCOUNT",    "SFIRM",       "SBANK_NAME",  "SBANKACCOUNT",
      "S_BANK",      "S_LARGER",    "S_ACCOUNTNAME", "S_SELF",     "S_ADDRESS",   "S_PHONE",     "S_FAX",
      "S_RECIPIENTS", "SPRODUCT_YN", "S_PRODUCT",  "S_MANAGER",   "S_TOUCH",     "S_TRUST",     "STARTDATE",
      "DEADLINE",    "LIMIT",       "CAPITAL",     "PAYWAY",      "SETTLE_MODE", "PROTECTRATE", "FRONTFEE",
      "FRONTDATE",   "REFERENCEBODY", "REFERENCELEVEL", "RATEBACK", "AGREEMENT",  "STATUS"};
  // Derived from the full list so that the two orders cannot drift apart. The erase relies on
  // REFERENCELEVEL being in that list.
  static const std::vector<std::string> cdx = [] {
    std::vector<std::string> v = all;
    v.erase(std::find(v.begin(), v.end(), "REFERENCELEVEL"));
    return v;
  }();
  return withReferenceLevel ? all : cdx;
}

// In the stored declaration BTRADER is the answering trader whichever way the trade goes; in the
// result it is the buyer. With DIR "S", declarer T1 and BTRADER T2, the result has BTRADER T2 with
// the CP_ account and STRADER T1 with the declared one. Any DIR other than "S" counts as the
// declarer buying.
Record Sides(BusinessState& s, const Record& d, const char* declarerColumn) {
  Record q;
  const bool declarerBuys = d.Get("DIR") != "S";
  const Trader* declarer = s.TraderById(d.Get(declarerColumn));
  const Trader* answerer = s.TraderById(d.Get("BTRADER"));
  for (const bool buyer : {true, false}) {
    const bool declaring = buyer == declarerBuys;
    const std::string x = buyer ? "B" : "S";
    const std::string cp = declaring ? "" : "CP_";
    const Trader* t = declaring ? declarer : answerer;
    // An unknown trader leaves ID, company and name empty, while the account and bank fields are
    // still copied.
    q[x + "TRADER"] = t ? t->id : AnsiString();
    q[x + "COMPANY"] = t ? t->participant : AnsiString();
    q[x + "ACCOUNT"] = d[declaring ? "ACCOUNTID" : "CP_ACCOUNTID"];
    q[x + "FIRM"] = d[declaring ? "FIRMID" : "CP_FIRMID"];
    // The declarer's bank columns begin with B even when it sells, so a selling declarer's
    // BBANK_NAME becomes SBANK_NAME.
    q[x + "BANK_NAME"] = d[declaring ? "BBANK_NAME" : "CP_BANK_NAME"];
    q[x + "BANKACCOUNT"] = d[declaring ? "BBANKACCOUNT" : "CP_BANKACCOUNT"];
    q[x + "_BANK"] = d[declaring ? "BBANK" : "CP_BANK"];
    // These columns differ between the two sides by the CP_ prefix alone, so one loop serves both.
    for (const char* c : {"LARGER", "ACCOUNTNAME", "SELF", "ADDRESS", "PHONE", "FAX", "RECIPIENTS", "PRODUCT", "MANAGER",
                          "TOUCH", "TRUST"})
      q[x + "_" + c] = d[cp + c];
    q[x + "PRODUCT_YN"] = d[declaring ? "YN_PRODUCT" : "CP_PRODUCT_YN"];
    q[x + "_TRADERNAME"] = t ? t->name : AnsiString();
  }
  return q;
}

Record DeclarationByParty(BusinessState& s, const Record& d, const char* declarerColumn) {
  Record q = Sides(s, d, declarerColumn);
  // the declaration's day and time: EXEC_DATE "yyyy-mm-dd" and EXEC_TIME, or a clock stamp
  const AnsiString when = d.Get("EXEC_DATE");
  // Length tells the two forms apart: a 14-character stamp ending in 093005 gives SB_TIME
  // "09:30:05", while a ten-character day is taken as it stands with EXEC_TIME beside it.
  if (when.size() == 14) {
    q["SB_DATE"] = when.substr(0, 4) + "-" + when.substr(4, 2) + "-" + when.substr(6, 2);
    q["SB_TIME"] = when.substr(8, 2) + ":" + when.substr(10, 2) + ":" + when.substr(12, 2);
  } else {
    q["SB_DATE"] = when;
    q["SB_TIME"] = d["EXEC_TIME"];
  }
  q["SB_NO"] = d["EXEC_NO"];
  for (const char* c : {"STARTDATE", "DEADLINE", "LIMIT", "CAPITAL", "PAYWAY", "SETTLE_MODE", "PROTECTRATE", "FRONTDATE",
                        "REFERENCEBODY", "REFERENCELEVEL", "STATUS"})
    q[c] = d[c];
  // From here the stored names differ from the reply's; FRONDFEE is the spelling this code reads
  // from the declaration.
  q["FRONTFEE"] = d["FRONDFEE"];
  q["RATEBACK"] = d["RATE"];
  q["AGREEMENT"] = d["MEMO"];
  return q;
}

}  // namespace exsim::lifecycle
