// The window manager's stacking of the terminal's windows on the X display, read from the
// screen's own tree: where each window stands, whether it is mapped, and whether the windows the
// trader opened stand above the desk (the main window and the resident windows).
#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Functions.h"
#include "Ownership.h"
#include "frmMain.h"

// The X window of w's that stands on the root: the window manager's frame around it once the
// manager has taken it, else w's own.
inline xcb_window_t TopLevelX(QWidget* w) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_window_t top = static_cast<xcb_window_t>(w->winId());
  if (x11 == nullptr) return top;
  xcb_connection_t* c = x11->connection();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  for (;;) {
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> t(xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr),
                                                               &free);
    if (!t || t->parent == root || t->parent == XCB_WINDOW_NONE) return top;
    top = t->parent;
  }
}
// The screen's top-level X windows (the window manager's frames among them) from the bottom up,
// read in one request: the window manager restacks whenever either terminal on the display acts,
// so that places read one request at a time may each come from another order, and two windows
// next to each other then seem to have swapped.
inline std::vector<xcb_window_t> ScreenStack() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return {};
  xcb_connection_t* c = x11->connection();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> all(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr),
                                                               &free);
  if (!all) return {};
  const xcb_window_t* children = xcb_query_tree_children(all.get());
  return {children, children + xcb_query_tree_children_length(all.get())};
}
// The place of w's top-level X window (the window manager's frame around it) in the stacking
// order stack (ScreenStack), from the bottom; -1 when it is not there.
inline int StackPlaceIn(QWidget* w, const std::vector<xcb_window_t>& stack) {
  if (qGuiApp->nativeInterface<QNativeInterface::QX11Application>() == nullptr || !w->isVisible()) return -1;
  const auto at = std::find(stack.begin(), stack.end(), TopLevelX(w));
  return at == stack.end() ? -1 : static_cast<int>(at - stack.begin());
}
// The place of w's top-level X window in the stacking order of the screen now, from the bottom;
// -1 when it is not there. Places of several windows are compared within one ScreenStack.
inline int StackPlace(QWidget* w) { return StackPlaceIn(w, ScreenStack()); }

// The windows from the bottom of the window manager's stacking order to its top, all placed in
// one reading of the screen's order.
inline std::vector<QWidget*> Stacked(std::vector<QWidget*> windows) {
  const std::vector<xcb_window_t> stack = ScreenStack();
  std::vector<std::pair<int, QWidget*>> placed;
  for (QWidget* w : windows) placed.emplace_back(StackPlaceIn(w, stack), w);
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < placed.size(); ++i) windows[i] = placed[i].second;
  return windows;
}

// The window the window manager is told to keep w above (WM_TRANSIENT_FOR); 0 when none.
inline xcb_window_t TransientFor(QWidget* w) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return 0;
  xcb_connection_t* c = x11->connection();
  std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> p(
      xcb_get_property_reply(c, xcb_get_property(c, 0, static_cast<xcb_window_t>(w->winId()), XCB_ATOM_WM_TRANSIENT_FOR,
                                                 XCB_ATOM_WINDOW, 0, 1),
                             nullptr),
      &free);
  if (!p || xcb_get_property_value_length(p.get()) < 4) return 0;
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(p.get()));
}

// The screen's root window: a window transient for it stands above every window of the program's
// group that does not stand so itself.
inline xcb_window_t RootX() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? xcb_setup_roots_iterator(xcb_get_setup(x11->connection())).data->root : 0;
}

// Whether the X window of w is mapped on the screen (viewable), as the window system shows it.
inline bool MappedOnScreen(QWidget* w) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || !w->testAttribute(Qt::WA_WState_Created)) return w->isVisible();
  xcb_connection_t* c = x11->connection();
  std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> a(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(w->winId())), nullptr),
      &free);
  return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The resident windows shown now that stand beneath the trader's windows (not those that stand
// above the desk as his windows do: the bulletins, the chat area).
inline std::vector<QWidget*> ShownResidents(TMainForm& form) {
  std::vector<QWidget*> out;
  for (const TFunctionTable::ResidentWindow& r : FunctionTable().ResidentWindows())
    if (QWidget* w = form.MadeResidentWindow(r.name); w && !AboveDesk(w) && w->isVisible() && !w->isMinimized())
      out.push_back(w);
  return out;
}

// Every window of windows that is shown stands, in the window manager's stacking, above the main
// window and above every resident window shown.
inline ::testing::AssertionResult AboveTheDesk(TMainForm& form, const std::vector<QPointer<QWidget>>& windows) {
  std::vector<QWidget*> desk = ShownResidents(form);
  desk.push_back(&form);
  const std::vector<xcb_window_t> stack = ScreenStack();
  for (const QPointer<QWidget>& w : windows) {
    if (!w || !w->isVisible() || w->isMinimized()) continue;
    const int place = StackPlaceIn(w, stack);
    for (QWidget* d : desk)
      if (place < 0 || StackPlaceIn(d, stack) > place)
        return ::testing::AssertionFailure() << w->windowTitle().toStdString() << " stands under "
                                             << d->windowTitle().toStdString();
  }
  return ::testing::AssertionSuccess();
}

