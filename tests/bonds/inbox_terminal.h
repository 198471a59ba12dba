// A logged-in terminal with one of its resident inboxes: the inbox's row keys, the requests
// of a command that reached the simulator, the texts of recorded boxes.
#pragma once

#include <vector>

#include "Messages.h"
#include "XmlGrid.h"
#include "terminal_fixture.h"

class InboxTerminalTest : public TerminalTest {
 protected:
  std::vector<AnsiString> Keys() const {
    std::vector<AnsiString> out;
    if (grid && !grid->IsEmpty())
      for (int r = grid->FirstDataRow; r < grid->RowCount(); ++r) out.push_back(grid->GetCell(grid->KeyColumn, r));
    return out;
  }
  std::vector<exsim::Request> Sent(const char* cmd) const {
    return sim->RequestsOf(cmd);
  }
  static std::vector<AnsiString> Texts(const ScopedMessageRecorder& boxes) {
    std::vector<AnsiString> out;
    for (const auto& b : boxes->Boxes()) out.push_back(b.text);
    return out;
  }
  // Logs user in; the resident window named window is the inbox, hidden.
  template <class W>
  W* LogInWithInbox(const char* user, const char* pwd, const char* window) {
    LogIn(user, pwd);
    W* inbox = qobject_cast<W*>(form->ResidentWindow(window));
    grid = inbox ? inbox->Grid : nullptr;
    return inbox;
  }
  TXMLGrid* grid = nullptr;
};
