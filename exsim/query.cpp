// exsim: the query servlet's paged queries, answered from the scenario's tables.
//
//   3001 firm quotes (table firmquotes), 3005 agreement trades (table curbtrades). Request
//   text: page~rows~participant type~participant~security category~security code~trader~
//   start date~end date~. Roles other than M, S and J query their own participant only.
#include "commands.h"

namespace exsim {
namespace {

const char kQueryServlet[] = "QueryServlet";

// The nine request fields of the paged query windows; the participant is found in the given
// columns, the dates in dateColumn.
std::vector<RequestField> PagedConditions(const std::string& participantColumns, const std::string& dateColumn) {
  return {
      {RequestField::Page, ""},
      {RequestField::Rows, ""},
      {RequestField::Equal, "TYPE_COMPANY", {"", "0"}},
      {RequestField::Participant, participantColumns},
      {RequestField::Equal, "BOND_TYPE", {"", "0"}},
      {RequestField::Equal, "BOND_ID"},
      {RequestField::Equal, "TRADER"},
      {RequestField::DateFrom, dateColumn},
      {RequestField::DateTo, dateColumn},
  };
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
}

}  // namespace exsim
