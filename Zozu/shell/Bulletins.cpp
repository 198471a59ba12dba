// Pushed bulletins: the bond-information and bulletin download thread, the resident bulletin
// window and, for trader type "I", the day's bulletin index file under the data folder.
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <vector>

#include "BulletinRequests.h"
#include "HttpParameter.h"
#include "RecordText.h"
#include "KitCommon.h"
#include "PullThread.h"
#include "PushText.h"
#include "SysServices.h"
#include "TextFields.h"
#include "ThreadFileDown.h"
#include "frmMain.h"
#include "gbk.h"

namespace {

// "yyyy-mm-dd" with digits where the digits belong.
bool PlainDate(const AnsiString& d) {
  if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (d[i] < '0' || d[i] > '9') return false;
  return true;
}

AnsiString Chars(const AnsiString& s, size_t from, size_t n) { return from < s.size() ? s.substr(from, n) : AnsiString(); }

// The index lines of one push: bulletins published ("P") that are not of type "S".
std::vector<AnsiString> IndexLines(const AnsiString& text) {
  std::vector<AnsiString> lines;
  if (!text.empty()) rec::ForEachLine(text, kPushedBulletinWidth, [&](std::string_view record) {
    std::vector<AnsiString> f = rec::Fields(record, kPushedBulletinWidth);
    if (f.size() < kPushedBulletinWidth) return;  // not a bulletin record
    for (size_t i = 0; i < kPushedBulletinWidth; ++i) f[i] = Trim(f[i]);
    if (f[4] != "P" || f[0] == "S") return;
    const size_t blank = f[2].find(' ');
    const AnsiString date = Trim(f[2].substr(0, blank));
    const AnsiString time = blank == AnsiString::npos ? AnsiString() : Trim(f[2].substr(blank + 1));
    const long long number = pushtext::ToInt64(f[3]) - 1;
    lines.push_back(PadText(f[0], " ", 1, true) + "|" + PadText(f[1], " ", 100, true) + "|" +
                    PadText(Chars(date, 0, 4) + Chars(date, 5, 2) + Chars(date, 8, 2), " ", 8, true) + "|" +
                    PadText(Chars(time, 0, 2) + Chars(time, 3, 2) + Chars(time, 6, 2), " ", 6, true) + "|" +
                    PadText(std::to_string(number), " ", 10, true));
  });
  return lines;
}

// The file's lines without their line ends.
std::vector<AnsiString> ReadLines(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw AppException("无法读取文件: " + ToGbk(path));
  const QByteArray all = f.readAll();
  std::vector<AnsiString> lines;
  SplitFields(AnsiString(all.constData(), static_cast<size_t>(all.size())), "\r\n", lines);
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Replaces the file as a whole: a failed write leaves the former file as it was.
void WriteLines(const QString& path, const std::vector<AnsiString>& lines) {
  AnsiString out;
  for (const AnsiString& l : lines) out += l + "\r\n";
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(out.data(), static_cast<qint64>(out.size())) != static_cast<qint64>(out.size()) ||
      !f.commit())
    throw AppException("无法写入文件: " + ToGbk(path));
}

}  // namespace

void TMainForm::HandleBulletinMsg(const AnsiString& text) {
  if (bondInfoThread != nullptr) {
    bondInfoThread->PostBulletinRun();
  } else {
    bondInfoThread = new TThreadFileDown(true);
    bondInfoThread->start();
  }
  // The resident bulletin window takes the push first.
  auto route = PushRoutes().find("OnBulletinMsg");
  if (route != PushRoutes().end() && route->second) route->second(text);

  if (InitData.TraderItem(3) != "I") return;
  // The server's date names the file: only in its plain form.
  if (!PlainDate(ServerDate)) {
    WriteLogLine("bulletin index file not written: server date '" + ServerDate.substr(0, 20) + "' is not a date");
    return;
  }
  QDir().mkpath(FromGbk(DataFolder + "/info"));
  const QString path = FromGbk(DataFolder + "/info/ZQ_GGXX" + ServerDate.substr(0, 4) + ServerDate.substr(5, 2) +
                               ServerDate.substr(8, 2) + ".txt");
  const std::vector<AnsiString> added = IndexLines(text);
  std::vector<AnsiString> lines;
  if (!QFile::exists(path) || !bulletinFileStarted) {
    lines.push_back(ServerDateTime + "|" + std::to_string(added.size()));
    lines.insert(lines.end(), added.begin(), added.end());
    WriteLines(path, lines);
    bulletinFileStarted = true;
    return;
  }
  lines = ReadLines(path);
  if (lines.empty()) throw AppException("bulletin index file has no header: " + ToGbk(path));
  const size_t bar = lines[0].find('|');
  const long long count = pushtext::ToInt64(bar == AnsiString::npos ? AnsiString() : lines[0].substr(bar + 1));
  lines[0] = ServerDateTime + "|" + std::to_string(count + static_cast<long long>(added.size()));
  lines.insert(lines.end(), added.begin(), added.end());
  WriteLines(path, lines);
}

void TMainForm::StopBondInfoThread() {
  // No bulletin push may start a new thread while this one is being ended.
  if (pullThread != nullptr) pullThread->OnBulletinMsg = nullptr;
  TThreadFileDown* t = bondInfoThread;
  bondInfoThread = nullptr;
  delete t;  // ends the thread: a wait is cut short, a request under way is completed
}
