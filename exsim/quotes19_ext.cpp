// exsim: the own quotes and agreement-trade declarations, the answers to RFQs and the deals on
// a firm quote's sell side (see commands.h).
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "commands.h"

namespace exsim {

namespace {

const char* const kOwnQuoteColumns[] = {
    "OBJECT",         "BONDID",         "BOQ_BUY_VOL",     "BOQ_BUY_PRICE",   "BOQ_SELL_PRICE", "BOQ_SELL_VOL",
    "IFQ_BUY_VOL",    "IFQ_BUY_PRICE",  "IFQ_SELL_PRICE",  "IFQ_SELL_VOL",    "SELFACCOUNTID",  "SELFFIRMID",
    "NICKED",         "ICE",            "ORDERNO",         "BOQ_BUY_ORDERNO", "BOQ_SELL_ORDERNO", "IFQ_BUY_ORDERNO",
    "IFQ_SELL_ORDERNO", "TRADERID",     "ISMARKET",        "ABSBONDID",       "ABSBONDNAME",    "ABSTGPLACE",
    "ABSSPEED",       "ABSPRICE",       "ABSSETTLEDATE",   "ALLIN",           "COMPANY",        "SETTLEMODE"};
const char* const kDeclarationColumns[] = {"DATE",     "REQUESTNO", "PRODUCTID", "BONDID",      "VOLUMN",  "PRICE",
                                           "ACCOUNTID", "FIRMID",   "DIR",       "COMPANYTYPE", "ORDERNO", "MEMO"};

// Binding the array by reference lets N come from its declaration, so a column added to the list
// needs no count changed here.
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

// Null both without a session and for a session without a trader; callers refuse either case
// before using the participant.
const Trader* SessionTrader(const Call& c) { return c.session ? c.session->trader : nullptr; }

// Signs, spaces and decimal points fail, so "100" passes but "-5" and "1.5" do not. Zero passes,
// which is why callers test the quantity for it separately.
bool AllDigits(const std::string& t) {
  if (t.empty()) return false;
  for (char ch : t)
    if (ch < '0' || ch > '9') return false;
  return true;
}

// The trader's account with its own trading unit, an empty unit or the depository unit.
bool OwnAccount(const Trader& t, const std::string& unit, const std::string& account) {
  // Only the unit is relaxed, the account must match. An account held with unit 10001 is accepted
  // for "10001", "" and "20002" but refused for "10002".
  for (const auto& [a, u] : t.accounts)
    if (a == account && (u == unit || unit.empty() || unit == "20002")) return true;
  return false;
}

// Withdraws the row of the own participant whose BONDID and ORDERNO are msg's code~order;
// the removed row in removed. Empty on success, else the refusal.
Reply WithdrawOwn(Call& c, const std::string& table, std::vector<AnsiString>* removed, Table* columns) {
  // Taken from the running command, so the shared routine refuses as E1001 or E1017.
  const AnsiString code = "E" + c.command.substr(0, 4);
  const Trader* t = SessionTrader(c);
  if (!t) return Reply::AppError(code, "会话无效");
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() != 2) return Reply::AppError(code, "申报字段数错误");
  bool found = false;
  c.server.WithTable(table, [&](Table* tab) {
    if (!tab) return;
    for (auto it = tab->rows.begin(); it != tab->rows.end(); ++it) {
      // The participant comes from the session, not the request, so another firm's row gets the
      // same refusal as one that does not exist.
      if (tab->Value(*it, "BONDID") != f[0] || tab->Value(*it, "ORDERNO") != f[1] ||
          tab->Value(*it, "PARTICIPANT") != t->participant)
        continue;
      // Copied before the erase, which invalidates the iterator; the return right after it keeps
      // the loop from advancing that iterator.
      if (removed) *removed = *it;
      // Column names alone are enough for the caller to look up the removed row's values by name.
      if (columns) columns->columns = tab->columns;
      tab->rows.erase(it);
      found = true;
      return;
    }
  });
  if (!found) return Reply::AppError(code, "报价不存在或已撤销");
  return Reply::Text("");
}

// 1001: the quote leaves the boards with a "D" of its 27 board fields.
Reply WithdrawQuote(Call& c) {
  std::vector<AnsiString> row;
  Table t;
  Reply r = WithdrawOwn(c, "ownquotes", &row, &t);
  // A refusal is known by its leading "!!!". Nothing was removed then and row is still empty, so
  // no withdrawal may be pushed.
  if (r.text.rfind("!!!", 0) == 0) return r;
  // Positions not assigned below go out empty. With the "B" and "D" in front the record has 29
  // fields, the length LoadSellBook expects.
  std::vector<std::string> q(27);
  q[0] = t.Value(row, "BONDID");
  const std::string participant = t.Value(row, "PARTICIPANT");
  // A side names its participant only when it has volume, so a buy-only quote leaves field 11
  // empty.
  q[2] = t.Value(row, "BOQ_BUY_VOL").empty() ? "" : participant;
  q[3] = t.Value(row, "BOQ_BUY_VOL");
  q[5] = t.Value(row, "BOQ_BUY_PRICE");
  q[8] = t.Value(row, "BOQ_SELL_PRICE");
  q[10] = t.Value(row, "BOQ_SELL_VOL");
  q[11] = t.Value(row, "BOQ_SELL_VOL").empty() ? "" : participant;
  q[13] = t.Value(row, "BOQ_BUY_ORDERNO");
  q[14] = t.Value(row, "BOQ_SELL_ORDERNO");
  q[15] = t.Value(row, "ORDERNO");
  q[18] = t.Value(row, "TRADERID");
  c.server.Push(2006, "B~D~" + Join(q, '~'));
  return r;
}

// ---- Answers to RFQs: the RFQ numbers each participant has answered.
struct Answers {
  // Guards given, which the 1009 and 1010 handlers share.
  std::mutex lock;
  std::set<std::pair<std::string, std::string>> given;  // participant, RFQ number
};

// 1009 / 1010: code~RFQ number~account~unit~price~direction~quantity.
Reply Answer(Answers& answers, Call& c, bool change) {
  const AnsiString code = change ? "E1010" : "E1009";
  const Trader* t = SessionTrader(c);
  if (!t) return Reply::AppError(code, "会话无效");
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() != 7) return Reply::AppError(code, "申报字段数错误");
  bool addressed = false;
  const Table rfqs = c.server.GetTable("rfqs");
  for (const auto& row : rfqs.rows)
    addressed = addressed || (rfqs.Value(row, "NO_RFQ") == f[1] && rfqs.Value(row, "BOND_ID") == f[0] &&
                              rfqs.Value(row, "IFQ_RECEIVER") == t->participant);
  if (!addressed) return Reply::AppError(code, "询价不存在");
  if (!OwnAccount(*t, f[3], f[2])) return Reply::AppError(code, "账户不存在");
  char* end = nullptr;
  const double price = std::strtod(f[4].c_str(), &end);
  // The end check rejects trailing text such as "101.5x", and !(price > 0) also rejects NaN.
  // AllDigits has to come before stoll, which throws on text that is not a number.
  if (f[4].empty() || *end != '\0' || !(price > 0) || (f[5] != "B" && f[5] != "S") || !AllDigits(f[6]) ||
      std::stoll(f[6]) <= 0)
    return Reply::AppError(code, "申报要素错误");
  std::lock_guard<std::mutex> g(answers.lock);
  const auto key = std::make_pair(std::string(t->participant), f[1]);
  // A first 1009 passes (false against false) and a second is refused; 1010 passes only once an
  // answer exists. Test and insert share one lock, so two simultaneous first answers cannot both
  // succeed.
  if (change != (answers.given.count(key) > 0)) return Reply::AppError(code, change ? "尚未报价" : "已报价");
  answers.given.insert(key);
  return Reply::Text("");
}

// ---- Deals on a firm quote's sell side, by the sell side's order number.
struct SellSide {
  std::vector<std::string> fields;  // the 27 quote fields as last pushed
};
// The remaining volume lives as text in field 10 of each order, so the stored fields are both the
// state and the next push. The lock covers loaded and orders.
struct SellBook {
  std::mutex lock;
  bool loaded = false;
  std::map<std::string, SellSide> orders;
};

// Quote fields (0-based): 0 code, 10 sell volume, 11 sell participant, 14 sell order.
void LoadSellBook(SellBook& book, const Scenario& s) {
  // Loaded once, on the first deal, with the caller holding book.lock. Loading again would bring
  // back volume already dealt.
  if (book.loaded) return;
  book.loaded = true;
  for (const PushSource& src : s.pushes) {
    if (src.channel != 2006) continue;
    for (const AnsiString& rec : src.records) {
      std::vector<std::string> f = Split(rec, '~');
      // "B", the action and the 27 quote fields; dropping the first two makes q[14] the record's
      // f[16].
      if (f.size() != 29 || f[0] != "B") continue;
      std::vector<std::string> q(f.begin() + 2, f.end());
      if (q[14].empty()) continue;
      // Records are replayed in order, so a later "A" replaces the earlier state of the same order
      // and "D" removes it.
      if (f[1] == "A") book.orders[q[14]] = {q};
      else if (f[1] == "D") book.orders.erase(q[14]);
    }
  }
}

// 1003 code~sell order~unit~account~B~quantity.
Reply SellDeal(SellBook& book, Call& c) {
  const Trader* t = SessionTrader(c);
  if (!t) return Reply::AppError("E", "会话无效");
  if (t->type != "Z" && t->type != "X") return Reply::AppError("E1003", "该交易员不能交易");
  const std::vector<std::string> f = Split(c.request.msg, '~');
  // Held through the push, so the volume check and the deduction are one step and pushes leave in
  // the order of the deals.
  std::lock_guard<std::mutex> g(book.lock);
  LoadSellBook(book, c.server.scenario());
  auto it = book.orders.find(f[1]);
  if (it == book.orders.end() || it->second.fields[0] != f[0]) return Reply::AppError("E1003", "报价不存在");
  std::vector<std::string>& q = it->second.fields;
  if (q[11] == t->participant) return Reply::AppError("E1003", "不能与本机构报价成交");
  // An empty unit is refused here although OwnAccount would accept it. Unit precedes account in
  // this request, the reverse of 1009.
  if (f[2].empty() || !AllDigits(f[5]) || !OwnAccount(*t, f[2], f[3])) return Reply::AppError("E1003", "申报要素错误");
  // A volume that is empty or not numeric counts as 0, so every quantity is refused.
  const long long qty = std::stoll(f[5]), have = AllDigits(q[10]) ? std::stoll(q[10]) : 0;
  if (qty <= 0 || qty > have) return Reply::AppError("E1003", "成交数量超过报价数量");
  q[10] = std::to_string(have - qty);
  // With 500 on offer, a deal of 200 pushes "A" with 300 left; a deal of 500 pushes "D" with 0.
  c.server.Push(2006, std::string("B~") + (have == qty ? "D" : "A") + "~" + Join(q, '~'));
  // Erased last because q refers into this entry and the push still reads it.
  if (have == qty) book.orders.erase(it);
  return Reply::Text("");
}

}  // namespace

void RegisterQuotes19Commands(Server& server) {
  // The participant follows the command number without a closing "~". The own quotes are the
  // scenario's and those entered in this run (the handler registered before answers those).
  const QuerySpec declarations = OwnList("3042", "curbdeclarations", kDeclarationColumns);
  server.RegisterCommand(
      declarations.command,
      [declarations](Call& c) {
        c.command += "~";
        return ListReply(declarations, c);
      },
      declarations.path);
  const QuerySpec quotes = OwnList("3000", "ownquotes", kOwnQuoteColumns);
  // Fetched before 3000 is registered again below, so this must run after the earlier
  // registration; without one, only the table's rows are answered.
  CommandHandler entered = server.Handler("3000");
  server.RegisterCommand(
      quotes.command,
      [quotes, entered](Call& c) {
        // A separate Call carries the added "~", because the earlier handler must still see the
        // command as it arrived.
        Call listed{c.server, c.request, c.session, c.command + "~"};
        Reply r = ListReply(quotes, listed);
        const Reply more = entered ? entered(c) : Reply::Text("");
        const auto failed = [](const Reply& x) { return x.text.rfind("!!!", 0) == 0; };
        // "^" separates records and is left out when the first list is empty. If the second list
        // fails, the first is returned alone.
        if (!failed(r) && !failed(more) && !more.text.empty()) r.text += (r.text.empty() ? "" : "^") + more.text;
        return r;
      },
      quotes.path);
  server.RegisterCommand("1001", WithdrawQuote, "QuoteServlet");
  // Null outputs: a withdrawn declaration is removed without a push.
  server.RegisterCommand("1017", [](Call& c) { return WithdrawOwn(c, "curbdeclarations", nullptr, nullptr); },
                         "QuoteServlet");
  // Both handlers hold the same set, so an answer given by 1009 is what 1010 finds.
  auto answers = std::make_shared<Answers>();
  server.RegisterCommand("1009", [answers](Call& c) { return Answer(*answers, c, false); }, "QuoteServlet");
  server.RegisterCommand("1010", [answers](Call& c) { return Answer(*answers, c, true); }, "QuoteServlet");
  // The buy side of a quote stays with the handler registered before.
  auto book = std::make_shared<SellBook>();
  CommandHandler before = server.Handler("1003", "QuoteServlet");
  server.RegisterCommand(
      "1003",
      [book, before](Call& c) {
        const std::vector<std::string> f = Split(c.request.msg, '~');
        // SellDeal indexes up to f[5] without checking, so the six-field test must stay in front
        // of it.
        if (f.size() == 6 && f[4] == "B") return SellDeal(*book, c);
        return before ? before(c) : Reply::AppError("E1003", "申报要素错误");
      },
      "QuoteServlet");
}

}  // namespace exsim
