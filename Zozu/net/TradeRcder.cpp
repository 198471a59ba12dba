/*
 * Fetches the bond records page by page into memory and then writes them as fixed-width columns to
 * a dated file. Download() comes first; SaveFile() formats what it left in records_ and writes
 * nothing when there is nothing. Mode and stamp are kept at file level under stateLock rather than
 * in the object, so a new TradeRcder goes on from the last completed download. They change once
 * the last page is in, which lets a failed download be repeated from the same point.
 */
#include "WholeFile.h"
#include "TradeRcder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "Exceptions.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "StockString.h"
#include "KitText.h"
#include "RecordText.h"
#include "SysServices.h"
#include "ServletPaths.h"

namespace {

constexpr size_t kMaxPageFields = 8001;
// Column i of the file is fitted to kWidths[i]; the number of entries also serves as the field
// count when records are split.
constexpr int kWidths[30] = {6, 8, 2, 1, 1, 6, 6, 6, 1, 10, 10, 1, 1, 10, 10, 10, 3, 6, 8, 8,
                             8, 8, 1, 1, 1, 1, 10, 10, 10, 10};

std::mutex stateLock;
int downloadMode = 0;
AnsiString stamp = "0";

bool Digits(const AnsiString& s, size_t from, size_t count) {
  if (s.size() < from + count) return false;
  for (size_t i = from; i < from + count; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

}  // namespace

TradeRcder::TradeRcder() = default;
TradeRcder::~TradeRcder() = default;

int TradeRcder::DownloadMode() {
  std::lock_guard g(stateLock);
  return downloadMode;
}

AnsiString TradeRcder::Stamp() {
  std::lock_guard g(stateLock);
  return stamp;
}

void TradeRcder::ResetState() {
  std::lock_guard g(stateLock);
  downloadMode = 0;
  stamp = "0";
}

void TradeRcder::Download() {
  client_ = std::make_unique<THttpClient>();
  int mode;
  AnsiString sentStamp;
  {
    // Copied out so that the lock is not held during the requests.
    std::lock_guard g(stateLock);
    mode = downloadMode;
    sentStamp = stamp;
  }
  int page = 1, attempt = 0, repeats = 0;
  AnsiString collected, header;
  for (;;) {
    ++attempt;
    // The first request after program start has mode 0, stamp "0" and page 1, which gives
    // "30870~0~1~".
    AnsiString cmd = "3087" + std::to_string(mode) + "~" + sentStamp + "~" + std::to_string(page) + "~";
    client_->SetParameter("cmd", cmd);
    client_->Send(servlet::kQuery, "");
    AnsiString reply = client_->GetResult();
    bool taken = false;
    // An empty reply ends the paging: on the first request the state and records stay untouched,
    // later the pages taken so far are kept.
    if (reply.empty()) {
      if (attempt == 1) {  // nothing new since the stamp
        client_.reset();
        return;
      }
      break;
    }
    if (reply != "0") {
      // Separators plus one: 8000 "^" make 8001 fields and pass, one more makes the page count as
      // not received and it is asked for again.
      size_t fields = 1;
      for (char c : reply)
        if (c == '^') ++fields;
      if (fields <= kMaxPageFields) {
        // The first ten characters are cut from each page taken and overwrite the previous ones,
        // so the stamp comes from the last page.
        header = reply.substr(0, 10);
        // The min matters for a reply shorter than ten characters, where append would throw on a
        // start past the end.
        collected.append(reply, std::min<size_t>(10, reply.size()), AnsiString::npos);
        ++page;
        repeats = 0;
        taken = true;
      }
    }
    // With a limit of 3, the fourth unusable answer in a row for one page gives up; a page taken
    // sets the count back.
    if (!taken && ++repeats > MaxPageRepeats) {
      client_.reset();
      WriteLogLine("bond information: page " + std::to_string(page) + " not received, download given up");
      throw AppException("bond information: page " + std::to_string(page) + " not received");
    }
  }
  {
    std::lock_guard g(stateLock);
    downloadMode = 1;
    stamp = header;
  }
  records_.SetText(collected);
  client_.reset();
}

AnsiString TradeRcder::FilePath(const AnsiString& dataFolder, const AnsiString& date) {
  if (!Digits(date, 0, 4) || !Digits(date, 5, 2) || !Digits(date, 8, 2)) return {};
  return dataFolder + "/quot/ZQ_ZQXX" + date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2) + ".txt";
}

AnsiString TradeRcder::ConfiguredDataFolder() {
  std::ifstream in(BaseFolder + "/Config.ini", std::ios::binary);
  bool inSection = false;
  for (AnsiString line; std::getline(in, line);) {
    line = Trim(line);
    if (!line.empty() && line.front() == '[') {
      // The index of "]" less one is the name's length: 8 in "[Sponsor]" gives 7 characters.
      // Without a bracket the rest of the line is taken.
      AnsiString name = line.substr(1, line.find(']') == AnsiString::npos ? AnsiString::npos : line.find(']') - 1);
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      inSection = name == "SPONSOR";
      continue;
    }
    if (!inSection) continue;
    size_t eq = line.find('=');
    if (eq == AnsiString::npos) continue;
    AnsiString key = Trim(line.substr(0, eq));
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (key == "PATH") {
      AnsiString value = line.substr(eq + 1);
      // An empty PATH is passed over, so a later one can still supply the folder.
      if (!value.empty()) return value;
    }
  }
  return BaseFolder;
}

void TradeRcder::SaveFile() {
  const AnsiString dataFolder = ConfiguredDataFolder();
  // The records, each ended with its width: one whose last field ends in a lone lead byte keeps
  // the "^" after it.
  std::vector<AnsiString> items;
  if (!records_.Text().empty())
    rec::ForEachLine(records_.Text(), std::size(kWidths), [&](std::string_view line) { items.emplace_back(line); });
  if (items.empty()) return;
  // The first line carries the number of items less one: three items are written as 2.
  AnsiString out = ServerDateTime + "|" + IntToAnsiString(static_cast<int>(items.size()) - 1) + "\r\n";
  for (size_t r = 0; r < items.size(); ++r) {
    // The record's fields by character with its width of 30 (a "~" that is the second byte of
    // a character stays in it, one after a lone lead byte ends its field), then at any "|" in
    // them, as the file's columns are.
    std::vector<AnsiString> parts;
    if (!items[r].empty())
      for (const AnsiString& field : rec::Fields(items[r], std::size(kWidths))) {
        if (field.empty()) parts.emplace_back();
        for (AnsiString& part : mox::StockString(field).Split("|")) parts.push_back(std::move(part));
      }
    AnsiString line;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i) line += '|';
      AnsiString field = Trim(parts[i]);
      // Fields past the 30 columns have no width and are written as they stand.
      line += i < 30 ? FitText(field, kWidths[i], true) : field;
    }
    out += line + "\r\n";
  }
  // Reached only with records in hand, so an empty server date raises nothing when there is
  // nothing to write.
  if (Trim(ServerDate).empty()) throw Exception("全局变量servdate[后台日期]没取到值!");
  const AnsiString path = FilePath(dataFolder, ServerDate);
  if (path.empty()) {
    WriteLogLine("bond information: server date '" + ServerDate + "' is not a date, file not written");
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(dataFolder) / "quot", ec);
  // Replaced whole: the windows read this file at any time, also while it is rewritten.
  if (!ReplaceFileWhole(path, out)) throw AppException("bond information: cannot write " + path);
}
