// The one long-form confirmation window of a family (CDS or CDX): opened or brought forward
// under its key, filled from a contract row of a contract query and captioned as the opened
// confirmation; what fails on the way is shown in the warning box owned by the opener.
#pragma once

#include <QWidget>

#include <exception>

#include "AnsiString.h"
#include "Exceptions.h"
#include "Messages.h"
#include "OpenWindow.h"

// View: a window class with Key, OpenedCaption and LoadRecord(record).
template <class View>
void ShowLongFormView(QWidget* opener, const AnsiString& record, QWidget* (*create)()) {
  try {
    auto* w = qobject_cast<View*>(OpenOrActivateWindow(View::Key, create, true, false));
    if (!w) return;
    w->LoadRecord(record);
    w->SetCaption(View::OpenedCaption);
  } catch (const std::exception& e) {
    ShowExceptionOwned(opener, e);
  }
}
