// One agreement repo contract of the run through its whole life, two traders of two firms
// against one simulator: zuser (101) declares a negotiated repo to quser (102), whose
// terminal confirms it in its inbox (and rejects a second one); the confirmed trade is the
// contract of both sides' open-contract queries; quser then declares on it, through the
// post-trade managers and their entries, a collateral exchange, a rollover once it falls due
// and an early termination, each reaching zuser's inbox and answered by zuser: the exchange
// swaps the collateral, the rollover renews the contract, a rejected termination leaves it
// and a confirmed one closes it. Two more contracts end by maturity settlement and by the
// release of their pledge.
#include <QAbstractButton>
#include <QAction>
#include <QDate>
#include <QTest>
#include <QThread>

#include <chrono>

#include <memory>
#include <set>

#include "wait.h"
#include "BaseData.h"
#include "HttpParameter.h"
#include "ContractManageForm.h"
#include "contracts.h"
#include "frmExchangeQuoteManage.h"
#include "frmExchangeQuoteManageAdd.h"
#include "frmMaturityContinueManage.h"
#include "frmMaturityContinueManageAdd.h"
#include "frmMaturitySettleManage.h"
#include "frmMaturitySettleManageAdd.h"
#include "frmRelievePledgeManage.h"
#include "frmRelievePledgeManageAdd.h"
#include "frmNegoHGQueryForm.h"
#include "frmNotSettleQuery.h"
#include "ledger.h"
#include "frmTerminationManage.h"
#include "frmTerminationManageAdd.h"
#include "frmTradeConfirmManage_HGForm.h"
#include "inbox_fixture.h"
#include "negotiated_repo_fixture.h"
#include "repo_posttrade_fixture.h"

namespace {

class RepoContractOfTheRun : public NegotiatedRepoTest {
 protected:
  // zuser's records of a query (count header dropped), split into fields.
  std::vector<std::vector<std::string>> ZuserRecords(const std::string& cmd, bool header) {
    AnsiString reply = QueryAs(*sim, declarer, cmd);
    if (header) reply = reply.size() >= 10 ? reply.substr(10) : AnsiString();
    std::vector<std::vector<std::string>> out;
    if (reply.empty()) return out;
    for (const std::string& r : exsim::Split(reply, '^')) out.push_back(exsim::Split(r, '~'));
    return out;
  }
  // The numbers of zuser's open contracts (3121, the number its second field).
  std::set<AnsiString> ZuserNumbers() {
    std::set<AnsiString> out;
    for (auto& r : ZuserRecords("31211~200~101~101~~~", true))
      if (r.size() > 1) out.insert(r[1]);
    return out;
  }
  // The contracts zuser holds now and did not hold before, with quser (T10201) on the reverse side.
  std::vector<AnsiString> NewContracts(const std::set<AnsiString>& before) {
    std::vector<AnsiString> out;
    for (auto& r : ZuserRecords("31211~200~101~101~~~", true))
      if (r.size() > 23 && r[23] == "T10201" && !before.count(r[1]) &&
          std::find(out.begin(), out.end(), r[1]) == out.end())
        out.push_back(r[1]);
    return out;
  }
  // A later trading day (yyyy-mm-dd): the exchange's clock moves to it at 10:00 and reaches the
  // terminal, as it does every second, and the terminal holds that day's initial data (its
  // trading day and the next, part 14) as a login on that day gets it.
  void MoveTo(const AnsiString& day) {
    const QDate d = QDate::fromString(QString::fromLatin1(day.c_str()), QStringLiteral("yyyy-MM-dd"));
    ASSERT_TRUE(d.isValid()) << day;
    sim->SetClock(d.toString(QStringLiteral("yyyyMMdd")).toStdString() + "100000");
    ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());
    InitData.InitPart14() = day + "~" + DaysAfter(day, 1);
    ServerDate = day;
  }
  static AnsiString DaysAfter(const AnsiString& day, int n) {
    return QDate::fromString(QString::fromLatin1(day.c_str()), QStringLiteral("yyyy-MM-dd"))
        .addDays(n)
        .toString(QStringLiteral("yyyy-MM-dd"))
        .toStdString();
  }
  // zuser's open contracts of that deal number (3121: field 2 the number, 9 the bond).
  std::vector<std::vector<std::string>> ZuserContracts(const AnsiString& execNo) {
    std::vector<std::vector<std::string>> out;
    for (auto& r : ZuserRecords("31211~200~101~101~~5~", true))
      if (r.size() > 10 && r[1] == execNo) out.push_back(r);
    return out;
  }
  // What zuser's terminal receives on the notification channel.
  std::string ZuserNotifications() { return PollAs(*sim, declarer)[7]; }
  // The fields of the declaration of that inbox letter and number pushed to zuser's terminal,
  // once it came; empty when it does not come.
  std::vector<std::string> PushedToZuser(char letter, const AnsiString& number) {
    std::vector<std::string> found;
    Until([&] {
      for (std::string line : exsim::Split(ZuserNotifications(), '^')) {
        // each after its channel and message number (14 digits)
        if (line.size() > 14 && line.find_first_not_of("0123456789") == 14) line = line.substr(14);
        const std::vector<std::string> f = exsim::Split(line, '~');
        if (f.size() > 3 && f[0] == std::string(1, letter) && f[1] == "A" && Holds(f, number)) found = f;
      }
      return !found.empty();
    });
    return found;
  }
  static bool Holds(const std::vector<std::string>& fields, const AnsiString& value) {
    return std::find(fields.begin(), fields.end(), value) != fields.end();
  }
  // zuser's inbox is pushed the declaration of that letter and number, of its side (empty: any)
  // and naming each of the values.
  void ExpectPushedToZuser(char letter, const AnsiString& number, const char* side,
                           std::initializer_list<AnsiString> values) {
    const std::vector<std::string> pushed = PushedToZuser(letter, number);
    ASSERT_FALSE(pushed.empty()) << letter << " " << number;
    if (*side) EXPECT_EQ(pushed[2], side);
    for (const AnsiString& v : values) EXPECT_TRUE(Holds(pushed, v)) << v;
  }
  // The deal numbers (EXCENO) of quser's open-contract query, run as the trader runs it.
  std::vector<AnsiString> OpenContracts() {
    std::vector<AnsiString> out;
    auto* q = OpenFromMenu<TNotSettleQuery>(TNotSettleQuery::Key.c_str());  // 未结算协议回购查询
    if (!q) return out;
    QTest::mouseClick(q->QueryButton, Qt::LeftButton);
    if (!q->Grid->IsEmpty())
      for (int r = q->Grid->FirstDataRow; r < q->Grid->RowCount(); ++r)
        out.push_back(GetRootAttribute(q->Grid->RowRecord(r), "EXCENO", ""));
    return out;
  }
  // The manager of a menu code, opened from the menu (which reloads one already open).
  template <class M>
  M* Manager(const char* code) {
    QAction* item = form->GetMenuByKey(code);
    EXPECT_NE(item, nullptr) << code;
    if (!item) return nullptr;
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
    EXPECT_TRUE(Until([&] { return WindowManager->GetWindow(code) != nullptr; }));
    return qobject_cast<M*>(WindowManager->GetWindow(code));
  }
  // Double-clicks the manager's row of the deal number: its entry, filled from that contract.
  template <class E>
  E* EntryFor(TContractManageForm* w, const AnsiString& execNo, const AnsiString& key) {
    const int row = gridinput::RowOfField(w->Grid, "EXEC_NO", execNo);
    EXPECT_GT(row, 0) << execNo;
    if (row <= 0) return nullptr;
    gridinput::DoubleClickCell(w->Grid, gridinput::FirstShownColumn(w->Grid), row);
    auto* e = qobject_cast<E*>(WindowManager->GetWindow(key));
    EXPECT_NE(e, nullptr);
    if (e) EXPECT_EQ(e->Attr("EXEC_NO"), execNo);
    return e;
  }
  // Types over an edit's text, as the trader does.
  static void TypeOver(QLineEdit* edit, const AnsiString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::fromLatin1(text.c_str()));
  }
  // Types over an edit's text and leaves it with Tab, as the trader moves on to the next field.
  static void TypeAndLeave(QLineEdit* edit, const AnsiString& text) {
    edit->window()->activateWindow();
    ASSERT_TRUE(testwait::Until([&] { return edit->window()->isActiveWindow(); }));
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    TypeOver(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
  }
  // quser confirms the first declaration of the inbox with the firm's account and unit.
  void ConfirmFirst() {
    Select(inbox->Grid->FirstDataRow);
    inbox->Button("TeThemeButton1")->click();
    ASSERT_NE(Confirm(), nullptr);
    TypeOver(Confirm()->ACCOUNTID, "B102000001");
    TypeOver(Confirm()->FIRMID, "12001");
    Confirm()->btn_commit->click();
  }
  // zuser answers the latest declaration of a table (its number as zuser's inbox got it).
  AnsiString LatestNumber(const char* table) {
    const exsim::Table t = sim->GetTable(table);
    return t.rows.empty() ? AnsiString() : t.Value(t.rows.back(), "SB_NO");
  }
  AnsiString ZuserAnswers(const char* cmd, const AnsiString& bond, const AnsiString& number, bool confirm) {
    return Post(cmd, confirm ? bond + "~11001~A101000001~" + number + "~B~~~~~" : bond + "~" + number);
  }
};

TEST_F(RepoContractOfTheRun, ConfirmedItIsAContractThroughEveryPostTradeStep) {
  // The declaration round trip: one confirmed, one rejected in quser's inbox.
  const std::set<AnsiString> contractsBefore = ZuserNumbers();
  EXPECT_EQ(Declare("合约"), "");
  EXPECT_EQ(Declare("拒绝"), "");
  ASSERT_TRUE(Until([&] { return Keys().size() == 2; }));
  const AnsiString confirmed = Keys()[0], rejected = Keys()[1];
  ConfirmFirst();
  ASSERT_EQ(Sent("1144").size(), 1u);
  EXPECT_EQ(boxes->Boxes().back().text, "确认成功！");
  ASSERT_TRUE(Until([&] { return Keys().size() == 1; }));
  DeleteClosed();
  Select(inbox->Grid->FirstDataRow);
  inbox->Button("TeThemeButton3")->click();
  ASSERT_NE(Confirm(), nullptr);
  Confirm()->btn_commit->click();
  ASSERT_EQ(Sent("1145").size(), 1u);
  ASSERT_TRUE(Until([&] { return inbox->Grid->IsEmpty(); }));
  DeleteClosed();
  // zuser's own list shows both answers (3119: the number first, the status 16th).
  std::map<AnsiString, AnsiString> statuses;
  for (auto& r : ZuserRecords("3119", false))
    if (r.size() > 15) statuses[r[0]] = r[15];
  EXPECT_EQ(statuses[confirmed], "1");
  EXPECT_EQ(statuses[rejected], "2");

  // The confirmed trade is one contract: zuser the repo side, quser the reverse side.
  const std::vector<AnsiString> made = NewContracts(contractsBefore);
  ASSERT_EQ(made.size(), 1u);
  const AnsiString execNo = made[0];
  auto contract = ZuserContracts(execNo);
  ASSERT_EQ(contract.size(), 1u);
  EXPECT_EQ(contract[0][2], "B");       // zuser's side
  EXPECT_EQ(contract[0][8], "019001");  // the pledged bond, in the entries' unit
  EXPECT_EQ(contract[0][10], "100");
  EXPECT_EQ(contract[0][11], "100000");
  {
    const auto open = OpenContracts();
    EXPECT_NE(std::find(open.begin(), open.end(), execNo), open.end());
  }

  // Collateral exchange: quser declares 019002 for the collateral; zuser's inbox gets it and
  // confirms; the contract's collateral is the new bond.
  // quser's exchange of a contract of a manager's list for 100 of 019002: the box it ends with.
  auto exchangeOf = [&](TExchangeQuoteManage* manager, const AnsiString& contract) -> AnsiString {
    auto* e = EntryFor<TExchangeQuoteManageAdd>(manager, contract, TExchangeQuoteManageAdd::Key);
    if (!e) return "";
    EXPECT_EQ(e->edtFirmID->Text(), "11001");  // the repo side's unit, to be typed over
    for (int i = 0; i < e->BONDID->count(); ++i)
      if (e->BONDID->Items[i].rfind("019002  ", 0) == 0) e->BONDID->SetItemIndex(i);
    TypeOver(e->edtNPledgeAmount, "100");
    e->CalculateAmounts();
    EXPECT_EQ(e->edtNTotalAmount->Text(), "100000");
    EXPECT_EQ(e->edtNConvertRatio->Text(), "80");
    TypeOver(e->edtFirmID, "12001");
    e->btn_commit->click();
    const AnsiString box = boxes->Boxes().back().text;
    if (e->isVisible()) e->close();
    DeleteClosed();
    return box;
  };
  auto* exchanges = Manager<TExchangeQuoteManage>("HGEXCHANGE");
  ASSERT_NE(exchanges, nullptr);
  EXPECT_EQ(exchangeOf(exchanges, execNo), "换券申报成功！");
  ASSERT_EQ(Sent("1155").size(), 1u);
  const AnsiString exchange = LatestNumber("repoexchanges");
  // zuser's inbox is pushed the exchange of this contract, for the new bond
  ASSERT_NO_FATAL_FAILURE(ExpectPushedToZuser('H', exchange, "S", {execNo, "019002"}));
  EXPECT_EQ(ZuserAnswers("1157", "019002", exchange, true), "");
  contract = ZuserContracts(execNo);
  ASSERT_EQ(contract.size(), 1u);
  EXPECT_EQ(contract[0][8], "019002");
  exchanges->RefreshData();
  EXPECT_EQ(RowAttr(exchanges->Grid, gridinput::RowOfField(exchanges->Grid, "EXEC_NO", execNo), "BOND_ID"), "019002");
  // The exchange query lists the declaration of the run, confirmed.
  bool listed = false;
  for (auto& r : ZuserRecords("31271~30~~~~~~~~", true)) listed |= r.size() > 21 && r[0] == exchange && r[21] == "1";
  EXPECT_TRUE(listed);
  exchanges->close();

  // Rollover on the day the contract falls due: quser declares, zuser confirms, the contract
  // is renewed under a new deal number and is not due.
  const AnsiString maturity = contract[0][4];
  EXPECT_EQ(maturity, "2024-01-10");
  MoveTo(maturity);
  const std::set<AnsiString> beforeRollover = ZuserNumbers();
  auto* rollovers = Manager<TMaturityContinueManage>("HGCONTINUE");
  ASSERT_NE(rollovers, nullptr);
  // quser's rollover of the contract of the manager's list for 7 days at 3 %: the box it ends with.
  auto rollOver = [&]() -> AnsiString {
    auto* rollover = EntryFor<TMaturityContinueManageAdd>(rollovers, execNo, TMaturityContinueManageAdd::Key);
    if (!rollover) return "";
    rollover->NAME->SetText("南山一号");
    TypeAndLeave(rollover->edtNDeadline, "7");
    TypeAndLeave(rollover->edtNConvertRatio, "80");
    TypeAndLeave(rollover->edtNRate, "3");
    rollover->btn_commit->click();
    const AnsiString box = boxes->Boxes().back().text;
    if (rollover->isVisible()) rollover->close();
    DeleteClosed();
    return box;
  };
  EXPECT_EQ(rollOver(), "续做申报成功！");
  ASSERT_EQ(Sent("1147").size(), 1u);
  const AnsiString rollover = LatestNumber("repocontinues");
  ASSERT_NO_FATAL_FAILURE(ExpectPushedToZuser('X', rollover, "S", {execNo, "019002"}));
  EXPECT_EQ(ZuserAnswers("1149", "019002", rollover, true), "");
  EXPECT_TRUE(ZuserContracts(execNo).empty());
  const std::vector<AnsiString> renewals = NewContracts(beforeRollover);
  ASSERT_EQ(renewals.size(), 1u);
  const AnsiString renewed = renewals[0];
  ASSERT_EQ(ZuserContracts(renewed).size(), 1u);
  // Dealt on the day it was renewed for the declared term, rate and ratio of the same 100 of
  // 019002: 80 % of 100000 lent, 7 days of 3 % on it.
  {
    const auto r = ZuserContracts(renewed)[0];
    const std::pair<size_t, const char*> terms[] = {
        {0, "2024-01-10"}, {3, "3.000"}, {4, "2024-01-17"}, {6, "7"},         {8, "019002"},
        {10, "100"},       {12, "80"},   {13, "80000.00"},  {14, "80046.03"}, {15, "46.03"}};
    for (const auto& [i, value] : terms) EXPECT_EQ(r[i], value) << i;
  }
  // The manager still shows the contract as it loaded it: a second rollover of it is refused
  // with the exchange's message; refreshed, the manager no longer offers it.
  EXPECT_EQ(rollOver(), "合约已续做，不能申报");
  EXPECT_EQ(Sent("1147").size(), 2u);
  QTest::mouseClick(rollovers->findChild<QAbstractButton*>(QStringLiteral("TeButton1")), Qt::LeftButton);
  EXPECT_LT(gridinput::RowOfField(rollovers->Grid, "EXEC_NO", execNo), 0);
  rollovers->close();

  // Early termination five days into the renewed contract: rejected by zuser, the contract
  // stays; declared again and confirmed, it is closed for both sides.
  MoveTo(DaysAfter(maturity, 5));
  auto* terminations = Manager<TTerminationManage>("HGTERMINATION");
  ASSERT_NE(terminations, nullptr);
  // The exchange manager is open beside it, listing the contract as it loaded it.
  exchanges = Manager<TExchangeQuoteManage>("HGEXCHANGE");
  ASSERT_NE(exchanges, nullptr);
  ASSERT_GT(gridinput::RowOfField(exchanges->Grid, "EXEC_NO", renewed), 0);
  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm);
    auto* t = EntryFor<TTerminationManageAdd>(terminations, renewed, TTerminationManageAdd::Key);
    ASSERT_NE(t, nullptr);
    TypeAndLeave(t->edtPurchaseRate, "3");
    t->btn_commit->click();
    ASSERT_EQ(boxes->Boxes().back().text, "提前终止申报成功！") << t->Record();
    DeleteClosed();
    const AnsiString number = LatestNumber("repoterminations");
    ASSERT_NO_FATAL_FAILURE(ExpectPushedToZuser('Z', number, "", {renewed, "019002"}));
    EXPECT_EQ(ZuserAnswers(confirm ? "1161" : "1162", "019002", number, confirm), "");
    terminations->RefreshData();
    const int own = gridinput::RowOfField(terminations->Grid2, "SB_NO", number);
    ASSERT_GT(own, 0);
    EXPECT_EQ(RowAttr(terminations->Grid2, own, "SB_STATUS"), confirm ? "1" : "2");
    EXPECT_EQ(ZuserContracts(renewed).size(), confirm ? 0u : 1u);
  }
  const auto open = OpenContracts();
  EXPECT_EQ(std::find(open.begin(), open.end(), renewed), open.end());
  EXPECT_EQ(std::find(open.begin(), open.end(), execNo), open.end());
  // An exchange of the ended contract from the list loaded before is refused with the exchange's
  // message.
  EXPECT_EQ(exchangeOf(exchanges, renewed), "合约已提前终止，不能申报");
  EXPECT_EQ(Sent("1155").size(), 2u);
  exchanges->close();
  terminations->close();
}

// The first leg of an agreement repo, zuser (101) the repo side, confirmed by quser (102) in his
// inbox on his own account: one contract in every view of both firms that holds it, with the
// same number, terms, accounts, units and traders, its interest by its formula: quser's
// 未结算协议回购查询 and 协议回购成交查询 windows, zuser's open contracts (3121) and deals (3128);
// the deal's number is the contract's. Both sides' declaration lists say confirmed.
TEST_F(RepoContractOfTheRun, ItsFirstLegIsOneContractInEveryViewOfBothFirms) {
  // The exchange's clock reaches the terminal, as it does every second: the queries open on its day.
  ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());
  // A repo is no cash-bond deal: the settlement results (3196) and the deal details (3004) of
  // both firms stand after its first leg as they stood before.
  const std::string day = sim->Clock().Today(), range = "~0~~" + day + "~" + day + "~~~~";
  auto cashViews = [&] {
    std::vector<AnsiString> out;
    for (const char* user : {"zuser", "quser"}) {
      const std::string sid = sim->OpenSession(user), firm = user[0] == 'z' ? "101" : "102";
      for (const std::string& cmd : {"31961~100000~0~" + firm + range, "30041~100000~0~" + firm + range})
        out.push_back(QueryAs(*sim, sid, cmd));
    }
    return out;
  };
  const std::vector<AnsiString> cashBefore = cashViews();
  const std::set<AnsiString> contractsBefore = ZuserNumbers();
  EXPECT_EQ(Declare("首期"), "");
  ASSERT_TRUE(Until([&] { return Keys().size() == 1; }));
  const AnsiString declared = Keys()[0];
  ConfirmFirst();
  ASSERT_EQ(boxes->Boxes().back().text, "确认成功！");
  DeleteClosed();
  const std::vector<AnsiString> made = NewContracts(contractsBefore);
  ASSERT_EQ(made.size(), 1u);
  const AnsiString execNo = made[0];
  ASSERT_EQ(ZuserContracts(execNo).size(), 1u);
  const std::vector<std::string> contract = ZuserContracts(execNo)[0];
  ASSERT_GT(contract.size(), 25u);
  const AnsiString deal = execNo;
  std::vector<std::string> zuserDeal;
  for (auto& r : ZuserRecords("31281~200~~~~~~~~", true))
    if (r.size() > 24 && r[1] == deal) zuserDeal = r;
  // quser's windows, run with the mouse; a row's attributes by the view's names
  auto windowTerms = [&](const char* view, TPagedQueryForm& q, const char* key, const AnsiString& value,
                         const std::vector<std::pair<std::string, std::string>>& names) {
    QTest::mouseClick(q.QueryButton, Qt::LeftButton);
    ledger::TermsView v{view, {}};
    const int row = gridinput::RowOfField(q.Grid, key, value);
    if (row <= 0) return v;
    for (const auto& [name, attr] : names) v.terms[name] = exsim::Trim(RowAttr(q.Grid, row, attr.c_str()));
    return v;
  };
  // quser's 未结算协议回购查询 and 协议回购成交查询, opened from his menu.
  auto* opened = OpenFromMenu<TNotSettleQuery>(TNotSettleQuery::Key.c_str());
  auto* dealQuery = OpenFromMenu<TNegoHGQueryForm>(TNegoHGQueryForm::Key.c_str());
  ASSERT_TRUE(opened && dealQuery);
  TNotSettleQuery& open = *opened;
  ledger::TermsView openView = windowTerms(
      "quser 未结算协议回购查询", open, "EXCENO", execNo,
      {{"number", "EXCENO"}, {"rate", "RATE"}, {"term", "DATE_LIMIT"}, {"days", "TAKE_DATE"}, {"bond", "BOND"},
       {"pledged", "STOCK_NUM"}, {"amount", "FIRST_SUM"}, {"settlement", "END_SUM"}, {"interest", "REFERLX"},
       {"repo trader", "ZHGTRADER"}, {"repo account", "ZHGACCOUNT"}, {"repo unit", "ZHGPBU"},
       {"reverse trader", "YHGTRADER"}, {"reverse account", "YHGACCOUNT"}, {"reverse unit", "YHGPBU"}});
  TNegoHGQueryForm& deals = *dealQuery;
  ledger::TermsView dealView = windowTerms(
      "quser 协议回购成交查询", deals, "EXCENO", deal,
      {{"rate", "RATE"}, {"term", "DATELIMIT"}, {"days", "HG_ACTUAL_DATE"}, {"bond", "BOND"}, {"pledged", "STOCK_NUM"},
       {"amount", "FIRST_SUM"}, {"interest", "BQJSLX"}, {"settlement", "DQJS_SUM"}, {"repo trader", "ZHGTRADER"},
       {"repo account", "ZHGACCOUNT"}, {"repo unit", "ZHGPBU"}, {"reverse trader", "YHGTRADER"},
       {"reverse account", "YHGACCOUNT"}, {"reverse unit", "YHGPBU"}});
  if (!dealView.terms.empty()) dealView.terms["number"] = deal;
  ledger::TermsView zuserDealView = ledger::Terms(
      "zuser 3128", zuserDeal,
      {{"rate", 4}, {"term", 5}, {"bond", 9}, {"pledged", 11}, {"amount", 14}, {"interest", 15}, {"settlement", 16},
       {"repo trader", 18}, {"repo account", 19}, {"repo unit", 20}, {"reverse trader", 22}, {"reverse account", 23},
       {"reverse unit", 24}, {"days", 25}});
  const std::vector<ledger::TermsView> views = {
      ledger::Terms("zuser 3121", contract,
                    {{"number", 1}, {"rate", 3}, {"term", 6}, {"days", 7}, {"bond", 8}, {"pledged", 10},
                     {"amount", 13}, {"settlement", 14}, {"interest", 15}, {"repo trader", 18},
                     {"repo account", 19}, {"repo unit", 20}, {"reverse trader", 23}, {"reverse account", 24},
                     {"reverse unit", 25}}),
      openView, dealView, zuserDealView,
      // what was declared and confirmed
      {"declaration", {{"rate", "3"}, {"term", "7"}, {"days", "7"}, {"bond", "019001"}, {"pledged", "100"},
                       {"amount", "80000"}, {"interest", "46.03"}, {"settlement", "80046.03"},
                       {"repo trader", "T10101"}, {"repo account", "A101000001"}, {"repo unit", "11001"},
                       {"reverse trader", "T10201"}, {"reverse account", "B102000001"}, {"reverse unit", "12001"}}}};
  EXPECT_EQ(ledger::CheckTerms(views, true), std::vector<std::string>{});
  EXPECT_EQ(contract[2], "B");  // zuser's side
  EXPECT_EQ(RowAttr(open.Grid, gridinput::RowOfField(open.Grid, "EXCENO", execNo), "DIR"), "逆回购");
  std::map<AnsiString, AnsiString> statuses;
  for (auto& r : ZuserRecords("3119", false))
    if (r.size() > 15) statuses[r[0]] = r[15];
  EXPECT_EQ(statuses[declared], "1");
  EXPECT_EQ(cashViews(), cashBefore);
}

// Two contracts of the run at their end: one of 7 days settled on its maturity day (no
// counterparty step; the maturity query shows the settlement), one of a day left unsettled past
// its maturity, in default, whose pledge is released, the release reaching zuser's inbox and
// closing the contract once zuser confirms it.
TEST_F(RepoContractOfTheRun, AtMaturityItIsSettledAndAfterADefaultItsPledgeReleased) {
  const std::set<AnsiString> contractsBefore = ZuserNumbers();
  EXPECT_EQ(Declare("到期"), "");
  EXPECT_EQ(Declare("违约", 1), "");
  ASSERT_TRUE(Until([&] { return Keys().size() == 2; }));
  for (int i = 0; i < 2; ++i) {
    ConfirmFirst();
    ASSERT_TRUE(Until([&] { return Keys().size() == static_cast<size_t>(1 - i); }));
    DeleteClosed();
  }
  const std::vector<AnsiString> made = NewContracts(contractsBefore);
  ASSERT_EQ(made.size(), 2u);
  const AnsiString settled = made[0], released = made[1];
  ASSERT_EQ(ZuserContracts(settled).size(), 1u);
  ASSERT_EQ(ZuserContracts(released).size(), 1u);
  EXPECT_EQ(ZuserContracts(released)[0][4], "2024-01-04");
  // The day the first falls due; the second, due two days before, stands in default.
  MoveTo(ZuserContracts(settled)[0][4]);
  EXPECT_EQ(ZuserContracts(settled)[0][26], "D");
  EXPECT_EQ(ZuserContracts(released)[0][26], "Y");

  // Maturity settlement by quser, the reverse side.
  auto* maturities = Manager<TMaturitySettleManage>("HGMATURITY");
  ASSERT_NE(maturities, nullptr);
  auto* settle = EntryFor<TMaturitySettleManageAdd>(maturities, settled, TMaturitySettleManageAdd::Key);
  ASSERT_NE(settle, nullptr);
  settle->btn_commit->click();
  ASSERT_EQ(Sent("1146").size(), 1u) << boxes->Boxes().back().text;
  EXPECT_EQ(boxes->Boxes().back().text, "确认申报成功！");
  DeleteClosed();
  bool listed = false;
  for (auto& r : ZuserRecords("31261~30~~~~~~~~", true))
    listed |= r.size() > 28 && r[28] == settled && r[3] == "1";
  EXPECT_TRUE(listed);  // zuser's maturity query: a maturity confirmation of the contract
  maturities->close();

  // Pledge release: declared by quser, confirmed by zuser, the contract closed.
  auto* releases = Manager<TRelievePledgeManage>("HGRELIEVE");
  ASSERT_NE(releases, nullptr);
  auto* release = EntryFor<TRelievePledgeManageAdd>(releases, released, TRelievePledgeManageAdd::Key);
  ASSERT_NE(release, nullptr);
  release->addMemo->setFocus();
  QTest::keyClicks(release->addMemo, QStringLiteral("default"));
  release->btn_commit->click();
  ASSERT_EQ(Sent("1151").size(), 1u) << boxes->Boxes().back().text;
  EXPECT_EQ(boxes->Boxes().back().text, "申报成功！");
  DeleteClosed();
  const AnsiString number = LatestNumber("reporeleases");
  ASSERT_NO_FATAL_FAILURE(ExpectPushedToZuser('C', number, "S", {released, "019001"}));
  EXPECT_EQ(ZuserAnswers("1153", "019001", number, true), "");
  EXPECT_TRUE(ZuserContracts(released).empty());
  releases->RefreshData();
  EXPECT_LT(gridinput::RowOfField(releases->Grid, "EXEC_NO", released), 0);
  const int own = gridinput::RowOfField(releases->Grid2, "SB_NO", number);
  ASSERT_GT(own, 0);
  EXPECT_EQ(RowAttr(releases->Grid2, own, "SB_STATUS"), "1");
  releases->close();
}

}  // namespace

namespace {

// An early termination declared to a scenario counterparty (the firm 104's trader, who logs in
// never) is answered by it: the contract is closed.
TEST_F(RepoPostTradeWindows, AScenarioCounterpartyAnswersAnEarlyTermination) {
  sim->State().answerDelay = std::chrono::milliseconds(20);
  sim->State().rejectEvery = 0;  // confirms
  auto* w = qobject_cast<TTerminationManage*>(OpenOrActivateWindow(
      TTerminationManage::Key, [] { return static_cast<QWidget*>(new TTerminationManage); }, true, false));
  ASSERT_NE(w, nullptr);
  const int row = gridinput::RowOfField(w->Grid, "EXEC_NO", "50007");
  ASSERT_GT(row, 0);
  gridinput::DoubleClickCell(w->Grid, gridinput::FirstShownColumn(w->Grid), row);
  auto* e = qobject_cast<TTerminationManageAdd*>(WindowManager->GetWindow(TTerminationManageAdd::Key));
  ASSERT_NE(e, nullptr);
  e->activateWindow();
  ASSERT_TRUE(testwait::Until([&] { return e->isActiveWindow(); }));
  EXPECT_EQ(e->edtOppTrade->Text(), "T10401");
  e->edtPurchaseRate->setFocus();
  e->edtPurchaseRate->selectAll();
  QTest::keyClicks(e->edtPurchaseRate, QStringLiteral("2.8"));
  QTest::keyClick(e->edtPurchaseRate, Qt::Key_Tab);
  (*quiet)->Clear();
  e->btn_commit->click();
  ASSERT_EQ(LastBox(), "提前终止申报成功！");
  DeleteClosed();
  auto closed = [&] {
    return exsim::contracts::Refusal(*sim, exsim::contracts::AgreementRepo(), "50007") == "合约已提前终止，不能申报";
  };
  testwait::Until(closed);
  ASSERT_TRUE(closed());
  w->RefreshData();
  EXPECT_LT(gridinput::RowOfField(w->Grid, "EXEC_NO", "50007"), 0);
  // the own declaration on the contract, confirmed
  const int own = gridinput::RowOfField(w->Grid2, "OEXEC_NO", "50007");
  ASSERT_GT(own, 0);
  EXPECT_EQ(RowAttr(w->Grid2, own, "SB_STATUS"), "1");
  w->close();
}

}  // namespace
