/*
 * Runs a worker thread that fills the "info" folder with bulletin contents and attachments and
 * refreshes the bond file by timer. run() does one refresh and one bulletin pass, then enters
 * exec(), where FileDownPump turns posted events into further passes or into the loop's exit. A
 * pass reads the day's list, takes a bulletin from its cached file or by request 4001, and then
 * fetches the attachments that have no file yet. terminated_ is the stop flag shared with other
 * threads; client_ is usable only while run() is active.
 */
#include "WholeFile.h"
#include "ThreadFileDown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Base64.h"
#include "Exceptions.h"
#include "GbkText.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "RecordText.h"
#include "Messages.h"
#include "SysServices.h"
#include "ThreadAlive.h"
#include "TradeRcder.h"
#include "ServletPaths.h"

namespace fs = std::filesystem;

namespace {

const char* const kBulletinPath = servlet::kBulletin;
constexpr auto kBulletinRunEvent = static_cast<QEvent::Type>(QEvent::User + 200);
constexpr auto kDownloadQuitEvent = static_cast<QEvent::Type>(QEvent::User + 52);

std::vector<AnsiString> SplitAt(const AnsiString& text, char sep, size_t width = 0) { return rec::Fields(text, width, sep); }

// A whole number (blanks around it allowed); AppException otherwise.
int ToInt(const AnsiString& text) {
  AnsiString t = Trim(text);
  size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
  // Eleven characters hold the longest int, -2147483648, so the cap keeps stoll far from overflow.
  // Blank text and a lone sign have i == t.size() and fail here too.
  if (i == t.size() || t.size() > 11) throw AppException("'" + text + "' is not a valid integer value");
  for (size_t k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') throw AppException("'" + text + "' is not a valid integer value");
  long long v = std::stoll(t);
  // Ten digits can still exceed an int, as 9999999999 does, so the range is tested in 64 bits
  // before narrowing.
  if (v > 2147483647LL || v < -2147483648LL) throw AppException("'" + text + "' is not a valid integer value");
  return static_cast<int>(v);
}

}  // namespace

std::vector<AnsiString> BulletinDetailFields(const AnsiString& reply) {
  std::vector<AnsiString> byCharacter = SplitAt(reply, '~');
  auto whole = [](const std::vector<AnsiString>& f) {
    if (f.size() < 8) return false;
    try {
      const int n = ToInt(f[7]);
      // The eighth field is the count n, so 8 + n fields are needed: with n = 2, ten pass and nine
      // do not. A negative n is ruled out first, as the cast would make it huge.
      return n >= 0 && f.size() >= 8 + static_cast<size_t>(n);
    } catch (const std::exception&) {
      return false;
    }
  };
  if (whole(byCharacter)) return byCharacter;
  // Short of its count: the reply read with the width every "~" in it gives.
  const std::vector<AnsiString> byWidth = SplitAt(reply, '~', std::count(reply.begin(), reply.end(), '~') + 1);
  // When neither reading meets its count the first is returned, and a caller meets the shortage
  // when it asks for a field.
  return whole(byWidth) ? byWidth : byCharacter;
}

namespace {

// A list line or reply with too few fields raises here, which ends the bulletin pass through its
// catch instead of reading past the vector.
const AnsiString& At(const std::vector<AnsiString>& list, size_t i) {
  if (i >= list.size()) throw AppException("List index out of bounds (" + std::to_string(i) + ")");
  return list[i];
}

// CR LF, a lone CR and a lone LF each end one line. Blank lines are kept, but a final line end
// adds none: "a\r\n\r\nb\r\n" gives "a", "" and "b".
std::vector<AnsiString> ReadLines(const AnsiString& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw AppException("cannot open " + path);
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<AnsiString> lines;
  const AnsiString& s = text.str();
  size_t i = 0;
  while (i < s.size()) {
    size_t end = s.find_first_of("\r\n", i);
    if (end == AnsiString::npos) end = s.size();
    lines.push_back(s.substr(i, end - i));
    i = (end + 1 < s.size() && s[end] == '\r' && s[end + 1] == '\n') ? end + 2 : end + 1;
  }
  return lines;
}

// A file of the download, replaced whole: a file cut short by a crash would pass for a
// fetched one and never be fetched again.
void WriteBytes(const AnsiString& path, const char* data, size_t size) {
  if (!ReplaceFileWhole(path, std::string_view(data, size))) throw AppException("cannot write " + path);
}

// The server date "yyyy-mm-dd" as yyyymmdd; empty unless digits stand in those places.
AnsiString DateDigits(const AnsiString& date) {
  auto digits = [&](size_t from, size_t n) {
    if (date.size() < from + n) return false;
    for (size_t i = from; i < from + n; ++i)
      if (date[i] < '0' || date[i] > '9') return false;
    return true;
  };
  // Positions 4 and 7 are not looked at: "2024-01-05" and "2024/01/05" both give 20240105. A date
  // shorter than ten characters gives the empty text.
  if (!digits(0, 4) || !digits(5, 2) || !digits(8, 2)) return {};
  return date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2);
}

}  // namespace

class FileDownPump : public QObject {
 public:
  explicit FileDownPump(TThreadFileDown* owner) : owner_(owner) {}
  bool event(QEvent* e) override {
    if (e->type() == kDownloadQuitEvent) {
      QThread::currentThread()->exit(0);
      return true;
    }
    if (e->type() == kBulletinRunEvent) {
      try {
        if (!owner_->terminated_) owner_->DownloadBulletins();
      } catch (const std::exception& x) {
        // a failure outside the guarded steps (a list file that cannot be read) ends the thread
        WriteLogLine("download thread ended: " + ExceptionMessage(x));
        QThread::currentThread()->exit(1);
      }
      // Counted also when the run was skipped or failed, so a caller watching PostedRunsDone sees
      // every event that was served.
      ++owner_->postedRunsDone_;
      return true;
    }
    return QObject::event(e);
  }

 private:
  TThreadFileDown* owner_;
};

TThreadFileDown::TThreadFileDown(bool CreateSuspended) : pump_(new FileDownPump(this)) {
  // Qt delivers events on the thread an object lives in. Without the move, bulletin runs would
  // execute on the thread that built this object.
  pump_->moveToThread(this);
  if (!CreateSuspended) start();
}

TThreadFileDown::~TThreadFileDown() {
  // The loop may still be using the pump, so the thread has to end before the pump is deleted.
  Terminate();
  delete pump_;
}

void TThreadFileDown::PostBulletinRun() {
  QCoreApplication::postEvent(pump_, new QEvent(kBulletinRunEvent));
}

void TThreadFileDown::Terminate() {
  {
    // The flag is atomic, yet it is set under lock_: otherwise it could change between Pause
    // testing it and going to sleep, and the notification would be lost.
    std::lock_guard g(lock_);
    terminated_ = true;
  }
  wake_.notify_all();
  if (isRunning()) {
    // High priority puts the quit ahead of bulletin runs already queued. Being an event, it also
    // stays queued if exec() has not started yet and ends the loop once it does.
    QCoreApplication::postEvent(pump_, new QEvent(kDownloadQuitEvent), Qt::HighEventPriority);
    JoinWorkerThread(*this);
  }
}

bool TThreadFileDown::Pause(int ms) {
  std::unique_lock l(lock_);
  // The predicate sends a spurious wake-up back to waiting; with ms 0 this is just a test of the
  // flag.
  wake_.wait_for(l, std::chrono::milliseconds(ms), [this] { return terminated_.load(); });
  return !terminated_;
}

void TThreadFileDown::run() {
  THttpClient client;
  client.TimeoutSec = TimeoutSec;
  // Borrowed from this stack frame, so it is cleared again before the client goes out of scope.
  client_ = &client;
  QTimer timer;
  timer.setInterval(RefreshIntervalMs);
  // The timer is created here and so lives on this thread. The QThread object itself belongs to
  // the thread that created it, and a slot queued to it would run there.
  connect(&timer, &QTimer::timeout, &timer, [this] { OnRefreshTimer(); }, Qt::DirectConnection);
  timer.start();
  try {
    if (!terminated_) OnRefreshTimer();
    if (!terminated_) DownloadBulletins();
    if (!terminated_) exec();
  } catch (const std::exception& e) {
    WriteLogLine("download thread ended: " + ExceptionMessage(e));
  } catch (...) {
    WriteLogLine("download thread ended");
  }
  timer.stop();
  client_ = nullptr;
}

void TThreadFileDown::OnRefreshTimer() {
  if (terminated_) return;
  try {
    // The object lasts for one tick. Mode and stamp outlive it at file level in TradeRcder, so the
    // next tick asks from the last completed download.
    TradeRcder rcder;
    rcder.Download();
    rcder.SaveFile();
  } catch (const std::exception&) {
    // tried again at the next tick
  }
}

AnsiString TThreadFileDown::Request(const AnsiString& text) {
  client_->SetParameter("msg", text);
  client_->Send(kBulletinPath, text);
  return client_->GetResult();
}

void TThreadFileDown::DownloadBulletins() {
  const AnsiString data = DataFolder;
  std::error_code ec;
  // Makes one level only. Without "info" it fails quietly, and the test for the list file below
  // ends the run, since the list lies in that folder.
  fs::create_directory(fs::path(data) / "info" / "content", ec);
  const AnsiString day = DateDigits(ServerDate);
  if (day.empty()) {
    if (!ServerDate.empty()) WriteLogLine("bulletins: server date '" + ServerDate + "' is not a date, nothing fetched");
    return;
  }
  const AnsiString list = data + "/info/ZQ_GGXX" + day + ".txt";
  if (!fs::exists(fs::path(list), ec)) return;
  // Read outside the try below: a list that exists but cannot be opened ends the thread, while a
  // failure inside the try ends just this run.
  std::vector<AnsiString> lines = ReadLines(list);
  try {
    for (size_t l = 1; l < lines.size() && !terminated_; ++l) {
      // The number passes through ToInt before it becomes part of a file name, so no separator
      // from the list can get into the path.
      const int number = ToInt(At(SplitAt(lines[l], '|'), 4));
      const AnsiString content = data + "/info/content/" + std::to_string(number) + ".txt";
      int n = 0;
      AnsiString names;
      if (fs::exists(fs::path(content), ec)) {
        std::vector<AnsiString> cached = ReadLines(content);
        n = ToInt(At(cached, 5));
        for (int i = 0; i < n; ++i) names += Trim(At(SplitAt(At(cached, static_cast<size_t>(6 + i)), ','), 1)) + "~";
      } else {
        std::vector<AnsiString> fields = BulletinDetailFields(Request("4001" + std::to_string(number) + "~"));
        auto field = [&](size_t k) { return Trim(At(fields, k - 1)); };  // fields count from 1
        n = ToInt(field(8));
        AnsiString text;
        for (size_t k = 1; k <= 5; ++k) text += field(k) + "\r\n";
        text += field(8) + "\r\n";
        for (int i = 0; i < n; ++i) {
          AnsiString item = field(static_cast<size_t>(9 + i));
          text += item + "\r\n";
          names += Trim(At(SplitAt(item, ','), 1)) + "~";
        }
        // The content comes last, so line breaks in it cannot shift the count and the entries,
        // which are read back by line number.
        text += field(7) + "\r\n";
        // Written before the attachments are fetched. If the run stops among them, the next one
        // rebuilds the names from this file and goes on with those missing.
        WriteBytes(content, text.data(), text.size());
      }
      DownloadAttachments(n, names, number);
    }
  } catch (const std::exception&) {
    // this run ends here; what is missing is fetched at the next one
  }
}

AnsiString TThreadFileDown::AttachmentBaseName(const AnsiString& name) {
  // A name with a NUL is no file name: every place would cut it elsewhere.
  if (name.find('\0') != AnsiString::npos) return {};
  // The part after the last separator; a "\" inside a double-byte character is no separator.
  auto pair = [&](size_t i) {
    return gbk::IsLead(static_cast<unsigned char>(name[i])) && i + 1 < name.size() &&
           gbk::IsTrail(static_cast<unsigned char>(name[i + 1]));
  };
  size_t start = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    if (pair(i)) {
      ++i;
      continue;
    }
    if (c == '/' || c == '\\') start = i + 1;
  }
  AnsiString out;
  for (size_t i = start; i < name.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    if (pair(i)) {
      out += name[i];
      out += name[++i];
      continue;
    }
    if (c < 0x20 || c == 0x7F) continue;
    // Compared with the output, not the input, so a dropped control character between two dots
    // does not keep the run alive.
    if (c == '.' && !out.empty() && out.back() == '.') continue;
    out += static_cast<char>(c);
  }
  out = Trim(out);
  // A name of ".." has shrunk to "." by now and is refused here.
  if (out.empty() || out == ".") return {};
  return out;
}

AnsiString TThreadFileDown::AttachmentPath(const AnsiString& dataFolder, int number, int index, const AnsiString& name) {
  const AnsiString base = AttachmentBaseName(name);
  if (base.empty()) return {};
  const fs::path folder = (fs::path(dataFolder) / "info" / "attach").lexically_normal();
  // Number and index keep equal names apart: bulletin 7, index 0, "a.pdf" becomes 7_0_a.pdf.
  const fs::path path = (folder / (std::to_string(number) + "_" + std::to_string(index) + "_" + base)).lexically_normal();
  // A comparison of text alone, without touching the disk; it needs both paths normalised first.
  if (path.parent_path() != folder) return {};
  return path.string();
}

void TThreadFileDown::DownloadAttachments(int n, const AnsiString& names, int number) {
  const AnsiString data = DataFolder;
  std::error_code ec;
  fs::create_directory(fs::path(data) / "info" / "attach", ec);
  std::vector<AnsiString> list = SplitAt(names, '~', static_cast<size_t>(n) + 1);  // each name ends in "~"
  for (int index = 0; index < n && !terminated_; ++index) {
    const AnsiString name = Trim(At(list, static_cast<size_t>(index)));
    const AnsiString path = AttachmentPath(data, number, index, name);
    if (path.empty()) {
      WriteLogLine("bulletin " + std::to_string(number) + ": attachment " + std::to_string(index) + " name '" + name +
                   "' refused");
      continue;
    }
    if (fs::exists(fs::path(path), ec)) continue;
    // The test on the limit also guards the modulus, which would divide by zero at 0.
    if (!Pause(AttachmentWaitMaxMs > 0 ? std::rand() % AttachmentWaitMaxMs : 0)) return;
    client_->SetHuge(true);
    AnsiString reply = Request("4002" + std::to_string(number) + "~" + std::to_string(index) + "~");
    SaveAttachment(reply, path);
  }
}

void TThreadFileDown::SaveAttachment(const AnsiString& reply, const AnsiString& path) {
  // Base64 turns four characters into three bytes, so the reply's own length is room enough; the
  // extra byte keeps the buffer non-empty for an empty reply.
  std::vector<unsigned char> bytes(reply.size() + 1);
  int n = Base64Decode(bytes.data(), reply.c_str());
  WriteBytes(path, reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(n));
}
