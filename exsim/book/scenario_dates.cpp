// The scenario's dates and times by their kinds: checked when the scenario is loaded, moved to the
// run's day when a run starts (scenario.h). A date is moved by what it is, never because it
// looks like one:
//   - a day of business (a deal, a declaration, a settlement, a reservation, a listing, a
//     transfer, a day of the history) as many business days from the run's day as it stands
//     from the scenario's, so that it stays a business day at its distance;
//   - a day a term puts after another day of its record (a contract's end) as many calendar
//     days from that day as moved as it stood from it;
//   - a count of days between two days of its record (a repo's term) as many as lie between
//     them once they moved;
//   - a security's schedule as a whole: its value date as many calendar days from the run's day
//     as it stood from the scenario's, its coupons every period from it and its maturity as many
//     periods later as written, so that each bond stands in its coupon period where it stood;
//   - a time of day of the scenario's own day before the run's clock (DayTimes, clock.h).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <stdexcept>

#include "pricing.h"
#include "scenario.h"

namespace exsim {

namespace {

[[noreturn]] void Bad(const std::string& file, int line, const std::string& what) {
  throw std::runtime_error(file + ":" + std::to_string(line) + ": " + what);
}

bool AllDigits(const std::string& t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// A date as written: yyyy-mm-dd or yyyymmdd, its day number and its form.
struct Written {
  long day = 0;
  bool dashed = false;
};

// The placeholders of no date: empty, "0", and the first day of the year 1900.
bool NoDate(const std::string& v) { return v.empty() || v == "0" || v == "1900-01-01" || v == "19000101"; }

bool ReadDay(const std::string& v, Written& w) {
  w.dashed = v.size() == 10 && v[4] == '-' && v[7] == '-';
  const std::string compact = w.dashed ? v.substr(0, 4) + v.substr(5, 2) + v.substr(8, 2) : v;
  return compact.size() == 8 && AllDigits(compact) && DayNumber(compact, w.day);
}

std::string WriteDay(long day, bool dashed) {
  const std::string d = DayText(day);
  return dashed ? d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2) : d;
}

// A day and its times: "yyyy-mm-dd hh:mm:ss", yyyymmddhhmmss, or a day and two times of it in
// 20 digits (a transfer's order and trade times).
struct Stamp {
  Written day;
  std::vector<std::string> times;  // as written: "hh:mm:ss" or hhmmss
};

bool ReadStamp(const std::string& v, Stamp& s) {
  s.times.clear();
  if (v.size() == 19 && v[10] == ' ') {
    s.times.push_back(v.substr(11));
    return ReadDay(v.substr(0, 10), s.day) && s.day.dashed && SecondsOfDay(s.times[0]) >= 0;
  }
  if ((v.size() != 14 && v.size() != 20) || !AllDigits(v)) return false;
  for (size_t at = 8; at < v.size(); at += 6) s.times.push_back(v.substr(at, 6));
  return ReadDay(v.substr(0, 8), s.day) &&
         std::all_of(s.times.begin(), s.times.end(), [](const std::string& t) { return SecondsOfDay(t) >= 0; });
}

bool ReadTime(const std::string& v) { return (v.size() == 8 || v.size() == 6) && SecondsOfDay(v) >= 0; }

// The day of a day or of a day and its times.
bool DayOfText(const std::string& v, Written& w) {
  Stamp st;
  if (ReadStamp(v, st)) {
    w = st.day;
    return true;
  }
  return ReadDay(v, w);
}

// The value of a field, or the n-th "|" item of it (from 1).
AnsiString* ItemOf(AnsiString& value, int item, std::vector<AnsiString>& items) {
  if (item == 0) return &value;
  items = SplitGbk(value, '|');
  return item <= static_cast<int>(items.size()) ? &items[static_cast<size_t>(item - 1)] : nullptr;
}

// The lines of the scenario a kind reaches: a table's rows or a push file's records.
struct Place {
  std::string file;
  int line = 0;
};

const std::set<std::string>& Kinds() {
  static const std::set<std::string> kinds = {"day", "stamp", "time", "term", "schedule", "days"};
  return kinds;
}

// A security's schedule as the scenario states it and as the run has it.
struct ScheduleMove {
  long value = 0, maturity = 0;          // stated (0: none)
  long movedValue = 0, movedMaturity = 0;
};

}  // namespace

std::vector<DateField> ParseDateFields(const std::vector<std::pair<int, AnsiString>>& lines, const std::string& file) {
  std::vector<DateField> out;
  for (const auto& [n, line] : lines) {
    const std::vector<AnsiString> items = SplitGbk(line, '~');
    if (items.size() != 3) Bad(file, n, "expected <file>~<field>~<kind>");
    DateField f;
    f.line = n;
    f.file = Trim(items[0]);
    std::string field = Trim(items[1]);
    if (const size_t bar = field.find('|'); bar != std::string::npos) {
      if (!AllDigits(field.substr(bar + 1))) Bad(file, n, "no item number: " + field);
      f.item = std::atoi(field.substr(bar + 1).c_str());
      field = field.substr(0, bar);
    }
    f.field = field;
    const std::vector<std::string> kind = Split(Trim(items[2]), ' ');
    f.kind = kind[0];
    if (!Kinds().count(f.kind)) Bad(file, n, "no kind of date: " + f.kind);
    const size_t words = f.kind == "days" ? 3 : f.kind == "term" || f.kind == "schedule" ? 2 : 1;
    if (kind.size() != words)
      Bad(file, n, words == 3 ? "days needs the fields they run from and to"
                   : words == 2 ? f.kind + " needs the field it is of" : "one word");
    if (kind.size() > 1) f.of = kind[1];
    if (kind.size() > 2) f.to = kind[2];
    if (f.field.empty() || f.file.empty()) Bad(file, n, "no file or field");
    out.push_back(std::move(f));
  }
  return out;
}

namespace {

// Runs fn(place, value, row) on every value a date field names, in the scenario's tables and
// push records; a field that names no column or file is a fault of the kinds' file.
template <typename Fn>
void EachValue(Scenario& s, const DateField& f, const std::string& kinds, Fn fn) {
  static const std::string tables = "tables/";
  if (f.file.rfind(tables, 0) == 0) {
    const std::string name = f.file.substr(tables.size(), f.file.size() - tables.size() - 4);
    auto it = s.tables.find(name);
    if (f.file.size() < tables.size() + 5 || f.file.substr(f.file.size() - 4) != ".txt" || it == s.tables.end())
      Bad(kinds, f.line, "no table " + f.file);
    Table& t = it->second;
    const int c = t.Column(f.field);
    if (c < 0) Bad(kinds, f.line, f.file + " has no column " + f.field);
    const std::vector<int>& lines = s.tableLines[name];
    for (size_t r = 0; r < t.rows.size(); ++r)
      fn(Place{f.file, r < lines.size() ? lines[r] : 0}, t.rows[r][static_cast<size_t>(c)], t, t.rows[r]);
    return;
  }
  // a push file's records: field n (from 1), or field n of the records of one kind ("Q.7")
  static const std::map<std::string, int> channels = {{"quotes.txt", 2006}, {"notifications.txt", 2007}};
  auto channel = channels.find(f.file);
  if (channel == channels.end()) Bad(kinds, f.line, "no file of dated records: " + f.file);
  std::string letter, position = f.field;
  if (const size_t dot = f.field.find('.'); dot != std::string::npos) {
    letter = f.field.substr(0, dot);
    position = f.field.substr(dot + 1);
  }
  if (!AllDigits(position) || std::atoi(position.c_str()) < 1) Bad(kinds, f.line, "no field position: " + f.field);
  const size_t at = static_cast<size_t>(std::atoi(position.c_str()) - 1);
  static Table none;
  for (PushSource& p : s.pushes) {
    if (p.channel != channel->second) continue;
    for (size_t r = 0; r < p.records.size(); ++r) {
      std::vector<AnsiString> fields = Split(p.records[r], '~');
      if (at >= fields.size() || (!letter.empty() && fields[0] != letter)) continue;
      AnsiString value = fields[at];
      std::vector<AnsiString> row;
      fn(Place{f.file, r < p.lines.size() ? p.lines[r] : 0}, value, none, row);
      if (value != fields[at]) {
        fields[at] = value;
        p.records[r] = Join(fields, '~');
      }
    }
  }
}

}  // namespace

void CheckScenarioDates(Scenario& s) {
  const std::string kinds = s.folder + "/dates.txt";
  long scenarioDay = -1;
  if (!s.tradingDay.empty()) DayNumber(s.tradingDay, scenarioDay);
  for (const DateField& f : s.dateFields) {
    EachValue(s, f, kinds, [&](const Place& p, AnsiString& whole, const Table& t, std::vector<AnsiString>& row) {
      std::vector<AnsiString> items;
      const AnsiString* v = ItemOf(whole, f.item, items);
      if (!v) return;
      const std::string value = Trim(*v);
      if (f.kind == "time") {
        if (!value.empty() && !ReadTime(value))
          Bad(s.folder + "/" + p.file, p.line, f.field + " is no time of day: " + value);
        return;
      }
      if (f.kind == "days") {
        for (const std::string& c : {f.of, f.to})
          if (t.Column(c) < 0) Bad(kinds, f.line, f.file + " has no column " + c);
        Written from, to;
        if (!ReadDay(Trim(t.Value(row, f.of)), from) || !ReadDay(Trim(t.Value(row, f.to)), to)) return;
        if (!AllDigits(value) || std::atol(value.c_str()) != to.day - from.day)
          Bad(s.folder + "/" + p.file, p.line,
              f.field + " " + value + " is not the " + std::to_string(to.day - from.day) + " days from " + f.of +
                  " to " + f.to);
        return;
      }
      if (NoDate(value)) return;
      Written w;
      Stamp stamp;
      const bool ok = f.kind == "stamp" ? ReadStamp(value, stamp) : ReadDay(value, w);
      if (!ok) Bad(s.folder + "/" + p.file, p.line, f.field + " is no " + (f.kind == "stamp" ? "date and time" : "date") + ": " + value);
      if (f.kind == "stamp") w = stamp.day;
      if ((f.kind == "day" || f.kind == "stamp") && scenarioDay >= 0 && !IsBusinessDay(w.day))
        Bad(s.folder + "/" + p.file, p.line, f.field + " " + value + " is no business day");
      if (f.kind == "term" && t.Column(f.of) < 0) Bad(kinds, f.line, f.file + " has no column " + f.of);
      if (f.kind == "schedule" && t.Column(f.of) < 0) Bad(kinds, f.line, f.file + " has no column " + f.of);
    });
  }
}

namespace {

// The schedules of the scenario's securities, stated and moved by `shift` calendar days: the
// value date moved, the maturity as many months after it as written; a security without coupon
// terms has its maturity moved.
std::map<AnsiString, ScheduleMove> Schedules(const Scenario& s, long shift) {
  std::map<AnsiString, ScheduleMove> out;
  for (const auto& sec : s.securities) {
    ScheduleMove m;
    Written w;
    if (ReadDay(Trim(sec[5]), w)) m.maturity = w.day;
    auto terms = s.coupons.find(Trim(sec[0]));
    if (terms != s.coupons.end() && ReadDay(Trim(terms->second.valueDate), w)) m.value = w.day;
    m.movedValue = m.value ? m.value + shift : 0;
    m.movedMaturity = m.maturity ? m.maturity + shift : 0;
    if (m.value && m.maturity) {
      const std::string v = DayText(m.value), e = DayText(m.maturity);
      const long months = (std::stol(e.substr(0, 4)) - std::stol(v.substr(0, 4))) * 12 + std::stol(e.substr(4, 2)) -
                          std::stol(v.substr(4, 2));
      m.movedMaturity = AddMonths(m.movedValue, months);
    }
    out[Trim(sec[0])] = m;
  }
  return out;
}

}  // namespace

void MoveScenarioToRun(Scenario& s, const ScenarioClock& clock) {
  const long scenarioDay = clock.ScenarioDay(), runDay = clock.RunDay(), shift = clock.Shift();
  DayTimes times;
  if (!s.tradingTime.empty()) {
    times.written = SecondsOfDay(s.tradingTime);
    times.now = clock.StartSeconds();
  }
  const std::string kinds = s.folder + "/dates.txt";
  // a day of business: as many business days from the run's day as it stands from the scenario's
  auto business = [&](long day) { return MoveBusinessDays(runDay, BusinessDaysBetween(scenarioDay, day)); };
  const std::map<AnsiString, ScheduleMove> schedules = Schedules(s, shift);
  // the schedule date of a security: its value date or maturity as moved, another day (the end of
  // its listing) as many calendar days on
  auto scheduled = [&](const AnsiString& code, long day) {
    auto it = schedules.find(Trim(code));
    if (it != schedules.end() && it->second.value == day) return it->second.movedValue;
    if (it != schedules.end() && it->second.maturity == day) return it->second.movedMaturity;
    return day + shift;
  };
  auto timeOf = [&](const std::string& t) { return times.Move(t); };
  if (scenarioDay >= 0) {
    // the records of the scenario's day: those whose days of business name it, as written
    std::map<const void*, bool> ofDay;
    for (const DateField& f : s.dateFields) {
      if (f.kind != "day" && f.kind != "stamp") continue;
      EachValue(s, f, kinds, [&](const Place&, AnsiString& whole, const Table&, std::vector<AnsiString>& row) {
        std::vector<AnsiString> items;
        const AnsiString* v = ItemOf(whole, f.item, items);
        Written w;
        if (v && DayOfText(Trim(*v), w) && w.day == scenarioDay && !row.empty()) ofDay[&row] = true;
      });
    }
    // the terms run from their start as written: moved after the days they run from, and the
    // counts of days after both their days
    std::vector<const DateField*> order;
    for (const char* pass : {"", "term", "days"})
      for (const DateField& f : s.dateFields)
        if (*pass ? f.kind == pass : f.kind != "term" && f.kind != "days") order.push_back(&f);
    std::map<std::pair<const void*, std::string>, long> stated;  // the days the terms run from, as written
    for (const DateField& f : s.dateFields) {
      if (f.kind != "term") continue;
      EachValue(s, f, kinds, [&](const Place&, AnsiString&, const Table& t, std::vector<AnsiString>& row) {
        Written w;
        if (DayOfText(Trim(t.Value(row, f.of)), w)) stated[{&row, f.of}] = w.day;
      });
    }
    for (const DateField* fp : order) {
      const DateField& f = *fp;
      EachValue(s, f, kinds, [&](const Place&, AnsiString& whole, const Table& t, std::vector<AnsiString>& row) {
        std::vector<AnsiString> items;
        AnsiString* v = ItemOf(whole, f.item, items);
        if (!v) return;
        const std::string value = Trim(*v);
        std::string moved = *v;
        Written w;
        Stamp st;
        Written from, to;
        if (f.kind == "time") {
          if (row.empty() || ofDay.count(&row)) moved = ReadTime(value) ? timeOf(value) : *v;
        } else if (f.kind == "days") {
          if (ReadDay(Trim(t.Value(row, f.of)), from) && ReadDay(Trim(t.Value(row, f.to)), to))
            moved = std::to_string(to.day - from.day);
        } else if (NoDate(value)) {
          return;
        } else if (f.kind == "stamp" && ReadStamp(value, st)) {
          const long day = business(st.day.day);
          moved = WriteDay(day, st.day.dashed) + (st.day.dashed ? " " : "");
          for (const std::string& t : st.times) moved += day == runDay ? timeOf(t) : t;
        } else if (f.kind == "day" && ReadDay(value, w)) {
          moved = WriteDay(business(w.day), w.dashed);
        } else if (f.kind == "schedule" && ReadDay(value, w)) {
          moved = WriteDay(scheduled(t.Value(row, f.of), w.day), w.dashed);
        } else if (f.kind == "term" && ReadDay(value, w)) {
          auto start = stated.find({&row, f.of});
          moved = start != stated.end() && DayOfText(Trim(t.Value(row, f.of)), from)
                      ? WriteDay(from.day + (w.day - start->second), w.dashed)
                      : WriteDay(w.day + shift, w.dashed);
        }
        *v = moved;
        if (f.item > 0) whole = Join(items, '|');
      });
    }
  }
  // the securities' schedules: maturity (item 6), value dates (coupon terms), and the records that
  // carry them (the bond information, the second security list of the initial data)
  for (auto& sec : s.securities) {
    const ScheduleMove& m = schedules.at(Trim(sec[0]));
    Written w;
    if (m.maturity && ReadDay(Trim(sec[5]), w)) sec[5] = WriteDay(m.movedMaturity, w.dashed);
  }
  for (auto& [code, terms] : s.coupons) {
    Written w;
    if (ReadDay(Trim(terms.valueDate), w)) {
      auto it = schedules.find(code);
      terms.valueDate = WriteDay(it != schedules.end() && it->second.value ? it->second.movedValue : w.day + shift,
                                 w.dashed);
    }
  }
  for (auto& record : s.bondInfo)
    for (size_t i : {9, 10, 13, 14}) {
      Written w;
      if (i < record.size() && ReadDay(Trim(record[i]), w)) record[i] = WriteDay(scheduled(record[0], w.day), w.dashed);
    }
  if (auto part = s.initParts.find(11); part != s.initParts.end()) {
    std::vector<AnsiString> records = Split(part->second, '^');
    for (AnsiString& r : records) {
      std::vector<AnsiString> items = Split(r, '~');
      Written w;
      if (items.size() > 5 && ReadDay(Trim(items[5]), w)) items[5] = WriteDay(scheduled(items[0], w.day), w.dashed);
      r = Join(items, '~');
    }
    part->second = Join(records, '^');
  }
  // the bulletins' publication, a day of business and its time
  for (Bulletin& b : s.bulletins) {
    Stamp st;
    if (scenarioDay >= 0 && ReadStamp(Trim(b.published), st)) {
      const long day = business(st.day.day);
      b.published = WriteDay(day, true) + " " + (day == runDay ? timeOf(st.times[0]) : st.times[0]);
    }
  }
  // the bond information's stamp: its day and a two-digit number of the day's version
  Written stampDay;
  if (scenarioDay >= 0 && s.bondInfoStamp.size() == 10 && ReadDay(s.bondInfoStamp.substr(0, 8), stampDay))
    s.bondInfoStamp = DayText(business(stampDay.day)) + s.bondInfoStamp.substr(8);
  // the day's deals, at their times of the day
  for (ScenarioDeal& d : s.deals) d.time = times.Move(d.time);
  // the history holds the days before the run's, never the run's own
  for (const char* name : {"marketdays", "marketdeals"}) {
    auto it = s.tables.find(name);
    if (it == s.tables.end() || it->second.Column("DATE") < 0) continue;
    const int date = it->second.Column("DATE");
    auto& rows = it->second.rows;
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const std::vector<AnsiString>& row) {
                                Written w;
                                return ReadDay(Trim(row[static_cast<size_t>(date)]), w) && w.day >= runDay;
                              }),
               rows.end());
  }
}

}  // namespace exsim
