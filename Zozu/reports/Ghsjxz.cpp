/*
 * Downloads the participant's transfer records and stores them as a dBase table.
 * DownloadTransferData asks for a folder, fetches the reply, checks it and passes it to
 * WriteDbfFile, which splits it again through TransferRecords and writes header, records and end
 * mark. The field table kFields drives both the check and the header, and its lengths plus one
 * flag byte have to add up to kTransferRecordBytes. Record bytes are written as they arrived.
 */
#include "Ghsjxz.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "HttpClient.h"
#include "HttpParameter.h"
#include "IniFile.h"
#include "KitCommon.h"
#include "Messages.h"
#include "TextFields.h"
#include "gbk.h"

namespace {

struct DbfField {
  const char* name;
  char type;
  unsigned char length, decimals;
};

constexpr std::array<DbfField, 21> kFields = {{
    {"TRADE_NO", 'C', 10, 0},  {"ORDER_NO", 'C', 10, 0},   {"TRADE_DATE", 'C', 8, 0}, {"ORDER_TIME", 'C', 6, 0},
    {"TRADE_TIME", 'C', 6, 0}, {"TRADER_ID", 'C', 6, 0},   {"PROC", 'C', 2, 0},       {"ACCOUNT", 'C', 10, 0},
    {"FIRM", 'C', 5, 0},       {"STOCK_CODE", 'C', 6, 0},  {"STOCK_NAME", 'C', 30, 0}, {"DIR", 'C', 1, 0},
    {"NET_PRICE", 'N', 10, 3}, {"VOL", 'N', 10, 0},        {"INTR", 'N', 12, 8},      {"FULL_PRICE", 'N', 10, 3},
    {"FACE", 'N', 10, 0},      {"NET_SUM", 'N', 12, 2},    {"FULL_SUM", 'N', 12, 2},  {"PROFI", 'N', 10, 4},
    {"MKT_QUOTE", 'C', 1, 0},
}};

const char kPath[] = "/zori/logic/quote/ExportTransfer.zq";

// Lowest byte first, as dBase stores its numbers: the header size 705 becomes C1 02. The bytes
// must already exist in out, as nothing is appended.
void PutLittle(std::string& out, size_t at, unsigned value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A number field: blanks around digits, one sign and one point; or blanks only.
bool NumericOrBlank(std::string_view field) {
  size_t b = field.find_first_not_of(' '), e = field.find_last_not_of(' ');
  if (b == std::string_view::npos) return true;
  std::string_view v = field.substr(b, e - b + 1);
  if (v[0] == '-' || v[0] == '+') v.remove_prefix(1);
  bool digit = false, point = false;
  for (char c : v) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // A sign or a point alone is no number: "-" and "." are refused, " -12.5" passes, and "1 2" has
  // already failed at its inner blank.
  return digit;
}

std::string Header(size_t records) {
  std::string h(32 + kFields.size() * 32 + 1, '\0');
  h[0] = 0x03;
  h[1] = 7;  // the update date the table has always carried: 1907-05-15 in dBase terms
  h[2] = 5;
  h[3] = 15;
  PutLittle(h, 4, static_cast<unsigned>(records), 4);
  PutLittle(h, 8, static_cast<unsigned>(h.size()), 2);
  PutLittle(h, 10, kTransferRecordBytes, 2);
  // Offset 0 is the deletion flag, so TRADE_NO starts at 1 and ORDER_NO at 11.
  unsigned offset = 1;
  for (size_t f = 0; f < kFields.size(); ++f) {
    const size_t at = 32 + f * 32;
    // The name slot has 11 bytes, zero-filled above; a name must stay within 10 characters so that
    // a NUL ends it before the type byte.
    std::memcpy(&h[at], kFields[f].name, std::strlen(kFields[f].name));
    h[at + 11] = kFields[f].type;
    PutLittle(h, at + 12, offset, 4);
    h[at + 16] = static_cast<char>(kFields[f].length);
    h[at + 17] = static_cast<char>(kFields[f].decimals);
    offset += kFields[f].length;
  }
  h.back() = 0x0D;
  return h;
}

}  // namespace

bool TransferRecords(const AnsiString& reply, std::vector<AnsiString>& records) {
  records.clear();
  std::vector<AnsiString> pieces;
  SplitFields(reply, "^", pieces);
  for (AnsiString& piece : pieces) {
    if (piece.empty()) continue;
    // The length is checked first, which keeps the field slices below inside the piece. A false
    // return can leave earlier records in the vector, so callers must not use them.
    if (piece.size() != kTransferRecordBytes) return false;
    size_t at = 1;
    for (const DbfField& f : kFields) {
      if (f.type == 'N' && !NumericOrBlank(std::string_view(piece).substr(at, f.length))) return false;
      at += f.length;
    }
    records.push_back(std::move(piece));
  }
  // A reply of nothing but empty pieces ends here with no records, which lets DownloadTransferData
  // tell a day without data from a bad reply.
  return true;
}

int WriteDbfFile(const AnsiString& fileName, const AnsiString& reply) {
  std::vector<AnsiString> records;
  if (!TransferRecords(reply, records) || records.empty()) return -1;
  QSaveFile file(FromGbk(fileName));
  if (!file.open(QIODevice::WriteOnly)) return -2;
  // Two records give a file of 705 + 2 * 188 + 1 = 1082 bytes.
  std::string bytes = Header(records.size());
  bytes.reserve(bytes.size() + records.size() * kTransferRecordBytes + 1);
  for (const AnsiString& r : records) bytes += r;
  bytes += '\x1A';
  if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
    file.cancelWriting();
    return -2;
  }
  return file.commit() ? 0 : -2;
}

void DownloadTransferData(QWidget* owner, int number, const FolderBrowser& browse) {
  (void)number;
  TIniFile ini(BaseFolder + "/Config.ini");
  const AnsiString folder = browse(owner, "选择目录", ini.ReadString("DATA", "PATH", ToGbk(QDir::homePath())));
  if (folder.empty()) return;
  // Stored before the download, so the chosen folder is remembered even when the download fails.
  ini.WriteString("DATA", "PATH", folder);
  ini.UpdateFile();

  const AnsiString participant = Trim(GetParticipantIdOfUser());
  AnsiString reply;
  try {
    // A client of its own, on the login's server like every request.
    auto client = std::make_unique<THttpClient>();
    client->SetWaitForm("过户数据下载", "正在下载过户数据，请稍候...");
    client->SendForm(kPath, "3058" + participant);
    reply = client->GetResult();
  } catch (...) {
    ShowErrorOwned(owner, "过户数据下载失败!");
    return;
  }
  std::vector<AnsiString> records;
  if (!TransferRecords(reply, records)) {
    ShowErrorOwned(owner, "过户数据下载失败!");
    return;
  }
  if (records.empty()) {
    ShowErrorOwned(owner, "本交易日无过户数据!");
    return;
  }
  // Only a plain participant ID becomes part of the file name.
  if (!IsSafeParticipantId(participant)) {
    ShowErrorOwned(owner, "过户数据下载失败!");
    return;
  }
  const AnsiString fileName = ToGbk(QDir(FromGbk(folder)).filePath(FromGbk("zgh" + participant + ".dbf")));
  try {
    // -1 cannot come back here, since the same reply has just yielded records.
    if (WriteDbfFile(fileName, reply) == -2) {
      ShowErrorOwned(owner, "文件" + fileName + "打开失败!");
      return;
    }
    if (!QFile::exists(FromGbk(fileName))) {
      ShowErrorOwned(owner, "保存文件" + fileName + "失败!");
      return;
    }
  } catch (...) {
    ShowErrorOwned(owner, "保存文件失败!\r\n请查看是否已经打开了本日的过户数据文件!");
    return;
  }
  ShowInfoOwned(owner, "数据下载完毕!");
}
