// The notification dispatcher: pushed notification records (kind letter, action letter, the
// row's fields) routed into the resident inboxes, with the inboxes' status lamps.
#pragma once
#include <QWidget>
#include <functional>
#include <map>
#include <vector>
#include "AnsiString.h"

class TMainForm;
class TXMLGrid;

struct TInbox {
  char kind = 0;
  AnsiString window;  // the resident window's name
  AnsiString grid;    // the object name of its grid
  AnsiString lamp;    // the lamp id of the main window
};

// The one registration point of the inboxes. It holds the terminal's inbox kinds; an inbox
// takes part once its resident window exists under its name. Add replaces the entry of a kind.
class TInboxTable {
 public:
  TInboxTable();
  void Add(char kind, const AnsiString& window, const AnsiString& grid, const AnsiString& lamp);
  const TInbox* Find(char kind) const;
  void Reset();  // back to the terminal's kinds

 private:
  std::map<char, TInbox> inboxes_;
};
TInboxTable& InboxTable();

// One pending-quote record (kind "Q"): the negotiation row into, or out of, the hidden
// pending-quote window of its quote number. A quote number that is not a number raises.
void ApplyPendingQuoteRecord(TMainForm& form, char action, const AnsiString& payload);

// Applies one pushed batch ("^"-joined records) to the inboxes of form.
void DispatchNotifications(TMainForm& form, const AnsiString& batch);
