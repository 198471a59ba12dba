// exsim: tri-party repo post-trade declarations.
//   Table sfpostdeclarations: the declarations of every kind (KIND "j" early termination, "d"
//   maturity repurchase, "i" pledge release, "f" rollover), ZHG_ID and YHG_ID the two sides'
//   participants.
//   3149 + page~rows~repo side~reverse side~bond~status~kind~from~to~: the declarations of
//        the kind page by page (count header, 26 fields).
#include "commands.h"
#include "posttrade.h"

namespace exsim {
namespace {

const DeclarationQuery kDeclarations = {
    "sfpostdeclarations",
    {"NO", "DATE", "TIME", "SBTYPE", "DIR", "DQJSLX", "OLD_RATE", "NEW_RATE", "HGEND_OLD_DATE", "HGEND_DATE",
     "TAKE_DATE", "DEAL_SUM", "HG_TQ_DATE", "ZHGSUPPNAME", "ZHGTRADER", "ZHGACCOUNT", "ZHGPBU", "YHGSUPPNAME",
     "YHGTRADER", "YHGACCOUNT", "YHGPBU", "OLD_TRADEDATE", "OLD_TRADE_NO", "BASKET", "MEMO", "STATUS"},
    {"BOND", "STATUS", "KIND"}};

}  // namespace

void RegisterRepo14Commands(Server& server) {
  server.RegisterCommand("3149", [](Call& c) { return QueryDeclarations(c, kDeclarations); }, "QueryServlet");
}

}  // namespace exsim
