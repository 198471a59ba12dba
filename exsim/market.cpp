// exsim: the market subsystem's commands.
//
//   3101 warrant firm quotes (table warrantquotes), paged as the firm-quote query. Request
//   text: page~rows~participant type~participant~security category~security code~trader~
//   start date~end date~. Roles other than M, S and J query their own participant only.
//   3103 warrant holdings (table warrantholdings). Request text: page~rows~participant type~
//   participant~security category~security code~account~date~.
#include "commands.h"

namespace exsim {

void RegisterMarketCommands(Server& server) {
  RegisterPagedQuery(server, {"3101", "QueryServlet", "warrantquotes",
                              {"IFQ_DATE", "IFQ_TIME", "BOND_ID", "BOND_NAME", "BUY_COMPANYID", "BUY_PRICE",
                               "BUY_VOL", "BUY_DEAL_VOL", "BUY_FULLPRICE", "BUY_PROFITRATIO", "SELL_COMPANYID",
                               "SELL_PRICE", "SELL_VOL", "SELL_DEAL_VOL", "SELL_FULLPRICE", "SELL_PROFITRATIO",
                               "INTEREST", "STATUS", "PRODUCT_TYPE", "BOND_TYPE", "NO_BUY", "NO_SELL"},
                              {{RequestField::Page, ""},
                               {RequestField::Rows, ""},
                               {RequestField::Equal, "TYPE_COMPANY", {"", "0"}},
                               {RequestField::Participant, "BUY_COMPANYID,SELL_COMPANYID"},
                               {RequestField::Equal, "BOND_TYPE", {"", "0"}},
                               {RequestField::Equal, "BOND_ID"},
                               {RequestField::Equal, "TRADER"},
                               {RequestField::DateFrom, "IFQ_DATE"},
                               {RequestField::DateTo, "IFQ_DATE"}}});
  RegisterPagedQuery(server, {"3103", "QueryServlet", "warrantholdings",
                              {"ACCOUNTID", "BONDID", "OPENBAL", "VOL_HOLDING", "VOL_AVAILABLE", "VOL_BOUGHT",
                               "SHOWFLAG", "FROZEN", "VOL_SOLD", "VOLIN", "VOLOUT", "SHORT_SELL", "NEXTAVAILABLE",
                               "COMPANY_NAME"},
                              {{RequestField::Page, ""},
                               {RequestField::Rows, ""},
                               {RequestField::Equal, "TYPE_COMPANY", {"", "0"}},
                               {RequestField::Participant, "PARTICIPANT"},
                               {RequestField::Equal, "BOND_TYPE", {"", "0"}},
                               {RequestField::Equal, "BONDID"},
                               {RequestField::Equal, "ACCOUNTID"},
                               {RequestField::Equal, "DATE"}}});
}

}  // namespace exsim
