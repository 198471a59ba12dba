// Two traders of two firms: trader A declares a tri-party trade (1172) through the simulator,
// the logged-in terminal of the counterparty's trader B receives it in the resident confirm
// inbox, and B confirms (1174) or rejects (1175) it from there.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QAbstractButton>
#include <QPointer>
#include <QTest>

#include "Controls.h"
#include "Frmsfaccreditmanage.h"
#include "Frmsfsxconfirm.h"
#include "ContractManageForm.h"
#include "Frmsfnegohgquery_jy.h"
#include "Frmsftradeconfirmmanage_sf.h"
#include "frmSFTerminationManage.h"
#include "frmSFTerminationManageAdd.h"
#include "ledger.h"
#include "PullThread.h"
#include "Frmsftradedeclareconfirm.h"
#include "Messages.h"
#include "WindowManager.h"
#include "repo_fixture.h"
#include "XmlGrid.h"
#include "codec.h"
#include "grid_input.h"
#include "inbox_fixture.h"

namespace {

class TriPartyTwoTraders : public TerminalTest {
 protected:
  // A request of trader user sent to the simulator as his own terminal would send it.
  exsim::AnsiString SendAs(const char* user, const char* cmd, const exsim::AnsiString& text) {
    return PostAs(*sim, sim->OpenSession(user), cmd, text);
  }
  std::vector<AnsiString> Keys() {
    std::vector<AnsiString> out;
    if (!inbox->Grid->IsEmpty())
      for (int r = inbox->Grid->FirstDataRow; r < inbox->Grid->RowCount(); ++r) out.push_back(inbox->Grid->GetCell(24, r));
    return out;
  }
  std::vector<exsim::Request> Sent(const char* cmd) {
    return sim->RequestsOf(cmd);
  }
  TTradeConfirmManage_SFForm* inbox = nullptr;
};

const char* const kTriPartyDeclaration =
    "B~3.5~30~T10201~A101000001~11001~20240304~20240403~20240403~1000000~1002876.71~2876.71~30~Y~2~01,02,~1~"
    "019101`1000`101.5`913500.00`*~补充~~";

TEST_F(TriPartyTwoTraders, ADeclaresBConfirmsOrRejectsFromTheInbox) {
  ScopedMessageRecorder boxes;
  LogIn("quser", "qpass");
  boxes->Clear();  // the login's reminder of the firm's contracts due today
  inbox = qobject_cast<TTradeConfirmManage_SFForm*>(form->ResidentWindow("TTradeConfirmManage_SFForm"));
  ASSERT_NE(inbox, nullptr);
  EXPECT_FALSE(inbox->isVisible());

  // An account that is not the declaring firm's dedicated one is refused.
  AnsiString refused = kTriPartyDeclaration;
  refused.replace(refused.find("A101000001"), 10, "B102000001");
  EXPECT_EQ(SendAs("zuser", "1172", refused).substr(0, 3), "!!!");
  ASSERT_EQ(SendAs("zuser", "1172", kTriPartyDeclaration), "");
  ASSERT_EQ(SendAs("zuser", "1172", kTriPartyDeclaration), "");
  ASSERT_TRUE(Until([&] { return Keys().size() == 2; }));
  EXPECT_TRUE(form->LampFlag("sfpic"));
  const int row = inbox->Grid->FirstDataRow;
  EXPECT_EQ(inbox->Grid->GetCell(4, row), "T10101");
  EXPECT_EQ(inbox->Grid->GetCell(19, row), "01,02,");

  // Confirm and reject windows open side by side under their own keys.
  ASSERT_TRUE(inbox->SelectKey(Keys()[0]));
  inbox->Button("TeThemeButton1")->click();
  ASSERT_TRUE(inbox->SelectKey(Keys()[1]));
  inbox->Button("TeThemeButton3")->click();
  QPointer<TSFTradeDeclareConfirmForm> confirm =
      qobject_cast<TSFTradeDeclareConfirmForm*>(WindowManager->GetWindow(TSFTradeDeclareConfirmForm::ConfirmKey));
  QPointer<TSFTradeDeclareConfirmForm> reject =
      qobject_cast<TSFTradeDeclareConfirmForm*>(WindowManager->GetWindow(TSFTradeDeclareConfirmForm::RejectKey));
  ASSERT_TRUE(confirm && reject);
  ASSERT_NE(confirm.data(), reject.data());
  EXPECT_EQ(confirm->RequestNo, Keys()[0]);
  EXPECT_TRUE(confirm->ACCOUNTID->isEnabled());
  EXPECT_FALSE(reject->ACCOUNTID->isEnabled());
  EXPECT_EQ(FromGbk(reject->Caption()), u"三方回购协商成交拒绝");
  // The confirm form shows the declaration: baskets, pledged bond and its total.
  EXPECT_TRUE(confirm->Baskets->Boxes[0]->Checked() && confirm->Baskets->Boxes[1]->Checked());
  EXPECT_FALSE(confirm->Baskets->Boxes[2]->Checked());
  EXPECT_EQ(confirm->VALUE->Text(), "913500.00");
  EXPECT_TRUE(confirm->rbLeft->Checked());  // the lender's own direction, 逆回购
  EXPECT_EQ(confirm->edtZHGUserName->Text(), "张三");

  // B's own account of part 16: its trading unit and pledgee go with the confirmation.
  confirm->ACCOUNTID->SetText("B102000001");
  EXPECT_EQ(confirm->edtUserName->Text(), "南山银行");
  const AnsiString confirmed = confirm->RequestNo, rejected = reject->RequestNo;
  QTest::mouseClick(confirm->btn_commit, Qt::LeftButton);
  auto sent = Sent("1174");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].msg, "12001~B102000001~" + confirmed + "~S~南山银行~~~~");
  QTest::mouseClick(reject->btn_commit, Qt::LeftButton);
  sent = Sent("1175");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].msg, rejected + "~");
  // The removal pushes empty the inbox and put the lamp out.
  ASSERT_TRUE(Until([&] { return Keys().empty(); }));
  EXPECT_FALSE(form->LampFlag("sfpic"));
  std::vector<AnsiString> texts;
  for (const auto& b : boxes->Boxes()) texts.push_back(b.text);
  EXPECT_EQ(texts, (std::vector<AnsiString>{"确认成功！", "拒绝成功！"}));
}

// The first leg of a tri-party repo, zuser (101) the repo side, confirmed by quser (102) in his
// inbox with his account and the pledgee: one contract in every view of both firms that holds
// it, with the declared rate, term, amounts, accounts, units, traders and pledgee, its interest
// by its formula: quser's early-termination manager and 三方回购成交查询 windows, zuser's open
// contracts (3147) and deals (3157).
TEST_F(TriPartyTwoTraders, ItsFirstLegIsOneContractInEveryViewOfBothFirms) {
  ScopedMessageRecorder boxes;
  LogIn("quser", "qpass");
  ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());
  inbox = qobject_cast<TTradeConfirmManage_SFForm*>(form->ResidentWindow("TTradeConfirmManage_SFForm"));
  ASSERT_NE(inbox, nullptr);
  ASSERT_EQ(SendAs("zuser", "1172", kTriPartyDeclaration), "");
  ASSERT_TRUE(Until([&] { return Keys().size() == 1; }));
  ASSERT_TRUE(inbox->SelectKey(Keys()[0]));
  inbox->Button("TeThemeButton1")->click();
  QPointer<TSFTradeDeclareConfirmForm> confirm =
      qobject_cast<TSFTradeDeclareConfirmForm*>(WindowManager->GetWindow(TSFTradeDeclareConfirmForm::ConfirmKey));
  ASSERT_TRUE(confirm);
  confirm->ACCOUNTID->SetText("B102000001");
  boxes->Clear();
  QTest::mouseClick(confirm->btn_commit, Qt::LeftButton);
  ASSERT_EQ(boxes->Boxes().back().text, "确认成功！");
  const exsim::Table deals = sim->GetTable("sfdeals");
  const AnsiString deal = exsim::Trim(deals.Value(deals.rows.back(), "EXECNO"));
  auto records = [&](const std::string& cmd, const char* user = "zuser") {
    const AnsiString reply = QueryAs(*sim, sim->OpenSession(user), cmd);
    std::vector<std::string> found;
    for (const auto& r : ledger::Records(reply, true))
      if (r.size() > 20 && r[1] == deal) found = r;
    return found;
  };
  auto windowTerms = [&](const char* view, TContractManageForm* manager, TPagedQueryForm* query,
                         const std::vector<std::pair<std::string, std::string>>& names) {
    TXMLGrid* g = manager ? manager->Grid : query->Grid;
    if (manager) {
      QTest::mouseClick(manager->findChild<QAbstractButton*>(QStringLiteral("TeButton1")), Qt::LeftButton);
    } else {
      QTest::mouseClick(query->QueryButton, Qt::LeftButton);
    }
    ledger::TermsView v{view, {}};
    int row = gridinput::RowOfField(g, manager ? "EXEC_NO" : "EXECNO", deal);
    // the query's later pages, as the trader turns them, until the deal is shown
    while (row <= 0 && query && query->Paging->BtnNextPage->isEnabled()) {
      QTest::mouseClick(query->Paging->BtnNextPage, Qt::LeftButton);
      row = gridinput::RowOfField(g, "EXECNO", deal);
    }
    if (row <= 0) return v;
    for (const auto& [name, attr] : names) v.terms[name] = exsim::Trim(GetRootAttribute(g->RowRecord(row), attr, ""));
    return v;
  };
  // quser's 三方回购提前终止申报 and 三方回购成交查询, opened from his menu.
  auto* manager = OpenFromMenu<TSFTerminationManage>(TSFTerminationManage::Key.c_str());
  auto* dealQuery = OpenFromMenu<TSFNegoHGQueryForm>(TSFNegoHGQueryForm::Key.c_str());
  ASSERT_TRUE(manager && dealQuery);
  std::vector<ledger::TermsView> views = {
      ledger::Terms("zuser 3147", records("31471~200~101~101~~5~W"),
                    {{"rate", 3}, {"term", 6}, {"days", 7}, {"amount", 8}, {"settlement", 9}, {"interest", 10},
                     {"repo trader", 13}, {"repo account", 14}, {"repo unit", 15}, {"reverse trader", 22},
                     {"reverse account", 23}, {"reverse unit", 24}, {"pledgee", 29}}),
      windowTerms("quser 提前终止", manager, nullptr,
                  {{"rate", "HG_RATE"}, {"term", "HG_TERM"}, {"days", "TAKE_DATE"}, {"amount", "HG_CHENGJIAO"},
                   {"settlement", "SETTLE_AMOUNT"}, {"interest", "INTEREST"}, {"repo trader", "B_TRADER"},
                   {"repo account", "B_ACCOUNTID"}, {"repo unit", "B_FIRMID"}, {"reverse trader", "S_TRADER"},
                   {"reverse account", "S_ACCOUNTID"}, {"reverse unit", "S_FIRMID"}, {"pledgee", "USER_NAME"}}),
      ledger::Terms("zuser 3157", records("31571~200~~~~~~~~"),
                    {{"rate", 4}, {"term", 5}, {"amount", 9}, {"interest", 10}, {"settlement", 11},
                     {"repo trader", 13}, {"repo account", 14}, {"repo unit", 15}, {"reverse trader", 17},
                     {"reverse account", 18}, {"reverse unit", 19}, {"days", 20}}),
      windowTerms("quser 三方回购成交查询", nullptr, dealQuery,
                  {{"rate", "RATE"}, {"term", "DATELIMIT"}, {"amount", "FIRST_SUM"}, {"interest", "BQJSLX"},
                   {"settlement", "DQJS_SUM"}, {"repo trader", "ZHGTRADER"}, {"repo account", "ZHGACCOUNT"},
                   {"repo unit", "ZHGPBU"}, {"reverse trader", "YHGTRADER"}, {"reverse account", "YHGACCOUNT"},
                   {"reverse unit", "YHGPBU"}, {"days", "HG_ACTUAL_DATE"}}),
  };
  // Both firms' settlement results of the first leg (3165, type 指定对手方 "23"): each side
  // settled the repo amount, its rate, term, dates and both sides as the contract holds them.
  const std::string day = sim->Clock().Today();
  for (const char* user : {"zuser", "quser"}) {
    const std::vector<std::string> settled = records("31651~200~~~~" + deal + "~" + day + "~" + day + "~23~", user);
    views.push_back(ledger::Terms(std::string(user) + " 3165", settled,
                                  {{"type", 0}, {"rate", 4}, {"term", 5}, {"amount", 9}, {"interest", 10},
                                   {"settlement", 11}, {"repo trader", 13}, {"repo account", 14}, {"repo unit", 15},
                                   {"reverse trader", 17}, {"reverse account", 18}, {"reverse unit", 19},
                                   {"repo settled", 20}, {"reverse settled", 21}, {"days", 22}, {"result", 23}}));
    EXPECT_FALSE(views.back().terms.empty()) << user << " has no settlement result of " << deal;
  }
  // Both firms' statement rows of the day (3062): the repo side delivers the pledged bond to the
  // reverse side, each row on its own account and trader, with the other firm and the pledged
  // quantity; a repo has no clean price and no yield, the rate is no price.
  for (const bool repo : {true, false}) {
    const AnsiString firm = repo ? "101" : "102";
    std::vector<std::string> row;
    for (const auto& r : ledger::Records(QueryAs(*sim, sim->OpenSession(repo ? "zuser" : "quser"), "3062" + firm + day),
                                         false))
      if (r.size() > 9 && r[1] == "019101" && r[3] == (repo ? "A101000001" : "B102000001")) row = r;
    views.push_back(ledger::Terms(firm + " 3062", row,
                                  {{repo ? "repo account" : "reverse account", 3},
                                   {repo ? "repo trader" : "reverse trader", 9}, {"pledged", 8}}));
    EXPECT_EQ(row.size() > 7 ? row[4] + "~" + row[5] + "~" + row[6] + "~" + row[7] : "",
              std::string(repo ? "S~102~~" : "B~101~~"))
        << firm;
  }
  views.push_back(
      {"declaration", {{"rate", "3.5"}, {"term", "30"}, {"days", "30"}, {"amount", "1000000"},
                       {"interest", "2876.71"}, {"settlement", "1002876.71"}, {"repo trader", "T10101"},
                       {"repo account", "A101000001"}, {"repo unit", "11001"}, {"reverse trader", "T10201"},
                       {"reverse account", "B102000001"}, {"reverse unit", "12001"}, {"pledgee", "南山银行"},
                       {"type", "23"}, {"result", "0000"}, {"repo settled", "1000000"},
                       {"reverse settled", "1000000"}, {"pledged", "1000"}}});
  EXPECT_EQ(ledger::CheckTerms(views, true), std::vector<std::string>{});

  // quser, the reverse side, opens the early termination of the contract from his manager: his
  // own firm, trader, account and unit stand over his account, the repo side's firm and trader
  // as his counterparty.
  const int row = gridinput::RowOfField(manager->Grid, "EXEC_NO", deal);
  ASSERT_GT(row, 0);
  const AnsiString contract = manager->Grid->RowRecord(row);
  gridinput::ClickRow(manager->Grid, row);
  QTest::mouseClick(manager->findChild<QAbstractButton*>(QStringLiteral("TeThemeButton1")), Qt::LeftButton);
  auto* entry = qobject_cast<TSFTerminationManageAdd*>(WindowManager->GetWindow(TSFTerminationManageAdd::Key));
  ASSERT_NE(entry, nullptr);
  const AnsiString reverseFirm = GetRootAttribute(contract, "S_COMPANY", ""),
                   repoFirm = GetRootAttribute(contract, "B_COMPANY", "");
  ASSERT_NE(reverseFirm, repoFirm);
  EXPECT_EQ(entry->edtDir->Text(), "逆回购");
  EXPECT_EQ(entry->edtBCompanyName->Text(), reverseFirm);
  EXPECT_EQ(entry->edtBTraderID->Text(), "T10201");
  EXPECT_EQ(entry->edtAccountID->Text(), "B102000001");
  EXPECT_EQ(entry->NAME->Text(), exsim::Trim(GetRootAttribute(contract, "S_NAME", "")));
  EXPECT_EQ(entry->edtFirmID->Text(), "12001");
  EXPECT_EQ(entry->edtSCompanyName->Text(), repoFirm);
  EXPECT_EQ(entry->edtOppTrade->Text(), "T10101");
  entry->close();
}

// B clicks a declaration, A withdraws it meanwhile: its removal push takes the row away, and
// 确认 opens the declaration B clicked (the exchange then refuses what it must), not the row
// that now stands where it stood.
TEST_F(TriPartyTwoTraders, TheClickedDeclarationIsOpenedAfterItsRemovalPush) {
  ScopedMessageRecorder boxes;
  LogIn("quser", "qpass");
  boxes->Clear();
  inbox = qobject_cast<TTradeConfirmManage_SFForm*>(form->ResidentWindow("TTradeConfirmManage_SFForm"));
  ASSERT_NE(inbox, nullptr);
  for (int i = 0; i < 2; ++i) ASSERT_EQ(SendAs("zuser", "1172", kTriPartyDeclaration), "");
  ASSERT_TRUE(Until([&] { return Keys().size() == 2; }));
  ChooseInMenu("SFCJSBGLCONFIRM");  // 三方回购协商成交确认
  ASSERT_TRUE(Until([&] { return inbox->isVisible(); }));
  const AnsiString clicked = Keys()[0], other = Keys()[1];
  ASSERT_TRUE(gridinput::ClickKey(inbox->Grid, clicked));
  const AnsiString order = GetRootAttribute(inbox->SelectedRecord(), "HG_ORDERNO", "");
  ASSERT_EQ(SendAs("zuser", "1173", order + "~"), "");
  ASSERT_TRUE(Until([&] { return Keys() == std::vector<AnsiString>{other}; }));
  QTest::mouseClick(inbox->Button("TeThemeButton1"), Qt::LeftButton);
  auto* confirm =
      qobject_cast<TSFTradeDeclareConfirmForm*>(WindowManager->GetWindow(TSFTradeDeclareConfirmForm::ConfirmKey));
  ASSERT_NE(confirm, nullptr) << (boxes->Boxes().empty() ? "" : boxes->Boxes().back().text);
  EXPECT_EQ(confirm->RequestNo, clicked);
  confirm->close();
}

// Trader A applies for credit with B's firm; B's credit window gets the application and its
// lamp blinks; B confirms one application and rejects another, A withdraws a third; each
// removal push takes its row away, the last one the lamp too.
TEST_F(TriPartyTwoTraders, CreditApplicationsReachTheGrantingFirmAndAreAnswered) {
  ScopedMessageRecorder boxes;
  LogIn("quser", "qpass");
  auto* credit = qobject_cast<TSFAccreditManage*>(form->ResidentWindow("TSFAccreditManage"));
  ASSERT_NE(credit, nullptr);
  EXPECT_EQ(credit, SFAccreditManage);
  EXPECT_FALSE(credit->isVisible());
  auto rows = [&] { return credit->XMLGrid1->IsEmpty() ? 0 : credit->XMLGrid1->RowCount() - 1; };
  for (int i = 0; i < 3; ++i) ASSERT_EQ(SendAs("zuser", "1202", "A~102~南山银行~"), "");
  ASSERT_TRUE(Until([&] { return rows() == 3; }));
  EXPECT_TRUE(form->LampFlag("sfsxpic"));
  std::vector<AnsiString> numbers;
  for (int r = 1; r <= 3; ++r) numbers.push_back(credit->XMLGrid1->GetCell(credit->XMLGrid1->KeyColumn, r));
  std::sort(numbers.begin(), numbers.end());

  struct Answer {
    const char* button;
    const char* cmd;
  } answers[] = {{"TeThemeButton1", "1204"}, {"TeButton1", "1205"}};
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(SelectGridKey(credit->XMLGrid1, numbers[i]));
    credit->Button(answers[i].button)->click();
    auto* answer = qobject_cast<TSFSXConfirm*>(WindowManager->GetWindow(TSFSXConfirm::Key));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->edtOppCompanyID->Text(), "101");
    answer->btn_commit->click();
    ASSERT_EQ(Sent(answers[i].cmd).size(), 1u);
    EXPECT_EQ(Sent(answers[i].cmd)[0].msg, numbers[i] + "~");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed dialog goes
  }
  ASSERT_EQ(SendAs("zuser", "1203", numbers[2] + "~"), "");
  ASSERT_EQ(SendAs("zuser", "1203", numbers[2] + "~").substr(0, 3), "!!!");  // once only
  ASSERT_TRUE(Until([&] { return rows() == 0; }));
  EXPECT_FALSE(form->LampFlag("sfsxpic"));
  // The confirmed application is a credit line of B's list now.
  EXPECT_FALSE(credit->Grid->IsEmpty());
}

TEST_F(TriPartyTwoTraders, TraderTypeBHasNoCreditPush) {
  ScopedMessageRecorder boxes;  // the login's reminders
  LogIn("buser", "bpass");
  ASSERT_NE(form->pullThread, nullptr);
  // Its credit window is made all the same.
  EXPECT_NE(form->ResidentWindow("TSFAccreditManage"), nullptr);
  EXPECT_FALSE(form->pullThread->OnSFAccreditMsg);
}

TEST_F(TriPartyTwoTraders, EachCodeOpensItsWindowOnceThenActivatesIt) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  // An empty key: a resident window.
  const std::vector<CodeWindow> codes = {
      {"SFPPBOND", "PPBONDSF", "TTradeManage_SFForm"},
      {"SFYXSB", "SFYXSB", "TSfHuigouQueryForm"},
      {"SFCJSBGLCONFIRM", "", "TTradeConfirmManage_SFForm"},
      {"SFSXCONFRIM", "", "TSFAccreditManage"},
      {"SFSX", "SFSX", "TSFAccreditGetManage"},
      {"SFINTENTQUERY", "SFINTENTQUERY", "TSFIntentionQuoteQuery"},
      {"SFPPBQUERY", "SFPPBQUERY", "TSFFirstBuyQuoteQuery"},
      {"SFEXCEQUERY", "SFEXCEQUERY", "TSFNegoHGQueryForm"},
      {"INSTOCKQUOTE", "INSTOCKQUOTE", "TInStockManage"},
      {"OUTSTOCKQUOTE", "OUTSTOCKQUOTE", "TOutStockManage"},
      {"SFACCREG", "SFACCREG", "TSFAccRegQuery"},
      {"SFEXCHANGEQUERY", "SFEXCHANGEQUERY", "TSFExchangeQuoteQuery"},
      {"SFPATCHQUERY", "SFPATCHQUERY", "TSFPatchQuoteQuery"},
      {"SFDUPLESETTLEQUERY", "SFDUPLESETTLEQUERY", "TSFDupleSettleQueryForm"},
      {"SFACCHLD", "SFACCHLD", "TSFAccHldQuery"},
      {"SFNOSETTLEQUERY", "SFNOSETTLEQUERY", "TSFNotSettleQuery"},
      {"SFHGEXCHANGE", "SFHGEXCHANGE", "TSFExchangeQuoteManage"},
      {"PATCH", "PATCH", "TPatchManage"},
      {"SFHGEXCHANGECONFIRM", "", "TSFExchangeQuoteConfirmManage"}};
  ExpectEachCodeOpensItsWindowOnce(*form, codes);
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
