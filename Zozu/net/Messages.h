// The terminal's plain message boxes and the display of exceptions. Every box goes through one
// MessageService, so that the boxes look alike and tests can put a recorder in its place.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "AnsiString.h"
#include "Exceptions.h"

class QFont;
class QObject;
class QString;
class QWidget;

enum class MessageKind {
  Warning,   // OK button, warning icon (every Show routine)
  Question,  // Yes and No buttons, question icon (Confirm)
  QuestionNo,  // Yes and No buttons, question icon, No the default button (ConfirmYesNo)
  Plain,     // OK button, no icon (the start-up resource error)
  OkCancel,  // OK and Cancel buttons, no icon (the questions whose only going-on answer is OK)
  Information,  // OK button, information icon (a chart download's failure)
};

// Answers of MessageService::Show.
enum MessageAnswer { MessageOk = 1, MessageCancel = 2, MessageYes = 6, MessageNo = 7 };

class MessageService {
 public:
  virtual ~MessageService() = default;
  // Shows one box and returns the button chosen (a MessageAnswer). owner may be null.
  virtual int Show(QWidget* owner, const AnsiString& text, const AnsiString& caption, MessageKind kind) = 0;
};

// The boxes on screen: QMessageBox, application-modal and always on top, with the Chinese
// button texts "确定", "取消", "是(&Y)" and "否(&N)".
class QtMessageService : public MessageService {
 public:
  int Show(QWidget* owner, const AnsiString& text, const AnsiString& caption, MessageKind kind) override;
};

// Loads Qt's own Chinese texts (its dialogs and standard buttons) from the translations that
// Qt was installed with; false when they are not there.
bool InstallQtTranslations();

// From now on the tool tips of every widget of the application are shown as plain text: a name
// or a cell from the server that looks like markup shows its characters. The controls, the
// grids and the forms ask for it when they are made; the first call installs it.
void UsePlainToolTips();

// Replaces the process-wide service and returns the previous one; null restores the Qt boxes.
std::shared_ptr<MessageService> SetMessageService(std::shared_ptr<MessageService> service);
MessageService& CurrentMessageService();

// A service for tests: records every box and answers with a preset answer; never blocks.
class RecordingMessageService : public MessageService {
 public:
  struct Box {
    QWidget* owner;
    AnsiString text;
    AnsiString caption;
    MessageKind kind;
  };
  explicit RecordingMessageService(int answer = MessageOk) : answer_(answer) {}
  int Show(QWidget* owner, const AnsiString& text, const AnsiString& caption, MessageKind kind) override;
  void SetAnswer(int answer) { answer_ = answer; }
  const std::vector<Box>& Boxes() const { return boxes_; }
  void Clear() { boxes_.clear(); }

 private:
  int answer_;
  std::vector<Box> boxes_;
};

// Installs a recorder for the lifetime of the scope and restores the previous service after.
class ScopedMessageRecorder {
 public:
  explicit ScopedMessageRecorder(int answer = MessageOk);
  ~ScopedMessageRecorder();
  ScopedMessageRecorder(const ScopedMessageRecorder&) = delete;
  ScopedMessageRecorder& operator=(const ScopedMessageRecorder&) = delete;
  RecordingMessageService& operator*() const { return *recorder_; }
  RecordingMessageService* operator->() const { return recorder_.get(); }

 private:
  std::shared_ptr<RecordingMessageService> recorder_;
  std::shared_ptr<MessageService> previous_;
};

// The window that owns ShowInfo and ShowError boxes (the main window once the shell has set it).
void SetApplicationWindow(QWidget* window);
QWidget* ApplicationWindow();
// The window a new window or box is opened from: the program's active window (the one a box or
// pop-up belongs to, for those), else the application's window when it is shown; null before.
QWidget* OpenerWindow();
// While it lives, OpenerWindow is the given window: what the main window's menu, tool bar or a
// push opens is opened from the main window, whichever window has the keyboard.
class TOpenedFrom {
 public:
  explicit TOpenedFrom(QWidget* window);
  ~TOpenedFrom();
  TOpenedFrom(const TOpenedFrom&) = delete;
  TOpenedFrom& operator=(const TOpenedFrom&) = delete;

 private:
  QWidget* previous_;
};
// A modal loop of the terminal: a box, a window shown modally, the wait of a request. While one
// runs, a window that a push, a timer or another window frees (its deferred deletion) is hidden
// and held, and freed only once the loop has ended and the handler that ran it has returned: no
// window goes under a box, a modal window or a wait of its own, nor under the handler that
// raised it. A window held is forgotten by the window registries at once (HeldWindowHook).
// Loops that are not the terminal's own (a tool button's menu, a platform dialog) hold the
// windows too while their pop-up or modal window stands, and free them after it.
class TModalLoop {
 public:
  TModalLoop();
  ~TModalLoop();
  TModalLoop(const TModalLoop&) = delete;
  TModalLoop& operator=(const TModalLoop&) = delete;
  // Whether a modal loop of the terminal runs now.
  static bool Running();
};
// From now on the windows freed under a modal loop are held (a modal loop, the base form and the
// shell call it; it is done once).
void WatchModalLoops();
// Frees object as its deferred deletion would, or later when a modal loop holds the windows.
void FreeAfterModalLoops(QObject* object);
// Runs for every window whose freeing is held (the window manager forgets it then).
std::function<void(QWidget* window)>& HeldWindowHook();

// The owner of a box: the given window's top-level window while it is shown, else OpenerWindow.
QWidget* BoxOwner(QWidget* owner);
// The least width of a box whose frame shows its whole caption.
int MinimumBoxWidth(const QString& caption, const QFont& font);

// Boxes captioned "提示" with the warning icon and an OK button. The Info and Error names are the
// same box. The Owned forms take the owner window; ShowInfo and ShowError are owned by the
// application's main window, ShowErrorText and ShowException by none.
void ShowInfoOwned(QWidget* owner, const AnsiString& text);
void ShowErrorOwned(QWidget* owner, const AnsiString& text);
void ShowErrorTextOwned(QWidget* owner, const AnsiString& text);
void ShowInfo(const AnsiString& text);
void ShowError(const AnsiString& text);
void ShowErrorText(const AnsiString& text);
// Show the exception's message exactly as raised.
void ShowExceptionOwned(QWidget* owner, const std::exception& e);
void ShowException(const std::exception& e);
// Yes/No question captioned "提示"; true when the user chose Yes.
bool Confirm(QWidget* owner, const AnsiString& text);
// The same question with No the default button (Return answers No); true when the user chose Yes.
bool ConfirmYesNo(QWidget* owner, const AnsiString& text);

// The message of an exception object: Exception::Message, else what().
AnsiString ExceptionMessage(const std::exception& e);

// Runs f and shows whatever it throws, so that no exception leaves an event handler.
// An exception of unknown type is shown with the text "未知异常".
template <class F>
void Guard(QWidget* owner, F&& f) noexcept {
  try {
    try {
      std::forward<F>(f)();
    } catch (const std::exception& e) {
      ShowExceptionOwned(owner, e);
    } catch (...) {
      ShowErrorOwned(owner, "未知异常");
    }
  } catch (...) {
    // Showing the box failed as well; there is nothing left to report to.
  }
}

template <class F>
void Guard(F&& f) noexcept {
  Guard(nullptr, std::forward<F>(f));
}
