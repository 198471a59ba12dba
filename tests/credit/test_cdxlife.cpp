// The lifecycle of the open CDX contracts: the three managers (CDXTERMINAL, CDXEVENT,
// CDXSETTLE), the contract panel, the early-termination and close-out entries and their
// confirmation windows, against the simulator.
#include <QPointer>

#include "Frmcdxlifecycleconfirm.h"
#include "Frmcdxlifecyclemanage.h"
#include "Frmcdxsettleadd.h"
#include "Frmcdxterminalinput.h"
#include "HttpParameter.h"
#include "OpenWindow.h"
#include "WindowManager.h"
#include "baseForm.h"
#include "credit_fixture_cds.h"
#include "post_as.h"

namespace {

// Adds to the CDS fixture what these tests share: opening windows by key, reading a grid column,
// writing a record by hand and the server's day as sent.
class CdxLifecycle : public CdsTest {
 protected:
  // Windows that a test left open go first, while the base fixture is still up. A key with no
  // window gives null and is passed over, and so is a missing WindowManager.
  void TearDown() override {
    for (const AnsiString& key : {TCDXTerminationManage::Key, TCDXEventSettleManage::Key, TCDXSettleManage::Key,
                                  TCDXTerminalInputForm::Key, TCDXSettleAddForm::Key, TCDXTerminalConfirm::Key,
                                  TCDXSettleConfirm::Key})
      if (QWidget* w = WindowManager ? WindowManager->GetWindow(key) : nullptr) delete w;
    CdsTest::TearDown();
  }
  // Goes through the window manager, so a window already open under the key is activated and
  // returned instead of a second one. The result is null if the window under that key is of
  // another class.
  template <class W>
  static W* Open(const AnsiString& key) {
    return qobject_cast<W*>(OpenOrActivateWindow(key, [] { return static_cast<QWidget*>(new W()); }, true, false));
  }
  // The values of one attribute over all data rows, sorted as text. Tests can compare them with a
  // fixed list whatever the grid's order, but cannot learn the row order from them.
  static std::vector<AnsiString> Attrs(TXMLGrid* g, const AnsiString& name) {
    std::vector<AnsiString> out;
    // An empty grid is answered before the loop, so the callers get an empty list and no row is
    // read.
    if (g->IsEmpty()) return out;
    for (int r = g->FirstDataRow; r < g->RowCount(); ++r) out.push_back(RowAttr(g, r, name));
    std::sort(out.begin(), out.end());
    return out;
  }
  // A record text of the given attributes.
  static AnsiString Record(const std::vector<std::pair<AnsiString, AnsiString>>& attrs) {
    // The values go in unescaped, so callers must not pass any with quotes or markup characters.
    AnsiString r = "<Record ";
    for (const auto& [k, v] : attrs) r += k + "=\"" + v + "\" ";
    return r + "/>";
  }
  // Taken from the server's date and not the computer's clock, in the form without dashes that the
  // requests use.
  static AnsiString Today() { return CdsDay(CdsDate(ServerDate)); }
};

// Runs the three managers through one sequence: list, withdraw, refused withdrawal, no selection,
// odd replies. They share TContractManageForm and differ in their commands, field counts and
// declarations.
TEST_F(CdxLifecycle, TheManagersListContractsAndOwnDeclarationsAndCancelThem) {
  struct Case {
    // A factory and not a window, because each manager has to be created under the simulator
    // started for its own case.
    std::function<TContractManageForm*()> make;
    const char *query, *cancel, *table;
    int fields;
    std::vector<AnsiString> own;
    const char* label;
  } cases[] = {
      {[] { return new TCDXTerminationManage(); }, "3215", "1275", "cdxterminations", 53, {"700001", "700002"},
       "列表中为提前终止申报"},
      {[] { return new TCDXEventSettleManage(); }, "3216", "1279", "cdxeventsettles", 53, {"710001"},
       "列表中为信用事件申报"},
      {[] { return new TCDXSettleManage(); }, "3217", "1283", "cdxsettlements", 49, {"720001"}, "列表中为合约了结申报"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    // Created directly and not under its key; the unique_ptr owns it and must release it before
    // the simulator is restarted.
    std::unique_ptr<TContractManageForm> w(c.make());
    w->RefreshData();
    ASSERT_FALSE(SentWith("3218").empty());
    EXPECT_EQ(SentWith("3218").back().cmd, "32181~200~101~101~1~W");
    // the participant's open contracts, also the one another own trader made and those of its
    // two traders with the scenario's counterparty firm
    EXPECT_EQ(Attrs(w->Grid, "EXEC_NO"), (std::vector<AnsiString>{"000123", "200001", "200002", "200004", "220101",
                                                                   "220102", "220111", "220112", "220121", "220122"}));
    // Gives back the record of the selected row, so the attributes can be read from it. The
    // contract text contains markup and both kinds of quotes, which must survive the way into the
    // record.
    const AnsiString quoted = SelectContract(*w, "200001");
    EXPECT_EQ(GetRootAttribute(quoted, "CONTRACT", ""), "履约保障&补充<条款>\"甲\"'");
    EXPECT_EQ(GetRootAttribute(quoted, "DIR", ""), "S");
    EXPECT_EQ(Attrs(w->Grid2, "SB_NO"), c.own);

    // Cancel: Cancel sends nothing, OK sends SB_NO~ and refreshes.
    ASSERT_TRUE(w->SelectDeclaration(c.own[0]));
    (*boxes)->SetAnswer(MessageCancel);
    // The answer set just before decides the confirmation box: with Cancel nothing may reach the
    // exchange, and the row stays for the second try.
    w->CancelDeclaration();
    EXPECT_TRUE(Sent(c.cancel).empty());
    (*boxes)->SetAnswer(MessageOk);
    (*boxes)->Clear();
    // Counted before the withdrawal, so the check below can demand exactly one further contract
    // query, that is, a single refresh.
    const size_t contracts = SentWith("3218").size();
    w->CancelDeclaration();
    ASSERT_EQ(Sent(c.cancel).size(), 1u);
    EXPECT_EQ(Sent(c.cancel)[0].msg, c.own[0] + "~");
    EXPECT_EQ((*boxes)->Boxes()[0].text, "是否要撤销该条数据？");
    EXPECT_EQ(LastBox(), "撤销成功！");
    EXPECT_EQ(SentWith("3218").size(), contracts + 1);
    // Only the first manager has a second declaration, 700002, so the refused withdrawal below is
    // exercised there; for the other two this list is empty.
    const std::vector<AnsiString> left = Attrs(w->Grid2, "SB_NO");
    EXPECT_EQ(std::find(left.begin(), left.end(), c.own[0]), left.end());
    // a declaration withdrawn meanwhile from another terminal of zuser: the exchange's refusal,
    // the row stays
    if (!left.empty()) {
      ASSERT_TRUE(w->SelectDeclaration(left[0]));
      // Withdrawn through another session, so this window is not told and its grid still shows the
      // row as open.
      ASSERT_EQ(PostAs(*sim, sim->OpenSession("zuser"), c.cancel, left[0] + "~"), "");
      EXPECT_EQ(Refusal([&] { w->CancelDeclaration(); }), "申报不存在或不允许撤销");
      // Selecting it again succeeds, which shows that a refused withdrawal neither removes the row
      // nor refreshes the list.
      EXPECT_TRUE(w->SelectDeclaration(left[0]));
    }
    // With no row left there is no selection, and the request has to stop at a message before any
    // confirmation.
    w->Grid2->Clear();
    (*boxes)->Clear();
    w->CancelDeclaration();
    EXPECT_EQ(LastBox(), "请选择一条申报数据！");

    // The own declarations as the server sends them: a record of another field count and the
    // second of two with one SB_NO are dropped; values show as typed, trimmed.
    auto record = [&](const AnsiString& sbNo, int n, const AnsiString& second) {
      std::vector<AnsiString> f(static_cast<size_t>(n));
      f[0] = sbNo, f[1] = second;
      AnsiString out;
      for (size_t i = 0; i < f.size(); ++i) out += (i ? "~" : "") + f[i];
      return out;
    };
    // Of the five rows two survive. The second "1" is a duplicate, "2" has a field too many and
    // "3" one too few, while the closing "^" adds no row. That leaves "1" and "4".
    const AnsiString canned = record("1", c.fields, " A&<'\"> ") + "^" + record("1", c.fields, "second") + "^" +
                              record("2", c.fields + 1, "") + "^" + record("3", c.fields - 1, "") + "^" +
                              record("4", c.fields, "") + "^";
    sim->RegisterCommand(c.query, [canned](exsim::Call&) { return exsim::Reply::Text(canned); }, "QueryServlet");
    w->RefreshData();
    EXPECT_EQ(Attrs(w->Grid2, "SB_NO"), (std::vector<AnsiString>{"1", "4"}));
    ASSERT_TRUE(w->SelectDeclaration("1"));
    // The second field arrives as SB_DATE with its outer blanks gone. It is the text of the first
    // "1", so the earlier of two rows with the same number wins.
    EXPECT_EQ(GetRootAttribute(w->SelectedDeclaration(), "SB_DATE", ""), "A&<'\">");

    // No contract: 申报 opens nothing.
    ExpectNoContractOpensNothing(*w, "3218");
    // The window goes before Start() replaces the simulator it talks to. The restart also brings
    // back the withdrawn declarations and the replaced commands for the next case.
    w.reset();
    Start("zuser");
  }
}

// The contract reply starts with a ten-digit count that runs straight into the first row. KEY
// numbers the rows from 0 by their place in the reply, independent of the deal number.
TEST_F(CdxLifecycle, TheContractReplyBecomesRecordsKeyedByTheirPlace) {
  TCDXTerminationManage w;
  // From the third field on, each field holds its own position, so a wrongly assigned attribute
  // shows which field it was read from.
  auto row = [](const AnsiString& execNo, int n) {
    AnsiString r = "2024-01-01~" + execNo;
    for (int i = 2; i < n; ++i) r += "~" + std::to_string(i + 1);
    return r;
  };
  // A count of zero gives no rows, with or without a line break after it, and so does a text
  // without the count. The row of 90 fields is accepted in spite of its surplus.
  struct Case {
    AnsiString reply;
    std::vector<AnsiString> keys, execNos;
  } cases[] = {
      {"0000000000", {}, {}},
      {"0000000000\r\n", {}, {}},
      {"abc", {}, {}},
      {"0000000002" + row("7", 86) + "^" + row("8", 86), {"0", "1"}, {"7", "8"}},
      {"0000000001" + row("9", 90), {"0"}, {"9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    // The case is captured by value, because the handler stays registered after the loop variable
    // is gone.
    sim->RegisterCommand("3218", [c](exsim::Call&) { return exsim::Reply::Text(c.reply); }, "QueryServlet");
    w.RefreshData();
    EXPECT_EQ(Attrs(w.Grid, "KEY"), c.keys);
    EXPECT_EQ(Attrs(w.Grid, "EXEC_NO"), c.execNos);
  }
  // the 86th field is the last read; an escaped value comes back as sent
  const AnsiString last = RowAttr(w.Grid, w.Grid->FirstDataRow, "SPRODUCT_YN");
  // The grid still holds the last case, the row of 90 fields. Field 86 is read as "86", and the
  // four fields behind it are ignored.
  EXPECT_EQ(last, "86");
  // Three values with two separators between them and 83 more make 85 separators, hence exactly 86
  // fields, all but the first three empty.
  sim->RegisterCommand(
      "3218", [](exsim::Call&) { return exsim::Reply::Text("0000000001a&b~<1>~'\"" + std::string(83, '~')); },
      "QueryServlet");
  w.RefreshData();
  EXPECT_EQ(RowAttr(w.Grid, w.Grid->FirstDataRow, "EXEC_DATE"), "a&b");
  EXPECT_EQ(RowAttr(w.Grid, w.Grid->FirstDataRow, "EXEC_NO"), "<1>");
  EXPECT_EQ(RowAttr(w.Grid, w.Grid->FirstDataRow, "BTRADER"), "'\"");
}

// Follows a termination from the manager's selected row to the entry, through the local refusals
// and one by the exchange, to the accepted request and the manager's refresh. It then repeats the
// success without a manager.
TEST_F(CdxLifecycle, TheEarlyTerminationIsDeclaredOnTheSelectedContract) {
  // Opened under its key, as the entry's success has to reach it for the refresh checked further
  // down.
  auto* manager = Open<TCDXTerminationManage>(TCDXTerminationManage::Key);
  ASSERT_NE(manager, nullptr);
  Press(manager, "TeButton1");  // 刷新
  SelectContract(*manager, "000123");
  Press(manager, "TeThemeButton1");  // 申报
  QPointer<TCDXTerminalInputForm> e =
      qobject_cast<TCDXTerminalInputForm*>(WindowManager->GetWindow(TCDXTerminalInputForm::Key));
  ASSERT_TRUE(e);
  CDXContractPanel& p = *e->Panel;
  // the buyer is the own side; the logged-in trader above it
  EXPECT_EQ(p.ACCOUNTID->Text(), "A101000001");
  EXPECT_EQ(p.FIRMID->Text(), "11001");
  EXPECT_EQ(p.TRADERID->Text(), "T10201");
  EXPECT_EQ(p.edtOppUserName->Text(), "王五");
  EXPECT_EQ(p.COMPANY->Text(), "102");
  EXPECT_EQ(p.edtTRADERID->Text(), "T10101");
  // The own side bought 000123, so the direction is B. 200001, loaded later into the same panel,
  // gives S.
  EXPECT_EQ(p.hgDir->Text(), "B");
  // the default direction is chosen though it is not first by caption
  EXPECT_EQ(e->edtPoint->Text(), "乙方支付甲方");

  struct Amount {
    // The last two cases break one limit each: 14 digits before the point where 13 are allowed,
    // and three after it where two are.
    const char *typed, *refusal;
  } amounts[] = {{"", "请输入提前终止结算金额"},
                 {"0", "提前终止结算金额必须大于零！"},
                 {"-5", "提前终止结算金额必须大于零！"},
                 {"abc", "提前终止结算金额abc不是正确的数值！"},
                 {"12345678901234", "提前终止结算金额最大支持13位整数和2位小数"},
                 {"1.123", "提前终止结算金额最大支持13位整数和2位小数"}};
  for (const Amount& a : amounts) {
    SCOPED_TRACE(a.typed);
    e->edtSettleAmount->SetText(a.typed);
    (*boxes)->Clear();
    // A refusal leaves the window open, so the next amount goes into the same field.
    QTest::mouseClick(e->btn_commit, Qt::LeftButton);
    EXPECT_EQ(LastBox(), a.refusal);
  }
  // a reserved character in the typed counterparty; a counterparty the contract does not have
  e->edtSettleAmount->SetText("1E3");
  p.TRADERID->SetText("T1&20");
  (*boxes)->Clear();
  QTest::mouseClick(e->btn_commit, Qt::LeftButton);
  EXPECT_EQ(LastBox(), TbaseForm::ReservedCharsMessage);
  p.TRADERID->SetText("T10301");
  // T10301 is a trader the exchange knows, so his name appears and the local checks pass. Only the
  // exchange can tell that he is not a party to this contract.
  EXPECT_EQ(p.edtOppUserName->Text(), "钱七");
  (*boxes)->Clear();
  QTest::mouseClick(e->btn_commit, Qt::LeftButton);
  EXPECT_EQ(LastBox(), "对手方交易员错误");
  ASSERT_TRUE(e);
  // The single request is the one with the wrong counterparty. The reserved character and the bad
  // amounts were stopped before sending.
  EXPECT_TRUE(Sent("1274").size() == 1);

  // A second contract refills the panel and keeps the amount.
  SelectContract(*manager, "200001");
  Press(manager, "TeThemeButton1");  // 申报
  // The declaration for another contract goes into the entry that is already open and does not
  // start a second window.
  EXPECT_EQ(WindowManager->GetWindow(TCDXTerminalInputForm::Key), e.data());
  EXPECT_EQ(p.ACCOUNTID->Text(), "A101000001");
  EXPECT_EQ(p.TRADERID->Text(), "T10201");
  EXPECT_EQ(p.hgDir->Text(), "S");
  EXPECT_EQ(e->edtSettleAmount->Text(), "1E3");
  // The longest amount allowed, 13 digits and 2 decimals, with blanks around it. The text sent
  // below has no blanks but keeps the closing zero as typed.
  e->edtSettleAmount->SetText(" 1234567890123.50 ");
  const size_t contracts = SentWith("3218").size();
  (*boxes)->Clear();
  QTest::mouseClick(e->btn_commit, Qt::LeftButton);
  ASSERT_EQ(Sent("1274").size(), 2u);
  // Own account and trading unit follow the counterparty and the direction, then come the date and
  // the amount. The date is the server's day, as none was entered.
  EXPECT_EQ(Sent("1274").back().msg,
            "20240102~200001~T10201~S~A101000001~11001~" + Today() + "~1234567890123.50~1~2~~");
  EXPECT_EQ(LastBox(), "提前终止申报成功！");
  EXPECT_EQ(SentWith("3218").size(), contracts + 1);  // the manager refreshed
  Flush();
  // Read after Flush(), which lets the closed entry go; the QPointer is then null.
  EXPECT_FALSE(e);
  // the new declaration is the server's and the manager's
  EXPECT_EQ(Attrs(manager->Grid2, "SB_NO").size(), 3u);

  // With the manager closed the success still shows and nothing is refreshed.
  SelectContract(*manager, "000123");
  Press(manager, "TeThemeButton1");  // 申报
  e = qobject_cast<TCDXTerminalInputForm*>(WindowManager->GetWindow(TCDXTerminalInputForm::Key));
  ASSERT_TRUE(e);
  // The manager goes while its entry is still open. The entry must cope with that when its success
  // would otherwise refresh the manager.
  delete manager;
  e->edtSettleAmount->SetText("100");
  const size_t queries = SentWith("3218").size();
  (*boxes)->Clear();
  QTest::mouseClick(e->btn_commit, Qt::LeftButton);
  EXPECT_EQ(LastBox(), "提前终止申报成功！");
  EXPECT_EQ(SentWith("3218").size(), queries);
  EXPECT_EQ(WindowManager->GetWindow(TCDXTerminationManage::Key), nullptr);
}

// Checks what the panel shows for either side of a contract, for the three pay modes and in the
// windows that use it, including a record that cannot be loaded.
TEST_F(CdxLifecycle, ThePanelFollowsTheOwnSideThePayModeAndItsWindow) {
  // The attributes common to the records written by hand below. Direction, pay way and the dates
  // under test are left out so that each use can add its own.
  const AnsiString base = "EXEC_DATE=\"2024-01-01\" EXEC_NO=\"000123\" STARTDATE=\"2024-01-03\" DEADLINE=\"2026-01-03\" "
                          "BTRADER=\"T10101\" BCOMPANY=\"101\" BACCOUNT=\"A1\" BFIRM=\"11001\" BBANK_NAME=\"BN\" "
                          "STRADER=\"T10201\" SCOMPANY=\"102\" SACCOUNT=\"B1\" SFIRM=\"12001\" SBANK_NAME=\"SN\" "
                          "ADJUST=\" 1 \" CAPITAL=\"1000\" ";
  // zuser's contracts as his termination manager lists them, each opened on its row with 申报:
  // 200002 he bought from 103, 200001 he sold to 102, on his one account.
  auto* manager = Open<TCDXTerminationManage>(TCDXTerminationManage::Key);
  ASSERT_NE(manager, nullptr);
  // Selects the contract and presses 申报, as the trader would. The entry is reused, so later calls
  // return the same window with new contents.
  auto entryOf = [&](const AnsiString& execNo) {
    SelectContract(*manager, execNo);
    Press(manager, "TeThemeButton1");
    return qobject_cast<TCDXTerminalInputForm*>(WindowManager->GetWindow(TCDXTerminalInputForm::Key));
  };
  struct Side {
    const char *execNo, *dir, *counterparty;
  } sides[] = {{"200002", "B", "T10301"}, {"200001", "S", "T10201"}};
  TCDXTerminalInputForm* e = nullptr;
  for (const Side& s : sides) {
    SCOPED_TRACE(s.execNo);
    e = entryOf(s.execNo);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Panel->ACCOUNTID->Text(), "A101000001");
    // The panel has to pick the other party by direction: the seller when the own side bought, the
    // buyer when it sold.
    EXPECT_EQ(e->Panel->TRADERID->Text(), s.counterparty);
    EXPECT_EQ(e->Panel->hgDir->Text(), s.dir);
  }
  CDXContractPanel& p = *e->Panel;

  // The three layouts in turn: exactly their fields, each with its label.
  // (the contracts of pay ways 1, 3 and 2)
  struct Layout {
    const char *execNo, *rate, *frontDate;
    std::vector<QWidget*> shown;
  } layouts[] = {
      {"000123", "年化保护费率(bps)", "首期保护费支付日",
       {p.edtRateNorm, p.edtAdjust, p.edtStdRate, p.edtBackAmount, p.amountDate, p.edtInitAmount, p.edtFrontRate,
        p.edtFrontFee}},
      {"200002", "保护费率(bps)", "保护费支付日", {p.edtProtectFee}},
      {"200001", "年化保护费率(bps)", "首期保护费支付日", {p.edtRateNorm, p.edtAdjust}},
  };
  // Every field that any of the layouts shows or hides.
  const std::vector<QWidget*> nine = {p.edtRateNorm,   p.edtAdjust,     p.edtStdRate,   p.edtProtectFee, p.edtBackAmount,
                                      p.amountDate,    p.edtInitAmount, p.edtFrontRate, p.edtFrontFee};
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.execNo);
    // The same window each time, so a field left visible by the previous layout would be noticed.
    ASSERT_EQ(entryOf(l.execNo), e);
    for (QWidget* f : nine) {
      const bool shown = std::find(l.shown.begin(), l.shown.end(), f) != l.shown.end();
      EXPECT_EQ(p.Shown(f), shown) << f->objectName().toStdString();
      // The label is found by position, in the grid cell to the left of its field. A field moved
      // to the first column, or away from its label, would break this lookup.
      auto* grid = static_cast<QGridLayout*>(f->parentWidget()->layout());
      const int at = grid->indexOf(f);
      int row, col, rs, cs;
      grid->getItemPosition(at, &row, &col, &rs, &cs);
      EXPECT_EQ(!grid->itemAtPosition(row, col - 1)->widget()->isHidden(), shown);
    }
    EXPECT_EQ(p.RateLabel->Caption(), l.rate);
    EXPECT_EQ(p.FrontPayDateLabel->Caption(), l.frontDate);
  }
  // A record whose date does not convert (the exchange sends none) fails the fill before
  // anything of it is shown and leaves OK disabled.
  EXPECT_TRUE(e->btn_commit->isEnabled());
  // Month 13 does not exist, so the conversion throws. Loading must convert before it writes, or
  // the panel would mix two contracts.
  EXPECT_THROW(e->LoadRecord("<Record " + base + "DIR=\"B\" FRONTDATE=\"2024-13-45\" />"), std::exception);
  // It was enabled a moment ago, so the failed load itself must disable it; otherwise OK would
  // declare on the previous contract.
  EXPECT_FALSE(e->btn_commit->isEnabled());
  EXPECT_EQ(p.ACCOUNTID->Text(), "A101000001");  // 200001's, not the record's A1

  // The label variants of the windows.
  auto* c = Open<TCDXTerminalConfirm>(TCDXTerminalConfirm::Key);
  auto* s = Open<TCDXSettleConfirm>(TCDXSettleConfirm::Key);
  // Read before any record is loaded: this is the label the window starts with, and the pay way of
  // the record replaces it below.
  EXPECT_EQ(s->Panel->RateLabel->Caption(), "保护费率(bps)");
  // Both windows get the same declaration, so the differences in their labels come from the
  // windows and not from the data.
  const AnsiString declaration = "<Record " + base + "PAYWAY=\"1\" TERDATE=\"2024-02-01\" REQUESTNO=\"9\" />";
  c->Answer("OK", declaration);
  s->Answer("OK", declaration);
  EXPECT_EQ(c->Panel->RateLabel->Caption(), "年度保护费率(bps)");
  EXPECT_EQ(s->Panel->RateLabel->Caption(), "年化保护费率(bps)");
  EXPECT_EQ(c->Panel->PayDateLabel->Caption(), "提前终止支付日");
  EXPECT_EQ(s->Panel->PayDateLabel->Caption(), "合约了结日");
  // The payment date is filled from the record's TERDATE.
  EXPECT_EQ(c->Panel->edtPayDate->Date(), QDate(2024, 2, 1));
}

// Declares a close-out on a contract made by a colleague, so the own side has to come from the
// contract and not from the login. Then it checks the date limit and the form of the deal number.
TEST_F(CdxLifecycle, TheCloseOutTakesTheContractsOwnSideAndADateNotBeforeToday) {
  auto* manager = Open<TCDXSettleManage>(TCDXSettleManage::Key);
  Press(manager, "TeButton1");  // 刷新
  // a contract another trader of the own participant made
  SelectContract(*manager, "200004");
  Press(manager, "TeThemeButton1");  // 申报
  auto* e = qobject_cast<TCDXSettleAddForm*>(WindowManager->GetWindow(TCDXSettleAddForm::Key));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->size(), QSize(693, 549));
  CDXContractPanel& p = *e->Panel;
  // The logged-in trader is T10101, but the contract was made by T10102, and the panel shows him
  // with his name and participant.
  EXPECT_EQ(p.edtTRADERID->Text(), "T10102");
  EXPECT_EQ(p.edtUserName->Text(), "李四");
  EXPECT_EQ(p.edtCompany->Text(), "101");
  EXPECT_EQ(p.TRADERID->Text(), "T10201");
  // The direction field stays empty in this window; the S in the request further down agrees with
  // OwnDir.
  EXPECT_EQ(e->OwnDir, "S");
  EXPECT_EQ(p.hgDir->Text(), "");

  const QDate today = CdsDate(ServerDate);
  // One day before the server's date is the nearest value that must be refused. Today itself
  // passes, as the last loop shows.
  p.edtPayDate->SetDate(today.addDays(-1));
  (*boxes)->Clear();
  QTest::mouseClick(e->btn_commit, Qt::LeftButton);
  EXPECT_EQ(LastBox(), "了结日输入不正确！");
  EXPECT_TRUE(Sent("1282").empty());
  QDate later = today.addYears(3);  // the exchange takes a close-out on a business day only
  while (later.dayOfWeek() > 5 || (later.month() == 1 && later.day() == 1)) later = later.addDays(1);
  p.edtPayDate->SetDate(later);
  QTest::mouseClick(e->btn_commit, Qt::LeftButton);
  // One request after two clicks: the refused date sent nothing.
  ASSERT_EQ(Sent("1282").size(), 1u);
  EXPECT_EQ(Sent("1282")[0].msg, "20240102~200004~T10201~S~A101000001~11001~" + CdsDay(later) + "~~");
  EXPECT_EQ(LastBox(), "合约了结申报成功！");

  // The deal number as a number: leading zeros go, zero reads back empty.
  struct Number {
    // sent is what OldNo() must give: "001001" becomes "1001" and "0" becomes an empty text.
    const char *execNo, *sent;
  } numbers[] = {{"1001", "1001"}, {"001001", "1001"}, {"0", ""}};
  for (const Number& n : numbers) {
    SCOPED_TRACE(n.execNo);
    auto* f = Open<TCDXSettleAddForm>(TCDXSettleAddForm::Key);
    // With DIR "B" the own account and unit are the buyer's and the counterparty is the seller, so
    // the record holds just those parties.
    f->LoadRecord(Record({{"EXEC_DATE", "2024-01-01"}, {"EXEC_NO", n.execNo}, {"STARTDATE", "2024-01-03"},
                          {"DEADLINE", "2026-01-03"}, {"DIR", "B"}, {"BACCOUNT", "A101000001"},
                          {"BFIRM", "11001"}, {"STRADER", "T10201"}}));
    EXPECT_EQ(f->Panel->OldNo(), n.sent);
    f->Panel->edtPayDate->SetDate(today);
    EXPECT_EQ(f->Panel->edtPayDate->Date(), today);
    f->Check();  // today passes
    // Deleted so that the next number is loaded into a new window.
    delete f;
  }
}

// Takes the termination and the close-out through the same steps: two missing entries, a record
// that fails to load, the confirmation, and a rejection that comes too late.
TEST_F(CdxLifecycle, TheCounterpartyConfirmsOrRejectsADeclaration) {
  struct Case {
    std::function<TCDXLifecycleConfirm*()> open;
    const char *requestNo, *confirm, *reject, *noUnit, *rejectCaption, *dir;
  } cases[] = {
      {[] { return Open<TCDXTerminalConfirm>(TCDXTerminalConfirm::Key); }, "700003", "1276", "1277",
       "本方交易单元号为空", "CDX提前终止申报拒绝", "B"},
      {[] { return Open<TCDXSettleConfirm>(TCDXSettleConfirm::Key); }, "720002", "1284", "1285", "本方交易单元为空",
       "CDX合约了结申报拒绝", "S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.confirm);
    // A vector and not a map, because the code below changes entries by index: 4 is TERDATE, 5 is
    // ACCOUNT and 6 is FIRM. A new attribute must go behind these.
    std::vector<std::pair<AnsiString, AnsiString>> attrs = {
        {"EXEC_DATE", "2024-01-01"}, {"EXEC_NO", "000123"},  {"STARTDATE", "2024-01-03"}, {"DEADLINE", "2026-01-03"},
        {"TERDATE", "2024-02-03"},   {"ACCOUNT", ""},        {"FIRM", ""},                 {"BTRADER", "T10201"},
        {"DIR", c.dir},              {"TERAMOUNT", "12345.6"}, {"PAYROAD", "2"},           {"PAYDIR", "9"},
        {"REQUESTNO", c.requestNo}};
    TCDXLifecycleConfirm* w = c.open();
    ASSERT_NE(w, nullptr);
    w->Answer("OK", Record(attrs));
    (*boxes)->Clear();
    QTest::mouseClick(w->btn_commit, Qt::LeftButton);
    // Both the account and the unit are empty here, yet only the account is named: it is checked
    // first. Filling it in brings up the message about the unit.
    EXPECT_EQ(LastBox(), "证券账户为空！");
    attrs[5].second = "A101000001";
    w->Answer("OK", Record(attrs));
    QTest::mouseClick(w->btn_commit, Qt::LeftButton);
    EXPECT_EQ(LastBox(), c.noUnit);
    EXPECT_TRUE(Sent(c.confirm).empty());
    // Amount, payment way and payment direction are looked at in the termination window alone; the
    // cast gives null for the close-out.
    if (auto* t = qobject_cast<TCDXTerminalConfirm*>(w)) {
      // "12345.6" is shown with a thousands separator and two decimals.
      EXPECT_EQ(t->edtSettleAmount->text().toStdString(), "12,345.60");
      EXPECT_EQ(t->edtPayWay->Text(), "交易双方自行支付");
      EXPECT_EQ(t->edtPoint->Text(), "乙方支付甲方");  // a code the table lacks: its default
    }

    // A record that does not convert leaves OK disabled: nothing goes out.
    attrs[6].second = "11001";
    // A copy is spoiled, so the good record is still there for the confirmation that follows.
    std::vector<std::pair<AnsiString, AnsiString>> bad = attrs;
    bad[4].second = "bad";
    EXPECT_THROW(w->Answer("REJECT", Record(bad)), std::exception);
    // The window had been loaded successfully just before, so a failed load has to disable the
    // button again and not leave it as it was.
    EXPECT_FALSE(w->btn_commit->isEnabled());
    QTest::mouseClick(w->btn_commit, Qt::LeftButton);
    EXPECT_TRUE(Sent(c.reject).empty() && Sent(c.confirm).empty());

    // Confirm, then the same window reused for the rejection.
    w->Answer("OK", Record(attrs));
    QTest::mouseClick(w->btn_commit, Qt::LeftButton);
    ASSERT_EQ(Sent(c.confirm).size(), 1u);
    // Unit and account, the request number and the direction come first, then 15 empty fields, and
    // at the end the contract's date and number. The places of the empty fields count and must not
    // be closed up.
    AnsiString expected = AnsiString("11001~A101000001~") + c.requestNo + "~" + c.dir + "~";
    for (int i = 0; i < 15; ++i) expected += "~";
    EXPECT_EQ(Sent(c.confirm)[0].msg, expected + "20240101~000123~~");
    EXPECT_EQ(LastBox(), "确认成功！");
    w = c.open();
    // Loaded as a confirmation first and then as a rejection: caption and command must follow the
    // last call.
    w->Answer("OK", Record(attrs));
    w->Answer("REJECT", Record(attrs));
    EXPECT_EQ(w->Caption(), c.rejectCaption);
    (*boxes)->Clear();
    QTest::mouseClick(w->btn_commit, Qt::LeftButton);
    // The rejection does reach the exchange, and the refusal is the exchange's answer and not a
    // local check.
    ASSERT_EQ(Sent(c.reject).size(), 1u);
    EXPECT_EQ(Sent(c.reject)[0].msg, AnsiString(c.requestNo) + "~");
    EXPECT_EQ(LastBox(), "申报状态不允许此操作");  // answered already
  }
  // the confirmed declarations ended their contracts
  TCDXTerminationManage m;
  m.RefreshData();
  // Compared with the full list in the first test, 000123 and 200001 are gone. Both records here
  // named 000123, so the exchange must have found at least one contract by the request number.
  EXPECT_EQ(Attrs(m.Grid, "EXEC_NO"), (std::vector<AnsiString>{"200002", "200004", "220101", "220102", "220111",
                                                               "220112", "220121", "220122"}));
}

}  // namespace
