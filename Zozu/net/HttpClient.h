// The component through which the terminal talks to its servers: one transport session per
// client, requests sent synchronously, asynchronously or behind the modal wait window, the
// periodic pull, and downloads. Encoding, decoding and the events run on the main thread.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

#include "AnsiString.h"
#include "Exceptions.h"
#include "Vesk.h"

class TFormWait;

class THttpClient : public QObject {
  Q_OBJECT
 public:
  using TNotifyEvent = std::function<void(THttpClient* Sender)>;

  explicit THttpClient(QObject* Owner = nullptr);
  ~THttpClient() override;

  // Given to the session when it is created.
  AnsiString Server = "127.0.0.1";
  int Port = 80;
  bool UseSSL = false;
  int TimeoutSec = 90;
  bool Async() const { return async_; }

  TNotifyEvent OnReceive;
  TNotifyEvent OnSend;
  TNotifyEvent OnException;

  HTTPHANDLE GetClient();
  void Send(const AnsiString& url, const AnsiString& msg);
  bool SendForm(const AnsiString& url, const AnsiString& msg);
  // The request of a synchronous Send without a wait window: failures come back as exceptions
  // and the reply is the result when it returns, but meanwhile the GUI thread keeps painting and
  // serving its events while the trader's input to the windows is held off, so that no window
  // is re-entered while the request is out; the closes asked of the windows that stood when it
  // began are made once the reply is in. The client is synchronous afterwards, as after
  // SetAsync(false) and Send.
  void SendQuiet(const AnsiString& url, const AnsiString& msg);
  void Pull(const AnsiString& url, int intervalSec);
  void Stop();
  void SetPullIntervalSec(int sec);
  void SetAsync(bool async);
  void SetHuge(bool huge);
  void SetParameter(const AnsiString& name, const AnsiString& value);
  AnsiString GetParameter(const AnsiString& name);
  // Compresses and Base64-encodes the len bytes at *buf in place (the buffer must have room for
  // the Base64 text and stay valid until the request has gone) and registers the field.
  void SetVarParameter(const AnsiString& name, char** buf, int& len);
  AnsiString GetVarParameter(const AnsiString& name, int& len);
  const AnsiString& GetResult() const { return result_; }
  void SetResult(const AnsiString& result) { result_ = result; }
  int GetErrCode();
  AnsiString GetErrMsg() const { return errMsg_; }
  AnsiString GetSID() const;
  AnsiString getURL() const { return url_; }
  void SetWaitForm(const AnsiString& caption, const AnsiString& text);
  TFormWait* WaitForm() const;
  bool CheckSysError();
  bool CheckAppError();
  void CheckLogin();
  void GetFileFormServer(const AnsiString& url, const AnsiString& localFile);
  void GetFile(const AnsiString& path);
  void Init() {}

  void MyOnReceive(THttpClient* Sender);
  void MyOnSend(THttpClient* Sender);
  void MyOnException(THttpClient* Sender, bool appError);

  // The error code of the last request: 0 or negative.
  int ErrCode = 0;

  // Transport callbacks of every client session.
  static void DataOutCallback(HTTPHANDLE handle);
  static void DataInCallback(HTTPHANDLE handle);
  static void ExceptionCallback(HTTPHANDLE handle);

  // Waits until the sessions stopped so far are freed, serving their last passes' calls to
  // the main thread meanwhile.
  static void WaitForStoppedSessions();

 private:
  friend struct EventHandler;
  void FreeSession();
  // Until the quiet send under way has its reply (or its wait has timed out).
  void WaitForTheQuietSend();
  void Fail(int code);  // a local failure: through the session's error code and the exception path

  HTTPHANDLE handle_ = nullptr;
  bool async_ = false;
  AnsiString result_;
  AnsiString errMsg_ = "服务器正忙";
  AnsiString url_;
  bool received_ = false;
  QPointer<TFormWait> waitForm_;
  // The quiet send under way: its loop ends on the reply or the failure.
  struct QuietWait* quiet_ = nullptr;
  // Set while a quiet send was under way, for the send that comes after it.
  std::vector<std::pair<AnsiString, AnsiString>> heldParameters_;
  AnsiString uid_;
};
