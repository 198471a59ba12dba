/*
 * Reads attachment files under size limits, builds the report text and sends both in one request.
 * A window takes its limits from AttachmentLimits::ForStatus, calls Read once per file and then
 * Send; ReportText needs the number of files read, so it comes after the reading. The remaining
 * functions check the entries beforehand and tell the open report list to reload afterwards.
 */
#include "ReportUpload.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>
#include <QMetaObject>

#include "Base64.h"
#include "Controls.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "gbk.h"

namespace {
// Room for the compressed, Base64-encoded form of any file below the 5 M limit.
constexpr int kBufferBytes = 7 * 1048576;

// Base64 turns 3 bytes into 4 characters, and the extra 8 cover rounding and padding: 10 bytes get
// a buffer of 13 + 8 = 21 for 16 characters. The text is then cut to the length the encoder
// returned.
AnsiString Base64Text(const AnsiString& bytes) {
  std::string out(bytes.size() * 4 / 3 + 8, '\0');
  const int n = Base64Encode(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                             static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}
}  // namespace

// The status text has to match exactly; any other text, empty included, keeps the larger default
// limits.
AttachmentLimits AttachmentLimits::ForStatus(const AnsiString& tradingStatus) {
  AttachmentLimits l;
  if (tradingStatus == "系统已开盘") {
    l.perFile = 102400;
    l.total = 204800;
    l.fileText = "长度不能超过100k!";
    l.totalText = "附件总长度不可超过200k!";
  }
  return l;
}

bool ReportAttachments::Read(const AnsiString& path) {
  try {
    const QString file = FromGbk(path);
    if (!QFileInfo::exists(file)) {
      ShowInfoOwned(owner_, "文件" + path + "不存在！");
      return false;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
      ShowInfoOwned(owner_, "文件打开失败!");
      return false;
    }
    const long long size = f.size();
    // A file of exactly the limit is refused, so 102399 bytes is the largest under the 100 k rule.
    // The test also keeps the read inside the buffer, as even the 5 M limit is below kBufferBytes.
    if (size >= limits_.perFile) {
      ShowError("附件" + path + limits_.fileText);
      return false;
    }
    File one;
    one.name = LocalFileName(path);
    one.buffer = std::make_unique<char[]>(kBufferBytes);
    const qint64 got = f.read(one.buffer.get(), size);
    if (got < 0) throw std::runtime_error("read");
    one.length = static_cast<int>(got);
    // The total already includes this file when it is tested and is not reduced on refusal, so
    // after a false result the whole object should be dropped.
    total_ += got;
    if (total_ >= limits_.total) {
      ShowError(limits_.totalText);
      return false;
    }
    files_.push_back(std::move(one));
    return true;
  } catch (const std::bad_alloc&) {
    ShowError("内存不足");
  } catch (...) {
    CurrentMessageService().Show(owner_, unreadable_, "错误", MessageKind::OkCancel);
  }
  return false;
}

void ReportAttachments::Send(const AnsiString& servlet, const AnsiString& msg) {
  // A client of this request alone: no field of an earlier attempt goes with it.
  THttpClient client;
  // Name and content of a file share the number n, counted from 0. The name is Base64-encoded
  // here.
  for (size_t n = 0; n < files_.size(); ++n) {
    client.SetParameter("filename" + std::to_string(n), Base64Text(files_[n].name));
    char* buffer = files_[n].buffer.get();
    client.SetVarParameter("attachment" + std::to_string(n), &buffer, files_[n].length);
  }
  client.SetWaitForm("系统正在提交数据", "请稍侯...");
  client.SendForm(servlet, msg);
}

AnsiString ReportText(const AnsiString& title, const AnsiString& author, const AnsiString& k1, const AnsiString& k2,
                      const AnsiString& k3, const AnsiString& date, const AnsiString& text, size_t attachments) {
  // The text is positional: the "~~" after the date is the empty field, and the last value is the
  // number of files, 0 when there are none.
  return Trim(InitData.TraderItem(1)) + "~C~" + title + "~" + author + "~" + k1 + "~" + k2 + "~" +
         k3 + "~" + date + "~~" + text + "~" + std::to_string(attachments);
}

AnsiString LocalFileName(const AnsiString& path) {
  const size_t at = path.find_last_of("\\/");
  return at == AnsiString::npos ? path : path.substr(at + 1);
}

bool CheckReportInput(QWidget* owner, TbsSkinEdit* title, TbsSkinMemo* content) {
  title->SetText(Trim(title->Text()));
  // A title of just "0" is refused like an empty one. The trimmed texts were written back to the
  // fields, so the caller later sends them trimmed.
  if (title->Text().empty() || title->Text() == "0") {
    ShowError("标题栏不能为空！");
    title->setFocus();
    return false;
  }
  content->SetText(Trim(content->Text()));
  if (content->Text().empty()) {
    ShowErrorOwned(owner, "公告内容不能为空！");
    content->setFocus();
    return false;
  }
  return true;
}

void PostReportRefresh() {
  if (!WindowManager) return;
  // The method is called by name, so the list window must keep an invokable ReportRefresh; the
  // compiler does not check it. Queued, it runs from the event loop after the caller has finished.
  if (QWidget* list = WindowManager->GetWindow("YJBGGL"))
    QMetaObject::invokeMethod(list, "ReportRefresh", Qt::QueuedConnection);
}
