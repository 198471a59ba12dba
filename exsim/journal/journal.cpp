#include "journal.h"

#include <openssl/evp.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "clock.h"

namespace exsim {

namespace {

namespace fs = std::filesystem;

// The journal's own layout: a file of another version is set aside, never read.
constexpr const char* kVersion = "1";

const char* const kSchema =
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE entries(seq INTEGER PRIMARY KEY, kind TEXT NOT NULL, moment TEXT NOT NULL,"
    " numbers TEXT NOT NULL, sid TEXT, user TEXT, tls INTEGER, cert TEXT, method TEXT, path TEXT,"
    " content_type TEXT, body BLOB, timed INTEGER);"
    "CREATE TABLE reserved(channel INTEGER PRIMARY KEY, number INTEGER NOT NULL);"
    "CREATE TABLE delivered(sid TEXT NOT NULL, channel INTEGER NOT NULL, number INTEGER NOT NULL,"
    " PRIMARY KEY(sid, channel));";

std::string Numbers(const std::vector<long long>& numbers) {
  std::string text;
  for (size_t i = 0; i < numbers.size(); ++i) text += (i ? "," : "") + std::to_string(numbers[i]);
  return text;
}

std::vector<long long> NumbersOf(const std::string& text) {
  std::vector<long long> numbers;
  size_t from = 0;
  while (from < text.size()) {
    size_t comma = text.find(',', from);
    if (comma == std::string::npos) comma = text.size();
    numbers.push_back(std::stoll(text.substr(from, comma - from)));
    from = comma + 1;
  }
  return numbers;
}

std::string Column(sqlite3_stmt* s, int i) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_blob(s, i));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

void Bind(sqlite3_stmt* s, int i, const std::string& text) {
  sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void BindBytes(sqlite3_stmt* s, int i, const std::string& bytes) {
  sqlite3_bind_blob(s, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

// A statement run to its end, row by row.
class Query {
 public:
  Query(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) Fail();
  }
  ~Query() { sqlite3_finalize(s_); }
  sqlite3_stmt* operator*() const { return s_; }
  bool Next() {
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail();
    return false;
  }

 private:
  [[noreturn]] void Fail() { throw std::runtime_error(sqlite3_errmsg(db_)); }
  sqlite3* db_;
  sqlite3_stmt* s_ = nullptr;
};

std::vector<JournalEntry> ReadEntries(sqlite3* db) {
  std::vector<JournalEntry> entries;
  Query q(db,
          "SELECT kind, moment, numbers, sid, user, tls, cert, method, path, content_type, body, timed"
          " FROM entries ORDER BY seq");
  while (q.Next()) {
    JournalEntry e;
    const std::string kind = Column(*q, 0);
    e.kind = kind.empty() ? '?' : kind[0];
    e.moment = Column(*q, 1);
    e.numbers = NumbersOf(Column(*q, 2));
    e.sid = Column(*q, 3);
    e.user = Column(*q, 4);
    e.tls = sqlite3_column_int(*q, 5) != 0;
    e.certSubject = Column(*q, 6);
    e.method = Column(*q, 7);
    e.path = Column(*q, 8);
    e.contentType = Column(*q, 9);
    e.body = Column(*q, 10);
    e.timed = sqlite3_column_int64(*q, 11);
    if (e.moment.size() != 14 || std::string("LOCT").find(e.kind) == std::string::npos)
      throw std::runtime_error("an entry of no kind or moment");
    entries.push_back(std::move(e));
  }
  return entries;
}

std::string IsoDay(long day) {
  const std::string t = DayText(day);
  return t.substr(0, 4) + "-" + t.substr(4, 2) + "-" + t.substr(6, 2);
}

// Why the journal in db cannot continue the day; empty when it can (its day then in *kept, its
// entries in *entries).
std::string Refusal(sqlite3* db, const JournalDay& day, JournalDay* kept, std::vector<JournalEntry>* entries,
                    std::vector<long long>* reserved, std::vector<Journal::Delivered>* delivered, std::string* tag) {
  try {
    {
      Query check(db, "PRAGMA quick_check");
      if (!check.Next() || Column(*check, 0) != "ok") {
        *tag = "unreadable";
        return "cannot be read (damaged)";
      }
    }
    std::string version, runDay, start, epoch, scenario;
    Query meta(db, "SELECT key, value FROM meta");
    while (meta.Next()) {
      const std::string key = Column(*meta, 0), value = Column(*meta, 1);
      if (key == "version") version = value;
      else if (key == "run_day") runDay = value;
      else if (key == "start_seconds") start = value;
      else if (key == "start_epoch_ms") epoch = value;
      else if (key == "scenario") scenario = value;
    }
    if (version != kVersion) {
      *tag = "unreadable";
      return "cannot be read (its version is " + (version.empty() ? std::string("none") : version) + ", not " +
             kVersion + ")";
    }
    kept->runDay = std::stol(runDay);
    kept->startSeconds = std::stol(start);
    kept->startEpochMs = std::stoll(epoch);
    kept->scenario = scenario;
    if (kept->runDay != day.runDay) {
      *tag = DayText(kept->runDay);
      return "is of the trading day " + IsoDay(kept->runDay) + ", not of " + IsoDay(day.runDay);
    }
    if (kept->scenario != day.scenario) {
      *tag = "other-scenario";
      return "is of another scenario";
    }
    *entries = ReadEntries(db);
    Query r(db, "SELECT channel, number FROM reserved");
    while (r.Next()) {
      const int channel = sqlite3_column_int(*r, 0);
      if (channel < 0 || channel >= 1000) throw std::runtime_error("a reservation of no channel");
      if (reserved->size() <= static_cast<size_t>(channel)) reserved->resize(static_cast<size_t>(channel) + 1);
      (*reserved)[static_cast<size_t>(channel)] = sqlite3_column_int64(*r, 1);
    }
    Query d(db, "SELECT sid, channel, number FROM delivered");
    while (d.Next()) delivered->push_back({Column(*d, 0), sqlite3_column_int(*d, 1), sqlite3_column_int64(*d, 2)});
  } catch (const std::exception& e) {
    *tag = "unreadable";
    return std::string("cannot be read (") + e.what() + ")";
  }
  return "";
}

// The file and the files SQLite keeps beside it moved to a free name beside it; that name.
std::string SetAside(const std::string& file, const std::string& tag) {
  std::string aside = file + "." + tag;
  for (int n = 2; fs::exists(aside) || fs::exists(aside + "-wal"); ++n) aside = file + "." + tag + "-" + std::to_string(n);
  fs::rename(file, aside);
  for (const char* beside : {"-wal", "-shm"}) {
    std::error_code ignored;
    if (fs::exists(file + beside)) fs::rename(file + beside, aside + beside, ignored);
  }
  return aside;
}

}  // namespace

std::unique_ptr<Journal> Journal::Open(const std::string& file, const JournalDay& day, std::string* notice) {
  std::unique_ptr<Journal> j(new Journal);
  j->day_ = day;
  if (fs::exists(file)) {
    sqlite3* db = nullptr;
    JournalDay kept;
    std::string tag, refusal;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      refusal = std::string("cannot be read (") + (db ? sqlite3_errmsg(db) : "no memory") + ")", tag = "unreadable";
    else
      refusal = Refusal(db, day, &kept, &j->entries_, &j->reserved_, &j->delivered_, &tag);
    if (refusal.empty()) {
      j->db_ = db;
      j->continues_ = true;
      j->day_ = kept;
    } else {
      sqlite3_close(db);
      const std::string aside = SetAside(file, tag);
      if (notice) *notice = "the journal " + file + " " + refusal + ": set aside as " + aside + "; the day starts afresh";
    }
  }
  if (!j->db_) {
    if (sqlite3_open_v2(file.c_str(), &j->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      const std::string why = j->db_ ? sqlite3_errmsg(j->db_) : "no memory";
      throw std::runtime_error("cannot write the journal " + file + ": " + why);
    }
  }
  try {
    // Each commit is in the file (the system's, written) before the entry's command runs: a
    // killed exchange loses none. Not flushed to the disk at each: the machine's own failure may
    // lose the last commits, as a commit flushed each time would cost a command half its speed.
    j->Exec("PRAGMA journal_mode=WAL");
    j->Exec("PRAGMA synchronous=NORMAL");
    if (!j->continues_) {
      j->Exec("BEGIN");
      j->Exec(kSchema);
      Query meta(j->db_, "INSERT INTO meta(key, value) VALUES (?, ?)");
      for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
               {"version", kVersion},
               {"run_day", std::to_string(day.runDay)},
               {"start_seconds", std::to_string(day.startSeconds)},
               {"start_epoch_ms", std::to_string(day.startEpochMs)},
               {"scenario", day.scenario}}) {
        Bind(*meta, 1, key);
        Bind(*meta, 2, value);
        meta.Next();
        sqlite3_reset(*meta);
      }
      j->Exec("COMMIT");
    }
    if (sqlite3_prepare_v2(j->db_,
                           "INSERT INTO entries(kind, moment, numbers, sid, user, tls, cert, method, path,"
                           " content_type, body, timed) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &j->append_, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(j->db_));
  } catch (const std::exception& e) {
    throw std::runtime_error("cannot write the journal " + file + ": " + e.what());
  }
  return j;
}

Journal::~Journal() {
  sqlite3_finalize(append_);
  sqlite3_close(db_);
}

void Journal::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string why = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw std::runtime_error(why);
  }
}

std::vector<JournalEntry> Journal::TakeEntries() { return std::move(entries_); }

void Journal::Append(const JournalEntry& e) {
  std::lock_guard<std::mutex> g(lock_);
  sqlite3_stmt* s = append_;
  Bind(s, 1, std::string(1, e.kind));
  Bind(s, 2, e.moment);
  Bind(s, 3, Numbers(e.numbers));
  Bind(s, 4, e.sid);
  Bind(s, 5, e.user);
  sqlite3_bind_int(s, 6, e.tls ? 1 : 0);
  Bind(s, 7, e.certSubject);
  Bind(s, 8, e.method);
  Bind(s, 9, e.path);
  Bind(s, 10, e.contentType);
  BindBytes(s, 11, e.body);
  sqlite3_bind_int64(s, 12, e.timed);
  const int rc = sqlite3_step(s);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  if (rc != SQLITE_DONE) throw std::runtime_error(std::string("the journal: ") + sqlite3_errmsg(db_));
}


void Journal::Reserve(int channel, long long number) {
  std::lock_guard<std::mutex> g(lock_);
  Query q(db_, "INSERT OR REPLACE INTO reserved(channel, number) VALUES (?, ?)");
  sqlite3_bind_int(*q, 1, channel);
  sqlite3_bind_int64(*q, 2, number);
  q.Next();
}


void Journal::Deliver(const std::string& sid, int channel, long long number) {
  std::lock_guard<std::mutex> g(lock_);
  Query q(db_, "INSERT OR REPLACE INTO delivered(sid, channel, number) VALUES (?, ?, ?)");
  Bind(*q, 1, sid);
  sqlite3_bind_int(*q, 2, channel);
  sqlite3_bind_int64(*q, 3, number);
  q.Next();
}

std::string ScenarioDigest(const std::string& folder, const std::string& extra) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (!folder.empty() && fs::is_directory(folder, ec))
    for (const auto& e : fs::recursive_directory_iterator(folder, ec))
      if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
  auto add = [&](const std::string& text) {
    const std::string length = std::to_string(text.size()) + ":";
    EVP_DigestUpdate(ctx, length.data(), length.size());
    EVP_DigestUpdate(ctx, text.data(), text.size());
  };
  add(extra);
  for (const fs::path& f : files) {
    add(fs::relative(f, folder, ec).generic_string());
    std::ifstream in(f, std::ios::binary);
    add(std::string(std::istreambuf_iterator<char>(in), {}));
  }
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_DigestFinal_ex(ctx, md, &n);
  EVP_MD_CTX_free(ctx);
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < n; ++i) {
    out += hex[md[i] >> 4];
    out += hex[md[i] & 15];
  }
  return out;
}

}  // namespace exsim
