// Reading a scenario and moving it to the run's day are most of what an exchange's start costs,
// and a process (a test program above all) starts many exchanges on one scenario: each is done
// once for each content of the folder (and run's day and start), and copied after.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <list>
#include <mutex>

#include "scenario.h"
#include "state.h"

namespace fs = std::filesystem;

namespace exsim {

namespace {

// what is kept: the last few scenarios read and moved
constexpr size_t kKept = 4;

struct Read {
  std::string content;  // every file of the folder: its name, size and bytes
  Scenario scenario;
};

struct Moved {
  std::uint64_t id, contentId;
  long scenarioDay, runDay, shift, startSeconds;
  Scenario scenario;  // its tables moved to the stated day's once there is one
  std::shared_ptr<const StatedDay> stated;
};

std::mutex& CacheLock() {
  static std::mutex m;
  return m;
}
std::list<Read>& Reads() {
  static std::list<Read> r;
  return r;
}
std::list<Moved>& Moves() {
  static std::list<Moved> m;
  return m;
}

// The files below the folder, each as its name, its size and its bytes.
std::string FolderContent(const std::string& folder) {
  std::string all;
  EachFileOf(folder, [&](const std::string& name, const std::string& bytes) {
    all += name;
    all += '\0';
    all += std::to_string(bytes.size());
    all += '\0';
    all += bytes;
  });
  return all;
}

// A copy of what is kept, with tables of their own: a table starts at a generation no other
// table had (the paged queries' kept orders go by it).
Scenario CopyOf(const Scenario& kept, const std::string& folder) {
  Scenario s = kept;
  s.folder = folder;
  for (auto& [name, table] : s.tables) table.generation = Table::NewGeneration();
  return s;
}

template <class T>
void Keep(std::list<T>& kept, T item) {
  kept.push_front(std::move(item));
  if (kept.size() > kKept) kept.pop_back();
}

}  // namespace

void EachFileOf(const std::string& folder, const std::function<void(const std::string&, const std::string&)>& fn) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  std::string bytes;
  for (const fs::path& f : files) {
    // read whole, at the size the file has (a file that changes meanwhile gives what it holds)
    std::ifstream in(f, std::ios::binary);
    const std::uintmax_t size = fs::file_size(f, ec);
    bytes.resize(ec ? 0 : static_cast<size_t>(size));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    if (in) bytes.append(std::istreambuf_iterator<char>(in), {});  // grown since its size was read
    fn(f.lexically_relative(folder).generic_string(), bytes);
  }
}

Scenario LoadScenario(const std::string& folder) {
  std::string content = FolderContent(folder);
  {
    std::lock_guard<std::mutex> g(CacheLock());
    auto& reads = Reads();
    const auto at = std::find_if(reads.begin(), reads.end(), [&](const Read& r) { return r.content == content; });
    if (at != reads.end()) {
      reads.splice(reads.begin(), reads, at);
      Scenario s = CopyOf(at->scenario, folder);
      SetMarketDays(s.marketDays);
      return s;
    }
  }
  Scenario s = ReadScenario(folder);
  static std::uint64_t lastId = 0;
  std::lock_guard<std::mutex> g(CacheLock());
  s.contentId = ++lastId;
  Keep(Reads(), Read{std::move(content), s});
  return s;
}

void MoveLoadedScenarioToRun(Scenario& s, const ScenarioClock& clock) {
  const std::uint64_t id = s.contentId;
  const long scenarioDay = clock.ScenarioDay(), runDay = clock.RunDay(), shift = clock.Shift(),
             startSeconds = clock.StartSeconds();
  // a day stated before holds for the cache's own moves alone
  s.movedId = 0;
  s.stated.reset();
  if (id != 0) {
    std::lock_guard<std::mutex> g(CacheLock());
    auto& moves = Moves();
    const auto at = std::find_if(moves.begin(), moves.end(), [&](const Moved& m) {
      return m.contentId == id && m.scenarioDay == scenarioDay && m.runDay == runDay && m.shift == shift &&
             m.startSeconds == startSeconds;
    });
    if (at != moves.end()) {
      moves.splice(moves.begin(), moves, at);
      s = CopyOf(at->scenario, s.folder);
      s.movedId = at->id;
      if ((s.stated = at->stated)) {
        s.tables = s.stated->tables;
        for (auto& [name, table] : s.tables) table.generation = Table::NewGeneration();
      }
      return;
    }
  }
  MoveScenarioToRun(s, clock);
  if (id == 0) return;
  static std::uint64_t lastMove = 0;
  std::lock_guard<std::mutex> g(CacheLock());
  s.movedId = ++lastMove;
  Keep(Moves(), Moved{s.movedId, id, scenarioDay, runDay, shift, startSeconds, s, nullptr});
}

void KeepStatedDay(std::uint64_t movedId, std::shared_ptr<const StatedDay> day) {
  if (movedId == 0 || !day) return;
  std::lock_guard<std::mutex> g(CacheLock());
  for (Moved& m : Moves())
    if (m.id == movedId && !m.stated) {
      m.stated = std::move(day);
      m.scenario.tables.clear();  // the stated day's stand for them
    }
}

}  // namespace exsim
