// Two traders of two firms on a negotiated repo: quser's terminal (102) is logged in with the
// inbox of the negotiated declarations resident, and zuser (101) declares to him from his own
// session, as his terminal sends it.
#pragma once

#include <cstdio>
#include <string>

#include "frmTradeConfirmManage_HGForm.h"
#include "inbox_fixture.h"

class NegotiatedRepoTest : public InboxTest<TTradeConfirmManage_HGForm, TTradeDeclearConfirmForm> {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    Open("quser", "qpass", "TTradeConfirmManage_HGForm", "zuser");
    boxes->Clear();  // the login's reminder of the firm's contracts due today
  }
  // zuser's 1142 declaration to quser at 3 % for days (7 unless told) from 3 January on 100 of
  // 019001 (80,000 at ratio 80), with those supplementary terms.
  AnsiString Declare(const AnsiString& terms, int days = 7) {
    const std::string end = "202401" + std::string(days + 3 < 10 ? "0" : "") + std::to_string(days + 3);
    char interest[32], settlement[32];
    std::snprintf(interest, sizeof interest, "%.2f", 80000 * 0.03 * days / 365);
    std::snprintf(settlement, sizeof settlement, "%.2f", 80000 + 80000 * 0.03 * days / 365);
    const std::string term = std::to_string(days);
    return Post("1142", "019001~B~3~" + term + "~T10201~A101000001~11001~20240103~" + end + "~" + end + "~" + term +
                            "~RTGS~RTGS~1~019001`100`80`80000`" + interest + "`" + settlement + "`100000*~" + terms +
                            "~~账户1~~");
  }
};
