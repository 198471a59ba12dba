// exsim: agreement repo trading, the negotiated trade declarations of the table
// repodeclarations, both sides:
//   3119: the declaring trader's list (19 fields, no count header; COMBINATION as items of
//         eight backquote-joined values: code, short name, quantity, ratio, amount, interest,
//         settlement amount, face total, each closed by "*").
//   2007 + participant: the declarations awaiting the session's trader's answer (15 fields,
//         COMBINATION of seven values without the short name), whatever participant is named.
//   1142: a declaration (19 "~"-closed fields); the account and unit the session trader's, the
//         counterparty a known trader of another participant, one to ten pledged bonds of
//         known securities. The counterparty's traders get an "F~A~" push on 2007.
//   1143 (bond~order number): the declarer cancels a declaration awaiting its answer.
//   1144 (bond~unit~account~order number~direction~pledgee~...): the counterparty confirms.
//   1145 (bond~order number): the counterparty rejects.
//   A cancel, confirm or reject pushes "F~D~" + the order number to the counterparty's
//   traders and changes the status (3 cancelled, 1 confirmed, 2 rejected). The order number is
//   the offer number (REQUESTNO) of the inbox.
//   The REITs declarations of the table reitsdeclarations work the same way on 3197 (20
//   fields, TIME_LIMIT before COMBINATION), 1246 (20 fields: field 17 the lock-up flag Y or N,
//   19 the period 6, 12 or 18 with Y, empty with N; REITs securities of product 15 only), 1247
//   (cancel), 1248 (confirm) and 1249 (reject), pushing "U~A~" (16 fields, TIME_LIMIT after
//   NAME) and "U~D~".
//   3120 + page~rows~repo side~reverse side~bond~status~from~to~: the declarations page by
//         page (count header, 25 fields, the first pledged bond); a role that may name other
//         participants filters by both sides and reads the declared direction, any other sees
//         the declarations of its own participant, the named participant being the other side,
//         in its own direction (DIR "B" the repo side, "S" the reverse side).
//
// The intentions of the table repointentions and the deals of repodeals:
//   3117 or "3117~": the session trader's intentions (18 fields, no count header).
//   1140: an intention (15 "~"-closed fields and one more "~"): a known security of the list,
//         direction B or S; the row gets status 0.
//   1141 (bond~order number~): the trader's participant withdraws a waiting intention (status 3).
//   3118 + page~rows~participant~bond~status~from~to~: the intentions page by page (count
//         header, 19 fields); a role that may name other participants filters by the named
//         one, any other sees its own.
//   3128 + page~rows~side~side~bond~deal number~from~to~type~: the deals page by page (count
//         header, 30 fields); a role that may name other participants filters by the repo and
//         the reverse-repo side, any other sees the deals of its own participant, the named
//         participant (sent in both sides) being the other side.
#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "repo_commands.h"
#include "contracts.h"
#include "figures.h"
#include "posttrade.h"

namespace exsim {

namespace {

const char kTable[] = "repodeclarations";
const std::vector<std::string> kListColumns = {
    "HG_ORDERNO",     "HG_DATE",        "DIR",         "DATELIMIT",    "RATIO",          "HG_FIRSTDATE", "HG_ENDDATE",
    "HG_BEGINDATE",   "HG_ACTUAL_DATE", "ZHG_SUPPNAME", "ZHG_TRADERNAME", "ZHG_ACCOUNT",  "ZHG_PBU",      "YHG_SUPPNAME",
    "YHG_TRADERNAME", "HG_STATUS",      "HG_MEMO",     "NAME",         "COMBINATION"};

// The negotiated declarations and the REITs ones: their family on the business state, table,
// push letter and field count.
struct Kind {
  const char* family;
  const char* table;
  char letter;
  size_t fields;  // of the declaration's msg
  bool reits;
};
const Kind kNegotiated{"repo", kTable, 'F', 19, false};
const Kind kReits{"reits repo", "reitsdeclarations", 'U', 20, true};
const char kDeals[] = "repodeals";

// "hh:mm:ss" of a clock text yyyymmddhhmmss.
std::string ClockTime(const std::string& now) { return now.substr(8, 2) + ":" + now.substr(10, 2) + ":" + now.substr(12, 2); }

std::vector<std::string> Items(const AnsiString& combination) {
  std::vector<std::string> items = Split(combination, '*');
  items.pop_back();  // text after the last "*" is no item
  return items;
}

// The inbox's 15 fields of a declaration (16 with the lock-up period of a REITs one).
AnsiString InboxRecord(const Record& d, bool reits) {
  AnsiString pledges;
  const std::vector<std::string> items = Items(d["COMBINATION"]);
  for (const std::string& item : items) {
    std::vector<std::string> v = Split(item, '`');
    if (v.size() > 1) v.erase(v.begin() + 1);
    pledges += Join(v, '`') + "*";
  }
  std::vector<std::string> f = {d["DIR"],          d["RATIO"],        d["DATELIMIT"],  d["ZHG_TRADERNAME"],
                                d["ZHG_SUPPNAME"], d["HG_FIRSTDATE"], d["HG_ENDDATE"], d["HG_BEGINDATE"],
                                d["HG_ACTUAL_DATE"], std::to_string(items.size()), pledges, d["HG_MEMO"],
                                d["NAME"],         d["HG_ORDERNO"],   d["HG_ORDERNO"]};
  if (reits) f.insert(f.begin() + 13, d["TIME_LIMIT"]);
  return Join(f, '~');
}

AnsiString IsoDate(const AnsiString& day) {
  return day.size() == 8 ? day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2) : AnsiString();
}

AnsiString SecurityProduct(BusinessState& s, const AnsiString& code) {
  const std::vector<AnsiString>* sec = s.Security(code);
  return sec && sec->size() > 2 ? (*sec)[2] : AnsiString();
}

const std::vector<std::string> kDealColumns = {
    "TYPE",        "EXCENO",     "DATE",       "TIME",       "RATE",        "DATELIMIT",   "HGEND_DATE",
    "HG_FIRSTDATE", "HG_BEGINDATE", "BOND",     "BOND_NAME",  "STOCK_NUM",   "STOCK_SUM",   "SJRATIO",
    "FIRST_SUM",   "BQJSLX",     "DQJS_SUM",   "ZHGSUPPNAME", "ZHGTRADER",  "ZHGACCOUNT",  "ZHGPBU",
    "YHGSUPPNAME", "YHGTRADER",  "YHGACCOUNT", "YHGPBU",     "HG_ACTUAL_DATE", "MEMO",    "ACCOUNTNAME",
    "RESULT",      "CAPTION"};

// The pledged bonds of a declaration (code, name, quantity, ratio, amount, interest, settlement
// amount, face total, each closed by "*") worked out from each bond's quantity, face, ratio and
// the declaration's rate and days as the entry window works them out; the name the security's.
AnsiString Pledges(BusinessState& s, const AnsiString& combination, double rate, long days) {
  AnsiString out;
  for (const std::string& item : Items(combination)) {
    std::vector<std::string> v = Split(item, '`');
    v.resize(8);
    const double face = std::atof(v[7].c_str()), amount = face * std::atof(v[3].c_str()) / 100.0;
    const double interest = contracts::RepoInterest(amount, rate, days);
    v[1] = s.SecurityName(Trim(v[0]));
    v[4] = figure::Yuan(amount);
    v[5] = figure::Yuan(interest);
    v[6] = figure::Yuan(amount + interest);
    out += Join(v, '`') + "*";
  }
  return out;
}

// A negotiated declaration the scenario states completed as a declaration of the run is: its
// first settlement on its day, its maturity and settlement day, the days of use of the funds,
// both firms' names, its pledged bonds worked out.
void CompleteDeclaration(BusinessState& s, Record& d) {
  auto fill = [&](const std::string& column, const AnsiString& value) {
    if (d.Get(column).empty()) d[column] = value;
  };
  const long term = std::atol(d.Get("DATELIMIT").c_str());
  fill("HG_FIRSTDATE", d.Get("HG_DATE").substr(0, 10));
  fill("HG_ENDDATE", contracts::TermEnd(d.Get("HG_FIRSTDATE"), term));
  fill("HG_BEGINDATE", d.Get("HG_ENDDATE"));
  fill("HG_ACTUAL_DATE", std::to_string(contracts::DaysBetween(d.Get("HG_FIRSTDATE"), d.Get("HG_BEGINDATE"))));
  fill("ZHG_TRADERID", d.Get("ZHG_TRADERNAME"));
  for (const char* p : {"ZHG_", "YHG_"})
    if (const Trader* t = s.TraderById(d.Get(std::string(p) + "TRADERNAME")))
      fill(std::string(p) + "SUPPNAME", s.ParticipantName(t->participant));
  d["COMBINATION"] = Pledges(s, d.Get("COMBINATION"), std::atof(d.Get("RATIO").c_str()),
                             std::atol(d.Get("HG_ACTUAL_DATE").c_str()));
  contracts::WriteFigures(d, {{"RATIO"}, {}, {"DATELIMIT", "HG_ACTUAL_DATE"}});
}

const contracts::FigureColumns kContractFigures = {
    {"HG_RATE"}, {"HG_CHENGJIAO", "SETTLE_AMOUNT", "INTEREST"}, {"HG_TERM", "TAKE_DATE"}};

// A confirmed declaration at a time (yyyy-mm-dd hh:mm:ss) becomes the open contract (one row
// of repocontracts per pledged bond; the repo party the declarer when its direction is "B",
// the answering side when "S") under a new deal number, with the first leg of each row in the
// deal query. The declaration keeps the declarer's account and unit in ZHG_, the answering
// side's in YHG_.
void MakeContract(BusinessState& s, const Record& d, const Trader& answering, const AnsiString& when) {
  const Trader* declarer = s.TraderById(d.Get("ZHG_TRADERID"));
  if (!declarer) return;
  const bool declarerRepo = d.Get("DIR") != "S";
  const Trader* repo = declarerRepo ? declarer : &answering;
  const Trader* reverse = declarerRepo ? &answering : declarer;
  const AnsiString repoAccount = d[declarerRepo ? "ZHG_ACCOUNT" : "YHG_ACCOUNT"],
                   repoUnit = d[declarerRepo ? "ZHG_PBU" : "YHG_PBU"],
                   reverseAccount = d[declarerRepo ? "YHG_ACCOUNT" : "ZHG_ACCOUNT"],
                   reverseUnit = d[declarerRepo ? "YHG_PBU" : "ZHG_PBU"];
  const AnsiString execNo = std::to_string(NextRepoDeal(s));
  for (const std::string& item : Items(d["COMBINATION"])) {
    std::vector<std::string> v = Split(item, '`');  // code, name, quantity, ratio, amount, interest, settlement, face
    v.resize(8);
    Record contract;
    contract["EXEC_DATE"] = when.substr(0, 10);
    contract["TIME"] = when.size() > 11 ? when.substr(11) : AnsiString();
    contract["EXEC_NO"] = execNo;
    contract["HG_RATE"] = d["RATIO"];
    contract["MATURITY_DATE"] = d["HG_ENDDATE"];
    contract["END_DATE"] = d["HG_BEGINDATE"];
    contract["HG_TERM"] = d["DATELIMIT"];
    contract["TAKE_DATE"] = d["HG_ACTUAL_DATE"];
    contract["BOND_ID"] = v[0];
    contract["BOND_NUM"] = v[2];
    contract["BOND_AMOUNT"] = v[7];
    contract["ACTUAL_RATIO"] = v[3];
    contract["HG_CHENGJIAO"] = v[4];
    contract["SETTLE_AMOUNT"] = v[6];
    contract["INTEREST"] = v[5];
    contract["B_COMPANYID"] = repo->participant;
    contract["B_TRADER"] = repo->id;
    contract["B_ACCOUNTID"] = repoAccount;
    contract["B_FIRMID"] = repoUnit;
    contract["S_COMPANYID"] = reverse->participant;
    contract["S_TRADER"] = reverse->id;
    contract["S_ACCOUNTID"] = reverseAccount;
    contract["S_FIRMID"] = reverseUnit;
    contract["MEMO"] = d["HG_MEMO"];
    contract["ACCOUNTNAME"] = d["NAME"];
    CompleteRepoContract(s, contract);
    s.Add("repocontracts", contract);
    AddRepoDeal(s, contract, "1", "", "成功", "");
  }
}

void Conclude(BusinessState& s, const Record& d, const Trader& answering) {
  MakeContract(s, d, answering, s.Clock().NowIso());
}

void AddFamilies(BusinessState& state) {
  for (const Kind* kind : {&kNegotiated, &kReits}) {
    DeclarationFamily f;
    f.name = kind->family;
    f.table = kind->table;
    f.number = "HG_ORDERNO";
    f.status = "HG_STATUS";
    f.declarer = "ZHG_TRADERID";
    f.answerer = "YHG_TRADERNAME";
    f.inbox = kind->letter;
    const bool reits = kind->reits;
    f.inboxRecord = [reits](BusinessState&, const Record& d) { return InboxRecord(d, reits); };
    f.concluded = Conclude;
    f.counterpartyValues = [](BusinessState& s, const Record&, const Trader& t) {
      Record v;
      std::tie(v["YHG_ACCOUNT"], v["YHG_PBU"]) = s.DefaultAccountOf(t);
      v["PLEDGEE"] = t.name;
      return v;
    };
    state.AddFamily(std::move(f));
  }
}

Reply Declare(Call& c, const Kind& kind) {
  const AnsiString code = kind.reits ? "E1246" : "E1142";
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Reply::AppError(code, "无此交易员");
  BusinessState& s = c.server.State();
  std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() == kind.fields + 1 && f.back().empty()) f.pop_back();
  if (f.size() != kind.fields) return Reply::AppError(code, "申报数据个数错误");
  for (auto& v : f) v = Trim(v);
  const Trader* other = s.TraderById(f[4]);
  if (!other) return Reply::AppError(code, "对手方交易员不存在");
  if (other->participant == me->participant) return Reply::AppError(code, "不能和本方成交");
  if (!s.OwnAccount(*me, f[5], f[6])) return Reply::AppError(code, "证券账户或交易单元不符");
  if (IsoDate(f[7]).empty() || IsoDate(f[8]).empty() || IsoDate(f[9]).empty())
    return Reply::AppError(code, "日期格式错误");
  if (!contracts::SettlesOnBusinessDay(f[7])) return Reply::AppError(code, "首次结算日不是交易日");
  if (!contracts::SettlesOnBusinessDay(f[9])) return Reply::AppError(code, "到期结算日不是交易日");
  const std::vector<std::string> items = Items(f[14]);
  if (items.empty() || items.size() > 10 || std::to_string(items.size()) != f[13])
    return Reply::AppError(code, "质押券数目不符");
  AnsiString pledges;
  for (const std::string& item : items) {
    std::vector<std::string> v = Split(item, '`');
    if (v.size() != 7) return Reply::AppError(code, "质押券数据错误");
    const AnsiString name = s.SecurityName(Trim(v[0]));
    if (name.empty()) return Reply::AppError(code, "质押券不存在");
    if (kind.reits && SecurityProduct(s, Trim(v[0])) != "15") return Reply::AppError(code, "质押券不是REITs");
    v.insert(v.begin() + 1, name);
    // the amount, interest and total as every view writes an amount in yuan
    for (const size_t amount : {4, 5, 6})
      if (const AnsiString a = Trim(v[amount]); !a.empty() && a.find_first_not_of("0123456789.-") == std::string::npos)
        v[amount] = figure::Yuan(std::atof(a.c_str()));
    pledges += Join(v, '`') + "*";
  }
  if (kind.reits) {
    if (f[16] != "Y" && f[16] != "N") return Reply::AppError(code, "限售标志错误");
    if ((f[16] == "Y") != (f[18] == "6" || f[18] == "12" || f[18] == "18") || (f[16] == "N" && !f[18].empty()))
      return Reply::AppError(code, "限售期错误");
  }
  const std::string now = s.Clock().Now14();
  Record d;
  d["HG_DATE"] = IsoDate(now.substr(0, 8)) + " " + ClockTime(now);
  d["DIR"] = f[1];
  d["DATELIMIT"] = f[3];
  d["RATIO"] = f[2];
  d["HG_FIRSTDATE"] = IsoDate(f[7]);
  d["HG_ENDDATE"] = IsoDate(f[8]);
  d["HG_BEGINDATE"] = IsoDate(f[9]);
  d["HG_ACTUAL_DATE"] = f[10];
  d["ZHG_SUPPNAME"] = s.ParticipantName(me->participant);
  d["ZHG_TRADERNAME"] = me->id;
  d["ZHG_ACCOUNT"] = f[5];
  d["ZHG_PBU"] = f[6];
  d["YHG_SUPPNAME"] = s.ParticipantName(other->participant);
  d["YHG_TRADERNAME"] = other->id;
  d["HG_MEMO"] = f[15];
  d["NAME"] = f[17];
  d["COMBINATION"] = pledges;
  d["TIME_LIMIT"] = kind.reits ? f[18] : AnsiString();
  d["ZHG_TRADERID"] = me->id;
  contracts::WriteFigures(d, {{"RATIO"}, {}, {"DATELIMIT", "HG_ACTUAL_DATE"}});
  try {
    s.Declare(kind.family, d);
  } catch (const std::exception&) {
    return Reply::AppError(code, "无数据表");
  }
  return Reply::Text("");
}

// 1143 and 1247 (bond~order number): the declarer cancels a declaration awaiting its answer.
Reply Cancel(Call& c, const Kind& kind, const std::string& command) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  const AnsiString code = "E" + command;
  if (!me) return Reply::AppError(code, "无此交易员");
  std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() < 2) return Reply::AppError(code, "申报数据个数错误");
  const AnsiString failure = c.server.State().Withdraw(kind.family, Trim(f[1]), *me);
  return failure.empty() ? Reply::Text("") : Reply::AppError(code, failure);
}

// 1144/1248 (bond~unit~account~order number~direction~pledgee~...) confirm, 1145/1249
// (bond~order number) reject: the counterparty answers a declaration awaiting it.
Reply Answer(Call& c, const Kind& kind, const std::string& command, bool confirm) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  const AnsiString code = "E" + command;
  if (!me) return Reply::AppError(code, "无此交易员");
  BusinessState& s = c.server.State();
  std::vector<std::string> f = Split(c.request.msg, '~');
  for (auto& v : f) v = Trim(v);
  const size_t orderField = confirm ? 3 : 1;
  if (f.size() <= orderField) return Reply::AppError(code, "申报数据个数错误");
  Record values;
  if (confirm) {
    if (f.size() < 6 || !s.OwnAccount(*me, f[2], f[1])) return Reply::AppError(code, "证券账户或交易单元不符");
    if (f[5].empty()) return Reply::AppError(code, "质权人名称不能为空");
    const std::optional<Record> d = s.Find(kind.family, f[orderField]);
    if (d && d->Get("YHG_TRADERNAME") == me->id && d->Get("HG_STATUS") == status::Waiting && f[4] == d->Get("DIR"))
      return Reply::AppError(code, "回购方向不符");
    values["YHG_ACCOUNT"] = f[2];
    values["YHG_PBU"] = f[1];
    values["PLEDGEE"] = f[5];
  }
  const AnsiString failure = s.Answer(kind.family, f[orderField], *me, confirm, values);
  return failure.empty() ? Reply::Text("") : Reply::AppError(code, failure);
}

// The participant of a trader code (letter, participant, two digits).
AnsiString ParticipantOf(const AnsiString& trader) { return trader.size() >= 4 ? trader.substr(1, 3) : AnsiString(); }

// One page of the records, after the count header of all.
Reply Page(const std::vector<std::string>& out, const std::string& pageText, const std::string& rowsText) {
  const long long page = std::max(1LL, std::atoll(pageText.c_str()));
  const long long rows = std::clamp(std::atoll(rowsText.c_str()), 1LL, static_cast<long long>(kMaxRows));
  std::vector<std::string> shown;
  for (long long i = (page - 1) * rows; i < static_cast<long long>(out.size()) && i < page * rows; ++i)
    shown.push_back(out[static_cast<size_t>(i)]);
  return Reply::Text(Pad10(static_cast<long long>(out.size())) + Join(shown, '^'));
}

// Whether a row of these repo and reverse-repo participants is one of the query's: a role that
// may name other participants filters by both named sides; any other sees its own
// participant's rows, the first named participant being the other side.
bool SidesMatch(bool any, const Trader& me, const AnsiString& repo, const AnsiString& reverse,
                const AnsiString& first, const AnsiString& second) {
  if (any) return (first.empty() || repo == first) && (second.empty() || reverse == second);
  if (repo != me.participant && reverse != me.participant) return false;
  return first.empty() || (repo == me.participant ? reverse : repo) == first;
}

Reply DeclarationPage(Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Reply::AppError("E3120", "无此交易员");
  std::vector<std::string> f = Split(c.command.substr(4), '~');
  f.resize(8);
  for (auto& v : f) v = Trim(v);
  const bool any = MayNameOtherParticipants(me->role.empty() ? me->type : me->role);
  std::vector<std::string> out;
  c.server.ReadTable(kTable, [&](const Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      auto v = [&](const char* col) { return Trim(t->Value(row, col)); };
      if (!SidesMatch(any, *me, ParticipantOf(v("ZHG_TRADERNAME")), ParticipantOf(v("YHG_TRADERNAME")), f[2], f[3]))
        continue;
      const std::vector<std::string> items = Items(v("COMBINATION"));
      std::vector<std::string> bond = items.empty() ? std::vector<std::string>() : Split(items[0], '`');
      bond.resize(8);
      if (!f[4].empty() && Trim(bond[0]) != f[4]) continue;
      if (!f[5].empty() && v("HG_STATUS") != f[5]) continue;
      AnsiString day = v("HG_DATE").substr(0, 10);
      const AnsiString ymd = day.size() == 10 ? day.substr(0, 4) + day.substr(5, 2) + day.substr(8, 2) : day;
      if (!f[6].empty() && ymd < f[6]) continue;
      if (!f[7].empty() && ymd > f[7]) continue;
      const AnsiString time = v("HG_DATE").size() > 11 ? v("HG_DATE").substr(11) : AnsiString();
      // the direction of the viewer's own side (the repo side declares, the reverse side is the
      // lender); a role that may name both sides reads the declared one
      const AnsiString repo = ParticipantOf(v("ZHG_TRADERNAME")), reverse = ParticipantOf(v("YHG_TRADERNAME"));
      const AnsiString dir = any || repo == reverse ? v("DIR") : repo == me->participant ? "B" : "S";
      out.push_back(Join({v("HG_ORDERNO"), day, time, dir, v("DATELIMIT"), v("RATIO"), v("HG_ENDDATE"),
                          bond[0], bond[1], bond[2], bond[3], bond[4], bond[5], bond[6], v("ZHG_SUPPNAME"),
                          v("ZHG_TRADERNAME"), v("ZHG_ACCOUNT"), v("ZHG_PBU"), v("YHG_SUPPNAME"),
                          v("YHG_TRADERNAME"), "", "", v("HG_STATUS"), v("HG_MEMO"), v("NAME")},
                         '~'));
    }
  });
  return Page(out, f[0], f[1]);
}

const char kIntentions[] = "repointentions";
const std::vector<std::string> kIntentionList = {
    "HG_ORDERNO", "HG_TIME",     "DIR",          "HG_TERM",      "HG_BOND",      "HG_BOND_NAME",
    "HG_RATE",    "HG_CAPITAL",  "HG_NUM",       "HG_RATIO",     "HG_FRISTJE",   "HG_FIRSTDATE",
    "HG_ENDDATE", "HG_BEGINDATE", "HG_SUPP_NAME", "HG_TRADER_CODE", "HG_STATUS", "HG_MEMO"};

Reply Intend(Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Reply::AppError("E1140", "无此交易员");
  BusinessState& s = c.server.State();
  std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() != 17 || !f[15].empty() || !f[16].empty()) return Reply::AppError("E1140", "申报数据个数错误");
  for (auto& v : f) v = Trim(v);
  const AnsiString name = s.SecurityName(f[0]);
  if (name.empty()) return Reply::AppError("E1140", "质押券不存在");
  if (f[1] != "B" && f[1] != "S") return Reply::AppError("E1140", "回购方向错误");
  if (IsoDate(f[6]).empty()) return Reply::AppError("E1140", "日期格式错误");
  const std::string now = s.Clock().Now14();
  Record r;
  r["HG_DAY"] = IsoDate(now.substr(0, 8));
  r["HG_TIME"] = ClockTime(now);
  r["DIR"] = f[1];
  r["HG_TERM"] = f[5];
  r["HG_BOND"] = f[0];
  r["HG_BOND_NAME"] = name;
  r["HG_RATE"] = f[4];
  r["HG_CAPITAL"] = f[2];
  r["HG_NUM"] = f[3];
  r["HG_RATIO"] = f[11];
  r["HG_FRISTJE"] = f[12].empty() ? "0" : f[12];
  r["HG_FIRSTDATE"] = IsoDate(f[6]);
  r["HG_ENDDATE"] = f[7] == "19000101" ? AnsiString() : IsoDate(f[7]);
  r["HG_BEGINDATE"] = f[8] == "19000101" ? AnsiString() : IsoDate(f[8]);
  r["HG_SUPP_NAME"] = s.ParticipantName(me->participant);
  r["HG_TRADER_CODE"] = me->id;
  r["HG_STATUS"] = "0";
  r["HG_MEMO"] = f[14];
  r["PARTICIPANT"] = me->participant;
  r["DAY"] = now.substr(0, 8);
  try {
    s.Add(kIntentions, r, "HG_ORDERNO");
  } catch (const std::exception&) {
    return Reply::AppError("E1140", "无数据表");
  }
  return Reply::Text("");
}

Reply Withdraw(Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Reply::AppError("E1141", "无此交易员");
  std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() < 2) return Reply::AppError("E1141", "申报数据个数错误");
  AnsiString failure = "意向申报不存在";
  c.server.WithTable(kIntentions, [&](Table* t) {
    if (!t) return;
    for (auto& row : t->rows) {
      if (Trim(t->Value(row, "HG_ORDERNO")) != Trim(f[1]) || Trim(t->Value(row, "HG_BOND")) != Trim(f[0]) ||
          Trim(t->Value(row, "PARTICIPANT")) != me->participant)
        continue;
      if (Trim(t->Value(row, "HG_STATUS")) != "0") {
        failure = "申报状态不允许此操作";
        return;
      }
      row[t->Column("HG_STATUS")] = "3";
      failure.clear();
      return;
    }
  });
  return failure.empty() ? Reply::Text("") : Reply::AppError("E1141", failure);
}


Reply DealQuery(Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Reply::AppError("E3128", "无此交易员");
  std::vector<std::string> f = Split(c.command.substr(4), '~');
  if (f.size() != 10 || !f.back().empty()) return Reply::AppError("E3128", "查询条件个数错误: 应为9个");
  for (auto& v : f) v = Trim(v);
  const bool any = MayNameOtherParticipants(me->role.empty() ? me->type : me->role);
  std::vector<std::string> out;
  c.server.ReadTable(kDeals, [&](const Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      auto v = [&](const char* col) { return Trim(t->Value(row, col)); };
      if (!SidesMatch(any, *me, ParticipantOf(v("ZHGTRADER")), ParticipantOf(v("YHGTRADER")), f[2], f[3])) continue;
      if (!any && !f[5].empty() && v("EXCENO") != f[5]) continue;
      if (!f[4].empty() && v("BOND") != f[4]) continue;
      const AnsiString day = v("DATE");
      const AnsiString ymd = day.size() == 10 ? day.substr(0, 4) + day.substr(5, 2) + day.substr(8, 2) : day;
      if (!f[6].empty() && ymd < f[6]) continue;
      if (!f[7].empty() && ymd > f[7]) continue;
      if (!f[8].empty() && f[8] != "0" && v("TYPE") != f[8]) continue;
      std::vector<std::string> values;
      for (const std::string& col : kDealColumns) values.push_back(t->Value(row, col));
      out.push_back(Join(values, '~'));
    }
  });
  return Page(out, f[0], f[1]);
}

// The scenario's contracts, completed as the run's are, each row with its first leg, a
// defaulted one with its maturity leg failed on its maturity day; then the scenario's
// declarations, completed as the run's are, a confirmed one with the contract it made. The
// deals are the exchange's own: the scenario writes none.
void RestateBook(BusinessState& s) {
  if (s.Restated()) return;  // stated at an earlier start on this scenario
  contracts::Restate(s, kDeals, kDealColumns, [](const Record&) { return std::nullopt; });
  contracts::Restate(s, "repocontracts", RepoContractColumns(), [&](const Record& stated) {
    Record k = stated;
    CompleteRepoContract(s, k);
    AddRepoDeal(s, k, "1", "", "成功", "");
    if (k.Get("MATURE_STATUS") == "Y") AddRepoDeal(s, k, "2", k.Get("END_DATE") + " 16:00:00", "失败", "资金不足");
    return std::optional<Record>(k);
  });
  std::vector<std::string> columns = kListColumns;
  for (const char* c : {"ZHG_TRADERID", "YHG_ACCOUNT", "YHG_PBU", "PLEDGEE"}) columns.push_back(c);
  contracts::Restate(s, kTable, columns, [&](const Record& stated) {
    Record d = stated;
    CompleteDeclaration(s, d);
    if (d.Get("HG_STATUS") == status::Confirmed)
      if (const Trader* answering = s.TraderById(d.Get("YHG_TRADERNAME"))) MakeContract(s, d, *answering, d.Get("HG_DATE"));
    return std::optional<Record>(d);
  });
}

}  // namespace

const std::vector<std::string>& RepoContractColumns() {
  static const std::vector<std::string> columns = {
      "EXEC_DATE",   "TIME",        "EXEC_NO",     "HG_RATE",     "MATURITY_DATE", "END_DATE",     "HG_TERM",
      "TAKE_DATE",   "BOND_ID",     "BOND_NAME",   "BOND_NUM",    "BOND_AMOUNT",   "ACTUAL_RATIO", "HG_CHENGJIAO",
      "SETTLE_AMOUNT", "INTEREST",  "B_COMPANYID", "B_COMPANY",   "B_TRADER",      "B_ACCOUNTID",  "B_FIRMID",
      "S_COMPANYID", "S_COMPANY",   "S_TRADER",    "S_ACCOUNTID", "S_FIRMID",      "MATURE_STATUS", "OPERATE_TYPE",
      "USER_NAME",   "MEMO",        "ACCOUNTNAME", "STATE"};
  return columns;
}

void CompleteRepoContract(BusinessState& s, Record& k) {
  auto fill = [&](const std::string& column, const AnsiString& value) {
    if (k.Get(column).empty()) k[column] = value;
  };
  fill("BOND_NAME", s.SecurityName(Trim(k.Get("BOND_ID"))));
  fill("HG_CHENGJIAO",
       figure::Yuan(std::atof(k.Get("BOND_AMOUNT").c_str()) * std::atof(k.Get("ACTUAL_RATIO").c_str()) / 100.0));
  contracts::FillTerms(k, contracts::kContractTerms);
  fill("B_COMPANY", s.ParticipantName(k.Get("B_COMPANYID")));
  fill("S_COMPANY", s.ParticipantName(k.Get("S_COMPANYID")));
  fill("USER_NAME", k.Get("S_COMPANY"));
  fill("MATURE_STATUS", contracts::MaturityStatus(k.Get("MATURITY_DATE"), s.Clock().Today()));
  fill("OPERATE_TYPE", "0");
  contracts::WriteFigures(k, kContractFigures);
}

long long NextRepoDeal(BusinessState& s) {
  long long next = 60001;
  s.WithTable(kDeals, [&](Table& t) { next = BusinessState::NextNumber(t, "EXCENO", next); });
  s.WithTable("repocontracts", [&](Table& t) { next = BusinessState::NextNumber(t, "EXEC_NO", next); });
  return next;
}

void AddRepoDeal(BusinessState& s, const Record& k, const AnsiString& type, const AnsiString& when,
                 const AnsiString& result, const AnsiString& cause, const Record& terms) {
  const bool first = type == "1";
  const std::string at = !when.empty() ? when : first ? k.Get("EXEC_DATE") + " " + k.Get("TIME") : s.Clock().NowIso();
  Record r;
  const std::pair<const char*, AnsiString> values[] = {
      {"TYPE", type}, {"EXCENO", k.Get("EXEC_NO")}, {"DATE", at.substr(0, 10)},
      {"TIME", at.size() > 11 ? at.substr(11) : ""}, {"RATE", k.Get("HG_RATE")}, {"DATELIMIT", k.Get("HG_TERM")},
      {"HGEND_DATE", k.Get("MATURITY_DATE")}, {"HG_FIRSTDATE", k.Get("EXEC_DATE")},
      {"HG_BEGINDATE", k.Get("END_DATE")}, {"BOND", k.Get("BOND_ID")}, {"BOND_NAME", k.Get("BOND_NAME")},
      {"STOCK_NUM", k.Get("BOND_NUM")}, {"STOCK_SUM", k.Get("BOND_AMOUNT")}, {"SJRATIO", k.Get("ACTUAL_RATIO")},
      {"FIRST_SUM", k.Get("HG_CHENGJIAO")}, {"BQJSLX", k.Get("INTEREST")}, {"DQJS_SUM", k.Get("SETTLE_AMOUNT")},
      {"ZHGSUPPNAME", k.Get("B_COMPANY")}, {"ZHGTRADER", k.Get("B_TRADER")}, {"ZHGACCOUNT", k.Get("B_ACCOUNTID")},
      {"ZHGPBU", k.Get("B_FIRMID")}, {"YHGSUPPNAME", k.Get("S_COMPANY")}, {"YHGTRADER", k.Get("S_TRADER")},
      {"YHGACCOUNT", k.Get("S_ACCOUNTID")}, {"YHGPBU", k.Get("S_FIRMID")}, {"HG_ACTUAL_DATE", k.Get("TAKE_DATE")},
      {"MEMO", k.Get("MEMO")}, {"ACCOUNTNAME", k.Get("ACCOUNTNAME")}, {"RESULT", result}, {"CAPTION", cause}};
  for (const auto& [column, value] : values) r[column] = value;
  for (const auto& [column, value] : terms.values) r[column] = value;
  s.Add(kDeals, r);
  // a leg that settled is a deal of its day in both sides' statements, the first settled on
  // the contract's first settlement day, the second on its own
  if (result != "成功") return;
  contracts::RepoLeg leg;
  leg.code = k.Get("BOND_ID");
  leg.quantity = std::atoll(k.Get("BOND_NUM").c_str());
  leg.day = r["DATE"];
  leg.time = r["TIME"];
  leg.settles = first ? k.Get("EXEC_DATE") : r["DATE"];
  leg.first = first;
  leg.repo = {k.Get("B_COMPANYID"), k.Get("B_TRADER"), k.Get("B_ACCOUNTID")};
  leg.reverse = {k.Get("S_COMPANYID"), k.Get("S_TRADER"), k.Get("S_ACCOUNTID")};
  contracts::AddLegStatement(s, leg);
}

void RegisterRepoTradeCommands(Exchange& server) {
  AddFamilies(server.State());
  RestateBook(server.State());
  QuerySpec own;
  own.command = "3119";
  own.path = "QueryServlet";
  own.table = kTable;
  own.reply = kListColumns;
  own.sessionTraderColumn = "ZHG_TRADERID";
  RegisterListQuery(server, own);

  server.RegisterCommand(
      "2007",
      [](Call& c) {
        const Trader* me = c.session ? c.session->trader : nullptr;
        if (!me) return Reply::AppError("E2007", "无此交易员");
        std::vector<std::string> records;
        c.server.WithTable(kTable, [&](Table* t) {
          if (!t) return;
          for (const auto& row : t->rows)
            if (Trim(t->Value(row, "YHG_TRADERNAME")) == me->id && Trim(t->Value(row, "HG_STATUS")) == "0")
              records.push_back(InboxRecord(RecordOf(*t, row), false));
        });
        return Reply::Text(Join(records, '^'));
      },
      "QueryServlet");
  server.RegisterQuery("3120", DeclarationPage, "QueryServlet");

  QuerySpec intentions;
  intentions.command = "3117";
  intentions.path = "QueryServlet";
  intentions.table = kIntentions;
  intentions.reply = kIntentionList;
  intentions.sessionTraderColumn = "HG_TRADER_CODE";
  server.RegisterCommand(
      "3117",
      [intentions](Call& c) {
        // The list is asked both with and without the closing "~".
        Call bare{c.server, c.request, c.session, "3117"};
        return ListReply(intentions, bare);
      },
      "QueryServlet");
  server.RegisterCommand("1140", Intend, "QuoteServlet");
  server.RegisterCommand("1141", Withdraw, "QuoteServlet");
  QuerySpec market;
  market.command = "3118";
  market.path = "QueryServlet";
  market.table = kIntentions;
  market.reply = {"HG_ORDERNO", "HG_DAY",      "HG_TIME",      "DIR",          "HG_TERM",        "HG_BOND",
                  "HG_BOND_NAME", "HG_RATE",   "HG_CAPITAL",   "HG_NUM",       "HG_RATIO",       "HG_FRISTJE",
                  "HG_FIRSTDATE", "HG_ENDDATE", "HG_BEGINDATE", "HG_SUPP_NAME", "HG_TRADER_CODE", "HG_STATUS",
                  "HG_MEMO"};
  market.fields = {{RequestField::Page, ""},
                   {RequestField::Rows, ""},
                   {RequestField::Participant, "PARTICIPANT"},
                   {RequestField::Equal, "HG_BOND"},
                   {RequestField::Equal, "HG_STATUS"},
                   {RequestField::DateFrom, "DAY"},
                   {RequestField::DateTo, "DAY"}};
  RegisterPagedQuery(server, market);
  server.RegisterQuery("3128", DealQuery, "QueryServlet");
  server.RegisterCommand("1142", [](Call& c) { return Declare(c, kNegotiated); }, "QuoteServlet");
  server.RegisterCommand("1143", [](Call& c) { return Cancel(c, kNegotiated, "1143"); }, "QuoteServlet");
  server.RegisterCommand("1144", [](Call& c) { return Answer(c, kNegotiated, "1144", true); }, "QuoteServlet");
  server.RegisterCommand("1145", [](Call& c) { return Answer(c, kNegotiated, "1145", false); }, "QuoteServlet");

  QuerySpec reits = own;
  reits.command = "3197";
  reits.table = kReits.table;
  reits.reply = kListColumns;
  reits.reply.insert(reits.reply.end() - 1, "TIME_LIMIT");
  RegisterListQuery(server, reits);
  server.RegisterCommand("1246", [](Call& c) { return Declare(c, kReits); }, "QuoteServlet");
  server.RegisterCommand("1247", [](Call& c) { return Cancel(c, kReits, "1247"); }, "QuoteServlet");
  server.RegisterCommand("1248", [](Call& c) { return Answer(c, kReits, "1248", true); }, "QuoteServlet");
  server.RegisterCommand("1249", [](Call& c) { return Answer(c, kReits, "1249", false); }, "QuoteServlet");
}

}  // namespace exsim
