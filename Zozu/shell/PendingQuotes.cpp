// Pending quotes pushed as notification records of kind "Q": one hidden pending-quote trade
// window per quote number with its negotiation rows, the window slots and the ifqpic lamp.
#include <QPointer>
#include <QWidget>

#include <climits>
#include <cstdio>

#include "Notify.h"
#include "Messages.h"
#include "PushText.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "baseForm.h"
#include "frmMain.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {
// SEQNO carries the PK mark, and the removal records built in ApplyPendingQuoteRecord name that
// same field, so the two must change together.
const char kIfqTradeMeta[] =
    "<Meta><ORDERNO>订单号</ORDERNO><BONDID>证券代码</BONDID><PRICE>价格</PRICE><DIR>买卖方向</DIR>"
    "<TIME>交易时间</TIME><OBJECT>交易对象</OBJECT><TRADER>交易员</TRADER><ONTIME>计时</ONTIME>"
    "<SEQNO PK=\"SEQNO\">要约号</SEQNO><REST_VOL>剩余数量</REST_VOL><NICKED>匿名</NICKED>"
    "<TRADERID>交易员代码</TRADERID><SETTLEMODE>结算方式</SETTLEMODE></Meta>";

// The window key of a pending quote: its number as ten digits.
AnsiString WindowKey(const AnsiString& field) {
  const AnsiString t = Trim(field);
  // The digits-only test comes first because ToInt64 would accept a sign: "+42" raises here
  // instead of becoming a second spelling of 42.
  if (t.empty() || t.find_first_not_of("0123456789") != AnsiString::npos)
    throw AppException("'" + t.substr(0, 20) + "' is not a valid integer value");
  const long long n = pushtext::ToInt64(t);
  // The limit keeps the cast to int exact and the key at ten characters, as INT_MAX (2147483647)
  // has ten digits. "42" and "0042" both give "0000000042", hence one window.
  if (n > INT_MAX) throw AppException("'" + t.substr(0, 20) + "' is not a valid integer value");
  char key[16];
  std::snprintf(key, sizeof key, "%010d", static_cast<int>(n));
  return key;
}
}  // namespace

// The static local is built at the first call and returned by reference, so a caller registers the
// creator by assigning to the result. Until then it is empty, and no window can be created.
std::function<QWidget*()>& TMainForm::PendingQuoteWindowCreator() {
  static std::function<QWidget*()> creator;
  return creator;
}

// Records the key in the slot list, or marks its slot "FREE" when open is false, then works out
// the lamp again. A freed slot is not reused: a key that comes back is appended as a new slot.
void TMainForm::TrackPendingQuoteWindow(const AnsiString& key, bool open) {
  int match = -1;
  for (int i = 0; i < PendingQuoteSlotCount; ++i)
    if (PendingQuoteSlots[static_cast<size_t>(i)] == key) {
      match = i;
      break;
    }
  if (match < 0) {
    // Cuts or pads the list to the counted length, so that the new key lands exactly at index
    // PendingQuoteSlotCount.
    PendingQuoteSlots.resize(static_cast<size_t>(PendingQuoteSlotCount));
    PendingQuoteSlots.push_back(key);
    ++PendingQuoteSlotCount;
  } else if (!open) {
    PendingQuoteSlots[static_cast<size_t>(match)] = "FREE";
  }
  bool flag = false;
  // Only the first occupied slot from the start index decides the lamp. With "FREE", "0000000042",
  // "0000000043" it is the window of 42: the flag is set when that window is missing, inactive or
  // minimized.
  for (int i = std::max(PendingQuoteSlotStart, 0); i < PendingQuoteSlotCount; ++i) {
    const AnsiString& slot = PendingQuoteSlots[static_cast<size_t>(i)];
    if (slot.empty() || slot == "FREE") continue;
    QWidget* w = WindowManager ? WindowManager->GetWindow(slot) : nullptr;
    flag = w == nullptr || !w->isActiveWindow() || (w->windowState() & Qt::WindowMinimized);
    break;
  }
  SetLampFlag("ifqpic", flag);
}

void ApplyPendingQuoteRecord(TMainForm& form, char action, const AnsiString& payload) {
  // Parsed before the manager is checked, so a bad quote number raises even when there is no
  // window manager.
  const AnsiString key = WindowKey(GetNthField(payload, "~", 1));
  if (WindowManager == nullptr) return;
  // The window of the key, created hidden when none is open (and a creator is registered).
  auto window = [&]() -> QWidget* {
    if (QWidget* w = WindowManager->GetWindow(key)) return w;
    const auto& creator = TMainForm::PendingQuoteWindowCreator();
    if (!creator) return nullptr;
    const TOpenedFrom from(&form);  // a push's window is the main window's
    return OpenOrActivateWindow(key, creator, false, false);
  };
  if (action == 'D') {
    const AnsiString record = RemovalRecord("SEQNO", GetNthField(payload, "~", 2));
    QWidget* w = window();
    // A removal also goes through window(), so it can create the hidden window that it then closes
    // as empty.
    if (w == nullptr) return;
    form.TrackPendingQuoteWindow(key, true);
    TXMLGrid* grid = w->findChild<TXMLGrid*>(u"XMLGrid1"_s);
    if (grid) grid->RemoveRecords("<Root>" + record + "</Root>");
    if (grid == nullptr || grid->IsEmpty()) {
      // The property is set before close(), so a later removal record that finds the window
      // already marked does not close it again.
      if (!w->property("ClosedBySystem").toBool()) {
        // Closed by the system: the window stops its countdown and is freed, not hidden.
        w->setProperty("ClosedBySystem", true);
        // close() can destroy the widget, for instance with Qt::WA_DeleteOnClose, so the pointer
        // is tracked. The cleanup runs only if the widget survived and is still the one registered
        // under the key.
        QPointer<QWidget> alive(w);
        w->close();
        if (alive && WindowManager && WindowManager->GetWindow(key) == alive.data()) {
          WindowManager->RemoveWindow(key);
          alive->deleteLater();
        }
      }
      form.TrackPendingQuoteWindow(key, false);
    }
    return;
  }
  // Made once and kept hidden: this grid only turns payload fields into a record by the definition
  // above. The form is its parent and deletes it.
  if (form.IfqTradeGrid == nullptr) {
    form.IfqTradeGrid = new TXMLGrid(&form);
    form.IfqTradeGrid->setObjectName(u"IfqTradeGrid"_s);
    form.IfqTradeGrid->LoadDefinition(kIfqTradeMeta);
    form.IfqTradeGrid->hide();
  }
  const AnsiString record = form.IfqTradeGrid->FieldsToRecord(payload);
  QWidget* w = window();
  if (w == nullptr) return;
  // Tracked before the record is tested, so a payload that yields no record still opens the window
  // and takes a slot.
  form.TrackPendingQuoteWindow(key, true);
  if (record.empty()) return;  // not a negotiation row
  if (auto* f = qobject_cast<TbaseForm*>(w)) f->SetRecordXml(record, true);
  TXMLGrid* grid = w->findChild<TXMLGrid*>(u"XMLGrid1"_s);
  if (grid == nullptr) return;
  grid->UpdateRecords("<Root>" + record + "</Root>", "*", "");
  form.SetIfqCountdown(grid, record);
}
