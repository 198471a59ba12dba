// exsim: the trader's default account (see shell_commands.h), from the table defaultaccounts, which
// starts with every trader's default of the scenario and keeps the changes for the server's
// lifetime.
#include "shell_commands.h"

namespace exsim {

void RegisterShellAccountCommands(Exchange& server) {
  QuerySpec query;
  query.command = "3018";
  query.path = "QueryServlet";
  query.table = "defaultaccounts";
  query.reply = {"ACCOUNT"};
  query.sessionTraderColumn = "TRADER";
  RegisterListQuery(server, query);

  DeclarationSpec change;
  change.command = "1053";
  change.path = "MaintainServlet";
  change.table = "defaultaccounts";
  change.action = DeclarationSpec::Change;
  change.fields = {"TRADER", "ACCOUNT"};
  change.key = {"TRADER"};
  change.traderColumn = "TRADER";
  change.accountColumn = "ACCOUNT";
  change.okReply = "OK";
  RegisterDeclaration(server, change);
}

}  // namespace exsim
