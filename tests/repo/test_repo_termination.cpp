// The early termination of open agreement repo contracts against the exchange simulator: the
// manager's contracts and own declarations, the entry's numbers and request, the cancel, and
// the counterparty's inbox and answer in a logged-in terminal.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <memory>

#include "BaseData.h"
#include "grid_input.h"
#include "trader_input.h"
#include "FloatFormat.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "contracts.h"
#include "exsim.h"
#include "frmMain.h"
#include "frmRelievePledgeManage.h"
#include "frmRelievePledgeManageAdd.h"
#include "frmPledgeConfirm.h"
#include "frmRelievePledgeConfirmManage.h"
#include "InboxForm.h"
#include "PagedQueryForm.h"
#include "TextFields.h"
#include "frmMaturitySettleManage.h"
#include "frmMaturitySettleManageAdd.h"
#include "frmTerminationConfirm.h"
#include "frmTerminationConfirmManage.h"
#include "frmTerminationManage.h"
#include "frmTerminationManageAdd.h"
#include "repo_posttrade_fixture.h"
#include "terminal_fixture.h"
#include "wait.h"
#include "window_sim.h"

namespace {

// The expected row count is worked out from the simulator's own contract table, so the test
// follows the scenario data. A contract counts when the participant stands on either side of it
// and its MATURE_STATUS is W.
TEST_F(RepoPostTradeWindows, TheManagerListsTheParticipantsContractsNotDueOneRowABond) {
  const exsim::Table table = sim->GetTable("repocontracts");
  int expected = 0;
  std::map<AnsiString, int> perContract;
  for (const auto& row : table.rows)
    if ((table.Value(row, "B_COMPANYID") == own || table.Value(row, "S_COMPANYID") == own) &&
        table.Value(row, "MATURE_STATUS") == "W") {
      ++expected;
      // The table holds one row per pledged bond, so counting rows by EXEC_NO gives the number of
      // bonds of a contract. A contract with a count of 2 is looked up further down.
      ++perContract[table.Value(row, "EXEC_NO")];
    }
  TTerminationManage* w = OpenManager();
  ASSERT_EQ(Sent("3121").size(), 1u);
  // The recorded cmd is the command code with the request body directly behind it: 3121 followed
  // by 1~200~ and so on. The participant's code stands in it twice, and the closing 5~W differs
  // from the pairs the maturity (1~D) and pledge release (3~Y) managers send.
  EXPECT_EQ(Sent("3121")[0].cmd, "31211~200~" + own + "~" + own + "~~5~W");
  EXPECT_EQ(Sent("3125")[0].cmd, "3125");
  ASSERT_EQ(DataRows(w->Grid), expected);
  EXPECT_EQ(ShownKeys(w->Grid), KeysInGridOrder(expected));
  // A contract with two pledged bonds gives two rows of one deal number.
  auto twice = std::find_if(perContract.begin(), perContract.end(), [](const auto& p) { return p.second == 2; });
  // The scenario must hold a contract with exactly two pledged bonds. Without one the iterator
  // would be end() and could not be dereferenced in the loop below.
  ASSERT_NE(twice, perContract.end());
  int rows = 0;
  // Data rows are numbered from 1, so the loop runs up to and including expected. The comparison
  // adds 1 for a match and 0 otherwise.
  for (int r = 1; r <= expected; ++r) rows += RowAttr(w->Grid, r, "EXEC_NO") == twice->first;
  EXPECT_EQ(rows, 2);
}

// 50001: zuser's repo with quser of 10,000,000.00 dealt 2023-12-01, maturing 2024-01-15.
TEST_F(RepoPostTradeWindows, TheEntryDerivesRateAmountAndInterestFromEachOther) {
  TTerminationManage* manager = OpenManager();
  ASSERT_NE(manager, nullptr);
  // The deal number alone can match several rows, one per bond, so the row is found by contract
  // and bond together.
  const int row = RowOf(manager->Grid, "50001", "019001");
  ASSERT_GT(row, 0);
  gridinput::DoubleClickCell(manager->Grid, gridinput::FirstShownColumn(manager->Grid), row);
  auto* entry = qobject_cast<TTerminationManageAdd*>(WindowManager->GetWindow(TTerminationManageAdd::Key));
  ASSERT_NE(entry, nullptr);
  TTerminationManageAdd& w = *entry;
  ASSERT_EQ(w.Attr("EXEC_NO"), "50001");
  ASSERT_TRUE(traderinput::Activate(&w));
  ASSERT_EQ(w.edtAdvanceTakeDay->Text(), "32");  // 2023-12-01 to the server date 2024-01-02
  EXPECT_EQ(w.edtOppTradeName->Text(), sim->scenario().FindTrader("quser")->name);
  // Exactly one of rate and settle is set in a case; the null one tells which field must be
  // derived. The cases run on the same window one after the other, so a case starts from the
  // values the one before it left.
  struct Case {
    const char *rate, *settle;  // the one typed
    const char *wantRate, *wantSettle, *wantInterest;
  } cases[] = {
      {"3.5", nullptr, "3.5", "10030684.93", "30684.93"},
      {nullptr, "10030684.93", "3.5", "10030684.93", "30684.93"},
      {nullptr, "10000000.01", "0.001", "10000000.01", "0.01"},
  };
  // 3.5 % on 10,000,000.00 for 32 days of a 365-day year is 350000 * 32 / 365 = 30684.93, which
  // gives 10030684.93. In the last case an interest of 0.01 is a rate of about 0.0000011 %, yet
  // the field shows 0.001 and not zero. The interest must stay the difference of the two amounts
  // there: worked out again from 0.001 % it would be 8.77.
  for (const Case& c : cases) {
    if (c.rate)
      traderinput::TypeAndLeave(w.edtPurchaseRate, c.rate);
    else
      traderinput::TypeAndLeave(w.edtActualSettleAmount, c.settle);
    EXPECT_EQ(w.edtPurchaseRate->Text(), c.wantRate);
    EXPECT_EQ(w.edtActualSettleAmount->Text(), c.wantSettle);
    EXPECT_EQ(w.edtInterest->Text(), c.wantInterest);
  }
  // An amount not above the deal amount: one message, the derived fields emptied.
  (*quiet)->Clear();
  // This is exactly the deal amount, the edge of the rule: an interest of zero is refused as well,
  // while 10000000.01 above was accepted.
  traderinput::TypeAndLeave(w.edtActualSettleAmount, "10000000");
  ASSERT_EQ((*quiet)->Boxes().size(), 1u);
  EXPECT_EQ((*quiet)->Boxes()[0].text, "实际结算金额必须大于成交金额, 请重新输入！");
  EXPECT_EQ(w.edtActualSettleAmount->Text(), "");
  EXPECT_EQ(w.edtPurchaseRate->Text(), "");
  EXPECT_EQ(w.edtInterest->Text(), "");
  // A direction the code table does not know sends an empty side; the fields keep their places.
  w.LoadRecord("<Record EXEC_DATE=\"2023-12-03\" EXEC_NO=\"X2\" DIR=\"Q\" MATURITY_DATE=\"2024-01-17\"/>");
  EXPECT_EQ(w.edtAccountID->Text(), "");
  // With DIR "Q" neither side can be taken as the own one, so the account and the counterparty's
  // trader both end up empty instead of being filled from a guessed side.
  EXPECT_EQ(w.edtOppTrade->Text(), "");
  // A record whose date does not convert leaves the commit disabled.
  EXPECT_THROW(w.LoadRecord("<Record EXEC_DATE=\"2023-13-45\" DIR=\"B\"/>"), std::exception);
  // The exception leaves the window open with a record that was not fully loaded, so the disabled
  // button is what keeps that record from being declared.
  EXPECT_FALSE(w.btn_commit->isEnabled());
}

// Declares one contract from the repo side (B) and one from the money side (S), then cancels the
// first declaration listed. The second case's rate of 10.5 lies above 10 %, so it also passes
// through the confirming question.
TEST_F(RepoPostTradeWindows, ADeclarationIsSentForTheSelectedSideAndCancelledFromTheManager) {
  TTerminationManage* w = OpenManager();
  struct Case {
    const char *execNo, *bond, *rate, *side;
    bool ask;
  } cases[] = {{"50001", "019001", "3.5", "B", false}, {"50002", "122001", "10.5", "S", true}};
  // Counts the declarations sent so far. The recorded 1159 requests add up over the cases, so the
  // checks compare with this running total and not with 1.
  int declared = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.execNo);
    const int row = RowOf(w->Grid, c.execNo, c.bond);
    ASSERT_GT(row, 0);
    gridinput::ClickRow(w->Grid, row);
    // The selected record is kept in a local string, because the manager reloads after the
    // declaration while the expected message is still built from this contract.
    const AnsiString record = w->SelectedRecord();
    ASSERT_EQ(GetRootAttribute(record, "EXEC_NO", ""), c.execNo);
    w->Button("TeThemeButton1")->click();  // 申报
    auto* entry = qobject_cast<TTerminationManageAdd*>(WindowManager->GetWindow(TTerminationManageAdd::Key));
    ASSERT_NE(entry, nullptr);
    // The participant's side decides which columns are its own: for B the account and unit come
    // from the B_ fields and the counterparty from S_TRADER, for S the other way round.
    const bool repo = AnsiString(c.side) == "B";
    EXPECT_EQ(entry->edtAccountID->Text(), GetRootAttribute(record, repo ? "B_ACCOUNTID" : "S_ACCOUNTID", ""));
    EXPECT_EQ(entry->edtFirmID->Text(), GetRootAttribute(record, repo ? "B_FIRMID" : "S_FIRMID", ""));
    EXPECT_EQ(entry->edtOppTrade->Text(), GetRootAttribute(record, repo ? "S_TRADER" : "B_TRADER", ""));
    traderinput::TypeAndLeave(entry->edtPurchaseRate, c.rate);
    // The memo goes in with a line break and must leave without it: the expected message below
    // holds the two lines joined.
    entry->addMemo->SetText("第一行\r\n第二行");
    (*quiet)->Clear();
    if (c.ask) {  // above 10 %: Cancel sends nothing
      (*quiet)->SetAnswer(MessageCancel);
      entry->btn_commit->click();
      ASSERT_EQ((*quiet)->Boxes().size(), 1u);
      EXPECT_EQ((*quiet)->Boxes()[0].text, "实际回购利率大于10%, 您确定要申报吗？");
      // In this case declared is still 1 from the case before, so an unchanged count shows that
      // answering Cancel sent no request.
      EXPECT_EQ(Sent("1159").size(), static_cast<size_t>(declared));
      (*quiet)->SetAnswer(MessageOk);
      (*quiet)->Clear();
    }
    // Taken right before the commit, so that the single extra 3121 found afterwards can be put
    // down to the declaration and not to the opening of the manager.
    const size_t loads = Sent("3121").size();
    entry->btn_commit->click();
    auto sent = Sent("1159");
    ASSERT_EQ(sent.size(), static_cast<size_t>(++declared));
    // EXEC_DATE is written as yyyy-mm-dd and the request wants it without dashes. The pieces at
    // offsets 0, 5 and 8 turn 2023-12-01 into 20231201.
    const AnsiString deal = GetRootAttribute(record, "EXEC_DATE", "");
    const AnsiString expected = AnsiString(c.bond) + "~" + deal.substr(0, 4) + deal.substr(5, 2) + deal.substr(8, 2) +
                                "~" + c.execNo + "~" + entry->edtActualSettleAmount->Text() + "~" +
                                entry->edtOppTrade->Text() + "~" + c.side + "~" + entry->edtAccountID->Text() + "~" +
                                entry->edtFirmID->Text() + "~第一行第二行~20240102~" + entry->edtAdvanceDeadline->Text() +
                                "~" + entry->edtAdvanceTakeDay->Text() + "~" + c.rate + "~" +
                                entry->edtInterest->Text() + "~~";
    // The expected text was read from the entry's fields after the commit. That works because the
    // closed window still exists until DeleteClosed runs below, so the two must not change places.
    EXPECT_EQ(sent.back().msg, expected);
    ASSERT_FALSE((*quiet)->Boxes().empty());
    EXPECT_EQ((*quiet)->Boxes().back().text, "提前终止申报成功！");
    EXPECT_EQ(Sent("3121").size(), loads + 1);  // the manager reloaded
    DeleteClosed();
    // The key must be free again before the next contract: the next case finds its entry under the
    // same key and would otherwise check the window of the case before.
    EXPECT_EQ(WindowManager->GetWindow(TTerminationManageAdd::Key), nullptr);
  }
  // Both declarations are the participant's own; cancel one after the question.
  ASSERT_EQ(DataRows(w->Grid2), 2);
  // Both values are read before the cancel, since the request must name the declaration by its
  // bond and SB_NO and the simulator's table is searched for the same number afterwards.
  const AnsiString sbNo = RowAttr(w->Grid2, 1, "SB_NO"), bond = RowAttr(w->Grid2, 1, "BOND_ID");
  ASSERT_TRUE(w->SelectDeclaration(sbNo));
  (*quiet)->Clear();
  (*quiet)->SetAnswer(MessageCancel);
  w->Button("TeThemeButton2")->click();
  // The question was answered with Cancel, so the declaration must still be open and selected; the
  // second click below cancels it without selecting it again.
  EXPECT_TRUE(Sent("1160").empty());
  (*quiet)->SetAnswer(MessageOk);
  w->Button("TeThemeButton2")->click();
  ASSERT_EQ(Sent("1160").size(), 1u);
  EXPECT_EQ(Sent("1160")[0].msg, bond + "~" + sbNo);
  // GetTable is called after the cancel, so that the status checked is the one the request left
  // behind; the cancelled declaration then carries status 3.
  const exsim::Table t = sim->GetTable("repoterminations");
  for (const auto& row : t.rows)
    if (t.Value(row, "SB_NO") == sbNo) {
      EXPECT_EQ(t.Value(row, "SB_STATUS"), "3");
    }
}

// Follows a contract from the list of those due today to the simulator's table: the entry takes
// over the selected record, 1146 carries it, and the contract's OPERATE_TYPE shows that it was
// taken.
TEST_F(RepoPostTradeWindows, MaturitySettlementIsDeclaredForTheContractsDueToday) {
  // 50020, the participant's repo with 104 dealt 2023-12-26 for 7 days, falls due today.
  const AnsiString execNo = "50020", deal = "2023-12-26";
  AnsiString settle;
  const exsim::Table contracts = sim->GetTable("repocontracts");
  for (const auto& row : contracts.rows)
    if (contracts.Value(row, "EXEC_NO") == execNo) settle = contracts.Value(row, "SETTLE_AMOUNT");
  // Pins the amount the request is compared with. It also fails when 50020 is not in the table,
  // because settle would then still be empty.
  EXPECT_EQ(settle, "480239.34");
  auto* w = qobject_cast<TMaturitySettleManage*>(OpenOrActivateWindow(
      TMaturitySettleManage::Key, [] { return static_cast<QWidget*>(new TMaturitySettleManage); }, true, false));
  EXPECT_EQ(w->Grid2, nullptr);  // no declaration grid
  ASSERT_EQ(Sent("3121").size(), 1u);
  EXPECT_EQ(Sent("3121")[0].cmd, "31211~200~" + own + "~" + own + "~~1~D");
  // The bond is taken from the first row instead of being written out, so the search succeeds as
  // long as 50020 pledges the same bond as the contract in that row. The check below stops the
  // test if it does not.
  const int row = RowOf(w->Grid, execNo, RowAttr(w->Grid, 1, "BOND_ID"));
  ASSERT_GT(row, 0);
  ASSERT_TRUE(w->SelectKey(RowAttr(w->Grid, row, "KEY")));
  // The record is copied before the entry opens, because the manager refreshes after the commit
  // and the expected message is built from these fields.
  const AnsiString record = w->SelectedRecord();
  w->Button("TeThemeButton1")->click();
  auto* entry = qobject_cast<TMaturitySettleManageAdd*>(WindowManager->GetWindow(TMaturitySettleManageAdd::Key));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->edtOppTrader->Text(), GetRootAttribute(record, "S_TRADER", ""));
  // The participant is the repo side of 50020, so the unit on the B side can be edited and the one
  // on the S side is locked.
  EXPECT_TRUE(entry->edtBFIRMID->isEnabled());
  EXPECT_FALSE(entry->edtSFIRMID->isEnabled());
  (*quiet)->Clear();
  entry->btn_commit->click();
  ASSERT_EQ(Sent("1146").size(), 1u);
  // The amount passes through a number and back to plain text, so it is compared in the form the
  // entry sends, without thousands separators. The side is fixed to B, which is why the
  // counterparty comes from S_TRADER and the account and unit from the B_ fields.
  EXPECT_EQ(Sent("1146")[0].msg, GetRootAttribute(record, "BOND_ID", "") + "~" + deal.substr(0, 4) + deal.substr(5, 2) +
                                     deal.substr(8, 2) + "~" + execNo + "~" + PlainAmountText(StrToFloat(settle)) + "~" +
                                     GetRootAttribute(record, "S_TRADER", "") + "~B~" +
                                     GetRootAttribute(record, "B_ACCOUNTID", "") + "~" +
                                     GetRootAttribute(record, "B_FIRMID", "") + "~~~");
  ASSERT_EQ((*quiet)->Boxes().size(), 1u);
  EXPECT_EQ((*quiet)->Boxes()[0].text, "确认申报成功！");
  // One request came from opening the manager and one from the refresh after the declaration.
  EXPECT_EQ(Sent("3121").size(), 2u);  // the manager's refresh
  const exsim::Table t = sim->GetTable("repocontracts");
  for (const auto& r : t.rows)
    if (t.Value(r, "EXEC_NO") == execNo) {
      EXPECT_EQ(t.Value(r, "OPERATE_TYPE"), "1");
    }
}

// Covers the two ends of a pledge release: the entry insists on a supplementary agreement before
// it sends 1151, and the resulting declaration in the lower grid is withdrawn with 1152.
TEST_F(RepoPostTradeWindows, PledgeReleaseNeedsItsTermsAndIsCancelledByItsButtonOnly) {
  auto* w = qobject_cast<TRelievePledgeManage*>(OpenOrActivateWindow(
      TRelievePledgeManage::Key, [] { return static_cast<QWidget*>(new TRelievePledgeManage); }, true, false));
  ASSERT_EQ(Sent("3121").size(), 1u);
  EXPECT_EQ(Sent("3121")[0].cmd, "31211~200~" + own + "~" + own + "~~3~Y");
  EXPECT_EQ(Sent("3123")[0].cmd, "3123");
  ASSERT_GT(DataRows(w->Grid), 0);
  ASSERT_TRUE(w->SelectKey("0"));
  const AnsiString record = w->SelectedRecord();
  // The test does not fix the side of the record with key 0, so DIR decides which columns count as
  // the participant's own in the checks that follow.
  const bool repo = GetRootAttribute(record, "DIR", "") == "B";
  w->Button("TeThemeButton1")->click();
  auto* entry = qobject_cast<TRelievePledgeManageAdd*>(WindowManager->GetWindow(TRelievePledgeManageAdd::Key));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ((repo ? entry->edtBAccountID : entry->edtSAccountID)->Text(),
            GetRootAttribute(record, repo ? "B_ACCOUNTID" : "S_ACCOUNTID", ""));
  // The counterparty's account is left blank rather than copied from the record, so the entry
  // shows the own account on its own side and nothing opposite.
  EXPECT_EQ((repo ? entry->edtSAccountID : entry->edtBAccountID)->Text(), "");
  (*quiet)->Clear();
  // Blanks alone count as no agreement. The refusal keeps the window open, which lets the same
  // entry be filled properly and committed below.
  entry->addMemo->SetText("   ");
  entry->btn_commit->click();
  ASSERT_EQ((*quiet)->Boxes().size(), 1u);
  EXPECT_EQ((*quiet)->Boxes()[0].text, "请输入补充约定");
  EXPECT_TRUE(Sent("1151").empty());
  entry->addMemo->SetText("违约\r\n处置");
  entry->btn_commit->click();
  ASSERT_EQ(Sent("1151").size(), 1u);
  const AnsiString deal = GetRootAttribute(record, "EXEC_DATE", "");
  // The date loses its dashes, the amount is rewritten as plain text, and the memo's two lines
  // arrive joined. The counterparty, the side, the account and the unit all turn on the same repo
  // flag, so a mix of both sides would show up here.
  EXPECT_EQ(Sent("1151")[0].msg,
            GetRootAttribute(record, "BOND_ID", "") + "~" + deal.substr(0, 4) + deal.substr(5, 2) + deal.substr(8, 2) +
                "~" + GetRootAttribute(record, "EXEC_NO", "") + "~" +
                PlainAmountText(StrToFloat(GetRootAttribute(record, "SETTLE_AMOUNT", ""))) + "~" +
                GetRootAttribute(record, repo ? "S_TRADER" : "B_TRADER", "") + "~" + (repo ? "B" : "S") + "~" +
                GetRootAttribute(record, repo ? "B_ACCOUNTID" : "S_ACCOUNTID", "") + "~" +
                GetRootAttribute(record, repo ? "B_FIRMID" : "S_FIRMID", "") + "~违约处置~~");
  EXPECT_EQ((*quiet)->Boxes().back().text, "申报成功！");
  DeleteClosed();
  // The own declaration: a double click does nothing, the button cancels.
  ASSERT_EQ(DataRows(w->Grid2), 1);
  const AnsiString sbNo = RowAttr(w->Grid2, 1, "SB_NO");
  ASSERT_TRUE(w->SelectDeclaration(sbNo));
  // An unset handler converts to false. With nothing attached to the double click, the button
  // below is the way to cancel from this grid.
  EXPECT_FALSE(static_cast<bool>(w->Grid2->OnDblClick));
  w->Button("TeButton2")->click();
  ASSERT_EQ(Sent("1152").size(), 1u);
  EXPECT_EQ(Sent("1152")[0].msg, GetRootAttribute(record, "BOND_ID", "") + "~" + sbNo);
}

// Sends raw requests through a session of the simulator, past the windows and their own checks,
// and compares the refusals word for word.
TEST_F(RepoPostTradeWindows, TheSimulatorRefusesWhatItCannotTake) {
  const std::string sid = sim->OpenSession("zuser");
  const exsim::Trader* z = sim->scenario().FindTrader("zuser");
  const exsim::Trader* q = sim->scenario().FindTrader("quser");
  // A trader's account pair holds the securities account first and the trading unit second.
  // Declarations send them in that order, while the confirmation 1161 wants the unit before the
  // account, which is why its case below puts the pair together by hand.
  const std::string mine = z->accounts[0].first + "~" + z->accounts[0].second;
  const std::string theirs = q->accounts[0].first + "~" + q->accounts[0].second;
  // The cases spoil one thing at a time. The first 1159 stops after three fields and the 1151 has
  // one field too many. Side S on 50001 finds no contract, because zuser is its repo side. An
  // empty amount and an amount of 0 get the same refusal.
  struct Case {
    const char* command;
    std::string msg, reason;
  } cases[] = {
      {"1159", "019001~20231201~50001", "申报字段数不正确"},
      {"1159", "019001~20231201~50001~1~T99999~B~" + mine + "~~20240102~30~30~3.5~1~~", "对手方交易员不存在"},
      {"1159", "019001~20231201~50001~1~" + q->id + "~B~" + theirs + "~~20240102~30~30~3.5~1~~",
       "证券账户或交易单元不属于本交易员"},
      {"1159", "019001~20231201~50001~1~" + q->id + "~S~" + mine + "~~20240102~30~30~3.5~1~~", "合约不存在"},
      {"1159", "019001~20231201~50001~~" + q->id + "~B~" + mine + "~~20240102~30~30~3.5~1~~", "实际结算金额必须大于零！"},
      {"1159", "019001~20231201~50001~0~" + q->id + "~B~" + mine + "~~20240102~30~30~3.5~1~~",
       "实际结算金额必须大于零！"},
      {"1151", "019001~20231101~50003~1~" + q->id + "~B~" + mine + "~~~~", "申报字段数不正确"},
      {"1146", "019001~20231201~50001~1~" + q->id + "~Q~" + mine + "~~~", "回购方向不正确"},
      {"1161", "019001~" + z->accounts[0].second + "~" + z->accounts[0].first + "~999~B~~20231201~50001~~",
       "申报不存在"},
      {"1160", "019001~999", "申报不存在"},
  };
  for (const Case& c : cases) {
    const AnsiString reply = PostAs(*sim, sid, c.command, c.msg);
    // A refusal comes back as !!!E, the command, a colon and the reason, for example
    // !!!E1160:申报不存在. An accepted request gives an empty reply, which is what the tests further
    // down check for.
    EXPECT_EQ(reply, "!!!E" + AnsiString(c.command) + ":" + c.reason) << c.msg;
  }
}

// Two traders: the counterparty's terminal receives the declarations in its inboxes and
// answers them.
class RepoPostTradeTerminal : public TerminalTest {};

TEST_F(RepoPostTradeTerminal, TheCounterpartyConfirmsOrRejectsInItsInboxes) {
  ScopedMessageRecorder boxes;
  LogIn("quser", "qpass");
  // zuser has no terminal here. Its declarations go straight to the simulator and reach quser's
  // terminal through the pushes, so both traders take part in one process.
  const std::string zsid = sim->OpenSession("zuser");
  const exsim::Trader* z = sim->scenario().FindTrader("zuser");
  const exsim::Trader* q = sim->scenario().FindTrader("quser");
  const AnsiString zAccount = z->accounts[0].first + "~" + z->accounts[0].second;
  // The declaring trader declares through exsim.
  auto declare = [&](const char* command, const std::string& msgText) {
    EXPECT_EQ(PostAs(*sim, zsid, command, msgText), "") << msgText;
  };
  // One entry describes an inbox with its lamp, the key of its answer window, the commands to
  // declare, confirm and reject, the contract, and the two captions. The loop below runs the same
  // steps for both kinds of declaration.
  struct Member {
    const char *window, *lamp, *answerKey, *declare, *confirm, *reject, *dealDate, *execNo, *okCaption, *noCaption;
    std::vector<std::string> declarations;  // msg texts of the declarations
  };
  const std::string qId = q->id;
  // Two declarations are needed per inbox, one to be confirmed and one to be rejected. Within an
  // inbox both carry the same side and name the same contract, which the checks rely on.
  Member members[] = {
      {"TTerminationConfirmManage", "hgTermPic", "TerminationConfirm", "1159", "1161", "1162", "20231220", "50002",
       "协议回购提前终止申报确认", "协议回购提前终止申报拒绝",
       {"019001~20231220~50002~481183.56~" + qId + "~S~" + zAccount + "~~20240102~13~13~3~~~",
        "122001~20231220~50002~150369.86~" + qId + "~S~" + zAccount + "~~20240102~13~13~3~~~"}},
      {"TRelievePledgeConfirmManage", "hgRelePic", "PledgeConfirm", "1151", "1153", "1154", "20231101", "50003",
       "协议回购解除质押申报确认", "协议回购解除质押申报拒绝",
       {"019001~20231101~50003~851956.16~" + qId + "~B~" + zAccount + "~违约处置~~",
        "019001~20231101~50003~851956.16~" + qId + "~B~" + zAccount + "~再次申报~~"}},
  };
  for (const Member& m : members) {
    SCOPED_TRACE(m.window);
    auto* inbox = qobject_cast<TInboxForm*>(form->ResidentWindow(m.window));
    ASSERT_NE(inbox, nullptr);
    // The inbox is created with the terminal and stays hidden; it must collect the pushed
    // declarations and light its lamp without having been opened.
    EXPECT_FALSE(inbox->isVisible());
    for (const std::string& d : m.declarations) declare(m.declare, d);
    // Pushes arrive after the declaring request has returned, so the test waits for the rows
    // instead of reading the grid at once.
    ASSERT_TRUE(Until([&] { return DataRows(inbox->Grid) == 2; }));
    EXPECT_TRUE(form->LampFlag(m.lamp));
    EXPECT_EQ(RowAttr(inbox->Grid, 1, "YHG_TRADERNAME"), z->id);
    // Read once for both modes, which holds because the two declarations of an inbox have the same
    // DIR.
    const AnsiString declaredSide = RowAttr(inbox->Grid, 1, "DIR");
    // Both modes work on the first row. When the confirmed declaration is taken out, the remaining
    // one moves up and is the one rejected.
    for (const char* mode : {"OK", "REJECT"}) {
      SCOPED_TRACE(mode);
      const bool ok = AnsiString(mode) == "OK";
      const AnsiString request = RowAttr(inbox->Grid, 1, "REQUESTNO");
      const AnsiString bond = RowAttr(inbox->Grid, 1, "BOND_ID");
      ASSERT_TRUE(inbox->SelectKey(request));
      inbox->Button(ok ? "TeThemeButton2" : "TeThemeButton3")->click();
      auto* answer = qobject_cast<TPostTradeConfirm*>(WindowManager->GetWindow(m.answerKey));
      ASSERT_NE(answer, nullptr);
      EXPECT_EQ(answer->Mode(), mode);
      EXPECT_EQ(answer->Caption(), ok ? m.okCaption : m.noCaption);
      // Confirming needs the own trading unit, so its field is open; a rejection sends just the
      // bond and the request number, and the field is locked.
      EXPECT_EQ(answer->Field("edtFirmID")->isEnabled(), ok);
      // Cleared right before the commit, so that the exact count of one below covers this answer
      // alone and not the requests of the steps before.
      sim->ClearRequests();
      answer->btn_commit->click();
      std::vector<exsim::Request> sent;
      for (auto& r : sim->TradersRequests())
        if (r.cmd == (ok ? m.confirm : m.reject)) sent.push_back(r);
      ASSERT_EQ(sent.size(), 1u);
      // The confirmation names the unit before the account and takes the side opposite to the
      // declared one: S becomes B for the termination, B becomes S for the release. The contract's
      // date and number follow behind an empty field.
      if (ok)
        EXPECT_EQ(sent[0].msg, bond + "~" + q->accounts[0].second + "~" + q->accounts[0].first + "~" + request + "~" +
                                   TPostTradeConfirm::OppositeSide(declaredSide) + "~~" + m.dealDate + "~" + m.execNo +
                                   "~~");
      else
        EXPECT_EQ(sent[0].msg, bond + "~" + request);
      // The removal push takes the row away.
      ASSERT_TRUE(Until([&] { return inbox->Grid->IsEmpty() || RowAttr(inbox->Grid, 1, "REQUESTNO") != request; }));
      // The answer window of the next mode has the same key, so the closed one has to be gone
      // before that key is looked up again.
      DeleteClosed();
    }
    EXPECT_TRUE(inbox->Grid->IsEmpty());
    EXPECT_FALSE(form->LampFlag(m.lamp));  // the grid emptied: the lamp stops
  }

  // Each manager's code opens it once, then activates it: reloaded, or only repainted.
  struct Code {
    const char* code;
    // The number of 3121 requests the second click on the menu item must cause: 1 when activating
    // the window reloads it, 0 when it is merely repainted, as for HGMATURITY.
    size_t reloads;
  } codes[] = {{"HGTERMINATION", 1}, {"HGMATURITY", 0}, {"HGRELIEVE", 1}, {"HGEXCHANGE", 1}, {"HGCONTINUE", 1}};
  auto loads = [&] {
    size_t n = 0;
    // The body follows the code without a separator in cmd, so the test is for a leading 3121 and
    // not for equality; rfind with position 0 matches at the start of the string alone.
    for (auto& r : sim->TradersRequests()) n += r.cmd.rfind("3121", 0) == 0;
    return n;
  };
  for (const Code& c : codes) {
    SCOPED_TRACE(c.code);
    QAction* item = form->GetMenuByKey(c.code);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
    ASSERT_TRUE(Until([&] { return WindowManager->GetWindow(c.code) != nullptr; }));
    QWidget* first = WindowManager->GetWindow(c.code);
    EXPECT_NE(qobject_cast<TContractManageForm*>(first), nullptr);
    // Lets the work of the opening finish first. A load still pending would otherwise be counted
    // as a reload of the second click.
    QApplication::processEvents();
    const size_t before = loads();
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
    QApplication::processEvents();
    EXPECT_EQ(WindowManager->GetWindow(c.code), first);
    EXPECT_EQ(loads(), before + c.reloads);
    first->close();
  }
  // The queries' codes open them once, then bring them forward.
  for (const char* code : {"EXCHANGEQUERY", "MATURITYQUERY", "NOSETTLEQUERY"}) {
    SCOPED_TRACE(code);
    QAction* item = form->GetMenuByKey(code);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
    ASSERT_TRUE(Until([&] { return WindowManager->GetWindow(code) != nullptr; }));
    QWidget* first = WindowManager->GetWindow(code);
    EXPECT_NE(qobject_cast<TPagedQueryForm*>(first), nullptr);
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
    // The same pointer shows that the second click brought the open window forward instead of
    // replacing it.
    EXPECT_EQ(WindowManager->GetWindow(code), first);
    first->close();
  }
}

// The termination inbox keeps the declaration the trader clicked when a push removes its row:
// while other rows remain, 确认 opens the confirm form for the removed declaration.
TEST_F(RepoPostTradeTerminal, TheTerminationInboxKeepsAClickedDeclarationThatAPushRemoves) {
  ScopedMessageRecorder boxes;
  LogIn("quser", "qpass");
  const std::string zsid = sim->OpenSession("zuser");
  const exsim::Trader* z = sim->scenario().FindTrader("zuser");
  const std::string account = z->accounts[0].first + "~" + z->accounts[0].second;
  auto* inbox = qobject_cast<TInboxForm*>(form->ResidentWindow("TTerminationConfirmManage"));
  ASSERT_NE(inbox, nullptr);
  // Its columns as wide as their captions need.
  auto width = [&](const char* field) {
    // Looks the column up by its field name and passes over null entries. A missing column gives
    // width 0, which fails the checks below instead of crashing.
    for (int i = 0; i < inbox->Grid->Columns().Count(); ++i)
      if (const TXMLGridColumn* c = inbox->Grid->Columns().GetItem(i); c && c->FieldName == field) return c->Width();
    return 0;
  };
  EXPECT_EQ(width("DIR"), 60);
  EXPECT_EQ(width("RATE"), 110);
  EXPECT_EQ(width("DATELIMIT"), 90);
  EXPECT_EQ(width("CLAUSE"), 110);
  // Two declarations are needed: one is withdrawn later and the other keeps the grid from becoming
  // empty, the condition under which the clicked record is kept.
  for (const char* bond : {"019001", "122001"})
    ASSERT_EQ(PostAs(*sim, zsid, "1159",
                     std::string(bond) + "~20231220~50002~150369.86~T10201~S~" + account + "~~20240102~13~13~3~~~"),
              "");
  ASSERT_TRUE(Until([&] { return DataRows(inbox->Grid) >= 2; }));
  // The row is found by its bond and not by position, since the withdrawal below names 019001 and
  // must hit the declaration that was clicked.
  const int row = gridinput::RowOfField(inbox->Grid, "BOND_ID", "019001");
  ASSERT_GT(row, 0);
  // The request number is saved now, because the row it is read from will be gone when the checks
  // need it.
  const AnsiString clicked = RowAttr(inbox->Grid, row, "REQUESTNO");
  gridinput::ClickRow(inbox->Grid, row);
  ASSERT_EQ(PostAs(*sim, zsid, "1160", "019001~" + clicked), "");  // withdrawn by its declarer
  // A negative row means that the number is no longer in the grid, so the removal has been applied
  // before the selection is examined.
  ASSERT_TRUE(Until([&] { return gridinput::RowOfField(inbox->Grid, "REQUESTNO", clicked) < 0; }));
  ASSERT_FALSE(inbox->Grid->IsEmpty());
  // The selection is a record of its own and not a reference to a grid row: the removed
  // declaration is still returned here and handed on to the answer window.
  EXPECT_EQ(GetRootAttribute(inbox->SelectedRecord(), "REQUESTNO", ""), clicked);
  inbox->Button("TeThemeButton2")->click();
  auto* answer = qobject_cast<TPostTradeConfirm*>(WindowManager->GetWindow("TerminationConfirm"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(GetRootAttribute(answer->Record(), "REQUESTNO", ""), clicked);
  answer->close();
  DeleteClosed();
}

TEST_F(RepoPostTradeTerminal, ExchangeAndRolloverDeclarationsAreAnsweredInTheirInboxes) {
  ScopedMessageRecorder boxes;
  LogIn("quser", "qpass");
  const AnsiString pledgee = GetNthField(InitData.ParticipantInfo(), "~", 2);
  // Two declarers are needed, because the rollover concerns 50004, where tuser and not zuser is
  // quser's counterparty.
  const std::string zsid = sim->OpenSession("zuser"), tsid = sim->OpenSession("tuser");
  // 50004, tuser's money on quser's repo, falls due today.
  struct Member {
    const char *window, *lamp, *answerKey, *declare, *confirm, *reject, *bondField;
    std::string sid;
    std::vector<std::string> declarations;
    // The own inputs typed before confirming (empty: as loaded); the confirmation's fields 2
    // and 3 and 6 to 9 around the offer number and the side.
    const char *account, *unit;
    AnsiString own, tail;
  } members[] = {
      {"TExchangeQuoteConfirmManage", "hgExchangePic", "ExchangeConfirm", "1155", "1157", "1158", "NBOND_ID", zsid,
       {"019002~20231220~50002~481183.56~T10201~S~A101000001~11001~~600~80~600000~480000~~",
        "130001~20231220~50002~481183.56~T10201~S~A101000001~11001~再换~600~80~600000~480000~~"},
       nullptr, nullptr, "~12001~B102000001", "~~20231220~50002~~"},
      {"TMaturityConfirmManage", "hgContinuePic", "MaturityConfirm", "1147", "1149", "1150", "BOND_ID", tsid,
       {"019001~20231226~50004~S~3~7~T10201~C103000001~13001~20240102~20240109~20240109~7~850000~850489.04~"
        "489.04~521.64~85~Y~~~西湖一号~",
        "019001~20231226~50004~S~3~7~T10201~C103000001~13001~20240102~20240109~20240109~7~850000~850489.04~"
        "489.04~521.64~85~N~~~西湖一号~"},
       "B102000001", "12001", "~12001~B102000001", "~" + pledgee + "~20231226~50004~~"},
  };
  // The rollover declarations add up: 850000 at 3 % for 7 days gives 850000 * 0.03 * 7 / 365 =
  // 489.04, hence the settlement amount of 850489.04.
  for (const Member& m : members) {
    SCOPED_TRACE(m.window);
    auto* inbox = qobject_cast<TInboxForm*>(form->ResidentWindow(m.window));
    ASSERT_NE(inbox, nullptr);
    for (const std::string& d : m.declarations) EXPECT_EQ(PostAs(*sim, m.sid, m.declare, d), "") << d;
    ASSERT_TRUE(Until([&] { return DataRows(inbox->Grid) == 2; }));
    EXPECT_TRUE(form->LampFlag(m.lamp));
    for (const char* mode : {"OK", "REJECT"}) {
      SCOPED_TRACE(mode);
      const bool ok = AnsiString(mode) == "OK";
      const AnsiString request = RowAttr(inbox->Grid, 1, "REQUESTNO"), bond = RowAttr(inbox->Grid, 1, m.bondField);
      ASSERT_TRUE(inbox->SelectKey(request));
      inbox->Button(ok ? "TeThemeButton2" : "TeThemeButton3")->click();
      auto* answer = qobject_cast<TPostTradeConfirm*>(WindowManager->GetWindow(m.answerKey));
      ASSERT_NE(answer, nullptr);
      EXPECT_EQ(answer->Mode(), mode);
      // A null account means that the answer window already holds the own account and unit. For
      // the rollover they have to be typed in before the confirmation.
      if (ok && m.account) {
        qobject_cast<TbsSkinEdit*>(answer->Field("ACCOUNTID"))->SetText(m.account);
        qobject_cast<TbsSkinEdit*>(answer->Field("edtFirmID"))->SetText(m.unit);
      }
      sim->ClearRequests();
      answer->btn_commit->click();
      std::vector<exsim::Request> sent;
      for (auto& r : sim->TradersRequests())
        if (r.cmd == (ok ? m.confirm : m.reject)) sent.push_back(r);
      // On failure the last message box is printed, since a refusal by the window's own checks
      // would explain why no request was sent.
      ASSERT_EQ(sent.size(), 1u) << (boxes->Boxes().empty() ? AnsiString() : boxes->Boxes().back().text);
      // A confirmed exchange of 019002 reads 019002~12001~B102000001~, the request number, then
      // ~B~~20231220~50002~~. The side is fixed to B because the declarations of both inboxes come
      // from the S side. A rejection is again just the bond and the request number.
      EXPECT_EQ(sent[0].msg, ok ? bond + m.own + "~" + request + "~B" + m.tail : bond + "~" + request);
      ASSERT_TRUE(Until([&] { return inbox->Grid->IsEmpty() || RowAttr(inbox->Grid, 1, "REQUESTNO") != request; }));
      DeleteClosed();
    }
    EXPECT_TRUE(inbox->Grid->IsEmpty());
    EXPECT_FALSE(form->LampFlag(m.lamp));
  }
  // The confirmed exchange put the new bond in place of the contract's collateral; the
  // confirmed rollover ended 50004 and made a new contract of quser and tuser, dealt today and
  // not due.
  const exsim::Table t = sim->GetTable("repocontracts");
  // Both are counts of table rows, so they catch a missing result as well as a doubled one.
  int exchanged = 0, renewed = 0;
  for (const auto& r : t.rows) {
    exchanged += t.Value(r, "EXEC_NO") == "50002";
    if (t.Value(r, "EXEC_NO") == "50002") {
      // Either new bond is accepted, as it depends on which declaration stood in the first row and
      // was therefore confirmed.
      EXPECT_TRUE(t.Value(r, "BOND_ID") == "019002" || t.Value(r, "BOND_ID") == "130001") << t.Value(r, "BOND_ID");
    }
    if (t.Value(r, "EXEC_NO") == "50004") EXPECT_EQ(t.Value(r, "STATE"), exsim::contracts::repo_state::RolledOver);
    // The new contract's number is not known beforehand, so it is recognised by its parties:
    // quser's trader code on the repo side and participant 103 on the money side, with 50004
    // itself left out.
    if (t.Value(r, "EXEC_NO") != "50004" && t.Value(r, "B_TRADER") == "T10201" && t.Value(r, "S_COMPANYID") == "103") {
      ++renewed;
      EXPECT_EQ(t.Value(r, "EXEC_DATE"), sim->Clock().TodayIso());
      EXPECT_EQ(t.Value(r, "MATURE_STATUS"), "W");
      // Seven days from the server date 2024-01-02, the term given in the declaration.
      EXPECT_EQ(t.Value(r, "MATURITY_DATE"), "2024-01-09");
    }
  }
  // A single row means that the one new bond stands in for everything the contract had pledged,
  // and that the rejected exchange added nothing.
  EXPECT_EQ(exchanged, 1);
  // Two rollovers were declared and one was rejected, so exactly one new contract may exist.
  EXPECT_EQ(renewed, 1);
}

}  // namespace
