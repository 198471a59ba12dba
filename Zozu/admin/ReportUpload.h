// What the research report upload and modification windows share: the attachment size rules,
// the report text and the request with its attachment fields.
#pragma once

#include <memory>
#include <vector>

#include "AnsiString.h"

class QWidget;
class THttpClient;

// The size limits follow the trading-status text of the main window when the window was made:
// "系统已开盘" 100 k per file and 200 k in all, otherwise 5 M and 10 M. Both are strict.
struct AttachmentLimits {
  long long perFile = 5242880, total = 10485760;
  const char *fileText = "长度不能超过5M!", *totalText = "附件总长度不可超过10M!";
  static AttachmentLimits ForStatus(const AnsiString& tradingStatus);
};

// One upload's attachments: each file read into a buffer of its own, the running total counted
// from 0. Files are sent as "filename"+n and "attachment"+n of the upload's fresh client only.
class ReportAttachments {
 public:
  ReportAttachments(QWidget* owner, const AttachmentLimits& limits, const char* unreadable)
      : owner_(owner), limits_(limits), unreadable_(unreadable) {}
  // The checks and the reading of one file; false after its message was shown.
  bool Read(const AnsiString& path);
  size_t Count() const { return files_.size(); }
  // Sends msg to the servlet behind the wait window with the files read, on a client made for
  // this request alone. Failures are raised.
  void Send(const AnsiString& servlet, const AnsiString& msg);

 private:
  struct File {
    AnsiString name;
    std::unique_ptr<char[]> buffer;
    int length = 0;
  };
  QWidget* owner_;
  AttachmentLimits limits_;
  const char* unreadable_;
  long long total_ = 0;
  std::vector<File> files_;
};

// The eleven fields of a report after the leading ones: trader, "C", title, author, keywords,
// date "yyyyMMdd", an empty field, the text and the number of attachments.
AnsiString ReportText(const AnsiString& title, const AnsiString& author, const AnsiString& k1, const AnsiString& k2,
                      const AnsiString& k3, const AnsiString& date, const AnsiString& text, size_t attachments);
// The file name of a chosen path: the part after its last "\" or "/".
AnsiString LocalFileName(const AnsiString& path);

class TbsSkinEdit;
class TbsSkinMemo;
// The title and text checks of a report window (both trimmed into their fields); false after
// the message, with the field focused.
bool CheckReportInput(QWidget* owner, TbsSkinEdit* title, TbsSkinMemo* content);

// Asks the report list under "YJBGGL", when it is open, to reload (queued).
void PostReportRefresh();
