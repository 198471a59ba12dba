#include "Update.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "HttpClient.h"
#include "HttpParameter.h"
#include "IniFile.h"
#include "Launcher.h"
#include "Messages.h"
#include "ShellSettings.h"
#include "SysServices.h"
#include "Vesk.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

int TUpdate::InitialCountdown = 5;
std::function<void()> TUpdate::EndProgram = [] { QCoreApplication::exit(0); };

VersionResult CheckVersion(QObject* owner, const AnsiString& server, int port) {
  THttpClient client(owner);
  client.Server = server;
  client.Port = port;
  client.SetWaitForm("更新", "正在比较版本信息，请稍候...");
  client.SendForm("jyapp.ver", "");
  AnsiString text = client.GetResult();
  AnsiString trimmed = text;
  trimmed.erase(0, trimmed.find_first_not_of(" \t\r\n"));
  trimmed.erase(trimmed.find_last_not_of(" \t\r\n") + 1);
  if (trimmed.empty() || trimmed == "0") return VersionResult::NoText;
  return text != VersionText() ? VersionResult::Newer : VersionResult::Same;
}

AnsiString RandomQuery() {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  return "?" + std::to_string(std::rand() % 100000000);
}

AnsiString SetupProgramName(const AnsiString& exeFileName) {
  AnsiString lower = exeFileName;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c); });
  return "setup" + lower;
}

bool DownloadFingerprint(const AnsiString& file, AnsiString& size, AnsiString& digest) {
  QFile f(FromGbk(file));
  if (!f.open(QIODevice::ReadOnly) || f.size() <= 0) return false;
  QCryptographicHash md5(QCryptographicHash::Md5);
  if (!md5.addData(&f)) return false;
  size = std::to_string(f.size());
  digest = md5.result().toHex().toStdString();
  return true;
}

namespace {
// Runs work on a thread of its own and serves the main thread's events until it has returned.
int RunAside(const std::function<int()>& work) {
  int result = 0;
  QEventLoop loop;
  std::unique_ptr<QThread> worker(QThread::create([&] { result = work(); }));
  QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
  worker->start();
  loop.exec();
  worker->wait();
  return result;
}
}  // namespace

TUpdate::TUpdate(QWidget* owner) : QDialog(owner) {
  setWindowTitle(u"客户端更新程序"_s);
  resize(411, 117);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(u"当前进度:"_s, this));
  pb1 = new QProgressBar(this);
  pb1->setRange(0, 100);
  pb1->setValue(0);
  layout->addWidget(pb1);
  lbl2 = new QLabel(this);
  lbl1 = new QLabel(this);
  lbl2->setTextFormat(Qt::PlainText);  // the file's address from the update list as it is
  layout->addWidget(lbl2);
  layout->addWidget(lbl1);
  btnUpload = new QPushButton(u"点击下载"_s, this);
  layout->addWidget(btnUpload);
  http = new THttpClient(this);
  // A failed download comes back as the component's error code (a refusal of the server, such
  // as 404, is logged with its code), not as an exception.
  http->OnException = [](THttpClient*) {};
  Countdown = InitialCountdown;
  tmr1 = new QTimer(this);
  tmr1->setInterval(1000);
  connect(tmr1, &QTimer::timeout, this, [this] { Guard(this, [this] { tmr1Timer(); }); });
  connect(btnUpload, &QPushButton::clicked, this, [this] { Guard(this, [this] { btnUploadClick(); }); });
  tmr1->start();
}

void TUpdate::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (Countdown <= 0) QTimer::singleShot(0, this, [this] { tmr1Timer(); });
}

void TUpdate::tmr1Timer() {
  if (ExeName.empty()) return;
  if (Countdown <= 0) {
    tmr1->stop();
    btnUpload->setEnabled(false);
    btnUploadClick();
    return;
  }
  lbl1->setText(QString::number(Countdown) + u"秒后将自动下载程序！"_s);
  --Countdown;
  QApplication::processEvents();
}

void TUpdate::EndApplication() {
  EndProgram();
  done(0);
}

void TUpdate::btnUploadClick() {
  if (ExeName.empty() || started_) return;
  started_ = true;
  TIniFile ini(BaseFolder + "/Config.ini");
  SrvAddr = ini.ReadString("TLoginForm", "SrvAddr", "");
  SrvPort = ini.ReadString("TLoginForm", "SrvPort", "");
  tmr1->stop();
  btnUpload->setEnabled(false);
  AnsiString message = "下载客户端失败，请至" + SrvAddr + "手动下载。";
  AnsiString local;
  // A download that failed leaves no file behind: neither the updater nor the trader may take
  // an empty or partial setup program for the new version.
  auto dropLocal = [&local] {
    std::error_code ec;
    if (!local.empty()) std::filesystem::remove(local, ec);
  };
  try {
    AnsiString setup = SetupProgramName(ExeName);
    AnsiString path = "/" + setup + RandomQuery();
    // The program the terminal hands on to be run comes only over the verified HTTPS connection:
    // in the certificate mode that of the version check, with the client certificate it chose;
    // in the private network the server's HTTPS port ([SETTINGS] SslPort), never plain HTTP,
    // whose answer anyone on the way could have made.
    const int port = CertMode ? std::atoi(SrvPort.c_str()) : ShellSettings.SslPort;
    if (port <= 0 || port > 65535) {
      WriteLog("下载客户端失败：没有安全连接的端口");
      CurrentMessageService().Show(nullptr, message, "信息", MessageKind::Plain);
      EndApplication();
      return;
    }
    AnsiString url = "https://" + SrvAddr + ":" + std::to_string(port) + path;
    local = BaseFolder + "/" + setup;
    lbl2->setText(u"正在下载文件 : "_s + FromGbk(url));
    QApplication::processEvents();
    http->Server = SrvAddr;
    http->Port = port;
    HTTPHANDLE h = http->GetClient();
    HttpSetArg(h, "isSSL", 1);
    HttpSetArg(h, "server", reinterpret_cast<intptr_t>(SrvAddr.c_str()));
    HttpSetArg(h, "port", http->Port);
    HttpSetArg(h, "Context", SharedCertContext.load());
    // A server that asks for a client certificate gets the one the login presents: in the
    // private network the store's certificate under the placeholder password, chosen by the
    // issuers the terminal knows; one that asks for none gets none.
    const AnsiString password = CertMode ? CertPassword : ShellSettings.CertPlaceholder;
    HttpSetArg(h, "cert_password", reinterpret_cast<intptr_t>(password.c_str()));
    HttpSetArg(h, "oldIssuer", reinterpret_cast<intptr_t>(OldIssuer.c_str()));
    HttpSetArg(h, "newIssuer", reinterpret_cast<intptr_t>(NewIssuer.c_str()));
    HttpSetArg(h, "bakIssuer", reinterpret_cast<intptr_t>(BakIssuer.c_str()));
    // The download runs on a thread of its own while this window keeps painting and answering;
    // the transport's calls back to the main thread are served meanwhile.
    int code = RunAside([&] { return HttpsGetFile(h, path.c_str(), local.c_str()); });
    lbl1->setText(u"下载结束!"_s);
    // The downloaded program is run by the updater: only its owner may run or change it. The
    // transport refuses a body cut short of its announced length and a server whose certificate
    // it cannot verify; a body of no bytes is no program. The server names no digest of it, so
    // the verified connection vouches for its content, and the updater checks that what it
    // starts is this download, by its size and digest.
    AnsiString size, digest;
    if (code == 0 && !DownloadFingerprint(local, size, digest)) code = VESK_ERR_FILE;
    if (code == 0) {
      std::error_code ec;
      std::filesystem::permissions(local, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
      if (ec) code = VESK_ERR_FILE;
    }
    if (code == 0) {
      // The updater lies beside the terminal's executable; it is given the terminal's path.
      AnsiString updater = ToGbk(QCoreApplication::applicationDirPath()) + "/Renvik";
      if (CurrentProgramLauncher().Start(updater, {ExecutablePath(), BaseFolder, size, digest})) {
        EndApplication();
        return;
      }
      // The terminal does not end without a word: the trader installs the downloaded program himself.
      WriteLog("客户端更新程序未能启动");
      message = "客户端更新程序未能启动，请运行" + local + "安装新客户端。";
      CurrentMessageService().Show(nullptr, message, "信息", MessageKind::Plain);
      EndApplication();
      return;
    }
    dropLocal();
    // Written as the error table writes its codes, negative (a refusal of the server: its status).
    WriteLog("下载客户端失败:" + std::to_string(code > 0 ? -code : code));
  } catch (...) {
    dropLocal();
    WriteLog("下载客户端失败：无法请求");
  }
  CurrentMessageService().Show(nullptr, message, "信息", MessageKind::Plain);
  EndApplication();
}
