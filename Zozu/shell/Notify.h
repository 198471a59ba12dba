// The notification dispatcher: pushed notification records (kind letter, action letter, the
// row's fields) routed into the resident inboxes, with the inboxes' status lamps.
#pragma once
#include <QWidget>
#include <functional>
#include <map>
#include <vector>
#include "AnsiString.h"

class TFunctionTable;
class TMainForm;
class TXMLGrid;
struct InboxSpec;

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
  const std::map<char, TInbox>& Entries() const { return inboxes_; }
  void Reset();  // back to the terminal's kinds

 private:
  std::map<char, TInbox> inboxes_;
};
TInboxTable& InboxTable();

// An inbox window on the toolkit's inbox base: its resident window (made hidden after login),
// its entry in the inbox table under its kind letter, and its function code.
void RegisterInboxWindow(TFunctionTable& table, const InboxSpec& spec, std::function<QWidget*(QWidget*)> create);

// The removal record of a row: the key field with the trimmed key.
AnsiString RemovalRecord(const AnsiString& keyField, const AnsiString& key);

// One pending-quote record (kind "Q"): the negotiation row into, or out of, the hidden
// pending-quote window of its quote number. A quote number that is not a number raises.
void ApplyPendingQuoteRecord(TMainForm& form, char action, const AnsiString& payload);

// Applies one pushed batch ("^"-joined records) to the inboxes of form.
void DispatchNotifications(TMainForm& form, const AnsiString& batch);
