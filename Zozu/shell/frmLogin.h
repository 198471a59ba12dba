// The login window: credentials, login mode, server and proxy settings; runs the version
// check, the login and the template refresh, and reports the result when it closes.
#pragma once
#include <QDialog>
#include <functional>
#include <memory>
#include "AnsiString.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class THttpClient;
class TIniFile;
class TThreadAlive;
class TUpdate;

class TLoginForm : public QDialog {
  Q_OBJECT
 public:
  explicit TLoginForm(QWidget* owner = nullptr);
  ~TLoginForm() override;

  QLabel* lbl_about;
  QLineEdit* edtUserName;
  QLabel* lblCaPwd;
  QLineEdit* edtCaPwd;
  QLabel* lblDbPwd;
  QLineEdit* edtDbPwd;
  QRadioButton* rbUseCA;
  QRadioButton* rbUseDB;
  QPushButton* btnLogin;
  QPushButton* btnExit;
  QPushButton* btnMore;
  QGroupBox* ServerSet;  // "服务器设置"
  QLineEdit* edtSrvAddr;
  QLineEdit* edtSrvPort;
  QGroupBox* ProxySet;
  QLineEdit* ProxyUser;
  QLineEdit* ProxyPassword;
  THttpClient* HttpClient1;

  bool LoginOK = false;
  AnsiString LoginType = "U";
  AnsiString SavedPort;

  void btnLoginClick();
  void btnExitClick();
  void rbUseCAClick();
  void rbUseDBClick();
  void btnMoreClick();
  bool CheckInput();
  void SaveSettings();
  bool FetchTemplate(THttpClient& client, const AnsiString& name);

 signals:
  // Emitted once when the window closes: the login succeeded and the role was accepted.
  void LoginFinished(bool ok);

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void ReadCAIssuers();
  void FocusField(QLineEdit* edit);
  void Refuse(QLineEdit* edit, const AnsiString& text, bool expand);
  void RefreshTemplates();
  // Shows or hides the server and proxy groups with the window's height for either state.
  void SetExpanded(bool expanded);
  std::unique_ptr<TIniFile> IniFile;
  bool shown_ = false;
  bool reported_ = false;
};

// The stored form of the proxy password (Config.ini [TLoginForm] ProxyPassword): the password's
// bytes (at most 120) filled up with zero bytes to whole 8-byte blocks, each block enciphered
// with the DES block routines under the first 8 bytes of key, written as lower-case hex; the
// empty password is the empty text. Decrypt reverses it: hex pairs to bytes, each whole
// 16-digit group deciphered, the text up to the first zero byte. This keeps the password out of
// plain sight only: anyone with the key setting can read it back.
AnsiString EncryptProxyPassword(const AnsiString& key, const AnsiString& password);
AnsiString DecryptProxyPassword(const AnsiString& key, const AnsiString& stored);

// What the login says of a version check that failed in the secure channel (a certificate
// password that does not open the trader's certificate, the server's certificate refused, a
// handshake that failed otherwise); empty for a failure the login goes on after.
AnsiString SecureChannelRefusal(const AnsiString& failure);

extern TLoginForm* LoginForm;
extern TThreadAlive* ThreadAlive;
// Ends the keep-alive thread, when it runs, and waits for it.
void StopKeepAlive();
