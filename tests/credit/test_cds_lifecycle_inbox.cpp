// The CDS inboxes of a logged-in terminal: the pushed negotiated trades, early terminations,
// credit events and close-outs fill the resident inbox of their kind by request number and blink
// its lamp until the last removal, unless the inbox is the active window; the function code
// shows the inbox.
#include "InboxForm.h"
#include "Messages.h"
#include "Notify.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "commands.h"
#include "terminal_fixture.h"

namespace {

class CdsLifecycleInbox : public TerminalTest {
 protected:
  void TearDown() override {
    TerminalTest::TearDown();
    InboxTable().Reset();
    InboxLamp() = nullptr;
  }
  static std::vector<AnsiString> Keys(TInboxForm* inbox) {
    std::vector<AnsiString> out;
    TXMLGrid* g = inbox->Grid;
    if (g->IsEmpty()) return out;
    for (int r = g->FirstDataRow; r < g->RowCount(); ++r) {
      out.push_back(GetRootAttribute(g->RowRecord(r), "REQUESTNO", ""));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(CdsLifecycleInbox, PushesAddUpdateAndRemoveRowsOfTheirKind) {
  ScopedMessageRecorder boxes;  // the login's own reminders
  LogIn("quser", "qpass");
  struct Kind {
    char letter;
    const char *window, *lamp, *code, *first, *second;
  } kinds[] = {{'K', "TCDSTradeConfirmManageForm", "cdsTradePic", "CDSZDCONFIRM", "100001", "100002"},
               {'L', "TCDSTerminalConfirmManage", "cdsTerminalPic", "CDSTERMINALCONFIRM", "500001", "500002"},
               {'M', "TCDSEventConfirmManage", "cdsEventPic", "CDSEVENTCONFIRM", "700001", "700002"},
               {'N', "TCDSSettleConfirmManage", "cdsSettlePic", "CDSSETTLECONFIRM", "600001", "600002"}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.window);
    auto* inbox = qobject_cast<TInboxForm*>(form->ResidentWindow(k.window));
    ASSERT_NE(inbox, nullptr);
    const AnsiString kind(1, k.letter);
    auto line = [&](const char* number) {
      return k.letter == 'K' ? exsim::CdsTradeInboxLine(*sim, number) : exsim::CdsLifecycleInboxLine(*sim, k.letter, number);
    };
    const AnsiString first = line(k.first), second = line(k.second);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    struct Case {
      AnsiString batch;
      std::vector<AnsiString> keys;
      bool lamp;
    } cases[] = {
        {first + "^" + second, {k.first, k.second}, true},
        {first, {k.first, k.second}, true},                                   // the same number updates its row
        {kind + "~D~" + k.second + "^" + second, {k.first}, true},  // added and removed in one batch
        {kind + "~D~99", {k.first}, true},                          // an unknown number changes nothing
        {kind + "~D~" + k.first + "^" + kind + "~D~ " + k.second + " ", {}, false},  // the last removal
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.batch.substr(0, 12));
      form->DispatchNotifications(c.batch);
      EXPECT_EQ(Keys(inbox), c.keys);
      EXPECT_EQ(form->LampFlag(k.lamp), c.lamp);
    }
    // the code shows the inbox; a push to the active inbox lights no lamp; Esc only hides it
    form->DispatchNotifications(first);
    form->SetLampFlag(k.lamp, false);
    ChooseInMenu(k.code);
    EXPECT_TRUE(inbox->isVisible());
    inbox->activateWindow();
    ASSERT_TRUE(Until([&] { return inbox->isActiveWindow(); }));
    form->DispatchNotifications(second);
    EXPECT_EQ(Keys(inbox), (std::vector<AnsiString>{k.first, k.second}));
    EXPECT_FALSE(form->LampFlag(k.lamp));
    form->DispatchNotifications(kind + "~D~" + k.second);
    inbox->close();
    EXPECT_FALSE(inbox->isVisible());
    EXPECT_EQ(Keys(inbox), std::vector<AnsiString>{k.first});
  }
}

}  // namespace
