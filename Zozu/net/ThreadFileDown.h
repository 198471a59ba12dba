// The background download thread: keeps the day's bond-information file fresh (at start and
// every RefreshIntervalMs, 5 minutes) and fetches the contents and attachments of the day's
// bulletins that are not cached yet (at start and on every PostBulletinRun). Its own event
// loop, timer and client live on the thread; its requests are synchronous.
#pragma once

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "AnsiString.h"

class QObject;
class THttpClient;

// The fields of a bulletin's or report's detail (4001, 4021): five texts, a field, the
// content, the number of attachments n and the n attachment entries. Split by character; when
// a text ends in a lone lead byte, which takes the "~" after it for its second byte, the fields
// fall short of what their count says, and the reply is split at every "~" instead.
std::vector<AnsiString> BulletinDetailFields(const AnsiString& reply);

class TThreadFileDown : public QThread {
  Q_OBJECT
 public:
  // CreateSuspended false starts the thread at once; otherwise start() resumes it.
  explicit TThreadFileDown(bool CreateSuspended = true);
  // Ends the thread (as Terminate) and waits for it.
  ~TThreadFileDown() override;

  // Settings, read when the thread starts.
  int RefreshIntervalMs = 300000;
  int AttachmentWaitMaxMs = 300000;  // the random wait before each attachment: 0 to this - 1 ms
  int TimeoutSec = 90;

  // The shell's message 1224: download the bulletins again (served after a run under way).
  void PostBulletinRun();
  // Ends the thread and waits for it: a wait before an attachment is cut short, the request
  // under way is completed, nothing further is started.
  void Terminate();
  bool Terminated() const { return terminated_; }
  // The bulletin runs asked for by PostBulletinRun that have ended so far.
  int PostedRunsDone() const { return postedRunsDone_; }

  void DownloadBulletins();
  void DownloadAttachments(int n, const AnsiString& names, int number);
  void SaveAttachment(const AnsiString& reply, const AnsiString& path);

  // A name from the server reduced to a plain file name: the part after the last "/" or "\",
  // without control characters and with every run of dots shortened to one; empty when
  // nothing usable is left or the name holds a NUL.
  static AnsiString AttachmentBaseName(const AnsiString& name);
  // <data folder>/info/attach/<number>_<index>_<plain name>; empty when the name has nothing
  // usable or the path would not lie directly in that folder.
  static AnsiString AttachmentPath(const AnsiString& dataFolder, int number, int index, const AnsiString& name);

 protected:
  void run() override;

 private:
  friend class FileDownPump;
  void OnRefreshTimer();
  // Waits ms or until Terminate; false when terminated.
  bool Pause(int ms);
  AnsiString Request(const AnsiString& text);

  QObject* pump_;
  THttpClient* client_ = nullptr;
  std::atomic<bool> terminated_{false};
  std::atomic<int> postedRunsDone_{0};
  std::mutex lock_;
  std::condition_variable wake_;
};
