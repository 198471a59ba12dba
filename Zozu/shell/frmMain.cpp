#include "frmMain.h"
#include "Ownership.h"

#include "ChatCallPoints.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QMessageBox>
#include <QStatusBar>
#include <QThread>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <strings.h>

#include "Functions.h"
#include "GbkText.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "StockString.h"
#include "IniFile.h"
#include "KitCommon.h"
#include "Login.h"
#include "Messages.h"
#include "TextFields.h"
#include "ThreadRecvData.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "DeskFont.h"
#include "baseForm.h"
#include "frmLogin.h"
#include "frmMoreWindow.h"
#include "gbk.h"
#include "ServletPaths.h"
#include "ShellSettings.h"

using namespace Qt::StringLiterals;

TMainForm* MainForm = nullptr;

std::function<void(TLoginForm&)> TMainForm::RunLogin = [](TLoginForm& f) { f.exec(); };
std::function<void()> TMainForm::EndProgram = [] { QCoreApplication::exit(0); };

namespace {
const char kWindowMenu[] = "  窗口(&W)  ";

// The style of the bar's menus: a menu keeps clear of the part of the screen above the bar's
// bottom as of the desktop's frame, so that one too tall for the screen beneath the bar drops
// down under it in columns, never over the bar.
class TUnderBarStyle : public QProxyStyle {
 public:
  explicit TUnderBarStyle(QMenuBar* bar) : bar_(bar) { setParent(bar); }
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    if (metric != PM_MenuDesktopFrameWidth || !bar_ || widget == nullptr || widget->screen() == nullptr) return base;
    const int above = bar_->mapToGlobal(QPoint(0, bar_->height())).y() - widget->screen()->availableGeometry().top();
    return std::max(base, above);
  }

 private:
  QPointer<QMenuBar> bar_;
};

// A menu drops down only with an entry to show: without one it would be a pop-up of no size.
void KeepDropsToEntries(QMenu* menu) {
  if (menu == nullptr) return;
  const QList<QAction*> actions = menu->actions();
  menu->setEnabled(std::any_of(actions.begin(), actions.end(),
                               [](const QAction* a) { return a->isVisible() && !a->isSeparator(); }));
}

// A shortcut text in the menu notation ("Ctrl+Shift+F5"); an empty sequence when it does not read.
QKeySequence ParseShortCut(const AnsiString& text) {
  AnsiString rest = text;
  int mods = 0;
  for (;;) {
    auto take = [&](const char* prefix, int mod) {
      size_t n = std::strlen(prefix);
      if (rest.size() > n && strncasecmp(rest.c_str(), prefix, n) == 0) {
        rest = rest.substr(n);
        mods |= mod;
        return true;
      }
      return false;
    };
    if (!take("Shift+", Qt::SHIFT) && !take("Ctrl+", Qt::CTRL) && !take("Alt+", Qt::ALT)) break;
  }
  static const std::map<AnsiString, int> names = {
      {"BkSp", Qt::Key_Backspace}, {"Tab", Qt::Key_Tab},   {"Esc", Qt::Key_Escape}, {"Enter", Qt::Key_Return},
      {"Space", Qt::Key_Space},    {"PgUp", Qt::Key_PageUp}, {"PgDn", Qt::Key_PageDown}, {"End", Qt::Key_End},
      {"Home", Qt::Key_Home},      {"Left", Qt::Key_Left}, {"Up", Qt::Key_Up},      {"Right", Qt::Key_Right},
      {"Down", Qt::Key_Down},      {"Ins", Qt::Key_Insert}, {"Del", Qt::Key_Delete}};
  int key = 0;
  if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
    key = std::toupper(static_cast<unsigned char>(rest[0]));
  } else if (rest.size() >= 2 && (rest[0] == 'F' || rest[0] == 'f') &&
             rest.find_first_not_of("0123456789", 1) == AnsiString::npos && rest.size() <= 3) {
    int n = std::atoi(rest.c_str() + 1);
    if (n >= 1 && n <= 12) key = Qt::Key_F1 + n - 1;
  } else {
    for (const auto& [name, k] : names)
      if (strcasecmp(name.c_str(), rest.c_str()) == 0) key = k;
  }
  return key == 0 ? QKeySequence() : QKeySequence(mods | key);
}

// Splits "text|shortcut|..." into the caption and its shortcut.
void ReadCaption(const AnsiString& caption, AnsiString& text, QKeySequence& shortcut) {
  size_t bar = gbk::Find(caption, "|");
  text = caption.substr(0, bar);
  shortcut = QKeySequence();
  if (bar == AnsiString::npos) return;
  AnsiString sc = caption.substr(bar + 1);
  sc = sc.substr(0, gbk::Find(sc, "|"));
  shortcut = ParseShortCut(Trim(sc));
}

bool ValidName(const AnsiString& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

AnsiString Attr(const XmlNode& n, const char* name, const char* def) {
  AnsiString v = n.GetAttribute(name);
  return v.empty() ? AnsiString(def) : v;
}

}  // namespace

TMainForm::TMainForm() {
  MainForm = this;
  // The desk's main window: the windows the trader opens stand above it and its resident windows.
  SetDeskWindow(this);
  UseDeskDefaults();  // the desk's font and language, before the first window is made
  setWindowTitle(u"Kestrow-Ambrel[交易端]"_s);
  welcomeText_ = AnsiString(42, ' ') + "欢迎使用KestrowAmbrel！";
  auto panel = [this](const QString& text, int width) {
    auto* l = new QLabel(text, this);
    l->setTextFormat(Qt::PlainText);  // the server's texts as they are
    if (width > 0) l->setMinimumWidth(width);
    statusBar()->addWidget(l, width > 0 ? 0 : 1);
    return l;
  };
  curtime = panel(QString(), 121);
  netstatusdesc = panel(u"网络状态:"_s, 104);
  tradestatus = panel(u"交易状态:"_s, 104);
  trader = panel(u"交易用户:"_s, 104);
  company = panel(u"债券交易参与人:"_s, 192);
  welcome = panel(u"欢迎使用KestrowAmbrel"_s, 0);
  sysTime = new QTimer(this);
  sysTime->setInterval(StatusStepMs);
  connect(sysTime, &QTimer::timeout, this, [this] { Guard(this, [this] { sysTimeTimer(); }); });
  Timer1 = new QTimer(this);
  Timer1->setInterval(200);
  tmdownload = new QTimer(this);
  tmdownload->setInterval(TransferDownloadMs);
  connect(Timer1, &QTimer::timeout, this, [this] { Guard(this, [this] { BlinkLamps(); }); });
  connect(tmdownload, &QTimer::timeout, this, [this] {
    if (loginOk) Guard(this, [this] { AutoDownloadTransferData(); });
  });
  CreateStatusLamps();
  CreateToolBar();
  // The tool bar's drop-down lists are chosen with the mouse: holding the keyboard focus
  // unseen, they would take the arrow keys that the user meant for the windows.
  for (QComboBox* box : {bsSkinSelect, expandCounts}) box->setFocusPolicy(Qt::NoFocus);
  initHttp = new THttpClient(this);
  RegisterShellFunctions();
  RegisterTerminalFunctions(FunctionTable());
  resize(1, 1);

  // FormCreate
  QDir().mkpath(FromGbk(BaseFolder + "/tmp"));
  QDir().mkpath(FromGbk(BaseFolder + "/data"));
  loginForm_ = std::make_unique<TLoginForm>(this);
  connect(loginForm_.get(), &TLoginForm::LoginFinished, this, &TMainForm::LoginHandOff, Qt::QueuedConnection);
  RunLogin(*loginForm_);
  loginOk = loginForm_->LoginOK;
  if (!loginOk) {
    askBeforeClose = false;
    return;
  }
  TIniFile ini(BaseFolder + "/Config.ini");
  DataFolder = ini.ReadString("SPONSOR", "PATH", BaseFolder);
  // A skin index that is no integer reads as 0.
  skinIndex = ini.ReadInteger("SKINLIST", "DEFAULT", 0);
  if (skinIndex < 0 || skinIndex > 7) skinIndex = 0;
  bsSkinSelect->setCurrentIndex(skinIndex);
  bsSkinSelectChange();
  InstallAppHooks();
}

TMainForm::~TMainForm() {
  ExitSystem();
  tmdownload->stop();
  WaitForTransferDownload();
  SetWindowListHost(nullptr);
  for (auto& [name, w] : residents_) delete w.data();
  loginForm_.reset();
  if (bsSkinData1 != nullptr && bsSkinData1->parent() == this) {
    delete bsSkinData1;
    bsSkinData1 = nullptr;
  }
  if (MainForm == this) MainForm = nullptr;
  if (DeskWindow() == this) SetDeskWindow(nullptr);
}

void TMainForm::LoginHandOff(bool ok) {
  if (!ok) {
    askBeforeClose = false;
    EndProgram();
    return;
  }
  // The whole screen, also where no window manager maximises windows. Maximised before it is
  // first shown, so that the window manager maps it maximised: a maximise that crosses the
  // window's mapping is lost.
  if (QScreen* sc = screen()) setGeometry(sc->availableGeometry());
  showMaximized();
  WindowManager = new CWindowManager();
  ResetWindowList();
  SetWindowListHost(this);
  WindowManager->OnAdd = ::AddToWindowList;
  WindowManager->OnRemove = ::RemoveFromWindowList;
  AfterLogin();
}

void TMainForm::AfterLogin() {
  try {
    LoadInitData();
    CreateResidentWindows();
    // Call point: the chat area takes the chat regions (part 18 of initReply) and the chat manager.
    RunChatCallPoint("ChatRegions");
    StartPullThread();
  } catch (const std::exception& e) {
    // The session cannot be used: say why, end it and end the program; nothing else runs.
    ShowErrorOwned(this, ExceptionMessage(e));
    askBeforeClose = false;
    exit_sys();
    EndProgram();
    return;
  }
  sysTime->start();
  Timer1->start();
  tmdownload->start();
  // The reminders come once the event loop runs again: the windows just shown are drawn, and
  // keep drawing, beneath their boxes.
  QTimer::singleShot(0, this, [this] {
    if (RemindDueRepos && loginOk && !exitRan_) {
      RemindDueAgreementRepos();
      RemindDueTriPartyRepos();
    }
    loginRemindersDone_ = true;
  });
}

void TMainForm::LoadInitData() {
  XmlNode root = CreateDOM(tagContext.LoginReply).DocumentElement();
  if (!root) throw AppException("登录失败！");
  XmlNode record = root.SelectSingleNode("//Record");
  InitData.UserRole() = record ? record.GetAttribute("UserRole") : AnsiString();
  sysTimeTimer();
  initHttp->SetParameter("UserName", tagContext.UserName);
  initHttp->SetWaitForm("系统正在初始化", "请稍侯...");
  initHttp->SendForm(servlet::kInitData, "");
  initReply = initHttp->GetResult();
  if (initReply.empty()) throw AppException("初始化数据失败!");
  AnsiString work = initReply;
  for (int part = 1; part <= 17; ++part) InitData.Part(part) = CutFirstField(work, "|");

  // Tables of the bond list and the traders.
  const std::vector<int> items = {2, 3, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
  mox::ForEachRecord(InitData.BondList(), TInitData::kBondListWidth, [&](mox::StockString& rec) {
    if (rec.Text().empty()) return;
    const AnsiString code = rec.Item(1);
    for (int item : items) BondTables[std::to_string(item)][code] = Trim(rec.Item(item));
    BondCounters[code] = std::make_unique<Person_Info>();
  });
  if (InitData.TraderList() != "0")
    mox::ForEachRecord(InitData.TraderList(), TInitData::kTraderListWidth,
                       [&](mox::StockString& rec) { TraderNames[rec.Item(1)] = Trim(rec.Item(2)); });

  static const std::map<char, const char*> states = {{'E', "闭市"},         {'O', "系统已开盘"}, {'S', "开市"},
                                                     {'C', "系统已收盘"},   {'L', "接口数据装载"}, {'B', "暂停交易"},
                                                     {'U', "系统数据更新"}};
  AnsiString state = InitData.StatusItem(1);
  auto st = state.empty() ? states.end() : states.find(state[0]);
  tradestatus->setText(st == states.end() ? QString() : FromGbk(st->second));

  CutFirstField(work, "|");  // chat regions: taken from initReply by the chat area
  try {
    tagContext.BaseData = CutFirstField(work, "|");
    CreateDOM(tagContext.BaseData);
    BaseData().Load(tagContext.BaseData);
  } catch (...) {
    throw AppException("初始化数据失败!");
  }
  BuildMenuFromXml(work);
  // Call point: the chat manager (TChatManager) is made here.
  RunChatCallPoint("ChatManagerMade");
  trader->setText(u"用户:"_s + FromGbk(Trim(InitData.TraderItem(2)) + "/" + InitData.TraderItem(1)));
  company->setText(u"债券交易参与人: "_s +
                   FromGbk(InitData.ParticipantItem(2) + "/" + InitData.ParticipantItem(1)));
}

void TMainForm::CreateResidentWindows() {
  // The window list first, under its reserved key, before any other window is registered.
  if (WindowManager && !WindowManager->GetWindow(kWindowListKey)) {
    auto* list = new TMoreWindowForm(nullptr);  // a window of its own, freed with the registry
    WindowManager->AddWindow(kWindowListKey, list);
  }
  for (const TFunctionTable::ResidentWindow& r : FunctionTable().ResidentWindows())
    if (!r.whenNeeded) MakeResidentWindow(r);
  residentWindowsMade = true;
  ApplyDefaultLayout();
}

QWidget* TMainForm::MakeResidentWindow(const TFunctionTable::ResidentWindow& r) {
  if (QWidget* made = MadeResidentWindow(r.name)) return made;
  if (r.wanted && !r.wanted()) return nullptr;
  // Kept by the window system just above the main window, beneath the windows the trader opens.
  QWidget* w = r.create(this);
  if (r.aboveDesk)
    KeepAboveDesk(w);
  else
    KeepOnDesk(w);
  residents_[r.name] = w;
  if (r.hide && w) w->hide();
  PlaceOnFirstShow(w);
  return w;
}

QWidget* TMainForm::MadeResidentWindow(const AnsiString& name) const {
  auto it = residents_.find(name);
  return it == residents_.end() ? nullptr : it->second.data();
}

QWidget* TMainForm::ResidentWindow(const AnsiString& name) {
  if (QWidget* made = MadeResidentWindow(name)) return made;
  if (!residentWindowsMade) return nullptr;
  for (const TFunctionTable::ResidentWindow& r : FunctionTable().ResidentWindows())
    if (r.whenNeeded && r.name == name) return MakeResidentWindow(r);
  return nullptr;
}

bool TMainForm::CheckMenuRole(const AnsiString& role, const AnsiString& functionCode) {
  AnsiString participantType = InitData.ParticipantItem(3);
  AnsiString traderType = InitData.TraderItem(3);
  if (participantType != "M" && functionCode == "ZSBJCX") return false;
  if (!traderType.empty() && role.find(traderType) != AnsiString::npos) return true;
  if (QToolButton* b = RefusedEntryButton(functionCode)) b->hide();
  return false;
}

void TMainForm::BuildMenuFromXml(const AnsiString& menuXml) {
  LayoutToolBarForTraderType(InitData.TraderItem(3));
  QMenuBar* bar = menuBar();
  bar->clear();
  auto* underBar = bar->findChild<TUnderBarStyle*>(QString(), Qt::FindDirectChildrenOnly);
  if (underBar == nullptr) underBar = new TUnderBarStyle(bar);
  MenuByCaption.clear();
  MenuByKey.clear();
  WindowEntries.clear();
  try {
    XmlNode root = CreateDOM(menuXml).DocumentElement();
    if (!root) return;
    std::vector<AnsiString> names;
    for (const XmlNode& m : root.ChildElements("Menu")) {
      AnsiString id = Attr(m, "ID", "unknown");
      if (!CheckMenuRole(m.GetAttribute("Role"), id)) continue;
      if (!ValidName(id)) return;
      for (const AnsiString& n : names)
        if (strcasecmp(n.c_str(), id.c_str()) == 0) return;
      names.push_back(id);
      AnsiString text;
      QKeySequence sc;
      ReadCaption(Attr(m, "Caption", "-"), text, sc);
      AnsiString shown = "  " + text + "  ";
      QMenu* menu = bar->addMenu(FromGbk(shown));
      menu->setObjectName(FromGbk(id));
      menu->setStyle(underBar);
      menu->menuAction()->setShortcut(sc);
      menu->menuAction()->setVisible(id != "HIDE");
      MenuByCaption[shown] = menu;
      auto entry = [this](QMenu* parent, const XmlNode& n, bool record) -> bool {
        AnsiString caption = Attr(n, "Caption", "null");
        if (caption == "-") {
          parent->addSeparator();
          return true;
        }
        AnsiString id = Attr(n, "ID", "unknown");
        if (!CheckMenuRole(n.GetAttribute("Role"), id)) {
          // The entry goes with its submenu; the roles of its sub-entries still hide their buttons.
          if (record)
            for (const XmlNode& s : n.ChildElements("SubMenuItem"))
              if (Attr(s, "Caption", "null") != "-") CheckMenuRole(s.GetAttribute("Role"), Attr(s, "ID", "unknown"));
          return false;
        }
        AnsiString text;
        QKeySequence sc;
        ReadCaption(caption, text, sc);
        QAction* a = nullptr;
        if (record) {
          // a MenuItem: with its submenu of SubMenuItem entries
          auto* sub = new QMenu(FromGbk(text), parent);
          bool any = !n.ChildElements("SubMenuItem").empty();
          if (any) {
            a = parent->addMenu(sub);
          } else {
            delete sub;
            a = parent->addAction(FromGbk(text));
          }
          if (any) {
            for (const XmlNode& s : n.ChildElements("SubMenuItem")) {
              AnsiString sCaption = Attr(s, "Caption", "null");
              if (sCaption == "-") {
                sub->addSeparator();
                continue;
              }
              AnsiString sid = Attr(s, "ID", "unknown");
              if (!CheckMenuRole(s.GetAttribute("Role"), sid)) continue;
              AnsiString sText;
              QKeySequence ssc;
              ReadCaption(sCaption, sText, ssc);
              QAction* sa = sub->addAction(FromGbk(sText));
              sa->setShortcut(ssc);
              sa->setEnabled(Attr(s, "Enable", "true") == "true");
              sa->setVisible(Attr(s, "Visible", "true") == "true");
              sa->setToolTip(FromGbk(sid));
              sa->setData(FromGbk(sid));
              connect(sa, &QAction::triggered, this, [this, sid] { DispatchFunctionCode(sid); });
            }
          }
        }
        a->setShortcut(sc);
        a->setEnabled(Attr(n, "Enable", "true") == "true");
        a->setVisible(Attr(n, "Visible", "true") == "true");
        a->setToolTip(FromGbk(id));
        a->setData(FromGbk(id));
        connect(a, &QAction::triggered, this, [this, id] { DispatchFunctionCode(id); });
        MenuByKey[id] = a;
        return true;
      };
      for (const XmlNode& item : m.ChildElements("MenuItem")) entry(menu, item, true);
      KeepDropsToEntries(menu);
    }
  } catch (const std::exception&) {
    // The entries built so far stay; the rest of the menu is missing.
  }
  KeepBondConnectLamp();
}

QMenu* TMainForm::GetMenuByCaption(const AnsiString& caption) const {
  auto it = MenuByCaption.find(caption);
  return it == MenuByCaption.end() ? nullptr : it->second;
}

QAction* TMainForm::GetMenuByKey(const AnsiString& key) const {
  auto it = MenuByKey.find(key);
  return it == MenuByKey.end() ? nullptr : it->second;
}

QAction* TMainForm::GetWindowEntry(const AnsiString& key) const {
  auto it = WindowEntries.find(key);
  return it == WindowEntries.end() ? nullptr : it->second;
}

void TMainForm::AddWindowMenuItem(QMenu* parent, const AnsiString& key, const AnsiString& caption) {
  if (parent == nullptr) return;
  QAction* a = parent->addAction(FromGbk(caption));
  a->setData(FromGbk(key));
  connect(a, &QAction::triggered, this, [this, key] { DispatchFunctionCode(key); });
  WindowEntries[key] = a;
  KeepDropsToEntries(parent);
}

void TMainForm::RemoveWindowMenuItem(QMenu* parent, const AnsiString& key) {
  auto it = WindowEntries.find(key);
  if (it == WindowEntries.end() || parent == nullptr) return;
  parent->removeAction(it->second);
  delete it->second;
  WindowEntries.erase(it);
  KeepDropsToEntries(parent);
}

void TMainForm::AddWindowMenuItem(const AnsiString& key, const AnsiString& caption) {
  AddWindowMenuItem(GetMenuByCaption(kWindowMenu), key, caption);
}

void TMainForm::RemoveWindowMenuItem(const AnsiString& key) { RemoveWindowMenuItem(GetMenuByCaption(kWindowMenu), key); }

void TMainForm::WindowRowsChanged() {
  if (!WindowManager) return;
  if (auto* list = qobject_cast<TMoreWindowForm*>(WindowManager->GetWindow(kWindowListKey))) list->ShowRows();
}

void TMainForm::EnableFunction(const AnsiString& code) {
  QAction* a = GetMenuByKey(code);
  if (a == nullptr) return;
  a->setEnabled(true);
  // The button's place in the tool bar's row is its home position.
  if (QToolButton* b = FunctionButton(code)) b->show();
}

void TMainForm::DisableFunction(const AnsiString& code) {
  QAction* a = GetMenuByKey(code);
  if (a == nullptr) return;
  a->setEnabled(false);
  if (QToolButton* b = FunctionButton(code)) b->hide();
}

std::function<bool(const QUrl&)> TMainForm::OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

void TMainForm::OpenWebAddress(const AnsiString& address) {
  QUrl url(FromGbk(Trim(address)));
  QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != u"http"_s && scheme != u"https"_s)) {
    ShowInfo("网页地址无效：" + Trim(address));
    return;
  }
  if (!OpenUrl(url)) ShowInfo("无法打开网页：" + Trim(address) + "\n请检查本机是否有可用的浏览器。");
}

std::function<AnsiString(QWidget*, const AnsiString&, const AnsiString&)> TMainForm::BrowseFolder =
    [](QWidget* owner, const AnsiString& caption, const AnsiString& initial) {
      return ToGbk(QFileDialog::getExistingDirectory(owner, FromGbk(caption), FromGbk(initial)));
    };

void TMainForm::ChooseDataFolder() {
  TIniFile ini(BaseFolder + "/Config.ini");
  AnsiString folder = BrowseFolder(this, "请选择本地数据存放路径", ini.ReadString("SPONSOR", "PATH", BaseFolder));
  if (folder.empty()) return;
  ini.WriteString("SPONSOR", "PATH", folder);
  ini.UpdateFile();
  DataFolder = folder;
}

void TMainForm::OpenHelp() {
  const AnsiString path = BaseFolder + "/用户手册.chm";
  if (!QFileInfo::exists(FromGbk(path))) {
    ShowInfo("没有找到帮助文件：" + path);
    return;
  }
  if (!OpenUrl(QUrl::fromLocalFile(FromGbk(path))))
    ShowInfo("无法打开帮助文件：" + path + "\n请检查本机是否有可以打开它的程序。");
}

void TMainForm::RegisterShellFunctions() {
  TFunctionTable& t = FunctionTable();
  t.AddSpecial("XTTC", [this] { QueueClose(); });
  t.AddSpecial("MRBJ", [this] { ApplyDefaultLayout(); });
  t.AddSpecial("SJCFLJ", [this] { ChooseDataFolder(); });
  t.AddSpecial("XTBZ", [this] { OpenHelp(); });
  // No window of this system keeps the trade log or lists the market-making quotes: the entries
  // say so. (即时行情 and K线图 are the market window's, MarketFunctions.cpp.)
  t.AddSpecial("JYRZ", [this] { ShowInfoOwned(this, "本终端没有交易日志窗口。"); });
  t.AddSpecial("ZSBJCX", [this] { ShowInfoOwned(this, "本终端没有做市报价查询窗口。"); });
  // GHSJXZ (the manual transfer-data download) and KLXG (the own password) belong to the
  // reports and the administration windows, which register them (FunctionCodes.cpp).
  // The code tables name the two web pages; where they do not, the settings do.
  t.AddSpecial("BFZX", [this] { OpenWebAddress(BaseData().GetCaption("N_STAR", "0", ShellSettings.NStarAddress)); });
  t.AddSpecial("AMBREL", [this] {
    OpenWebAddress(BaseData().GetCaption("AMBREL_PLATFORM", "0", ShellSettings.PlatformAddress));
  });
}

void TMainForm::DispatchFunctionCode(const AnsiString& code) {
  // What the menu, the tool bar and the lamps open is the main window's, which owns it.
  const TOpenedFrom from(this);
  Guard(this, [&] {
    if (const TFunctionTable::Entry* e = FunctionTable().Find(code)) {
      switch (e->kind) {
        case TFunctionTable::Entry::Resident:
          if (QWidget* w = ResidentWindow(e->resident)) {
            if (e->unminimise) {
              BringWindowForward(w);
            } else {
              w->show();
              w->raise();
              w->activateWindow();
            }
          }
          return;
        case TFunctionTable::Entry::Window: {
          QWidget* w = ::OpenOrActivateWindow(e->key, e->create, true, false);
          if (w && (w->windowState() & Qt::WindowMinimized))
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
          if (w && e->after == TFunctionTable::After::RefreshData) QMetaObject::invokeMethod(w, "RefreshData");
          if (w && e->after == TFunctionTable::After::Repaint) w->update();
          return;
        }
        case TFunctionTable::Entry::Special:
          if (e->action) e->action();
          return;
      }
    }
    if (code.rfind("URL", 0) == 0) {
      AnsiString address = BaseData().GetCaption(code, "0", "");
      if (address.empty())
        ShowInfo("没有找到菜单对应的URL，请通知Kestrow技术中心查看服务器配置!");
      else
        OpenWebAddress(address);
      return;
    }
    if (WindowManager == nullptr) return;
    BringWindowForward(WindowManager->GetWindow(code));
  });
}

void TMainForm::StartClock(const AnsiString& at, std::chrono::steady_clock::time_point since) {
  clockAt_ = at.empty() ? QDateTime::currentDateTime() : QDateTime::fromString(FromGbk(at), u"yyyy-MM-dd hh:mm:ss"_s);
  clockSince_ = since;
}

void TMainForm::sysTimeTimer() {
  const auto now = std::chrono::steady_clock::now();
  // A time the clock has not shown is the login's, as of the moment its reply arrived.
  if (ServerDateTime.empty() || ServerDateTime != clockShown_)
    StartClock(ServerDateTime, !ServerDateTime.empty() && ServerDateTime == tagContext.ServerTime
                                   ? tagContext.ServerTimeArrived
                                   : now);
  if (clockAt_.isValid())
    ServerDateTime = ToGbk(
        clockAt_.addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(now - clockSince_).count())
            .toString(u"yyyy-MM-dd hh:mm:ss"_s));
  clockShown_ = ServerDateTime;
  curtime->setText(FromGbk(ServerDateTime));
  QString w = welcome->text();
  welcome->setText(w.size() >= 2 ? w.mid(1) : FromGbk(welcomeText_));
}

void TMainForm::HandleSysTimer(const AnsiString& t) {
  auto cut = [&](size_t from, size_t n) { return from < t.size() ? t.substr(from, n) : AnsiString(); };
  ServerDateTime = cut(0, 4) + "-" + cut(4, 2) + "-" + cut(6, 2) + " " + cut(8, 2) + ":" + cut(10, 2) + ":" + cut(12, 2);
  ServerDate = cut(0, 4) + "-" + cut(4, 2) + "-" + cut(6, 2);
  StartClock(ServerDateTime, std::chrono::steady_clock::now());
  clockShown_ = ServerDateTime;
}

void TMainForm::HandleNetStatus(const AnsiString& text) { netstatusdesc->setText(u"网络状态:"_s + FromGbk(text)); }

void TMainForm::QueueClose() { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); }

void TMainForm::closeEvent(QCloseEvent* e) {
  if (pushDepth_ > 0) {
    // Never inside a push handler: the close comes again once the handler has returned.
    e->ignore();
    QueueClose();
    return;
  }
  if (TModalLoop::Running() || QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
    // Never under a box, a modal window or a menu that is up or still winding up: the exit
    // frees every window, and the handler that runs the loop would go on in a freed one. The
    // countdown's end closes them; the close comes again once they have ended.
    e->ignore();
    QTimer::singleShot(20, this, [this] { close(); });
    return;
  }
  inModalBox = true;
  if (askBeforeClose) {
    if (CurrentMessageService().Show(this, "您是否真的退出系统？", "提示！", MessageKind::OkCancel) != MessageOk) {
      inModalBox = false;
      e->ignore();
      return;
    }
    askBeforeClose = false;
  }
  ExitSystem();
  e->accept();
  // Every window of the terminal goes with the main window: the main window is then the last
  // one, and the program ends as it closes.
  if (loginOk)
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != this && w->isVisible()) w->hide();
}

namespace {
// Closes every message box, window shown modally and menu that is up: each runs its own loop,
// and the run cannot end while one waits for the trader.
void CloseOpenBoxes() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible()) continue;
    if (auto* box = qobject_cast<QMessageBox*>(w))
      box->done(box->standardButtons().testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok);
    else if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isModal())
      dialog->reject();  // a request's wait window waits for its reply all the same
    else if (w->windowType() == Qt::Popup)
      w->close();
  }
}
}  // namespace

void TMainForm::CloseAfterCountdown() {
  endedByCountdown_ = true;
  askBeforeClose = false;
  // Boxes up now, or shown by a worker's failure while the exit runs, are closed as they come.
  auto* sweep = new QTimer(this);
  connect(sweep, &QTimer::timeout, this, [] { CloseOpenBoxes(); });
  sweep->start(50);
  CloseOpenBoxes();
  close();
}

void TMainForm::ExitSystem() {
  if (exitGuard_) return;
  exitGuard_ = true;
  exit_sys();
}

void TMainForm::exit_sys() {
  if (!loginOk) return;
  if (exitRan_) return;
  exitRan_ = true;
  // The counters' records are freed; the table keeps its securities.
  for (auto& entry : BondCounters) entry.second.reset();
  sysTime->stop();
  Timer1->stop();
  tmdownload->stop();
  StopBondInfoThread();
  try {
    if (pullThread != nullptr) {
      StopPullThread();
    }
  } catch (...) {
  }
  // The chart downloads under way end before the windows and the session go.
  TThreadRecvData::WaitForDownloads();
  for (int i = 0; i < 50; ++i) {
    QThread::msleep(1);
    QCoreApplication::processEvents();
  }
  // Call point: the chat manager is freed.
  RunChatCallPoint("ChatManagerFreed");
  try {
    delete WindowManager;
  } catch (...) {
  }
  WindowManager = nullptr;
  // The keep-alive ends before the session does: after the logout its requests could only fail.
  StopKeepAlive();
  // After the countdown the session is over: a logout the server refuses is no news to show.
  if (!Logout() && !endedByCountdown_) {
    inModalBox = true;
    CurrentMessageService().Show(this, "用户异常退出!", "提示！", MessageKind::Warning);
    inModalBox = false;
  }
}
