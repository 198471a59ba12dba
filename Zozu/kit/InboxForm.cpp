/*
 * Turns a list window into one that starts hidden, skips the load on show and switches its lamp
 * off once the base class has shown it.
 */
#include "InboxForm.h"

std::function<void(const AnsiString& lamp, bool on)>& InboxLamp() {
  static std::function<void(const AnsiString&, bool)> lamp;
  return lamp;
}

ListSpec TInboxForm::Resident(ListSpec spec) {
  spec.resident = true;
  spec.showOnLoad = false;  // its rows come from pushes only
  return spec;
}

// Resident is static because it prepares the base class's argument before this object's members
// exist.
TInboxForm::TInboxForm(const InboxSpec& spec, QWidget* owner) : TListForm(Resident(spec.list), owner), inbox_(spec) {
  hide();
}

void TInboxForm::FormShow(QObject* Sender) {
  TListForm::FormShow(Sender);
  if (InboxLamp()) InboxLamp()(inbox_.lamp, false);
}
