/*
 * Opens windows by key and keeps the list of those that are open. OpenOrActivateWindow asks the
 * registry first; on a miss it creates the window, gives it an owner and a caption and registers
 * it, and in either case it can then show it. AddToWindowList and RemoveFromWindowList keep the
 * file-level rows, the listed counter and the host's menu entries in step, with the counter
 * deciding which windows get an entry. The host is optional: without one the rows are still kept.
 */
#include "OpenWindow.h"

#include <cxxabi.h>

#include <QWidget>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "Exceptions.h"
#include "Messages.h"
#include "Ownership.h"
#include "WindowManager.h"
#include "baseForm.h"
#include "gbk.h"

namespace {

TWindowListHost* host = nullptr;
std::vector<WindowListRow> rows;
int listed = 0;

AnsiString ClassNameOf(const QWidget* w) {
  const char* mangled = typeid(*w).name();
  int status = 0;
  // __cxa_demangle returns a malloc buffer, so the pointer releases it with free rather than
  // delete.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && name ? AnsiString(name.get()) : AnsiString(mangled);
}

AnsiString CaptionOf(const QWidget* w) {
  if (auto* f = qobject_cast<const TbaseForm*>(w)) return f->Caption();
  return ToGbk(w->windowTitle());
}

void SetCaptionOf(QWidget* w, const AnsiString& caption) {
  if (auto* f = qobject_cast<TbaseForm*>(w))
    f->SetCaption(caption);
  else
    w->setWindowTitle(FromGbk(caption));
}

void AddMenu(const AnsiString& key, const AnsiString& caption) {
  if (host) host->AddWindowMenuItem(key, caption);
}
void RemoveMenu(const AnsiString& key) {
  if (host) host->RemoveWindowMenuItem(key);
}

}  // namespace

bool CaptionByClass(const AnsiString& className, const AnsiString& key, AnsiString& caption) {
  static const AnsiString kPending[] = {"TIfqBuyResponseForm", "TIfqSellResponseForm", "TIfqTradeForm"};
  static const AnsiString kTrimmed[] = {"TBoqBuyTradeForm",      "TBoqSellTradeForm",  "TBoqManageForm",
                                        "TBoqBuyTradeForm_ETF",  "TBoqSellTradeForm_ETF", "TTradeDeclearForm",
                                        "TTpHuigouManageForm",   "TTradeDeclear_OTOForm", "TOneToOneManageForm"};
  for (const AnsiString& c : kPending)
    if (c == className) {
      AnsiString t = Trim(key);
      char* end = nullptr;
      long long n = std::strtoll(t.c_str(), &end, 10);
      // strtoll stops at the first character that is no digit, so "12a" leaves end on the "a" and
      // is refused. An empty text would pass that test with the value 0, hence the separate check.
      if (t.empty() || *end != '\0') throw AppException("'" + key + "' is not a valid integer value");
      // Printing the parsed number normalizes the key: " 007 " is captioned with 7.
      caption = "待定报价(报价编号为" + std::to_string(n) + ")";
      return true;
    }
  for (const AnsiString& c : kTrimmed)
    if (c == className) {
      caption = Trim(key);
      return true;
    }
  return false;
}

QWidget* OpenOrActivateWindow(const AnsiString& key, const TWindowCreator& creator, bool show, bool modal) {
  if (!WindowManager) throw AppException("窗口管理器未创建");
  QWidget* w = WindowManager->GetWindow(key);
  if (!w) {
    w = creator();
    // Owned by the desk, which the window system keeps it above (Ownership.h).
    OwnWindow(w, OwnerOfNewWindow());
    AnsiString caption;
    try {
      if (CaptionByClass(ClassNameOf(w), key, caption)) SetCaptionOf(w, caption);
    } catch (...) {
      // The window is not registered yet, so this is the last place that can delete it when the
      // key is refused.
      delete w;
      throw;
    }
    // Registered after captioning, because the add callback copies the caption into the menu and
    // the row.
    WindowManager->AddWindow(key, w);
  }
  if (show) {
    auto* form = qobject_cast<TbaseForm*>(w);
    if (modal) {
      if (form)
        form->ShowModal();
      else if (auto* dialog = qobject_cast<QDialog*>(w))
        dialog->exec();
      else
        w->show();
    } else {
      if (form)
        form->Show();
      else
        w->show();
      w->raise();
      w->activateWindow();
    }
    if (form && form->isMinimized()) form->showNormal();
  }
  return w;
}

void SetWindowListHost(TWindowListHost* h) { host = h; }
const std::vector<WindowListRow>& WindowListRows() { return rows; }
int ListedWindowCount() { return listed; }
void ResetWindowList() {
  rows.clear();
  listed = 0;
}

void AddToWindowList(const AnsiString& key, QWidget* form) {
  AnsiString mark;
  // Windows 1 to 15 each get a menu entry and mark "1". The 16th adds the "more windows" entry
  // instead and gets mark "0"; from the 17th on only the row is added.
  if (listed < 15 && key != kWindowListKey) {
    AddMenu(key, CaptionOf(form));
    mark = "1";
  } else if (listed == 15) {
    AddMenu(kWindowListKey, kMoreWindows);
    mark = "0";
  } else if (listed > 15) {
    mark = "0";
  } else {
    return;  // the window-list window itself
  }
  rows.push_back({CaptionOf(form), key, mark});
  ++listed;
  if (host) host->WindowRowsChanged();
}

void RemoveFromWindowList(const AnsiString& key, QWidget*) {
  QWidget* list = WindowManager ? WindowManager->GetWindow(kWindowListKey) : nullptr;
  if (!list) return;
  bool hadMenu = false, found = false;
  for (auto it = rows.begin(); it != rows.end(); ++it)
    if (it->key == key) {
      hadMenu = it->mark == "1";
      rows.erase(it);
      --listed;
      found = true;
      if (listed <= 15) {
        RemoveMenu(kWindowListKey);
        list->hide();
      }
      break;
    }
  if (!found) return;
  if (hadMenu) {
    RemoveMenu(key);
    if (listed >= 15) {
      // The "more" entry is taken out and added back so that the promoted window's entry is added
      // before it. Going from 17 windows to 16 it returns; going from 16 to 15 every remaining
      // window has its own entry and it stays out.
      RemoveMenu(kWindowListKey);
      for (WindowListRow& r : rows)
        if (r.mark == "0") {
          r.mark = "1";
          AddMenu(r.key, r.caption);
          break;
        }
      if (listed > 15) AddMenu(kWindowListKey, kMoreWindows);
    }
  }
  if (host) host->WindowRowsChanged();
}
