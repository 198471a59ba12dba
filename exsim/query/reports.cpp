// exsim: the day statements of the query servlet, answered from the scenario's tables.
//
//   3062 own deals (stmtdeals), 3063 own agreement trades (stmtcurb). cmd: the number, the
//   participant ID and the day as yyyymmdd, run together. The reply is the whole day's rows of
//   the participant (columns PARTICIPANT and DAY) joined by "^", without a count header. The
//   participant must be the session's own. (The quote statements 3060, 3061, 3065, 3066 and
//   the primary dealers' report 3067 are views of the book of quotes, quotebook.cpp.)
//   3058 (export servlet): the participant's transfer records of the day.
#include "query_commands.h"
#include "exchange.h"
#include "tables.h"

#include <cstdio>
#include <cstdlib>

namespace exsim {
void RegisterReportCommands(Exchange& server) {
  struct Statement {
    std::string command, table;
    std::vector<std::string> reply;
  };
  const Statement statements[] = {
      {"3062", "stmtdeals",
       {"DATE", "BOND_ID", "BOND_NAME", "ACCOUNT", "DIRECTION", "RIVAL", "PRICE", "PROFITRATIO", "VOL_DEAL", "TRADER",
        "ABSBONDID", "ABSBONDNAME", "ABSTGPLACE", "ABSSPEED", "ABSPRICE", "ABSSETTLEDATE", "BOND_TYPE", "CP_TYPE"}},
      {"3063", "stmtcurb",
       {"DATE", "BOND_ID", "BOND_NAME", "ACCOUNT", "DIRECTION", "RIVAL", "PRICE", "PROFITRATIO", "VOL_DEAL", "TRADER",
        "BOND_TYPE"}},
  };
  for (const Statement& st : statements) RegisterDayStatement(server, st.command, st.table, st.reply);
  // The transfer data of the day: the session participant's 188-byte records (table transfers,
  // column RECORD) joined by "^"; msg is "3058" and the participant, which must be the own.
  server.RegisterQuery("3058", [](Call& c) {
    const Trader* trader = c.session ? c.session->trader : nullptr;
    if (!trader || c.command.substr(4) != trader->participant)
      return Reply::AppError("E3058", "无权下载其他债券交易参与人的过户数据");
    AnsiString out;
    c.server.ReadTable("transfers", [&](const Table* table) {
      if (!table) return;
      for (const auto& row : table->rows) {
        if (table->Value(row, "PARTICIPANT") != trader->participant) continue;
        if (!out.empty()) out += '^';
        out += table->Value(row, "RECORD");
      }
    });
    return Reply::Text(out);
  }, "ExportTransfer");
}

}  // namespace exsim
