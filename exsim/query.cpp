// exsim: the query servlet's paged queries, answered from the scenario's tables.
//
//   3001 firm quotes (table firmquotes), 3002 pending quotes (pendingquotes), 3003 requests
//   for quote (rfqs), 3005 agreement trades (curbtrades). Request text: page~rows~participant
//   type~participant~security category~security code~trader~start date~end date~.
//   3006 start-of-day holdings (holdings): page~rows~type~participant~category~code~account~
//   date~. 3057 pledge storage (pledgestore): page~rows~type~participant~category~code~start
//   date~end date~; with "1~" after them the client pledge storage (clientstore, with DEAL_TYPE).
//   3073 bond borrowing (stockborrow) and 3074 lending (stocklend): page~rows~type~participant~
//   category~code~start date~end date~. 3196 cash-bond settlement results (rtgsresults): page~
//   rows~0~participant~category~code~start date~end date~account~trader~counterparty~.
//   Roles other than M, S and J query their own participant only.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "commands.h"

namespace exsim {
namespace {

const char kQueryServlet[] = "QueryServlet";

// The page, rows, participant type, participant, category and security code in front of
// every paged request text; the participant is found in the given columns.
std::vector<RequestField> LeadingConditions(const std::string& participantColumns, const std::string& codeColumn) {
  return {
      {RequestField::Page, ""},
      {RequestField::Rows, ""},
      {RequestField::Equal, "TYPE_COMPANY", {"", "0"}},
      {RequestField::Participant, participantColumns},
      {RequestField::Equal, "BOND_TYPE", {"", "0"}},
      {RequestField::Equal, codeColumn},
  };
}

std::vector<RequestField> With(std::vector<RequestField> fields, std::initializer_list<RequestField> more) {
  fields.insert(fields.end(), more);
  return fields;
}

// The nine request fields of the paged query windows; the participant is found in the given
// columns, the dates in dateColumn.
std::vector<RequestField> PagedConditions(const std::string& participantColumns, const std::string& dateColumn) {
  return With(LeadingConditions(participantColumns, "BOND_ID"),
              {{RequestField::Equal, "TRADER"}, {RequestField::DateFrom, dateColumn}, {RequestField::DateTo, dateColumn}});
}

// The firm quotes of the day as query 3001 lists them: the rows of firmquotes (the quotes of
// the day entered through 1000/1002, and the scenario's), and every firm quote standing on the
// boards that the table does not hold (the other firms' quotes of the day, the counterparties'
// requotes), read from the quote as the boards carry it: a firm's or a market-wide query finds
// every quote its terminal's boards show.
//
// The pending quotes of the day (query 3002) the same way: the rows of pendingquotes and every
// pending quote of the board the table does not hold, so that the query finds the board's.
Table QuotesOfTheDay(Server& server, char kind) {
  Table out = server.GetTable(kind == 'B' ? "firmquotes" : "pendingquotes");
  std::set<AnsiString> listed;
  for (const auto& row : out.rows)
    for (const char* side : {"NO_BUY", "NO_SELL"})
      if (!Trim(out.Value(row, side)).empty()) listed.insert(Trim(out.Value(row, side)));
  BusinessState& s = server.State();
  const std::string day = s.Clock().Today();
  for (const BoardQuote& q : s.Quotes()) {
    const std::vector<AnsiString>& f = q.fields;
    if (q.kind != kind || f.size() < 26 || listed.count(Trim(f[13])) || listed.count(Trim(f[14]))) continue;
    const std::vector<AnsiString>* sec = s.Security(f[0]);
    Record r;
    r["IFQ_DATE"] = day;
    r["IFQ_TIME"] = Trim(f[6]).empty() ? f[7] : f[6];
    r["BOND_ID"] = f[0];
    r["BOND_NAME"] = f[1];
    const double interest = std::atof(f[16].c_str());
    // buying: participant 2, volume 3, yield 4, price 5, order 13; selling: price 8, yield 9,
    // volume 10, participant 11, order 14
    const struct {
      const char* side;
      size_t participant, volume, yield, price, order;
    } sides[] = {{"BUY", 2, 3, 4, 5, 13}, {"SELL", 11, 10, 9, 8, 14}};
    for (const auto& x : sides) {
      const std::string side = x.side;
      if (Trim(f[x.order]).empty()) continue;
      r[side + "_COMPANYID"] = f[x.participant];
      r[side + "_PRICE"] = f[x.price];
      r[side + "_VOL"] = f[x.volume];
      r[side + "_DEAL_VOL"] = "0";
      char full[32];
      std::snprintf(full, sizeof full, "%.4f", std::atof(f[x.price].c_str()) + interest);
      r[side + "_FULLPRICE"] = full;
      r[side + "_PROFITRATIO"] = f[x.yield];
    }
    r["INTEREST"] = f[16];
    r["STATUS"] = "1";
    const char* const abs[] = {"ABSBONDID", "ABSBONDNAME", "ABSTGPLACE", "ABSSPEED", "ABSPRICE", "ABSSETTLEDATE"};
    for (size_t i = 0; i < 6; ++i) r[abs[i]] = f[20 + i];
    r["PRODUCT_TYPE"] = f[19];
    r["BOND_TYPE"] = sec && sec->size() >= 4 ? (*sec)[3] : AnsiString();
    r["NO_BUY"] = f[13];
    r["NO_SELL"] = f[14];
    r["TRADER"] = f[18];
    out.rows.push_back(RowOf(out, r));
  }
  return out;
}

}  // namespace

void RegisterQueryCommands(Server& server) {
  const QuerySpec firmQuotes{"3001", kQueryServlet, "firmquotes",
                             {"IFQ_DATE", "IFQ_TIME", "BOND_ID", "BOND_NAME", "BUY_COMPANYID", "BUY_PRICE",
                              "BUY_VOL", "BUY_DEAL_VOL", "BUY_FULLPRICE", "BUY_PROFITRATIO", "SELL_COMPANYID",
                              "SELL_PRICE", "SELL_VOL", "SELL_DEAL_VOL", "SELL_FULLPRICE", "SELL_PROFITRATIO",
                              "INTEREST", "STATUS", "ABSBONDID", "ABSBONDNAME", "ABSTGPLACE", "ABSSPEED",
                              "ABSPRICE", "ABSSETTLEDATE", "PRODUCT_TYPE", "BOND_TYPE", "NO_BUY", "NO_SELL"},
                             PagedConditions("BUY_COMPANYID,SELL_COMPANYID", "IFQ_DATE")};
  server.RegisterCommand(
      "3001", [firmQuotes](Call& c) { return PagedReplyOf(firmQuotes, c, QuotesOfTheDay(c.server, 'B')); },
      kQueryServlet);
  RegisterPagedQuery(server, {"3005", kQueryServlet, "curbtrades",
                              {"DEAL_DATE", "DEAL_TIME", "ID", "FIRMID_LOCAL", "CUSTOMERID", "FIRM_ID", "BOND_ID",
                               "BOND_NAME", "DIR", "DEAL_PRICE", "DEAL_VOL", "DEAL_SUM", "PRODUCT_TYPE", "MEMO",
                               "NO_BUY", "NO_SELL", "NO_DEAL"},
                              PagedConditions("PARTICIPANT", "DEAL_DATE")});
  const QuerySpec pendingQuotes{"3002", kQueryServlet, "pendingquotes",
                                {"IFQ_DATE", "IFQ_TIME", "BOND_ID", "BOND_NAME", "BUY_COMPANYID", "BUY_PRICE",
                                 "BUY_VOL", "BUY_FULLPRICE", "BUY_PROFITRATIO", "SELL_COMPANYID", "SELL_PRICE",
                                 "SELL_VOL", "SELL_FULLPRICE", "SELL_PROFITRATIO", "INTEREST", "STATUS",
                                 "PRODUCT_TYPE", "BOND_TYPE", "NO_BUY", "NO_SELL"},
                                PagedConditions("BUY_COMPANYID,SELL_COMPANYID", "IFQ_DATE")};
  server.RegisterCommand(
      "3002", [pendingQuotes](Call& c) { return PagedReplyOf(pendingQuotes, c, QuotesOfTheDay(c.server, 'I')); },
      kQueryServlet);
  RegisterPagedQuery(server, {"3003", kQueryServlet, "rfqs",
                              {"RFQ_DATE", "RFQ_TIME", "BOND_ID", "BOND_NAME", "IFQ_SENDER", "IFQ_RECEIVER",
                               "VOLUMN", "DIRECTION", "STATUS", "ABSBONDID", "ABSBONDNAME", "ABSTGPLACE",
                               "ABSSPEED", "ABSPRICE", "ABSSETTLEDATE", "PRODUCT_TYPE", "NO_RFQ"},
                              // the RFQs a firm sent and those it received
                              PagedConditions("PARTICIPANT,IFQ_RECEIVER", "RFQ_DATE")});
  RegisterPagedQuery(server, {"3006", kQueryServlet, "holdings",
                              {"ACCOUNTID", "BONDID", "OPENBAL", "VOL_HOLDING", "VOL_AVAILABLE", "VOL_BOUGHT",
                               "SHOWFLAG", "FROZEN", "VOL_SOLD", "VOLIN", "VOLOUT", "SHORT_SELL", "NEXTAVAILABLE",
                               "COMPANY_NAME"},
                              // the holdings are those of the day's start: the date is not read
                              With(LeadingConditions("PARTICIPANT", "BONDID"),
                                   {{RequestField::Equal, "ACCOUNTID"}, {RequestField::Ignored, ""}})});
  for (const auto& [command, table] : {std::pair<const char*, const char*>{"3073", "stockborrow"}, {"3074", "stocklend"}})
    RegisterPagedQuery(server, {command, kQueryServlet, table,
                                {"DATE", "COMPANY_NAME", "BOND_ID", "BOND_NAME", "ACCOUNT", "PRICE", "VOL", "MONEY",
                                 "NO_DEAL"},
                                With(LeadingConditions("PARTICIPANT", "BOND_ID"),
                                     {{RequestField::DateFrom, "DATE"}, {RequestField::DateTo, "DATE"}})});
  RegisterPagedQuery(server, {"3196", kQueryServlet, "rtgsresults",
                              {"DEAL_DATE", "DEAL_TIME", "BOND_ID", "BOND_NAME", "ACCOUNTID", "DIR", "RIVAL",
                               "DEAL_PRICE", "DEAL_FULLPRICE", "PROFITRATIO", "INTEREST", "DEAL_VOL", "DEAL_SUM",
                               "TRADER", "PRODUCT_TYPE", "BOND_TYPE", "QUOTE_TYPE", "ABSBONDID", "ABSBONDNAME",
                               "ABSTGPLACE", "ABSSPEED", "ABSPRICE", "ABSSETTLEDATE", "NO_BUY", "NO_SELL", "NO_DEAL",
                               "RESULT", "CAPTION"},
                              {{RequestField::Page, ""},
                               {RequestField::Rows, ""},
                               {RequestField::Ignored, ""},
                               {RequestField::Participant, "PARTICIPANT"},
                               {RequestField::Equal, "BOND_TYPE", {"", "0"}},
                               {RequestField::Equal, "BOND_ID"},
                               {RequestField::DateFrom, "DEAL_DATE"},
                               {RequestField::DateTo, "DEAL_DATE"},
                               {RequestField::Equal, "ACCOUNTID"},
                               {RequestField::Equal, "TRADER"},
                               {RequestField::Equal, "RIVALID"}}});
  // 3057: the own pledge storage (pledgestore, 11 fields); with a ninth request field "1" the
  // client pledge storage (clientstore, 12 fields with DEAL_TYPE).
  const QuerySpec own{"3057", kQueryServlet, "pledgestore",
                      {"ORDERNO", "DEAL_NO", "DATE", "TIME", "COMPANY_NAME", "BONDID", "BOND_NAME", "DIR", "FIRMID",
                       "ACCOUNTID", "QTY"},
                      With(LeadingConditions("PARTICIPANT", "BONDID"),
                           {{RequestField::DateFrom, "DATE"}, {RequestField::DateTo, "DATE"}})};
  QuerySpec client = own;
  client.table = "clientstore";
  client.reply.push_back("DEAL_TYPE");
  client.fields.push_back({RequestField::Ignored, ""});
  server.RegisterCommand(
      "3057",
      [own, client](Call& c) {
        const std::vector<std::string> items = Split(c.command.substr(std::min<size_t>(4, c.command.size())), '~');
        return PagedReply(items.size() > 8 && Trim(items[8]) == "1" ? client : own, c);
      },
      kQueryServlet);
}

}  // namespace exsim
