// Opening a window once per key: the registry (CWindowManager) is asked first, a window is
// created, captioned by its class and registered only when none is there. The registry's add
// and remove callbacks keep the Window menu (15 window entries at most, then "更多窗口...")
// and the rows of the window-list window in step.
#pragma once

#include <functional>
#include <vector>

#include "AnsiString.h"

class QWidget;

using TWindowCreator = std::function<QWidget*()>;

QWidget* OpenOrActivateWindow(const AnsiString& key, const TWindowCreator& creator, bool show = true,
                              bool modal = false);

// The caption a new window of that class gets from its key; unchanged (false) for other classes.
bool CaptionByClass(const AnsiString& className, const AnsiString& key, AnsiString& caption);

// The main window's side of the window list: the entries of its Window menu.
class TWindowListHost {
 public:
  virtual ~TWindowListHost() = default;
  virtual void AddWindowMenuItem(const AnsiString& key, const AnsiString& caption) = 0;
  virtual void RemoveWindowMenuItem(const AnsiString& key) = 0;
  // The rows of the window list changed (the window-list window shows them again).
  virtual void WindowRowsChanged() {}
};
void SetWindowListHost(TWindowListHost* host);

inline const AnsiString kWindowListKey = "ACTIVATE";
inline const AnsiString kMoreWindows = "更多窗口...";

struct WindowListRow {
  AnsiString caption, key, mark;  // mark "1": the window has a Window-menu entry
};
const std::vector<WindowListRow>& WindowListRows();
int ListedWindowCount();
// Forgets every row (a new login, tests).
void ResetWindowList();

// The registry callbacks.
void AddToWindowList(const AnsiString& key, QWidget* form);
void RemoveFromWindowList(const AnsiString& key, QWidget* form);
