// exsim: the custody-transfer and pledge-storage queries of the query servlet.
//
//   3077 custody transfers (table custodytransfers): page~rows~participant type~participant~
//        security category~security code~trader~start date~end date~. Roles other than M, S
//        and J query their own participant only.
#include "commands.h"

namespace exsim {

void RegisterCustodyCommands(Server& server) {
  RegisterPagedQuery(server, {"3077", "QueryServlet", "custodytransfers",
                              {"DATE", "TIME", "LOCALID", "FIRMID_LOCAL", "ACCOUNT_BANK", "BOND_ID", "BOND_NAME",
                               "VOL", "STATUS", "PRODUCT", "TYPE_BOND", "NO_DEAL", "COMPANY_NAME"},
                              {{RequestField::Page, ""},
                               {RequestField::Rows, ""},
                               {RequestField::Equal, "TYPE_COMPANY", {"", "0"}},
                               {RequestField::Participant, "PARTICIPANT"},
                               {RequestField::Equal, "TYPE_BOND", {"", "0"}},
                               {RequestField::Equal, "BOND_ID"},
                               {RequestField::Equal, "TRADER"},
                               {RequestField::DateFrom, "DATE"},
                               {RequestField::DateTo, "DATE"}}});
}

}  // namespace exsim
