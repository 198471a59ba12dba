#include "scenario.h"

#include "clock.h"
#include "pricing.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace exsim {
namespace fs = std::filesystem;
namespace {

bool ReadFile(const fs::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  bytes = ss.str();
  return true;
}

[[noreturn]] void Bad(const fs::path& file, int line, const std::string& what) {
  throw std::runtime_error(file.string() + ":" + std::to_string(line) + ": " + what);
}

// Whether a GBK text holds the separator as a character of its own (the second byte of a
// double-byte character, as in 東, is none): the terminal cuts its texts by character.
bool HoldsSeparator(const AnsiString& gbk, char separator) {
  for (size_t i = 0; i < gbk.size(); ++i) {
    const auto c = static_cast<unsigned char>(gbk[i]);
    if (c >= 0x81 && c <= 0xFE && i + 1 < gbk.size()) {
      const auto next = static_cast<unsigned char>(gbk[i + 1]);
      if (next >= 0x40 && next <= 0xFE && next != 0x7F) {
        ++i;
        continue;
      }
    }
    if (gbk[i] == separator) return true;
  }
  return false;
}

bool IsUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || (n == 2 && c < 0xC2) || i + n > text.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// The data lines of a UTF-8 text file, converted to GBK: blank lines and lines starting with
// "#" are skipped, CR is dropped. A missing file gives no lines; a line that is not UTF-8 (a
// GBK line pasted into the file) is refused, or it would reach the terminal as "?".
std::vector<std::pair<int, AnsiString>> Lines(const fs::path& path) {
  std::vector<std::pair<int, AnsiString>> lines;
  std::string bytes;
  if (!ReadFile(path, bytes)) return lines;
  int number = 0;
  for (std::string line : Split(bytes, '\n')) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (Trim(line).empty() || line[0] == '#') continue;
    if (!IsUtf8(line)) Bad(path, number, "not UTF-8");
    lines.emplace_back(number, Utf8ToGbk(line));
  }
  return lines;
}

int ToInt(const std::string& text, const fs::path& file, int line) {
  try {
    size_t used = 0;
    int v = std::stoi(Trim(text), &used);
    if (used != Trim(text).size()) Bad(file, line, "not a number: " + text);
    return v;
  } catch (const std::logic_error&) {
    Bad(file, line, "not a number: " + text);
  }
}

// The day number of a date written yyyy-mm-dd or yyyymmdd; false when it is none.
bool DayOf(const AnsiString& text, long& day) {
  const AnsiString v = Trim(text);
  const bool dashed = v.size() == 10 && v[4] == '-' && v[7] == '-';
  return DayNumber(dashed ? v.substr(0, 4) + v.substr(5, 2) + v.substr(8, 2) : v, day);
}

// A decimal number written whole; NaN when the text is none.
double Number(const AnsiString& text) {
  const std::string t = Trim(text);
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  return t.empty() || *end || t.find_first_not_of("0123456789.-") != std::string::npos ? std::nan("") : v;
}

bool Digits(const AnsiString& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// A quote record of the scenario's boards (quotes.txt: kind~action~27 fields), as a quoter states
// it: its security, the participants and volumes and prices of its sides, the times, the order
// numbers, the trader of the quoting firm, the settlement place, speed and mode; the yields, the
// accrued interest and the settlement date are the exchange's (left empty), the price type the
// security's.
void CheckQuote(const Scenario& s, const fs::path& file, int n, const AnsiString& line) {
  const std::vector<AnsiString> f = Split(line, '~');
  if (f.size() != 29) Bad(file, n, "a quote needs 29 fields, has " + std::to_string(f.size()));
  if ((f[0] != "B" && f[0] != "I") || (f[1] != "A" && f[1] != "D")) Bad(file, n, "no kind (B, I) and action (A, D)");
  auto q = [&](size_t i) { return Trim(f[i + 2]); };
  const std::vector<AnsiString>* sec = nullptr;
  for (const auto& x : s.securities)
    if (x[0] == q(0)) sec = &x;
  if (!sec) Bad(file, n, "an unknown security: " + q(0));
  if (q(1) != Trim((*sec)[1])) Bad(file, n, "the name is not the security's: " + q(1));
  if (q(19) != Trim((*sec)[2])) Bad(file, n, "the product is not the security's: " + q(19));
  bool sides = false;
  for (const auto& [firm, volume, price, time, order] :
       {std::tuple{2, 3, 5, 6, 13}, std::tuple{11, 10, 8, 7, 14}}) {
    if (q(firm).empty() && q(volume).empty() && q(price).empty()) continue;
    sides = true;
    if (!s.FindParticipant(q(firm))) Bad(file, n, "an unknown participant: " + q(firm));
    if (!Digits(q(volume)) || std::stoll(q(volume)) <= 0) Bad(file, n, "no volume: " + q(volume));
    if (!(Number(q(price)) > 0)) Bad(file, n, "no price: " + q(price));
    if (!q(time).empty() && SecondsOfDay(q(time)) < 0) Bad(file, n, "no time of day: " + q(time));
    if (!Digits(q(order))) Bad(file, n, "no order number of the side: " + q(order));
  }
  if (!sides) Bad(file, n, "a quote with neither side");
  if (!Digits(q(15))) Bad(file, n, "no order number: " + q(15));
  if (!q(4).empty() || !q(9).empty() || !q(16).empty() || !q(25).empty())
    Bad(file, n, "the yields, the accrued interest and the settlement date are the exchange's: leave them empty");
  const Trader* trader = nullptr;
  for (const Trader& t : s.traders)
    if (t.id == q(18)) trader = &t;
  const AnsiString quoter = q(2).empty() ? q(11) : q(2);
  if (!trader || trader->participant != quoter) Bad(file, n, "trader " + q(18) + " is not of " + quoter);
  if (q(22) != "1" && q(22) != "2" && q(22) != "3") Bad(file, n, "no settlement place: " + q(22));
  if (!q(23).empty() && q(23) != "0" && q(23) != "1") Bad(file, n, "no settlement speed: " + q(23));
  if (!q(24).empty() && q(24) != Trim((*sec)[11])) Bad(file, n, "the price type is not the security's: " + q(24));
  if (!q(26).empty() && q(26) != "1" && q(26) != "2") Bad(file, n, "no settlement mode: " + q(26));
}

// ---- One record in several tables: where the scenario states a record in more than one table
// (a custody transfer in its list, its query and the day's statement), the tables agree on what
// they both show of it; a participant and a trader bear one name in every table that names
// them, and a contract's side is a trader of its participant. A row that disagrees is a
// start-up error naming its file and line, and the row it contradicts.

// A record another table shows too: rows of `table` found in `other` by their numbers (`key`,
// `otherKey`), each pair of columns the same. A row with an empty number, or one `unless` names
// (column, value), is no such record; `required`: a record of `table` must be in `other`.
struct SameRecord {
  const char *table, *key, *other, *otherKey;
  std::vector<std::pair<const char*, const char*>> columns;
  bool required = true;
  std::pair<const char*, const char*> unless = {"", ""};
  // set: a row whose column of this name is the trading day (yyyymmdd) carries its number
  const char* day = "";
};

std::vector<std::pair<const char*, const char*>> CdxTerms() {
  std::vector<std::pair<const char*, const char*>> columns;
  for (const char* c :
       {"PAYWAY", "SETTLE_MODE", "PROTECTRATE", "PROTECTFEE", "STDRATE", "ADJUST", "FRONTFEE", "FRONTRATE", "FRONTWAY",
        "CONTRACT", "INTERESTLEVEL", "FRONTDATE", "BACKAMOUNT", "INITAMOUNT", "SETTLEDATE", "EVENT", "PENALTY", "RECOM",
        "NOLIMIT", "CONTINUE", "NUM", "EVENTINFO", "ORGANIZATION", "INFORMATION", "INFORSIDE", "CEDE", "PAYDEBT",
        "DEBTSPE", "SPEMEMO", "INTERESTPAY", "BACK_RATE", "DEBTREFERENCE", "B_BANK", "B_LARGER", "B_ACCOUNTNAME",
        "B_ADDRESS", "B_PHONE", "B_FAX", "S_BANK", "S_LARGER", "S_ACCOUNTNAME", "S_ADDRESS", "S_PHONE", "S_FAX",
        "B_PRODUCT", "B_MANAGER", "B_TOUCH", "B_TRUST", "S_PRODUCT", "S_MANAGER", "S_TOUCH", "S_TRUST", "BPRODUCT_YN",
        "SPRODUCT_YN"})
    columns.emplace_back(c, c);
  return columns;
}

const std::vector<SameRecord>& SameRecords() {
  static const std::vector<SameRecord> records = {
      // a custody transfer: the list (3079) and the query (3077, withdrawn ones "4" are in it
      // alone; the day's statement, 3078, is read from it)
      {"trusteeships", "ORDERNO", "custodytransfers", "NO_DEAL",
       {{"DATE", "DATE"}, {"PRODUCTID", "PRODUCT"}, {"BONDID", "BOND_ID"}, {"BOND_NAME", "BOND_NAME"},
        {"VOLUMN", "VOL"}, {"ACCOUNTID", "LOCALID"}, {"FIRMID", "FIRMID_LOCAL"}, {"MEMO", "ACCOUNT_BANK"},
        {"TREADERID", "TRADER"}, {"PARTICIPANT", "PARTICIPANT"}}},
      {"custodytransfers", "NO_DEAL", "trusteeships", "ORDERNO", {}, true, {"STATUS", "4"}},
      // a CDX contract: its lifecycle states both sides, its term, capital, index and rating and
      // its state, and the day's contracts show them as the lifecycle does
      {"cdxcontracts", "EXEC_NO", "cdxlifecontracts", "EXEC_NO",
       {{"EXEC_DATE", "EXEC_DATE"}, {"BTRADER", "BTRADER"}, {"BCOMPANY", "BCOMPANY"}, {"BACCOUNT", "BACCOUNT"},
        {"BFIRM", "BFIRM"}, {"BBANKACCOUNT", "BBANKACCOUNT"}, {"STRADER", "STRADER"}, {"SCOMPANY", "SCOMPANY"},
        {"SACCOUNT", "SACCOUNT"}, {"SFIRM", "SFIRM"}, {"SBANKACCOUNT", "SBANKACCOUNT"}, {"STARTDATE", "STARTDATE"},
        {"DEADLINE", "DEADLINE"}, {"LIMIT", "LIMIT"}, {"CAPITAL", "CAPITAL"},
        {"REFERENCEBODY", "REFERENCEBODY"}, {"REFERENCELEVEL", "REFERENCELEVEL"}, {"STATUS", "STATUS"},
        {"MARK", "MARK"}},
       false},
      // and the terms the day's list shows besides: the fee, its payment and the settlement, the
      // credit events, the obligations and both sides' products and settlement accounts
      {"cdxcontracts", "EXEC_NO", "cdxlifecontracts", "EXEC_NO", CdxTerms(), false},
  };
  return records;
}

void CheckSameRecords(const Scenario& s, const fs::path& dir) {
  auto lineOf = [&](const std::string& table, size_t row) {
    const auto it = s.tableLines.find(table);
    return it != s.tableLines.end() && row < it->second.size() ? it->second[row] : 0;
  };
  for (const SameRecord& r : SameRecords()) {
    const auto a = s.tables.find(r.table), b = s.tables.find(r.other);
    if (a == s.tables.end() || b == s.tables.end()) continue;
    const Table &t = a->second, &o = b->second;
    const fs::path file = dir / "tables" / (std::string(r.table) + ".txt");
    for (size_t i = 0; i < t.rows.size(); ++i) {
      const AnsiString number = Trim(t.Value(t.rows[i], r.key));
      if (number.empty() && *r.day && !s.tradingDay.empty() && Trim(t.Value(t.rows[i], r.day)) == s.tradingDay)
        Bad(file, lineOf(r.table, i), std::string("a record of the trading day without its ") + r.key);
      if (number.empty() || (*r.unless.first && Trim(t.Value(t.rows[i], r.unless.first)) == r.unless.second)) continue;
      bool found = false;
      for (size_t j = 0; j < o.rows.size(); ++j) {
        if (Trim(o.Value(o.rows[j], r.otherKey)) != number) continue;
        found = true;
        for (const auto& [mine, theirs] : r.columns)
          if (Trim(t.Value(t.rows[i], mine)) != Trim(o.Value(o.rows[j], theirs)))
            Bad(file, lineOf(r.table, i),
                std::string(r.key) + " " + number + ": " + mine + " \"" + Trim(t.Value(t.rows[i], mine)) +
                    "\" is not as tables/" + r.other + ".txt:" + std::to_string(lineOf(r.other, j)) + " states it (" +
                    theirs + " \"" + Trim(o.Value(o.rows[j], theirs)) + "\")");
      }
      if (!found && r.required)
        Bad(file, lineOf(r.table, i), std::string(r.key) + " " + number + " is in no row of tables/" + r.other + ".txt");
    }
  }
  // the names of a participant and of a trader read alike wherever a table gives them: a
  // contract's sides (each a trader of its participant) and the custody transfers' firms
  std::map<AnsiString, std::pair<AnsiString, std::string>> named;  // ID: the name, where first given
  auto sameName = [&](const std::string& table, size_t i, const std::string& column, const AnsiString& id,
                      const AnsiString& name) {
    if (id.empty() || name.empty()) return;
    const std::string where = "tables/" + table + ".txt:" + std::to_string(lineOf(table, i));
    const auto [it, first] = named.emplace(id, std::make_pair(name, where));
    if (!first && it->second.first != name)
      Bad(dir / "tables" / (table + ".txt"), lineOf(table, i),
          column + " \"" + name + "\" names " + id + " otherwise than " + it->second.second + " (\"" +
              it->second.first + "\")");
  };
  for (const std::string table : {"cdxcontracts", "cdxlifecontracts", "cdscontracts"}) {
    const auto it = s.tables.find(table);
    if (it == s.tables.end()) continue;
    const Table& t = it->second;
    for (size_t i = 0; i < t.rows.size(); ++i)
      for (const std::string side : {"B", "S"}) {
        const auto& row = t.rows[i];
        const AnsiString firm = Trim(t.Value(row, side + "COMPANY")), trader = Trim(t.Value(row, side + "TRADER"));
        if (firm.empty() || trader.empty()) continue;
        const auto who = std::find_if(s.traders.begin(), s.traders.end(), [&](const Trader& x) { return x.id == trader; });
        if (who == s.traders.end() || who->participant != firm)
          Bad(dir / "tables" / (table + ".txt"), lineOf(table, i),
              "contract " + Trim(t.Value(row, "EXEC_NO")) + ": " + side + "TRADER " + trader + " is not of " + firm);
        for (const std::string column : {side + "BANK_NAME", side + "_SELF"})
          sameName(table, i, column, firm, Trim(t.Value(row, column)));
        for (const std::string column : {side + "_TRADERNAME", side + "_RECIPIENTS"})
          sameName(table, i, column, trader, Trim(t.Value(row, column)));
      }
  }
  // a security bears its own name in every record of the custody transfers
  for (const auto& [table, code, name] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"trusteeships", "BONDID", "BOND_NAME"}, {"custodytransfers", "BOND_ID", "BOND_NAME"}}) {
    const auto it = s.tables.find(table);
    if (it == s.tables.end()) continue;
    const Table& t = it->second;
    for (size_t i = 0; i < t.rows.size(); ++i) {
      const AnsiString id = Trim(t.Value(t.rows[i], code)), given = Trim(t.Value(t.rows[i], name));
      const auto sec = std::find_if(s.securities.begin(), s.securities.end(),
                                    [&](const std::vector<AnsiString>& x) { return Trim(x[0]) == id; });
      if (sec != s.securities.end() && !given.empty() && given != Trim((*sec)[1]))
        Bad(dir / "tables" / (table + ".txt"), lineOf(table, i),
            name + " \"" + given + "\" is not the name of security " + id + " (\"" + Trim((*sec)[1]) + "\")");
    }
  }
  if (const auto it = s.tables.find("custodytransfers"); it != s.tables.end())
    for (size_t i = 0; i < it->second.rows.size(); ++i)
      sameName("custodytransfers", i, "COMPANY_NAME", Trim(it->second.Value(it->second.rows[i], "PARTICIPANT")),
               Trim(it->second.Value(it->second.rows[i], "COMPANY_NAME")));
}

// A trader's accounts are stated in traders.txt (what his login lists and his business takes)
// and shown to his firm's administrator from tables/traderpairs.txt (unit and account). Where
// that table states a trader's pairs, they are his accounts of traders.txt, every one of them: a
// pair that is not is a start-up error naming both files and lines. A trader it does not name
// gets his accounts of traders.txt there.
void CheckTraderPairs(Scenario& s, const fs::path& dir, const std::map<AnsiString, int>& traderLines) {
  const auto it = s.tables.find("traderpairs");
  if (it == s.tables.end()) return;
  Table& t = it->second;
  const auto lines = s.tableLines.find("traderpairs");
  auto lineOf = [&](size_t row) { return lines != s.tableLines.end() && row < lines->second.size() ? lines->second[row] : 0; };
  auto traderLine = [&](const Trader& trader) {
    const auto at = traderLines.find(trader.user);
    return at == traderLines.end() ? 0 : at->second;
  };
  const fs::path pairsFile = dir / "tables" / "traderpairs.txt", tradersFile = dir / "traders.txt";
  std::map<AnsiString, std::vector<std::pair<std::pair<AnsiString, AnsiString>, int>>> stated;  // trader: (account, unit), line
  for (size_t i = 0; i < t.rows.size(); ++i) {
    const AnsiString id = Trim(t.Value(t.rows[i], "TRADERID"));
    const std::pair<AnsiString, AnsiString> pair{Trim(t.Value(t.rows[i], "ACCOUNT")), Trim(t.Value(t.rows[i], "SEAT"))};
    const auto trader = std::find_if(s.traders.begin(), s.traders.end(), [&](const Trader& x) { return x.id == id; });
    if (trader == s.traders.end()) Bad(pairsFile, lineOf(i), "TRADERID " + id + " is no trader of traders.txt");
    if (std::find(trader->accounts.begin(), trader->accounts.end(), pair) == trader->accounts.end())
      Bad(pairsFile, lineOf(i),
          id + ": unit " + pair.second + " and account " + pair.first + " are none of the trader's accounts in traders.txt:" +
              std::to_string(traderLine(*trader)));
    stated[id].push_back({pair, lineOf(i)});
  }
  const int trader = t.Column("TRADERID"), seat = t.Column("SEAT"), account = t.Column("ACCOUNT");
  for (const Trader& each : s.traders) {
    const auto& rows = stated[each.id];
    for (const auto& pair : each.accounts) {
      if (rows.empty()) {
        if (trader < 0 || seat < 0 || account < 0) continue;
        std::vector<AnsiString> row(t.columns.size());
        row[static_cast<size_t>(trader)] = each.id;
        row[static_cast<size_t>(seat)] = pair.second;
        row[static_cast<size_t>(account)] = pair.first;
        t.rows.push_back(std::move(row));
        if (lines != s.tableLines.end()) lines->second.push_back(0);
      } else if (std::none_of(rows.begin(), rows.end(), [&](const auto& r) { return r.first == pair; })) {
        Bad(tradersFile, traderLine(each),
            each.id + ": account " + pair.first + ":" + pair.second + " is in none of his rows of tables/traderpairs.txt (line " +
                std::to_string(rows.front().second) + ")");
      }
    }
  }
}

// A security's attributes (tables/bondattrs.txt) are the security's: its maturity, its coupon
// where they give one and the day its interest runs from; it is listed before the trading day
// and delisted no later than it matures.
void CheckBondAttributes(const Scenario& s, const fs::path& dir) {
  const auto it = s.tables.find("bondattrs");
  if (it == s.tables.end()) return;
  const Table& t = it->second;
  const fs::path file = dir / "tables" / "bondattrs.txt";
  const auto lines = s.tableLines.find("bondattrs");
  long today = 0;
  const bool dated = !s.tradingDay.empty() && DayNumber(s.tradingDay, today);
  for (size_t i = 0; i < t.rows.size(); ++i) {
    const auto& row = t.rows[i];
    const int n = lines != s.tableLines.end() && i < lines->second.size() ? lines->second[i] : 0;
    const AnsiString code = Trim(t.Value(row, "BONDID"));
    const auto sec = std::find_if(s.securities.begin(), s.securities.end(),
                                  [&](const std::vector<AnsiString>& x) { return Trim(x[0]) == code; });
    if (sec == s.securities.end()) Bad(file, n, "BONDID " + code + " is no security of the scenario");
    long maturity = 0, stated = 0;
    const AnsiString matures = Trim(t.Value(row, "MATURITYDATE"));
    if (!DayOf(matures, stated) || !DayOf((*sec)[5], maturity) || stated != maturity)
      Bad(file, n, code + ": MATURITYDATE \"" + matures + "\" is not the security's maturity " + Trim((*sec)[5]));
    const AnsiString coupon = Trim(t.Value(row, "INTEREST"));
    if (!coupon.empty() && !(std::fabs(Number(coupon) - Number((*sec)[6])) < 1e-9))
      Bad(file, n, code + ": INTEREST \"" + coupon + "\" is not the security's coupon " + Trim((*sec)[6]));
    const AnsiString runs = Trim(t.Value(row, "INTERESTGENERATEDATE"));
    long value = 0, from = 0;
    if (const auto terms = s.coupons.find(code); terms != s.coupons.end() &&
        (!DayOf(runs, from) || !DayOf(terms->second.valueDate, value) || from != value))
      Bad(file, n, code + ": INTERESTGENERATEDATE \"" + runs + "\" is not the value date " + terms->second.valueDate);
    const AnsiString listed = Trim(t.Value(row, "LISTINGDATE"));
    long listing = 0;
    if (dated && (!DayOf(listed, listing) || listing >= today))
      Bad(file, n, code + ": LISTINGDATE \"" + listed + "\" is not before the trading day " + s.tradingDay);
    const AnsiString delisted = Trim(t.Value(row, "DELOSTINGDATE"));
    long delisting = 0;
    if (!delisted.empty() && (!DayOf(delisted, delisting) || delisting > maturity))
      Bad(file, n, code + ": DELOSTINGDATE \"" + delisted + "\" is after the maturity " + Trim((*sec)[5]));
  }
}

bool SafeName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name != "." && name != "..";
}

}  // namespace

const Trader* Scenario::FindTrader(const AnsiString& user) const {
  for (const Trader& t : traders)
    if (t.user == user) return &t;
  return nullptr;
}

const Participant* Scenario::FindParticipant(const AnsiString& id) const {
  for (const Participant& p : participants)
    if (p.id == id) return &p;
  return nullptr;
}

const Bulletin* Scenario::FindBulletin(int number) const {
  for (const Bulletin& b : bulletins)
    if (b.number == number) return &b;
  return nullptr;
}

bool Scenario::ReadAttachment(int number, int index, std::string& bytes) const {
  if (folder.empty() || number < 0 || index < 0) return false;
  return ReadFile(fs::path(folder) / "attach" /
                      (std::to_string(number) + "_" + std::to_string(index) + ".bin"),
                  bytes);
}

bool Scenario::ReadDownload(const std::string& subfolder, const std::string& name,
                            std::string& bytes) const {
  if (folder.empty() || !SafeName(name)) return false;
  fs::path p = fs::path(folder) / subfolder / name;
  if (!fs::is_regular_file(p)) return false;
  return ReadFile(p, bytes);
}

void AddDerivedTables(Scenario& s) {
  if (s.stated) return;  // the stated day's tables have them
  if (!s.tables.count("participants")) {
    Table& t = s.tables["participants"];
    t.columns = {"ID", "NAME", "MARKETMAKER"};
    for (const Participant& p : s.participants) t.rows.push_back({p.id, p.name, p.type});
  }
  if (!s.tables.count("defaultaccounts")) {
    Table& t = s.tables["defaultaccounts"];
    t.columns = {"TRADER", "ACCOUNT"};
    for (const Trader& tr : s.traders) t.rows.push_back({tr.id, tr.defaultAccount});
  }
  // a CDX lifecycle declaration names its contract's terms: they are the contract's, whatever
  // the declaration's row states
  if (const auto contracts = s.tables.find("cdxlifecontracts"); contracts != s.tables.end()) {
    const Table& k = contracts->second;
    std::map<AnsiString, const std::vector<AnsiString>*> byNumber;
    for (const auto& row : k.rows) byNumber.emplace(Trim(k.Value(row, "EXEC_NO")), &row);
    static const char* const kTerms[] = {"STARTDATE", "DEADLINE",  "LIMIT",     "CAPITAL",       "PAYWAY",
                                         "SETTLE_MODE", "PROTECTRATE", "STDRATE", "INTERESTLEVEL", "FRONTDATE",
                                         "FRONTWAY",  "REFERENCEBODY", "REFERENCELEVEL"};
    for (const char* name : {"cdxterminations", "cdxsettlements", "cdxeventsettles"}) {
      const auto declared = s.tables.find(name);
      if (declared == s.tables.end()) continue;
      Table& t = declared->second;
      for (auto& row : t.rows) {
        const auto contract = byNumber.find(Trim(t.Value(row, "EXEC_NO")));
        if (contract == byNumber.end()) continue;
        for (const char* term : kTerms)
          if (const int at = t.Column(term); at >= 0 && k.Column(term) >= 0)
            row[static_cast<size_t>(at)] = k.Value(*contract->second, term);
      }
    }
  }
}

Scenario ReadScenario(const std::string& folder) {
  fs::path dir(folder);
  if (!fs::is_directory(dir)) throw std::runtime_error("scenario folder not found: " + folder);
  Scenario s;
  s.folder = folder;

  // the market's closed weekdays and working weekend days (yyyy-mm-dd closed|open [...]): every
  // business day the scenario's dates and the run count on is of this calendar
  fs::path f = dir / "calendar.txt";
  std::vector<MarketDay> marketDays;
  for (const auto& [n, line] : Lines(f)) {
    const std::vector<AnsiString> items = SplitGbk(Trim(line), ' ');
    const AnsiString date = items.empty() ? AnsiString() : Trim(items[0]);
    long day = 0;
    if (date.size() != 10 || date[4] != '-' || date[7] != '-' ||
        !DayNumber(date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2), day))
      Bad(f, n, "expected a day yyyy-mm-dd: " + date);
    const AnsiString kind = items.size() > 1 ? Trim(items[1]) : AnsiString();
    if (kind != "closed" && kind != "open") Bad(f, n, "expected closed or open after the day");
    // day 0, 1970-01-01, was a Thursday
    const bool weekend = (day % 7 + 7 + 3) % 7 >= 5;
    if (kind == "closed" && weekend) Bad(f, n, date + " is a Saturday or Sunday: closed already");
    if (kind == "open" && !weekend) Bad(f, n, date + " is a weekday: open already");
    marketDays.push_back({day, kind == "open"});
  }
  SetMarketDays(marketDays);
  s.marketDays = marketDays;

  f = dir / "traders.txt";
  std::map<AnsiString, int> traderLines;
  for (const auto& [n, line] : Lines(f)) {
    auto items = SplitGbk(line, '~');
    if (items.size() < 6) Bad(f, n, "a trader needs at least 6 fields");
    traderLines[Trim(items[0])] = n;
    Trader t;
    t.user = Trim(items[0]);
    t.password = items[1];
    t.id = Trim(items[2]);
    t.name = Trim(items[3]);
    t.type = Trim(items[4]);
    t.participant = Trim(items[5]);
    if (items.size() > 6 && !Trim(items[6]).empty()) {
      for (const auto& acc : SplitGbk(items[6], ',')) {
        auto parts = SplitGbk(acc, ':');
        t.accounts.emplace_back(Trim(parts[0]), parts.size() > 1 ? Trim(parts[1]) : "");
      }
    }
    if (items.size() > 7) t.defaultAccount = Trim(items[7]);
    t.role = items.size() > 8 && !Trim(items[8]).empty() ? Trim(items[8]) : t.type;
    t.answers = items.size() > 9 && Trim(items[9]) == "A";
    if (t.type.size() != 1 || std::string("ZXQITBWN").find(t.type) == std::string::npos)
      Bad(f, n, "no trader type (Z X Q I T B W N): " + t.type);
    for (const auto& [account, unit] : t.accounts) {
      if (account.size() != 10 || account[0] < 'A' || account[0] > 'Z' || !Digits(account.substr(1)))
        Bad(f, n, "no account (a capital letter and nine digits): " + account);
      if (!unit.empty() && (unit.size() != 5 || !Digits(unit))) Bad(f, n, "no trading unit (five digits): " + unit);
    }
    if (!t.defaultAccount.empty() && std::none_of(t.accounts.begin(), t.accounts.end(),
                                                  [&](const auto& a) { return a.first == t.defaultAccount; }))
      Bad(f, n, "the default account is none of the trader's: " + t.defaultAccount);
    s.traders.push_back(std::move(t));
  }
  if (s.traders.empty()) Bad(f, 0, "no traders");

  f = dir / "participants.txt";
  for (const auto& [n, line] : Lines(f)) {
    auto items = SplitGbk(line, '~');
    if (items.size() < 3) Bad(f, n, "a participant needs 3 fields");
    s.participants.push_back({Trim(items[0]), Trim(items[1]), Trim(items[2])});
  }
  for (const Trader& t : s.traders)
    if (!s.FindParticipant(t.participant))
      Bad(dir / "traders.txt", traderLines[t.user], "trader " + t.user + " names an unknown participant");

  f = dir / "products.txt";
  for (const auto& [n, line] : Lines(f)) {
    auto items = SplitGbk(line, '~');
    if (items.size() < 2) Bad(f, n, "a product needs 2 fields");
    s.products.emplace_back(Trim(items[0]), Trim(items[1]));
  }

  f = dir / "securities.txt";
  std::map<AnsiString, int> securityLines;
  for (const auto& [n, line] : Lines(f)) {
    auto items = SplitGbk(line, '~');
    if (items.size() < 2) Bad(f, n, "a security needs a code and a name");
    items.resize(std::max<size_t>(items.size(), 23));
    const AnsiString code = Trim(items[0]);
    if (code.empty() || securityLines.count(code)) Bad(f, n, "no code, or a code stated twice: " + code);
    if (!s.products.empty() && std::none_of(s.products.begin(), s.products.end(),
                                            [&](const auto& p) { return p.first == Trim(items[2]); }))
      Bad(f, n, "an unknown product: " + Trim(items[2]));
    long day = 0;
    if (!Trim(items[5]).empty() && !DayOf(items[5], day)) Bad(f, n, "the maturity is no date: " + items[5]);
    if (!Trim(items[6]).empty() && !(Number(items[6]) >= 0)) Bad(f, n, "the coupon is no rate: " + items[6]);
    if (!Trim(items[7]).empty() && !(Number(items[7]) > 0)) Bad(f, n, "the unit face value is no amount: " + items[7]);
    securityLines[code] = n;
    s.securities.push_back(std::move(items));
  }
  auto security = [&](const AnsiString& code) -> const std::vector<AnsiString>* {
    for (const auto& sec : s.securities)
      if (sec[0] == Trim(code)) return &sec;
    return nullptr;
  };

  // the coupon terms: a value date a whole number of periods before the security's maturity
  f = dir / "coupons.txt";
  for (const auto& [n, line] : Lines(f)) {
    auto items = SplitGbk(line, '~');
    if (items.size() != 3) Bad(f, n, "coupon terms need a code, a value date and the payments a year");
    const AnsiString code = Trim(items[0]);
    const std::vector<AnsiString>* sec = security(code);
    if (!sec) Bad(f, n, "an unknown security: " + code);
    const int frequency = ToInt(items[2], f, n);
    if (frequency != 1 && frequency != 2 && frequency != 4 && frequency != 12)
      Bad(f, n, "no payments a year (1, 2, 4 or 12): " + items[2]);
    long value = 0, maturity = 0;
    if (!DayOf(items[1], value)) Bad(f, n, "the value date is no date: " + items[1]);
    if (!DayOf((*sec)[5], maturity) || maturity <= value)
      Bad(f, n, "security " + code + " has no maturity after its value date");
    long months = 0;
    while (AddMonths(value, months) < maturity) months += 12 / frequency;
    if (AddMonths(value, months) != maturity)
      Bad(f, n, "the maturity of " + code + " (" + Trim((*sec)[5]) + ") is no coupon date of the value date " +
                    Trim(items[1]));
    if (s.coupons.count(code)) Bad(f, n, "coupon terms stated twice for " + code);
    s.coupons[code] = {Trim(items[1]), frequency};
  }
  // a security that bears a coupon to a maturity has its terms (a fund, 15 and 24, bears none)
  for (const auto& sec : s.securities) {
    const AnsiString product = Trim(sec[2]);
    if (Number(sec[6]) > 0 && !Trim(sec[5]).empty() && product != "15" && product != "24" && !s.coupons.count(sec[0]))
      Bad(dir / "securities.txt", securityLines[sec[0]], "security " + sec[0] + " bears a coupon without terms in coupons.txt");
  }

  // the bond information: a security's own code, name and schedule
  f = dir / "bondinfo.txt";
  for (const auto& [n, line] : Lines(f)) {
    std::vector<AnsiString> record = SplitGbk(line, '~');
    if (record.size() != 30) Bad(f, n, "a record of the bond information needs 30 fields");
    const std::vector<AnsiString>* sec = security(record[0]);
    if (!sec || Trim(record[1]) != Trim((*sec)[1])) Bad(f, n, "no security of the list: " + record[0] + " " + GbkToUtf8(record[1]));
    long maturity = 0, stated = 0;
    DayOf((*sec)[5], maturity);
    const auto terms = s.coupons.find(Trim(record[0]));
    for (size_t i : {10, 14})
      if (!DayOf(record[i], stated) || stated != maturity) Bad(f, n, "the maturity is not the security's: " + record[i]);
    for (size_t i : {9, 13})
      if (terms != s.coupons.end() && (!DayOf(record[i], stated) || !DayOf(terms->second.valueDate, maturity) || stated != maturity))
        Bad(f, n, "the value date is not the security's: " + record[i]);
    s.bondInfo.push_back(std::move(record));
  }

  f = dir / "bulletins.txt";
  for (const auto& [n, line] : Lines(f)) {
    auto items = SplitGbk(line, '~');
    if (items.size() < 5) Bad(f, n, "a bulletin needs at least 5 fields");
    Bulletin b;
    b.number = ToInt(items[0], f, n);
    b.type = Trim(items[1]);
    b.title = items[2];
    b.published = Trim(items[3]);
    long day = 0;
    if (b.published.size() != 19 || !DayOf(b.published.substr(0, 10), day) || SecondsOfDay(b.published.substr(11)) < 0)
      Bad(f, n, "no time of publication (yyyy-mm-dd hh:mm:ss): " + b.published);
    b.state = Trim(items[4]);
    b.details = {b.title};
    if (items.size() > 5)
      for (const auto& d : SplitGbk(items[5], '|')) b.details.push_back(d);
    b.details.resize(5);
    if (items.size() > 6) b.content = items[6];
    if (items.size() > 7 && !items[7].empty()) b.attachments = SplitGbk(items[7], '|');
    s.bulletins.push_back(std::move(b));
  }

  f = dir / "initdata.txt";
  for (const auto& [n, line] : Lines(f)) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) Bad(f, n, "expected <part>=<text>");
    const int part = ToInt(line.substr(0, eq), f, n);
    if (part < 1 || part > 18) Bad(f, n, "no part of the initial data: " + line.substr(0, eq));
    if (part == 14) Bad(f, n, "part 14, the settlement days, is the clock's business days");
    // part 7, the trading state: letter~answer minutes of pending quotes~of requests for
    // quote~a further limit~~the minimum password length
    if (part == 7) {
      const std::vector<AnsiString> state = Split(line.substr(eq + 1), '~');
      if (state.size() != 6 || Trim(state[0]).size() != 1)
        Bad(f, n, "part 7 needs the state letter and five fields");
      for (size_t i : {1, 2, 3, 5})
        if (!Digits(Trim(state[i]))) Bad(f, n, "part 7: field " + std::to_string(i + 1) + " is no number: " + state[i]);
    }
    // part 11: records of the security list, as it states them
    if (part == 11)
      for (const AnsiString& record : Split(line.substr(eq + 1), '^')) {
        std::vector<AnsiString> items = Split(record, '~');
        items.resize(std::max<size_t>(items.size(), 23));
        const std::vector<AnsiString>* sec = security(items[0]);
        if (!sec || items != *sec) Bad(f, n, "a record of part 11 that is not the security list's: " + items[0]);
      }
    s.initParts[part] = line.substr(eq + 1);
  }

  // tables: GBK texts, loaded as they stand; each row's line kept for the checks
  std::string bytes;
  if (fs::is_directory(dir / "tables")) {
    for (const auto& entry : fs::directory_iterator(dir / "tables")) {
      if (!entry.is_regular_file() || entry.path().extension() != ".txt") continue;
      ReadFile(entry.path(), bytes);
      const std::string name = entry.path().stem().string();
      std::vector<int>& lines = s.tableLines[name];
      size_t columns = 0;
      int number = 0;
      for (std::string line : Split(bytes, '\n')) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const size_t fields = Split(line, '~').size();
        if (columns == 0) {
          columns = fields;
          continue;
        }
        // a row of fewer fields would have the ones after a missing field in the wrong columns
        if (fields != columns)
          Bad(entry.path(), number, std::to_string(fields) + " fields for " + std::to_string(columns) + " columns");
        lines.push_back(number);
      }
      s.tables[name] = ParseTable(bytes);
      // the securities and participants a table names are the scenario's
      const Table& t = s.tables[name];
      for (const char* column : {"BOND_ID", "BONDID", "PARTICIPANT"}) {
        const int at = t.Column(column);
        // BONDID: the holder counts of the negotiated bonds and the ABS trades name securities of
        // the scenario
        if (at < 0 || (std::string(column) == "BONDID" && name != "ppbholders" && name != "abstrades")) continue;
        for (size_t i = 0; i < t.rows.size(); ++i) {
          const AnsiString v = Trim(t.rows[i][static_cast<size_t>(at)]);
          const bool bond = std::string(column) != "PARTICIPANT";
          const bool known = v.empty() || (bond ? security(v) != nullptr : s.FindParticipant(v) != nullptr);
          if (!known) Bad(entry.path(), lines[i], std::string(column) + " " + v + " is no " + (bond ? "security" : "participant") + " of the scenario");
        }
      }
    }
  }

  CheckTraderPairs(s, dir, traderLines);

  if (ReadFile(dir / "codetables.xml", bytes)) s.codeTables = Utf8ToGbk(bytes);
  // codetables/*.xml: more <Record> lines, in the order of their file names, before </Root>
  if (fs::is_directory(dir / "codetables")) {
    std::vector<fs::path> parts;
    for (const auto& entry : fs::directory_iterator(dir / "codetables"))
      if (entry.is_regular_file() && entry.path().extension() == ".xml") parts.push_back(entry.path());
    std::sort(parts.begin(), parts.end());
    size_t end = s.codeTables.rfind("</Root>");
    if (end == std::string::npos) Bad(dir / "codetables.xml", 0, "has no </Root>");
    std::string more;
    for (const fs::path& p : parts)
      if (ReadFile(p, bytes)) more += Utf8ToGbk(bytes);
    s.codeTables.insert(end, more);
  }
  if (ReadFile(dir / "menu.xml", bytes)) s.menu = Utf8ToGbk(bytes);
  if (ReadFile(dir / "jyapp.ver", bytes)) s.versionText = bytes;

  // every part but the menu is cut at "|" by the terminal
  if (HoldsSeparator(s.codeTables, '|')) Bad(dir / "codetables.xml", 0, "holds a \"|\"");
  for (const auto& [part, text] : s.initParts)
    if (HoldsSeparator(text, '|')) Bad(dir / "initdata.txt", part, "part holds a \"|\"");

  // push sources and settings
  std::map<std::string, std::string> settings;
  std::map<std::string, int> settingLines;
  f = dir / "settings.txt";
  for (const auto& [n, line] : Lines(f)) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) Bad(f, n, "expected <key>=<value>");
    settings[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
    settingLines[Trim(line.substr(0, eq))] = n;
  }
  auto setting = [&](const std::string& key, int dflt) {
    auto it = settings.find(key);
    return it == settings.end() ? dflt : ToInt(it->second, f, settingLines[key]);
  };
  s.clockIntervalMs = setting("clock_ms", 0);
  s.answerMs = setting("answer_ms", s.answerMs);
  s.rejectEvery = setting("reject_every", s.rejectEvery);
  s.timelineMs = setting("timeline_ms", 0);
  s.timelineSteps = setting("timeline_steps", 0);
  s.timelineSeed = static_cast<unsigned>(setting("timeline_seed", 1));
  s.bondInfoPageRows = setting("bondinfo_rows", 50);
  if (settings.count("bondinfo_stamp")) s.bondInfoStamp = settings["bondinfo_stamp"];
  if (settings.count("state")) s.tradingState = settings["state"];
  if (settings.count("trading_day")) {
    long day = 0;
    s.tradingDay = settings["trading_day"];
    if (!DayNumber(s.tradingDay, day)) Bad(f, settingLines["trading_day"], "trading_day is no date (yyyymmdd): " + s.tradingDay);
    if (!IsBusinessDay(day)) Bad(f, settingLines["trading_day"], "trading_day is no business day: " + s.tradingDay);
  }
  if (settings.count("trading_time")) {
    s.tradingTime = settings["trading_time"];
    if (s.tradingTime.size() != 6 || SecondsOfDay(s.tradingTime) < 0)
      Bad(f, settingLines["trading_time"], "trading_time is no time of day (hhmmss): " + s.tradingTime);
    const long written = SecondsOfDay(s.tradingTime);
    if (written < kSessionOpens || written >= kSessionCloses)
      Bad(f, settingLines["trading_time"], "trading_time is not within the session (09:00:00 to 16:30:00): " + s.tradingTime);
  }
  // the trading state of the session: the settings' and the letter of the initial data's part 7
  // are one
  if (const auto part = s.initParts.find(7); part != s.initParts.end()) {
    const AnsiString letter = Trim(Split(part->second, '~')[0]);
    if (!settings.count("state"))
      s.tradingState = letter;
    else if (letter != s.tradingState)
      Bad(f, settingLines["state"], "state " + s.tradingState + " is not the trading state of initdata.txt's part 7 (" + letter + ")");
  }
  CheckSameRecords(s, dir);
  CheckBondAttributes(s, dir);
  struct Src { int channel; const char* file; const char* key; };
  for (Src src : {Src{2006, "quotes.txt", "quotes_ms"}, Src{2007, "notifications.txt", "notifications_ms"},
                  Src{2008, "status.txt", "status_ms"}}) {
    PushSource p;
    p.channel = src.channel;
    p.intervalMs = setting(src.key, 0);
    for (const auto& [n, line] : Lines(dir / src.file)) {
      if (src.channel == 2006) CheckQuote(s, dir / src.file, n, line);
      p.records.push_back(line);
      p.lines.push_back(n);
    }
    s.pushes.push_back(std::move(p));
  }

  // the day's deals: time~code~buyer~its trader~account~unit~seller~its trader~account~unit~
  // net price~volume~kind~place~speed~settlement mode~price type
  f = dir / "deals.txt";
  // each side of a deal: a trader of its participant, on one of his accounts (at its unit when
  // given)
  auto dealtBy = [&](int n, const AnsiString& firm, const AnsiString& trader, const AnsiString& account,
                     const AnsiString& unit) {
    const auto t = std::find_if(s.traders.begin(), s.traders.end(), [&](const Trader& x) { return x.id == trader; });
    if (t == s.traders.end() || t->participant != firm) Bad(f, n, "trader " + trader + " is not of " + firm);
    if (std::none_of(t->accounts.begin(), t->accounts.end(),
                     [&](const auto& a) { return a.first == account && (unit.empty() || a.second == unit); }))
      Bad(f, n, "account " + account + " " + unit + " is not trader " + trader + "'s");
  };
  for (const auto& [n, line] : Lines(f)) {
    const auto items = SplitGbk(line, '~');
    if (items.size() != 17) Bad(f, n, "a deal needs 17 fields");
    auto item = [&](size_t i) { return Trim(items[i]); };
    ScenarioDeal d;
    d.time = item(0);
    d.code = item(1);
    d.buyer = item(2), d.buyTrader = item(3), d.buyAccount = item(4), d.buyUnit = item(5);
    d.seller = item(6), d.sellTrader = item(7), d.sellAccount = item(8), d.sellUnit = item(9);
    const AnsiString price = item(10);
    char* end = nullptr;
    d.price = std::strtod(price.c_str(), &end);
    if (price.empty() || *end || !(d.price > 0)) Bad(f, n, "no net price: " + price);
    d.volume = ToInt(item(11), f, n);
    if (d.volume <= 0) Bad(f, n, "no volume: " + item(11));
    d.kind = item(12);
    d.place = item(13), d.speed = item(14), d.settleMode = item(15), d.priceType = item(16);
    // a deal settles at one place (ABS_PLACE 1 中央结算, 2 上海清算; empty: the security's own), at
    // a speed (0 T+0, 1 T+1) and in a mode (PAIR_SETTLEMODE 1 net, 2 gross; empty: the security's)
    if (!d.place.empty() && d.place != "1" && d.place != "2") Bad(f, n, "no settlement place of a deal: " + d.place);
    if (!d.speed.empty() && d.speed != "0" && d.speed != "1") Bad(f, n, "no settlement speed: " + d.speed);
    if (!d.settleMode.empty() && d.settleMode != "1" && d.settleMode != "2")
      Bad(f, n, "no settlement mode: " + d.settleMode);
    if (!d.priceType.empty() && d.priceType != Trim(security(d.code) ? (*security(d.code))[11] : AnsiString()))
      Bad(f, n, "the price type is not the security's: " + d.priceType);
    if (d.time.size() != 6 || SecondsOfDay(d.time) < 0) Bad(f, n, "no time of day (hhmmss): " + d.time);
    if (d.kind != "firm" && d.kind != "click" && d.kind != "pending" && d.kind != "rfq" && d.kind != "agreement")
      Bad(f, n, "no kind of deal: " + d.kind);
    if (std::none_of(s.securities.begin(), s.securities.end(), [&](const auto& sec) { return sec[0] == d.code; }))
      Bad(f, n, "an unknown security: " + d.code);
    dealtBy(n, d.buyer, d.buyTrader, d.buyAccount, d.buyUnit);
    dealtBy(n, d.seller, d.sellTrader, d.sellAccount, d.sellUnit);
    s.deals.push_back(std::move(d));
  }
  // the auctions' awards of the day (a row a side under the deal's number, at its time): deals of
  // the day as those of deals.txt, under their numbers
  if (const auto awards = s.tables.find("auctionawards"); awards != s.tables.end()) {
    const Table& t = awards->second;
    const fs::path file = dir / "tables" / "auctionawards.txt";
    const std::vector<int>& lines = s.tableLines["auctionawards"];
    std::map<AnsiString, std::map<AnsiString, size_t>> sides;  // number: direction: row
    std::vector<AnsiString> numbers;
    for (size_t i = 0; i < t.rows.size(); ++i) {
      const AnsiString number = Trim(t.Value(t.rows[i], "ORDERNO")), dir = Trim(t.Value(t.rows[i], "DIR"));
      if (!sides.count(number)) numbers.push_back(number);
      if (number.empty() || (dir != "B" && dir != "S") || sides[number].count(dir))
        Bad(file, lines[i], "an award is one row for each side under its number (ORDERNO, DIR B and S)");
      sides[number][dir] = i;
    }
    for (const AnsiString& number : numbers) {
      const auto& of = sides[number];
      const size_t at = of.begin()->second;
      if (of.size() != 2) Bad(file, lines[at], "award " + number + " is stated for one side only");
      const auto &b = t.rows[of.at("B")], &a = t.rows[of.at("S")];
      f = file;
      const int n = lines[of.at("S")];
      ScenarioDeal d;
      d.number = number;
      d.time = Trim(t.Value(a, "TIME"));
      d.time.erase(std::remove(d.time.begin(), d.time.end(), ':'), d.time.end());
      if (d.time.size() != 6 || SecondsOfDay(d.time) < 0) Bad(f, n, "no time of day (hh:mm:ss): " + t.Value(a, "TIME"));
      d.code = Trim(t.Value(a, "BONDID"));
      if (!security(d.code)) Bad(f, n, "an unknown security: " + d.code);
      d.buyer = Trim(t.Value(b, "B_COMPANY")), d.buyTrader = Trim(t.Value(b, "B_TRADER"));
      d.buyAccount = Trim(t.Value(b, "ACCOUNTID")), d.buyUnit = Trim(t.Value(b, "FIRMID"));
      d.seller = Trim(t.Value(a, "S_COMPANY")), d.sellTrader = Trim(t.Value(a, "S_TRADER"));
      d.sellAccount = Trim(t.Value(a, "ACCOUNTID")), d.sellUnit = Trim(t.Value(a, "FIRMID"));
      d.price = std::atof(Trim(t.Value(a, "PRICE")).c_str());
      d.volume = std::atoll(Trim(t.Value(a, "QTY")).c_str());
      if (!(d.price > 0) || d.volume <= 0) Bad(f, n, "no price or quantity of award " + number);
      for (const char* column : {"BONDID", "PRICE", "QTY", "S_COMPANY", "S_TRADER", "B_COMPANY", "B_TRADER", "SETTLE"})
        if (Trim(t.Value(a, column)) != Trim(t.Value(b, column)))
          Bad(f, lines[of.at("B")], std::string(column) + " is not as the award's other side states it");
      d.kind = "award";
      d.settleMode = Trim(t.Value(a, "SETTLE"));
      dealtBy(n, d.buyer, d.buyTrader, d.buyAccount, d.buyUnit);
      dealtBy(n, d.seller, d.sellTrader, d.sellAccount, d.sellUnit);
      s.deals.push_back(std::move(d));
    }
  }

  // the kinds of the dates and times the files write, and each of them checked
  f = dir / "dates.txt";
  s.dateFields = ParseDateFields(Lines(f), f.string());
  CheckScenarioDates(s);
  return s;
}

}  // namespace exsim
