// exsim: the query servlet's paged queries, answered from the scenario's tables.
//
//   3001 firm quotes (table firmquotes), 3002 pending quotes (pendingquotes), 3003 requests
//   for quote (rfqs), 3005 agreement trades (curbtrades). Request text: page~rows~participant
//   type~participant~security category~security code~trader~start date~end date~.
//   3006 start-of-day holdings (holdings): page~rows~type~participant~category~code~account~
//   date~. 3057 pledge storage (pledgestore): page~rows~type~participant~category~code~start
//   date~end date~. Roles other than M, S and J query their own participant only.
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

}  // namespace

void RegisterQueryCommands(Server& server) {
  RegisterPagedQuery(server, {"3001", kQueryServlet, "firmquotes",
                              {"IFQ_DATE", "IFQ_TIME", "BOND_ID", "BOND_NAME", "BUY_COMPANYID", "BUY_PRICE",
                               "BUY_VOL", "BUY_DEAL_VOL", "BUY_FULLPRICE", "BUY_PROFITRATIO", "SELL_COMPANYID",
                               "SELL_PRICE", "SELL_VOL", "SELL_DEAL_VOL", "SELL_FULLPRICE", "SELL_PROFITRATIO",
                               "INTEREST", "STATUS", "ABSBONDID", "ABSBONDNAME", "ABSTGPLACE", "ABSSPEED",
                               "ABSPRICE", "ABSSETTLEDATE", "PRODUCT_TYPE", "BOND_TYPE", "NO_BUY", "NO_SELL"},
                              PagedConditions("BUY_COMPANYID,SELL_COMPANYID", "IFQ_DATE")});
  RegisterPagedQuery(server, {"3005", kQueryServlet, "curbtrades",
                              {"DEAL_DATE", "DEAL_TIME", "ID", "FIRMID_LOCAL", "CUSTOMERID", "FIRM_ID", "BOND_ID",
                               "BOND_NAME", "DIR", "DEAL_PRICE", "DEAL_VOL", "DEAL_SUM", "PRODUCT_TYPE", "MEMO",
                               "NO_BUY", "NO_SELL", "NO_DEAL"},
                              PagedConditions("PARTICIPANT", "DEAL_DATE")});
  RegisterPagedQuery(server, {"3002", kQueryServlet, "pendingquotes",
                              {"IFQ_DATE", "IFQ_TIME", "BOND_ID", "BOND_NAME", "BUY_COMPANYID", "BUY_PRICE",
                               "BUY_VOL", "BUY_FULLPRICE", "BUY_PROFITRATIO", "SELL_COMPANYID", "SELL_PRICE",
                               "SELL_VOL", "SELL_FULLPRICE", "SELL_PROFITRATIO", "INTEREST", "STATUS",
                               "PRODUCT_TYPE", "BOND_TYPE", "NO_BUY", "NO_SELL"},
                              PagedConditions("BUY_COMPANYID,SELL_COMPANYID", "IFQ_DATE")});
  RegisterPagedQuery(server, {"3003", kQueryServlet, "rfqs",
                              {"RFQ_DATE", "RFQ_TIME", "BOND_ID", "BOND_NAME", "IFQ_SENDER", "IFQ_RECEIVER",
                               "VOLUMN", "DIRECTION", "STATUS", "ABSBONDID", "ABSBONDNAME", "ABSTGPLACE",
                               "ABSSPEED", "ABSPRICE", "ABSSETTLEDATE", "PRODUCT_TYPE", "NO_RFQ"},
                              PagedConditions("PARTICIPANT", "RFQ_DATE")});
  RegisterPagedQuery(server, {"3006", kQueryServlet, "holdings",
                              {"ACCOUNTID", "BONDID", "OPENBAL", "VOL_HOLDING", "VOL_AVAILABLE", "VOL_BOUGHT",
                               "SHOWFLAG", "FROZEN", "VOL_SOLD", "VOLIN", "VOLOUT", "SHORT_SELL", "NEXTAVAILABLE",
                               "COMPANY_NAME"},
                              // the holdings are those of the day's start: the date is not read
                              With(LeadingConditions("PARTICIPANT", "BONDID"),
                                   {{RequestField::Equal, "ACCOUNTID"}, {RequestField::Ignored, ""}})});
  RegisterPagedQuery(server, {"3057", kQueryServlet, "pledgestore",
                              {"ORDERNO", "DEAL_NO", "DATE", "TIME", "COMPANY_NAME", "BONDID", "BOND_NAME", "DIR",
                               "FIRMID", "ACCOUNTID", "QTY"},
                              With(LeadingConditions("PARTICIPANT", "BONDID"),
                                   {{RequestField::DateFrom, "DATE"}, {RequestField::DateTo, "DATE"}})});
}

}  // namespace exsim
