/*
 * Keeps the commands of a simulated trading day in a SQLite file, so that an exchange started
 * again on the same day and scenario can continue from them. Journal::Open takes the lock file,
 * then the key, then reads the file through Refusal and ReadEntries; a journal that cannot
 * continue the day is moved aside and Create begins a new one. Append writes an entry at once
 * under the next number, while Answered and Seen only collect notes in memory until the next
 * Append or Flush writes them in a transaction. Entries and answers are stored with a check made
 * under the key. One mutex guards the database and the pending notes while the exchange runs.
 */
#include "journal.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "clock.h"
#include "scenario.h"

namespace exsim {

namespace {

namespace fs = std::filesystem;

// The journal's own layout: a file of another version is set aside, never read.
constexpr const char* kVersion = "3";

// An answer shares the seq of its entry. The primary keys matter to the INSERT OR REPLACE
// statements below: a channel has one reservation, and a pair of sid and channel one delivered
// number, the latest written. A change of these tables needs another kVersion, or older files
// would be read under the new layout.
const char* const kSchema =
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE entries(seq INTEGER PRIMARY KEY, kind TEXT NOT NULL, moment TEXT NOT NULL,"
    " numbers TEXT NOT NULL, sid TEXT, user TEXT, tls INTEGER, cert TEXT, method TEXT, path TEXT,"
    " content_type TEXT, body BLOB, timed INTEGER, sealed INTEGER NOT NULL, checked TEXT NOT NULL);"
    "CREATE TABLE answers(seq INTEGER PRIMARY KEY, digest TEXT NOT NULL, checked TEXT NOT NULL);"
    "CREATE TABLE seen(mark TEXT PRIMARY KEY, epoch_ms INTEGER NOT NULL);"
    "CREATE TABLE reserved(channel INTEGER PRIMARY KEY, number INTEGER NOT NULL);"
    "CREATE TABLE delivered(sid TEXT NOT NULL, channel INTEGER NOT NULL, number INTEGER NOT NULL,"
    " PRIMARY KEY(sid, channel));";

// Two characters for each byte, the high half first: the byte 0xa3 gives "a3".
std::string Hex(const unsigned char* bytes, size_t n) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += hex[bytes[i] >> 4];
    out += hex[bytes[i] & 15];
  }
  return out;
}

// A digest of the parts under the key, each part with its length so that no two lists of parts
// read alike.
std::string Keyed(const std::string& key, std::initializer_list<std::string_view> parts) {
  // The MAC is looked up and keyed once per thread and key, and started again under the same
  // key for each digest: the lookup and the keying cost more than the digest of an entry.
  struct Keyer {
    std::string key;
    EVP_MAC_CTX* ctx = nullptr;
    // Runs when the thread ends; freeing a null context does nothing.
    ~Keyer() { EVP_MAC_CTX_free(ctx); }
  };
  // Fetched once for the process. If it is null, no context is ever made and each call ends in the
  // exception below.
  static EVP_MAC* const hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  static const OSSL_PARAM sha256[] = {OSSL_PARAM_construct_utf8_string("digest", const_cast<char*>("SHA256"), 0),
                                      OSSL_PARAM_construct_end()};
  thread_local Keyer keyer;
  const auto bytes = [](std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); };
  bool done = false;
  // A null context after a failure fails this test even if the key is the same, so the keying is
  // done again.
  if (keyer.ctx && keyer.key == key) {
    // A null key tells OpenSSL to begin a new digest under the key the context already holds.
    done = EVP_MAC_init(keyer.ctx, nullptr, 0, nullptr);
  } else if (hmac) {
    EVP_MAC_CTX_free(keyer.ctx);
    keyer.key = key;
    keyer.ctx = EVP_MAC_CTX_new(hmac);
    done = keyer.ctx && EVP_MAC_init(keyer.ctx, bytes(key), key.size(), sha256);
  }
  for (const std::string_view p : parts) {
    // With the lengths, the parts "ab", "c" are digested as "2:ab1:c" and the parts "a", "bc" as
    // "1:a2:bc"; without them both would be "abc".
    const std::string length = std::to_string(p.size()) + ":";
    // Once a step has failed, done stays false and the remaining calls are skipped, so the single
    // test after the loop covers them all.
    done = done && EVP_MAC_update(keyer.ctx, bytes(length), length.size()) && EVP_MAC_update(keyer.ctx, bytes(p), p.size());
  }
  unsigned char md[EVP_MAX_MD_SIZE];
  size_t n = 0;
  done = done && EVP_MAC_final(keyer.ctx, md, &n, sizeof md);
  // The context is dropped because its state is unknown after a failure; the next call on this
  // thread makes a new one.
  if (!done) {
    EVP_MAC_CTX_free(keyer.ctx);
    keyer.ctx = nullptr;
    throw std::runtime_error("the journal's digest cannot be made");
  }
  return Hex(md, n);
}

// The check covers the numbers as their stored text and the body as its stored bytes, which for a
// sealed entry are the enciphered ones. Append and ReadEntries must therefore both pass the stored
// form. The parts and their order belong to the file's format: a change here makes the entries of
// existing journals fail their check.
std::string EntryCheck(const std::string& key, const JournalEntry& e, std::string_view numbers, std::string_view body) {
  return Keyed(key, {"entry", std::to_string(e.seq), std::string(1, e.kind), e.moment, numbers, e.sid, e.user,
                     e.tls ? "1" : "0", e.certSubject, e.method, e.path, e.contentType, body,
                     std::to_string(e.timed), e.sealed ? "1" : "0"});
}

// The leading word keeps an answer's check apart from an entry's, and the seq ties the digest to
// its entry, so a digest moved to another row no longer matches.
std::string AnswerCheck(const std::string& key, long long seq, std::string_view digest) {
  return Keyed(key, {"answer", std::to_string(seq), digest});
}

// The text enciphered under the journal's key (AES-256-GCM: a fresh nonce, the text, its tag),
// and read again; nullopt when what is read is not what was enciphered under it.
std::string Seal(const std::string& key, const std::string& text) {
  // The cipher takes a key of 32 bytes, here the first 32 characters of the hex digest. Unseal
  // must derive it in the same way.
  const std::string cipherKey = Keyed(key, {"seal"}).substr(0, 32);
  unsigned char nonce[12];
  RAND_bytes(nonce, sizeof nonce);
  std::string out(reinterpret_cast<const char*>(nonce), sizeof nonce);
  // GCM gives as many bytes as it takes, so this holds the text and the 16 bytes of the tag. With
  // the 12 bytes of the nonce in front, a text of 5 bytes is stored as 33.
  std::string sealed(text.size() + 16, '\0');
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n = 0, m = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char*>(cipherKey.data()), nonce);
  EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(sealed.data()), &n,
                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(sealed.data()) + n, &m);
  // The tag exists only after the final step, and goes directly behind the enciphered text.
  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, sealed.data() + n + m);
  EVP_CIPHER_CTX_free(ctx);
  sealed.resize(static_cast<size_t>(n + m) + 16);
  return out + sealed;
}

std::optional<std::string> Unseal(const std::string& key, const std::string& bytes) {
  // The nonce and the tag take 12 + 16 = 28 bytes, so anything shorter was not made by Seal.
  // Exactly 28 bytes is an enciphered empty text.
  if (bytes.size() < 28) return std::nullopt;
  const std::string cipherKey = Keyed(key, {"seal"}).substr(0, 32);
  const auto* nonce = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t length = bytes.size() - 28;
  std::string text(length + 16, '\0');
  std::string tag = bytes.substr(bytes.size() - 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n = 0, m = 0;
  EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char*>(cipherKey.data()), nonce);
  EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(text.data()), &n,
                    reinterpret_cast<const unsigned char*>(bytes.data()) + 12, static_cast<int>(length));
  // The tag must be set before the final step, which compares it with the one computed from the
  // bytes read.
  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag.data());
  // Only this step tells whether the bytes are whole. What the update has deciphered until then is
  // unproven and is dropped if the tag differs.
  const bool whole = EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(text.data()) + n, &m) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!whole) return std::nullopt;
  text.resize(static_cast<size_t>(n + m));
  return text;
}

// The numbers 3 and 7 give "3,7"; an empty list gives an empty text, which NumbersOf reads back as
// an empty list.
std::string Numbers(const std::vector<long long>& numbers) {
  std::string text;
  for (size_t i = 0; i < numbers.size(); ++i) text += (i ? "," : "") + std::to_string(numbers[i]);
  return text;
}

// The numbers of a text "n,n,...", read where they stand; throws on a part that is no number.
std::vector<long long> NumbersOf(std::string_view text) {
  std::vector<long long> numbers;
  size_t from = 0;
  while (from < text.size()) {
    size_t comma = text.find(',', from);
    if (comma == std::string_view::npos) comma = text.size();
    long long n = 0;
    const auto [end, error] = std::from_chars(text.data() + from, text.data() + comma, n);
    // An empty part, as in "3,,7", and a number too large for long long are reported by from_chars
    // as errors and end here.
    if (error != std::errc() || end == text.data() + from) throw std::invalid_argument("a number of an entry");
    numbers.push_back(n);
    // In "3,7" the first comma is at 1, so the next part starts at 2. The last part ends at the
    // text's size, 3, and the start then moves to 4, which ends the loop.
    from = comma + 1;
  }
  return numbers;
}

// A column's bytes as SQLite holds them, valid until the statement steps on.
std::string_view ColumnView(sqlite3_stmt* s, int i) {
  // SQLite gives a null pointer for NULL and for a blob of no bytes; both become an empty view.
  // The length comes from SQLite and not from a closing zero, so zero bytes within a body are
  // kept.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_blob(s, i));
  return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(s, i))) : std::string_view();
}

// A copy, for values that must outlast the current row.
std::string Column(sqlite3_stmt* s, int i) { return std::string(ColumnView(s, i)); }

// SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so temporaries can be bound.
void Bind(sqlite3_stmt* s, int i, const std::string& text) {
  sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Bound as a blob because a body may hold any bytes, above all when it is enciphered.
void BindBytes(sqlite3_stmt* s, int i, const std::string& bytes) {
  sqlite3_bind_blob(s, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

// A statement run to its end, row by row.
class Query {
 public:
  // When this throws, the destructor does not run, but a failed prepare leaves s_ null, so there
  // is no statement to finalize.
  Query(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) Fail();
  }
  ~Query() { sqlite3_finalize(s_); }
  sqlite3_stmt* operator*() const { return s_; }
  // True while there is a row to read. For an INSERT a single call does the whole write and
  // returns false; the statement must then be reset before it is bound and run again. An error
  // throws, so false means only the regular end.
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

// The entries in order, each checked against its check and given its answer's digest.
std::vector<JournalEntry> ReadEntries(sqlite3* db, const std::string& key) {
  // the answers by their entry's place (most commands have one)
  std::vector<std::string> answers;
  {
    // The answers are read first so that each entry can be given its digest in the one pass below;
    // the block ends this statement before the entries are read.
    Query a(db, "SELECT seq, digest, checked FROM answers ORDER BY seq");
    while (a.Next()) {
      const long long seq = sqlite3_column_int64(*a, 0);
      const std::string_view digest = ColumnView(*a, 1);
      if (ColumnView(*a, 2) != AnswerCheck(key, seq, digest))
        throw std::runtime_error("the answer of entry " + std::to_string(seq) + " does not match its check");
      if (seq < 1 || seq > (1LL << 40)) continue;  // of no entry
      // The list grows to the highest seq met. Answers for entries 1 and 3 give three places, the
      // second left empty because entry 2 has none.
      if (answers.size() < static_cast<size_t>(seq)) answers.resize(static_cast<size_t>(seq));
      answers[static_cast<size_t>(seq - 1)] = digest;
    }
  }
  std::vector<JournalEntry> entries;
  Query q(db,
          "SELECT seq, kind, moment, numbers, sid, user, tls, cert, method, path, content_type, body, timed, sealed,"
          " checked FROM entries ORDER BY seq");
  while (q.Next()) {
    JournalEntry e;
    e.seq = sqlite3_column_int64(*q, 0);
    const std::string kind = Column(*q, 1);
    // An empty kind becomes one that the test for known kinds below refuses.
    e.kind = kind.empty() ? '?' : kind[0];
    e.moment = Column(*q, 2);
    // Only a view into the row: it is used up before the next step makes it invalid.
    const std::string_view numbers = ColumnView(*q, 3);
    e.sid = Column(*q, 4);
    e.user = Column(*q, 5);
    e.tls = sqlite3_column_int(*q, 6) != 0;
    e.certSubject = Column(*q, 7);
    e.method = Column(*q, 8);
    e.path = Column(*q, 9);
    e.contentType = Column(*q, 10);
    e.body = Column(*q, 11);
    e.timed = sqlite3_column_int64(*q, 12);
    e.sealed = sqlite3_column_int(*q, 13) != 0;
    // Checked before the numbers are parsed or the body deciphered, so neither step works on
    // altered bytes. At this point e.body is still the stored form that the check was made over.
    if (ColumnView(*q, 14) != EntryCheck(key, e, numbers, e.body))
      throw std::runtime_error("entry " + std::to_string(e.seq) + " does not match its check");
    // The entries must run 1, 2, 3 and on without a gap. For the rows 1, 2, 4 the third finds two
    // entries read, expects 3 and reports that entry 3 is missing.
    if (e.seq != static_cast<long long>(entries.size()) + 1)
      throw std::runtime_error("entry " + std::to_string(entries.size() + 1) + " is missing");
    e.numbers = NumbersOf(numbers);
    if (e.moment.size() != 14 || std::string("LOCT").find(e.kind) == std::string::npos)
      throw std::runtime_error("an entry of no kind or moment");
    if (e.sealed) {
      std::optional<std::string> body = Unseal(key, e.body);
      if (!body) throw std::runtime_error("entry " + std::to_string(e.seq) + " cannot be deciphered");
      e.body = std::move(*body);
    }
    // An entry beyond the list has no answer noted, and its answer stays as it was constructed.
    if (static_cast<size_t>(e.seq) <= answers.size()) e.answer = std::move(answers[static_cast<size_t>(e.seq - 1)]);
    entries.push_back(std::move(e));
  }
  return entries;
}

// Cuts the day's text after four and six characters: "20240305" becomes "2024-03-05".
std::string IsoDay(long day) {
  const std::string t = DayText(day);
  return t.substr(0, 4) + "-" + t.substr(4, 2) + "-" + t.substr(6, 2);
}

// Why the journal in db cannot continue the day; empty when it can (its day then in *kept, its
// entries in *entries).
std::string Refusal(sqlite3* db, const std::string& key, const JournalDay& day, JournalDay* kept,
                    std::vector<JournalEntry>* entries, std::vector<long long>* reserved,
                    std::vector<Journal::Delivered>* delivered, std::vector<std::pair<std::string, long long>>* seen,
                    std::string* tag) {
  // Whatever is thrown in here, such as a failed check or a missing value, becomes a refusal. The
  // output lists may be partly filled by then, so the caller clears them on a refusal.
  try {
    {
      // SQLite's own test of the file comes first; a sound file gives the single row "ok".
      Query check(db, "PRAGMA quick_check");
      if (!check.Next() || Column(*check, 0) != "ok") {
        *tag = "unreadable";
        return "cannot be read (damaged)";
      }
    }
    std::string version, runDay, start, epoch, scenario, keyCheck;
    Query meta(db, "SELECT key, value FROM meta");
    while (meta.Next()) {
      const std::string name = Column(*meta, 0), value = Column(*meta, 1);
      if (name == "version") version = value;
      else if (name == "run_day") runDay = value;
      else if (name == "start_seconds") start = value;
      else if (name == "start_epoch_ms") epoch = value;
      else if (name == "scenario") scenario = value;
      else if (name == "key_check") keyCheck = value;
    }
    // The version is compared before the other values are used, since another layout may give them
    // another meaning.
    if (version != kVersion) {
      *tag = "unreadable";
      return "cannot be read (its version is " + (version.empty() ? std::string("none") : version) + ", not " +
             kVersion + ")";
    }
    // The digest of fixed words shows whether this is the key the journal was written under.
    // Without this test a replaced key would be reported as a damaged first entry or answer.
    if (keyCheck != Keyed(key, {"journal key"})) {
      *tag = "unreadable";
      return "cannot be read (it was not written under the key beside it)";
    }
    // A value missing from meta is still an empty text here; stol throws on it, which the catch
    // below turns into a refusal.
    kept->runDay = std::stol(runDay);
    kept->startSeconds = std::stol(start);
    kept->startEpochMs = std::stoll(epoch);
    kept->scenario = scenario;
    // The day is compared before the scenario. Its text serves as the tag, so the name of the file
    // set aside shows which day it holds.
    if (kept->runDay != day.runDay) {
      *tag = DayText(kept->runDay);
      return "is of the trading day " + IsoDay(kept->runDay) + ", not of " + IsoDay(day.runDay);
    }
    if (kept->scenario != day.scenario) {
      *tag = "other-scenario";
      return "is of another scenario";
    }
    *entries = ReadEntries(db, key);
    Query r(db, "SELECT channel, number FROM reserved");
    while (r.Next()) {
      const int channel = sqlite3_column_int(*r, 0);
      // The channel becomes an index into the list, so it is bounded before the list grows to fit
      // it.
      if (channel < 0 || channel >= 1000) throw std::runtime_error("a reservation of no channel");
      // Channels without a row get 0: a reservation for channel 4 alone gives five places, the
      // first four of them 0.
      if (reserved->size() <= static_cast<size_t>(channel)) reserved->resize(static_cast<size_t>(channel) + 1);
      (*reserved)[static_cast<size_t>(channel)] = sqlite3_column_int64(*r, 1);
    }
    Query d(db, "SELECT sid, channel, number FROM delivered");
    while (d.Next()) delivered->push_back({Column(*d, 0), sqlite3_column_int(*d, 1), sqlite3_column_int64(*d, 2)});
    Query w(db, "SELECT mark, epoch_ms FROM seen");
    while (w.Next()) seen->emplace_back(Column(*w, 0), sqlite3_column_int64(*w, 1));
  } catch (const std::exception& e) {
    *tag = "unreadable";
    return std::string("cannot be read (") + e.what() + ")";
  }
  return "";
}

// The file and the files SQLite keeps beside it moved to a free name beside it; that name.
std::string SetFileAside(const std::string& file, const std::string& tag) {
  std::string aside = file + "." + tag;
  // For the tag "unreadable" the names tried end in ".unreadable", ".unreadable-2",
  // ".unreadable-3". A lone "-wal" also makes a name taken, because SQLite would treat it as part
  // of the file moved there.
  for (int n = 2; fs::exists(aside) || fs::exists(aside + "-wal"); ++n) aside = file + "." + tag + "-" + std::to_string(n);
  fs::rename(file, aside);
  // The "-wal" file may hold commits that are not yet in the main file, so it moves along under
  // the matching name.
  for (const char* beside : {"-wal", "-shm"}) {
    std::error_code ignored;
    if (fs::exists(file + beside)) fs::rename(file + beside, aside + beside, ignored);
  }
  return aside;
}

}  // namespace

namespace {

// The journal's key, beside it: read, or made (its owner's alone) when there is none or it is not
// one.
std::string KeyOf(const std::string& journal) {
  const std::string file = journal + ".key";
  {
    std::ifstream in(file, std::ios::binary);
    std::string key((std::istreambuf_iterator<char>(in)), {});
    // A file of any other length counts as no key. The new key then fails the key check of a
    // journal already there, and Open sets that journal aside.
    if (key.size() == 32) return key;
  }
  std::string key(32, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), 32) != 1)
    throw std::runtime_error("cannot make the key of the journal " + journal);
  // Written whole under another name and flushed before the rename, so that a stop halfway does
  // not leave part of a key under the real name.
  const std::string made = file + ".new";
  const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // The mode given to open counts only for a file it creates; fchmod also covers a ".new" file
  // left from an earlier start.
  const bool written = fd >= 0 && ::fchmod(fd, 0600) == 0 && ::write(fd, key.data(), key.size()) == 32 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  if (!written || ::rename(made.c_str(), file.c_str()) != 0) {
    ::unlink(made.c_str());
    throw std::runtime_error("cannot write the journal " + journal + ": its key " + file + ": " + std::strerror(errno));
  }
  return key;
}

// The file's owner alone may read and write it (when it is there).
void OwnersAlone(const std::string& file) {
  struct stat st {};
  // Removes the rights of group and others and leaves the owner's as they are: 0644 becomes 0600.
  // A file that is not there fails stat and is passed over.
  if (::stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0) ::chmod(file.c_str(), st.st_mode & 0700);
}

// Why a journal file that is there cannot be written; empty when it can.
std::string Unwritable(const std::string& file) {
  for (const std::string& f : {file, file + "-wal"}) {
    struct stat st {};
    if (::stat(f.c_str(), &st) != 0) continue;
    // The owner's write bit is tested by itself because access lets root write a read-only file.
    if ((st.st_mode & S_IWUSR) == 0 || ::access(f.c_str(), W_OK) != 0) return f == file ? "it is read-only" : f + " is read-only";
  }
  return "";
}

}  // namespace

// The order of the steps matters: the lock comes before anything is read or moved, so that two
// exchanges cannot work on one journal. If a step throws, the object is destroyed and its
// destructor closes what was opened so far. The notice is written only when a journal was set
// aside.
std::unique_ptr<Journal> Journal::Open(const std::string& file, const JournalDay& day, std::string* notice) {
  std::unique_ptr<Journal> j(new Journal);
  j->file_ = file;
  j->day_ = day;
  // held for as long as this exchange runs: the system drops the lock when its process ends
  const std::string lockFile = file + ".lock";
  // O_CLOEXEC keeps the descriptor, and the lock with it, from passing to a program this process
  // starts.
  j->lockFd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (j->lockFd_ < 0)
    throw std::runtime_error("cannot write the journal " + file + ": its lock " + lockFile + ": " + std::strerror(errno));
  // LOCK_NB makes a held lock an error at once instead of a wait.
  if (::flock(j->lockFd_, LOCK_EX | LOCK_NB) != 0) {
    char holder[32] = {};
    // The holder's number serves the message only; it is the lock that decides. An empty or
    // unreadable file gives "unknown".
    const ssize_t n = ::pread(j->lockFd_, holder, sizeof holder - 1, 0);
    std::string pid = n > 0 ? std::string(holder, static_cast<size_t>(n)) : "";
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    throw std::runtime_error("the journal " + file + " is held by another exchange (process " +
                             (pid.empty() ? std::string("unknown") : pid) + "): not started");
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Emptied first because a shorter number would leave the end of a longer one: "123" with its
  // line end over "45678" would leave the 8 behind.
  if (::ftruncate(j->lockFd_, 0) != 0 || ::pwrite(j->lockFd_, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
    throw std::runtime_error("cannot write the journal " + file + ": its lock " + lockFile + ": " + std::strerror(errno));
  // Tested before the key is read or made, so a read-only journal stops the start and is neither
  // replaced nor set aside.
  if (fs::exists(file)) {
    if (const std::string why = Unwritable(file); !why.empty())
      throw std::runtime_error("cannot write the journal " + file + ": " + why);
  }
  j->key_ = KeyOf(file);
  if (fs::exists(file)) {
    sqlite3* db = nullptr;
    JournalDay kept;
    std::string tag, refusal;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      refusal = std::string("cannot be read (") + (db ? sqlite3_errmsg(db) : "no memory") + ")", tag = "unreadable";
    else
      refusal = Refusal(db, j->key_, day, &kept, &j->entries_, &j->reserved_, &j->delivered_, &j->seen_, &tag);
    if (refusal.empty()) {
      j->db_ = db;
      j->continues_ = true;
      // The kept day replaces the one passed in, so the start moments are those of the first start
      // and not of this one.
      j->day_ = kept;
      // After 5 entries the next number is 6, which keeps the unbroken order that ReadEntries
      // demands.
      j->next_ = static_cast<long long>(j->entries_.size()) + 1;
    } else {
      // Closed before the file is renamed. SQLite may give a handle even when opening fails, and
      // closing a null one does nothing.
      sqlite3_close(db);
      // Refusal may have filled these lists before it met the fault; nothing of a refused journal
      // may reach the new day.
      j->entries_.clear();
      j->reserved_.clear();
      j->delivered_.clear();
      j->seen_.clear();
      const std::string aside = SetFileAside(file, tag);
      if (notice) *notice = "the journal " + file + " " + refusal + ": set aside as " + aside + "; the day starts afresh";
    }
  }
  // db_ is set only when the journal continues. Both a missing file and one just set aside lead to
  // Create.
  if (j->db_) {
    for (const char* beside : {"", "-wal", "-shm"}) OwnersAlone(file + beside);
    try {
      j->Exec("PRAGMA journal_mode=WAL");
      j->Exec("PRAGMA synchronous=NORMAL");
      // written once now: a file that takes no write stops the start here, not at its first login
      j->Exec("INSERT OR REPLACE INTO meta(key, value) VALUES ('opened', strftime('%s','now'))");
    } catch (const std::exception& e) {
      throw std::runtime_error("cannot write the journal " + file + ": " + e.what());
    }
  } else {
    j->Create(file, day);
  }
  try {
    // Prepared once and kept for the life of the connection; Append binds it anew for each entry.
    if (sqlite3_prepare_v2(j->db_,
                           "INSERT INTO entries(seq, kind, moment, numbers, sid, user, tls, cert, method, path,"
                           " content_type, body, timed, sealed, checked) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &j->append_, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(j->db_));
  } catch (const std::exception& e) {
    throw std::runtime_error("cannot write the journal " + file + ": " + e.what());
  }
  return j;
}

// A new journal of the day in the file (which is not there): its owner's alone from the start.
void Journal::Create(const std::string& file, const JournalDay& day) {
  // SetAside calls this too, so the day, the flag and the next number are all set back here.
  day_ = day;
  continues_ = false;
  next_ = 1;
  // O_EXCL fails if a file has appeared meanwhile. SQLite takes the empty file as a new database
  // and gives the files it makes beside it the same mode.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot write the journal " + file + ": " + std::strerror(errno));
  ::close(fd);
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    const std::string why = db_ ? sqlite3_errmsg(db_) : "no memory";
    throw std::runtime_error("cannot write the journal " + file + ": " + why);
  }
  try {
    // Each commit is in the file (the system's, written) before the entry's command runs: a
    // killed exchange loses none. Not flushed to the disk at each: the machine's own failure may
    // lose the last commits, as a commit flushed each time would cost a command half its speed.
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    // The tables and the meta rows become visible in one commit, so a start stopped halfway leaves
    // no journal with tables but without its version or key check.
    Exec("BEGIN");
    Exec(kSchema);
    Query meta(db_, "INSERT INTO meta(key, value) VALUES (?, ?)");
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"version", kVersion},
             {"run_day", std::to_string(day.runDay)},
             {"start_seconds", std::to_string(day.startSeconds)},
             {"start_epoch_ms", std::to_string(day.startEpochMs)},
             {"scenario", day.scenario},
             {"key_check", Keyed(key_, {"journal key"})}}) {
      Bind(*meta, 1, key);
      Bind(*meta, 2, value);
      meta.Next();
      // A statement that has run must be reset before its parameters can be bound again.
      sqlite3_reset(*meta);
    }
    Exec("COMMIT");
  } catch (const std::exception& e) {
    throw std::runtime_error("cannot write the journal " + file + ": " + e.what());
  }
}

// The statement is finalized first, since sqlite3_close refuses a connection that still has one.
// The pointers are set to null so that a second call does nothing.
void Journal::Close() {
  sqlite3_finalize(append_);
  append_ = nullptr;
  sqlite3_close(db_);
  db_ = nullptr;
}

// For a journal that Open accepted but that its user cannot continue from. The lock and the key
// stay as they are; the new file is written under the same key.
void Journal::SetAside(const std::string& why, const JournalDay& day, std::string* notice) {
  std::lock_guard<std::mutex> g(lock_);
  Close();
  // The pending notes refer to entries of the old file. The numbers begin again at 1, so an old
  // answer written later would attach to a new entry.
  answered_.clear();
  seenNoted_.clear();
  const std::string aside = SetFileAside(file_, "unplayable");
  if (notice) *notice = "the journal " + file_ + " " + why + ": set aside as " + aside + "; the day starts afresh";
  Create(file_, day);
  // The earlier statement went with the closed connection.
  if (sqlite3_prepare_v2(db_,
                         "INSERT INTO entries(seq, kind, moment, numbers, sid, user, tls, cert, method, path,"
                         " content_type, body, timed, sealed, checked) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                         -1, &append_, nullptr) != SQLITE_OK)
    throw std::runtime_error("cannot write the journal " + file_ + ": " + sqlite3_errmsg(db_));
}

// The last notes are written, then the database is closed, and only then the lock is released, so
// the next exchange finds a closed file. Flush returns at once when Open failed before it had a
// database. An exception must not leave a destructor, hence the catch.
Journal::~Journal() {
  try {
    Flush();
  } catch (const std::exception&) {
    // what was noted since the last write: the answers' digests and the sessions' moments only
  }
  Close();
  if (lockFd_ >= 0) ::close(lockFd_);  // the lock goes with it
}

void Journal::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    // The text belongs to SQLite and is copied before it is freed.
    const std::string why = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw std::runtime_error(why);
  }
}

// Moves out the entries that Open read; a second call gets an empty list. The numbering does not
// depend on them, as next_ was set in Open.
std::vector<JournalEntry> Journal::TakeEntries() { return std::move(entries_); }

// A sign and 32 characters of the keyed digest. The same sid gives the same mark for as long as
// the key file stays, also after a restart, and the mark does not show the sid.
std::string Journal::SessionMark(const std::string& sid) const { return "#" + Keyed(key_, {"session", sid}).substr(0, 32); }

std::string Journal::AnswerDigest(int status, const std::string& text) {
  // the digest is looked up once, and its context kept per thread: the lookup costs more than
  // the digest of a short answer
  struct Context {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(ctx); }
  };
  static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  thread_local Context context;
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  // Status 200 with the text "ok" is digested as "200:ok"; the colon ends the digits, so a text
  // that starts with digits cannot run into the status.
  const std::string head = std::to_string(status) + ":";
  // The first call starts the context afresh, so nothing of an earlier digest, even a failed one,
  // carries over.
  if (!sha256 || !context.ctx || !EVP_DigestInit_ex(context.ctx, sha256, nullptr) ||
      !EVP_DigestUpdate(context.ctx, head.data(), head.size()) || !EVP_DigestUpdate(context.ctx, text.data(), text.size()) ||
      !EVP_DigestFinal_ex(context.ctx, md, &n))
    throw std::runtime_error("the journal's digest cannot be made");
  return Hex(md, n);
}

// Expects the caller to hold lock_ and to have begun a transaction. The lists are not cleared
// here: the callers do that after the commit, so notes whose write failed are tried again with the
// next one.
void Journal::WritePending() {
  if (!answered_.empty()) {
    Query q(db_, "INSERT OR REPLACE INTO answers(seq, digest, checked) VALUES (?, ?, ?)");
    for (const auto& [seq, digest] : answered_) {
      sqlite3_bind_int64(*q, 1, seq);
      Bind(*q, 2, digest);
      Bind(*q, 3, AnswerCheck(key_, seq, digest));
      q.Next();
      sqlite3_reset(*q);
    }
  }
  if (!seenNoted_.empty()) {
    Query q(db_, "INSERT OR REPLACE INTO seen(mark, epoch_ms) VALUES (?, ?)");
    // Written in the order noted, so of several moments for one mark the last one stays.
    for (const auto& [mark, ms] : seenNoted_) {
      Bind(*q, 1, mark);
      sqlite3_bind_int64(*q, 2, ms);
      q.Next();
      sqlite3_reset(*q);
    }
  }
}

// Returns the entry's number, the one to pass to Answered later. When it throws, neither the entry
// nor the pending notes are stored, and the notes stay for the next attempt.
long long Journal::Append(const JournalEntry& entry) {
  std::lock_guard<std::mutex> g(lock_);
  JournalEntry e = entry;
  e.seq = next_;
  const std::string numbers = Numbers(e.numbers);
  const std::string body = e.sealed ? Seal(key_, e.body) : e.body;
  // Without notes the INSERT commits by itself. With notes, they and the entry share one
  // transaction, which saves a second commit.
  const bool pending = !answered_.empty() || !seenNoted_.empty();
  try {
    if (pending) {
      Exec("BEGIN");
      WritePending();
    }
    sqlite3_stmt* s = append_;
    sqlite3_bind_int64(s, 1, e.seq);
    Bind(s, 2, std::string(1, e.kind));
    Bind(s, 3, e.moment);
    Bind(s, 4, numbers);
    Bind(s, 5, e.sid);
    Bind(s, 6, e.user);
    sqlite3_bind_int(s, 7, e.tls ? 1 : 0);
    Bind(s, 8, e.certSubject);
    Bind(s, 9, e.method);
    Bind(s, 10, e.path);
    Bind(s, 11, e.contentType);
    BindBytes(s, 12, body);
    sqlite3_bind_int64(s, 13, e.timed);
    sqlite3_bind_int(s, 14, e.sealed ? 1 : 0);
    // Takes the local body, as stored, and not e.body, which for a sealed entry is still the plain
    // text.
    Bind(s, 15, EntryCheck(key_, e, numbers, body));
    const int rc = sqlite3_step(s);
    // Reset before the result is judged, so that the statement is ready for the next entry after a
    // failure too. Clearing the bindings frees SQLite's copy of the body.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
    if (pending) Exec("COMMIT");
  } catch (const std::exception& ex) {
    // The result is ignored, since some errors have already ended the transaction.
    if (pending) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw std::runtime_error(std::string("the journal: ") + ex.what());
  }
  answered_.clear();
  seenNoted_.clear();
  // Raised only on success: a failed entry leaves its number to the next one, as a gap would make
  // ReadEntries refuse the journal.
  return next_++;
}

// Noted in memory only. If the process is killed before the next write, the entry is kept and just
// lacks its answer's digest.
void Journal::Answered(long long seq, const std::string& digest) {
  std::lock_guard<std::mutex> g(lock_);
  answered_.emplace_back(seq, digest);
}

void Journal::Seen(const std::string& mark, long long epochMs) {
  std::lock_guard<std::mutex> g(lock_);
  seenNoted_.emplace_back(mark, epochMs);
}

void Journal::Flush() {
  std::lock_guard<std::mutex> g(lock_);
  // Nothing noted means no transaction at all.
  if (!db_ || (answered_.empty() && seenNoted_.empty())) return;
  try {
    Exec("BEGIN");
    WritePending();
    Exec("COMMIT");
  } catch (const std::exception& e) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw std::runtime_error(std::string("the journal: ") + e.what());
  }
  // Reached only after the commit; on a failure the notes are kept.
  answered_.clear();
  seenNoted_.clear();
}

// Written at once and not with the pending notes. The channel must be from 0 to 999, because
// Refusal turns down a journal that holds any other.
void Journal::Reserve(int channel, long long number) {
  std::lock_guard<std::mutex> g(lock_);
  Query q(db_, "INSERT OR REPLACE INTO reserved(channel, number) VALUES (?, ?)");
  sqlite3_bind_int(*q, 1, channel);
  sqlite3_bind_int64(*q, 2, number);
  q.Next();
}

// Also written at once. A later number for the same sid and channel replaces the earlier one
// without being compared with it.
void Journal::Deliver(const std::string& sid, int channel, long long number) {
  std::lock_guard<std::mutex> g(lock_);
  Query q(db_, "INSERT OR REPLACE INTO delivered(sid, channel, number) VALUES (?, ?, ?)");
  Bind(*q, 1, sid);
  sqlite3_bind_int(*q, 2, channel);
  sqlite3_bind_int64(*q, 3, number);
  q.Next();
}

// Digests the extra text, then the name and bytes of each file in the order EachFileOf gives them,
// so a renamed or changed file, or another order, gives another digest.
std::string ScenarioDigest(const std::string& folder, const std::string& extra) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
  auto add = [&](const std::string& text) {
    // The lengths mark where names and contents end: a file "a" holding "bc" adds "1:a2:bc", while
    // a file "ab" holding "c" adds "2:ab1:c".
    const std::string length = std::to_string(text.size()) + ":";
    EVP_DigestUpdate(ctx, length.data(), length.size());
    EVP_DigestUpdate(ctx, text.data(), text.size());
  };
  add(extra);
  EachFileOf(folder, [&](const std::string& name, const std::string& bytes) {
    add(name);
    add(bytes);
  });
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_DigestFinal_ex(ctx, md, &n);
  EVP_MD_CTX_free(ctx);
  return Hex(md, n);
}

}  // namespace exsim
