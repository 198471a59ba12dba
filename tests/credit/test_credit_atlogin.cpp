// What waits for a trader at his login in the CDS and CDX lifecycle: the scenario counterparty
// 刘一 (T10401 of 北辰证券) has declared an early termination, a credit event and a close-out on
// open contracts with the trader. Logged in, the trader finds each in the inbox of its kind and
// in his declaration query as it opens, confirms or rejects it in its form; the answer leaves
// the inbox and the counterparty's own open declarations, marks or ends the contract when it is
// a confirmation, and both sides' queries show the answered declaration.
#include <QPointer>

#include <algorithm>
#include <set>

#include "Messages.h"
#include "baseForm.h"
#include "credit_fixture_login.h"

namespace {

class CreditWaitingAtLogin : public CreditAtLogin {
 protected:
  void TearDown() override {
    for (const char* key : {"CDSTerminalConfirm", "CDSEventConfirm", "CDSSettleConfirm", "CDXTerminalConfirm",
                            "CDXEventConfirm", "CDXSettleConfirm", "CDSTERMINALQUERY", "CDSEVENTQUERY",
                            "CDSSETTLEQUERY", "CDXTERMINALQUERY", "CDXEVENTQUERY", "CDXSETTLEQUERY"})
      if (QWidget* w = WindowManager ? WindowManager->GetWindow(key) : nullptr) delete w;
    CreditAtLogin::TearDown();
  }
  struct Kind {
    const char *inboxCode, *inbox, *form, *queryCode;
    const char* own;         // the declarer's own open declarations of the kind
    const char* byParty;     // the declarer's query of the kind by party: the command, page and rows
    const char* letter;      // the kind's letter in that query
    const char *table, *contracts;  // the kind's declarations and their contracts
    const char* effect;             // the contract's column a confirmation sets, and to what
    const char* number;      // the declaration's number without its last digit (the trader's)
    const char* contract;    // the contract's number, likewise
  };
  static std::vector<Kind> Kinds() {
    return {{"CDSTERMINALCONFIRM", "TCDSTerminalConfirmManage", "CDSTerminalConfirm", "CDSTERMINALQUERY", "3172",
             "31751~30~", "f", "cdsterminations", "cdscontracts", "MARK=1", "50010", "21010"},
            {"CDSEVENTCONFIRM", "TCDSEventConfirmManage", "CDSEventConfirm", "CDSEVENTQUERY", "3173", "31751~30~",
             "i", "cdseventsettles", "cdscontracts", "MARK=3", "70010", "21011"},
            {"CDSSETTLECONFIRM", "TCDSSettleConfirmManage", "CDSSettleConfirm", "CDSSETTLEQUERY", "3174",
             "31751~30~", "m", "cdssettlements", "cdscontracts", "MARK=2", "60010", "21012"},
            {"CDXTERMINALCONFIRM", "TCDXTerminalConfirmManage", "CDXTerminalConfirm", "CDXTERMINALQUERY", "3215",
             "32191~30~", "f", "cdxterminations", "cdxlifecontracts", "STATUS=2", "70010", "22010"},
            {"CDXEVENTCONFIRM", "TCDXEventConfirmManage", "CDXEventConfirm", "CDXEVENTQUERY", "3216", "32191~30~",
             "i", "cdxeventsettles", "cdxlifecontracts", "STATUS=1", "71010", "22011"},
            {"CDXSETTLECONFIRM", "TCDXSettleConfirmManage", "CDXSettleConfirm", "CDXSETTLEQUERY", "3217",
             "32191~30~", "m", "cdxsettlements", "cdxlifecontracts", "STATUS=2", "72010", "22012"}};
  }
  // The trader (digit 1 zuser, 2 xuser, 3 quser of the scenario's numbering) logs in, answers
  // the counterparty's declaration of every kind from its inbox and finds the answer in the
  // queries of both sides.
  void AnswerEachKind(const char* user, const char* pwd, char digit, bool confirm) {
    LogInBoth(user, pwd, "zbot");
    ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());
    const AnsiString today = sim->Clock().Today();
    for (const Kind& k : Kinds()) {
      SCOPED_TRACE(k.inboxCode);
      const AnsiString number = k.number + AnsiString(1, digit), execNo = k.contract + AnsiString(1, digit);
      const std::string column = AnsiString(k.effect).substr(0, AnsiString(k.effect).find('='));
      const AnsiString before = TableValue(k.contracts, "EXEC_NO", execNo, column.c_str());
      // waiting: in the inbox, in the trader's query as it opens, in the declarer's own list
      TInboxForm* inbox = ShowInbox(k.inboxCode, k.inbox);
      ASSERT_NE(inbox, nullptr);
      ASSERT_TRUE(Until([&] { return Requests(inbox).count(number) > 0; })) << number;
      TPagedQueryForm* q = RunQuery(k.queryCode);
      ASSERT_NE(q, nullptr);
      EXPECT_EQ(GetRootAttribute(RowWith(q->Grid, "SB_NO", number), "STATUS", ""), "待确认");
      delete q;
      EXPECT_NE(other->Query(k.own).find(number + "~"), AnsiString::npos);

      ASSERT_TRUE(gridinput::ClickKey(inbox->Grid, number));
      inbox->Button(confirm ? "TeThemeButton2" : "TeThemeButton3")->click();
      QPointer<TbaseForm> w = qobject_cast<TbaseForm*>(WindowManager->GetWindow(k.form));
      ASSERT_TRUE(w);
      ASSERT_TRUE(w->btn_commit->isEnabled());
      boxes->Clear();
      w->btn_commit->click();
      ASSERT_TRUE(Until([&] { return !Requests(inbox).count(number); }))
          << (boxes->Boxes().empty() ? AnsiString() : boxes->Boxes().back().text);
      ASSERT_TRUE(Until([&] { return !boxes->Boxes().empty(); }));
      EXPECT_EQ(boxes->Boxes().back().text, confirm ? "确认成功！" : "拒绝成功！");
      EXPECT_EQ(TableValue(k.table, "SB_NO", number, "STATUS"), confirm ? "1" : "2");
      EXPECT_EQ(TableValue(k.contracts, "EXEC_NO", execNo, column.c_str()),
                confirm ? AnsiString(k.effect).substr(column.size() + 1) : before);
      if (w) delete w.data();

      // answered: gone from the declarer's open list, in both sides' queries with its answer
      EXPECT_EQ(other->Query(k.own).find(number + "~"), AnsiString::npos);
      const AnsiString answered = confirm ? "已确认" : "已拒绝";
      q = RunQuery(k.queryCode, answered);
      ASSERT_NE(q, nullptr);
      EXPECT_EQ(GetRootAttribute(RowWith(q->Grid, "SB_NO", number), "STATUS", ""), answered);
      EXPECT_EQ(GetRootAttribute(RowWith(q->Grid, "SB_NO", number), "EXEC_NO", ""), execNo);
      delete q;
      const AnsiString theirs = other->Query(k.byParty + std::string("~~") + (confirm ? "1" : "2") + "~" + k.letter +
                                             "~" + today + "~" + today + "~");
      // a count header, then the records: one of them is this declaration
      EXPECT_NE(("^" + theirs.substr(std::min<size_t>(10, theirs.size()))).find("^" + number + "~"), AnsiString::npos)
          << theirs.substr(0, 200);
    }
  }
};

TEST_F(CreditWaitingAtLogin, ZuserConfirmsWhatTheCounterpartyDeclaredAndTheContractsEnd) {
  AnswerEachKind("zuser", "zpass", '1', true);
}

TEST_F(CreditWaitingAtLogin, XuserRejectsWhatTheCounterpartyDeclaredAndTheContractsStayOpen) {
  AnswerEachKind("xuser", "xpass", '2', false);
}

// The trader's machine stands on a day or at an hour the market does not trade: the exchange
// trades on its next business day, and what waits at login is answered and found on that day.
class CreditWaitingOffTheTradingDay : public OnMachineClock<CreditWaitingAtLogin> {};

TEST_P(CreditWaitingOffTheTradingDay, ZuserConfirmsWhatTheCounterpartyDeclared) {
  AnswerEachKind("zuser", "zpass", '1', true);
}

INSTANTIATE_TEST_SUITE_P(MachineClocks, CreditWaitingOffTheTradingDay, ::testing::ValuesIn(OffTheTradingDay()),
                         MachineClockName);

}  // namespace
