// exsim: tri-party repo negotiated trades, from the tables sfdeclarations (the declarations,
// the 27 list fields and the parties' firms, the request number and the counts of the confirm
// record) and sfdedicated (the dedicated accounts of each firm).
//   3143: the session's firm's declarations, the 27 fields, no count header.
//   1172: a declaration (19 fields, each closed by "~"): the account one of the firm's
//         dedicated accounts (else "!!!"), the counterparty trader a known one, the basket and
//         bond counts those of their lists; the counterparty's traders get a "B" add of the
//         24 confirm fields on 2007.
//   1173: cancel of an own declaration by HG_ORDERNO~; 1174 (unit~account~REQUESTNO~dir~
//         pledgee~~~~) and 1175 (REQUESTNO~): the answer of the counterparty's firm. Each
//         pushes "B~D~" + REQUESTNO to the counterparty's traders.
// And the intention quotes of the table sfintentions (13 fields and the quoting firm):
//   3141, "3141~": the session's firm's quotes, no count header.
//   1170: dir~rate~term~amount~term~account~unit~count~baskets~~: the account one of the
//         firm's dedicated accounts for "B", of the trader's accounts otherwise (else "!!!");
//         every terminal's intention board gets the quote ("b~A~" on 2021).
//   1171: HG_ORDERNO~ of an own quote not yet withdrawn, withdrawn (status "3"); it leaves
//         the boards ("b~D~" on 2021).
// The credit lines (table sfcreditlines, 11 fields) and credit applications (sfcreditrequests,
// 10 fields, the granting firm in PPCOMPANY, STATUS the application's status), the
// applications a family of the business state:
//   3158 "A~": the lines in which the session's firm is the credited or the granting party.
//   3150 "~": the session's firm's own applications that wait for their answer.
//   1202 A~code~name~: an application to the granting participant code; its traders get an
//         "E" add of the 10 fields on 2022 (again at their login while it waits). 1203
//         ORDERNO~: an own waiting application withdrawn.
//   1204 / 1205 ORDERNO~: an application addressed to the firm confirmed (a credit line
//         follows) or rejected. 1203 to 1205 push "E~D~" + ORDERNO to the granting firm. A
//         scenario counterparty's firm grants an application to it after its answer delay.
//   1206 code~name~: a credit line granted; 1207 ORDERNO~: an own grant cancelled. An unknown
//         participant code is refused.
// A confirmed declaration settles its first leg: a result of type "23" in 3165.
// The tri-party queries, page by page with a count header (request page~rows~...~):
//   3142 participant~status~from~to~ on sfintentquery (the days before) and sfintentions as
//         they stand (13 fields).
//   3144 side1~side2~~status~from~to~ on sfdeclquery (30 fields); 3157
//         side1~side2~bond~deal no~from~to~type~ on sfdeals (27 fields). A role that may name
//         other participants filters by the repo and the reverse-repo side; any other sees its
//         own firm's rows, the named participant being the other side.
#include <algorithm>
#include <map>

#include "repo_commands.h"
#include "contracts.h"
#include "figures.h"
#include "posttrade.h"
#include "sfqueries.h"

namespace exsim {

namespace {

const std::vector<std::string> kListFields = {
    "HG_ORDERNO",   "HG_DATE",        "DIR",         "DATELIMIT",   "RATIO",        "HG_FIRSTDATE", "HG_ENDDATE",
    "HG_BEGINDATE", "TAKE_DATE",      "ZHGSETTLE",   "ZHG_SUPPNAME", "ZHG_TRADERNAME", "ZHG_ACCOUNT", "ZHG_PBU",
    "ZHG_NAME",     "INVESTER",       "PRODUCTER",   "LIMIT",       "YHG_SUPPNAME", "YHG_TRADERNAME", "HG_MEMO",
    "DEAL",         "MATURITY",       "INTEREST",    "SF_BASKET",   "COMBINATION",  "HG_STATUS"};
// The confirm record of the counterparty's inbox, by the declaration's columns.
const std::vector<std::string> kConfirmFields = {
    "DIR",       "RATIO",      "DATELIMIT", "ZHG_TRADERNAME", "ZHG_SUPPNAME", "HG_FIRSTDATE", "HG_ENDDATE",
    "HG_BEGINDATE", "TAKE_DATE", "ZHGSETTLE", "DEAL",         "MATURITY",     "INTEREST",     "ZHG_NAME",
    "INVESTER",  "PRODUCTER",  "LIMIT",     "BKT_COUNT",      "SF_BASKET",    "HG_RECORD_NUM", "COMBINATION",
    "HG_MEMO",   "HG_ORDERNO", "REQUESTNO"};

const AnsiString kServlet = "QuoteServlet";

std::string RowText(const Table& t, const std::vector<AnsiString>& row, const std::vector<std::string>& cols) {
  std::vector<std::string> f;
  for (const auto& c : cols) f.push_back(t.Value(row, c));
  return Join(f, '~');
}

Reply Refuse(const char* command, const AnsiString& message) { return Reply::AppError(std::string("E") + command, message); }

// The rows of a table whose firm column is the session's firm, in reply fields, no count header.
Reply FirmList(Call& c, const char* command, const std::string& table, const std::string& firmColumn,
               const std::vector<std::string>& fields) {
  const Trader* trader = c.session ? c.session->trader : nullptr;
  if (!trader) return Refuse(command, "无此交易员");
  AnsiString text;
  c.server.WithTable(table, [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      if (t->Value(row, firmColumn) != trader->participant) continue;
      if (!text.empty()) text += '^';
      text += RowText(*t, row, fields);
    }
  });
  return Reply::Text(text);
}

const char kFamily[] = "triparty";

// The firm's dedicated tri-party account of that number (table sfdedicated); empty when none.
Record DedicatedAccount(Exchange& server, const AnsiString& firm, const AnsiString& account) {
  Record found;
  server.WithTable("sfdedicated", [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows)
      if (t->Value(row, "PARTICIPANT") == firm && t->Value(row, "ACCOUNT") == account) found = RecordOf(*t, row);
  });
  return found;
}

const std::vector<std::string> kDeclarationColumns = {
    "HG_ORDERNO",  "HG_DATE",        "DIR",          "DATELIMIT",   "RATIO",        "HG_FIRSTDATE", "HG_ENDDATE",
    "HG_BEGINDATE", "TAKE_DATE",     "ZHGSETTLE",    "ZHG_SUPPNAME", "ZHG_TRADERNAME", "ZHG_ACCOUNT", "ZHG_PBU",
    "ZHG_NAME",    "INVESTER",       "PRODUCTER",    "LIMIT",       "YHG_SUPPNAME", "YHG_TRADERNAME", "HG_MEMO",
    "DEAL",        "MATURITY",       "INTEREST",     "SF_BASKET",   "COMBINATION",  "HG_STATUS",    "ZHG_FIRM",
    "YHG_FIRM",    "REQUESTNO",      "BKT_COUNT",    "HG_RECORD_NUM", "YHG_ACCOUNT", "YHG_PBU",      "YHG_NAME",
    "YHG_INVESTER", "USER_NAME"};
const contracts::FigureColumns kDeclarationFigures = {
    {"RATIO"}, {"DEAL", "MATURITY", "INTEREST"}, {"DATELIMIT", "TAKE_DATE"}};

// A negotiated declaration completed from its terms (the declaring trader, account and unit,
// the counterparty trader, the direction, rate, term, amount, baskets and bonds, its time):
// its first settlement on its day, the maturity and its settlement day, the days held, the
// interest and the maturity amount (where not given), both firms and their names, the declaring
// and, once answered, the answering dedicated account's names, the counts of baskets and bonds,
// its figures written as every view shows them. The same for a declaration of the run and one
// the scenario states.
void CompleteDeclaration(BusinessState& s, Record& d) {
  auto fill = [&](const std::string& column, const AnsiString& value) {
    if (d.Get(column).empty()) d[column] = value;
  };
  fill("HG_FIRSTDATE", d.Get("HG_DATE").substr(0, 10));
  contracts::FillTerms(d, {"HG_FIRSTDATE", "DATELIMIT", "HG_ENDDATE", "HG_BEGINDATE", "TAKE_DATE", "DEAL", "RATIO",
                           "INTEREST", "MATURITY"});
  for (const bool declaring : {true, false}) {
    const std::string p = declaring ? "ZHG_" : "YHG_";
    const Trader* t = s.TraderById(d.Get(p + "TRADERNAME"));
    if (!t) continue;
    fill(p + "FIRM", t->participant);
    fill(p + "SUPPNAME", s.ParticipantName(t->participant));
    if (d.Get(p + "ACCOUNT").empty()) continue;
    const Record dedicated = DedicatedAccount(s.server(), t->participant, d.Get(p + "ACCOUNT"));
    fill(p + "NAME", dedicated.Get("NAME"));
    fill(declaring ? "INVESTER" : "YHG_INVESTER", dedicated.Get("INVESTOR"));
    if (declaring) {
      fill("PRODUCTER", dedicated.Get("PRODUCT"));
      fill("LIMIT", dedicated.Get("LIMIT"));
    }
  }
  auto count = [](const AnsiString& list, char separator) {
    long n = 0;
    for (const std::string& item : Split(list, separator)) n += Trim(item).empty() ? 0 : 1;
    return std::to_string(n);
  };
  fill("BKT_COUNT", count(d.Get("SF_BASKET"), ','));
  fill("HG_RECORD_NUM", count(d.Get("COMBINATION"), '*'));
  contracts::WriteFigures(d, kDeclarationFigures);
}

const contracts::FigureColumns kContractFigures = {
    {"HG_RATE"}, {"HG_CHENGJIAO", "SETTLE_AMOUNT", "INTEREST", "ALLVALUE"}, {"HG_TERM", "TAKE_DATE"}};

const std::vector<std::string> kDealColumns = {
    "TYPE",        "EXECNO",      "DATE",       "TIME",       "RATE",         "DATELIMIT",   "HGEND_DATE",
    "HG_FIRSTDATE", "HG_BEGINDATE", "FIRST_SUM", "BQJSLX",     "DQJS_SUM",     "ZHGSUPPNAME", "ZHGTRADER",
    "ZHGACCOUNT",  "ZHGPBU",      "YHGSUPPNAME", "YHGTRADER", "YHGACCOUNT",   "YHGPBU",      "HG_ACTUAL_DATE",
    "MEMO",        "BASKET",      "ACCOUNTNAME", "INVESTORNAME", "NACCOUNTNAME", "NINVESTORNAME", "ZHG_FIRM",
    "YHG_FIRM",    "DAY",         "BOND"};

}  // namespace

void AddContractDeal(BusinessState& s, const Record& k, const AnsiString& type, const AnsiString& when) {
  const bool first = type == "1";
  const std::string now = when.empty() ? AnsiString(s.Clock().NowIso()) : when;
  Record r;
  r["TYPE"] = type;
  r["EXECNO"] = k.Get("EXEC_NO");
  r["DATE"] = first ? k.Get("EXEC_DATE") : AnsiString(now.substr(0, 10));
  r["TIME"] = first ? k.Get("TIME") : AnsiString(now.substr(11));
  r["DAY"] = contracts::CompactDay(r["DATE"]);
  r["RATE"] = k["HG_RATE"];
  r["DATELIMIT"] = k["HG_TERM"];
  r["HGEND_DATE"] = k["MATURITY_DATE"];
  r["HG_FIRSTDATE"] = k["EXEC_DATE"];
  r["HG_BEGINDATE"] = k["END_DATE"];
  r["FIRST_SUM"] = k["HG_CHENGJIAO"];
  r["BQJSLX"] = k["INTEREST"];
  r["DQJS_SUM"] = k["SETTLE_AMOUNT"];
  for (const bool repo : {true, false}) {
    const std::string p = repo ? "ZHG" : "YHG", c = repo ? "B_" : "S_";
    r[p + "SUPPNAME"] = k[c + "COMPANY"];
    r[p + "TRADER"] = k[c + "TRADER"];
    r[p + "ACCOUNT"] = k[c + "ACCOUNTID"];
    r[p + "PBU"] = k[c + "FIRMID"];
    r[p + "_FIRM"] = k[c + "COMPANYID"];
    r[repo ? "ACCOUNTNAME" : "NACCOUNTNAME"] = k[c + "NAME"];
    r[repo ? "INVESTORNAME" : "NINVESTORNAME"] = k[c + "INVESTOR"];
  }
  r["HG_ACTUAL_DATE"] = k["TAKE_DATE"];
  r["MEMO"] = k["OLDMEMO"];
  r["BASKET"] = k["BASKET"];
  r["BOND"] = Trim(Split(k.Get("INFO"), '`')[0]);
  s.Add("sfdeals", r);
  AddLegStatements(s, k, first, first ? AnsiString(k.Get("EXEC_DATE") + " " + k.Get("TIME")) : AnsiString(now));
}

void AddLegStatements(BusinessState& s, const Record& k, bool first, const AnsiString& when) {
  for (const std::string& item : Split(k.Get("INFO"), '*')) {
    const std::vector<std::string> v = Split(item, '`');  // code`quantity`account`value
    if (v.size() < 2) continue;
    contracts::RepoLeg leg;
    leg.code = Trim(v[0]);
    leg.quantity = std::atoll(v[1].c_str());
    leg.day = when.substr(0, 10);
    leg.time = when.size() > 11 ? when.substr(11) : AnsiString();
    leg.settles = first ? k.Get("EXEC_DATE") : leg.day;
    leg.first = first;
    leg.repo = {k.Get("B_COMPANYID"), k.Get("B_TRADER"), k.Get("B_ACCOUNTID")};
    leg.reverse = {k.Get("S_COMPANYID"), k.Get("S_TRADER"), k.Get("S_ACCOUNTID")};
    contracts::AddLegStatement(s, leg);
  }
}

namespace {

// What a contract made on the day it was dealt: its first settlement, the repo amount, at the
// time it was dealt; its deal in the deal query, with both sides' rows of its day's deal
// statement.
void Dealt(BusinessState& s, const Record& k) {
  Record when;
  when["DAY"] = contracts::CompactDay(k.Get("EXEC_DATE"));
  when["SETTLE_FIRST"] = when["SETTLE_END"] = k.Get("EXEC_DATE") + " " + k.Get("TIME");
  AddSettlement(s, "23", k, k["HG_CHENGJIAO"], when);
  AddContractDeal(s, k, "1");
}

// The open contract (sfcontracts) a confirmed declaration makes at a time (yyyy-mm-dd
// hh:mm:ss), with what it made that day; the contract as stored. The repo party is the
// declarer of a "B" declaration, the answering side of an "S" one.
Record MakeContract(BusinessState& s, const Record& d, const AnsiString& when) {
  const bool declarerRepo = d.Get("DIR") != "S";
  auto side = [&](bool repo, const char* what) {
    static const std::map<std::string, std::pair<const char*, const char*>> columns = {
        {"FIRM", {"ZHG_FIRM", "YHG_FIRM"}},          {"TRADER", {"ZHG_TRADERNAME", "YHG_TRADERNAME"}},
        {"ACCOUNT", {"ZHG_ACCOUNT", "YHG_ACCOUNT"}}, {"UNIT", {"ZHG_PBU", "YHG_PBU"}}};
    const auto& c = columns.at(what);
    return d[repo == declarerRepo ? c.first : c.second];
  };
  long long deal = 0;
  // A deal number no deal and no open contract has yet.
  s.WithTable("sfdeals", [&](Table& t) { deal = BusinessState::NextNumber(t, "EXECNO", 81001); });
  s.WithTable("sfcontracts", [&](Table& t) { deal = BusinessState::NextNumber(t, "EXEC_NO", deal); });
  AnsiString info;
  double collateral = 0;  // the value of the collateral, as the scenario's contracts state it
  for (const std::string& item : Split(d["COMBINATION"], '*')) {
    std::vector<std::string> v = Split(item, '`');  // code, name, quantity, price, value
    if (Trim(item).empty()) continue;
    v.resize(5);
    info += v[0] + "`" + v[2] + "`" + side(true, "ACCOUNT") + "`" + v[4] + "*";
    collateral += std::atof(Trim(v[4]).c_str());
  }
  Record k;
  k["EXEC_DATE"] = when.substr(0, 10);
  k["TIME"] = when.size() > 11 ? when.substr(11) : AnsiString();
  k["EXEC_NO"] = std::to_string(deal);
  k["HG_RATE"] = d["RATIO"];
  k["MATURITY_DATE"] = d["HG_ENDDATE"];
  k["END_DATE"] = d["HG_BEGINDATE"];
  k["HG_TERM"] = d["DATELIMIT"];
  k["TAKE_DATE"] = d["TAKE_DATE"];
  k["HG_CHENGJIAO"] = d["DEAL"];
  k["SETTLE_AMOUNT"] = d["MATURITY"];
  k["INTEREST"] = d["INTEREST"];
  for (const bool repo : {true, false}) {
    const std::string p = repo ? "B_" : "S_";
    k[p + "COMPANYID"] = side(repo, "FIRM");
    k[p + "TRADER"] = side(repo, "TRADER");
    k[p + "ACCOUNTID"] = side(repo, "ACCOUNT");
    k[p + "FIRMID"] = side(repo, "UNIT");
  }
  k["ZHGSETTLE"] = d["ZHGSETTLE"];
  k["BASKET"] = d["SF_BASKET"];
  k["ALLVALUE"] = figure::Yuan(collateral);
  k["INFO"] = info;
  k["OLDMEMO"] = d["HG_MEMO"];
  // the pledgee: as the confirmation named it, else as declared, else the reverse-repo side
  k["USER_NAME"] = !d.Get("USER_NAME").empty() ? d.Get("USER_NAME") : s.ParticipantName(side(false, "FIRM"));
  CompleteContract(s, k);
  s.Add("sfcontracts", k);
  Dealt(s, k);
  return k;
}

// A confirmed declaration of the run: its contract, and the market's tri-party deal (2023).
void Conclude(BusinessState& s, const Record& d, const Trader&) {
  const Record k = MakeContract(s, d, s.Clock().NowIso());
  // the market window's tri-party deals: time~bond~name~rate~term~amount~number~kind
  const AnsiString bond = Trim(Split(k.Get("INFO"), '`')[0]);
  AnsiString time = k.Get("TIME");
  time.erase(std::remove(time.begin(), time.end(), ':'), time.end());
  s.ToAll(2023, Join({time, bond, s.SecurityName(bond), k["HG_RATE"], k["HG_TERM"], k["HG_CHENGJIAO"], k["EXEC_NO"], "1"},
                     '~'));
}

// The scenario's contracts, completed as the run's are, each with what it made on its day; then
// the scenario's declarations, completed as the run's are, a confirmed one with the contract it
// made. The deals and the settlement results are the exchange's own: the scenario writes none.
void RestateBook(BusinessState& s) {
  if (s.Restated()) return;  // stated at an earlier start on this scenario
  contracts::Restate(s, "sfdeals", kDealColumns, [](const Record&) { return std::nullopt; });
  contracts::Restate(s, "sfsettleresults", SettlementColumns(), [](const Record&) { return std::nullopt; });
  contracts::Restate(s, "sfcontracts", TriPartyContractColumns(), [&](const Record& stated) {
    Record k = stated;
    // the pledged bonds at their guarantee values, and their total
    double total = 0;
    k["INFO"] = ValuedCollateral(s, k.Get("INFO"), total);
    k["ALLVALUE"] = figure::Yuan(total);
    CompleteContract(s, k);
    Dealt(s, k);
    return std::optional<Record>(k);
  });
  contracts::Restate(s, "sfdeclarations", kDeclarationColumns, [&](const Record& stated) {
    Record d = stated;
    CompleteDeclaration(s, d);
    if (d.Get("HG_STATUS") == status::Confirmed) MakeContract(s, d, d.Get("HG_DATE"));
    return std::optional<Record>(d);
  });
}

}  // namespace

const std::vector<std::string>& TriPartyContractColumns() {
  static const std::vector<std::string> columns = {
      "OPS",         "OLDMEMO",     "EXEC_DATE",   "TIME",        "EXEC_NO",      "HG_RATE",     "MATURITY_DATE",
      "END_DATE",    "HG_TERM",     "TAKE_DATE",   "HG_CHENGJIAO", "SETTLE_AMOUNT", "INTEREST",  "B_COMPANYID",
      "B_COMPANY",   "B_TRADER",    "B_ACCOUNTID", "B_FIRMID",    "B_NAME",       "B_INVESTOR",  "B_PRODUCTOR",
      "B_LIMIT",     "S_COMPANYID", "S_COMPANY",   "S_TRADER",    "S_ACCOUNTID",  "S_FIRMID",    "S_NAME",
      "S_INVESTOR",  "S_PRODUCTOR", "S_LIMIT",     "USER_NAME",   "ZHGSETTLE",    "CODE",        "BASKET",
      "ALLVALUE",    "INFO",        "MATURE_STATUS", "OPERATE_TYPE", "STATE"};
  return columns;
}

AnsiString BasketDiscount(BusinessState& s, const AnsiString& code) {
  const std::vector<AnsiString>* bond = s.Security(code);
  const auto baskets = s.server().scenario().initParts.find(15);
  if (bond && bond->size() > 19 && !Trim((*bond)[19]).empty() && baskets != s.server().scenario().initParts.end())
    for (const std::string& basket : Split(baskets->second, '^'))
      if (const std::vector<std::string> b = Split(basket, '~'); b.size() > 2 && Trim(b[1]) == Trim((*bond)[19]))
        return Trim(b[2]);
  return "0";
}

double GuaranteeValue(BusinessState& s, const AnsiString& code, long long quantity) {
  const std::vector<AnsiString>* bond = s.Security(code);
  if (!bond || bond->size() < 21) return 0;
  const double valuation = std::atof(Trim((*bond)[20]).c_str());
  const double discount = std::atof(BasketDiscount(s, code).c_str());
  return (1 - discount * 0.01) * (static_cast<double>(quantity) * valuation * 10);
}

AnsiString ValuedCollateral(BusinessState& s, const AnsiString& info, double& total) {
  AnsiString items;
  total = 0;
  for (const std::string& item : Split(info, '*')) {
    if (Trim(item).empty()) continue;
    std::vector<std::string> v = Split(item, '`');
    v.resize(4);
    const double value = GuaranteeValue(s, Trim(v[0]), std::atoll(Trim(v[1]).c_str()));
    v[3] = figure::Yuan(value);
    total += std::atof(v[3].c_str());
    items += Join(v, '`') + "*";
  }
  return items;
}

void CompleteContract(BusinessState& s, Record& k) {
  auto fill = [&](const std::string& column, const AnsiString& value) {
    if (k.Get(column).empty()) k[column] = value;
  };
  contracts::FillTerms(k, contracts::kContractTerms);
  for (const std::string side : {"B_", "S_"}) {
    fill(side + "COMPANY", s.ParticipantName(k.Get(side + "COMPANYID")));
    const Record dedicated = DedicatedAccount(s.server(), k.Get(side + "COMPANYID"), k.Get(side + "ACCOUNTID"));
    fill(side + "NAME", dedicated.Get("NAME"));
    fill(side + "INVESTOR", dedicated.Get("INVESTOR"));
    fill(side + "PRODUCTOR", dedicated.Get("PRODUCT"));
    fill(side + "LIMIT", dedicated.Get("LIMIT"));
  }
  fill("CODE", "JS" + k.Get("EXEC_NO"));
  fill("MATURE_STATUS", contracts::MaturityStatus(k.Get("MATURITY_DATE"), s.Clock().Today()));
  fill("OPERATE_TYPE", "0");
  contracts::WriteFigures(k, kContractFigures);
}

namespace {

void AddFamily(BusinessState& state) {
  DeclarationFamily f;
  f.name = kFamily;
  f.table = "sfdeclarations";
  f.number = "HG_ORDERNO";
  f.key = "REQUESTNO";
  f.status = "HG_STATUS";
  f.declarer = "ZHG_TRADERNAME";
  f.answerer = "YHG_TRADERNAME";
  f.firmWide = true;
  f.inbox = 'B';
  // the answering side's inbox carries its own direction, the opposite of the declarer's: the
  // confirm form shows and sends the direction as it stands (a lender sees and sends 逆回购)
  f.inboxRecord = [](BusinessState&, const Record& d) {
    Record answering = d;
    answering["DIR"] = d.Get("DIR") == "S" ? "B" : "S";
    return RecordText(answering, kConfirmFields);
  };
  f.concluded = Conclude;
  f.counterpartyValues = [](BusinessState& s, const Record&, const Trader& t) {
    Record v;
    s.server().WithTable("sfdedicated", [&](Table* table) {
      if (!table) return;
      for (const auto& row : table->rows)
        if (v.values.empty() && table->Value(row, "PARTICIPANT") == t.participant) {
          v["YHG_ACCOUNT"] = table->Value(row, "ACCOUNT");
          v["YHG_PBU"] = table->Value(row, "UNIT");
          v["YHG_NAME"] = table->Value(row, "NAME");
          v["YHG_INVESTER"] = table->Value(row, "INVESTOR");
        }
    });
    return v;
  };
  state.AddFamily(std::move(f));
}

Reply Declare(Call& c) {
  const Trader* trader = c.session ? c.session->trader : nullptr;
  if (!trader) return Refuse("1172", "无此交易员");
  BusinessState& s = c.server.State();
  std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() < 19) return Refuse("1172", "申报数据个数错误");
  for (auto& v : f) v = Trim(v);
  const Trader* other = s.TraderById(f[3]);
  if (!other) return Refuse("1172", "对手方交易员不存在");
  if (other->participant == trader->participant) return Refuse("1172", "对手方不能是本方");
  // The dedicated account must be one of the declaring firm's.
  const Record dedicated = DedicatedAccount(c.server, trader->participant, f[4]);
  if (dedicated.values.empty()) return Refuse("1172", "三方回购专用账户不存在");
  if (!contracts::SettlesOnBusinessDay(f[6])) return Refuse("1172", "首次结算日不是交易日");
  if (!contracts::SettlesOnBusinessDay(f[8])) return Refuse("1172", "到期结算日不是交易日");
  std::vector<std::string> baskets = Split(f[15], ',');
  if (!baskets.empty() && baskets.back().empty()) baskets.pop_back();
  if (baskets.empty() || std::to_string(baskets.size()) != f[14]) return Refuse("1172", "篮子数据错误");
  std::string combination;
  int bonds = 0;
  for (const auto& item : Split(f[17], '*')) {
    if (Trim(item).empty()) continue;
    std::vector<std::string> v = Split(item, '`');
    if (v.size() < 4) return Refuse("1172", "质押券数据错误");
    combination += Trim(v[0]) + "`" + s.SecurityName(Trim(v[0])) + "`" + Trim(v[1]) + "`" + Trim(v[2]) + "`" +
                   Trim(v[3]) + "*";
    ++bonds;
  }
  if (std::to_string(bonds) != f[16] || bonds > 3) return Refuse("1172", "质押券数据错误");
  Record d;
  d["HG_DATE"] = s.Clock().NowIso();
  d["DIR"] = f[0];
  d["RATIO"] = f[1];
  d["DATELIMIT"] = f[2];
  d["YHG_TRADERNAME"] = f[3];
  d["ZHG_ACCOUNT"] = f[4];
  d["ZHG_PBU"] = f[5];
  // The dates as every tri-party table keeps them, yyyy-mm-dd.
  d["HG_FIRSTDATE"] = post::DashedDate(f[6]);
  d["HG_ENDDATE"] = post::DashedDate(f[7]);
  d["HG_BEGINDATE"] = post::DashedDate(f[8]);
  d["DEAL"] = f[9];
  d["MATURITY"] = f[10];
  d["INTEREST"] = f[11];
  d["TAKE_DATE"] = f[12];
  d["ZHGSETTLE"] = f[13];
  d["BKT_COUNT"] = f[14];
  d["SF_BASKET"] = f[15];
  d["HG_RECORD_NUM"] = f[16];
  d["COMBINATION"] = combination;
  d["HG_MEMO"] = f[18];
  d["ZHG_SUPPNAME"] = s.ParticipantName(trader->participant);
  d["ZHG_TRADERNAME"] = trader->id;
  d["ZHG_NAME"] = dedicated["NAME"];
  d["INVESTER"] = dedicated["INVESTOR"];
  d["PRODUCTER"] = dedicated["PRODUCT"];
  d["LIMIT"] = dedicated["LIMIT"];
  d["YHG_SUPPNAME"] = s.ParticipantName(other->participant);
  d["ZHG_FIRM"] = trader->participant;
  d["YHG_FIRM"] = other->participant;
  CompleteDeclaration(s, d);
  try {
    s.Declare(kFamily, d);
  } catch (const std::exception&) {
    return Refuse("1172", "无数据表sfdeclarations");
  }
  return Reply::Text("");
}

// 1173 HG_ORDERNO~: the declaring firm cancels; 1174 (unit~account~REQUESTNO~dir~pledgee~~~~)
// and 1175 (REQUESTNO~): the answer of the counterparty's firm. The declaration stays in both
// firms' lists with its new status.
Reply Settle(Call& c, const char* command) {
  const Trader* trader = c.session ? c.session->trader : nullptr;
  if (!trader) return Refuse(command, "无此交易员");
  BusinessState& s = c.server.State();
  std::vector<std::string> f = Split(c.request.msg, '~');
  for (auto& v : f) v = Trim(v);
  const std::string cmd = command;
  const size_t at = cmd == "1174" ? 2 : 0;
  if (f.size() <= at) return Refuse(command, "申报数据个数错误");
  AnsiString failure;
  if (cmd == "1173") {
    failure = s.Withdraw(kFamily, f[0], *trader);
  } else {
    Record values;
    if (cmd == "1174") {
      // the confirming side answers in its own direction, the opposite of the declarer's
      const std::optional<Record> d = s.Find(kFamily, f[at]);
      if (d && f.size() > 3 && !f[3].empty() && f[3] == d->Get("DIR")) return Refuse(command, "回购方向不符");
      const Record account = DedicatedAccount(c.server, trader->participant, f[1]);
      values["YHG_ACCOUNT"] = f[1];
      values["YHG_PBU"] = f[0];
      values["YHG_NAME"] = account["NAME"];
      values["YHG_INVESTER"] = account["INVESTOR"];
      // the pledgee the confirming side names, which the contract keeps
      if (f.size() > 4) values["USER_NAME"] = f[4];
    }
    failure = s.Answer(kFamily, f[at], *trader, cmd == "1174", values);
  }
  return failure.empty() ? Reply::Text("") : Refuse(command, failure);
}

const std::vector<std::string> kIntentionFields = {
    "HG_ORDERNO", "HG_DATE",  "HG_TIME", "DIR",          "HG_TERM",        "HG_RATE",  "HG_FRISTJE",
    "HG_ACCOUNT", "HG_FIRMID", "BASKET",  "HG_SUPP_NAME", "HG_TRADER_CODE", "HG_STATUS"};

// The intention board's record of a quote (channel 2021, kind "b"), as the boards show it.
AnsiString IntentionBoardRecord(const Record& q) {
  return RecordText(q, {"HG_SUPP_NAME", "HG_TRADER_CODE", "DIR", "HG_RATE", "HG_TERM", "HG_FRISTJE", "BASKET",
                        "HG_SUPP_NAME", "HG_ACCOUNT", "HG_FIRMID", "HG_ORDERNO"});
}

Reply Intend(Call& c) {
  const Trader* trader = c.session ? c.session->trader : nullptr;
  if (!trader) return Refuse("1170", "无此交易员");
  std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() < 9) return Refuse("1170", "申报数据个数错误");
  for (auto& v : f) v = Trim(v);
  bool own = false;
  if (f[0] == "B") {
    Table dedicated = c.server.GetTable("sfdedicated");
    for (const auto& row : dedicated.rows)
      own |= dedicated.Value(row, "PARTICIPANT") == trader->participant && dedicated.Value(row, "ACCOUNT") == f[5];
  } else {
    own = c.server.State().OwnAccount(*trader, f[5]);
  }
  if (!own) return Refuse("1170", "证券账户不存在");
  std::vector<std::string> baskets = Split(f[8], ',');
  if (!baskets.empty() && baskets.back().empty()) baskets.pop_back();
  if (baskets.empty() || std::to_string(baskets.size()) != f[7]) return Refuse("1170", "篮子数据错误");
  BusinessState& s = c.server.State();
  const std::string now = s.Clock().NowIso();
  // the rate as every view of the intentions writes it, to three places
  char* end = nullptr;
  const double rate = std::strtod(f[1].c_str(), &end);
  const AnsiString rateText = !f[1].empty() && end && *end == 0 ? figure::Rate(rate) : AnsiString(f[1]);
  Record q;
  const std::map<std::string, AnsiString> values = {
      {"HG_DATE", now.substr(0, 10)}, {"HG_TIME", now.substr(11)},  {"DIR", f[0]},
      {"HG_RATE", rateText},              {"HG_TERM", f[2]},           {"HG_FRISTJE", f[3].empty() ? "0" : f[3]},
      {"HG_ACCOUNT", f[5]},           {"HG_FIRMID", f[6]},         {"BASKET", f[8]},
      {"HG_SUPP_NAME", s.ParticipantName(trader->participant)},    {"HG_TRADER_CODE", trader->id},
      {"HG_STATUS", status::Waiting}, {"PARTICIPANT", trader->participant}};
  for (const auto& [col, v] : values) q[col] = v;
  try {
    q = s.Add("sfintentions", q, "HG_ORDERNO");
  } catch (const std::exception&) {
    return Refuse("1170", "无数据表sfintentions");
  }
  // Every terminal's intention board shows it.
  s.ToAll(2021, "b~A~" + IntentionBoardRecord(q));
  return Reply::Text("");
}

// 1171: an own quote withdrawn; it stays in the firm's list and the queries, withdrawn, and
// leaves the boards. A quote withdrawn before is refused.
Reply Withdraw(Call& c) {
  const Trader* trader = c.session ? c.session->trader : nullptr;
  if (!trader) return Refuse("1171", "无此交易员");
  const std::string key = Trim(Split(c.request.msg, '~').empty() ? "" : Split(c.request.msg, '~')[0]);
  BusinessState& s = c.server.State();
  AnsiString failure = "意向报价不存在";
  Record withdrawn;
  s.WithTable("sfintentions", [&](Table& t) {
    for (auto& row : t.rows) {
      if (t.Value(row, "HG_ORDERNO") != key || t.Value(row, "PARTICIPANT") != trader->participant) continue;
      if (Trim(t.Value(row, "HG_STATUS")) == status::Withdrawn) {
        failure = "申报状态不允许此操作";
        return;
      }
      post::Set(t, row, "HG_STATUS", status::Withdrawn);
      withdrawn = RecordOf(t, row);
      failure.clear();
      return;
    }
  });
  if (!failure.empty()) return Refuse("1171", failure);
  s.ToAll(2021, "b~D~" + IntentionBoardRecord(withdrawn));
  return Reply::Text("");
}

// The intention query's row of a quote of sfintentions.
Record IntentionAsQueried(const Record& q) {
  Record r;
  static const std::pair<const char*, const char*> same[] = {
      {"NO", "HG_ORDERNO"},     {"DATE", "HG_DATE"},      {"TIME", "HG_TIME"},         {"DIR", "DIR"},
      {"LIMIT_HUIGOU", "HG_TERM"}, {"RATE", "HG_RATE"},   {"FIRST_SUM", "HG_FRISTJE"}, {"ACCOUNT", "HG_ACCOUNT"},
      {"FIRMID", "HG_FIRMID"},  {"LANZI", "BASKET"},      {"SUPPNAME", "HG_SUPP_NAME"}, {"TRADERNAME", "HG_TRADER_CODE"},
      {"STATUS", "HG_STATUS"},  {"PARTICIPANT", "PARTICIPANT"}};
  for (const auto& [query, column] : same) r[query] = q[column];
  AnsiString day = q.Get("HG_DATE");
  day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
  r["DAY"] = day;
  return r;
}

const std::vector<std::string> kIntentionQueryFields = {"NO",      "DATE",   "TIME",  "DIR",      "LIMIT_HUIGOU",
                                                        "RATE",    "FIRST_SUM", "ACCOUNT", "FIRMID", "LANZI",
                                                        "SUPPNAME", "TRADERNAME", "STATUS"};

// 3142 page~rows~participant~status~from~to~: the quotes of the days before (sfintentquery) and
// those of sfintentions as they stand, of the participant (the session's own unless its role
// may name another; for such a role an empty item is every participant), in the status, on the
// days of the range; a count header, then the page.
Reply IntentionPage(Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Refuse("3142", "无此交易员");
  std::vector<std::string> f = Split(c.command.substr(std::min<size_t>(c.command.size(), 4)), '~');
  if (f.size() != 7 || !f.back().empty()) return Refuse("3142", "查询条件个数错误");
  for (auto& v : f) v = Trim(v);
  const long long page = std::max(1LL, std::atoll(f[0].c_str()));
  const long long rows = std::clamp(std::atoll(f[1].c_str()), 1LL, static_cast<long long>(kMaxRows));
  const bool any = MayNameOtherParticipants(me->role.empty() ? me->type : me->role);
  const std::string participant = any ? f[2] : std::string(me->participant);
  std::vector<std::string> lines;
  auto list = [&](const char* table, bool live) {
    c.server.WithTable(table, [&](Table* t) {
      if (!t) return;
      for (const auto& row : t->rows) {
        const Record r = live ? IntentionAsQueried(RecordOf(*t, row)) : RecordOf(*t, row);
        if (!participant.empty() && r.Get("PARTICIPANT") != participant) continue;
        if (!f[3].empty() && r.Get("STATUS") != f[3]) continue;
        const std::string day = r.Get("DAY");
        if ((!f[4].empty() && day < f[4]) || (!f[5].empty() && day > f[5])) continue;
        lines.push_back(RecordText(r, kIntentionQueryFields));
      }
    });
  };
  list("sfintentquery", false);
  list("sfintentions", true);
  return post::Page(lines, page, rows);
}

// ---- Credit lines and applications.

const std::vector<std::string> kCreditLineFields = {"TRADERID", "TRADER",        "COMPANYID", "COMPANY",
                                                    "PPTRADERID", "PPTRADER",    "PPCOMPANY", "PPCOMPANYNAME",
                                                    "ORDERNO",  "DATE",          "STATUS"};
const std::vector<std::string> kCreditRequestFields = {"TRADERID", "TRADER",   "COMPANY",   "COMPANYNAME",
                                                       "PPTRADERID", "PPTRADER", "PPCOMPANY", "PPCOMPANYNAME",
                                                       "DATE",     "ORDERNO"};
const char kCreditLines[] = "sfcreditlines";
const char kCreditRequests[] = "sfcreditrequests";
// The credit applications are a family of the business state: addressed to the granting firm
// (CP_TRADER one of its traders, a scenario counterparty where it has one), whose traders get
// the "E" record on 2022 and answer it; the applying firm withdraws it; every answer keeps the
// row with its status.
const char kCreditFamily[] = "triparty-credit";

std::vector<std::string> MsgFields(const Call& c, size_t n) {
  std::vector<std::string> f = Split(c.request.msg, '~');
  for (auto& v : f) v = Trim(v);
  if (f.size() < n) f.resize(n);
  return f;
}

Reply CreditLines(Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Refuse("3158", "无此交易员");
  AnsiString text;
  c.server.WithTable(kCreditLines, [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      // No other firm's lines reach a terminal.
      if (t->Value(row, "COMPANYID") != me->participant && t->Value(row, "PPCOMPANY") != me->participant) continue;
      if (!text.empty()) text += '^';
      text += RowText(*t, row, kCreditLineFields);
    }
  });
  return Reply::Text(text);
}

// 3150: the applications of the session's firm that wait for their answer.
Reply OwnApplications(Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Refuse("3150", "无此交易员");
  std::vector<std::string> out;
  c.server.WithTable(kCreditRequests, [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows)
      if (t->Value(row, "COMPANY") == me->participant && Trim(t->Value(row, "STATUS")) == status::Waiting)
        out.push_back(RowText(*t, row, kCreditRequestFields));
  });
  return Reply::Text(Join(out, '^'));
}

// A credit line of the granting firm's trader to the credited firm, numbered in ORDERNO.
void AddCreditLine(BusinessState& s, const Trader& granting, const AnsiString& creditedTrader,
                   const AnsiString& creditedTraderName, const AnsiString& credited) {
  Record line;
  const std::map<std::string, AnsiString> values = {
      {"TRADERID", creditedTrader}, {"TRADER", creditedTraderName}, {"COMPANYID", credited},
      {"COMPANY", s.ParticipantName(credited)}, {"PPTRADERID", granting.id}, {"PPTRADER", granting.name},
      {"PPCOMPANY", granting.participant}, {"PPCOMPANYNAME", s.ParticipantName(granting.participant)},
      {"DATE", s.Clock().TodayIso()}, {"STATUS", "1"}};
  for (const auto& [col, v] : values) line[col] = v;
  s.Add(kCreditLines, line, "ORDERNO");
}

void AddCreditFamily(BusinessState& state) {
  DeclarationFamily f;
  f.name = kCreditFamily;
  f.table = kCreditRequests;
  f.number = "ORDERNO";
  f.status = "STATUS";
  f.declarer = "TRADERID";
  f.answerer = "CP_TRADER";
  f.firmWide = true;
  f.inbox = 'E';
  f.channel = 2022;
  f.counterpartyConfirms = true;  // a scenario counterparty's firm grants what it is asked
  f.firstNumber = 5001;
  f.withdrawRefusal = "授信申请不存在";  // no longer open
  f.inboxRecord = [](BusinessState&, const Record& d) { return RecordText(d, kCreditRequestFields); };
  // A confirmed application is the credit line of the answering trader's firm.
  f.concluded = [](BusinessState& s, const Record& d, const Trader& granting) {
    AddCreditLine(s, granting, d.Get("TRADERID"), d["TRADER"], d.Get("COMPANY"));
  };
  state.AddFamily(std::move(f));
}

// 1203 (the applying firm withdraws), 1204 and 1205 (the granting firm confirms or rejects).
Reply Answer(Call& c, const char* command) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Refuse(command, "无此交易员");
  const AnsiString number = MsgFields(c, 1)[0];
  BusinessState& s = c.server.State();
  const std::string cmd = command;
  const AnsiString failure = cmd == "1203" ? s.Withdraw(kCreditFamily, number, *me)
                                           : s.Answer(kCreditFamily, number, *me, cmd == "1204");
  return failure.empty() ? Reply::Text("") : Refuse(command, failure);
}

// The trader of a firm an application is addressed to: a scenario counterparty where the firm
// has one (it answers by itself), else the firm's first trader.
const Trader* AddressedTrader(BusinessState& s, const AnsiString& firm) {
  const std::vector<const Trader*> traders = s.TradersOf(firm);
  for (const Trader* t : traders)
    if (BusinessState::Answers(*t)) return t;
  return traders.empty() ? nullptr : traders.front();
}

Reply Apply(Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Refuse("1202", "无此交易员");
  std::vector<std::string> f = MsgFields(c, 3);
  BusinessState& s = c.server.State();
  const Participant* granting = s.FindParticipant(f[1]);
  if (f[0] != "A" || !granting) return Refuse("1202", "授信债券交易参与人不存在");
  if (granting->id == me->participant) return Refuse("1202", "不能向本方申请授信");
  const Trader* addressed = AddressedTrader(s, granting->id);
  if (!addressed) return Refuse("1202", "授信债券交易参与人无交易员");
  Record application;
  const std::map<std::string, AnsiString> values = {
      {"TRADERID", me->id},          {"TRADER", me->name},
      {"COMPANY", me->participant},  {"COMPANYNAME", s.ParticipantName(me->participant)},
      {"PPCOMPANY", granting->id},   {"PPCOMPANYNAME", granting->name},
      {"DATE", s.Clock().TodayIso()}, {"CP_TRADER", addressed->id}};
  for (const auto& [col, v] : values) application[col] = v;
  try {
    s.Declare(kCreditFamily, application);
  } catch (const std::exception&) {
    return Refuse("1202", "无数据表sfcreditrequests");
  }
  return Reply::Text("");
}

Reply Grant(Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Refuse("1206", "无此交易员");
  std::vector<std::string> f = MsgFields(c, 2);
  BusinessState& s = c.server.State();
  const Participant* credited = s.FindParticipant(f[0]);
  if (!credited) return Refuse("1206", "被授信债券交易参与人不存在");
  if (credited->id == me->participant) return Refuse("1206", "不能向本方授信");
  try {
    AddCreditLine(s, *me, "", "", credited->id);
  } catch (const std::exception&) {
    return Refuse("1206", "无数据表sfcreditlines");
  }
  return Reply::Text("");
}

Reply CancelGrant(Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Refuse("1207", "无此交易员");
  const AnsiString number = MsgFields(c, 1)[0];
  bool found = false;
  c.server.State().WithTable(kCreditLines, [&](Table& t) {
    const auto before = t.rows.size();
    std::erase_if(t.rows, [&](const auto& row) {
      return !number.empty() && t.Value(row, "ORDERNO") == number && t.Value(row, "PPCOMPANY") == me->participant;
    });
    found = t.rows.size() != before;
  });
  return found ? Reply::Text("") : Refuse("1207", "授信不存在");
}

// ---- The paged queries of two sides.

}  // namespace

Reply SidesPage(Call& c, const SidesQuery& q) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Refuse(q.command, "无此交易员");
  std::vector<std::string> f = Split(c.command.substr(std::min<size_t>(c.command.size(), 4)), '~');
  if (f.size() != q.items + 3 || !f.back().empty()) return Refuse(q.command, "查询条件个数错误");
  for (auto& v : f) v = Trim(v);
  const long long page = std::max(1LL, std::atoll(f[0].c_str()));
  const long long rows = std::clamp(std::atoll(f[1].c_str()), 1LL, static_cast<long long>(kMaxRows));
  const bool any = MayNameOtherParticipants(me->role.empty() ? me->type : me->role);
  std::vector<std::string> out;
  long long total = 0;
  auto list = [&](const char* table, const std::function<Record(const Record&)>& view) {
    c.server.WithTable(table, [&](Table* t) {
      if (!t) return;
      for (const auto& row : t->rows) {
        const Record r = view ? view(RecordOf(*t, row)) : RecordOf(*t, row);
        auto v = [&](const std::string& col) { return r.Get(col); };
        const std::string repo = v("ZHG_FIRM"), reverse = v("YHG_FIRM");
        if (any) {
          if (!f[2].empty() && repo != f[2]) continue;
          if (!f[3].empty() && reverse != f[3]) continue;
        } else {
          if (repo != me->participant && reverse != me->participant) continue;
          const std::string other = repo == me->participant ? reverse : repo;
          if (!f[2].empty() && other != f[2]) continue;
        }
        bool ok = true;
        for (const SidesEqual& e : q.equal) {
          const std::string& value = f[e.item + 2];
          ok = ok && (value.empty() || (!e.any.empty() && value == e.any) || v(e.column) == value);
        }
        const std::string day = v("DAY");
        if (!day.empty() && !f[q.from + 2].empty() && day < f[q.from + 2]) ok = false;
        if (!day.empty() && !f[q.to + 2].empty() && day > f[q.to + 2]) ok = false;
        if (!ok) continue;
        if (total >= (page - 1) * rows && total < page * rows) out.push_back(RecordText(r, q.reply));
        ++total;
      }
    });
  };
  list(q.table, q.view);
  if (q.liveTable) list(q.liveTable, q.liveView);
  return Reply::Text(Pad10(total) + Join(out, '^'));
}

namespace {

// The declaration query is a view of the declarations, in the query's own column names.
Record DeclarationAsQueried(const Record& d) {
  Record q;
  const AnsiString when = d["HG_DATE"];
  q["NO"] = d["HG_ORDERNO"];
  q["DATE"] = when.substr(0, 10);
  q["TIME"] = when.size() > 11 ? when.substr(11) : AnsiString();
  q["DAY"] = when.size() >= 10 ? when.substr(0, 4) + when.substr(5, 2) + when.substr(8, 2) : AnsiString();
  static const std::pair<const char*, const char*> same[] = {
      {"DIR", "DIR"}, {"LIMIT_HUIGOU", "DATELIMIT"}, {"RATE", "RATIO"}, {"HGEND_DATE", "HG_ENDDATE"},
      {"TAKE_DATE", "TAKE_DATE"}, {"ZHGSETTLE", "ZHGSETTLE"}, {"MONEY", "DEAL"}, {"MATURITY", "MATURITY"},
      {"INTEREST", "INTEREST"}, {"BASKET", "SF_BASKET"}, {"STOCK_CODE", "COMBINATION"}, {"ZHGSUPPNAME", "ZHG_SUPPNAME"},
      {"ZHGTRADER", "ZHG_TRADERNAME"}, {"ZHGACCOUNT", "ZHG_ACCOUNT"}, {"ZHGPBU", "ZHG_PBU"}, {"ZHGNAME", "ZHG_NAME"},
      {"ZHGINVESTER", "INVESTER"}, {"YHGSUPPNAME", "YHG_SUPPNAME"}, {"YHGTRADER", "YHG_TRADERNAME"},
      {"YHGACCOUNT", "YHG_ACCOUNT"}, {"YHGPBU", "YHG_PBU"}, {"YHGNAME", "YHG_NAME"}, {"NHGINVESTER", "YHG_INVESTER"},
      {"PRODUCTER", "PRODUCTER"}, {"ACTLIMIT", "LIMIT"}, {"MEMO", "HG_MEMO"}, {"STATUS", "HG_STATUS"},
      {"ZHG_FIRM", "ZHG_FIRM"}, {"YHG_FIRM", "YHG_FIRM"}};
  for (const auto& [query, column] : same) q[query] = d[column];
  return q;
}

const SidesQuery kDeclarationQuery = {
    "3144", "sfdeclarations",
    {"NO",          "DATE",       "TIME",        "DIR",        "LIMIT_HUIGOU", "RATE",       "HGEND_DATE", "TAKE_DATE",
     "ZHGSETTLE",   "MONEY",      "MATURITY",    "INTEREST",   "BASKET",       "STOCK_CODE", "ZHGSUPPNAME",
     "ZHGTRADER",   "ZHGACCOUNT", "ZHGPBU",      "ZHGNAME",    "ZHGINVESTER",  "YHGSUPPNAME", "YHGTRADER",
     "YHGACCOUNT",  "YHGPBU",     "YHGNAME",     "NHGINVESTER", "PRODUCTER",   "ACTLIMIT",   "MEMO", "STATUS"},
    6, {{3, "STATUS", ""}}, 4, 5, DeclarationAsQueried};

const SidesQuery kDealQuery = {
    "3157", "sfdeals",
    {"TYPE",        "EXECNO",      "DATE",       "TIME",       "RATE",         "DATELIMIT",   "HGEND_DATE",
     "HG_FIRSTDATE", "HG_BEGINDATE", "FIRST_SUM", "BQJSLX",     "DQJS_SUM",     "ZHGSUPPNAME", "ZHGTRADER",
     "ZHGACCOUNT",  "ZHGPBU",      "YHGSUPPNAME", "YHGTRADER", "YHGACCOUNT",   "YHGPBU",      "HG_ACTUAL_DATE",
     "MEMO",        "BASKET",      "ACCOUNTNAME", "INVESTORNAME", "NACCOUNTNAME", "NINVESTORNAME"},
    7, {{2, "BOND", ""}, {3, "EXECNO", "0"}, {6, "TYPE", ""}}, 4, 5};

}  // namespace

void RegisterTriPartyTradeCommands(Exchange& server) {
  AddFamily(server.State());
  RestateBook(server.State());
  server.RegisterCommand(
      "3143", [](Call& c) { return FirmList(c, "3143", "sfdeclarations", "ZHG_FIRM", kListFields); }, "QueryServlet");
  server.RegisterCommand("1172", Declare, kServlet);
  server.RegisterCommand("1173", [](Call& c) { return Settle(c, "1173"); }, kServlet);
  server.RegisterCommand("1174", [](Call& c) { return Settle(c, "1174"); }, kServlet);
  server.RegisterCommand("1175", [](Call& c) { return Settle(c, "1175"); }, kServlet);
  server.RegisterCommand(
      "3141", [](Call& c) { return FirmList(c, "3141", "sfintentions", "PARTICIPANT", kIntentionFields); },
      "QueryServlet");
  server.RegisterCommand("1170", Intend, kServlet);
  server.RegisterCommand("1171", Withdraw, kServlet);

  AddCreditFamily(server.State());
  server.RegisterCommand("3158", CreditLines, "QueryServlet");
  server.RegisterCommand("3150", OwnApplications, "QueryServlet");
  server.RegisterCommand("1202", Apply, kServlet);
  for (const char* command : {"1203", "1204", "1205"})
    server.RegisterCommand(command, [command](Call& c) { return Answer(c, command); }, kServlet);
  server.RegisterCommand("1206", Grant, kServlet);
  server.RegisterCommand("1207", CancelGrant, kServlet);

  server.RegisterCommand("3142", IntentionPage, "QueryServlet");
  server.RegisterCommand("3144", [](Call& c) { return SidesPage(c, kDeclarationQuery); }, "QueryServlet");
  server.RegisterCommand("3157", [](Call& c) { return SidesPage(c, kDealQuery); }, "QueryServlet");
}

}  // namespace exsim
