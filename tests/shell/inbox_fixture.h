// Two traders against one simulator: a terminal logged in for one of them, and a session of the
// other who declares to it as that trader's terminal would. The pushed declarations reach a
// resident inbox of the terminal; the inbox table and its lamp are reset after each test.
#pragma once

#include <string>
#include <vector>

#include "InboxForm.h"
#include "Messages.h"
#include "Notify.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "codec.h"
#include "exsim.h"
#include "grid_input.h"
#include "post_as.h"
#include "terminal_fixture.h"

class TwoTraderTest : public TerminalTest {
 protected:
  // Logs user in at the terminal and opens the session of the trader who declares to it.
  void LogInWith(const char* user, const char* pwd, const char* declaringUser) {
    LogIn(user, pwd);
    declarer = sim->OpenSession(declaringUser);
  }
  void TearDown() override {
    TerminalTest::TearDown();
    InboxTable().Reset();
    InboxLamp() = nullptr;
  }
  // A request of the declarer; the reply text.
  AnsiString Post(const char* cmd, const AnsiString& msg) {
    const AnsiString reply = PostAs(*sim, declarer, cmd, msg);
    EXPECT_NE(reply, "no reply") << cmd;
    return reply;
  }
  std::vector<exsim::Request> Sent(const char* cmd) const {
    return sim->RequestsOf(cmd);
  }
  // The record a grid's row shows.
  static AnsiString RecordAt(TXMLGrid* g, int row) { return g->RowRecord(row); }

  std::string declarer;
  ScopedMessageRecorder boxes;
};

// The resident inbox of class Inbox, whose row opens a ConfirmForm under its key.
template <class Inbox, class ConfirmForm>
class InboxTest : public TwoTraderTest {
 protected:
  // Logs user in, takes the resident inbox registered as name and opens the declarer's session.
  void Open(const char* user, const char* pwd, const char* name, const char* declaringUser) {
    LogInWith(user, pwd, declaringUser);
    inbox = qobject_cast<Inbox*>(form->ResidentWindow(name));
  }
  // The request numbers of the inbox's rows, in grid order.
  std::vector<AnsiString> Keys() {
    std::vector<AnsiString> out;
    TXMLGrid* g = inbox->Grid;
    if (g->IsEmpty()) return out;
    for (int r = g->FirstDataRow; r < g->RowCount(); ++r) out.push_back(GetRootAttribute(RecordAt(r), "REQUESTNO", ""));
    return out;
  }
  // The record whose request number is key; empty when there is none.
  AnsiString RecordOf(const AnsiString& key) {
    TXMLGrid* g = inbox->Grid;
    if (g->IsEmpty()) return "";
    for (int r = g->FirstDataRow; r < g->RowCount(); ++r)
      if (GetRootAttribute(RecordAt(r), "REQUESTNO", "") == key) return RecordAt(r);
    return "";
  }
  using TwoTraderTest::RecordAt;
  AnsiString RecordAt(int row) { return RecordAt(inbox->Grid, row); }
  // Clicks the row.
  void Select(int row) { gridinput::ClickRow(inbox->Grid, row); }
  void SelectFirst() { Select(inbox->Grid->FirstDataRow); }
  ConfirmForm* Confirm() { return qobject_cast<ConfirmForm*>(WindowManager->GetWindow(ConfirmForm::Key)); }

  Inbox* inbox = nullptr;
};
