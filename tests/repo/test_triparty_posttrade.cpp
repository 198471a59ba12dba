// The tri-party post-trade managers and entries against the simulator, trader zuser of
// participant 101 logged in: the open contracts of 3147 per operation, the own declarations
// and their cancel, the entries' numbers, checks and requests.
#include <QCoreApplication>
#include <QDate>
#include <QEvent>

#include <cmath>
#include <cstdio>
#include <set>

#include "grid_input.h"
#include "OpenWindow.h"
#include "XmlDom.h"
#include "frmSFMaturityContinueManage.h"
#include "frmSFMaturityContinueManageAdd.h"
#include "frmSFMaturitySettleManage.h"
#include "frmSFMaturitySettleManageAdd.h"
#include "frmSFMaturitySettleQuery.h"
#include "frmSFRelievePledgeManage.h"
#include "frmSFRelievePledgeManageAdd.h"
#include "frmSFTerminationManage.h"
#include "frmSFTerminationManageAdd.h"
#include "BaseData.h"
#include "Controls.h"
#include "Frmsfduplesettlequery.h"
#include "gbk.h"
#include "grid_rows.h"
#include "sfqueries.h"
#include "test_triparty_fixture.h"
#include "trader_input.h"

#include "exchange_reply.h"
#include "tables.h"

namespace {

// Delivers the pending DeferredDelete events at once. A test body does not return to the event
// loop between its steps, so a window that deletes itself later would otherwise still exist when
// the next one is opened under the same key.
void DeleteClosedForms() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Finds the first data row whose EXEC_NO matches. The emptiness test sits in the loop condition,
// so an empty grid gives -1 without a row being read; callers must check the result before they
// read attributes from it.
int RowOf(TXMLGrid* g, const AnsiString& execNo) {
  for (int r = g->FirstDataRow; !g->IsEmpty() && r < g->RowCount(); ++r)
    if (RowAttr(g, r, "EXEC_NO") == execNo) return r;
  return -1;
}

// Adds three helpers to the tri-party window fixture: a filter over the requests the simulator
// received, a builder that turns a contract of the simulator's table into the record text an entry
// loads, and a splitter for the messages the entries send back.
class TriPartyPostTrade : public TriPartyWindowTest {
 protected:
  // The requests whose cmd begins with the command number.
  std::vector<exsim::Request> Queried(const char* command) const {
    // The match is on the start of cmd because a query carries its arguments there:
    // "31471~200~..." is command 3147 followed by its first argument "1". A comparison for
    // equality would miss it.
    std::vector<exsim::Request> out;
    for (const auto& r : sim->TradersRequests())
      if (r.cmd.rfind(command, 0) == 0) out.push_back(r);
    return out;
  }
  // A contract of the scenario as a record of the open-contract query, for the entries.
  AnsiString Contract(const AnsiString& execNo, const AnsiString& dir,
                      const std::vector<std::pair<std::string, AnsiString>>& changes = {}) {
    const exsim::Table t = sim->GetTable("sfcontracts");
    // The row is taken by value, so the changes below shape the record that is returned and leave
    // the simulator's table as it was.
    for (auto row : t.rows) {
      if (t.Value(row, "EXEC_NO") != execNo) continue;
      AnsiString r = "<Record DIR=\"" + dir + "\" ";
      // The changes go in before the attributes are written, so a changed column keeps its place
      // and passes through the same escaping as the others.
      for (const auto& [col, value] : changes) row[t.Column(col)] = value;
      for (size_t i = 0; i < t.columns.size(); ++i) r += t.columns[i] + "=\"" + XmlEscape(row[i]) + "\" ";
      return r + "KEY=\"0\"/>";
    }
    // A contract number that is not in the table marks the test as failed but does not end it; the
    // caller goes on with an empty record.
    ADD_FAILURE() << execNo;
    return "";
  }
  static AnsiString XmlEscape(const AnsiString& v) {
    AnsiString out;
    // Goes character by character, so the ampersand of an entity just written is not escaped
    // again: a"b&c becomes a&quot;b&amp;c. The values stand between double quotes, where an
    // apostrophe or a ">" may stay as it is.
    for (char c : v) out += c == '&' ? "&amp;" : c == '"' ? "&quot;" : c == '<' ? "&lt;" : AnsiString(1, c);
    return out;
  }
  // Splits at "~" and keeps empty fields, so n separators give n + 1 fields: "a~~b" gives three
  // with the middle one empty, and "a~" gives two. An empty message gives one empty field. The
  // field counts asserted below rely on this.
  static std::vector<AnsiString> Fields(const AnsiString& msg) {
    std::vector<AnsiString> out;
    size_t start = 0;
    for (size_t at = msg.find('~'); at != AnsiString::npos; at = msg.find('~', start)) {
      out.push_back(msg.substr(start, at - start));
      start = at + 1;
    }
    out.push_back(msg.substr(start));
    return out;
  }
};

TEST_F(TriPartyPostTrade, EveryManagerListsItsContractsAndCancelsAnOwnDeclaration) {
  // What differs between the four managers. kind and status are the last two arguments of the
  // contract query and also the filter for the expected rows. The members from query to question
  // are null for the settlement manager, which has no grid of own declarations.
  struct Member {
    AnsiString key;
    TWindowCreator create;
    const char *kind, *status, *query, *table, *cancelButton, *cancel, *question;
    bool oldMemo, dblClickCancels, trailingTilde;
    AnsiString entryKey;
  } members[] = {
      {TSFTerminationManage::Key, [] { return static_cast<QWidget*>(new TSFTerminationManage()); }, "5", "W", "3152",
       "sfterminations", "TeThemeButton2", "1186", "是否要撤销该条数据？", false, true, true,
       TSFTerminationManageAdd::Key},
      {TSFMaturityContinueManage::Key, [] { return static_cast<QWidget*>(new TSFMaturityContinueManage()); }, "2",
       "D", "3148", "sfcontinues", "TeButton3", "1178", "是否要撤销该条申报数据？", true, true, false,
       TSFMaturityContinueManageAdd::Key},
      {TSFRelievePledgeManage::Key, [] { return static_cast<QWidget*>(new TSFRelievePledgeManage()); }, "3", "Y",
       "3151", "sfreleases", "TeButton2", "1182", "是否要撤销该条数据？", false, false, true,
       TSFRelievePledgeManageAdd::Key},
      {TSFMaturitySettleManage::Key, [] { return static_cast<QWidget*>(new TSFMaturitySettleManage()); }, "1", "D",
       nullptr, nullptr, nullptr, nullptr, nullptr, false, false, false, TSFMaturitySettleManageAdd::Key},
  };
  for (const Member& m : members) {
    SCOPED_TRACE(m.key);
    // Cleared before the window opens, so the single 3147 asserted below is the one that opening
    // sends, and not one left from the manager before.
    sim->ClearRequests();
    auto* w = qobject_cast<TContractManageForm*>(OpenOrActivateWindow(m.key, m.create, true, false));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(Queried("3147").size(), 1u);
    // For the termination manager this reads "31471~200~101~101~~5~W": the command number runs
    // straight into the first argument, participant 101 stands twice, and kind and status close
    // it.
    EXPECT_EQ(Queried("3147")[0].cmd, AnsiString("31471~200~101~101~~") + m.kind + "~" + m.status);
    const exsim::Table contracts = sim->GetTable("sfcontracts");
    // The expected count is worked out from the simulator's own table, apart from the query: 101
    // is on either side, STATE is empty, the maturity status is the manager's, and OPS leaves the
    // contract open for this kind of operation.
    int expected = 0;
    for (const auto& row : contracts.rows)
      expected += (contracts.Value(row, "B_COMPANYID") == "101" || contracts.Value(row, "S_COMPANYID") == "101") &&
                  contracts.Value(row, "STATE").empty() && contracts.Value(row, "MATURE_STATUS") == m.status &&
                  exsim::ContractOpenFor(contracts.Value(row, "OPS"), m.kind);
    // Guards the comparison after it. With no contract, or a single one, a manager that filters
    // wrongly could still show the right number.
    ASSERT_GT(expected, 1);
    ASSERT_EQ(DataRows(w->Grid), expected);
    // The rows carry their fields at their places: DIR the own side, OLDMEMO only in the
    // rollover's 38, OPERATE_TYPE last; the grid shows the captions.
    const int row = m.status == AnsiString("D") ? RowOf(w->Grid, "91004") : RowOf(w->Grid, m.status == AnsiString("W") ? "91002" : "91006");
    ASSERT_GT(row, 0);
    // In the contracts picked here 102 is the buying side, as the next check shows, so the own
    // side of 101 must read "S".
    EXPECT_EQ(RowAttr(w->Grid, row, "DIR"), "S");
    EXPECT_EQ(RowAttr(w->Grid, row, "B_COMPANYID"), "102");
    EXPECT_EQ(RowAttr(w->Grid, row, "OPERATE_TYPE"), "0");
    // A manager without the old memo must answer "?" for the attribute, which is told apart from a
    // memo that is present but empty.
    EXPECT_EQ(RowAttr(w->Grid, row, "OLDMEMO"), m.oldMemo ? AnsiString("原补充约定") : AnsiString("?"));
    EXPECT_EQ(RowAttr(w->Grid, row, "INFO").back(), '*');

    // A double click on a contract opens the entry under its key with that contract.
    ASSERT_TRUE(w->SelectKey(RowAttr(w->Grid, row, "KEY")));
    // The row was selected by its KEY first; the double click then has to hand over that same
    // contract, which the entry's EXEC_NO proves below.
    gridinput::DoubleClickCell(w->Grid, 1, row);
    auto* entry = qobject_cast<TSFPostTradeEntry*>(WindowManager->GetWindow(m.entryKey));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Attr("EXEC_NO"), RowAttr(w->Grid, row, "EXEC_NO"));
    EXPECT_TRUE(entry->btn_commit->isEnabled());
    // The entry is closed and really deleted before the manager is used further, so it cannot be
    // found again in a later round.
    entry->close();
    DeleteClosedForms();

    if (m.table) {
      EXPECT_EQ(Sent(m.query)[0].cmd, m.query);
      ASSERT_GE(DataRows(w->Grid2), 31);
      // The handler is tested for being set at all: the termination and rollover managers cancel
      // on a double click in the lower grid, while the release manager has no handler there.
      EXPECT_EQ(static_cast<bool>(w->Grid2->OnDblClick), m.dblClickCancels);
      // The second row serves for the refused cancel and the first row, further down, for the one
      // that goes through, so the selection has to be made anew in between.
      ASSERT_TRUE(w->SelectDeclaration(RowAttr(w->Grid2, w->Grid2->FirstDataRow + 1, "SB_NO")));
      (*quiet)->Clear();
      (*quiet)->SetAnswer(MessageCancel);
      w->Button(m.cancelButton)->click();
      ASSERT_EQ((*quiet)->Boxes().size(), 1u);
      EXPECT_EQ((*quiet)->Boxes()[0].text, m.question);
      EXPECT_TRUE(Sent(m.cancel).empty());
      ASSERT_TRUE(w->SelectDeclaration(RowAttr(w->Grid2, w->Grid2->FirstDataRow, "SB_NO")));
      const AnsiString number = RowAttr(w->Grid2, w->Grid2->SelectedRow, "SB_NO");
      // A snapshot from before the click. The status decides what to expect, and after a
      // successful cancel the table would already show the new one.
      const exsim::Table before = sim->GetTable(m.table);
      AnsiString status;
      for (const auto& r : before.rows)
        if (before.Value(r, "SB_NO") == number) status = before.Value(r, "SB_STATUS");
      (*quiet)->SetAnswer(MessageOk);
      w->Button(m.cancelButton)->click();
      ASSERT_EQ(Sent(m.cancel).size(), 1u);
      // The message is the bare declaration number. Termination and release close it with a "~",
      // the rollover does not.
      EXPECT_EQ(Sent(m.cancel)[0].msg, number + (m.trailingTilde ? "~" : ""));
      // A declaration at "0" is expected to move to "3" and to bring the success box. For one at
      // another status the test stops at the request that was sent.
      if (status == "0") {
        EXPECT_EQ((*quiet)->Boxes().back().text, "撤销成功！");
        EXPECT_EQ(Queried("3147").size(), 2u);  // both grids reloaded
        const exsim::Table t = sim->GetTable(m.table);
        for (const auto& r : t.rows)
          if (t.Value(r, "SB_NO") == number) { EXPECT_EQ(t.Value(r, "SB_STATUS"), "3"); }
      }
      // An empty own-declaration reply empties the lower grid.
      ScopedReply none(*sim, m.query, "");
      // The replaced reply is a local of this block, so it covers this refresh and is gone before
      // the contract grid is tested below.
      w->RefreshData();
      EXPECT_TRUE(w->Grid2->IsEmpty());
    } else {
      EXPECT_EQ(w->Grid2, nullptr);
    }
    // A reply of the count header alone empties the contract grid.
    {
      // The inner braces bound the life of the replaced reply, so closing the window and the next
      // round of the loop see the simulator's normal answers again.
      ScopedReply none(*sim, "3147", exsim::Pad10(0));
      w->RefreshData();
      EXPECT_TRUE(w->Grid->IsEmpty());
    }
    w->close();
    DeleteClosedForms();
  }
}

TEST_F(TriPartyPostTrade, TheTerminationEntryWorksOutItsInterestAndChecksItsRate) {
  auto* w = Make<TSFTerminationManageAdd>();
  // The simulator's day is 2024-01-02, and the interest is amount * rate / 100 * days / 365. For
  // 1000000 at 2.5 over 7 days that is 479.45; at 3.65 over 10 days it is 1000 exactly, shown
  // without decimals.
  struct Case {
    const char *dealDate, *rate, *interest, *settle;
  } cases[] = {
      {"2023-12-26", "2.5", "479.45", "1000479.45"},  // 7 days
      {"2023-12-23", "3.65", "1000", "1001000"},      // 10 days
      {"2024-01-02", "2.5", "", ""},                  // dealt today: no days, no interest: refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dealDate);
    // One contract serves the three cases; only its EXEC_DATE is changed, which moves the number
    // of days held and leaves the amount alone.
    w->LoadRecord(Contract("91001", "B", {{"EXEC_DATE", c.dealDate}}));
    w->edtPurchaseRate->SetText(c.rate);
    // Setting the text does not leave the field, and the interest is worked out when it is left,
    // so the exit handler is called by hand.
    w->edtPurchaseRateExit(w->edtPurchaseRate);
    EXPECT_EQ(w->edtInterest->Text(), c.interest);
    EXPECT_EQ(w->edtActualSettleAmount->Text(), c.settle);
    sim->ClearRequests();
    (*quiet)->Clear();
    if (!*c.interest) {
      // the exchange takes no termination without its interest and amount: its refusal shown
      EXPECT_TRUE(traderinput::Click(w->btn_commit));
      // The entry does not hold the request back when the interest is missing: it goes out once,
      // and the refusal comes from the simulated exchange.
      EXPECT_EQ(Sent("1185").size(), 1u);
      EXPECT_FALSE(LastBox().empty());
      // A refused entry stays open, so no new window is made here. This is the last case, and the
      // checks after the loop go on with the same window.
      continue;
    }
    EXPECT_TRUE(traderinput::Click(w->btn_commit));
    ASSERT_EQ(Sent("1185").size(), 1u) << LastBox();
    const auto f = Fields(Sent("1185")[0].msg);
    ASSERT_EQ(f.size(), 17u);
    const AnsiString days = AnsiString(c.interest).empty() ? "" : std::string(c.dealDate) == "2023-12-26" ? "7" : "10";
    // Drops the dashes from the date: the pieces at 0, 5 and 8 turn "2023-12-26" into "20231226".
    EXPECT_EQ(f[0], AnsiString(c.dealDate).substr(0, 4) + AnsiString(c.dealDate).substr(5, 2) + AnsiString(c.dealDate).substr(8, 2));
    EXPECT_EQ(f[1], "91001");
    EXPECT_EQ(f[2], c.settle);
    EXPECT_EQ(f[3], "T10201");
    EXPECT_EQ(f[4], "B");
    EXPECT_EQ(f[5], "A101000001");
    EXPECT_EQ(f[6], "11001");
    EXPECT_EQ(f[7], "2");
    EXPECT_EQ(f[8], "01,03,");
    EXPECT_EQ(f[10], "20240102");
    EXPECT_EQ(f[11], days);
    EXPECT_EQ(f[12], days);
    EXPECT_EQ(f[13], c.rate);
    EXPECT_EQ(f[14], c.interest);
    // Joining the last two fields checks with one comparison that both are empty.
    EXPECT_EQ(f[15] + f[16], "");
    EXPECT_EQ(LastBox(), "提前终止申报成功！");
    w = Make<TSFTerminationManageAdd>();  // the window closed after the send
  }
  // Loads the contract again without a changed date, so the checks below do not run on the case of
  // zero days.
  w->LoadRecord(Contract("91001", "B"));
  // The limit of 24 is itself allowed and 24.001 is not. "1234" also has too many integer digits
  // but gets the message about the limit, so the limit is tested before the digits. An empty
  // message means that Check raised no box.
  struct Rate {
    const char *rate, *message;
  } rates[] = {{"24", ""},
               {"0.001", ""},
               {"24.001", "提前终止回购利率不允许大于24%"},
               {"1234", "提前终止回购利率不允许大于24%"},
               {"0", "提前终止回购利率不能为0"},
               {"-1", "提前终止回购利率不正确,必须大于0"},
               {"1.2345", "提前终止回购利率最大支持3位整数和3位小数"},
               {"", "请输入回购利率"}};
  for (const Rate& r : rates) {
    w->edtPurchaseRate->SetText(r.rate);
    EXPECT_EQ(Refusal([&] { w->Check(); }), r.message) << r.rate;
  }
  // A code is one capital letter and five digits. Each wrong code breaks one of these rules: five
  // characters in "T1020", a leading digit in "110201", a letter among the last five in "A1B345".
  struct Trader {
    const char *code, *message;
  } traders[] = {{"T1020", "对手方交易员必须为6位"}, {"110201", "对手方交易员第一位必须为大写字母"},
                 {"A1B345", "对手方交易员后5位必须是数字"}, {"", "请输入对手方交易员"}};
  // The last rate tried was empty, and its refusal would hide those of the trader code; a valid
  // rate lets Check get as far as the trader.
  w->edtPurchaseRate->SetText("2.5");
  for (const Trader& t : traders) {
    w->edtOppTrade->SetText(t.code);
    EXPECT_EQ(Refusal([&] { w->Check(); }), t.message) << t.code;
  }
  // Above 10 % the question comes first; Cancel sends nothing.
  w->edtOppTrade->SetText("T10201");
  // Check let 24 pass without a box above, so this question belongs to the commit and not to
  // Check.
  w->edtPurchaseRate->SetText("10.5");
  sim->ClearRequests();
  (*quiet)->SetAnswer(MessageCancel);
  EXPECT_TRUE(traderinput::Click(w->btn_commit));
  EXPECT_EQ(LastBox(), "提前终止回购利率大于10%, 您确定要申报吗？");
  EXPECT_TRUE(Sent("1185").empty());
}

TEST_F(TriPartyPostTrade, TheRolloverEntryChainsItsTermsAndRefusesMoreThanTheContract) {
  auto* w = Make<TSFMaturityContinueManageAdd>();
  // The new terms are proposed from the simulator's day, 2024-01-02, with a term of one day; the
  // maturity, the settlement date and the days held follow from these two.
  w->LoadRecord(Contract("91003", "B"));
  EXPECT_EQ(w->edtNDeadline->Text(), "1");
  EXPECT_EQ(w->edtDealDate->Date(), QDate(2024, 1, 2));
  EXPECT_EQ(w->edtNMaturityDate->Date(), QDate(2024, 1, 3));
  EXPECT_EQ(w->dtEndDate->Date(), QDate(2024, 1, 3));
  EXPECT_EQ(w->edtNTakeDate->Text(), "1");
  EXPECT_EQ(FromGbk(w->addMemo->Text()), u"到期可续做一次");
  EXPECT_EQ(w->edtCompany->Text(), w->Attr("B_COMPANY"));
  w->edtNRate->SetText("2.5");
  w->edtNFirstSettle->SetText("1000000");
  // One day on 1000000 at 2.5 % is 1000000 * 0.025 / 365 = 68.49; the new maturity amount adds
  // this to the principal.
  w->CalcInterest();
  EXPECT_EQ(w->edtNInterest->Text(), "68.49");
  EXPECT_EQ(w->edtNMaturitySettle->Text(), "1000068.49");
  // The term 10 moves the dates and the days; a term out of range empties them.
  w->edtNDeadline->SetText("10");
  // Here the text alone is set, with no exit handler and no CalcInterest: a change of the term
  // must carry through to the dates, the days and the interest by itself. Ten days give 684.93.
  EXPECT_EQ(w->edtNMaturityDate->Date(), QDate(2024, 1, 12));
  EXPECT_EQ(w->edtNTakeDate->Text(), "10");
  EXPECT_EQ(w->edtNInterest->Text(), "684.93");
  // The refusal comes while the text is being set, so SetText itself is wrapped and not a later
  // Check.
  EXPECT_EQ(Refusal([&] { w->edtNDeadline->SetText("366"); }), "回购期限不正确");
  EXPECT_EQ(w->edtNTakeDate->Text(), "");
  // After the bad term Check stops at the days that were emptied by it, and its message speaks of
  // those days and not of the term.
  EXPECT_EQ(Refusal([&] { w->Check(); }), "续做实际占款天数为空");
  // Brings back a valid term, without which the refusal about the days would come in place of
  // those about the amount.
  w->edtNDeadline->SetText("1");
  // The contract's own amount is the ceiling and is allowed; one cent more is not. Three decimals
  // are refused, and thousands separators make the text no number, which the message quotes as it
  // was typed.
  struct Amount {
    const char *amount, *message;
  } amounts[] = {{"1000000", ""},
                 {"1000000.01", "续做金额不能大于原成交金额！"},
                 {"100.125", "续做金额最大支持12位整数和2位小数"},
                 {"1,000,000", "续做金额1,000,000不是正确的数值！"}};
  for (const Amount& a : amounts) {
    w->edtNFirstSettle->SetText(a.amount);
    EXPECT_EQ(Refusal([&] { w->Check(); }), a.message) << a.amount;
  }
  // The last amount tried could not be read as a number, so a valid one is set and the interest
  // worked out again before the commit.
  w->edtNFirstSettle->SetText("1000000");
  w->CalcInterest();
  sim->ClearRequests();
  (*quiet)->Clear();
  EXPECT_TRUE(traderinput::Click(w->btn_commit));
  ASSERT_EQ(Sent("1177").size(), 1u) << LastBox();
  const auto f = Fields(Sent("1177")[0].msg);
  ASSERT_EQ(f.size(), 22u);
  // Old and new terms stand side by side: "479.45" is the interest of the contract over its 7 days
  // from 2023-12-26, "68.49" that of the new single day. The last two fields are empty but still
  // have to be there.
  const std::vector<AnsiString> expected = {"20231226", "91003", "B", "2.5", "1", "T10201", "A101000001", "11001",
                                            "20240102", "20240103", "20240103", "1", "1000000", "1000068.49",
                                            "68.49", "479.45", "N", "1", "01,", "到期可续做一次", "", ""};
  // The position printed on a failure counts from one, while the vector counts from zero.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(f[i], expected[i]) << i + 1;
  EXPECT_EQ(LastBox(), "续做申报成功！");
  // The counterparty's inbox record: 29 fields of kind "D".
  const exsim::Table t = sim->GetTable("sfcontinues");
  // The declaration just sent is looked for in the last row of the table.
  EXPECT_EQ(t.Value(t.rows.back(), "CP_TRADER"), "T10201");
}

TEST_F(TriPartyPostTrade, TheRepurchaseAndReleaseEntriesSendTheirSideAndBaskets) {
  // The repurchase is always sent for the repo side; its pledged bonds are numbered on.
  auto* settle = Make<TSFMaturitySettleManageAdd>();
  settle->LoadRecord(Contract("91004", "S"));
  EXPECT_EQ(settle->edtOppTrader->Text(), "T10201");
  ASSERT_EQ(DataRows(settle->XMLGrid1), 2);
  // The number of the first pledged bond is kept as a base, since the count runs on across loads
  // and its absolute value is of no interest to the test.
  const int first = std::stoi(RowAttr(settle->XMLGrid1, settle->XMLGrid1->FirstDataRow, "NO"));
  settle->LoadRecord(Contract("91004", "S", {{"BASKET", "01,03"}}));
  // The first load numbered two bonds, so the first bond of the second load must continue at first
  // + 2.
  EXPECT_EQ(std::stoi(RowAttr(settle->XMLGrid1, settle->XMLGrid1->FirstDataRow, "NO")), first + 2);
  // The list "01,03" has no comma after its last code. The count is then 1 and the third box stays
  // clear, while the request below still carries the text "01,03" whole, after that count.
  EXPECT_EQ(settle->BasketCount(), 1);
  EXPECT_TRUE(settle->Baskets->Boxes[0]->Checked());
  EXPECT_FALSE(settle->Baskets->Boxes[2]->Checked());
  sim->ClearRequests();
  EXPECT_TRUE(traderinput::Click(settle->btn_commit));
  ASSERT_EQ(Sent("1176").size(), 1u) << LastBox();
  // The record was loaded with DIR "S", yet the fifth field is "B", and the account and the unit
  // are those of participant 102 on the buying side.
  EXPECT_EQ(Sent("1176")[0].msg, "20231219~91004~3003221.92~T10201~B~B102000001~12001~1~01,03~~~");

  // The release sends the own side's account and unit by direction.
  struct Side {
    // Participant 101 is on the repo side in 91005 and on the other side in 91006. Account, unit
    // and counterparty come out the same in both although the contract holds them on opposite
    // sides.
    const char *execNo, *dir, *account, *unit, *opp;
  } sides[] = {{"91005", "B", "A101000001", "11001", "T10201"}, {"91006", "S", "A101000001", "11001", "T10201"}};
  for (const Side& s : sides) {
    SCOPED_TRACE(s.execNo);
    auto* w = Make<TSFRelievePledgeManageAdd>();
    w->LoadRecord(Contract(s.execNo, s.dir));
    EXPECT_EQ(w->edtOppTrade->Text(), s.opp);
    EXPECT_EQ(w->dtDealDate->Date(), QDate(2024, 1, 2));
    sim->ClearRequests();
    (*quiet)->Clear();
    EXPECT_TRUE(traderinput::Click(w->btn_commit));
    ASSERT_EQ(Sent("1181").size(), 1u) << LastBox();
    const auto f = Fields(Sent("1181")[0].msg);
    ASSERT_EQ(f.size(), 12u);
    EXPECT_EQ(f[1], s.execNo);
    EXPECT_EQ(f[4], s.dir);
    EXPECT_EQ(f[5], s.account);
    EXPECT_EQ(f[6], s.unit);
    EXPECT_EQ(LastBox(), "申报成功！");
  }
  // An unknown direction shows no side and sends the direction field empty, the later
  // fields at their places; the own unit is then missing.
  auto* w = Make<TSFRelievePledgeManageAdd>();
  w->LoadRecord(Contract("91005", "X"));
  EXPECT_EQ(w->edtDir->Text(), "");
  // With no side known the counterparty's trader is missing, and that is refused first; once it is
  // typed in, the missing unit comes up. Check tests the trader before the unit.
  EXPECT_EQ(Refusal([&] { w->Check(); }), "请输入对手方交易员代码");
  w->edtOppTrade->SetText("T10201");
  EXPECT_EQ(Refusal([&] { w->Check(); }), "交易单元不能为空！");
}

// The maturity repurchase of a contract due today settles it at once: its declaration stands
// confirmed and the settlement results show the repurchase; one of a contract not yet due waits
// for its maturity day and settles nothing yet.
TEST_F(TriPartyPostTrade, ARepurchaseDueTodaySettlesAndAnotherWaits) {
  struct Case {
    const char *execNo, *status;
    bool settled;
  } cases[] = {{"91003", "1", true}, {"91007", "0", false}};
  // The day is taken from the simulator's clock and not from the machine, because the declarations
  // are dated by the simulated exchange.
  const QDate today = QDate::fromString(QString::fromStdString(sim->Clock().TodayIso()), QStringLiteral("yyyy-MM-dd"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.execNo);
    auto* entry = Make<TSFMaturitySettleManageAdd>();
    entry->LoadRecord(Contract(c.execNo, "B"));
    (*quiet)->Clear();
    entry->btn_commit->click();
    ASSERT_EQ(LastBox(), "确认申报成功！");
    // The commit closes the entry; its deletion is carried out before the query windows are made.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* declarations = Make<TSFMaturitySettleQuery>();
    for (const char* name : {"DATE_START", "DATE_END"}) declarations->Conditions->Date(name)->SetDate(today);
    TbsSkinComboBox* status = declarations->Conditions->Combo("STATUS");
    // The status is chosen by the caption the dictionary gives for its code. Since the query
    // filters by it, finding the contract in the result also proves that the declaration has this
    // status.
    status->SetItemIndex(status->Items.IndexOf(BaseData().GetCaption("HG_ORDER_STATUS", c.status, "")));
    declarations->QueryButton->click();
    EXPECT_GE(gridinput::RowOfField(declarations->Grid, "OLD_TRADE_NO", c.execNo), 0);
    auto* results = Make<TSFDupleSettleQueryForm>();
    for (const char* name : {"DATE_START", "DATE_END"}) results->Conditions->Date(name)->SetDate(today);
    TbsSkinComboBox* type = results->Conditions->Combo("bsType");
    type->SetItemIndex(type->Items.IndexOf("到期购回"));
    results->QueryButton->click();
    // An empty grid is not searched but counts as not found, which is the outcome expected for
    // 91007.
    const int row = results->Grid->IsEmpty() ? -1 : gridinput::RowOfField(results->Grid, "EXCENO", c.execNo);
    EXPECT_EQ(row >= 0, c.settled);
    // The settled amount is the principal of 1000000 with the 479.45 of interest; it is read only
    // when there is a row.
    if (row >= 0) EXPECT_EQ(RowAttr(results->Grid, row, "ZHGSUM"), "1000479.45");
  }
}

}  // namespace

// zuser's rollover declarations that the scenario states, as his rollover manager lists them:
// each new interest is its new amount at its new rate for its days held, and its maturity
// amount the amount and the interest; the declarations differ in their terms.
TEST_F(TriPartyPostTrade, TheScenariosRolloverDeclarationsReadTheirInterestFromTheirTerms) {
  auto* w = qobject_cast<TContractManageForm*>(OpenOrActivateWindow(
      TSFMaturityContinueManage::Key, [] { return static_cast<QWidget*>(new TSFMaturityContinueManage()); }, true,
      false));
  ASSERT_NE(w, nullptr);
  ASSERT_GE(DataRows(w->Grid2), 2);
  auto yuan = [](double v) {
    char buf[32];
    // Rounds to whole cents before printing, so that two decimals are printed from a value already
    // settled: 68.4931 becomes 6849 cents and then "68.49".
    std::snprintf(buf, sizeof buf, "%.2f", std::round(v * 100.0) / 100.0);
    return AnsiString(buf);
  };
  auto day = [](const AnsiString& iso) { return QDate::fromString(QString::fromStdString(iso), QStringLiteral("yyyy-MM-dd")); };
  std::set<AnsiString> terms;
  int waiting = 0;
  for (int r = w->Grid2->FirstDataRow; r < w->Grid2->RowCount(); ++r) {
    const AnsiString d = w->Grid2->RowRecord(r);
    auto v = [&](const char* name) { return GetRootAttribute(d, name, ""); };
    SCOPED_TRACE(v("SB_NO"));
    const double amount = std::atof(v("NHG_CHENGJIAO").c_str()), rate = std::atof(v("NHG_RATE").c_str());
    const long days = std::atol(v("NTAKE_DATE").c_str());
    // Term and days held are checked apart: the term runs from the new deal date to the end date,
    // the days held from the same day to the settlement date, which may be another.
    EXPECT_EQ(day(v("NEXEC_DATE")).daysTo(day(v("NEND_DATE"))), std::atol(v("NHG_TERM").c_str()));
    EXPECT_EQ(day(v("NEXEC_DATE")).daysTo(day(v("NSETTLE_DATE"))), days);
    const AnsiString interest = yuan(amount * rate / 100.0 * days / 365.0);
    EXPECT_EQ(v("INTEREST"), interest);
    // The interest is added as rounded to the cent and not as the raw product, because the
    // maturity amount must agree with the interest that is shown.
    EXPECT_EQ(v("NSETTLE_AMOUNT"), yuan(amount + std::atof(interest.c_str())));
    terms.insert(v("NHG_RATE") + "/" + v("NHG_TERM"));
    waiting += v("SB_STATUS") == "0";
  }
  // These two keep the scenario useful: at least one declaration still stands at "0", and at least
  // two differ in rate or term.
  EXPECT_GT(waiting, 0);
  EXPECT_GT(terms.size(), 1u);
  w->close();
  DeleteClosedForms();
}
