// What the exchange keeps across a restart: a journal in an SQLite file of everything that
// changed the book during the run's day, in the order it happened, so that a start on the same
// day and scenario plays it again through the same functions and stands where the last run
// stood (the server's hooks: server.cpp, Journaled and Replay).
//
// An entry is written and committed before what it records runs, so that nothing a terminal
// was answered or pushed is missing from it: a login (its session and trader), a logout or a
// session's end, a command (its session and request as received), or a timed event of the
// book (its number, state.h). Each carries the moment of the exchange's clock it ran at and the
// push channels' numbers before it, which the replay stands at again, and a check of its own (a
// keyed digest over the entry); a command's answer is kept beside it as its digest, which the
// replay compares with what the command answers again. Beside the entries the journal keeps the
// numbers the push schedule has reserved per channel (its own pushes, the clock's and the
// scenario's, are not played again), the numbers delivered to each session on the channels
// whose numbers the terminal does not keep, and when each session was last heard from.
//
// No secret is kept in it: a session is named by a keyed digest of its ID (SessionMark), never
// by the ID, and a request that carries password digests (a password change) is kept enciphered.
// The key lies beside the journal (its name and ".key"), its owner's alone as the journal is.
//
// The journal is held by one exchange at a time: a lock beside it (its name and ".lock", which
// names the holder's process) that the system drops when the process ends. A second start on
// it stops before it touches the file.
//
// The journal belongs to one trading day of one scenario (JournalDay). A file of another day or
// scenario, or one that cannot be read (not SQLite, damaged, an entry that fails its check,
// another version), is set aside: renamed beside itself and never read again, and the day
// starts afresh in a new file.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace exsim {

// The day a journal is of, and how its clock ran: the run's day (a day number), the time of day
// its clock started at (seconds since midnight) and the machine's time then (milliseconds since
// the epoch), and the scenario's digest (ScenarioDigest).
struct JournalDay {
  long runDay = -1;
  long startSeconds = 0;
  long long startEpochMs = 0;
  std::string scenario;
};

struct JournalEntry {
  enum Kind : char { Login = 'L', Logout = 'O', Command = 'C', Timed = 'T' };
  long long seq = 0;               // its place in the journal, 1, 2, ... (set by Append)
  char kind = Command;
  std::string moment;              // the exchange's clock, yyyymmddhhmmss
  std::vector<long long> numbers;  // each push channel's number before the entry ran
  std::string sid, user;           // the session (and, at a login, its trader's user)
  bool tls = false;                // over HTTPS, and its client certificate's subject
  std::string certSubject;
  std::string method, path, contentType, body;  // a command's request as received; a login's refusal
  long long timed = 0;             // a timed event's number
  bool sealed = false;             // the body kept enciphered (it carries a secret)
  std::string answer;              // read: the digest of the command's answer then (empty: none kept)
};

class Journal {
 public:
  // Opens the journal of that file for the day: a file of that day continues it (Continues()),
  // a missing one is made. A file that is of another day or scenario, or cannot be read, is
  // renamed beside itself and a new one made; *notice then tells which and where it went.
  // Throws std::runtime_error, naming the file, when no journal can be written there (read-only,
  // no room) and when another exchange holds it (naming its process): the file is left as it is.
  static std::unique_ptr<Journal> Open(const std::string& file, const JournalDay& day, std::string* notice);
  // The journal that did not play back as it was written: set aside as a file that cannot be
  // read is, with `why`, and a new one made for the day; *notice tells where it went.
  void SetAside(const std::string& why, const JournalDay& day, std::string* notice);
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // Whether the file held the day already, and the day as it holds it (its clock's start).
  bool Continues() const { return continues_; }
  const JournalDay& Day() const { return day_; }

  // Every entry the file held, in order, read when it was opened (once: they are handed over).
  std::vector<JournalEntry> TakeEntries();
  // Writes an entry and commits it, with what was noted since the last write (Answered, Seen);
  // its place. Throws std::runtime_error when it cannot.
  long long Append(const JournalEntry& entry);
  // The digest of what the entry at seq answered, and when a session (by its mark) was last heard
  // from (milliseconds since the epoch): written with the next entry, or by Flush.
  void Answered(long long seq, const std::string& digest);
  void Seen(const std::string& mark, long long epochMs);
  void Flush();
  // When each session was last heard from, as the file held it (by mark).
  const std::vector<std::pair<std::string, long long>>& SeenMoments() const { return seen_; }
  // The name the journal gives a session: a digest of its ID under the journal's key, from which
  // the ID cannot be had again.
  std::string SessionMark(const std::string& sid) const;
  // A digest of an answer (its status and text), to be compared with the one kept.
  static std::string AnswerDigest(int status, const std::string& text);
  // The numbers reserved per channel as the file held them (0 where none), and a new reservation.
  const std::vector<long long>& Reserved() const { return reserved_; }
  void Reserve(int channel, long long number);
  // The numbers delivered to sessions on the channels the terminal keeps no number of, as the
  // file held them, and a new delivery.
  struct Delivered {
    std::string sid;
    int channel = 0;
    long long number = 0;
  };
  const std::vector<Delivered>& DeliveredNumbers() const { return delivered_; }
  void Deliver(const std::string& sid, int channel, long long number);

 private:
  Journal() = default;
  void Exec(const char* sql);
  void Create(const std::string& file, const JournalDay& day);
  void Close();
  void WritePending();  // lock_ held, inside a transaction
  std::string file_;
  int lockFd_ = -1;
  std::string key_;  // the journal's key (32 bytes)
  sqlite3* db_ = nullptr;
  sqlite3_stmt* append_ = nullptr;
  std::mutex lock_;
  long long next_ = 1;
  std::vector<std::pair<long long, std::string>> answered_;   // not written yet
  std::vector<std::pair<std::string, long long>> seenNoted_;  // not written yet
  std::vector<std::pair<std::string, long long>> seen_;
  bool continues_ = false;
  JournalDay day_;
  std::vector<JournalEntry> entries_;
  std::vector<long long> reserved_;
  std::vector<Delivered> delivered_;
};

// A digest of a scenario folder's files (their paths and contents) and of `extra`, the options
// that shape the run beside them: two journals of the same digest were made of the same
// scenario.
std::string ScenarioDigest(const std::string& folder, const std::string& extra);

}  // namespace exsim
