// The registry of the terminal's open windows by key. A registered window is forgotten when it
// is destroyed, without any call from its own code; OnAdd and OnRemove keep the main window's
// window list in step. Keys are non-empty texts. Main thread only.
//
// OnRemove of a destroyed window runs while the window is still a whole widget when the window
// has a signal Destroying() emitted at the start of its destruction (the base form does);
// for other widgets it runs from QObject::destroyed, when only the pointer is left to use.
#pragma once

#include <QObject>
#include <QWidget>

#include <map>
#include <memory>

#include "AnsiString.h"

class CWindowManager;

// Watches the registered windows' destruction for its manager.
class CEventHandler : public QObject {
  Q_OBJECT
 public:
  explicit CEventHandler(CWindowManager* manager) : manager_(manager) {}
  void FormDestroy(QObject* Sender);
  // The same for a window that announces its destruction early (a signal Destroying(), as the
  // base form has), while it is still a whole widget.
  Q_SLOT void FormDestroying();

 private:
  CWindowManager* manager_;
};

class CWindowManager {
 public:
  using TWindowEvent = void (*)(const AnsiString& key, QWidget* window);

  CWindowManager();
  // Frees every window still registered; each unregisters itself on the way (OnRemove runs).
  virtual ~CWindowManager();
  CWindowManager(const CWindowManager&) = delete;
  CWindowManager& operator=(const CWindowManager&) = delete;

  // The window registered under key, or null.
  QWidget* GetWindow(const AnsiString& key) const;
  // Registers window under key and calls OnAdd; does nothing when the key is taken.
  void AddWindow(const AnsiString& key, QWidget* window);
  // Registers window under its Name followed by the next running number; no OnAdd; errors
  // leave the window unregistered.
  void AddWindowAuto(QWidget* window);
  // Calls OnRemove and forgets the window of key; the window itself stays.
  void RemoveWindow(const AnsiString& key);
  // The key of a registered window; empty when it has none.
  AnsiString KeyOf(const QObject* window) const;

  TWindowEvent OnAdd = nullptr;
  TWindowEvent OnRemove = nullptr;

 private:
  friend class CEventHandler;
  bool Register(const AnsiString& key, QWidget* window);
  void Forget(const QObject* window);

  std::map<AnsiString, QWidget*> keys_;
  std::map<const QObject*, AnsiString> windows_;
  std::unique_ptr<CEventHandler> handler_;
  int autoNumber_ = 0;
};

// The process-wide window manager: set by the main window after login, null before and after.
extern CWindowManager* WindowManager;
