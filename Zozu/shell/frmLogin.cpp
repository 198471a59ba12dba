/*
 * Takes the trader from the typed credentials to an accepted or refused session. The constructor
 * builds the window and fills it from Config.ini; the login button checks and saves the input,
 * compares versions, logs in, checks the user's role and refreshes the print templates. Closing
 * only hides the window: closeEvent ends a modal run and reports the result once through
 * LoginFinished, and the destructor writes the settings back. The two mode handlers keep LoginType
 * and CertMode in step with the radio buttons, and the later steps rely on both.
 */
#include "frmLogin.h"

#include <arpa/inet.h>

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <fstream>

#include "DLLLoader.h"
#include "Des.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "IniFile.h"
#include "Login.h"
#include "Messages.h"
#include "ShellSettings.h"
#include "ThreadAlive.h"
#include "Update.h"
#include "Vesk.h"
#include "XmlDom.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

TLoginForm* LoginForm = nullptr;
TThreadAlive* ThreadAlive = nullptr;


namespace {
// Window heights with and without the server and proxy groups. btnMoreClick and Refuse compare
// height() with kExpanded to tell which state is on, so the window must have one of these two
// heights.
constexpr int kExpanded = 453, kCollapsed = 325;
const char kSection[] = "TLoginForm";
const char* const kTemplates[] = {"tpshgcjd.xls", "ydyxqcjd.xls", "abscjd.xls", "cds.xls"};

// The fields hold Unicode while the settings and the login work with GBK bytes: reads come through
// here, writes go back through FromGbk.
AnsiString Text(QLineEdit* e) { return ToGbk(e->text()); }
// The leading decimal number of text (with an optional sign); 0 when there is none.
long LeadingNumber(const AnsiString& text, bool* any = nullptr) {
  size_t i = 0;
  bool neg = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
  // Digits are taken only while n is below 1000000, so n cannot overflow: "99999999" stops at
  // 9999999, still far above any valid port. Text after the digits is ignored ("8080x" gives
  // 8080), and a lone sign gives 0 with any set to false.
  long n = 0;
  size_t start = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && n < 1000000) n = n * 10 + (text[i++] - '0');
  if (any) *any = i > start;
  return neg ? -n : n;
}
// 120 bytes are exactly 15 DES blocks, so the padding never takes a cut password past this length
// and the stored form has at most 240 hex digits.
constexpr size_t kProxyPasswordRoom = 120;

// Keys the DES engine with the first 8 bytes of key (zero bytes fill a shorter key).
void SetProxyKey(const AnsiString& key) {
  DesInit(0);
  unsigned char k[8] = {};
  std::memcpy(k, key.data(), std::min<size_t>(key.size(), sizeof k));
  DesSetKey(k);
}

// The first n bytes of text, or fewer so that no double-byte character is cut.
AnsiString CutGbk(const AnsiString& text, size_t n) {
  if (text.size() <= n) return text;
  size_t i = 0;
  while (i < n) {
    // A byte from 0x81 up counts with its follower as one character of two bytes. With two such
    // characters and n = 3, i moves to 2, the next step would reach 4, and so 2 bytes are kept.
    size_t width = static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size() ? 2 : 1;
    if (i + width > n) break;
    i += width;
  }
  return text.substr(0, i);
}
}  // namespace

AnsiString EncryptProxyPassword(const AnsiString& key, const AnsiString& password) {
  AnsiString plain = CutGbk(password, kProxyPasswordRoom);
  if (plain.empty()) return "";
  SetProxyKey(key);
  // Rounds the length up to whole blocks: 5 bytes become 8, 8 stay 8, 9 become 16.
  plain.resize((plain.size() + 7) / 8 * 8, '\0');
  static const char kDigits[] = "0123456789abcdef";
  AnsiString out;
  for (size_t i = 0; i < plain.size(); i += 8) {
    // The block is enciphered in place inside plain and then written with the high half of each
    // byte first, so 0x3F becomes "3f"; DecryptProxyPassword reads the digits in that order.
    auto* block = reinterpret_cast<unsigned char*>(&plain[i]);
    DesEncryptBlock(block);
    for (int j = 0; j < 8; ++j) {
      out += kDigits[block[j] >> 4];
      out += kDigits[block[j] & 0xF];
    }
  }
  return out;
}

AnsiString DecryptProxyPassword(const AnsiString& key, const AnsiString& stored) {
  auto digit = [](char c) {
    unsigned char u = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
    // 'a' is 97, so 97 - 87 gives 10, and 'f' gives 15.
    return u >= '0' && u <= '9' ? u - '0' : u - 87;
  };
  // One block is 16 hex digits. A shorter tail is dropped, so a text of fewer than 16 digits, the
  // empty one included, gives the empty password.
  size_t blocks = stored.size() / 16;
  if (blocks == 0) return "";
  SetProxyKey(key);
  AnsiString bytes(blocks * 8, '\0');
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(digit(stored[2 * i]) << 4 | (digit(stored[2 * i + 1]) & 0xF));
  for (size_t i = 0; i < bytes.size(); i += 8) DesDecryptBlock(reinterpret_cast<unsigned char*>(&bytes[i]));
  // Cuts off the zero padding. A password that filled its last block has none: find then returns
  // npos and substr keeps all the bytes.
  return bytes.substr(0, bytes.find('\0'));
}

TLoginForm::TLoginForm(QWidget* owner) : QDialog(owner) {
  LoginForm = this;
  setObjectName(u"TLoginForm"_s);
  setWindowTitle(u"Kestrow-Ambrel[交易端]"_s);
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  auto* root = new QVBoxLayout(this);
  lbl_about = new QLabel(this);
  root->addWidget(lbl_about);

  auto* login = new QGridLayout;
  login->addWidget(new QLabel(u"登录用户："_s, this), 0, 0);
  edtUserName = new QLineEdit(this);
  login->addWidget(edtUserName, 0, 1);
  lblCaPwd = new QLabel(u"证书口令："_s, this);
  edtCaPwd = new QLineEdit(this);
  login->addWidget(lblCaPwd, 1, 0);
  login->addWidget(edtCaPwd, 1, 1);
  lblDbPwd = new QLabel(u"用户口令："_s, this);
  edtDbPwd = new QLineEdit(this);
  login->addWidget(lblDbPwd, 2, 0);
  login->addWidget(edtDbPwd, 2, 1);
  rbUseCA = new QRadioButton(u"互联网"_s, this);
  rbUseDB = new QRadioButton(u"专网"_s, this);
  auto* modes = new QHBoxLayout;
  modes->addWidget(rbUseCA);
  modes->addWidget(rbUseDB);
  login->addLayout(modes, 3, 1);
  root->addLayout(login);

  auto* buttons = new QHBoxLayout;
  btnLogin = new QPushButton(u"登录(&L)"_s, this);
  btnExit = new QPushButton(u"退出(&X)"_s, this);
  btnMore = new QPushButton(u"设置(&S)    ↓"_s, this);
  btnLogin->setDefault(true);
  buttons->addWidget(btnLogin);
  buttons->addWidget(btnExit);
  buttons->addWidget(btnMore);
  root->addLayout(buttons);

  ServerSet = new QGroupBox(u"服务器设置"_s, this);
  auto* sl = new QGridLayout(ServerSet);
  sl->addWidget(new QLabel(u"服务器地址："_s, ServerSet), 0, 0);
  edtSrvAddr = new QLineEdit(ServerSet);
  sl->addWidget(edtSrvAddr, 0, 1);
  sl->addWidget(new QLabel(u"服务器端口："_s, ServerSet), 1, 0);
  edtSrvPort = new QLineEdit(ServerSet);
  sl->addWidget(edtSrvPort, 1, 1);
  root->addWidget(ServerSet);
  ProxySet = new QGroupBox(u"使用HTTP代理"_s, this);
  // The group's own check box is the proxy switch; while it is off, Qt disables the fields inside.
  ProxySet->setCheckable(true);
  ProxySet->setChecked(false);
  auto* pl = new QGridLayout(ProxySet);
  pl->addWidget(new QLabel(u"用户："_s, ProxySet), 0, 0);
  ProxyUser = new QLineEdit(ProxySet);
  pl->addWidget(ProxyUser, 0, 1);
  pl->addWidget(new QLabel(u"密码："_s, ProxySet), 1, 0);
  ProxyPassword = new QLineEdit(ProxySet);
  ProxyPassword->setEchoMode(QLineEdit::Password);
  pl->addWidget(ProxyPassword, 1, 1);
  root->addWidget(ProxySet);
  root->addStretch(1);
  HttpClient1 = new THttpClient(this);
  // The design's height, expanded; showing the window collapses it.
  setFixedSize(563, kExpanded);

  connect(btnLogin, &QPushButton::clicked, this, [this] { Guard(this, [this] { btnLoginClick(); }); });
  connect(btnExit, &QPushButton::clicked, this, [this] { Guard(this, [this] { btnExitClick(); }); });
  connect(btnMore, &QPushButton::clicked, this, [this] { Guard(this, [this] { btnMoreClick(); }); });
  connect(rbUseCA, &QRadioButton::clicked, this, [this] { Guard(this, [this] { rbUseCAClick(); }); });
  connect(rbUseDB, &QRadioButton::clicked, this, [this] { Guard(this, [this] { rbUseDBClick(); }); });

  // FormCreate
  ReadCAIssuers();
  IniFile = std::make_unique<TIniFile>(BaseFolder + "/Config.ini");
  LoginType = IniFile->ReadString(kSection, "LoginType", "U");
  if (LoginType == "U") {
    rbUseCA->setChecked(true);
    // setChecked does not emit clicked, so the handler is called by hand to set the fields and
    // CertMode for the stored mode.
    rbUseCAClick();
  } else {
    // Anything in the file other than "U" is taken as "N", and SaveSettings later writes it back
    // that way.
    LoginType = "N";
    rbUseDB->setChecked(true);
    rbUseDBClick();
  }
  edtUserName->setText(FromGbk(IniFile->ReadString(kSection, "UserName", "")));
  edtSrvAddr->setText(FromGbk(IniFile->ReadString(kSection, "SrvAddr", "")));
  SavedPort = IniFile->ReadString(kSection, "SrvPort", "");
  edtSrvPort->setText(FromGbk(SavedPort));
  ProxyUser->setText(FromGbk(IniFile->ReadString(kSection, "ProxyUser", "")));
  // Only the exact text "true" turns the proxy on; a missing entry counts as off.
  ProxySet->setChecked(IniFile->ReadString(kSection, "UseProxy", "false") == "true");
  DesInit(0);
  AnsiString storedProxyPassword = IniFile->ReadString(kSection, "ProxyPassword", "");
  // The key must be the one the destructor enciphered with; after a change of ProxyKey the stored
  // text no longer gives the password back.
  ProxyPassword->setText(FromGbk(DecryptProxyPassword(ShellSettings.ProxyKey, storedProxyPassword)));
  lbl_about->setText(u"当前版本："_s + FromGbk(VersionText()));
}

// The settings are saved here also when no login took place. This works because the destructor's
// body runs before QDialog deletes its child widgets, so the fields can still be read.
TLoginForm::~TLoginForm() {
  // FormDestroy
  SaveSettings();
  IniFile->WriteString(kSection, "ProxyUser", Text(ProxyUser));
  IniFile->WriteString(kSection, "ProxyPassword", EncryptProxyPassword(ShellSettings.ProxyKey, Text(ProxyPassword)));
  IniFile->WriteString(kSection, "UseProxy", ProxySet->isChecked() ? "true" : "false");
  IniFile->UpdateFile();
  DesDone();
  StopKeepAlive();
  // Cleared only while it still points to this window, so that the pointer to a newer login window
  // survives.
  if (LoginForm == this) LoginForm = nullptr;
}

// Called both by the login window's destructor and by the main window's exit. The pointer is
// cleared after the delete, so whichever call comes second does nothing.
void StopKeepAlive() {
  if (ThreadAlive == nullptr) return;
  ThreadAlive->Quit();
  delete ThreadAlive;
  ThreadAlive = nullptr;
}

void TLoginForm::ReadCAIssuers() {
  TIniFile ini(BaseFolder + "/UserConfig.ini");
  // An issuer without an entry in UserConfig.ini falls back to BaseFolder. The three values are
  // not members of the window and outlive it.
  OldIssuer = ini.ReadString("CA", "oldCAIssuer", BaseFolder);
  NewIssuer = ini.ReadString("CA", "newCAIssuer", BaseFolder);
  BakIssuer = ini.ReadString("CA", "bakCAIssuer", BaseFolder);
}

void TLoginForm::rbUseCAClick() {
  if (rbUseCA->isChecked()) {
    lblCaPwd->setVisible(true);
    edtCaPwd->setVisible(true);
    lblCaPwd->setEnabled(true);
    edtCaPwd->setEnabled(true);
    rbUseDB->setChecked(false);
    CertMode = true;
    // Choosing a mode puts back the port read at start-up, or the mode's default (443 here, 80 in
    // rbUseDBClick) when none was stored; a port typed since then is replaced.
    edtSrvPort->setText(SavedPort.empty() ? u"443"_s : FromGbk(SavedPort));
  }
  LoginType = "U";
}

void TLoginForm::rbUseDBClick() {
  if (rbUseDB->isChecked()) {
    lblDbPwd->setVisible(true);
    edtDbPwd->setVisible(true);
    // The constructor calls this handler too, before the window is shown; at that time showEvent
    // is left to choose the field.
    if (shown_) edtDbPwd->setFocus();
    lblCaPwd->setEnabled(false);
    edtCaPwd->setEnabled(false);
    rbUseCA->setChecked(false);
    edtCaPwd->clear();
    // The certificate context goes together with its password, so that nothing chosen in the
    // certificate mode is carried into this one.
    SharedCertContext = 0;
    CertMode = false;
    edtSrvPort->setText(SavedPort.empty() ? u"80"_s : FromGbk(SavedPort));
  }
  LoginType = "N";
}

void TLoginForm::btnMoreClick() { SetExpanded(height() != kExpanded); }

void TLoginForm::SetExpanded(bool expanded) {
  // The groups below the buttons belong to the expanded window only: collapsed, the window is
  // too short for them and they are hidden, not cut off.
  ServerSet->setVisible(expanded);
  ProxySet->setVisible(expanded);
  setFixedSize(563, expanded ? kExpanded : kCollapsed);
  btnMore->setText(expanded ? u"隐藏(&H)    ↑"_s : u"设置(&S)    ↓"_s);
}

void TLoginForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  SetExpanded(false);
  edtCaPwd->setEchoMode(QLineEdit::Password);
  edtDbPwd->setEchoMode(QLineEdit::Password);
  // The focus goes to the first field still to be filled: the user name when none was stored,
  // otherwise the password that belongs to the stored mode.
  if (edtUserName->text().isEmpty())
    edtUserName->setFocus();
  else
    (LoginType == "N" ? edtDbPwd : edtCaPwd)->setFocus();
  shown_ = true;
}

void TLoginForm::FocusField(QLineEdit* edit) {
  edit->setFocus();
  edit->selectAll();
}

// The order matters: the trader answers the box first, then the hidden groups are unfolded, and
// only then can a field inside them take the focus. expand is true for the server fields, which
// are out of sight in the collapsed window.
void TLoginForm::Refuse(QLineEdit* edit, const AnsiString& text, bool expand) {
  CurrentMessageService().Show(this, text, "友情提示", MessageKind::Warning);
  if (expand && height() != kExpanded) SetExpanded(true);
  FocusField(edit);
}

bool TLoginForm::CheckInput() {
  // Writes the trimmed text back into the field, because SaveSettings and btnLoginClick read the
  // fields again and must see what was checked here.
  auto trimmed = [](QLineEdit* e) {
    AnsiString t = Trim(Text(e));
    e->setText(FromGbk(t));
    return t;
  };
  // Refuse returns nothing; the comma expression makes the statement return false after it.
  if (trimmed(edtUserName).empty()) return Refuse(edtUserName, "用户账户非法", false), false;
  // The certificate mode needs both passwords, the other mode only the user's.
  if (rbUseCA->isChecked()) {
    if (trimmed(edtCaPwd).empty()) return Refuse(edtCaPwd, "ＣＡ证书口令非法！", false), false;
    if (trimmed(edtDbPwd).empty()) return Refuse(edtDbPwd, "系统口令非法！", false), false;
  } else if (trimmed(edtDbPwd).empty()) {
    return Refuse(edtDbPwd, "系统口令非法！", false), false;
  }
  AnsiString addr = trimmed(edtSrvAddr);
  in_addr parsed{};
  if (addr.empty() || inet_aton(addr.c_str(), &parsed) == 0 || addr.find_first_not_of("0123456789.") != AnsiString::npos ||
      std::count(addr.begin(), addr.end(), '.') != 3 || parsed.s_addr == INADDR_NONE)
    return Refuse(edtSrvAddr, "服务器地址非法！", true), false;
  AnsiString port = trimmed(edtSrvPort);
  // Text that does not start with a number gives 0 and fails the range check of 1 to 65535.
  long n = LeadingNumber(port);
  if (port.empty() || n <= 0 || n > 65535) return Refuse(edtSrvPort, "服务器端口非法！", true), false;
  // Saved before the login goes on, since FetchTemplate reads the server and port back from
  // Config.ini when CertMode is off.
  SaveSettings();
  return true;
}

// Writes the mode, the user and the server only. The proxy entries are written by the destructor,
// and the two login passwords are not stored.
void TLoginForm::SaveSettings() {
  IniFile->WriteString(kSection, "LoginType", LoginType);
  IniFile->WriteString(kSection, "UserName", Text(edtUserName));
  IniFile->WriteString(kSection, "SrvAddr", Text(edtSrvAddr));
  IniFile->WriteString(kSection, "SrvPort", Text(edtSrvPort));
  IniFile->UpdateFile();
}

// "-1008:" counts only at the start of the text, the other codes anywhere in it. For those, the
// words behind the code are returned: "-12045:abc" gives "abc". The codes are tried in the listed
// order and the first one found decides.
AnsiString SecureChannelRefusal(const AnsiString& failure) {
  // The trader's certificate could not be opened with the password typed (its store, its
  // private key): the only certificate choice the login makes.
  if (failure.rfind("-1008:", 0) == 0) return "请输入正确的证书密码";
  // The server's certificate refused (an authority not trusted, another host's, out of its
  // dates), the server asking for a certificate, or a handshake that failed otherwise: each in
  // its own words (the error table's, without the transport's code), and the login stops, since
  // it would be refused the same way.
  for (const char* code : {"-12045:", "-12038:", "-12037:", "-12044:", "-12157:"})
    if (const size_t at = failure.find(code); at != AnsiString::npos) return failure.substr(at + std::strlen(code));
  return {};
}

void TLoginForm::btnLoginClick() {
  // Switched off before anything else, so that a click arriving while a box or a request runs an
  // event loop cannot start a second login.
  btnLogin->setEnabled(false);
  if (!CheckInput()) {
    btnLogin->setEnabled(true);
    return;
  }
  // The members ProxyUser and ProxyPassword are edit fields that hide the globals of the same
  // names, hence the "::". The globals are set before CheckVersion sends the first request.
  if (ProxySet->isChecked()) {
    ::ProxyUser = Text(ProxyUser);
    ::ProxyPassword = Text(ProxyPassword);
  }
  // Needed before the version check, which can already fail on a certificate that this password
  // does not open.
  CertPassword = Text(edtCaPwd);
  int port = static_cast<int>(LeadingNumber(Text(edtSrvPort)));
  // The error table first: the version check's failures are told in its words too.
  if (!LoadErrorFile((BaseFolder + "/errorlist.dz").c_str())) LoadErrorFile((ProgramFolder() + "/errorlist.dz").c_str());
  // Stays Same when the check throws something that SecureChannelRefusal has no words for; the
  // login is then tried all the same.
  VersionResult version = VersionResult::Same;
  try {
    version = CheckVersion(this, Text(edtSrvAddr), port);
  } catch (const std::exception& e) {
    const AnsiString m = ExceptionMessage(e);
    if (const AnsiString refusal = SecureChannelRefusal(m); !refusal.empty()) {
      ShowError(refusal);
      btnLogin->setEnabled(true);
      return;
    }
  }
  if (version == VersionResult::NoText) {
    ShowInfoOwned(this, "获取版本信息出错！");
    return;
  }
  if (version == VersionResult::Newer) {
    ShowInfoOwned(this, "发现新客户端, 将自动下载客户端程序！");
    {
      // Owned by the login window, it stands in front of it with its countdown and button.
      TUpdate update(this);
      update.ExeName = ExecutableFileName();
      update.exec();
    }
    // However the update window ended, this run does not log in: closeEvent reports false, and the
    // main window ends the program.
    LoginOK = false;
    close();
    return;
  }
  LoginParam p;
  p.ServerAddress = Text(edtSrvAddr);
  p.UserName = Text(edtUserName);
  p.Password = Text(edtDbPwd);
  // In the other mode the certificate field is cleared and disabled, so the placeholder from the
  // settings is passed in its stead.
  p.CertPassword = rbUseCA->isChecked() ? Text(edtCaPwd) : ShellSettings.CertPlaceholder;
  p.AppPath = BaseFolder;
  p.LoginType = LoginType;
  p.Port = port;
  if (DoLogin(p)) {
    XmlNode root = CreateDOM(tagContext.LoginReply).DocumentElement();
    // A reply without a root or a record leaves the role empty; that is not in the list below, so
    // the login is refused although DoLogin succeeded.
    XmlNode record = root ? root.SelectSingleNode("//Record") : XmlNode();
    AnsiString role = record ? record.GetAttribute("UserRole") : AnsiString();
    // The trader types, and the roles that the access predicates grant more to (M, S, J).
    static const char* const kRoles[] = {"Z", "X", "Q", "I", "T", "B", "W", "N", "M", "S", "J"};
    bool known = std::any_of(std::begin(kRoles), std::end(kRoles), [&](const char* r) { return role == r; });
    if (!known) {
      ShowInfoOwned(this, "错误的用户角色！");
      btnLogin->setEnabled(true);
      return;
    }
    // Set before close(), because closeEvent reads it for the dialog's result and the report. A
    // failed template refresh only shows a message; the login stands.
    LoginOK = true;
    btnLogin->setEnabled(true);
    RefreshTemplates();
    close();
    return;
  }
  btnLogin->setEnabled(true);
}

void TLoginForm::btnExitClick() { close(); }

// QDialog's own reject() would hide the window without a close event, so Esc is sent through
// close() and the result is reported for it too. closeEvent must not call its base version, which
// would call reject() again.
void TLoginForm::reject() { close(); }

// Runs on the worker thread of RefreshTemplates, so it must not touch the window's widgets.
// Failures, exceptions included, come back as false, because an exception must not leave the
// thread's function.
bool TLoginForm::FetchTemplate(THttpClient& client, const AnsiString& rawName) {
  try {
    AnsiString name = Trim(rawName);
    std::filesystem::path folder = std::filesystem::path(BaseFolder) / "pattern";
    std::filesystem::path local = folder / name;
    if (!std::filesystem::exists(local)) {
      std::error_code ec;
      std::filesystem::create_directories(folder, ec);
      // The unnamed stream creates an empty file and closes it at once.
      std::ofstream(local, std::ios::binary);
    }
    if (CertMode) {
      // In the certificate mode the templates come over the session's verified HTTPS
      // connection, with the client certificate the login chose.
      HTTPHANDLE h = client.GetClient();
      HttpSetArg(h, "isSSL", 1);
      HttpSetArg(h, "server", reinterpret_cast<intptr_t>(HttpParameter.Server.c_str()));
      HttpSetArg(h, "port", HttpParameter.SslPort);
      HttpSetArg(h, "Context", SharedCertContext.load());
      AnsiString path = "/pattern/" + name + RandomQuery();
      return HttpsGetFile(h, path.c_str(), local.string().c_str()) == 0;
    }
    TIniFile ini(BaseFolder + "/Config.ini");
    // Read from the file rather than from the edit fields, which belong to the window's thread;
    // CheckInput saved them there before the login.
    AnsiString addr = ini.ReadString(kSection, "SrvAddr", ""), port = ini.ReadString(kSection, "SrvPort", "");
    client.Server = addr;
    client.Port = static_cast<int>(LeadingNumber(port));
    client.GetFileFormServer("http://" + addr + ":" + port + "/pattern/" + name + RandomQuery(), local.string());
    return client.GetErrCode() == 0;
  } catch (...) {
    return false;
  }
}

void TLoginForm::RefreshTemplates() {
  // The downloads run on a thread of their own with a client of their own: the window keeps
  // painting while the server sends, and the login goes on once they have ended.
  std::atomic<bool> failed{false};
  // The worker writes to failed, a local of this function, so it must have ended before the
  // function returns; JoinWorkerThread sees to that. One failure does not stop the loop: the
  // remaining templates are still tried, and a single message covers them all.
  std::unique_ptr<QThread> worker(QThread::create([this, &failed] {
    THttpClient client;
    for (const char* name : kTemplates)
      if (!FetchTemplate(client, name)) failed = true;
  }));
  worker->start();
  JoinWorkerThread(*worker);
  if (failed) CurrentMessageService().Show(nullptr, "打印模版文件更新失败", "", MessageKind::Plain);
}

void TLoginForm::closeEvent(QCloseEvent* e) {
  hide();
  e->ignore();
  // The close event is ignored, so a modal exec() has to be ended here by done(), with the login's
  // result.
  if (isModal()) done(LoginOK ? Accepted : Rejected);
  // close() can come more than once, for instance from the button and again from the title bar;
  // the keep-alive start and the signal belong to the first time only.
  if (reported_) return;
  reported_ = true;
  if (LoginOK && ThreadAlive == nullptr) {
    ThreadAlive = new TThreadAlive();
    ThreadAlive->start();
  }
  // The main window is connected with a queued connection, so its LoginHandOff does not run inside
  // this close event.
  emit LoginFinished(LoginOK);
}
