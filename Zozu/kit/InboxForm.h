// The inbox: a resident list fed by the pushed notifications of its kind letter (the shell's
// inbox table routes them into its grid), hidden on close and Esc, its status lamp cleared
// whenever it is shown, its rows opening the answer form under a key. A window on it is its
// InboxSpec and the answer buttons it declares.
#pragma once

#include <functional>

#include "Ownership.h"
#include "AnsiString.h"
#include "AnswerForm.h"
#include "ListForm.h"
#include "Messages.h"
#include "WindowManager.h"

struct InboxSpec {
  ListSpec list;             // the grid's key column is the row's key (REQUESTNO)
  char kind = 0;             // the kind letter of its notifications
  AnsiString window;         // the resident window's name (its class name)
  AnsiString lamp;           // the main window's lamp of this inbox
  AnsiString functionCode;   // the function code that shows it; empty: none
};

// Sets and clears the lamp of an inbox (the shell's lamps); unset: nothing happens.
std::function<void(const AnsiString& lamp, bool on)>& InboxLamp();

inline const AnsiString kChooseOneRecord = "请选择一条报价数据！";

class TInboxForm : public TListForm {
  Q_OBJECT
 public:
  TInboxForm(const InboxSpec& spec, QWidget* owner = nullptr);

  const InboxSpec& Inbox() const { return inbox_; }
  void FormShow(QObject* Sender) override;

  // Opens the answer form of type W under key for the record in mode ("OK", "REJECT"): a new
  // one where the form under key has been closed after its answer and waits to be freed.
  template <class W>
  W* OpenAnswer(const AnsiString& key, const AnsiString& mode, const AnsiString& record) {
    if (auto* old = qobject_cast<TAnswerForm*>(WindowManager ? WindowManager->GetWindow(key) : nullptr);
        old && old->Leaving())
      delete old;  // unregisters itself
    // Owned by the window the inbox stands above (the main window), not by the inbox: it stands
    // above the main window whether the inbox is shown or closed (hidden) meanwhile.
    const TOpenedFrom from(OwnerWindow(this) ? OwnerWindow(this) : ApplicationWindow());
    W* w = qobject_cast<W*>(OpenOrActivateWindow(key, [] { return static_cast<QWidget*>(new W()); }, true, false));
    if (w) w->Answer(mode, record);
    return w;
  }

 private:
  static ListSpec Resident(ListSpec spec);
  InboxSpec inbox_;
};
