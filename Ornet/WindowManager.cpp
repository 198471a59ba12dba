/*
 * Keeps two mirrored maps, key to window and window to key, which Register fills together and
 * RemoveWindow empties together. A dying window reaches Forget through its own signals or through
 * the hook shared by all managers, and Forget finds the key and leaves the rest to RemoveWindow.
 */
#include "WindowManager.h"

#include <set>

#include "Messages.h"
#include "gbk.h"

CWindowManager* WindowManager = nullptr;

namespace {
std::set<CWindowManager*>& Managers() {
  static std::set<CWindowManager*> managers;
  return managers;
}
}  // namespace

void CEventHandler::FormDestroy(QObject* Sender) { manager_->Forget(Sender); }
void CEventHandler::FormDestroying() { manager_->Forget(sender()); }

CWindowManager::CWindowManager() : handler_(std::make_unique<CEventHandler>(this)) {
  // A window closed under a modal loop is freed after it: it is forgotten now, so that its key
  // opens a new window meanwhile.
  if (Managers().empty())
    HeldWindowHook() = [](QWidget* window) {
      // The one hook serves every live manager; Forget does nothing in a manager that does not
      // hold the window.
      for (CWindowManager* m : Managers()) m->Forget(window);
    };
  Managers().insert(this);
}

CWindowManager::~CWindowManager() {
  Managers().erase(this);
  // Starts again from begin() each time, because the delete changes the maps through Forget and
  // may invalidate any iterator; hence the copied key.
  while (!keys_.empty()) {
    auto it = keys_.begin();
    AnsiString key = it->first;
    QWidget* window = it->second;
    delete window;  // its destruction unregisters it
    auto left = keys_.find(key);
    if (left != keys_.end() && left->second == window) {  // not forgotten by its destruction
      windows_.erase(window);
      keys_.erase(left);
    }
  }
}

QWidget* CWindowManager::GetWindow(const AnsiString& key) const {
  auto it = keys_.find(key);
  return it == keys_.end() ? nullptr : it->second;
}

bool CWindowManager::Register(const AnsiString& key, QWidget* window) {
  if (!window || keys_.count(key)) return false;
  keys_[key] = window;
  windows_[window] = key;
  QObject::connect(window, &QObject::destroyed, handler_.get(), &CEventHandler::FormDestroy, Qt::UniqueConnection);
  if (window->metaObject()->indexOfSignal("Destroying()") >= 0)
    QObject::connect(window, SIGNAL(Destroying()), handler_.get(), SLOT(FormDestroying()), Qt::UniqueConnection);
  return true;
}

void CWindowManager::AddWindow(const AnsiString& key, QWidget* window) {
  if (Register(key, window) && OnAdd) OnAdd(key, window);
}

void CWindowManager::AddWindowAuto(QWidget* window) {
  try {
    // The number is used up even by a null window: after one null call, a window named baseForm
    // gets the key baseForm2.
    ++autoNumber_;
    if (!window) return;
    Register(ToGbk(window->objectName()) + std::to_string(autoNumber_), window);
  } catch (...) {
  }
}

void CWindowManager::RemoveWindow(const AnsiString& key) {
  auto it = keys_.find(key);
  if (it == keys_.end()) return;
  QWidget* window = it->second;
  // Runs before the erasures, so GetWindow and KeyOf still answer for this window inside the
  // callback.
  if (OnRemove) OnRemove(key, window);
  keys_.erase(key);
  windows_.erase(window);
}

AnsiString CWindowManager::KeyOf(const QObject* window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? AnsiString() : it->second;
}

void CWindowManager::Forget(const QObject* window) {
  // Cuts the link to this handler only, so a window forgotten at Destroying() does not report
  // again at destroyed.
  QObject::disconnect(window, nullptr, handler_.get(), nullptr);
  auto it = windows_.find(window);
  if (it == windows_.end()) return;
  // Whatever its key ("0" included): no pointer to a freed window may stay behind.
  RemoveWindow(AnsiString(it->second));
}
