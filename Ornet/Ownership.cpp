#include "Ownership.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include <xcb/xcb.h>

#include "Messages.h"
#include "baseForm.h"

namespace {

const char kDeskProperty[] = "ambrelDesk";
const char kAboveDeskProperty[] = "ambrelAboveDesk";

QPointer<QWidget>& DeskSlot() {
  static QPointer<QWidget> main;
  return main;
}

// ---- Owners named apart from the widget tree.
//
// A window owned by a trader's window that is not on the desk lives in the widget tree of the
// desk window its owners stand on (its home) and names its owner here; the window system keeps
// it above that owner all the same. When the owner is freed, its windows name the owner's owner:
// nothing moves in the widget tree, so no window is hidden or restyled (Qt's reparenting restyles
// the window and every window under it in the tree, which for a chain of windows freed from its
// first one is the whole rest of the chain at each window).

struct TOwnerLinks {
  QPointer<QWidget> owner;               // the owner this window names
  std::vector<QPointer<QWidget>> owned;  // the windows that name this one
};

// Kept for the program's life: windows freed as the program ends still look themselves up.
std::unordered_map<const QObject*, TOwnerLinks>& Links() {
  static auto* links = new std::unordered_map<const QObject*, TOwnerLinks>;
  return *links;
}

TOwnerLinks& LinksOf(QWidget* w) {
  auto [at, made] = Links().try_emplace(w);
  if (made) QObject::connect(w, &QObject::destroyed, [key = static_cast<const QObject*>(w)] { Links().erase(key); });
  return at->second;
}

QWidget* NamedOwner(const QWidget* w) {
  const auto at = Links().find(w);
  return at == Links().end() ? nullptr : at->second.owner.data();
}

// Has w name owner, or no one where owner is the window of its widget tree's parent.
void NameOwner(QWidget* w, QWidget* owner) {
  if (owner == w || (owner && w->parentWidget() && owner == w->parentWidget()->window())) owner = nullptr;
  QWidget* before = NamedOwner(w);
  if (before == owner) return;
  if (before) {
    std::vector<QPointer<QWidget>>& list = LinksOf(before).owned;
    list.erase(std::remove(list.begin(), list.end(), QPointer<QWidget>(w)), list.end());
    LinksOf(w).owner = nullptr;
  }
  if (owner == nullptr) return;
  LinksOf(w).owner = owner;
  std::vector<QPointer<QWidget>>& list = LinksOf(owner).owned;
  list.erase(std::remove(list.begin(), list.end(), QPointer<QWidget>()), list.end());
  list.emplace_back(w);
}

// The top-level window that owns w, if any.
QWidget* OwnerOf(const QWidget* w) {
  if (QWidget* named = NamedOwner(w)) return named;
  return w->parentWidget() ? w->parentWidget()->window() : nullptr;
}

// A window the trader works in (not a pop-up, a tip or a tool strip).
bool TradersKind(const QWidget* w) {
  return w->isWindow() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog);
}

// Whether w belongs to the desk as a whole: a window of the trader's that the desk's main window
// or one of its resident windows owns, or a resident window that stands above the desk.
bool BelongsToTheDesk(const QWidget* w) {
  if (!TradersKind(w) || (OnDesk(w) && !AboveDesk(w))) return false;
  const QWidget* owner = OwnerOf(w);
  return owner && OnDesk(owner);
}

// The X11 connection and root window while the program runs on the X display, else none.
xcb_connection_t* X11(xcb_window_t* root) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (c == nullptr) return nullptr;
  *root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  return c;
}

// The screen's root window as a window of Qt's, on the X display only. A window whose transient
// parent it is stands, for the window manager, above every window of its group (the program's
// windows) that does not stand so itself: it is transient for the group, not for one window. Qt
// names it in the window's X properties each time it maps the window.
QWindow* GroupWindow() {
  static QPointer<QWindow> group;
  if (!group) {
    xcb_window_t root = 0;
    if (X11(&root) == nullptr) return nullptr;
    group = QWindow::fromWinId(static_cast<WId>(root));
  }
  return group.data();
}

// Puts w in the program's window group, or takes it out (ICCCM's WM_HINTS, which Qt writes once as
// it makes the window and afterwards only changes field by field).
void KeepInGroup(QWidget* w, bool inGroup) {
  xcb_window_t root = 0;
  xcb_connection_t* c = X11(&root);
  QWindow* handle = w->windowHandle();
  if (c == nullptr || handle == nullptr || handle->handle() == nullptr) return;
  const auto window = static_cast<xcb_window_t>(handle->winId());
  static xcb_atom_t leaderAtom = XCB_ATOM_NONE;
  if (leaderAtom == XCB_ATOM_NONE) {
    const char name[] = "WM_CLIENT_LEADER";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr), &free);
    if (!atom) return;
    leaderAtom = atom->atom;
  }
  using Reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&free)>;
  auto read = [&](xcb_atom_t property, xcb_atom_t type, uint32_t longs) {
    return Reply(xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, longs), nullptr), &free);
  };
  const Reply leader = read(leaderAtom, XCB_ATOM_WINDOW, 1);
  const Reply hints = read(XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 9);
  if (!leader || leader->format != 32 || xcb_get_property_value_length(leader.get()) < 4 || !hints) return;
  const xcb_window_t groupLeader = *static_cast<const uint32_t*>(xcb_get_property_value(leader.get()));
  uint32_t fields[9] = {};  // flags, input, initial state, icon pixmap, window, x, y, mask, window group
  if (hints->format == 32)
    std::copy_n(static_cast<const uint32_t*>(xcb_get_property_value(hints.get())),
                std::min<int>(9, xcb_get_property_value_length(hints.get()) / 4), fields);
  constexpr uint32_t kWindowGroupHint = 1u << 6;
  const uint32_t flags = inGroup ? fields[0] | kWindowGroupHint : fields[0] & ~kWindowGroupHint;
  const uint32_t groupOf = inGroup ? groupLeader : 0;
  if (flags == fields[0] && groupOf == fields[8]) return;
  fields[0] = flags;
  fields[8] = groupOf;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, fields);
  xcb_flush(c);
}

// Sets whom the window manager keeps w above as Qt maps it: the group for a window of the trader's
// that the desk owns, else its owner (Qt names the window of the widget tree's parent, which for a
// window that names its owner is its home). A window kept above one of the trader's windows
// stands outside the program's window group: for the window manager, every window of a group that
// stands above no single window stands above each window of that group that does not, so that
// raising or mapping a window kept above its owner would raise all the trader's windows over it
// and move the others.
void PlaceAbove(QWidget* w) {
  QWindow* handle = w->windowHandle();
  if (handle == nullptr) return;
  QWindow* group = GroupWindow();
  const QWidget* owner = OwnerOf(w);
  QWindow* wanted = group && BelongsToTheDesk(w) && DeskWindow() && DeskWindow()->isVisible() ? group
                    : owner                                                                    ? owner->windowHandle()
                                                                                               : nullptr;
  if (handle->transientParent() != wanted && (wanted != nullptr || handle->transientParent() == group))
    handle->setTransientParent(wanted);
  if (group) KeepInGroup(w, handle->transientParent() == group || owner == nullptr || OnDesk(owner));
}

// PlaceAbove for a window the window system may already show: Qt names the window it stands
// above only as it maps a window, so the property is written here too.
void PlaceAboveNow(QWidget* w) {
  PlaceAbove(w);
  xcb_window_t root = 0;
  xcb_connection_t* c = X11(&root);
  QWindow* handle = w->windowHandle();
  if (c == nullptr || handle == nullptr || handle->handle() == nullptr) return;
  const auto window = static_cast<xcb_window_t>(handle->winId());
  if (QWindow* above = handle->transientParent(); above && above->handle()) {
    const auto id = static_cast<xcb_window_t>(above->winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &id);
  } else {
    xcb_delete_property(c, window, XCB_ATOM_WM_TRANSIENT_FOR);
  }
  xcb_flush(c);
}

// The windows from the bottom of the window manager's stacking order up; those it does not show
// keep their order at the end.
std::vector<QPointer<QWidget>> BottomUp(std::vector<QPointer<QWidget>> windows) {
  xcb_window_t root = 0;
  xcb_connection_t* c = X11(&root);
  if (c == nullptr) return windows;
  using Tree = std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)>;
  auto tree = [c](xcb_window_t id) { return Tree(xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr), &free); };
  const Tree all = tree(root);
  if (!all) return windows;
  const xcb_window_t* children = xcb_query_tree_children(all.get());
  const int count = xcb_query_tree_children_length(all.get());
  auto place = [&](QWidget* w) {
    if (w == nullptr || !w->testAttribute(Qt::WA_WState_Created)) return count;
    xcb_window_t top = static_cast<xcb_window_t>(w->winId());
    for (;;) {  // up to the window manager's frame around it
      const Tree t = tree(top);
      if (!t || t->parent == root || t->parent == XCB_WINDOW_NONE) break;
      top = t->parent;
    }
    for (int i = 0; i < count; ++i)
      if (children[i] == top) return i;
    return count;
  };
  std::vector<std::pair<int, QPointer<QWidget>>> placed;
  for (const QPointer<QWidget>& w : windows) placed.emplace_back(place(w), w);
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < placed.size(); ++i) windows[i] = placed[i].second;
  return windows;
}

// Whether w stands on the screen: mapped by the window system on the X display (what Qt last
// heard of a window's state may lag behind the window manager's), not minimised elsewhere.
bool OnScreen(QWidget* w) {
  xcb_window_t root = 0;
  xcb_connection_t* c = X11(&root);
  if (c == nullptr || !w->testAttribute(Qt::WA_WState_Created)) return w->isVisible() && !w->isMinimized();
  std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> a(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(w->winId())), nullptr),
      &free);
  return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Asks the window manager to minimise w (iconic, ICCCM's WM_CHANGE_STATE) or to show it normal
// again (a map), as Qt asks it; asked here too, since Qt asks only when its own idea of the
// window's state changes, and that idea may lag behind the window manager's.
void AskWindowManager(QWidget* w, bool iconic) {
  xcb_window_t root = 0;
  xcb_connection_t* c = X11(&root);
  if (c == nullptr || !w->testAttribute(Qt::WA_WState_Created)) return;
  const xcb_window_t window = static_cast<xcb_window_t>(w->winId());
  if (!iconic) {
    xcb_map_window(c, window);
  } else {
    const char name[] = "WM_CHANGE_STATE";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr), &free);
    if (!atom) return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom->atom;
    event.data.data32[0] = 3;  // IconicState
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
  }
  xcb_flush(c);
}

// Keeps the trader's windows above the desk as the window system maps them, and minimises and
// restores them with the main window: the window system minimises a window with the window it
// stands above, and these stand above the whole desk.
class TDeskStacking : public QObject {
 public:
  static TDeskStacking* Install() {
    static QPointer<TDeskStacking> stacking;
    if (stacking == nullptr && qApp) {
      stacking = new TDeskStacking(qApp);
      qApp->installEventFilter(stacking);
    }
    return stacking.data();
  }
  // A new main window: what was minimised with the one before is none of its business.
  void NewDesk(const QWidget* main) {
    mainMinimised_ = main && main->isMinimized();
    minimisedWithMain_.clear();
    minimisedAlone_.clear();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if ((e->type() == QEvent::Expose || e->type() == QEvent::WindowStateChange) && !minimisedAlone_.empty() &&
        !mainMinimised_)
      if (auto* window = qobject_cast<QWindow*>(watched)) KeepMinimised(window);
    if (e->type() != QEvent::Show && e->type() != QEvent::WindowStateChange) return false;
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (!w->isWindow()) return false;
    if (e->type() == QEvent::Show) {
      // Before Qt maps the window, which follows this event.
      if (TradersKind(w)) PlaceAbove(w);
      return false;
    }
    if (w == DeskWindow())
      MainWindowStateChanged(w->isMinimized());
    else if (!minimisedAlone_.empty())
      Restored(w);
    return false;
  }

 private:
  explicit TDeskStacking(QObject* parent) : QObject(parent) {}

  void MainWindowStateChanged(bool minimised) {
    if (minimised == mainMinimised_) return;
    mainMinimised_ = minimised;
    if (minimised) {
      minimisedWithMain_.clear();
      std::erase_if(minimisedAlone_, [](const QPointer<QWidget>& w) { return w.isNull(); });
      std::vector<QPointer<QWidget>> shown;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !BelongsToTheDesk(w)) continue;
        if (OnScreen(w)) {
          shown.emplace_back(w);
        } else if (std::find(minimisedAlone_.begin(), minimisedAlone_.end(), QPointer<QWidget>(w)) ==
                   minimisedAlone_.end()) {
          // Minimised alone before: it stays so when the main window comes back.
          minimisedAlone_.emplace_back(w);
        }
      }
      minimisedWithMain_ = BottomUp(shown);
      for (const QPointer<QWidget>& w : minimisedWithMain_) {
        w->showMinimized();
        AskWindowManager(w, true);
      }
      return;
    }
    // Back in the order they stood, the one in front last; those minimised alone stay so (they
    // stand above the desk again as the trader takes each back).
    for (const QPointer<QWidget>& w : std::exchange(minimisedWithMain_, {}))
      if (w && w->isVisible()) {
        w->showNormal();
        AskWindowManager(w, false);
      }
  }

  // A window minimised alone before the main window was, no longer minimised: the trader took
  // it back.
  void Restored(QWidget* w) {
    const auto at = std::find(minimisedAlone_.begin(), minimisedAlone_.end(), QPointer<QWidget>(w));
    if (at != minimisedAlone_.end() && !w->isMinimized()) minimisedAlone_.erase(at);
  }

  // The window manager brings back every window that stands above the whole desk with the main
  // window, those minimised alone before too, without a word to the program (which holds them
  // minimised still): one of them on the screen again is minimised again.
  void KeepMinimised(QWindow* window) {
    for (const QPointer<QWidget>& w : minimisedAlone_)
      if (w && w->windowHandle() == window && w->isMinimized() && OnScreen(w)) AskWindowManager(w, true);
  }

  bool mainMinimised_ = false;
  std::vector<QPointer<QWidget>> minimisedWithMain_;
  std::vector<QPointer<QWidget>> minimisedAlone_;
};

}  // namespace

void SetDeskWindow(QWidget* main) {
  if (DeskSlot()) DeskSlot()->setProperty(kDeskProperty, QVariant());
  DeskSlot() = main;
  if (main) main->setProperty(kDeskProperty, true);
  if (TDeskStacking* stacking = main ? TDeskStacking::Install() : nullptr) stacking->NewDesk(main);
}

QWidget* DeskWindow() { return DeskSlot().data(); }

void KeepOnDesk(QWidget* w) {
  if (w == nullptr) return;
  OwnWindow(w, DeskWindow());
  w->setProperty(kDeskProperty, true);
  TDeskStacking::Install();
}

void KeepAboveDesk(QWidget* w) {
  if (w == nullptr) return;
  KeepOnDesk(w);
  w->setProperty(kAboveDeskProperty, true);
}

bool OnDesk(const QWidget* w) { return w && w->property(kDeskProperty).toBool(); }

bool AboveDesk(const QWidget* w) { return w && w->property(kAboveDeskProperty).toBool(); }

QWidget* OwnerOfNewWindow() {
  if (auto* modal = qobject_cast<TbaseForm*>(QApplication::activeModalWidget())) return modal;
  if (QWidget* main = DeskWindow(); main && main->isVisible()) return main;
  return OpenerWindow();
}

QWidget* OwnerWindow(const QWidget* w) { return w ? OwnerOf(w) : nullptr; }

QWidget* HomeFor(QWidget* owner) {
  if (owner == nullptr) return nullptr;
  owner = owner->window();
  int steps = 0;
  for (QWidget* w = owner; w && steps < 4096; w = OwnerOf(w), ++steps)
    if (OnDesk(w)) return w;
  return owner;
}

void OwnWindow(QWidget* w, QWidget* owner) {
  if (w == nullptr || !w->isWindow()) return;
  // A window that has an owner keeps it.
  if (QWidget* named = NamedOwner(w))
    owner = named;
  else if (w->parentWidget())
    owner = w->parentWidget();
  owner = owner ? owner->window() : nullptr;
  if (owner == w) owner = nullptr;
  QWidget* home = HomeFor(owner);
  Qt::WindowFlags flags = w->windowFlags() & ~Qt::WindowStaysOnTopHint;
  // A plain top-level window is not one the window system keeps above another: a dialog is. It
  // keeps the title-bar buttons it names (the board has no close button), else has them all.
  if (home && w->windowType() == Qt::Window) {
    flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog;
    if (!(flags & Qt::CustomizeWindowHint))
      flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
  }
  if (home != w->parentWidget() || flags != w->windowFlags()) {
    const bool shown = w->isVisible();
    w->setParent(home, flags);
    NameOwner(w, owner);
    if (shown) w->show();
    return;
  }
  NameOwner(w, owner);
}

void NameOwnerWindow(QWidget* w, QWidget* owner) {
  if (w == nullptr || owner == nullptr) return;
  NameOwner(w, owner->window());
}

void HandOverOwnedWindows(QWidget* w) {
  if (w == nullptr) return;
  QWidget* heir = OwnerOf(w);
  // Under the desk's main window no longer shown (the terminal ends) they stay hidden.
  const bool heirShown = heir == nullptr || heir != DeskWindow() || heir->isVisible();
  // The windows that name w: they name its owner now, where they stand.
  if (const auto at = Links().find(w); at != Links().end()) {
    const std::vector<QPointer<QWidget>> named = std::exchange(at->second.owned, {});
    for (const QPointer<QWidget>& window : named) {
      if (!window || NamedOwner(window) != w) continue;
      NameOwner(window, heir);
      if (!heirShown)
        window->hide();
      else if (window->isVisible())
        PlaceAboveNow(window);
    }
  }
  // The windows in w's widget tree (w stands on no desk window, or is one): each moves to the heir
  // with its own windows, unchanged.
  std::vector<QPointer<QWidget>> owned;
  for (QObject* child : w->children()) {
    auto* window = qobject_cast<QWidget*>(child);
    if (window == nullptr || !window->isWindow() || qobject_cast<QMessageBox*>(window) ||
        window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
      continue;
    owned.emplace_back(window);
  }
  for (const QPointer<QWidget>& window : owned) {
    if (!window) continue;
    const bool shown = window->isVisible();
    QWidget* named = NamedOwner(window);
    window->setParent(heir, window->windowFlags());
    if (named) NameOwner(window, named);  // dropped where its owner is now its parent's window
    if (shown && heirShown) window->show();
  }
}

void BringWindowForward(QWidget* w) {
  if (w == nullptr) return;
  if (w->windowState() & Qt::WindowMinimized) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
  w->show();
  w->raise();
  w->activateWindow();
}
