// Two traders of two firms on a negotiated repo: quser's terminal (102) is logged in with the
// inbox of the negotiated declarations resident, and zuser (101) declares to him from his own
// session, as his terminal sends it.
#pragma once

#include "frmTradeConfirmManage_HGForm.h"
#include "inbox_fixture.h"

class NegotiatedRepoTest : public InboxTest<TTradeConfirmManage_HGForm, TTradeDeclearConfirmForm> {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    Open("quser", "qpass", "TTradeConfirmManage_HGForm", "zuser");
    boxes->Clear();  // the login's reminder of the firm's contracts due today
  }
  // zuser's 1142 declaration to quser, 7 days on 100 of 019001, with those supplementary terms.
  AnsiString Declare(const AnsiString& terms) {
    return Post("1142", "019001~B~3~7~T10201~A101000001~11001~20240103~20240110~20240110~7~RTGS~RTGS~1~"
                        "019001`100`80`80000`46.03`80046.03`100000*~" + terms + "~~账户1~~");
  }
};
