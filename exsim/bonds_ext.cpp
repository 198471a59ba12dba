// exsim: the bond action and auction commands, answered from the scenario's tables.
//
//   3205 auction reservations (kind "0") and declarations (kind "1"), table auctions. Request
//   text: page~rows~kind~participant~security~start date~end date~status~.
//   3204 auction awards (table auctionawards), 3206 auction bids (table auctionbids). Request
//   text: page~rows~participant~security~start date~end date~.
//   Roles other than M, S and J see their own participant only.
//   3199 combined declarations (table pairs). Request text:
//   page~rows~participant~security~trader~start date~end date~.
//   3200 "1" + participant: the session's participant's auction reservations (table
//   reservations, 15 fields, no count header). 1255 "BONDID~ORDERNO~yyyymmdd": the
//   participant's reservation cancelled, "".
//   3208 the session's participant's appointed trades, 3209 [+ participant] appointed trades
//   (table appointed; ACCOUNTID~FIRMID~STATUS~ORDERNO, no count header). 1263 "account~unit":
//   the account one of the trader's with that unit, else "!!!"; a new appointed trade, "".
//   1264 "ORDERNO": the participant's appointed trade withdrawn, "".
#include <algorithm>

#include "commands.h"
#include "exsim.h"

namespace exsim {
namespace {

const char kQueryServlet[] = "QueryServlet";

// The order of this list is the order of the request text's fields, so moving an entry would read
// one field as another. The same date column bounds both ends of the range, and it is the one
// thing in which 3204 and 3206 differ here.
std::vector<RequestField> AuctionDealConditions(const std::string& dateColumn) {
  return {
      {RequestField::Page, ""},
      {RequestField::Rows, ""},
      {RequestField::Participant, "PARTICIPANT"},
      {RequestField::Equal, "BONDID"},
      {RequestField::DateFrom, dateColumn},
      {RequestField::DateTo, dateColumn},
  };
}

// Both refusals come before the table is touched, so a bad request leaves no half-made appointment
// behind. The participant written to the row comes from the session's trader and not from the
// request.
Reply Appoint(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> items = Split(c.request.msg, '~');
  if (!t || items.size() != 2) return Reply::AppError("1263", "申报数据个数错误");
  // Account and unit have to match as one pair: an account of the trader named with the unit of
  // another of the trader's accounts is refused.
  const bool own = std::any_of(t->accounts.begin(), t->accounts.end(),
                               [&](const auto& a) { return a.first == items[0] && a.second == items[1]; });
  if (!own) return Reply::AppError("1263", "账户或交易单元不可用");
  c.server.WithTable("appointed", [&](Table* table) {
    if (!table) return;
    // The new number is one above the highest ORDERNO in the table, whichever participant holds
    // it, and 900001 at the least. Rows 900001 and 900007 give 900008. A cell that holds no number
    // reads as 0 and leaves the minimum standing. Withdrawing the highest row frees its number for
    // the next appointment.
    long long next = 900001;
    for (const auto& row : table->rows) next = std::max(next, std::atoll(table->Value(row, "ORDERNO").c_str()) + 1);
    // The row is made as wide as the table, so columns not set below are present and empty and
    // positions stay in line with the header.
    std::vector<AnsiString> row(table->columns.size());
    const std::pair<const char*, AnsiString> values[] = {{"PARTICIPANT", t->participant}, {"ACCOUNTID", items[0]},
                                                         {"FIRMID", items[1]}, {"STATUS", "0"},
                                                         {"ORDERNO", std::to_string(next)}};
    // Values are placed by column name, so the table's columns may stand in any order; a column
    // the table lacks is skipped instead of being indexed with a negative position.
    for (const auto& [column, value] : values)
      if (table->Column(column) >= 0) row[table->Column(column)] = value;
    table->rows.push_back(row);
  });
  return Reply::Text("");
}

// 3208 (the session's participant) and 3209 [+ participant] (roles other than M, S, J: their
// own participant whatever is named).
Reply Appointed(Call& c, bool named) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  if (!t) return Reply::AppError(c.command.substr(0, 4), "无此交易员");
  // What follows the four-digit number names the participant. For a role that may name others an
  // empty name switches the filter below off, so a bare 3209 lists the appointed trades of all
  // participants.
  AnsiString party = named ? Trim(c.command.substr(4)) : AnsiString(t->participant);
  // This has to come after the name is read: it overrides both a named participant and the empty
  // name, which would otherwise list everyone's rows.
  if (!MayNameOtherParticipants(t->role)) party = t->participant;
  std::vector<std::string> records;
  const Table table = c.server.GetTable("appointed");
  for (const auto& row : table.rows) {
    if (!party.empty() && table.Value(row, "PARTICIPANT") != party) continue;
    std::vector<std::string> fields;
    // The order of these names is the order of the fields in the reply, whatever the order of the
    // table's columns.
    for (const char* column : {"ACCOUNTID", "FIRMID", "STATUS", "ORDERNO"}) fields.push_back(table.Value(row, column));
    records.push_back(Join(fields, '~'));
  }
  return Reply::Text(Join(records, '^'));
}

// Each name serves as a look-up key and, by its place, as the position in the reply. The spelling,
// VOLUMN included, has to agree with the table's column, and a new field in the middle would shift
// those after it.
const char* const kReservationFields[] = {"NO",     "DATE",     "ORDERNO", "WAY",      "BONDID",
                                          "VOLUMN", "PRICE",    "ABSSETTLEDATE", "ACCOUNTID", "FIRMID",
                                          "STATUS", "ISAUTO",   "NICKED",  "MODE",     "MINQTY"};

Reply Reservations(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  // A bare "3200" gives an empty text here, not an exception, and is refused like any other
  // character than "1". The participant after the "1" is not read: the rows are chosen by the
  // session's participant below.
  if (!t || c.command.substr(4, 1) != "1") return Reply::AppError("3200", "查询条件错误");
  std::vector<std::string> records;
  const Table table = c.server.GetTable("reservations");
  for (const auto& row : table.rows) {
    if (table.Value(row, "PARTICIPANT") != t->participant) continue;
    std::vector<std::string> fields;
    for (const char* column : kReservationFields) fields.push_back(table.Value(row, column));
    records.push_back(Join(fields, '~'));
  }
  return Reply::Text(Join(records, '^'));
}

// Takes out at most one row, the first that matches, and answers the same error for a missing
// session, a wrong number of fields, a missing table and a reservation not found.
Reply CancelReservation(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> items = Split(c.request.msg, '~');
  bool removed = false;
  if (t && items.size() == 3)
    c.server.WithTable("reservations", [&](Table* table) {
      if (!table) return;
      auto& rows = table->rows;
      auto it = std::find_if(rows.begin(), rows.end(), [&](const std::vector<AnsiString>& row) {
        std::string day = table->Value(row, "DATE");
        // The request gives the day as yyyymmdd while the table may hold it with dashes:
        // 2024-03-05 becomes 20240305 before the comparison, and a day without dashes passes
        // unchanged.
        day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
        // The participant is part of the match, so naming another participant's bond, number and
        // day finds nothing.
        return table->Value(row, "PARTICIPANT") == t->participant && table->Value(row, "BONDID") == items[0] &&
               table->Value(row, "ORDERNO") == items[1] && day == items[2];
      });
      if (it == rows.end()) return;
      // Erasing makes the iterator invalid, so nothing may use it after this line.
      rows.erase(it);
      removed = true;
    });
  return removed ? Reply::Text("") : Reply::AppError("1255", "记录不存在");
}

// The whole request text is the order number. The outcome is carried out of the callback in a
// flag, which stays false when there is no trader, no table or no matching row.
Reply Unappoint(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  bool removed = false;
  c.server.WithTable("appointed", [&](Table* table) {
    if (!table || !t) return;
    auto& rows = table->rows;
    auto it = std::find_if(rows.begin(), rows.end(), [&](const std::vector<AnsiString>& row) {
      // Numbers are compared as text, so 0900001 does not find 900001. The participant is compared
      // too, since the numbers run across all participants and a number alone would reach
      // another's trade.
      return table->Value(row, "ORDERNO") == c.request.msg && table->Value(row, "PARTICIPANT") == t->participant;
    });
    if (it == rows.end()) return;
    rows.erase(it);
    removed = true;
  });
  return removed ? Reply::Text("") : Reply::AppError("1264", "记录不存在");
}

}  // namespace

// The paged queries are described wholly by data: the table, the columns of a record in reply
// order, and the conditions in request order. Commands that change a table or answer without a
// count header have handlers of their own.
void RegisterBondCommands(Server& server) {
  RegisterPagedQuery(server, {"3205", kQueryServlet, "auctions",
                              {"AUCTION_DATE", "ORDERNO", "BONDID", "QTY", "PRICE", "QUOTE_DATE", "ACCOUNTID",
                               "STATUS", "NAME", "DIR", "WAY", "COMPANY", "TRADER", "SETTLE"},
                              {{RequestField::Page, ""},
                               {RequestField::Rows, ""},
                               {RequestField::Equal, "KIND", {}},
                               {RequestField::Participant, "PARTICIPANT"},
                               {RequestField::Equal, "BONDID"},
                               {RequestField::DateFrom, "AUCTION_DATE"},
                               {RequestField::DateTo, "AUCTION_DATE"},
                               {RequestField::Equal, "STATUS"}}});
  // The date range tests QUOTE_DATE, although each record begins with AUCTION_DATE.
  RegisterPagedQuery(server, {"3204", kQueryServlet, "auctionawards",
                              {"AUCTION_DATE", "QUOTE_DATE", "AUCTIONNO", "ORDERNO", "BONDID", "BONDNAME", "DIR",
                               "ACCOUNTID", "FIRMID", "PRICE", "QTY", "S_COMPANY", "S_TRADER", "B_COMPANY",
                               "B_TRADER", "WAY", "SETTLE"},
                              AuctionDealConditions("QUOTE_DATE")});
  RegisterPagedQuery(server, {"3206", kQueryServlet, "auctionbids",
                              {"SB_NO", "AUCTION_DATE", "SB_DATE", "ORDERNO", "BONDID", "BONDNAME", "QTY",
                               "REPLY_PRICE", "DIR", "MIN_PRICE", "BEST_PRICE", "STATUS", "ACCOUNTID", "FIRMID",
                               "ISNICKED", "WAY", "SETTLE", "S_COMPANY", "S_TRADER", "B_COMPANY", "B_TRADER"},
                              AuctionDealConditions("SB_DATE")});
  // This table spells its security column BOND_ID, unlike the auction tables' BONDID. The trader
  // condition sits between the security and the dates, which is why the shared auction conditions
  // do not fit.
  RegisterPagedQuery(server, {"3199", kQueryServlet, "pairs",
                              {"ORDERNO", "EXECNO", "DATE", "TIME", "BOND_ID", "BOND_NAME", "QTY", "PRICE", "DIR",
                               "ACCOUNTID", "FIRMID", "CENTERSTATUS", "MODE", "SELF_COMPANY", "SELF_TRADER",
                               "OPP_COMPANY", "OPP_TRADER"},
                              {{RequestField::Page, ""},
                               {RequestField::Rows, ""},
                               {RequestField::Participant, "PARTICIPANT"},
                               {RequestField::Equal, "BOND_ID"},
                               {RequestField::Equal, "TRADER"},
                               {RequestField::DateFrom, "DATE"},
                               {RequestField::DateTo, "DATE"}}});
  server.RegisterCommand("3200", Reservations, kQueryServlet);
  server.RegisterCommand("1255", CancelReservation, "QuoteServlet");
  // 3208 and 3209 share one handler; the flag says whether text after the number is read as a
  // participant.
  server.RegisterCommand("3208", [](Call& c) { return Appointed(c, false); }, kQueryServlet);
  server.RegisterCommand("3209", [](Call& c) { return Appointed(c, true); }, kQueryServlet);
  server.RegisterCommand("1263", Appoint, "QuoteServlet");
  server.RegisterCommand("1264", Unappoint, "QuoteServlet");
}

}  // namespace exsim
