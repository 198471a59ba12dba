// 成交数据手工下载: the participant's transfer data of the trading day, fetched from the export
// servlet and stored as a dBase III table "zgh" + participant ID + ".dbf" in a folder the user
// picks (remembered in Config.ini, [DATA] PATH).
#pragma once

#include <functional>
#include <vector>

#include "AnsiString.h"

class QWidget;

// The folder dialog: owner, caption and the folder it starts in; empty when cancelled.
using FolderBrowser = std::function<AnsiString(QWidget* owner, const AnsiString& caption, const AnsiString& initial)>;

// The whole download; every message is owned by owner. number is not sent.
void DownloadTransferData(QWidget* owner, int number, const FolderBrowser& browse);

// The transfer table's layout: 21 fields, 188 bytes a record with the deletion flag.
inline constexpr int kTransferRecordBytes = 188;

// The records of a reply ("^" between them; empty pieces dropped) when every one is a
// transfer record (188 bytes, numeric fields numeric or blank); false otherwise.
bool TransferRecords(const AnsiString& reply, std::vector<AnsiString>& records);

// Writes the table of the records of reply: 0 when written, -1 when the reply holds no record
// (nothing is written), -2 when the file cannot be created. The table is written under a
// temporary name first and takes its name only once complete.
int WriteDbfFile(const AnsiString& fileName, const AnsiString& reply);
