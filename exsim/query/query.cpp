// exsim: the query servlet's paged queries, answered from the scenario's tables.
//
//   3003 requests for quote (rfqs), 3005 agreement trades (curbtrades). Request text: page~
//   rows~participant type~participant~security category~security code~trader~start date~end
//   date~. (3001 and 3002, the book of quotes, are quotebook.cpp's.)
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

#include "query_commands.h"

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

}  // namespace

void RegisterQueryCommands(Exchange& server) {
  RegisterPagedQuery(server, {"3005", kQueryServlet, "curbtrades",
                              {"DEAL_DATE", "DEAL_TIME", "ID", "FIRMID_LOCAL", "CUSTOMERID", "FIRM_ID", "BOND_ID",
                               "BOND_NAME", "DIR", "DEAL_PRICE", "DEAL_VOL", "DEAL_SUM", "PRODUCT_TYPE", "MEMO",
                               "NO_BUY", "NO_SELL", "NO_DEAL"},
                              PagedConditions("PARTICIPANT", "DEAL_DATE")});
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
