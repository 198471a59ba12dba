// exsim: agreement repo trading, the declaring side's list of its trade declarations (3119),
// answered from the table repodeclarations for the logged-in trader whatever the request
// names: the 19 list fields without a count header, the pledged bonds in COMBINATION as items
// of eight backquote-joined values (code, short name, quantity, ratio, amount, interest,
// settlement amount, face total), each closed by "*".
#include "commands.h"

namespace exsim {

void RegisterRepo11Commands(Server& server) {
  QuerySpec own;
  own.command = "3119";
  own.path = "QueryServlet";
  own.table = "repodeclarations";
  own.reply = {"HG_ORDERNO",     "HG_DATE",        "DIR",        "DATELIMIT",    "RATIO",
               "HG_FIRSTDATE",   "HG_ENDDATE",     "HG_BEGINDATE", "HG_ACTUAL_DATE", "ZHG_SUPPNAME",
               "ZHG_TRADERNAME", "ZHG_ACCOUNT",    "ZHG_PBU",    "YHG_SUPPNAME", "YHG_TRADERNAME",
               "HG_STATUS",      "HG_MEMO",        "NAME",       "COMBINATION"};
  own.sessionTraderColumn = "ZHG_TRADERID";
  RegisterListQuery(server, own);
}

}  // namespace exsim
