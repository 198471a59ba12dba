// exsim: the day statements of the query servlet, answered from the scenario's tables.
//
//   3060 own firm quotes (table stmtboq), 3061 own pending quotes (stmtifq), 3062 own deals
//   (stmtdeals), 3063 own agreement trades (stmtcurb), 3065 the market's firm quotes
//   (stmtmarketboq) and 3066 its pending quotes (stmtmarketifq), as reported to the participant; 3067
//   the primary dealers' market-making quotes (dealerquotes). cmd: the number, the participant ID and
//   the day as yyyymmdd, run together. The reply is the whole day's rows of the participant
//   (columns PARTICIPANT and DAY) joined by "^", without a count header. The participant must
//   be the session's own. On the run's day the quote statements also hold the quotes of their
//   kind now on the boards (the scenario's and those entered in the run).
//   3058 (export servlet): the participant's transfer records of the day.
#include "commands.h"
#include "exsim.h"
#include "tables.h"

#include <cstdio>
#include <cstdlib>

namespace exsim {
namespace {

struct Statement {
  std::string command, table;
  std::vector<std::string> reply;
  char quotes = 0;      // a quote statement: the kind of its quotes on the boards ('B' firm, 'I' pending)
  bool market = false;  // every participant's quotes, not only the own
};

Reply Answer(const Statement& st, Call& call) {
  const std::string text = call.command.substr(st.command.size());
  const Trader* trader = call.session ? call.session->trader : nullptr;
  if (!trader) return Reply::AppError("E" + st.command, "无此交易员");
  const std::string& own = trader->participant;
  if (text.size() != own.size() + 8 || text.compare(0, own.size(), own) != 0)
    return Reply::AppError("E" + st.command, "无权查询其他债券交易参与人");
  const std::string day = text.substr(own.size());
  AnsiString out;
  auto add = [&](const std::vector<std::string>& fields) {
    if (!out.empty()) out += '^';
    out += Join(fields, '~');
  };
  call.server.WithTable(st.table, [&](Table* table) {
    if (!table) return;
    for (const auto& row : table->rows) {
      if (table->Value(row, "PARTICIPANT") != own || table->Value(row, "DAY") != day) continue;
      std::vector<std::string> fields;
      for (const auto& c : st.reply) fields.push_back(table->Value(row, c));
      add(fields);
    }
  });
  // The quote statements of the run's day: the quotes of that kind on the boards as well.
  BusinessState& s = call.server.State();
  if (st.quotes && day == s.Clock().Today())
    for (const BoardQuote& q : s.Quotes()) {
      if (q.kind != st.quotes || q.fields.size() < 27) continue;
      const bool buys = q.fields[2] == own, sells = q.fields[11] == own;
      if (!st.market && !buys && !sells) continue;
      Record r;
      r["BOND_ID"] = q.fields[0];
      r["BOND_NAME"] = q.fields[1];
      const bool buySide = !q.fields[5].empty() && (st.market || buys), sellSide = !q.fields[8].empty() && (st.market || sells);
      if (buySide) {
        r["COMPANY_BUY"] = s.ParticipantName(q.fields[2]);
        r["PRICE_BUY"] = q.fields[5];
        r["VOL_BUY"] = q.fields[3];
        r["VOL_DEAL_BUY"] = "0";
        r["TRADER_BUY"] = q.fields[18];
      }
      if (sellSide) {
        r["COMPANY_SELL"] = s.ParticipantName(q.fields[11]);
        r["PRICE_SELL"] = q.fields[8];
        r["VOL_SELL"] = q.fields[10];
        r["VOL_DEAL_SELL"] = "0";
        r["TRADER_SELL"] = q.fields[18];
      }
      r["ABSBONDID"] = q.fields[20];
      r["ABSBONDNAME"] = q.fields[21];
      r["ABSTGPLACE"] = q.fields[22];
      r["ABSSPEED"] = q.fields[23];
      r["ABSPRICE"] = q.fields[24];
      r["ABSSETTLEDATE"] = q.fields[25];
      const std::vector<AnsiString>* sec = s.Security(q.fields[0]);
      r["BOND_TYPE"] = sec && sec->size() > 3 ? (*sec)[3] : AnsiString();
      std::vector<std::string> fields;
      for (const auto& c : st.reply) fields.push_back(r[c]);
      add(fields);
    }
  return Reply::Text(out);
}

}  // namespace

void RegisterDayStatement(Server& server, const std::string& command, const std::string& table,
                          const std::vector<std::string>& reply) {
  const Statement st{command, table, reply};
  server.RegisterCommand(st.command, [st](Call& c) { return Answer(st, c); }, "QueryServlet");
}

void RegisterReportCommands(Server& server) {
  const std::vector<std::string> quotes = {"BOND_ID",    "BOND_NAME", "PRICE_BUY", "VOL_BUY",       "VOL_DEAL_BUY",
                                           "TRADER_BUY", "PRICE_SELL", "VOL_SELL", "VOL_DEAL_SELL", "TRADER_SELL"};
  std::vector<std::string> boq = quotes;
  for (const char* f : {"ABSBONDID", "ABSBONDNAME", "ABSTGPLACE", "ABSSPEED", "ABSPRICE", "ABSSETTLEDATE", "BOND_TYPE"})
    boq.push_back(f);
  std::vector<std::string> ifq = quotes;
  ifq.push_back("BOND_TYPE");
  const std::vector<std::string> market = {"BOND_ID",      "BOND_NAME",  "COMPANY_BUY", "PRICE_BUY",
                                            "VOL_BUY",      "VOL_DEAL_BUY", "COMPANY_SELL", "PRICE_SELL",
                                            "VOL_SELL",     "VOL_DEAL_SELL"};
  std::vector<std::string> marketBoq = market;
  marketBoq.insert(marketBoq.end(), boq.begin() + 10, boq.end());
  std::vector<std::string> marketIfq = market;
  marketIfq.push_back("BOND_TYPE");
  const Statement statements[] = {
      {"3065", "stmtmarketboq", marketBoq, 'B', true},
      {"3066", "stmtmarketifq", marketIfq, 'I', true},
      {"3060", "stmtboq", boq, 'B'},
      {"3061", "stmtifq", ifq, 'I'},
      {"3062", "stmtdeals",
       {"DATE", "BOND_ID", "BOND_NAME", "ACCOUNT", "DIRECTION", "RIVAL", "PRICE", "PROFITRATIO", "VOL_DEAL", "TRADER",
        "ABSBONDID", "ABSBONDNAME", "ABSTGPLACE", "ABSSPEED", "ABSPRICE", "ABSSETTLEDATE", "BOND_TYPE", "CP_TYPE"}},
      {"3067", "dealerquotes",
       {"BONDID", "BOND_ABBR", "FISTCOMPANYNAME", "PRICE_BUY", "PRICE_BUY_QTY", "PRICE_BUY_DEAL", "PRICE_SELL",
        "PRICE_SELL_QTY", "PRICE_SELL_DEAL"}},
      {"3063", "stmtcurb",
       {"DATE", "BOND_ID", "BOND_NAME", "ACCOUNT", "DIRECTION", "RIVAL", "PRICE", "PROFITRATIO", "VOL_DEAL", "TRADER",
        "BOND_TYPE"}},
  };
  for (const Statement& st : statements)
    server.RegisterCommand(st.command, [st](Call& c) { return Answer(st, c); }, "QueryServlet");
  // The transfer data of the day: the session participant's 188-byte records (table transfers,
  // column RECORD) joined by "^"; msg is "3058" and the participant, which must be the own.
  server.RegisterCommand("3058", [](Call& c) {
    const Trader* trader = c.session ? c.session->trader : nullptr;
    if (!trader || c.command.substr(4) != trader->participant)
      return Reply::AppError("E3058", "无权下载其他债券交易参与人的过户数据");
    AnsiString out;
    c.server.WithTable("transfers", [&](Table* table) {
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
