// exsim: the quote board's queries and the quote trading declarations, on the business state:
// the quotes on the boards (BusinessState's board) and their records (the book of quotes),
// the requests for quote (table rfqs and the answers of the run), the agreement-trade
// declarations (table curbdeclarations).
//   3043 + code: the security's issue data (7 fields); an unknown code answers "!!!".
//   3075 + trader ID: the trader's contact data (7 fields); an unknown trader answers "!!!".
//   1000 (new) and 1002 (modified) two-way quotes: the firm and the pending part into the book
//        and on the boards; 1002 and 1001 (code~order, withdrawn) take any quote of the book of
//        the own participant, the scenario's too: the quote leaves the list and the boards,
//        the queries show it withdrawn.
//   3000 + participant: the own two-way quotes, the participant's quotes of the book (30 list
//        fields), and 2011 its firm parts.
//   1003 code~side order~unit~account~direction~quantity: a deal on a firm quote's side ("S"
//        sells to its buying side, "B" buys from its selling side): the side shrinks or leaves
//        the boards, and the deal is the market's and both participants' (own deals, statement).
//   1004 / 1005: an offer on a pending quote's side and its withdrawal; 1006 / 1007: the quoting
//        participant deals on an offer or refuses it ("Q" rows of the negotiation window, "A"
//        the outcome for the offering trader); a deal is the market's and both sides'.
//   1008: an RFQ to named participants (an "S" row to the sender's participant, an "R" row to
//        each receiver, a row of rfqs each); a scenario counterparty among the receivers
//        answers it after the answer delay. 1009 / 1010: an answer (or its change) by an
//        addressed participant, an "S" row of the answer to the sender; 1012 takes an answer
//        (the deal follows), 1013 cancels the RFQ, 1011 declines a received one.
//   1014, 3042, 1017: the agreement-trade declarations, their list and their withdrawal.
//   Deals from the boards are for trader types Z, X and W, quotes, RFQs and their answers also
//   for Q; an agreement trade for Z, X and Q; any other type, and anything outside the trading
//   states "O" and "S", is refused.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

#include "codec.h"
#include "quotes_commands.h"
#include "figures.h"
#include "quotebook.h"

namespace exsim {

namespace {

AnsiString Item(const std::vector<AnsiString>& items, size_t n) { return n <= items.size() ? items[n - 1] : ""; }

// yyyymmdd of a yyyy-mm-dd day.
std::string Compact(std::string day) {
  day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
  return day;
}

// 3043 + code: issue date~maturity date~issue amount~coupon~previous weighted price~code~name:
// the issue date of the security's attributes (its first day of issue, as the detail view 3031
// reads it), else of its bond information (field 10), else the run's day; the issue amount of
// its bond information (field 16), else 100; its previous weighted average as the market's
// history and the security list have it.
Reply SecurityInfo(Call& c) {
  if (c.session == nullptr || c.session->trader == nullptr) return Reply::AppError("E", "会话无效");
  const AnsiString code = c.command.substr(4);
  const std::vector<AnsiString>* s = c.server.State().Security(code);
  if (!s || code.empty()) return Reply::AppError("E", "证券代码不存在");
  AnsiString issued = c.server.Clock().TodayIso(), amount = "100";
  for (const std::vector<AnsiString>& b : c.server.scenario().bondInfo)
    if (!b.empty() && b[0] == code) {
      if (!Item(b, 10).empty()) issued = Item(b, 10);
      if (!Item(b, 16).empty()) amount = Item(b, 16);
    }
  c.server.ReadTable("bondattrs", [&](const Table* t) {
    if (!t) return;
    for (const Row& row : t->rows)
      if (Trim(t->Value(row, "BONDID")) == code)
        if (const std::string first = Compact(Trim(t->Value(row, "FIRSTDAYISSUE"))); first.size() == 8)
          issued = first.substr(0, 4) + "-" + first.substr(4, 2) + "-" + first.substr(6, 2);
  });
  return Reply::Text(issued + "~" + Item(*s, 6) + "~" + amount + "~" + Item(*s, 7) + "~" +
                     figure::Price(c.server.State().PreviousAverage(code)) + "~" + code + "~" + Item(*s, 2));
}

// 3075 + trader ID: ID~name~participant name~address~telephone~e-mail~fax, from the trader's
// administration record (table admintraders, the one the trader list and its changes read and
// write; a trader without a row there has the defaults of the row "*").
Reply TraderInfo(Call& c) {
  if (c.session == nullptr || c.session->trader == nullptr) return Reply::AppError("E", "会话无效");
  const Trader* t = c.server.State().TraderById(c.command.substr(4));
  if (!t || c.command.size() <= 4) return Reply::AppError("E", "交易员不存在");
  Record admin;
  c.server.ReadTable("admintraders", [&](const Table* table) {
    if (!table) return;
    for (const Row& row : table->rows) {
      const Record r = RecordOf(*table, row);
      if (r.Get("TRADERID") == "*" && admin.values.empty()) admin = r;
      if (r.Get("TRADERID") == t->id) admin = r;
    }
  });
  const AnsiString name = admin.Get("NAME").empty() ? t->name : admin.Get("NAME");
  return Reply::Text(Join({t->id, name, c.server.State().ParticipantName(t->participant), admin.Get("ADDRESS"),
                           admin.Get("TELEPHONE"), admin.Get("EMAIL"), admin.Get("FAX")},
                          '~'));
}

bool AllDigits(const std::string& t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// The trader types that may deal from the boards, and those that may also quote, ask for
// quotes and answer them (the menu's 双向报价, 询价 and 被询价) and enter agreement trades.
const char kDealing[] = "ZXW", kQuoting[] = "ZXQW", kAgreeing[] = "ZXQ", kOffering[] = "ZX";

// The common refusals of a declaration of n fields: a trader of one of the types who may, in a
// trading state.
const Trader* Dealer(Call& c, size_t n, std::vector<std::string>& f, Reply& refusal, const char* code = "E1003",
                     const char* types = kOffering) {
  if (c.session == nullptr || c.session->trader == nullptr) {
    refusal = Reply::AppError("E", "会话无效");
    return nullptr;
  }
  const Trader* t = c.session->trader;
  if (t->type.size() != 1 || std::string(types).find(t->type[0]) == std::string::npos) {
    refusal = Reply::AppError(code, "该交易员不能交易");
    return nullptr;
  }
  if (const AnsiString state = c.server.TradingState(); state != "O" && state != "S") {
    refusal = Reply::AppError(code, "非交易时间");
    return nullptr;
  }
  f = Split(c.request.msg, '~');
  if (f.size() != n) {
    refusal = Reply::AppError(code, "申报字段数错误");
    return nullptr;
  }
  return t;
}

// The trader's own account at its unit (any of his accounts at the depository's unit "20002"),
// or at the depository's unit a bond-custody account of his participant (table absaccounts) or
// an account of the depository's own form (eleven characters, the first nine digits), which the
// scenario does not list by participant.
bool OwnAccount(Exchange& server, const Trader& t, const std::string& unit, const std::string& account) {
  for (const auto& [a, u] : server.State().AccountsOf(t))
    if (a == account && (u == unit || unit == "20002")) return true;
  if (unit == "20002" && account.size() == 11 && AllDigits(account.substr(0, 9))) return true;
  bool custody = false;
  if (unit == "20002")
    server.WithTable("absaccounts", [&](Table* table) {
      if (!table) return;
      for (const auto& row : table->rows)
        custody = custody || (Trim(table->Value(row, "ABSACCOUNTNO")) == account &&
                              Trim(table->Value(row, "PARTICIPANT")) == t.participant);
    });
  return custody;
}

// The deal of a trader on a side of a quote of the book (its record as it stood): the
// market's, both participants' own deals, their statements.
void DealOn(BusinessState& s, char kind, const Record& q, bool buySide, const Trader& t, const AnsiString& account,
            long long volume, const AnsiString& quotingTrader = "") {
  Deal d;
  d.code = q.Get("BOND_ID");
  d.price = std::atof(q.Get(buySide ? "BUY_PRICE" : "SELL_PRICE").c_str());
  d.volume = volume;
  d.kind = kind == 'I' ? DealKind::PendingQuote : DealKind::FirmQuote;
  // settled where and how the quote was made: place, speed, price type, settlement mode
  d.place = q.Get("ABSTGPLACE");
  d.speed = q.Get("ABSSPEED");
  d.priceType = q.Get("ABSPRICE");
  d.settleMode = q.Get("SETTLEMODE");
  (buySide ? d.buyOrder : d.sellOrder) = q.Get(buySide ? "NO_BUY" : "NO_SELL");
  // the quoting side's trader: who dealt it (the quote's trader when none of his firm answered)
  const AnsiString quoter = q.Get("PARTICIPANT"), quoteTrader = quotingTrader.empty() ? q.Get("TRADER") : quotingTrader;
  // on the buying side the quoter buys what the trader sells
  d.buyer = buySide ? quoter : t.participant;
  d.seller = buySide ? t.participant : quoter;
  d.buyTrader = buySide ? quoteTrader : t.id;
  d.sellTrader = buySide ? t.id : quoteTrader;
  (buySide ? d.sellAccount : d.buyAccount) = account;
  (buySide ? d.buyAccount : d.sellAccount) = q.Get("ACCOUNTID");
  (buySide ? d.buyUnit : d.sellUnit) = q.Get("SEATID") == "20002" ? AnsiString() : q.Get("SEATID");
  s.AddDeal(d);
}

// A deal on a side of a quote of the book by a trader of another participant: the side's
// record and the boards follow, then the deal. Empty, or the refusal.
AnsiString DealOnSide(BusinessState& s, char kind, const AnsiString& sideOrder, const Trader& t,
                      const AnsiString& account, long long volume, const AnsiString& quotingTrader = "") {
  std::optional<Record> before;
  {
    std::lock_guard<std::mutex> g(quotebook::Lock());
    before = quotebook::Deal(s, kind, sideOrder, volume);
  }
  if (!before) return "成交数量超过报价数量";
  const bool buySide = before->Get("NO_BUY") == Trim(sideOrder);
  DealOn(s, kind, *before, buySide, t, account, volume, quotingTrader);
  PushOwnFirmQuotes(s, before->Get("PARTICIPANT"));
  return "";
}

// 1003: code~side order~unit~account~direction~quantity against a firm quote's side.
Reply DealOnQuote(Call& c) {
  std::vector<std::string> f;
  Reply refusal;
  const Trader* t = Dealer(c, 6, f, refusal, "E1003", kDealing);
  if (!t) return refusal;
  BusinessState& s = c.server.State();
  bool buySide = false;
  std::optional<Record> q;
  {
    std::lock_guard<std::mutex> g(quotebook::Lock());
    q = quotebook::OfSide(c.server, 'B', f[1], buySide);
  }
  if (!q || quotebook::Left(*q, buySide) == 0 || q->Get("BOND_ID") != Trim(f[0]) || buySide != (f[4] == "S"))
    return Reply::AppError("E1003", "报价不存在");
  if (q->Get("PARTICIPANT") == t->participant) return Reply::AppError("E1003", "不能与本机构报价成交");
  if ((f[4] != "S" && f[4] != "B") || !AllDigits(f[5]) || f[2].empty() || !OwnAccount(c.server, *t, f[2], f[3]))
    return Reply::AppError("E1003", "申报要素错误");
  if (const AnsiString refused = DealOnSide(s, 'B', f[1], *t, f[3], std::stoll(f[5])); !refused.empty())
    return Reply::AppError("E1003", refused);
  return Reply::Text("");
}

// ---- Offers on pending quotes.

struct Offers {
  std::mutex lock;
  std::map<std::string, std::vector<std::string>> open;  // reply number -> 1004 fields, offerer user, quoter
  int next = 1;
};

// 1004: code~order~unit~account~direction~quantity, an offer on a pending quote's side.
Reply Offer(Offers& offers, Call& c) {
  std::vector<std::string> f;
  Reply refusal;
  const Trader* t = Dealer(c, 6, f, refusal, "E1004");
  if (!t) return refusal;
  bool buySide = false;
  std::optional<Record> q;
  {
    std::lock_guard<std::mutex> g(quotebook::Lock());
    q = quotebook::OfSide(c.server, 'I', f[1], buySide);
  }
  if (!q || quotebook::Left(*q, buySide) == 0 || q->Get("BOND_ID") != Trim(f[0]))
    return Reply::AppError("E1004", "待定报价不存在");
  const std::string quoter = q->Get("PARTICIPANT");
  if (quoter == t->participant) return Reply::AppError("E1004", "不能回复本机构报价");
  if (f[4] != (buySide ? "S" : "B") || !AllDigits(f[5]) || !OwnAccount(c.server, *t, f[2], f[3]))
    return Reply::AppError("E1004", "申报要素错误");
  // an offer is for some of what the side has left
  const long long quantity = f[5].size() > 15 ? std::numeric_limits<long long>::max() : std::atoll(f[5].c_str());
  if (quantity <= 0) return Reply::AppError("E1004", "数量必须大于零！");
  if (quantity > quotebook::Left(*q, buySide)) return Reply::AppError("E1004", "成交数量超过报价数量");
  char reply[16], order[16];
  {
    std::lock_guard<std::mutex> g(offers.lock);
    std::snprintf(reply, sizeof reply, "%010d", offers.next++);
    std::vector<std::string> offer = f;
    offer.push_back(t->user);
    offer.push_back(quoter);
    offers.open[reply] = offer;
  }
  std::snprintf(order, sizeof order, "%010lld", AllDigits(f[1]) ? std::stoll(f[1]) : 0LL);
  const std::string price = q->Get(buySide ? "BUY_PRICE" : "SELL_PRICE");
  // what the quote's side has still open, beside the offer that asks for some of it
  const std::string open = std::to_string(quotebook::Left(*q, buySide));
  // stamped with the clock's time, from which the quoting side's countdown runs
  const std::string stamp = c.server.Clock().Now14().substr(8, 6);
  c.server.State().ToFirm(quoter, 2007,
                          std::string("Q~A~") + order + "~" + f[0] + "~" + price + "~" + (buySide ? "B" : "S") +
                              "~" + stamp + "~" +
                              t->participant + "~" + t->id + "~30~" + reply + "~" + open + "~N~" + t->id + "~1");
  return Reply::Text(reply);
}

// 1005: code~reply number, the offer withdrawn.
Reply WithdrawOffer(Offers& offers, Call& c) {
  std::vector<std::string> f;
  Reply refusal;
  const Trader* t = Dealer(c, 2, f, refusal, "E1005");
  if (!t) return refusal;
  std::vector<std::string> offer;
  {
    std::lock_guard<std::mutex> g(offers.lock);
    auto it = offers.open.find(f[1]);
    if (it == offers.open.end() || it->second[0] != f[0] || it->second[6] != t->user)
      return Reply::AppError("E1005", "回复不存在");
    offer = it->second;
    offers.open.erase(it);
  }
  char order[16];
  std::snprintf(order, sizeof order, "%010lld", AllDigits(offer[1]) ? std::stoll(offer[1]) : 0LL);
  c.server.State().ToFirm(offer[7], 2007, std::string("Q~D~") + order + "~" + f[1]);
  c.server.Push(2007, "A~D~" + offer[1] + "~已撤销", t->user);
  return Reply::Text("");
}

// 1006 (deal) code~offer number~direction and 1007 (refuse) code~offer number: the quoting
// participant answers an offer on its pending quote; the offer leaves its negotiation window
// ("Q~D") and the offering trader learns the outcome ("A~D~order~status"). A deal takes the
// offered volume from the quote's side.
Reply AnswerOffer(Offers& offers, Call& c, bool deal) {
  std::vector<std::string> f;
  Reply refusal;
  const char* err = deal ? "E1006" : "E1007";
  const Trader* t = Dealer(c, deal ? 3 : 2, f, refusal, err, kQuoting);
  if (!t) return refusal;
  if (deal && f[2] != "B" && f[2] != "S") return Reply::AppError(err, "申报要素错误");
  std::vector<std::string> offer;
  {
    std::lock_guard<std::mutex> g(offers.lock);
    auto it = offers.open.find(f[1]);
    if (it == offers.open.end() || it->second[0] != f[0] || it->second[7] != t->participant)
      return Reply::AppError(err, "要约不存在");
    offer = it->second;
    offers.open.erase(it);
  }
  BusinessState& s = c.server.State();
  char order[16];
  std::snprintf(order, sizeof order, "%010lld", AllDigits(offer[1]) ? std::stoll(offer[1]) : 0LL);
  s.ToFirm(t->participant, 2007, std::string("Q~D~") + order + "~" + f[1]);
  c.server.Push(2007, "A~D~" + offer[1] + "~" + (deal ? "已成交" : "已拒绝"), offer[6]);
  if (deal)
    if (const Trader* offerer = s.TraderByUser(offer[6]))
      DealOnSide(s, 'I', offer[1], *offerer, offer[3], std::atoll(offer[5].c_str()), t->id);
  return Reply::Text("");
}

// ---- Two-way quotes: the own list and the boards, views of the book.

const char* const kOwnQuoteColumns[] = {
    "OBJECT",         "BONDID",         "BOQ_BUY_VOL",     "BOQ_BUY_PRICE",   "BOQ_SELL_PRICE", "BOQ_SELL_VOL",
    "IFQ_BUY_VOL",    "IFQ_BUY_PRICE",  "IFQ_SELL_PRICE",  "IFQ_SELL_VOL",    "SELFACCOUNTID",  "SELFFIRMID",
    "NICKED",         "ICE",            "ORDERNO",         "BOQ_BUY_ORDERNO", "BOQ_SELL_ORDERNO", "IFQ_BUY_ORDERNO",
    "IFQ_SELL_ORDERNO", "TRADERID",     "ISMARKET",        "ABSBONDID",       "ABSBONDNAME",    "ABSTGPLACE",
    "ABSSPEED",       "ABSPRICE",       "ABSSETTLEDATE",   "ALLIN",           "COMPANY",        "SETTLEMODE"};

// What an own quote states of one of its parts (firm "B", pending "I") as a quote of the book;
// none when the part has neither side.
std::optional<Record> PartOf(const Record& q, char kind) {
  const std::string p = kind == 'B' ? "BOQ_" : "IFQ_";
  if (q.Get(p + "BUY_VOL").empty() && q.Get(p + "SELL_VOL").empty()) return std::nullopt;
  Record t;
  for (const auto& [column, from] : std::initializer_list<std::pair<const char*, std::string>>{
           {"BOND_ID", "BONDID"}, {"PARTICIPANT", "PARTICIPANT"}, {"TRADER", "TRADERID"},
           {"ACCOUNTID", "SELFACCOUNTID"}, {"SEATID", "SELFFIRMID"}, {"ORDERNO", "ORDERNO"},
           {"NO_BUY", p + "BUY_ORDERNO"}, {"NO_SELL", p + "SELL_ORDERNO"}, {"BUY_PRICE", p + "BUY_PRICE"},
           {"BUY_VOL", p + "BUY_VOL"}, {"SELL_PRICE", p + "SELL_PRICE"}, {"SELL_VOL", p + "SELL_VOL"},
           {"ABSTGPLACE", "ABSTGPLACE"}, {"ABSSPEED", "ABSSPEED"}, {"ABSPRICE", "ABSPRICE"},
           {"SETTLEMODE", "SETTLEMODE"}, {"NICKED", "NICKED"}, {"ICE", "ICE"}, {"ISMARKET", "ISMARKET"},
           {"ALLIN", "ALLIN"}, {"COMPANY", "COMPANY"}})
    t[column] = q.Get(from);
  return t;
}

// An own quote's parts into the book and onto the boards; a part it no longer has withdrawn.
// Called with quotebook::Lock() held.
void PlaceOwnQuote(BusinessState& s, const Record& q, bool quietly = false) {
  for (const char kind : {'B', 'I'}) {
    if (const std::optional<Record> part = PartOf(q, kind))
      quotebook::Place(s, kind, quotebook::Entered(s, *part), quietly);
    else
      quotebook::Withdraw(s, kind, q.Get("ORDERNO"));
  }
}

// Whether a text, trimmed as Trim does, is the value; no copy made.
bool TrimmedIs(std::string_view text, std::string_view value) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text == value;
}

// Whether a row's value of a column (by its place; -1 when the table lacks it) is, trimmed, the
// value.
bool Holds(const Row& row, int column, const AnsiString& value) {
  return column >= 0 && static_cast<size_t>(column) < row.size() && TrimmedIs(row[static_cast<size_t>(column)], value);
}

// Whether the book holds an open quote of the participant under that order number (and of that
// security, when code is given). Called with quotebook::Lock() held.
bool BookQuoteOf(Exchange& server, const AnsiString& participant, const AnsiString& code, const AnsiString& order) {
  for (const char kind : {'B', 'I'})
    if (quotebook::HoldsOpen(server, kind, participant, code, order)) return true;
  return false;
}

// The order number of a new two-way quote: after every one of the book. Called with
// quotebook::Lock() held.
AnsiString NextQuoteNumber(Exchange& server) { return std::to_string(quotebook::NextOrderNumber(server, 650001)); }

// The participants a quote is published to as the entry sends them, their codes run together
// ("102103"), in the form the own list gives them back, each code closed by "*" ("102*103*"):
// each code the longest participant's code that begins where the last ended; empty when a part
// of the text begins no participant's code, or none is named.
AnsiString NamedParticipants(const BusinessState& s, const std::string& codes) {
  const std::string text = [&] {
    std::string t;
    for (const char ch : codes)
      if (ch != '*') t += ch;
    return t;
  }();
  AnsiString out;
  for (size_t at = 0; at < text.size();) {
    size_t length = std::min<size_t>(text.size() - at, 12);
    while (length > 0 && !s.FindParticipant(text.substr(at, length))) --length;
    if (length == 0) return "";
    out += text.substr(at, length) + "*";
    at += length;
  }
  return out;
}

// 1000 (new) and 1002 (modified): the 25 fields of a two-way quote: code, firm buy volume, buy
// price, sell price, sell volume, the same four pending, unit, iceberg, object, account,
// anonymous, order number (1002), market maker, four loaded volumes, place, speed, all-or-none,
// participants ("ALL" or codes), settlement mode. Listed for the participant (3000) and shown
// on the boards (2006); the reply is empty.
Reply EnterQuote(Call& c, bool modify) {
  std::vector<std::string> f;
  Reply refusal;
  const char* err = modify ? "E1002" : "E1000";
  const Trader* t = Dealer(c, 25, f, refusal, err, kQuoting);
  if (!t) return refusal;
  BusinessState& s = c.server.State();
  const std::vector<AnsiString>* security = s.Security(f[0]);
  if (!security) return Reply::AppError(err, "证券代码不存在");
  if (!OwnAccount(c.server, *t, f[9], f[12])) return Reply::AppError(err, "证券账户或交易单元错误");
  for (size_t i = 1; i <= 8; ++i)
    if (!f[i].empty() && (i % 4 == 1 || i % 4 == 0) && !AllDigits(f[i])) return Reply::AppError(err, "报价数量错误");
  const AnsiString published = f[23] == "ALL" ? AnsiString("ALL") : NamedParticipants(s, f[23]);
  if (published.empty()) return Reply::AppError(err, "发布对象错误");
  if (!modify && !f[14].empty()) return Reply::AppError(err, "申报要素错误");
  Record q;
  const std::pair<const char*, AnsiString> values[] = {
      {"OBJECT", published == "ALL" ? "全市场" : "部分对象"}, {"BONDID", f[0]}, {"BOQ_BUY_VOL", f[1]}, {"BOQ_BUY_PRICE", f[2]}, {"BOQ_SELL_PRICE", f[3]},
      {"BOQ_SELL_VOL", f[4]}, {"IFQ_BUY_VOL", f[5]}, {"IFQ_BUY_PRICE", f[6]}, {"IFQ_SELL_PRICE", f[7]},
      {"IFQ_SELL_VOL", f[8]}, {"SELFACCOUNTID", f[12]}, {"SELFFIRMID", f[9]}, {"NICKED", f[13]}, {"ICE", f[10]},
      {"TRADERID", t->id}, {"ISMARKET", f[15]}, {"ABSBONDID", Item(*security, 9)},
      {"ABSBONDNAME", Item(*security, 10)}, {"ABSTGPLACE", f[20]}, {"ABSSPEED", f[21]},
      {"ABSPRICE", Item(*security, 12)}, {"ALLIN", f[22] == "Y" ? "K" : ""}, {"COMPANY", published},
      {"SETTLEMODE", f[24]}, {"PARTICIPANT", t->participant}};
  for (const auto& [column, value] : values) q[column] = value;
  {
    std::lock_guard<std::mutex> g(quotebook::Lock());
    if (modify) {
      if (!BookQuoteOf(c.server, t->participant, "", f[14])) return Reply::AppError(err, "报价不存在");
      q["ORDERNO"] = f[14];
    } else {
      q["ORDERNO"] = NextQuoteNumber(c.server);
    }
    const AnsiString order = q["ORDERNO"];
    q["BOQ_BUY_ORDERNO"] = f[1].empty() ? "" : order + "1";
    q["BOQ_SELL_ORDERNO"] = f[4].empty() ? "" : order + "2";
    q["IFQ_BUY_ORDERNO"] = f[5].empty() ? "" : order + "3";
    q["IFQ_SELL_ORDERNO"] = f[8].empty() ? "" : order + "4";
    // the parts on the boards; a part the change emptied leaves them
    PlaceOwnQuote(s, q);
  }
  PushOwnFirmQuotes(s, t->participant);
  return Reply::Text("");
}

// 1001: code~order, an own two-way quote withdrawn: it leaves the list and the boards.
Reply WithdrawQuote(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  if (!t) return Reply::AppError("E1001", "会话无效");
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() != 2) return Reply::AppError("E1001", "申报字段数错误");
  BusinessState& s = c.server.State();
  {
    std::lock_guard<std::mutex> g(quotebook::Lock());
    if (!BookQuoteOf(c.server, t->participant, Trim(f[0]), Trim(f[1])))
      return Reply::AppError("E1001", "报价不存在或已撤销");
    for (const char kind : {'B', 'I'}) quotebook::Withdraw(s, kind, Trim(f[1]));
  }
  PushOwnFirmQuotes(s, t->participant);
  return Reply::Text("");
}

// ---- Requests for quote.

// The answers to RFQs (table rfqanswers, made at the start): one row per answering participant
// and RFQ, a change keeping its number; STATUS "1" while the sender may take it, "0" once it
// was taken or the RFQ closed.
const char kAnswerColumns[] = "ANSWERNO~NO_RFQ~BOND_ID~DIR~PARTICIPANT~TRADER~ACCOUNTID~SEATID~PRICE~VOLUME~TIME~STATUS\n";
struct Rfqs {
  std::mutex lock;  // around numbering and taking answers
};

// The answer of that number to that RFQ that may still be taken; nullopt when none.
std::optional<Record> OpenAnswer(Exchange& server, const AnsiString& number, const AnsiString& rfq) {
  std::optional<Record> found;
  server.WithTable("rfqanswers", [&](Table* t) {
    if (!t) return;
    for (const Row& row : t->rows) {
      const Record a = RecordOf(*t, row);
      if (a.Get("ANSWERNO") == Trim(number) && a.Get("NO_RFQ") == Trim(rfq) && a.Get("STATUS") == "1") found = a;
    }
  });
  return found;
}

// The answers of an RFQ (of one participant when named) no longer to be taken.
void CloseAnswers(Exchange& server, const AnsiString& rfq, const AnsiString& number = "") {
  server.WithTable("rfqanswers", [&](Table* t) {
    if (!t) return;
    for (Row& row : t->rows) {
      Record a = RecordOf(*t, row);
      if (a.Get("NO_RFQ") != Trim(rfq) || (!number.empty() && a.Get("ANSWERNO") != Trim(number))) continue;
      a["STATUS"] = "0";
      row = RowOf(*t, a);
    }
  });
}

const std::vector<AnsiString>* RfqSecurity(BusinessState& s, const Record& rfq) { return s.Security(rfq.Get("BOND_ID")); }

// The RFQ of that number addressed to a participant (a row of rfqs); nullopt when there is none.
std::optional<Record> AddressedRfq(Exchange& server, const AnsiString& number, const AnsiString& code,
                                   const AnsiString& participant) {
  std::optional<Record> found;
  server.ReadTable("rfqs", [&](const Table* t) {
    if (!t) return;
    const int numbers = t->Column("NO_RFQ");
    // the last such row: the newest RFQs stand last
    for (auto row = t->rows.rbegin(); row != t->rows.rend(); ++row) {
      if (!Holds(*row, numbers, number)) continue;  // the RFQ's own rows alone are read whole
      const Record r = RecordOf(*t, *row);
      if (r.Get("BOND_ID") == code && r.Get("IFQ_RECEIVER") == participant) {
        found = r;
        return;
      }
    }
  });
  return found;
}

// The handling state of an RFQ's rows (code table RFQ_STATUS: "1" unhandled, "2" answered, "3"
// declined, "4" dealt, "5" cancelled): the row addressed to a participant (every row of the RFQ
// when none is named) that is still open (unhandled or answered) takes the new state.
void SetRfqStatus(Exchange& server, const AnsiString& number, const AnsiString& participant, const char* status) {
  const AnsiString rfq = Trim(number), receiver = Trim(participant);
  server.WithTable("rfqs", [&](Table* t) {
    if (!t) return;
    const int at = t->Column("STATUS"), numbers = t->Column("NO_RFQ"), receivers = t->Column("IFQ_RECEIVER");
    if (at < 0) return;
    for (auto& row : t->rows) {
      if (!Holds(row, numbers, rfq)) continue;
      if (!participant.empty() && !Holds(row, receivers, receiver)) continue;
      if (Holds(row, at, "1") || Holds(row, at, "2")) row[static_cast<size_t>(at)] = status;
    }
  });
}

// The refusal of an answer or a deal on an RFQ row that is no longer open: empty while it is
// unhandled ("1") or answered ("2").
AnsiString RfqClosedRefusal(const AnsiString& status) {
  const AnsiString st = Trim(status);
  if (st == "1" || st == "2") return "";
  if (st == "5") return "询价已撤销";
  if (st == "4") return "询价已成交";
  return "询价已拒绝";
}

// An answer as the sending firm's list shows it: an "S" row keyed by the answer number, grouped
// under the RFQ's number.
AnsiString AnswerRow(BusinessState& s, const Record& rfq, const Record& a) {
  const std::vector<AnsiString>* sec = RfqSecurity(s, rfq);
  return "S~A~" + Join({a.Get("NO_RFQ"), a.Get("BOND_ID"), rfq.Get("DIRECTION"), a.Get("VOLUME"), a.Get("PRICE"),
                        a.Get("PARTICIPANT"), a.Get("TIME"), "", a.Get("ANSWERNO"), "A", a.Get("TRADER"),
                        sec ? Item(*sec, 9) : AnsiString(), sec ? Item(*sec, 10) : AnsiString(),
                        rfq.Get("ABSTGPLACE"), rfq.Get("ABSSPEED"), rfq.Get("ABSPRICE"), "", a.Get("VOLUME"),
                        rfq.Get("SETTLEMODE")},
                       '~');
}

// The answer of a participant's trader to an RFQ, kept (a changed answer keeps the number of
// the participant's first, so that its row is replaced) and pushed to the sender's firm, unless
// quietly (the terminals then get it with the day's open RFQs at login).
void PushAnswer(Rfqs& rfqs, BusinessState& s, const Record& rfq, const Trader& t, const AnsiString& account,
                const AnsiString& unit, const AnsiString& price, const AnsiString& dir, const AnsiString& volume,
                bool quietly = false) {
  SetRfqStatus(s.server(), rfq.Get("NO_RFQ"), t.participant, "2");
  Record a;
  a["NO_RFQ"] = rfq.Get("NO_RFQ");
  a["BOND_ID"] = rfq.Get("BOND_ID");
  a["DIR"] = dir;
  a["PARTICIPANT"] = t.participant;
  a["TRADER"] = t.id;
  a["ACCOUNTID"] = account;
  a["SEATID"] = unit;
  a["PRICE"] = price;
  a["VOLUME"] = volume;
  a["TIME"] = s.Clock().Now14().substr(8, 6);
  a["STATUS"] = "1";
  {
    std::lock_guard<std::mutex> g(rfqs.lock);
    s.WithTable("rfqanswers", [&](Table& table) {
      const int participants = table.Column("PARTICIPANT"), rfqNumbers = table.Column("NO_RFQ");
      const AnsiString number = a.Get("NO_RFQ");
      for (Row& row : table.rows)
        if (Holds(row, participants, t.participant) && Holds(row, rfqNumbers, number)) {
          a["ANSWERNO"] = Trim(table.Value(row, "ANSWERNO"));
          row = RowOf(table, a);
        }
      if (a.Get("ANSWERNO").empty()) {
        a["ANSWERNO"] = std::to_string(BusinessState::NextNumber(table, "ANSWERNO", 800001));
        table.rows.push_back(RowOf(table, a));
      }
    });
  }
  if (!quietly) s.ToFirm(rfq.Get("IFQ_SENDER"), 2007, AnswerRow(s, rfq, a));
}

// The "R" row of a received RFQ as the receiving firm's list shows it (20 fields): the sender
// (匿名 when the RFQ is anonymous), the RFQ's terms, and the firm's answer so far (price,
// account, unit, quantity; status "S" unanswered, "C" answered and waiting for the sender).
AnsiString ReceivedRfqRow(const Record& rfq, const AnsiString& price = "", const AnsiString& account = "",
                          const AnsiString& unit = "", const AnsiString& quantity = "") {
  const AnsiString volume = rfq.Get("VOLUMN");
  AnsiString time = rfq.Get("RFQ_TIME");  // hh:mm:ss, pushed as hhmmss
  time.erase(std::remove(time.begin(), time.end(), ':'), time.end());
  const AnsiString sender = rfq.Get("NICKED") == "Y" ? AnsiString("匿名") : rfq.Get("IFQ_SENDER");
  return "R~A~" + Join({sender, time, rfq.Get("BOND_ID"), rfq.Get("DIRECTION"), price, volume, "",
                        price.empty() ? "S" : "C", account, unit, rfq.Get("NO_RFQ"), rfq.Get("TRADER"),
                        rfq.Get("ABSBONDID"), rfq.Get("ABSBONDNAME"), rfq.Get("ABSTGPLACE"), rfq.Get("ABSSPEED"),
                        rfq.Get("ABSPRICE"), "", quantity.empty() ? volume : quantity, rfq.Get("SETTLEMODE")},
                       '~');
}

// 1009 / 1010: code~RFQ number~account~unit~price~direction~quantity.
Reply AnswerRfq(Rfqs& rfqs, Call& c, bool change) {
  const AnsiString code = change ? "E1010" : "E1009";
  const Trader* t = c.session ? c.session->trader : nullptr;
  if (!t) return Reply::AppError(code, "会话无效");
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() != 7) return Reply::AppError(code, "申报字段数错误");
  const std::optional<Record> rfq = AddressedRfq(c.server, f[1], f[0], t->participant);
  if (!rfq) return Reply::AppError(code, "询价不存在");
  // only an RFQ still open to the firm (unhandled, or answered for a change) takes an answer
  if (const AnsiString refused = RfqClosedRefusal(rfq->Get("STATUS")); !refused.empty())
    return Reply::AppError(code, refused);
  if (!c.server.State().OwnAccount(*t, f[2], f[3].empty() || f[3] == "20002" ? AnsiString() : AnsiString(f[3])))
    return Reply::AppError(code, "账户不存在");
  char* end = nullptr;
  const double price = std::strtod(f[4].c_str(), &end);
  if (f[4].empty() || *end != '\0' || !(price > 0) || (f[5] != "B" && f[5] != "S") || !AllDigits(f[6]) ||
      std::stoll(f[6]) <= 0)
    return Reply::AppError(code, "申报要素错误");
  bool answered = false;
  c.server.WithTable("rfqanswers", [&](Table* table) {
    if (!table) return;
    for (const Row& row : table->rows)
      answered = answered || (Trim(table->Value(row, "PARTICIPANT")) == t->participant &&
                              Trim(table->Value(row, "NO_RFQ")) == Trim(f[1]));
  });
  if (change != answered) return Reply::AppError(code, change ? "尚未报价" : "已报价");
  PushAnswer(rfqs, c.server.State(), *rfq, *t, f[2], f[3], f[4], f[5], f[6]);
  // the answering firm's row shows the answer, which can then be changed
  c.server.State().ToFirm(t->participant, 2007, ReceivedRfqRow(*rfq, f[4], f[2], f[3], f[6]));
  return Reply::Text("");
}

// The sending firm's row of an RFQ in its sent-RFQ window ("S"), time hhmmss.
AnsiString SentRfqRow(const AnsiString& order, const AnsiString& code, const AnsiString& dir, const AnsiString& volume,
                      const AnsiString& named, const AnsiString& time, const AnsiString& trader, const AnsiString& depo,
                      const AnsiString& depoName, const AnsiString& place, const AnsiString& speed,
                      const AnsiString& priceType, const AnsiString& settleMode) {
  return "S~A~" + order + "~" + code + "~" + dir + "~" + volume + "~~" + named + "~" + time + "~~" + order + "~S~" +
         trader + "~" + depo + "~" + depoName + "~" + place + "~" + speed + "~" + priceType + "~~" + volume + "~" +
         settleMode;
}

// An RFQ of a trader to participants: an "S" row to the sender's firm, a row of rfqs and an "R"
// row to each receiver (no rows quietly: the terminals get the day's open RFQs at login); its
// number.
std::string IssueRfq(BusinessState& s, const Trader& t, const std::vector<AnsiString>& security, const AnsiString& dir,
                     const AnsiString& volume, const AnsiString& place, const AnsiString& speed, bool anonymous,
                     const AnsiString& settleMode, const std::vector<std::string>& receivers, const AnsiString& named,
                     const AnsiString& account, const AnsiString& unit, const AnsiString& number = "",
                     const AnsiString& stated = "", bool quietly = false) {
  std::string order = number;
  if (order.empty())
    s.WithTable("rfqs", [&](Table& table) { order = std::to_string(BusinessState::NextNumber(table, "NO_RFQ", 600000)); });
  // stamped with the clock, or with the time stated (hh:mm:ss) when that was earlier today
  std::string now = s.Clock().Now14();
  AnsiString earlier = stated;
  earlier.erase(std::remove(earlier.begin(), earlier.end(), ':'), earlier.end());
  if (earlier.size() == 6 && AllDigits(earlier) && earlier < now.substr(8, 6)) now = now.substr(0, 8) + earlier;
  const std::string time = now.substr(8, 6);
  const AnsiString code = Item(security, 1), depo = Item(security, 9), depoName = Item(security, 10),
                   priceType = Item(security, 12);
  if (!quietly)
    s.ToFirm(t.participant, 2007,
             SentRfqRow(order, code, dir, volume, named, time, t.id, depo, depoName, place, speed, priceType, settleMode));
  for (const std::string& p : receivers) {
    Record r;
    r["RFQ_DATE"] = now.substr(0, 8);
    r["RFQ_TIME"] = now.substr(8, 2) + ":" + now.substr(10, 2) + ":" + now.substr(12, 2);
    r["BOND_ID"] = code;
    r["BOND_NAME"] = Item(security, 2);
    r["IFQ_SENDER"] = t.participant;
    r["IFQ_RECEIVER"] = p;
    r["VOLUMN"] = volume;
    r["DIRECTION"] = dir;
    r["STATUS"] = "1";
    r["ABSBONDID"] = depo;
    r["ABSBONDNAME"] = depoName;
    r["ABSTGPLACE"] = place;
    r["ABSSPEED"] = speed;
    r["ABSPRICE"] = priceType;
    r["ABSSETTLEDATE"] = place == "2" ? AnsiString(Compact(s.Clock().DayIso(speed == "1" ? 1 : 0))) : AnsiString();
    r["PRODUCT_TYPE"] = Item(security, 3);
    r["NO_RFQ"] = order;
    r["PARTICIPANT"] = t.participant;
    r["BOND_TYPE"] = Item(security, 4);
    r["TRADER"] = t.id;
    r["SETTLEMODE"] = settleMode;
    r["NICKED"] = anonymous ? "Y" : "";
    r["ACCOUNTID"] = account;
    r["SEATID"] = unit;
    s.Add("rfqs", r);
    if (!quietly) s.ToFirm(p, 2007, ReceivedRfqRow(r));
  }
  return order;
}

// 1008, twelve fields: code, account, unit, quantity, direction, receivers (participant ids or
// investor codes joined without separator), one ordinary participant, place, speed, to
// investors, anonymous, settlement mode.
Reply SendRfq(Rfqs& rfqs, Call& c) {
  std::vector<std::string> f;
  Reply refusal;
  const Trader* t = Dealer(c, 12, f, refusal, "E1008", kQuoting);
  if (!t) return refusal;
  BusinessState& s = c.server.State();
  const std::vector<AnsiString>* security = s.Security(f[0]);
  if (!security) return Reply::AppError("E1008", "证券代码不存在");
  if (!OwnAccount(c.server, *t, f[2], f[1])) return Reply::AppError("E1008", "证券账户或交易单元错误");
  if (!AllDigits(f[3]) || (f[4] != "B" && f[4] != "S")) return Reply::AppError("E1008", "申报要素错误");
  const bool investors = f[9] == "Y";
  if (f[5].empty() && f[6].empty()) return Reply::AppError("E1008", "询价对象不能为空");
  std::vector<std::string> receivers;
  if (!investors)
    for (const Participant& p : c.server.scenario().participants)
      if (p.id != t->participant && (f[6] == p.id || f[5].find(p.id) != std::string::npos)) receivers.push_back(p.id);
  std::string named;
  for (const std::string& p : receivers) named += (named.empty() ? "" : ",") + p;
  const std::string order =
      IssueRfq(s, *t, *security, f[4], f[3], f[7], f[8], f[10] == "Y", f[11], receivers, investors ? "潜在投资者" : named,
               f[1], f[2]);
  // a scenario counterparty of a receiving firm answers at the last deal's price or par
  for (const std::string& p : receivers)
    for (const Trader* bot : s.TradersOf(p)) {
      if (!BusinessState::Answers(*bot)) continue;
      const std::optional<Record> rfq = AddressedRfq(c.server, order, f[0], p);
      if (!rfq) break;
      s.After(s.answerDelay, [&rfqs, &s, r = *rfq, id = bot->id] {
        const Trader* answering = s.TraderById(id);
        if (!answering) return;
        const std::optional<Record> now = AddressedRfq(s.server(), r.Get("NO_RFQ"), r.Get("BOND_ID"), r.Get("IFQ_RECEIVER"));
        if (!now || !RfqClosedRefusal(now->Get("STATUS")).empty()) return;  // withdrawn meanwhile
        const AnsiString last = s.LastPrice(r.Get("BOND_ID"));
        PushAnswer(rfqs, s, r, *answering, s.DefaultAccountOf(*answering).first, "", last.empty() ? AnsiString("100.0000") : last,
                   r.Get("DIRECTION") == "B" ? "S" : "B", r.Get("VOLUMN"));
      });
      break;
    }
  return Reply::Text("");
}

// 1012 code~answer number~order number: the sender takes an answer, which leaves the sent-RFQ
// list ("S~D~answer"), and the deal follows; 1013 code~order number: the RFQ is cancelled and
// its own row (keyed by the order number) leaves.
Reply RfqClose(Rfqs& rfqs, Call& c, bool accept) {
  std::vector<std::string> f;
  Reply refusal;
  const Trader* t = Dealer(c, accept ? 3 : 2, f, refusal, accept ? "E1012" : "E1013", kQuoting);
  if (!t) return refusal;
  const std::string& gone = f[1];
  if (!AllDigits(gone) || (accept && !AllDigits(f[2]))) return Reply::AppError(accept ? "E1012" : "E1013", "询价不存在");
  BusinessState& s = c.server.State();
  if (accept) {
    std::optional<Record> a;
    std::optional<Record> row;
    {
      std::lock_guard<std::mutex> g(rfqs.lock);
      a = OpenAnswer(c.server, gone, f[2]);
      // an answer whose RFQ row has closed meanwhile (withdrawn, declined) deals no more
      if (a) row = AddressedRfq(c.server, a->Get("NO_RFQ"), a->Get("BOND_ID"), a->Get("PARTICIPANT"));
      if (a && row && RfqClosedRefusal(row->Get("STATUS")).empty()) CloseAnswers(c.server, f[2], gone);
    }
    // an answer voided by the RFQ's withdrawal, or none of that number, deals nothing
    if (!a) {
      bool withdrawn = false;
      s.WithTable("rfqs", [&](Table& table) {
        for (const auto& r : table.rows)
          withdrawn = withdrawn || (Trim(table.Value(r, "NO_RFQ")) == f[2] && Trim(table.Value(r, "STATUS")) == "5");
      });
      return Reply::AppError("E1012", withdrawn ? "询价已撤销" : "报价不存在");
    }
    if (!row || !RfqClosedRefusal(row->Get("STATUS")).empty())
      return Reply::AppError("E1012", row ? RfqClosedRefusal(row->Get("STATUS")) : AnsiString("询价不存在"));
    Deal d;
    d.code = a->Get("BOND_ID");
    d.price = std::atof(a->Get("PRICE").c_str());
    d.volume = std::atoll(a->Get("VOLUME").c_str());
    const bool answererBuys = a->Get("DIR") == "B";
    const AnsiString answerer = a->Get("PARTICIPANT"), unit = a->Get("SEATID");
    d.buyer = answererBuys ? answerer : t->participant;
    d.seller = answererBuys ? t->participant : answerer;
    d.buyTrader = answererBuys ? a->Get("TRADER") : t->id;
    d.sellTrader = answererBuys ? t->id : a->Get("TRADER");
    (answererBuys ? d.buyAccount : d.sellAccount) = a->Get("ACCOUNTID");
    (answererBuys ? d.buyUnit : d.sellUnit) = unit == "20002" ? AnsiString() : unit;
    // the requesting side deals on the account its RFQ named, at the RFQ's place and speed
    (answererBuys ? d.sellAccount : d.buyAccount) = row->Get("ACCOUNTID");
    (answererBuys ? d.sellUnit : d.buyUnit) = row->Get("SEATID");
    d.place = row->Get("ABSTGPLACE");
    d.speed = row->Get("ABSSPEED");
    d.settleMode = row->Get("SETTLEMODE");
    if (const AnsiString own = s.DefaultAccountOf(*t).first; (answererBuys ? d.sellAccount : d.buyAccount).empty() && !own.empty())
      (answererBuys ? d.sellAccount : d.buyAccount) = own;
    d.kind = DealKind::Rfq;
    (answererBuys ? d.sellOrder : d.buyOrder) = a->Get("NO_RFQ");
    (answererBuys ? d.buyOrder : d.sellOrder) = gone;
    s.AddDeal(d);
    SetRfqStatus(c.server, a->Get("NO_RFQ"), answerer, "4");
    // the taken answer's row leaves the answering firm's received list
    s.ToFirm(answerer, 2007, "R~D~" + a->Get("NO_RFQ"));
  }
  if (!accept) {
    // only the sending firm withdraws its RFQ; every receiver's row leaves its list, and the
    // answers given to it are void
    std::vector<AnsiString> receivers;
    bool sender = false;
    s.WithTable("rfqs", [&](Table& table) {
      for (const auto& row : table.rows) {
        if (Trim(table.Value(row, "NO_RFQ")) != gone) continue;
        sender = sender || Trim(table.Value(row, "IFQ_SENDER")) == t->participant;
        const AnsiString st = Trim(table.Value(row, "STATUS"));
        if (st == "1" || st == "2") receivers.push_back(Trim(table.Value(row, "IFQ_RECEIVER")));
      }
    });
    if (!sender) return Reply::AppError("E1013", "询价不存在");
    {
      std::lock_guard<std::mutex> g(rfqs.lock);
      SetRfqStatus(c.server, gone, "", "5");
      CloseAnswers(c.server, gone);
    }
    for (const AnsiString& p : receivers) s.ToFirm(p, 2007, "R~D~" + gone);
  }
  s.ToFirm(t->participant, 2007, "S~D~" + gone);
  return Reply::Text("");
}

// 1011 code~request number: a receiver cancels a received RFQ, whose row leaves the
// participant's received list ("R~D~request").
Reply RfqDecline(Call& c) {
  std::vector<std::string> f;
  Reply refusal;
  const Trader* t = Dealer(c, 2, f, refusal, "E1011", kQuoting);
  if (!t) return refusal;
  if (!AllDigits(f[1])) return Reply::AppError("E1011", "询价不存在");
  SetRfqStatus(c.server, f[1], t->participant, "3");
  c.server.State().ToFirm(t->participant, 2007, "R~D~" + f[1]);
  return Reply::Text("");
}

// ---- Agreement-trade declarations (table "curbdeclarations", STATUS "0" entered, "1" matched).
const char* const kCurbListColumns[] = {"DATE",   "REQUESTNO", "PRODUCTID", "BONDID",      "VOLUMN",  "PRICE",
                                        "ACCOUNTID", "FIRMID",  "DIR",       "COMPANYTYPE", "ORDERNO", "MEMO"};

// 1014: code~own account~customer account~price~quantity~own unit~customer unit~agreement
// number~direction ("0" buys, "1" sells)~customer name~remark. "OK" when the other party's
// entry of the same agreement number, security, price and quantity in the opposite direction
// is waiting; both are then matched. Else the entry waits and the reply is empty.
// A day (yyyymmdd or yyyy-mm-dd) as the agreement trades write their days.
AnsiString AsDay(const std::string& text) {
  long day = 0;
  return DayNumber(Compact(text), day) ? figure::Day(day) : AnsiString(text);
}

}  // namespace

namespace {

// The entry of a trader as 1014 states it (its 11 fields), after the session's checks: the
// scenario's agreement trades are entered through it at the start.
Reply EnterCurb(Exchange& server, const Trader& trader, const std::vector<std::string>& f) {
  const Trader* t = &trader;
  const std::vector<AnsiString>* security = server.State().Security(f[0]);
  if (!security) return Reply::AppError("E1014", "证券代码不存在");
  char* end = nullptr;
  const double price = std::strtod(f[3].c_str(), &end);
  if (f[3].empty() || *end || !(price > 0) || !AllDigits(f[4]) || f[4] == "0" || f[7].size() != 3 ||
      !AllDigits(f[7]) || (f[8] != "0" && f[8] != "1"))
    return Reply::AppError("E1014", "申报要素错误");
  const bool own = !f[1].empty();
  if (own == !f[2].empty()) return Reply::AppError("E1014", "申报要素错误");
  if (own && !OwnAccount(server, *t, f[5], f[1])) return Reply::AppError("E1014", "证券账户或交易单元错误");
  if (!own) {
    bool unit = false;
    server.WithTable("firmaccounts", [&](Table* tab) {
      if (!tab) return;
      for (const std::vector<AnsiString>& row : tab->rows)
        unit = unit || (tab->Value(row, "MEMBERID") == t->participant && tab->Value(row, "SEAT_ID") == f[6]);
    });
    if (!unit) return Reply::AppError("E1014", "交易单元错误");
  }
  const std::string dir = f[8] == "0" ? "B" : "S";
  Reply reply = Reply::Text("");
  Record matched;  // the counterpart entry, when this one matches it
  AnsiString ownOrder;
  server.WithTable("curbdeclarations", [&](Table* tab) {
    if (!tab) {
      reply = Reply::AppError("E1014", "系统错误");
      return;
    }
    auto at = [&](std::vector<AnsiString>& row, const char* col) -> AnsiString& { return row[tab->Column(col)]; };
    std::vector<AnsiString>* match = nullptr;
    long long next = 800001;
    for (std::vector<AnsiString>& row : tab->rows) {
      if (AllDigits(at(row, "ORDERNO"))) next = std::max(next, std::stoll(at(row, "ORDERNO")) + 1);
      if (at(row, "PARTICIPANT") != t->participant && at(row, "REQUESTNO") == f[7] && at(row, "BONDID") == f[0] &&
          std::strtod(at(row, "PRICE").c_str(), nullptr) == price && at(row, "VOLUMN") == f[4] &&
          at(row, "DIR") != dir && at(row, "STATUS") == "0")
        match = &row;
    }
    std::vector<AnsiString> row(tab->columns.size());
    const std::map<std::string, std::string> values = {
        {"DATE", AsDay(server.Clock().Today())}, {"REQUESTNO", f[7]}, {"PRODUCTID", Item(*security, 3)}, {"BONDID", f[0]},
        {"VOLUMN", f[4]}, {"PRICE", f[3]}, {"ACCOUNTID", own ? f[1] : f[2]}, {"FIRMID", own ? f[5] : f[6]},
        {"DIR", dir}, {"COMPANYTYPE", own ? "S" : "C"}, {"ORDERNO", std::to_string(next)}, {"MEMO", f[10]},
        {"PARTICIPANT", t->participant}, {"STATUS", match ? "1" : "0"}, {"TRADER", t->id}};
    for (const auto& [col, v] : values)
      if (tab->Column(col) >= 0) at(row, col.c_str()) = v;
    ownOrder = std::to_string(next);
    if (match) {
      at(*match, "STATUS") = "1";
      matched = RecordOf(*tab, *match);
      reply = Reply::Text("OK");
    }
    tab->rows.push_back(row);
  });
  // a matched agreement is the deal of both entries (kind "4", an agreement trade)
  if (!matched.values.empty()) {
    BusinessState& s = server.State();
    AnsiString theirTrader = matched.Get("TRADER");
    if (theirTrader.empty())
      for (const Trader* other : s.TradersOf(matched.Get("PARTICIPANT")))
        if (theirTrader.empty() && !BusinessState::Answers(*other)) theirTrader = other->id;
    Deal d;
    d.code = f[0];
    d.price = std::atof(f[3].c_str());
    d.volume = std::stoll(f[4]);
    const bool buying = dir == "B";
    (buying ? d.buyer : d.seller) = t->participant;
    (buying ? d.buyTrader : d.sellTrader) = t->id;
    (buying ? d.buyAccount : d.sellAccount) = own ? f[1] : f[2];
    (buying ? d.buyUnit : d.sellUnit) = own ? f[5] : f[6];
    (buying ? d.seller : d.buyer) = matched.Get("PARTICIPANT");
    (buying ? d.sellTrader : d.buyTrader) = theirTrader;
    (buying ? d.sellAccount : d.buyAccount) = matched.Get("ACCOUNTID");
    (buying ? d.sellUnit : d.buyUnit) = matched.Get("FIRMID");
    (buying ? d.sellOrder : d.buyOrder) = matched.Get("ORDERNO");
    (buying ? d.buyOrder : d.sellOrder) = ownOrder;
    (buying ? d.buyMemo : d.sellMemo) = f[10];
    (buying ? d.sellMemo : d.buyMemo) = matched.Get("MEMO");
    s.AddDeal(d);
  }
  return reply;
}

Reply CurbEntry(Call& c) {
  std::vector<std::string> f;
  Reply refusal;
  const Trader* t = Dealer(c, 11, f, refusal, "E1003", kAgreeing);
  return t ? EnterCurb(c.server, *t, f) : refusal;
}


// The session participant's own rows of a table (PARTICIPANT), the reply columns, no header;
// the participant follows the command number without a closing "~".
template <size_t N>
QuerySpec OwnList(const char* command, const char* table, const char* const (&columns)[N]) {
  QuerySpec q;
  q.command = command;
  q.path = "QueryServlet";
  q.table = table;
  q.reply.assign(columns, columns + N);
  RequestField own;
  own.kind = RequestField::Participant;
  own.column = "PARTICIPANT";
  q.fields = {own};
  return q;
}

// table: the rows as they stand when asked (none: the server's table of the spec).
void RegisterOwnList(Exchange& server, const QuerySpec& spec, Table (*table)(Exchange&) = nullptr) {
  server.RegisterQuery(
      spec.command,
      [spec, table](Call& c) {
        Call listed{c.server, c.request, c.session, c.command + "~"};
        return table ? ListReplyOf(spec, listed, table(c.server)) : ListReply(spec, listed);
      },
      spec.path);
}

// 1017 code~order: an own agreement-trade declaration withdrawn.
Reply WithdrawCurb(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  if (!t) return Reply::AppError("E1017", "会话无效");
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() != 2) return Reply::AppError("E1017", "申报字段数错误");
  bool found = false;
  c.server.WithTable("curbdeclarations", [&](Table* tab) {
    if (!tab) return;
    for (auto it = tab->rows.begin(); it != tab->rows.end(); ++it)
      if (tab->Value(*it, "BONDID") == f[0] && tab->Value(*it, "ORDERNO") == f[1] &&
          tab->Value(*it, "PARTICIPANT") == t->participant) {
        tab->rows.erase(it);
        found = true;
        return;
      }
  });
  return found ? Reply::Text("") : Reply::AppError("E1017", "报价不存在或已撤销");
}

// 2011: the firm's own firm quotes, the whole list (code, buy volume and price, sell price and
// volume, quote number, settlement place).
}  // namespace

Table StandingOwnQuotes(Exchange& server, const AnsiString& firm) {
  Table own;
  own.columns.assign(std::begin(kOwnQuoteColumns), std::end(kOwnQuoteColumns));
  own.columns.push_back("PARTICIPANT");
  std::vector<Record> quotes;
  std::map<AnsiString, size_t> byOrder;
  for (const char kind : {'B', 'I'}) {
    const std::string p = kind == 'B' ? "BOQ_" : "IFQ_";
    server.ReadTable(quotebook::TableOf(kind), [&](const Table* book) {
      if (!book) return;
      const int firms = book->Column("PARTICIPANT"), statuses = book->Column("STATUS");
      for (const Row& row : book->rows) {
        // another firm's quote, or one withdrawn, is not read
        if (!firm.empty() && !Holds(row, firms, firm)) continue;
        if (Holds(row, statuses, "4")) continue;
        const Record part = RecordOf(*book, row);
        const long long buy = quotebook::Left(part, true), sell = quotebook::Left(part, false);
        const AnsiString order = part.Get("ORDERNO");
        auto [at, added] = byOrder.emplace(order, quotes.size());
        if (added) {
          Record q;
          const AnsiString company = part.Get("COMPANY").empty() ? AnsiString("ALL") : part.Get("COMPANY");
          for (const auto& [column, value] : std::initializer_list<std::pair<const char*, AnsiString>>{
                   {"OBJECT", company == "ALL" ? "全市场" : "部分对象"}, {"BONDID", part.Get("BOND_ID")},
                   {"SELFACCOUNTID", part.Get("ACCOUNTID")}, {"SELFFIRMID", part.Get("SEATID")},
                   {"NICKED", part.Get("NICKED").empty() ? AnsiString("N") : part.Get("NICKED")},
                   {"ICE", part.Get("ICE").empty() ? AnsiString("0") : part.Get("ICE")}, {"ORDERNO", order},
                   {"TRADERID", part.Get("TRADER")},
                   {"ISMARKET", part.Get("ISMARKET").empty() ? AnsiString("N") : part.Get("ISMARKET")},
                   {"ABSBONDID", part.Get("ABSBONDID")}, {"ABSBONDNAME", part.Get("ABSBONDNAME")},
                   {"ABSTGPLACE", part.Get("ABSTGPLACE")}, {"ABSSPEED", part.Get("ABSSPEED")},
                   {"ABSPRICE", part.Get("ABSPRICE")}, {"ABSSETTLEDATE", part.Get("ABSSETTLEDATE")},
                   {"ALLIN", part.Get("ALLIN")}, {"COMPANY", company}, {"SETTLEMODE", part.Get("SETTLEMODE")},
                   {"PARTICIPANT", part.Get("PARTICIPANT")}})
            q[column] = value;
          quotes.push_back(q);
        }
        Record& q = quotes[at->second];
        for (const auto& [side, left] : {std::pair<std::string, long long>{"BUY_", buy}, {"SELL_", sell}}) {
          if (part.Get(side + "VOL").empty()) continue;
          q[p + side + "VOL"] = left > 0 ? AnsiString(figure::Volume(left)) : AnsiString();
          q[p + side + "PRICE"] = part.Get(side + "PRICE");
          q[p + side + "ORDERNO"] = part.Get(side == "BUY_" ? "NO_BUY" : "NO_SELL");
        }
      }
    });
  }
  // a quote dealt in full has nothing left on any side: it is no longer the firm's
  for (const Record& q : quotes)
    for (const char* vol : {"BOQ_BUY_VOL", "BOQ_SELL_VOL", "IFQ_BUY_VOL", "IFQ_SELL_VOL"})
      if (!q.Get(vol).empty()) {
        own.rows.push_back(RowOf(own, q));
        break;
      }
  return own;
}

AnsiString OwnFirmQuotes(BusinessState& s, const AnsiString& firm) {
  // the firm parts of the firm's own list (StandingOwnQuotes), read from the firm-quote book's
  // rows alone: a part with something left, in the book's order
  std::vector<std::string> records;
  s.server().ReadTable(quotebook::TableOf('B'), [&](const Table* book) {
    if (!book) return;
    std::vector<int> at;
    for (const char* column : {"PARTICIPANT", "STATUS", "BOND_ID", "BUY_VOL", "BUY_DEAL_VOL", "BUY_PRICE", "SELL_VOL",
                               "SELL_DEAL_VOL", "SELL_PRICE", "ORDERNO", "ABSTGPLACE"})
      at.push_back(book->Column(column));
    for (const Row& row : book->rows) {
      auto value = [&](size_t n) {
        const int i = at[n];
        return i >= 0 && static_cast<size_t>(i) < row.size() ? Trim(row[static_cast<size_t>(i)]) : AnsiString();
      };
      // another firm's row is passed over without a copy of its value
      if (!Holds(row, at[0], firm)) continue;
      const AnsiString status = value(1);
      if (status != "1" && status != "2") continue;  // nothing left of a quote dealt whole or withdrawn
      auto left = [&](size_t vol) {
        return value(vol).empty() ? 0LL : std::max(0LL, std::atoll(value(vol).c_str()) - std::atoll(value(vol + 1).c_str()));
      };
      const long long buy = left(3), sell = left(6);
      if (buy == 0 && sell == 0) continue;
      records.push_back(Join({value(2), buy > 0 ? AnsiString(figure::Volume(buy)) : AnsiString(),
                              value(3).empty() ? AnsiString() : value(5), value(6).empty() ? AnsiString() : value(8),
                              sell > 0 ? AnsiString(figure::Volume(sell)) : AnsiString(), value(9), value(10)},
                             '~'));
    }
  });
  return Join(records, '^');
}

void PushOwnFirmQuotes(BusinessState& s, const AnsiString& firm) {
  // each message carries the firm's whole list: the last one stands for those before it
  std::vector<AnsiString> users;
  for (const Trader* t : s.TradersOf(firm)) users.push_back(t->user);
  s.server().PushWhole(2011, users, "2011 " + firm, [&s, firm] { return OwnFirmQuotes(s, firm); });
}

AnsiString CounterpartyRfq(BusinessState& s, const Trader& from, const AnsiString& code, const AnsiString& dir,
                           long long volume, const AnsiString& to) {
  const std::vector<AnsiString>* security = s.Security(code);
  if (!security) return "";
  const auto [account, unit] = s.DefaultAccountOf(from);
  return IssueRfq(s, from, *security, dir, std::to_string(volume), Item(*security, 11), "0", false, "1", {to}, to,
                  account, unit);
}

// 3194 + code: the potential investors of the security, their codes joined by "~" in the
// table's order (repeats kept).
Reply Investors(Call& c) {
  const std::string code = c.request.cmd.substr(4);
  std::string out;
  c.server.ReadTable("rfqinvestors", [&](const Table* tab) {
    if (!tab) return;
    for (const std::vector<AnsiString>& row : tab->rows)
      if (tab->Value(row, "BONDID") == code && !code.empty())
        out += (out.empty() ? "" : "~") + tab->Value(row, "INVESTOR");
  });
  return Reply::Text(out);
}

// The scenario's quotes and own quotes enter the book at the start, as a trader's do, and
// stand on the boards.
static void EnterScenarioBook(Exchange& server) {
  if (server.State().Restated()) return;  // entered at an earlier start on this scenario
  BusinessState& s = server.State();
  {
    std::lock_guard<std::mutex> g(quotebook::Lock());
    quotebook::EnterScenarioQuotes(s);
  }
  std::vector<Record> own;
  server.WithTable("ownquotes", [&](Table* t) {
    if (t)
      for (const auto& row : t->rows) own.push_back(RecordOf(*t, row));
  });
  std::lock_guard<std::mutex> g(quotebook::Lock());
  for (const Record& q : own) PlaceOwnQuote(s, q, true);
}

void PushOpenRfqs(Exchange& server, const Trader& trader) {
  if (trader.type != "Z" && trader.type != "X" && trader.type != "Q" && trader.type != "W") return;
  BusinessState& s = server.State();
  const std::string today = s.Clock().Today();
  std::vector<Record> open, answers;
  server.WithTable("rfqs", [&](Table* t) {
    if (t == nullptr) return;
    for (const auto& row : t->rows) {
      const AnsiString status = Trim(t->Value(row, "STATUS"));
      if (Trim(t->Value(row, "RFQ_DATE")) == today && (status == "1" || status == "2")) open.push_back(RecordOf(*t, row));
    }
  });
  server.WithTable("rfqanswers", [&](Table* t) {
    if (t == nullptr) return;
    for (const auto& row : t->rows)
      if (Trim(t->Value(row, "STATUS")) == "1") answers.push_back(RecordOf(*t, row));
  });
  for (const Record& r : open) {
    AnsiString time = r.Get("RFQ_TIME");
    time.erase(std::remove(time.begin(), time.end(), ':'), time.end());
    // the answer of the row's receiver, if it has given one
    std::optional<Record> answer;
    for (const Record& a : answers)
      if (a.Get("NO_RFQ") == r.Get("NO_RFQ") && a.Get("PARTICIPANT") == r.Get("IFQ_RECEIVER")) answer = a;
    if (r.Get("PARTICIPANT") == trader.participant) {
      server.Push(2007,
                  SentRfqRow(r.Get("NO_RFQ"), r.Get("BOND_ID"), r.Get("DIRECTION"), r.Get("VOLUMN"), r.Get("IFQ_RECEIVER"),
                             time, r.Get("TRADER"), r.Get("ABSBONDID"), r.Get("ABSBONDNAME"), r.Get("ABSTGPLACE"),
                             r.Get("ABSSPEED"), r.Get("ABSPRICE"), r.Get("SETTLEMODE")),
                  trader.user);
      if (answer) server.Push(2007, AnswerRow(s, r, *answer), trader.user);
    }
    if (r.Get("IFQ_RECEIVER") == trader.participant)
      server.Push(2007,
                  answer ? ReceivedRfqRow(r, answer->Get("PRICE"), answer->Get("ACCOUNTID"), answer->Get("SEATID"),
                                          answer->Get("VOLUME"))
                         : ReceivedRfqRow(r),
                  trader.user);
  }
}

// The scenario's RFQs (the rows of rfqs as the scenario states them: who asked whom for what,
// and the receiver's answer price where it answered) are entered at the start as a trader's
// are: issued, then answered by the receiving firm's first trader who answers RFQs.
static void EnterScenarioRfqs(Exchange& server, Rfqs& rfqs) {
  if (server.State().Restated()) return;  // entered at an earlier start on this scenario
  BusinessState& s = server.State();
  const Table stated = server.GetTable("rfqs");
  server.SetTable("rfqs",
                  "RFQ_DATE~RFQ_TIME~BOND_ID~BOND_NAME~IFQ_SENDER~IFQ_RECEIVER~VOLUMN~DIRECTION~STATUS~ABSBONDID~"
                  "ABSBONDNAME~ABSTGPLACE~ABSSPEED~ABSPRICE~ABSSETTLEDATE~PRODUCT_TYPE~NO_RFQ~PARTICIPANT~TYPE_COMPANY~"
                  "BOND_TYPE~TRADER~NICKED~ACCOUNTID~SEATID~SETTLEMODE\n");
  server.SetTable("rfqanswers", kAnswerColumns);
  std::vector<AnsiString> numbers;
  std::map<AnsiString, std::vector<Record>> rows;
  for (const Row& row : stated.rows) {
    const Record r = RecordOf(stated, row);
    if (!rows.count(r.Get("NO_RFQ"))) numbers.push_back(r.Get("NO_RFQ"));
    rows[r.Get("NO_RFQ")].push_back(r);
  }
  for (const AnsiString& number : numbers) {
    const Record& r = rows[number].front();
    const Trader* sender = s.TraderById(r.Get("TRADER"));
    const std::vector<AnsiString>* security = s.Security(r.Get("BOND_ID"));
    if (!sender || !security) continue;
    std::vector<std::string> receivers;
    for (const Record& each : rows[number]) receivers.push_back(each.Get("IFQ_RECEIVER"));
    const AnsiString account = r.Get("ACCOUNTID").empty() ? s.DefaultAccountOf(*sender).first : r.Get("ACCOUNTID");
    AnsiString unit = r.Get("SEATID");
    for (const auto& [a, u] : s.AccountsOf(*sender))
      if (unit.empty() && a == account) unit = u;
    IssueRfq(s, *sender, *security, r.Get("DIRECTION"), r.Get("VOLUMN"), r.Get("ABSTGPLACE"), r.Get("ABSSPEED"),
             r.Get("NICKED") == "Y", r.Get("SETTLEMODE").empty() ? AnsiString("1") : r.Get("SETTLEMODE"), receivers,
             Join(receivers, ','), account, unit, number, r.Get("RFQ_TIME"), true);
    for (const Record& each : rows[number]) {
      if (each.Get("ANSWER").empty()) continue;
      const std::optional<Record> issued = AddressedRfq(server, number, r.Get("BOND_ID"), each.Get("IFQ_RECEIVER"));
      for (const Trader* answering : s.TradersOf(each.Get("IFQ_RECEIVER"))) {
        if (!issued || answering->type.size() != 1 || std::string(kQuoting).find(answering->type[0]) == std::string::npos)
          continue;
        PushAnswer(rfqs, s, *issued, *answering, s.DefaultAccountOf(*answering).first, "", each.Get("ANSWER"),
                   r.Get("DIRECTION") == "B" ? "S" : "B", r.Get("VOLUMN"), true);
        break;
      }
    }
  }
}

// The scenario's agreement-trade entries (table curbdeclarations as the scenario states them:
// the trader and the 11 fields of his 1014) are entered at the start as a trader's are, in
// order: two entries of one agreement number that match make their trade.
static void EnterScenarioCurbs(Exchange& server) {
  if (server.State().Restated()) return;  // entered at an earlier start on this scenario
  const Table stated = server.GetTable("curbdeclarations");
  server.SetTable("curbdeclarations",
                  "DATE~REQUESTNO~PRODUCTID~BONDID~VOLUMN~PRICE~ACCOUNTID~FIRMID~DIR~COMPANYTYPE~ORDERNO~MEMO~"
                  "PARTICIPANT~STATUS~TRADER\n");
  for (const Row& row : stated.rows) {
    const Record r = RecordOf(stated, row);
    if (const Trader* t = server.State().TraderById(r.Get("TRADER")))
      EnterCurb(server, *t,
                {r.Get("BONDID"), r.Get("ACCOUNTID"), r.Get("CUSTOMERID"), r.Get("PRICE"), r.Get("VOLUMN"),
                 r.Get("FIRMID"), r.Get("CUSTOMERFIRMID"), r.Get("REQUESTNO"), r.Get("DIR"), r.Get("CUSTOMERNAME"),
                 r.Get("MEMO")});
  }
}

void RegisterQuoteCommands(Exchange& server) {
  EnterScenarioCurbs(server);
  EnterScenarioBook(server);
  quotebook::RegisterQueries(server);
  server.RegisterQuery("3043", SecurityInfo);
  server.RegisterQuery("3075", TraderInfo);
  server.RegisterCommand("1000", [](Call& c) { return EnterQuote(c, false); }, "QuoteServlet");
  server.RegisterCommand("1002", [](Call& c) { return EnterQuote(c, true); }, "QuoteServlet");
  server.RegisterCommand("1001", WithdrawQuote, "QuoteServlet");
  RegisterOwnList(server, OwnList("3000", "ownquotes", kOwnQuoteColumns), [](Exchange& s) { return StandingOwnQuotes(s); });
  server.RegisterCommand("1003", DealOnQuote, "QuoteServlet");
  auto offers = std::make_shared<Offers>();
  server.RegisterCommand("1004", [offers](Call& c) { return Offer(*offers, c); }, "QuoteServlet");
  server.RegisterCommand("1005", [offers](Call& c) { return WithdrawOffer(*offers, c); }, "QuoteServlet");
  server.RegisterCommand("1006", [offers](Call& c) { return AnswerOffer(*offers, c, true); }, "QuoteServlet");
  server.RegisterCommand("1007", [offers](Call& c) { return AnswerOffer(*offers, c, false); }, "QuoteServlet");
  auto rfqs = std::make_shared<Rfqs>();
  EnterScenarioRfqs(server, *rfqs);
  server.RegisterCommand("1008", [rfqs](Call& c) { return SendRfq(*rfqs, c); }, "QuoteServlet");
  server.RegisterCommand("1009", [rfqs](Call& c) { return AnswerRfq(*rfqs, c, false); }, "QuoteServlet");
  server.RegisterCommand("1010", [rfqs](Call& c) { return AnswerRfq(*rfqs, c, true); }, "QuoteServlet");
  server.RegisterCommand("1012", [rfqs](Call& c) { return RfqClose(*rfqs, c, true); }, "QuoteServlet");
  server.RegisterCommand("1013", [rfqs](Call& c) { return RfqClose(*rfqs, c, false); }, "QuoteServlet");
  server.RegisterCommand("1011", RfqDecline, "QuoteServlet");
  server.RegisterQuery("3194", Investors);
  server.RegisterCommand("1014", CurbEntry, "QuoteServlet");
  RegisterOwnList(server, OwnList("3042", "curbdeclarations", kCurbListColumns));
  server.RegisterCommand("1017", WithdrawCurb, "QuoteServlet");
}

}  // namespace exsim
