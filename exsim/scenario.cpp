/*
 * Reads a scenario folder into one Scenario and then fits its dates and times to the day of the
 * run. LoadScenario stops at the first bad entry with a runtime_error naming the file, and it
 * reads traders before participants and securities before deals because the later files are
 * checked against the earlier ones. ShiftScenarioDates moves dates by calendar days;
 * KeepBusinessDays comes after it with the same number of days, since it takes that shift off
 * again to count business days. MoveScenarioTimes then deals with the times of day. The Find
 * methods hand out pointers into the scenario's own vectors, which hold only as long as those
 * vectors are not changed.
 */
#include "scenario.h"

#include "clock.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace exsim {
namespace fs = std::filesystem;
namespace {

// Binary mode keeps CR and the GBK bytes as they are on disk. When the file cannot be opened,
// bytes is left untouched, so the result tells whether it holds this file.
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
    // A lead byte takes the next byte with it only when that one is a valid second byte. 東 is 96
    // 7C: 96 is a lead, 7C lies in 40 to FE, so both are skipped and 7C is not taken for "|". A
    // lead without a valid partner is compared as a single byte, and the byte after it is looked
    // at afresh.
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
    // The lead byte gives the length of the sequence; 0 marks a byte that cannot start one. GBK
    // text fails here or at the following bytes: 中 is D6 D0 in GBK, D6 asks for one continuation
    // byte, and D0 is none.
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // C0 and C1 could only start an overlong form of an ASCII character. The length test also
    // refuses a sequence cut off by the end of the text, before the loop below reads past it.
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
    // Counted before any line is skipped, so that an error names the line as an editor shows it.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only a "#" in the very first column makes a comment; after a blank it is data.
    if (Trim(line).empty() || line[0] == '#') continue;
    if (!IsUtf8(line)) Bad(path, number, "not UTF-8");
    lines.emplace_back(number, Utf8ToGbk(line));
  }
  return lines;
}

// Takes a whole decimal number with blanks around it. For "12x" stoi stops after 2 of 3
// characters, which is refused, as are an empty text and a number too big for int.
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

// Accepts one plain file name: with a slash of either kind, or as "." or "..", it would point to
// another folder.
bool SafeName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name != "." && name != "..";
}

}  // namespace

// With several traders of the same user the first in the file is found.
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

// Attachments are named by the bulletin's number and an index, so index 0 of bulletin 12 is
// attach/12_0.bin.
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
  // Opening a folder as a stream succeeds on some platforms, so a name that is a folder is turned
  // down first.
  if (!fs::is_regular_file(p)) return false;
  return ReadFile(p, bytes);
}

// Fills in two tables from the loaded traders and participants, but only where the scenario brings
// no table of that name: a file in its tables folder wins, even one without rows. The rows are
// copies, so later changes to the traders or participants do not reach them.
void AddDerivedTables(Scenario& s) {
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
}

// Moves the dates within the scenario's texts by calendar days. The trading day itself stays as
// written, because KeepBusinessDays needs it as the point the scenario's dates were counted from.
void ShiftScenarioDates(Scenario& s, long days) {
  if (days == 0) return;
  auto shift = [days](std::string& text) { text = ShiftDates(text, days); };
  for (auto& [name, table] : s.tables)
    for (auto& row : table.rows)
      for (auto& value : row) shift(value);
  for (auto& [part, text] : s.initParts) shift(text);
  for (auto& sec : s.securities)
    for (auto& item : sec) shift(item);
  for (auto& record : s.bondInfo)
    for (auto& item : record) shift(item);
  for (auto& [code, terms] : s.coupons) shift(terms.valueDate);
  for (Bulletin& b : s.bulletins) {
    shift(b.published);
    for (auto& d : b.details) shift(d);
    shift(b.content);
  }
  for (PushSource& p : s.pushes)
    for (auto& record : p.records) shift(record);
  // the bond information's stamp: the day and a two-digit number of the day's version
  long day = 0;
  // Only the first eight characters are a date. With a shift of one day 2024013102 becomes
  // 2024020102, keeping its version 02; a stamp of another length or without a valid day stays.
  if (s.bondInfoStamp.size() == 10 && DayNumber(s.bondInfoStamp.substr(0, 8), day))
    s.bondInfoStamp = DayText(day + days) + s.bondInfoStamp.substr(8);
}

namespace {
// Business days from `from` to `to` (negative when `to` is earlier).
long BusinessDaysBetween(long from, long to) {
  // Both ends first step back to a business day, so a Sunday counts as the Friday before it. From
  // Friday to Monday the first loop counts only Monday and gives 1; from Monday to Friday the
  // second takes off only Monday and gives -1. Equal days give 0.
  long n = 0;
  while (!IsBusinessDay(from)) --from;
  while (!IsBusinessDay(to)) --to;
  for (long d = from; d < to; ++d) n += IsBusinessDay(d + 1) ? 1 : 0;
  for (long d = from; d > to; --d) n -= IsBusinessDay(d) ? 1 : 0;
  return n;
}
// The day number of a date written yyyy-mm-dd or yyyymmdd; false when it is none.
bool DayOf(const AnsiString& text, long& day) {
  const AnsiString v = Trim(text);
  // The dashes are tested by position, so 2024-03-05 becomes 20240305 and other forms go to
  // DayNumber as they stand.
  const bool dashed = v.size() == 10 && v[4] == '-' && v[7] == '-';
  return DayNumber(dashed ? v.substr(0, 4) + v.substr(5, 2) + v.substr(8, 2) : v, day);
}
// The history tables: a row per day of a security (marketdays) or per deal of an earlier day
// (marketdeals), by their column DATE.
bool History(const std::string& table) { return table == "marketdays" || table == "marketdeals"; }
}  // namespace

// Without a valid trading day there is nothing to count from, and the dates stay as the calendar
// shift left them.
void KeepBusinessDays(Scenario& s, long shift) {
  long scenarioDay = 0;
  if (s.tradingDay.empty() || !DayNumber(s.tradingDay, scenarioDay)) return;
  const long runDay = scenarioDay + shift;
  // a date moved by calendar days, put instead as many business days from the run's day as it
  // stood from the scenario's (the text keeps its form: yyyymmdd or yyyy-mm-dd)
  auto remap = [&](AnsiString& value) {
    const AnsiString v = Trim(value);
    const bool dashed = v.size() == 10 && v[4] == '-' && v[7] == '-';
    long day = 0;
    // Empty cells and texts that are no date are left alone.
    if (!DayOf(v, day)) return;
    // Say the scenario's day is a Friday, a settlement date the Monday after, and the shift 5. The
    // calendar shift has put the date on a Saturday; taking off 5 gives Monday again, one business
    // day from Friday. The run's day is a Wednesday, so the date becomes Thursday, provided no
    // holiday falls in between.
    const std::string moved = DayText(MoveBusinessDays(runDay, BusinessDaysBetween(scenarioDay, day - shift)));
    value = dashed ? moved.substr(0, 4) + "-" + moved.substr(4, 2) + "-" + moved.substr(6, 2) : moved;
  };
  // A settlement column is known by its name containing SETTLEDATE, so ABSSETTLEDATE is one too.
  // DATE is remapped in the history tables only; elsewhere it keeps its calendar shift.
  for (auto& [name, table] : s.tables)
    for (size_t c = 0; c < table.columns.size(); ++c)
      if (table.columns[c].find("SETTLEDATE") != std::string::npos || (History(name) && table.columns[c] == "DATE"))
        for (auto& row : table.rows) remap(row[c]);
  // the history holds the days before the run's, never the run's own
  for (auto& [name, table] : s.tables) {
    const int date = table.Column("DATE");
    if (!History(name) || date < 0) continue;
    auto& rows = table.rows;
    // This has to follow the remapping, as it compares the final dates. A row written for the
    // scenario's own day now lies on the run's day and goes; a row whose date cannot be read
    // stays.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const std::vector<AnsiString>& row) {
                                long day = 0;
                                return DayOf(row[static_cast<size_t>(date)], day) && day >= runDay;
                              }),
               rows.end());
  }
}

void MoveScenarioTimes(Scenario& s, const std::string& day, const DayTimes& times) {
  // A negative value switches off the whole move, the deals included.
  if (times.written < 0) return;
  auto move = [&](AnsiString& text, bool undated) { text = ShiftTimes(text, day, times, undated); };
  long today = 0;
  DayNumber(day, today);
  for (auto& [name, table] : s.tables)
    for (auto& row : table.rows) {
      // a row of the day: one that holds the day among its dates
      bool ofDay = false;
      // The whole row is searched before any of its values is moved, as a time may stand in a
      // column ahead of the date that places it. The day passed in must therefore be the one the
      // tables hold at the time of the call.
      for (const AnsiString& value : row) {
        long d = 0;
        ofDay = ofDay || (DayOf(value, d) && d == today);
      }
      for (AnsiString& value : row) move(value, ofDay);
    }
  // Push records carry no test for the day: each one is treated as belonging to it.
  for (PushSource& p : s.pushes)
    for (AnsiString& record : p.records) move(record, true);
  for (Bulletin& b : s.bulletins) {
    move(b.published, false);
    move(b.content, false);
  }
  for (auto& [part, text] : s.initParts) move(text, false);
  for (auto& sec : s.securities)
    for (auto& item : sec) move(item, false);
  for (auto& record : s.bondInfo)
    for (auto& item : record) move(item, false);
  for (ScenarioDeal& d : s.deals) d.time = times.Move(d.time);
}

Scenario LoadScenario(const std::string& folder) {
  fs::path dir(folder);
  if (!fs::is_directory(dir)) throw std::runtime_error("scenario folder not found: " + folder);
  Scenario s;
  s.folder = folder;

  fs::path f = dir / "traders.txt";
  for (const auto& [n, line] : Lines(f)) {
    auto items = SplitGbk(line, '~');
    if (items.size() < 6) Bad(f, n, "a trader needs at least 6 fields");
    Trader t;
    t.user = Trim(items[0]);
    // The password is not trimmed, so blanks around it are part of it.
    t.password = items[1];
    t.id = Trim(items[2]);
    t.name = Trim(items[3]);
    t.type = Trim(items[4]);
    t.participant = Trim(items[5]);
    if (items.size() > 6 && !Trim(items[6]).empty()) {
      // Accounts are written account:unit and parted by commas. "A1:U1,A2" gives A1 with unit U1
      // and A2 with an empty unit.
      for (const auto& acc : SplitGbk(items[6], ',')) {
        auto parts = SplitGbk(acc, ':');
        t.accounts.emplace_back(Trim(parts[0]), parts.size() > 1 ? Trim(parts[1]) : "");
      }
    }
    if (items.size() > 7) t.defaultAccount = Trim(items[7]);
    // A missing or blank role falls back to the trader's type.
    t.role = items.size() > 8 && !Trim(items[8]).empty() ? Trim(items[8]) : t.type;
    t.answers = items.size() > 9 && Trim(items[9]) == "A";
    s.traders.push_back(std::move(t));
  }
  if (s.traders.empty()) Bad(f, 0, "no traders");

  f = dir / "participants.txt";
  for (const auto& [n, line] : Lines(f)) {
    auto items = SplitGbk(line, '~');
    if (items.size() < 3) Bad(f, n, "a participant needs 3 fields");
    s.participants.push_back({Trim(items[0]), Trim(items[1]), Trim(items[2])});
  }
  // This can only be checked now, after both files are read. Code that looks up a loaded trader's
  // participant can rely on finding one.
  for (const Trader& t : s.traders)
    if (!s.FindParticipant(t.participant))
      Bad(dir / "traders.txt", 0, "trader " + t.user + " names an unknown participant");

  f = dir / "products.txt";
  for (const auto& [n, line] : Lines(f)) {
    auto items = SplitGbk(line, '~');
    if (items.size() < 2) Bad(f, n, "a product needs 2 fields");
    s.products.emplace_back(Trim(items[0]), Trim(items[1]));
  }

  f = dir / "securities.txt";
  for (const auto& [n, line] : Lines(f)) {
    auto items = SplitGbk(line, '~');
    if (items.size() < 2) Bad(f, n, "a security needs a code and a name");
    // Short lines are padded with empty fields, so indexes 0 to 22 exist in each security; longer
    // lines keep their extra fields.
    items.resize(std::max<size_t>(items.size(), 23));
    s.securities.push_back(std::move(items));
  }

  f = dir / "coupons.txt";
  for (const auto& [n, line] : Lines(f)) {
    auto items = SplitGbk(line, '~');
    if (items.size() < 3) Bad(f, n, "coupon terms need a code, a value date and the payments a year");
    // A code given twice keeps the later terms.
    s.coupons[Trim(items[0])] = {Trim(items[1]), ToInt(items[2], f, n)};
  }

  f = dir / "bondinfo.txt";
  for (const auto& [n, line] : Lines(f)) s.bondInfo.push_back(SplitGbk(line, '~'));

  f = dir / "bulletins.txt";
  for (const auto& [n, line] : Lines(f)) {
    auto items = SplitGbk(line, '~');
    if (items.size() < 5) Bad(f, n, "a bulletin needs at least 5 fields");
    Bulletin b;
    b.number = ToInt(items[0], f, n);
    b.type = Trim(items[1]);
    b.title = items[2];
    b.published = Trim(items[3]);
    b.state = Trim(items[4]);
    // The title is always the first of exactly five details. "a|b" gives the title, a, b and two
    // empty ones; details beyond the fourth written are dropped.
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
    // A plain byte search is enough here: "=" is 3D, below 40, and so never the second byte of a
    // GBK character. Only the first one separates, so the text may hold more of them.
    size_t eq = line.find('=');
    if (eq == std::string::npos) Bad(f, n, "expected <part>=<text>");
    s.initParts[ToInt(line.substr(0, eq), f, n)] = line.substr(eq + 1);
  }

  // tables: GBK texts, loaded as they stand
  std::string bytes;
  if (fs::is_directory(dir / "tables")) {
    for (const auto& entry : fs::directory_iterator(dir / "tables")) {
      if (!entry.is_regular_file() || entry.path().extension() != ".txt") continue;
      ReadFile(entry.path(), bytes);
      try {
        // The table's name is its file name without the extension.
        s.tables[entry.path().stem().string()] = ParseTable(bytes);
      } catch (const std::runtime_error& e) {
        // ParseTable does not know the file, so its error is thrown again with the path in front.
        Bad(entry.path(), 0, e.what());
      }
    }
  }

  if (ReadFile(dir / "codetables.xml", bytes)) s.codeTables = Utf8ToGbk(bytes);
  // codetables/*.xml: more <Record> lines, in the order of their file names, before </Root>
  if (fs::is_directory(dir / "codetables")) {
    std::vector<fs::path> parts;
    for (const auto& entry : fs::directory_iterator(dir / "codetables"))
      if (entry.is_regular_file() && entry.path().extension() == ".xml") parts.push_back(entry.path());
    // A directory is listed in no particular order; sorting makes the joined code tables the same
    // on each load.
    std::sort(parts.begin(), parts.end());
    // A codetables folder, even an empty one, needs a codetables.xml with a closing </Root>, since
    // the additional records go in just before the last one.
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
  f = dir / "settings.txt";
  for (const auto& [n, line] : Lines(f)) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) Bad(f, n, "expected <key>=<value>");
    settings[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
  }
  // A key that is absent gives the default, while one that is present but no number stops the
  // load.
  auto setting = [&](const std::string& key, int dflt) {
    auto it = settings.find(key);
    return it == settings.end() ? dflt : ToInt(it->second, f, 0);
  };
  s.clockIntervalMs = setting("clock_ms", 0);
  // The default is the value the Scenario starts with, so leaving the key out changes nothing.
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
    if (!DayNumber(s.tradingDay, day)) Bad(f, 0, "trading_day is no date (yyyymmdd): " + s.tradingDay);
  }
  if (settings.count("trading_time")) {
    s.tradingTime = settings["trading_time"];
    // SecondsOfDay is negative for a text that is no time; the length is tested as well, so that
    // the time has the full hhmmss form.
    if (s.tradingTime.size() != 6 || SecondsOfDay(s.tradingTime) < 0)
      Bad(f, 0, "trading_time is no time of day (hhmmss): " + s.tradingTime);
  }
  struct Src { int channel; const char* file; const char* key; };
  // All three channels get their source even when the file is missing; it then has no records, and
  // its interval is 0 unless set.
  for (Src src : {Src{2006, "quotes.txt", "quotes_ms"}, Src{2007, "notifications.txt", "notifications_ms"},
                  Src{2008, "status.txt", "status_ms"}}) {
    PushSource p;
    p.channel = src.channel;
    p.intervalMs = setting(src.key, 0);
    for (const auto& [n, line] : Lines(dir / src.file)) p.records.push_back(line);
    s.pushes.push_back(std::move(p));
  }

  // the day's deals: time~code~buyer~its trader~account~unit~seller~its trader~account~unit~
  // net price~volume~kind~place~speed~settlement mode~price type
  f = dir / "deals.txt";
  for (const auto& [n, line] : Lines(f)) {
    const auto items = SplitGbk(line, '~');
    // The count must match exactly, so empty fields still need their separators; the indexes up to
    // 16 below depend on it.
    if (items.size() != 17) Bad(f, n, "a deal needs 17 fields");
    auto item = [&](size_t i) { return Trim(items[i]); };
    ScenarioDeal d;
    d.time = item(0);
    d.code = item(1);
    d.buyer = item(2), d.buyTrader = item(3), d.buyAccount = item(4), d.buyUnit = item(5);
    d.seller = item(6), d.sellTrader = item(7), d.sellAccount = item(8), d.sellUnit = item(9);
    char* end = nullptr;
    d.price = std::strtod(item(10).c_str(), &end);
    if (item(10).empty() || *end || !(d.price > 0)) Bad(f, n, "no net price: " + item(10));
    d.volume = ToInt(item(11), f, n);
    if (d.volume <= 0) Bad(f, n, "no volume: " + item(11));
    d.kind = item(12);
    d.place = item(13), d.speed = item(14), d.settleMode = item(15), d.priceType = item(16);
    if (d.time.size() != 6 || SecondsOfDay(d.time) < 0) Bad(f, n, "no time of day (hhmmss): " + d.time);
    if (d.kind != "firm" && d.kind != "click" && d.kind != "pending" && d.kind != "rfq" && d.kind != "agreement")
      Bad(f, n, "no kind of deal: " + d.kind);
    // Securities were loaded further up, so a deal can only name a code from securities.txt.
    if (std::none_of(s.securities.begin(), s.securities.end(), [&](const auto& sec) { return sec[0] == d.code; }))
      Bad(f, n, "an unknown security: " + d.code);
    // each side: a trader of its participant, on one of his accounts (at its unit when given)
    auto side = [&](const AnsiString& firm, const AnsiString& trader, const AnsiString& account, const AnsiString& unit) {
      // The trader is looked up by ID, not by the user name of the login. An ID used twice is
      // judged by its first trader.
      const auto t = std::find_if(s.traders.begin(), s.traders.end(), [&](const Trader& x) { return x.id == trader; });
      if (t == s.traders.end() || t->participant != firm) Bad(f, n, "trader " + trader + " is not of " + firm);
      if (std::none_of(t->accounts.begin(), t->accounts.end(),
                       [&](const auto& a) { return a.first == account && (unit.empty() || a.second == unit); }))
        Bad(f, n, "account " + account + " " + unit + " is not trader " + trader + "'s");
    };
    side(d.buyer, d.buyTrader, d.buyAccount, d.buyUnit);
    side(d.seller, d.sellTrader, d.sellAccount, d.sellUnit);
    s.deals.push_back(std::move(d));
  }
  return s;
}

}  // namespace exsim
