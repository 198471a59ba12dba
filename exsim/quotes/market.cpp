// exsim: the market subsystem's commands.
//
//   3101 warrant firm quotes (table warrantquotes), paged as the firm-quote query. Request
//   text: page~rows~participant type~participant~security category~security code~trader~
//   start date~end date~. Roles other than M, S and J query their own participant only.
//   3102 warrant deals of the session's participant (table warrantdeals). Request text: page~
//   rows~"0"~participant~security category~security code~start date~end date~account~trader~
//   counterparty~.
//   3103 warrant holdings (table warrantholdings, with the day's warrant deals of each account,
//   table warrantdeals). Request text: page~rows~participant type~participant~security
//   category~security code~account~date~.
//   On ExportTransfer, the text in msg: 3070 + code, the trading days of the security (table
//   marketdays, 28 fields a day, oldest first: the days before the run's); 3071 + code + day,
//   its deals of one day (table marketdeals, 9 fields: the history's and the book's of the
//   day): day "-n" is the n-th latest day before the run's that the security dealt on, else
//   yyyymmdd.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

#include "quotes_commands.h"
#include "figures.h"
#include "quotebook.h"

namespace exsim {

namespace {

AnsiString Rows(const Table& t, const std::function<bool(const std::vector<AnsiString>&)>& wanted) {
  AnsiString text;
  for (const auto& row : t.rows) {
    if (!wanted(row)) continue;
    if (!text.empty()) text += "^";
    for (size_t i = 0; i < row.size(); ++i) text += (i ? "~" : "") + row[i];
  }
  return text;
}

Reply DailyMarket(Call& c) {
  const AnsiString code = c.command.substr(4, 6);
  const Table t = c.server.GetTable("marketdays");
  return Reply::Text(Rows(t, [&](const auto& row) { return t.Value(row, "BOND_ID") == code; }));
}

Reply TradeDetail(Call& c) {
  const AnsiString code = c.command.substr(4, 6), day = c.command.size() > 10 ? c.command.substr(10) : "";
  const Table t = c.server.GetTable("marketdeals");
  // the earlier days the security dealt on, the latest last
  const AnsiString today = c.server.Clock().TodayIso();
  std::set<AnsiString> dates;
  for (const auto& row : t.rows)
    if (t.Value(row, "BOND_ID") == code && t.Value(row, "DATE") < today) dates.insert(t.Value(row, "DATE"));
  AnsiString date;
  if (!day.empty() && day[0] == '-') {
    const size_t back = static_cast<size_t>(std::max(0, std::atoi(day.c_str() + 1)));
    if (back >= 1 && back <= dates.size()) date = *std::next(dates.rbegin(), static_cast<long>(back - 1));
  } else if (day.size() == 8) {
    date = day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2);
  } else {
    return Reply::AppError("E3071", "日期错误");
  }
  return Reply::Text(Rows(t, [&](const auto& row) {
    return !date.empty() && t.Value(row, "BOND_ID") == code && t.Value(row, "DATE") == date;
  }));
}

// The warrant holdings of the day's start (table warrantholdings) with the day's movements of
// each account and warrant: bought and sold the sums of its warrant deals of that day (table
// warrantdeals), the holding the opening balance with them and the pledge movements, the
// available quantity what is neither frozen nor listed of it.
Table WarrantHoldings(Exchange& server) {
  Table holdings = server.GetTable("warrantholdings");
  const Table deals = server.GetTable("warrantdeals");
  std::map<std::tuple<AnsiString, AnsiString, AnsiString, AnsiString>, long long> dealt;
  for (const auto& row : deals.rows)
    dealt[{Trim(deals.Value(row, "DEAL_DATE")), Trim(deals.Value(row, "ACCOUNTID")), Trim(deals.Value(row, "BOND_ID")),
           Trim(deals.Value(row, "DIR"))}] += std::atoll(deals.Value(row, "DEAL_VOL").c_str());
  for (auto& row : holdings.rows) {
    Record h = RecordOf(holdings, row);
    auto of = [&](const char* dir) {
      const auto it = dealt.find({h.Get("DATE"), h.Get("ACCOUNTID"), h.Get("BONDID"), dir});
      return it == dealt.end() ? 0LL : it->second;
    };
    auto n = [&](const char* column) { return std::atoll(h.Get(column).c_str()); };
    const long long bought = of("B"), sold = of("S");
    const long long holding = n("OPENBAL") + bought - sold + n("VOLIN") - n("VOLOUT");
    h["VOL_BOUGHT"] = figure::Volume(bought);
    h["VOL_SOLD"] = figure::Volume(sold);
    h["VOL_HOLDING"] = figure::Volume(holding);
    h["VOL_AVAILABLE"] = figure::Volume(std::max(0LL, holding - n("FROZEN") - n("SHOWFLAG")));
    h["NEXTAVAILABLE"] = figure::Volume(std::max(0LL, holding - n("FROZEN")));
    row = RowOf(holdings, h);
  }
  return holdings;
}

}  // namespace

void RegisterMarketCommands(Exchange& server) {
  server.RegisterCommand("3070", DailyMarket, "ExportTransfer");
  server.RegisterCommand("3071", TradeDetail, "ExportTransfer");
  RegisterPagedQuery(server, {"3101", "QueryServlet", "warrantquotes",
                              {"IFQ_DATE", "IFQ_TIME", "BOND_ID", "BOND_NAME", "BUY_COMPANYID", "BUY_PRICE",
                               "BUY_VOL", "BUY_DEAL_VOL", "BUY_FULLPRICE", "BUY_PROFITRATIO", "SELL_COMPANYID",
                               "SELL_PRICE", "SELL_VOL", "SELL_DEAL_VOL", "SELL_FULLPRICE", "SELL_PROFITRATIO",
                               "INTEREST", "STATUS", "PRODUCT_TYPE", "BOND_TYPE", "NO_BUY", "NO_SELL"},
                              quotebook::QuoteQueryConditions()});
  RegisterPagedQuery(server, {"3102", "QueryServlet", "warrantdeals",
                              {"DEAL_DATE", "DEAL_TIME", "BOND_ID", "BOND_NAME", "ACCOUNTID", "DIR", "RIVAL",
                               "DEAL_PRICE", "DEAL_FULLPRICE", "PROFITRATIO", "INTEREST", "DEAL_VOL", "DEAL_SUM",
                               "TRADER", "PRODUCT_TYPE", "BOND_TYPE", "QUOTE_TYPE", "NO_BUY", "NO_SELL", "NO_DEAL"},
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
                               {RequestField::Equal, "RIVAL"}}});
  const QuerySpec holdings{"3103", "QueryServlet", "warrantholdings",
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
                               {RequestField::Equal, "DATE"}}};
  server.RegisterCommand("3103", [holdings](Call& c) { return PagedReplyOf(holdings, c, WarrantHoldings(c.server)); },
                         "QueryServlet");
}

}  // namespace exsim
