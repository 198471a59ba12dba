// The main window: the login hand-off, the after-login sequence with the initial data, the
// status bar, the main menu from the server's XML, the function-code dispatcher, the close
// confirmation and the exit routine.
#pragma once
#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include "AnsiString.h"
#include "BaseData.h"
#include "OpenWindow.h"

class QAction;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QToolBar;
class QToolButton;
class TbsBusinessSkinForm;
class TAppHooks;
class QLabel;
class QMenu;
class QThread;
class QTimer;
class THttpClient;
class TLoginForm;
class TPullThread;
class TStatusLamp;
#include "Functions.h"

struct Person_Info {
  AnsiString Text;
  long long Counter[3] = {0, 0, 0};
};

class TMainForm : public QMainWindow, public TWindowListHost {
  Q_OBJECT
 public:
  TMainForm();
  ~TMainForm() override;

  // How the login window is run (modally; tests drive it instead).
  static std::function<void(TLoginForm&)> RunLogin;
  // How the program ends (tests record it instead).
  static std::function<void()> EndProgram;

  // State shared by the shell.
  bool loginOk = false;
  bool askBeforeClose = true;
  bool inModalBox = false;
  AnsiString initReply;
  int skinIndex = 0;
  TPullThread* pullThread = nullptr;

  QLabel* curtime;
  QLabel* netstatusdesc;
  QLabel* tradestatus;
  QLabel* trader;
  QLabel* company;
  QLabel* welcome;
  QTimer* sysTime;
  QTimer* Timer1;
  QTimer* tmdownload;
  THttpClient* initHttp;

  std::map<AnsiString, std::map<AnsiString, AnsiString>> BondTables;  // item number -> code -> text
  std::map<AnsiString, AnsiString> TraderNames;
  std::map<AnsiString, std::unique_ptr<Person_Info>> BondCounters;

  // The login result, delivered once by the login window's queued signal.
  void LoginHandOff(bool ok);
  void AfterLogin();
  void LoadInitData();
  void CreateResidentWindows();
  QWidget* MakeResidentWindow(const TFunctionTable::ResidentWindow& r);
  void BuildMenuFromXml(const AnsiString& menuXml);
  bool CheckMenuRole(const AnsiString& role, const AnsiString& functionCode);
  QMenu* GetMenuByCaption(const AnsiString& caption) const;
  // The menu entry of a function code (never a window-list entry).
  QAction* GetMenuByKey(const AnsiString& key) const;
  QAction* GetWindowEntry(const AnsiString& key) const;
  void AddWindowMenuItem(QMenu* parent, const AnsiString& key, const AnsiString& caption);
  void RemoveWindowMenuItem(QMenu* parent, const AnsiString& key);
  // The window list's side of the Window menu (the toolkit's registry callbacks call these).
  void AddWindowMenuItem(const AnsiString& key, const AnsiString& caption) override;
  void RemoveWindowMenuItem(const AnsiString& key) override;
  void WindowRowsChanged() override;
  void EnableFunction(const AnsiString& code);
  void DisableFunction(const AnsiString& code);
  void DispatchFunctionCode(const AnsiString& code);
  // A resident window of this login, made now if it is made when first needed.
  QWidget* ResidentWindow(const AnsiString& name);
  // A resident window of this login if it has been made, never making one.
  QWidget* MadeResidentWindow(const AnsiString& name) const;
  void HandleSysTimer(const AnsiString& t);
  void HandleNetStatus(const AnsiString& text);
  // ---- The live terminal: pushes, trading state, lamps, timers.
  void StartPullThread();
  void HandleSysStatus(const AnsiString& t);
  void HandleSessionIllegal();
  void HandleMQBreakMsg(const AnsiString& text);
  void DispatchNotifications(const AnsiString& batch);
  // Shows the countdown after the current event; the terminal closes without asking.
  void ShowExitCountdown(const AnsiString& message);
  // One transfer-data download, on a thread of its own; the file is written there too.
  void AutoDownloadTransferData();
  // The outcome of a download that wrote (or failed to write) the file: empty when written.
  void TransferDataWritten(const AnsiString& failure);
  // Waits for a download under way to end.
  void WaitForTransferDownload();
  void RemindDueAgreementRepos();
  void RemindDueTriPartyRepos();
  std::map<AnsiString, TStatusLamp*> Lamps;  // by lamp id, FENGE among them
  TStatusLamp* Lamp(const AnsiString& id) const;
  void SetLampFlag(const AnsiString& id, bool on);
  bool LampFlag(const AnsiString& id) const;
  void BlinkLamps();
  void LampClick(const AnsiString& id);
  void LayoutStatusLamps();
  // The interval of the transfer-data download (10 s).
  static int TransferDownloadMs;
  // The pause of the pull thread after each poll (5 s).
  static int PullIntervalMs;
  // The step of the status clock, which moves the running status text on by a character (1 s).
  static int StatusStepMs;
  // Whether the login recalls the agreement and tri-party repos that fall due today (on).
  static bool RemindDueRepos;
  // The reminders of the login have been shown (they come once the windows of the login are up).
  bool LoginRemindersDone() const { return loginRemindersDone_; }
  // One step of the status clock (sysTime).
  void sysTimeTimer();
  // Handlers of pushes whose windows belong to other subsystems, by event name
  // ("OnMarkInfoMsg", ...); bound by StartPullThread like the main window's own handlers.
  static std::map<AnsiString, std::function<void(const AnsiString&)>>& PushRoutes();
  void ExitSystem();
  // Closes the main window after the current event (never inside a push handler).
  void QueueClose();
  // Ends the run once an exit countdown is over: the main window closes without a question,
  // and no box is left open or shown on the way, so that nothing waits for a click.
  void CloseAfterCountdown();
  bool ExitRoutineRan() const { return exitRan_; }

  // ---- Pushed bulletins, force-cancelled deals, pending quotes and answer-time countdowns
  // (Bulletins.cpp, ForceCancel.cpp, PendingQuotes.cpp, Countdown.cpp).
  class TThreadFileDown* bondInfoThread = nullptr;  // started by the first bulletin push
  bool bulletinFileStarted = false;                 // the day's bulletin index file written this run
  class TXMLGrid* IfqTradeGrid = nullptr;           // hidden column template of negotiation rows
  std::vector<AnsiString> PendingQuoteSlots;        // window keys, "FREE" once a window has gone
  int PendingQuoteSlotCount = 0;
  int PendingQuoteSlotStart = 0;
  void HandleBulletinMsg(const AnsiString& text);
  void HandleForceCancleMsg(const AnsiString& text);
  void HandlePriForceCancleMsg(const AnsiString& text);
  void TrackPendingQuoteWindow(const AnsiString& key, bool open);
  void SetRfqCountdowns(TXMLGrid* grid, const AnsiString& records);
  void SetIfqCountdown(TXMLGrid* grid, const AnsiString& record);
  // Asks the download thread to end and frees it (the exit routine).
  void StopBondInfoThread();
  // Call points of later windows: the creator of the pending-quote trade window (TIfqTradeForm);
  // the chat manager's handlers of the node events by name ("OnChatMsg", "OnP2PMsg"). The
  // bulletin window takes each bulletin push under PushRoutes()["OnBulletinMsg"].
  static std::function<QWidget*()>& PendingQuoteWindowCreator();
  static std::map<AnsiString, std::function<void(void*)>>& PushNodeRoutes();

  // ---- Tool bar, skins, application hooks and the default layout.
  QWidget* TePanel1 = nullptr;  // the client panel under the tool bar
  QToolBar* TeToolBar1 = nullptr;
  QToolButton* TeSpeedButton1 = nullptr;   // 报价
  QToolButton* TeSpeedButton3 = nullptr;   // 询价
  QToolButton* TeSpeedButton4 = nullptr;   // 被询价
  QToolButton* TeSpeedButton5 = nullptr;   // 协议交易
  QToolButton* TeSpeedButton6 = nullptr;   // 切换皮肤: always hidden, no action
  QToolButton* TeSpeedButton8 = nullptr;   // 洽谈
  QToolButton* TeSpeedButton11 = nullptr;  // 成交数据手工下载
  QToolButton* TeSpeedButton12 = nullptr;  // 在线用户
  QToolButton* bsSkinSpeedButton1 = nullptr;  // 默认布局
  QFrame* bsSkinBevel1 = nullptr;
  QFrame* bsSkinBevel2 = nullptr;
  QComboBox* bsSkinSelect = nullptr;
  QLabel* bsSkinStdLabel6 = nullptr;
  QComboBox* expandCounts = nullptr;
  TbsBusinessSkinForm* TeForm1 = nullptr;
  // Set by the depth choice, cleared by the quote board once it has rebuilt its boards.
  bool quoteBoardRebuild = false;
  // The depth of the quote board's boards for the selected item of expandCounts (5, 10, 30).
  int QuoteBoardDepth() const;
  bool residentWindowsMade = false;
  int lastMouseX = -1, lastMouseY = -1;
  // How the local data folder is chosen (tests answer instead): caption, initial folder ->
  // the chosen folder, empty when cancelled.
  static std::function<AnsiString(QWidget*, const AnsiString&, const AnsiString&)> BrowseFolder;
  void TeSpeedButton1Click();
  void TeSpeedButton3Click();
  void TeSpeedButton4Click();
  void TeSpeedButton5Click();
  void TeSpeedButton8Click();
  void TeSpeedButton11Click();
  void TeSpeedButton12Click();
  void bsSkinSpeedButton1Click();
  void bsSkinSelectChange();
  void expandCountsChange();
  // Shows and hides the tool bar's controls and the lamps for the trader type.
  void LayoutToolBarForTraderType(const AnsiString& traderType);
  // The tool button a refused menu entry hides ("BJ", "XJ", "BXJ", "CWCJ", "GHSJXZ").
  QToolButton* RefusedEntryButton(const AnsiString& functionCode) const;
  // The tool button EnableFunction shows and DisableFunction hides ("BJ", "XJ", "BXJ", "BJCWCJ").
  QToolButton* FunctionButton(const AnsiString& functionCode) const;
  void ApplyDefaultLayout();
  // The main window's free area on the screen: below the tool bar, above the status bar.
  QRect FreeArea() const;
  // Gives a window its frame (title bar included) in the free area, as frame computes it from
  // the free area; the place is kept while the window system frames and places the windows.
  void PlaceWindowFrame(QWidget* w, std::function<QRect(const QRect&)> frame);
  // A resident window that the layout does not place: centred in the free area when first shown.
  void PlaceOnFirstShow(QWidget* w);
  bool KeepsPlaceOf(const QWidget* w) const;
  void CentreInFreeArea(QWidget* w);
  // Ctrl+Alt+Z: the market window forward, maximised and normal in turn; true when handled.
  bool HandleShortCut(int key, Qt::KeyboardModifiers modifiers);
  void ChooseDataFolder();
  // Whether the trader's menu holds bond connect (its trade or its intention declaration).
  bool MenuHoldsBondConnect() const;
  // For such a trader the bond-connect lamp stays a lamp he can click, whatever the tool bar's
  // layout for his type collapses: it is the only door of the bond-connect inbox.
  void KeepBondConnectLamp();
  // The help file and the web pages open in the desktop's program for them; a failure is
  // shown in the warning box. How an address is opened (tests answer instead): true when the
  // desktop took it.
  static std::function<bool(const QUrl&)> OpenUrl;
  void OpenHelp();
  // Installs the application-wide hooks (after a successful login).
  void InstallAppHooks();

 private:
  void CreateToolBar();
  void ShowResident(const AnsiString& name);
  void OpenToolWindow(const AnsiString& code);
  TAppHooks* hooks_ = nullptr;
  class TLayoutKeeper* layoutKeeper_ = nullptr;
  // The default layout has arranged the desk once (after login).
  bool layoutApplied_ = false;
  // ---- End of the tool bar block.

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void exit_sys();
  void CreateStatusLamps();
  void StopPullThread();
  void Remind(const char* command, const char* message);
  // Runs a bound push handler; exit paths wait until no push handler runs.
  template <class F>
  void InPush(F&& f);
  int pushDepth_ = 0;
  // The exchange's clock runs on from its last push (or from a time set elsewhere) by the
  // monotonic clock, so that late or coalesced ticks of a busy machine never hold it back.
  // The status clock shows `at` ("yyyy-mm-dd hh:mm:ss"; empty: the machine's time) as of the
  // moment `since`, running on from it.
  void StartClock(const AnsiString& at, std::chrono::steady_clock::time_point since);
  QDateTime clockAt_;
  std::chrono::steady_clock::time_point clockSince_;
  AnsiString clockShown_;  // what the clock last wrote into ServerDateTime
  std::unique_ptr<QThread> transferWorker_;
  AnsiString transferFailure_;  // the write failure shown last, until the file is written again
  QHBoxLayout* lampLayout_ = nullptr;
  void RegisterShellFunctions();
  void OpenWebAddress(const AnsiString& address);
  std::unique_ptr<TLoginForm> loginForm_;
  std::map<AnsiString, QMenu*> MenuByCaption;
  std::map<AnsiString, QAction*> MenuByKey;
  std::map<AnsiString, QAction*> WindowEntries;
  std::map<AnsiString, QPointer<QWidget>> residents_;
  bool exitRan_ = false;
  bool loginRemindersDone_ = false;
  bool exitGuard_ = false;
  bool endedByCountdown_ = false;
  bool closing_ = false;
  AnsiString welcomeText_;
};

extern TMainForm* MainForm;

// The shell's own windows and resident windows (about, trader preferences, window list, own
// firm quotes, market-making monitor) in the function table; a resident window already in the
// table is not added twice.
void RegisterShellWindows(TFunctionTable& table);
