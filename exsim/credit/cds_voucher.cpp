// The CDS negotiated-trade declarations by party (3175 kind "d", a view of cdsdeclarations) and
// the CDS voucher trades with a named counterparty trader (table cdsvouchers): the declaration
// (1239) that matches the counterparty's opposite declaration or waits for it, its cancellation
// (1240), the declaring trader's waiting declarations (3189) and the declarations page by page
// (3190).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "lifecycle.h"
#include "state.h"
#include "tables.h"

namespace exsim {

namespace {

// ORDER_STATUS codes of a voucher declaration.
const char kWaiting[] = "1";
const char kMatched[] = "3";
const char kCancelled[] = "4";

const std::vector<std::string> kVoucherColumns = {"DATE", "TIME",      "ORDERNO", "REQUEST", "BONDID",
                                                  "DIR",  "VOLUMN",    "PRICE",   "ACCOUNTID", "FIRMID",
                                                  "CAPITAL", "AMOUNT", "OTHERTRADE"};

// 3190 + page~rows~participant~bond~trader~from~to~: the declarations of a participant (either
// side; the session's own unless its role may name another), of a voucher and of a declaring
// trader, by declaration day.
QuerySpec VoucherQuery() {
  QuerySpec q;
  q.command = "3190";
  q.path = "QueryServlet";
  q.table = "cdsvouchers";
  q.reply = kVoucherColumns;
  q.reply.push_back("STATUS");
  q.fields = {{RequestField::Page, ""},
              {RequestField::Rows, ""},
              {RequestField::Participant, "PARTICIPANT,OTHERPARTICIPANT"},
              {RequestField::Equal, "BONDID"},
              {RequestField::Equal, "TRADER"},
              {RequestField::DateFrom, "DAY"},
              {RequestField::DateTo, "DAY"}};
  return q;
}

// 3175 kind "d" shows the negotiated-trade declarations (table cdsdeclarations) by party
// (lifecycle::DeclarationByParty).
// A role that may name other participants filters by buyer and seller; any other user sees its
// own participant's declarations, by counterparty (the same ID twice) or by side.
Reply OppoDeclarations(Call& c, std::vector<std::string> f) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Reply::AppError("E3175", "无此交易员");
  const long long page = std::max(1LL, std::atoll(f[0].c_str()));
  const long long rows = std::clamp(std::atoll(f[1].c_str()), 1LL, static_cast<long long>(kMaxRows));
  const bool any = MayNameOtherParticipants(me->role.empty() ? me->type : me->role);
  std::vector<Record> declarations;
  c.server.WithTable("cdsdeclarations", [&](Table* t) {
    if (t)
      for (const auto& row : t->rows) declarations.push_back(RecordOf(*t, row));
  });
  std::vector<std::string> hits;
  for (const Record& d : declarations) {
    const Record q = lifecycle::DeclarationByParty(c.server.State(), d, "DECLARER");
    const std::string buyer = q.Get("BCOMPANY"), seller = q.Get("SCOMPANY");
    bool ok = true;
    if (any) {
      ok = (f[2].empty() || buyer == f[2]) && (f[3].empty() || seller == f[3]);
    } else if (buyer != me->participant && seller != me->participant) {
      ok = false;
    } else if (!f[2].empty() && f[2] == f[3]) {
      ok = (buyer == me->participant ? seller : buyer) == f[2];
    } else {
      ok = (f[2].empty() || buyer == f[2]) && (f[3].empty() || seller == f[3]);
    }
    std::string day = q.Get("SB_DATE");
    day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
    ok = ok && (f[4].empty() || q.Get("STATUS") == f[4]) && (f[6].empty() || day >= f[6]) && (f[7].empty() || day <= f[7]);
    if (ok) hits.push_back(RecordText(q, lifecycle::PartyFields(true)));
  }
  std::vector<std::string> shown;
  for (long long i = (page - 1) * rows; i < static_cast<long long>(hits.size()) && i < page * rows; ++i)
    shown.push_back(hits[static_cast<size_t>(i)]);
  return Reply::Text(Pad10(static_cast<long long>(hits.size())) + Join(shown, '^'));
}

// 3189: the session trader's waiting declarations, 13 fields, no header.
Reply OwnVouchers(Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Reply::AppError("E3189", "无此交易员");
  std::vector<std::string> out;
  c.server.WithTable("cdsvouchers", [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      if (Trim(t->Value(row, "TRADER")) != me->id || Trim(t->Value(row, "STATUS")) != kWaiting) continue;
      std::vector<std::string> values;
      for (const std::string& col : kVoucherColumns) values.push_back(t->Value(row, col));
      out.push_back(Join(values, '~'));
    }
  });
  return Reply::Text(Join(out, '^'));
}

// A CDS voucher open for trading: product "12", status "N" or "S".
bool IsTradableVoucher(const Scenario& s, const std::string& code) {
  return std::any_of(s.securities.begin(), s.securities.end(), [&](const std::vector<std::string>& sec) {
    return sec.size() > 4 && Trim(sec[0]) == code && Trim(sec[2]) == "12" && (Trim(sec[4]) == "N" || Trim(sec[4]) == "S");
  });
}

// 1239 bond~dir~counterparty trader~account~unit~price~qty~notional~amount~agreement (ten
// fields): a declaration of the session trader. "OK" when the counterparty's waiting opposite
// declaration of the same voucher, agreement, quantity and price names this trader (both are
// then matched), else "" and the declaration waits.
Reply DeclareVoucher(Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Reply::AppError("E1239", "无此交易员");
  std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() != 10) return Reply::AppError("E1239", "申报数据个数错误");
  for (auto& v : f) v = Trim(v);
  const std::string &bond = f[0], &dir = f[1], &other = f[2], &account = f[3], &unit = f[4], &price = f[5],
                    &qty = f[6], &request = f[9];
  if (!IsTradableVoucher(c.server.scenario(), bond)) return Reply::AppError("E1239", "证券代码错误");
  if (dir != "B" && dir != "S") return Reply::AppError("E1239", "买卖方向错误");
  const auto accounts = c.server.State().AccountsOf(*me);
  if (std::none_of(accounts.begin(), accounts.end(), [&](const auto& a) { return a.first == account && a.second == unit; }))
    return Reply::AppError("E1239", "账户或交易单元不符");
  const auto& traders = c.server.scenario().traders;
  const auto counterparty =
      std::find_if(traders.begin(), traders.end(), [&](const Trader& t) { return t.id == other; });
  if (counterparty == traders.end() || other == me->id) return Reply::AppError("E1239", "对手方交易员不存在");
  const long long volume = std::atoll(qty.c_str());
  const double value = std::atof(price.c_str());
  if (volume <= 0 || value <= 0) return Reply::AppError("E1239", "数量或价格错误");
  char capital[32], amount[32];
  std::snprintf(capital, sizeof capital, "%.2f", static_cast<double>(volume) * 0.1);
  std::snprintf(amount, sizeof amount, "%.2f", value * static_cast<double>(volume) * 10);
  bool matched = false;
  AnsiString otherAccount;
  c.server.WithTable("cdsvouchers", [&](Table* t) {
    if (!t) return;
    long long last = 700000;
    for (const auto& row : t->rows) last = std::max(last, std::atoll(Trim(t->Value(row, "ORDERNO")).c_str()));
    const int status = t->Column("STATUS");
    for (auto& row : t->rows) {
      auto v = [&](const char* col) { return Trim(t->Value(row, col)); };
      if (v("TRADER") == other && v("OTHERTRADE") == me->id && v("BONDID") == bond && v("DIR") != dir &&
          v("REQUEST") == request && std::atoll(v("VOLUMN").c_str()) == volume &&
          std::atof(v("PRICE").c_str()) == value && v("STATUS") == kWaiting && status >= 0) {
        row[static_cast<size_t>(status)] = kMatched;
        matched = true;
        otherAccount = v("ACCOUNTID");
        break;
      }
    }
    const std::string now = c.server.Clock().Now14();
    const std::map<std::string, std::string> values = {
        {"DATE", now.substr(0, 4) + "-" + now.substr(4, 2) + "-" + now.substr(6, 2)},
        {"TIME", now.substr(8, 2) + ":" + now.substr(10, 2) + ":" + now.substr(12, 2)},
        {"ORDERNO", std::to_string(last + 1)}, {"REQUEST", request}, {"BONDID", bond}, {"DIR", dir},
        {"VOLUMN", qty}, {"PRICE", price}, {"ACCOUNTID", account}, {"FIRMID", unit}, {"CAPITAL", capital},
        {"AMOUNT", amount}, {"OTHERTRADE", other}, {"STATUS", matched ? kMatched : kWaiting}, {"TRADER", me->id},
        {"PARTICIPANT", me->participant}, {"OTHERPARTICIPANT", counterparty->participant}, {"DAY", now.substr(0, 8)}};
    std::vector<AnsiString> row(t->columns.size());
    for (size_t i = 0; i < t->columns.size(); ++i) {
      const auto it = values.find(t->columns[i]);
      if (it != values.end()) row[i] = it->second;
    }
    t->rows.push_back(std::move(row));
  });
  // the matched trade settles T+0 at its price: a deal of the day in both sides' statements
  if (matched) {
    Deal d;
    d.code = bond;
    d.price = value;
    d.volume = volume;
    d.speed = "0";
    const bool buying = dir == "B";
    (buying ? d.buyer : d.seller) = me->participant;
    (buying ? d.buyTrader : d.sellTrader) = me->id;
    (buying ? d.buyAccount : d.sellAccount) = account;
    (buying ? d.buyUnit : d.sellUnit) = unit;
    (buying ? d.seller : d.buyer) = counterparty->participant;
    (buying ? d.sellTrader : d.buyTrader) = counterparty->id;
    (buying ? d.sellAccount : d.buyAccount) = otherAccount;
    c.server.State().AddStatement(d);
  }
  return Reply::Text(matched ? "OK" : "");
}

// 1240 bond~order: cancels the session trader's waiting declaration.
Reply CancelVoucher(Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Reply::AppError("E1240", "无此交易员");
  std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() != 2) return Reply::AppError("E1240", "撤销数据个数错误");
  bool done = false;
  c.server.WithTable("cdsvouchers", [&](Table* t) {
    if (!t) return;
    const int status = t->Column("STATUS");
    for (auto& row : t->rows) {
      auto v = [&](const char* col) { return Trim(t->Value(row, col)); };
      if (status >= 0 && v("ORDERNO") == Trim(f[1]) && v("BONDID") == Trim(f[0]) && v("TRADER") == me->id &&
          v("STATUS") == kWaiting) {
        row[static_cast<size_t>(status)] = kCancelled;
        done = true;
      }
    }
  });
  if (!done) return Reply::AppError("E1240", "无此待撤销申报");
  return Reply::Text("");
}

}  // namespace

void RegisterCdsVoucherCommands(Exchange& server) {
  // 3175 of the other kinds stays with the handler registered before.
  CommandHandler kinds = server.Handler("3175", "QueryServlet");
  server.RegisterCommand(
      "3175",
      [kinds](Call& c) {
        std::vector<std::string> f = Split(c.command.substr(std::min<size_t>(4, c.command.size())), '~');
        f.resize(8);
        for (auto& v : f) v = Trim(v);
        if (f[5] == "d") return OppoDeclarations(c, f);
        if (kinds) return kinds(c);
        return Reply::AppError("E3175", "查询条件错误");
      },
      "QueryServlet");
  RegisterPagedQuery(server, VoucherQuery());
  server.RegisterCommand("3189", OwnVouchers, "QueryServlet");
  server.RegisterCommand("1239", DeclareVoucher, "QuoteServlet");
  server.RegisterCommand("1240", CancelVoucher, "QuoteServlet");
}

}  // namespace exsim
