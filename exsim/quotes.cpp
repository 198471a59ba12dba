// exsim: the queries of the quote board and the quote trading declarations (see commands.h).
//
// exsim: the own quotes and agreement-trade declarations, the answers to RFQs and the deals on
// a firm quote's sell side (see commands.h).
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include "codec.h"
#include "commands.h"

namespace exsim {

namespace {
AnsiString Item(const std::vector<AnsiString>& items, size_t n) { return n <= items.size() ? items[n - 1] : ""; }

// 3043 + code: issue date~maturity date~issue amount~coupon~previous weighted price~code~name.
Reply SecurityInfo(Call& c) {
  if (c.session == nullptr || c.session->trader == nullptr) return Reply::AppError("E", "会话无效");
  const AnsiString code = c.command.substr(4);
  for (const std::vector<AnsiString>& s : c.server.scenario().securities) {
    if (Item(s, 1) != code || code.empty()) continue;
    return Reply::Text(c.server.Clock().TodayIso() + "~" + Item(s, 6) + "~100~" + Item(s, 7) + "~" + Item(s, 21) + "~" + code + "~" +
                       Item(s, 2));
  }
  return Reply::AppError("E", "证券代码不存在");
}

// 3075 + trader ID: ID~name~participant name~address~telephone~e-mail~fax.
Reply TraderInfo(Call& c) {
  if (c.session == nullptr || c.session->trader == nullptr) return Reply::AppError("E", "会话无效");
  const AnsiString id = c.command.substr(4);
  for (const Trader& t : c.server.scenario().traders) {
    if (t.id != id || id.empty()) continue;
    const Participant* p = c.server.scenario().FindParticipant(t.participant);
    return Reply::Text(t.id + "~" + t.name + "~" + (p ? p->name : AnsiString()) + "~~010-" + t.participant +
                       "~" + t.user + "@example.com~");
  }
  return Reply::AppError("E", "交易员不存在");
}
// ---- Quote trading: the quotes of the push source 2006 and those entered since, by the order
// number of each side.

struct QuoteSide {
  std::vector<std::string> fields;  // the 27 quote fields as last pushed
  char kind = 'B';                  // "B" firm, "I" pending
  bool buy = true;                  // the side the order number names
};

struct QuoteBook {
  std::mutex lock;
  bool loaded = false;
  std::map<std::string, QuoteSide> orders;  // order number of a side -> quote
  std::map<std::string, std::vector<std::string>> offers;  // reply number -> 1004 fields + offerer
  // Two-way quotes entered with 1000/1002: order number -> participant and the 30 fields of
  // the own-quote list (3000).
  std::map<std::string, std::pair<std::string, std::vector<std::string>>> own;
  int nextDeal = 990000, nextReply = 1, nextOrder = 650001;
};

// Quote fields (1-based): 1 code, 2 name, 3 buy participant, 4 buy volume, 6 buy price,
// 9 sell price, 11 sell volume, 12 sell participant, 14 buy order, 15 sell order, 16 order,
// 17 interest, 18 unit, 19 trader.
void LoadBook(QuoteBook& book, const Scenario& s) {
  if (book.loaded) return;
  book.loaded = true;
  for (const PushSource& src : s.pushes) {
    if (src.channel != 2006) continue;
    for (const AnsiString& rec : src.records) {
      std::vector<std::string> f = Split(rec, '~');
      if (f.size() != 29 || (f[0] != "B" && f[0] != "I") || f[1] != "A") continue;
      QuoteSide q;
      q.kind = f[0][0];
      q.fields.assign(f.begin() + 2, f.end());
      if (!q.fields[13].empty()) book.orders[q.fields[13]] = q;
      q.buy = false;
      if (!q.fields[14].empty()) book.orders[q.fields[14]] = q;
    }
  }
}

bool AllDigits(const std::string& t) {
  if (t.empty()) return false;
  for (char ch : t)
    if (ch < '0' || ch > '9') return false;
  return true;
}

// The common refusals of a declaration of n fields from a trader who may trade.
const Trader* Dealer(Call& c, size_t n, std::vector<std::string>& f, Reply& refusal) {
  if (c.session == nullptr || c.session->trader == nullptr) {
    refusal = Reply::AppError("E", "会话无效");
    return nullptr;
  }
  const Trader* t = c.session->trader;
  if (t->type != "Z" && t->type != "X") {
    refusal = Reply::AppError("E1003", "该交易员不能交易");
    return nullptr;
  }
  if (c.server.scenario().tradingState != "O" && c.server.scenario().tradingState != "S") {
    refusal = Reply::AppError("E1003", "非交易时间");
    return nullptr;
  }
  f = Split(c.request.msg, '~');
  if (f.size() != n) {
    refusal = Reply::AppError("E1003", "申报字段数错误");
    return nullptr;
  }
  return t;
}

// The trader's own account and unit, or the depository unit.
bool OwnAccount(const Trader& t, const std::string& unit, const std::string& account) {
  // A depository account (eleven characters, the first nine digits) at the depository's unit.
  if (unit == "20002" && account.size() == 11 && AllDigits(account.substr(0, 9))) return true;
  for (const auto& [a, u] : t.accounts)
    if (a == account && (u == unit || unit == "20002")) return true;
  return false;
}

std::string Joined(const std::vector<std::string>& f, size_t from = 0) {
  std::string out;
  for (size_t i = from; i < f.size(); ++i) out += (i > from ? "~" : "") + f[i];
  return out;
}

void PushToParticipant(Server& server, int channel, const std::string& payload, const std::string& participant) {
  for (const Trader& t : server.scenario().traders)
    if (t.participant == participant) server.Push(channel, payload, t.user);
}

// The quote side of kind that a declaration names by its order number (field 2) and security
// (field 1); null when there is none. The book's lock is held.
QuoteSide* NamedSide(QuoteBook& book, Call& c, const std::vector<std::string>& f, char kind) {
  LoadBook(book, c.server.scenario());
  auto it = book.orders.find(f[1]);
  if (it == book.orders.end() || it->second.kind != kind || it->second.fields[0] != f[0]) return nullptr;
  return &it->second;
}

// 1003: code~buy order~unit~account~S~quantity against a firm quote's buy side.
Reply DealOnBuySide(QuoteBook& book, Call& c) {
  std::vector<std::string> f;
  Reply refusal;
  const Trader* t = Dealer(c, 6, f, refusal);
  if (!t) return refusal;
  std::lock_guard<std::mutex> g(book.lock);
  QuoteSide* side = NamedSide(book, c, f, 'B');
  if (!side || !side->buy) return Reply::AppError("E1003", "报价不存在");
  std::vector<std::string>& q = side->fields;
  if (q[2] == t->participant) return Reply::AppError("E1003", "不能与本机构报价成交");
  if (f[4] != "S" || !AllDigits(f[5]) || !OwnAccount(*t, f[2], f[3])) return Reply::AppError("E1003", "申报要素错误");
  const long long qty = std::stoll(f[5]), have = AllDigits(q[3]) ? std::stoll(q[3]) : 0;
  if (qty <= 0 || qty > have) return Reply::AppError("E1003", "成交数量超过报价数量");
  const std::string dealNo = std::to_string(book.nextDeal++);
  const std::string interest = q[16].empty() ? "0" : q[16];
  const std::string tail = "~" + q[5] + "~" + f[5] + "~" + q[1];
  // Own deals: the user sold to the quoting participant, which bought.
  c.server.Push(2004, "120000~" + f[0] + "~S" + tail + "~" + q[2] + "~" + q[5] + "~" + q[4] + "~" + interest +
                          "~0~1~" + dealNo + "~1", t->user);
  PushToParticipant(c.server, 2004, "120000~" + f[0] + "~B" + tail + "~" + t->participant + "~" + q[5] + "~" + q[4] +
                                        "~" + interest + "~0~1~" + dealNo + "~1", q[2]);
  // The quote's buy side shrinks, or leaves the boards.
  q[3] = std::to_string(have - qty);
  c.server.Push(2006, std::string("B~") + (have == qty ? "D" : "A") + "~" + Joined(q));
  if (have == qty) book.orders.erase(f[1]);
  return Reply::Text("");
}

// 1004: code~order~unit~account~direction~quantity, an offer on a pending quote's side.
Reply Offer(QuoteBook& book, Call& c) {
  std::vector<std::string> f;
  Reply refusal;
  const Trader* t = Dealer(c, 6, f, refusal);
  if (!t) return refusal;
  std::lock_guard<std::mutex> g(book.lock);
  const QuoteSide* side = NamedSide(book, c, f, 'I');
  if (!side) return Reply::AppError("E1004", "待定报价不存在");
  const QuoteSide& q = *side;
  const std::string quoter = q.buy ? q.fields[2] : q.fields[11];
  if (quoter == t->participant) return Reply::AppError("E1004", "不能回复本机构报价");
  if (f[4] != (q.buy ? "S" : "B") || !AllDigits(f[5]) || !OwnAccount(*t, f[2], f[3]))
    return Reply::AppError("E1004", "申报要素错误");
  char reply[16];
  std::snprintf(reply, sizeof reply, "%010d", book.nextReply++);
  std::vector<std::string> offer = f;
  offer.push_back(t->user);
  offer.push_back(quoter);
  book.offers[reply] = offer;
  char order[16];
  std::snprintf(order, sizeof order, "%010lld", AllDigits(f[1]) ? std::stoll(f[1]) : 0LL);
  const std::string price = q.buy ? q.fields[5] : q.fields[8];
  PushToParticipant(c.server, 2007,
                    std::string("Q~A~") + order + "~" + f[0] + "~" + price + "~" + f[4] + "~120000~" + t->participant +
                        "~" + t->id + "~30~" + reply + "~" + f[5] + "~N~" + t->id + "~1",
                    quoter);
  return Reply::Text(reply);
}

// 1005: code~reply number, the offer withdrawn.
Reply Withdraw(QuoteBook& book, Call& c) {
  std::vector<std::string> f;
  Reply refusal;
  const Trader* t = Dealer(c, 2, f, refusal);
  if (!t) return refusal;
  std::lock_guard<std::mutex> g(book.lock);
  auto it = book.offers.find(f[1]);
  if (it == book.offers.end() || it->second[0] != f[0] || it->second[6] != t->user)
    return Reply::AppError("E1005", "回复不存在");
  char order[16];
  std::snprintf(order, sizeof order, "%010lld", AllDigits(it->second[1]) ? std::stoll(it->second[1]) : 0LL);
  PushToParticipant(c.server, 2007, std::string("Q~D~") + order + "~" + f[1], it->second[7]);
  c.server.Push(2007, "A~D~" + it->second[1] + "~已撤销", t->user);
  book.offers.erase(it);
  return Reply::Text("");
}
// 1006 (deal) code~offer number~direction and 1007 (refuse) code~offer number: the quoting
// participant answers an offer on its pending quote; the offer leaves its negotiation window
// ("Q~D") and the offering trader learns the outcome ("A~D~order~status").
Reply AnswerOffer(QuoteBook& book, Call& c, bool deal) {
  std::vector<std::string> f;
  Reply refusal;
  const Trader* t = Dealer(c, deal ? 3 : 2, f, refusal);
  if (!t) return refusal;
  const char* err = deal ? "E1006" : "E1007";
  std::lock_guard<std::mutex> g(book.lock);
  auto it = book.offers.find(f[1]);
  if (it == book.offers.end() || it->second[0] != f[0] || it->second[7] != t->participant)
    return Reply::AppError(err, "要约不存在");
  if (deal && f[2] != "B" && f[2] != "S") return Reply::AppError(err, "申报要素错误");
  char order[16];
  std::snprintf(order, sizeof order, "%010lld", AllDigits(it->second[1]) ? std::stoll(it->second[1]) : 0LL);
  PushToParticipant(c.server, 2007, std::string("Q~D~") + order + "~" + f[1], t->participant);
  c.server.Push(2007, "A~D~" + it->second[1] + "~" + (deal ? "已成交" : "已拒绝"), it->second[6]);
  book.offers.erase(it);
  return Reply::Text("");
}

// 1012 code~answer number~order number: the sender takes an answer to its RFQ, which leaves the
// sent-RFQ list ("S~D~answer"); 1013 code~order number: the RFQ is cancelled and its own row
// (keyed by the order number) leaves.
Reply RfqClose(Call& c, bool accept) {
  std::vector<std::string> f;
  Reply refusal;
  const Trader* t = Dealer(c, accept ? 3 : 2, f, refusal);
  if (!t) return refusal;
  const std::string& gone = f[1];
  if (!AllDigits(gone) || (accept && !AllDigits(f[2]))) return Reply::AppError(accept ? "E1012" : "E1013", "询价不存在");
  PushToParticipant(c.server, 2007, "S~D~" + gone, t->participant);
  return Reply::Text("");
}

// 1011 code~request number: a receiver cancels a received RFQ, whose row leaves the
// participant's received list ("R~D~request").
Reply RfqDecline(Call& c) {
  std::vector<std::string> f;
  Reply refusal;
  const Trader* t = Dealer(c, 2, f, refusal);
  if (!t) return refusal;
  if (!AllDigits(f[1])) return Reply::AppError("E1011", "询价不存在");
  PushToParticipant(c.server, 2007, "R~D~" + f[1], t->participant);
  return Reply::Text("");
}

// 1000 (new) and 1002 (modified): the 25 fields of a two-way quote: code, firm buy volume, buy
// price, sell price, sell volume, the same four pending, unit, iceberg, object, account,
// anonymous, order number (1002), market maker, four loaded volumes, place, speed, all-or-none,
// participants ("ALL" or codes), settlement mode. The quote's firm and pending parts are pushed
// to every terminal (2006) and listed for the participant (3000); the reply is empty.
Reply EnterQuote(QuoteBook& book, Call& c, bool modify) {
  std::vector<std::string> f;
  Reply refusal;
  const Trader* t = Dealer(c, 25, f, refusal);
  if (!t) return refusal;
  const char* err = modify ? "E1002" : "E1000";
  const std::vector<AnsiString>* security = nullptr;
  for (const std::vector<AnsiString>& sec : c.server.scenario().securities)
    if (Item(sec, 1) == f[0] && !f[0].empty()) security = &sec;
  if (!security) return Reply::AppError(err, "证券代码不存在");
  if (!OwnAccount(*t, f[9], f[12])) return Reply::AppError(err, "证券账户或交易单元错误");
  for (size_t i = 1; i <= 8; ++i)
    if (!f[i].empty() && (i % 4 == 1 || i % 4 == 0) && !AllDigits(f[i])) return Reply::AppError(err, "报价数量错误");
  if (f[23].empty()) return Reply::AppError(err, "发布对象错误");
  std::lock_guard<std::mutex> g(book.lock);
  LoadBook(book, c.server.scenario());
  std::string order;
  if (modify) {
    auto it = book.own.find(f[14]);
    if (it == book.own.end() || it->second.first != t->participant) return Reply::AppError(err, "报价不存在");
    order = f[14];
  } else {
    if (!f[14].empty()) return Reply::AppError(err, "申报要素错误");
    order = std::to_string(book.nextOrder++);
  }
  const std::string firmBuy = f[1].empty() ? "" : order + "1", firmSell = f[4].empty() ? "" : order + "2";
  const std::string ifqBuy = f[5].empty() ? "" : order + "3", ifqSell = f[8].empty() ? "" : order + "4";
  book.own[order] = {t->participant,
                     {f[11], f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[12], f[9], f[13], f[10], order,
                      firmBuy, firmSell, ifqBuy, ifqSell, t->id, f[15], Item(*security, 9), Item(*security, 10), f[20],
                      f[21], Item(*security, 12), "", f[22] == "Y" ? "K" : "", f[23], f[24]}};
  // The firm and the pending part on the boards.
  const std::string name = Item(*security, 2), product = Item(*security, 3);
  auto part = [&](char kind, const std::string& bv, const std::string& bp, const std::string& sp,
                  const std::string& sv, const std::string& bo, const std::string& so) {
    if (bv.empty() && sv.empty()) return;
    const std::string buyer = bv.empty() ? "" : (f[13] == "Y" ? "匿名" : t->participant);
    const std::string seller = sv.empty() ? "" : (f[13] == "Y" ? "匿名" : t->participant);
    std::vector<std::string> q = {f[0], name, buyer, bv, "", bp, bv.empty() ? "" : "120000",
                                  sv.empty() ? "" : "120000", sp, "", sv, seller, bp.empty() ? sp : bp, bo, so,
                                  order, "0", "100", t->id, product, Item(*security, 9), Item(*security, 10),
                                  f[20], f[21], f[24], "", "1"};
    QuoteSide side;
    side.kind = kind;
    side.fields = q;
    if (!bo.empty()) book.orders[bo] = side;
    side.buy = false;
    if (!so.empty()) book.orders[so] = side;
    c.server.Push(2006, std::string{kind} + "~A~" + Joined(q));
  };
  part('B', f[1], f[2], f[3], f[4], firmBuy, firmSell);
  part('I', f[5], f[6], f[7], f[8], ifqBuy, ifqSell);
  return Reply::Text("");
}

// 3000 + participant: the session participant's own two-way quotes, 30 fields each, "^" between.
Reply OwnQuotes(QuoteBook& book, Call& c) {
  if (c.session == nullptr || c.session->trader == nullptr) return Reply::AppError("E", "会话无效");
  const std::string pid = c.command.substr(4);
  if (pid != c.session->trader->participant) return Reply::AppError("E3000", "无权查询");
  std::lock_guard<std::mutex> g(book.lock);
  std::string out;
  for (const auto& [order, q] : book.own)
    if (q.first == pid) out += (out.empty() ? "" : "^") + Joined(q.second);
  return Reply::Text(out);
}
// Agreement-trade declarations (table "curbdeclarations", STATUS "0" entered, "1" matched).
const std::vector<std::string> kCurbListColumns = {"DATE",     "REQUESTNO", "PRODUCTID", "BONDID",
                                                   "VOLUMN",   "PRICE",     "ACCOUNTID", "FIRMID",
                                                   "DIR",      "COMPANYTYPE", "ORDERNO", "MEMO"};

// 1014: code~own account~customer account~price~quantity~own unit~customer unit~agreement
// number~direction ("0" buys, "1" sells)~customer name~remark. "OK" when the other party's
// entry of the same agreement number, security, price and quantity in the opposite direction
// is waiting; both are then matched. Else the entry waits and the reply is empty.
Reply CurbEntry(Call& c) {
  std::vector<std::string> f;
  Reply refusal;
  const Trader* t = Dealer(c, 11, f, refusal);
  if (!t) return refusal;
  const std::vector<AnsiString>* security = nullptr;
  for (const std::vector<AnsiString>& sec : c.server.scenario().securities)
    if (Item(sec, 1) == f[0] && !f[0].empty()) security = &sec;
  if (!security) return Reply::AppError("E1014", "证券代码不存在");
  char* end = nullptr;
  const double price = std::strtod(f[3].c_str(), &end);
  if (f[3].empty() || *end || !(price > 0) || !AllDigits(f[4]) || f[4] == "0" || f[7].size() != 3 ||
      !AllDigits(f[7]) || (f[8] != "0" && f[8] != "1"))
    return Reply::AppError("E1014", "申报要素错误");
  const bool own = !f[1].empty();
  if (own == !f[2].empty()) return Reply::AppError("E1014", "申报要素错误");
  if (own && !OwnAccount(*t, f[5], f[1])) return Reply::AppError("E1014", "证券账户或交易单元错误");
  if (!own) {
    bool unit = false;
    c.server.WithTable("firmaccounts", [&](Table* tab) {
      if (!tab) return;
      for (const std::vector<AnsiString>& row : tab->rows)
        unit = unit || (tab->Value(row, "MEMBERID") == t->participant && tab->Value(row, "SEAT_ID") == f[6]);
    });
    if (!unit) return Reply::AppError("E1014", "交易单元错误");
  }
  const std::string dir = f[8] == "0" ? "B" : "S";
  Reply reply = Reply::Text("");
  c.server.WithTable("curbdeclarations", [&](Table* tab) {
    if (!tab) {
      reply = Reply::AppError("E1014", "系统错误");
      return;
    }
    auto at = [&](std::vector<AnsiString>& row, const char* col) -> AnsiString& { return row[tab->Column(col)]; };
    std::vector<AnsiString>* match = nullptr;
    long long next = 700001;
    for (std::vector<AnsiString>& row : tab->rows) {
      if (AllDigits(at(row, "ORDERNO"))) next = std::max(next, std::stoll(at(row, "ORDERNO")) + 1);
      if (at(row, "PARTICIPANT") != t->participant && at(row, "REQUESTNO") == f[7] && at(row, "BONDID") == f[0] &&
          std::strtod(at(row, "PRICE").c_str(), nullptr) == price && at(row, "VOLUMN") == f[4] &&
          at(row, "DIR") != dir && at(row, "STATUS") == "0")
        match = &row;
    }
    std::vector<AnsiString> row(tab->columns.size());
    const std::map<std::string, std::string> values = {
        {"DATE", c.server.Clock().Today()}, {"REQUESTNO", f[7]}, {"PRODUCTID", Item(*security, 3)}, {"BONDID", f[0]},
        {"VOLUMN", f[4]}, {"PRICE", f[3]}, {"ACCOUNTID", own ? f[1] : f[2]}, {"FIRMID", own ? f[5] : f[6]},
        {"DIR", dir}, {"COMPANYTYPE", own ? "S" : "C"}, {"ORDERNO", std::to_string(next)}, {"MEMO", f[10]},
        {"PARTICIPANT", t->participant}, {"STATUS", match ? "1" : "0"}};
    for (const auto& [col, v] : values)
      if (tab->Column(col) >= 0) at(row, col.c_str()) = v;
    if (match) {
      at(*match, "STATUS") = "1";
      reply = Reply::Text("OK");
    }
    tab->rows.push_back(row);
  });
  return reply;
}

// 3042 + participant: the session participant's agreement-trade declarations, 12 fields each.
Reply CurbList(Call& c) {
  if (c.session == nullptr || c.session->trader == nullptr) return Reply::AppError("E", "会话无效");
  const std::string pid = c.command.substr(4);
  if (pid != c.session->trader->participant) return Reply::AppError("E3042", "无权查询");
  std::string out;
  c.server.WithTable("curbdeclarations", [&](Table* tab) {
    if (!tab) return;
    for (const std::vector<AnsiString>& row : tab->rows) {
      if (tab->Value(row, "PARTICIPANT") != pid) continue;
      std::string line;
      for (size_t i = 0; i < kCurbListColumns.size(); ++i) line += (i ? "~" : "") + tab->Value(row, kCurbListColumns[i]);
      out += (out.empty() ? "" : "^") + line;
    }
  });
  return Reply::Text(out);
}
}  // namespace

// 3194 + code: the potential investors of the security, their codes joined by "~" in the
// table's order (repeats kept).
Reply Investors(Call& c) {
  const std::string code = c.request.cmd.substr(4);
  std::string out;
  c.server.WithTable("rfqinvestors", [&](Table* tab) {
    if (!tab) return;
    for (const std::vector<AnsiString>& row : tab->rows)
      if (tab->Value(row, "BONDID") == code && !code.empty())
        out += (out.empty() ? "" : "~") + tab->Value(row, "INVESTOR");
  });
  return Reply::Text(out);
}

// 1008, twelve fields: code, account, unit, quantity, direction, receivers (participant ids or
// investor codes joined without separator), one ordinary participant, place, speed, to
// investors, anonymous, settlement mode. The RFQ goes to the sender's participant as "S" and to
// each named participant as "R".
Reply SendRfq(Call& c) {
  std::vector<std::string> f;
  Reply refusal;
  const Trader* t = Dealer(c, 12, f, refusal);
  if (!t) return refusal;
  const std::vector<AnsiString>* security = nullptr;
  for (const std::vector<AnsiString>& sec : c.server.scenario().securities)
    if (Item(sec, 1) == f[0] && !f[0].empty()) security = &sec;
  if (!security) return Reply::AppError("E1008", "证券代码不存在");
  if (!OwnAccount(*t, f[2], f[1])) return Reply::AppError("E1008", "证券账户或交易单元错误");
  if (!AllDigits(f[3]) || (f[4] != "B" && f[4] != "S")) return Reply::AppError("E1008", "申报要素错误");
  const bool investors = f[9] == "Y";
  if (f[5].empty() && f[6].empty()) return Reply::AppError("E1008", "询价对象不能为空");
  std::vector<std::string> receivers;
  if (!investors) {
    for (const Trader& other : c.server.scenario().traders) {
      const std::string& p = other.participant;
      if (p.empty() || p == t->participant || std::find(receivers.begin(), receivers.end(), p) != receivers.end())
        continue;
      if (f[6] == p || f[5].find(p) != std::string::npos) receivers.push_back(p);
    }
  }
  static std::atomic<long> next{600000};
  const std::string order = std::to_string(next++);
  const std::string depo = Item(*security, 9), depoName = Item(*security, 10), priceType = Item(*security, 12);
  std::string named;
  for (const std::string& p : receivers) named += (named.empty() ? "" : ",") + p;
  PushToParticipant(c.server, 2007,
                    "S~A~" + order + "~" + f[0] + "~" + f[4] + "~" + f[3] + "~~" + (investors ? "潜在投资者" : named) +
                        "~120000~~" + order + "~S~" + t->id + "~" + depo + "~" + depoName + "~" + f[7] + "~" + f[8] +
                        "~" + priceType + "~~" + f[3] + "~" + f[11],
                    t->participant);
  for (const std::string& p : receivers)
    PushToParticipant(c.server, 2007,
                      "R~A~" + std::string(f[10] == "Y" ? "匿名" : t->participant) + "~120000~" + f[0] + "~" + f[4] +
                          "~~" + f[3] + "~~S~~~" + order + "~" + t->id + "~" + depo + "~" + depoName + "~" + f[7] +
                          "~" + f[8] + "~" + priceType + "~~" + f[3] + "~" + f[11],
                      p);
  return Reply::Text("");
}

void RegisterQuoteCommands(Server& server) {
  server.RegisterCommand("3043", SecurityInfo);
  server.RegisterCommand("3075", TraderInfo);
  auto book = std::make_shared<QuoteBook>();
  server.RegisterCommand("1000", [book](Call& c) { return EnterQuote(*book, c, false); }, "QuoteServlet");
  server.RegisterCommand("1002", [book](Call& c) { return EnterQuote(*book, c, true); }, "QuoteServlet");
  server.RegisterCommand("3000", [book](Call& c) { return OwnQuotes(*book, c); });
  server.RegisterCommand("1003", [book](Call& c) { return DealOnBuySide(*book, c); }, "QuoteServlet");
  server.RegisterCommand("1006", [book](Call& c) { return AnswerOffer(*book, c, true); }, "QuoteServlet");
  server.RegisterCommand("1007", [book](Call& c) { return AnswerOffer(*book, c, false); }, "QuoteServlet");
  server.RegisterCommand("1012", [](Call& c) { return RfqClose(c, true); }, "QuoteServlet");
  server.RegisterCommand("1013", [](Call& c) { return RfqClose(c, false); }, "QuoteServlet");
  server.RegisterCommand("1008", SendRfq, "QuoteServlet");
  server.RegisterCommand("1011", RfqDecline, "QuoteServlet");
  server.RegisterCommand("3194", Investors);
  server.RegisterCommand("1014", CurbEntry, "QuoteServlet");
  server.RegisterCommand("3042", CurbList);
  server.RegisterCommand("1004", [book](Call& c) { return Offer(*book, c); }, "QuoteServlet");
  server.RegisterCommand("1005", [book](Call& c) { return Withdraw(*book, c); }, "QuoteServlet");
}

}  // namespace exsim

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

const Trader* SessionTrader(const Call& c) { return c.session ? c.session->trader : nullptr; }

// The trader's account with its own trading unit, an empty unit or the depository unit.
bool OwnTradingAccount(const Trader& t, const std::string& unit, const std::string& account) {
  for (const auto& [a, u] : t.accounts)
    if (a == account && (u == unit || unit.empty() || unit == "20002")) return true;
  return false;
}

// Withdraws the row of the own participant whose BONDID and ORDERNO are msg's code~order;
// the removed row in removed. Empty on success, else the refusal.
Reply WithdrawOwn(Call& c, const std::string& table, std::vector<AnsiString>* removed, Table* columns) {
  const AnsiString code = "E" + c.command.substr(0, 4);
  const Trader* t = SessionTrader(c);
  if (!t) return Reply::AppError(code, "会话无效");
  const std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() != 2) return Reply::AppError(code, "申报字段数错误");
  bool found = false;
  c.server.WithTable(table, [&](Table* tab) {
    if (!tab) return;
    for (auto it = tab->rows.begin(); it != tab->rows.end(); ++it) {
      if (tab->Value(*it, "BONDID") != f[0] || tab->Value(*it, "ORDERNO") != f[1] ||
          tab->Value(*it, "PARTICIPANT") != t->participant)
        continue;
      if (removed) *removed = *it;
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
  if (r.text.rfind("!!!", 0) == 0) return r;
  std::vector<std::string> q(27);
  q[0] = t.Value(row, "BONDID");
  const std::string participant = t.Value(row, "PARTICIPANT");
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
  if (!OwnTradingAccount(*t, f[3], f[2])) return Reply::AppError(code, "账户不存在");
  char* end = nullptr;
  const double price = std::strtod(f[4].c_str(), &end);
  if (f[4].empty() || *end != '\0' || !(price > 0) || (f[5] != "B" && f[5] != "S") || !AllDigits(f[6]) ||
      std::stoll(f[6]) <= 0)
    return Reply::AppError(code, "申报要素错误");
  std::lock_guard<std::mutex> g(answers.lock);
  const auto key = std::make_pair(std::string(t->participant), f[1]);
  if (change != (answers.given.count(key) > 0)) return Reply::AppError(code, change ? "尚未报价" : "已报价");
  answers.given.insert(key);
  return Reply::Text("");
}

// ---- Deals on a firm quote's sell side, by the sell side's order number.
struct SellSide {
  std::vector<std::string> fields;  // the 27 quote fields as last pushed
};
struct SellBook {
  std::mutex lock;
  bool loaded = false;
  std::map<std::string, SellSide> orders;
};

// Quote fields (0-based): 0 code, 10 sell volume, 11 sell participant, 14 sell order.
void LoadSellBook(SellBook& book, const Scenario& s) {
  if (book.loaded) return;
  book.loaded = true;
  for (const PushSource& src : s.pushes) {
    if (src.channel != 2006) continue;
    for (const AnsiString& rec : src.records) {
      std::vector<std::string> f = Split(rec, '~');
      if (f.size() != 29 || f[0] != "B") continue;
      std::vector<std::string> q(f.begin() + 2, f.end());
      if (q[14].empty()) continue;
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
  std::lock_guard<std::mutex> g(book.lock);
  LoadSellBook(book, c.server.scenario());
  auto it = book.orders.find(f[1]);
  if (it == book.orders.end() || it->second.fields[0] != f[0]) return Reply::AppError("E1003", "报价不存在");
  std::vector<std::string>& q = it->second.fields;
  if (q[11] == t->participant) return Reply::AppError("E1003", "不能与本机构报价成交");
  if (f[2].empty() || !AllDigits(f[5]) || !OwnTradingAccount(*t, f[2], f[3])) return Reply::AppError("E1003", "申报要素错误");
  const long long qty = std::stoll(f[5]), have = AllDigits(q[10]) ? std::stoll(q[10]) : 0;
  if (qty <= 0 || qty > have) return Reply::AppError("E1003", "成交数量超过报价数量");
  q[10] = std::to_string(have - qty);
  c.server.Push(2006, std::string("B~") + (have == qty ? "D" : "A") + "~" + Join(q, '~'));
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
  CommandHandler entered = server.Handler("3000");
  server.RegisterCommand(
      quotes.command,
      [quotes, entered](Call& c) {
        Call listed{c.server, c.request, c.session, c.command + "~"};
        Reply r = ListReply(quotes, listed);
        const Reply more = entered ? entered(c) : Reply::Text("");
        const auto failed = [](const Reply& x) { return x.text.rfind("!!!", 0) == 0; };
        if (!failed(r) && !failed(more) && !more.text.empty()) r.text += (r.text.empty() ? "" : "^") + more.text;
        return r;
      },
      quotes.path);
  server.RegisterCommand("1001", WithdrawQuote, "QuoteServlet");
  server.RegisterCommand("1017", [](Call& c) { return WithdrawOwn(c, "curbdeclarations", nullptr, nullptr); },
                         "QuoteServlet");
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
        if (f.size() == 6 && f[4] == "B") return SellDeal(*book, c);
        return before ? before(c) : Reply::AppError("E1003", "申报要素错误");
      },
      "QuoteServlet");
}

}  // namespace exsim
