// What the counterparty firms declared on the firm's open agreement repo contracts before the
// trader logged in waits in his post-trade inboxes at login. nuser (102) answers each inbox in
// his terminal, as a trader does: one declaration confirmed, another rejected. The answer reaches
// the declaring firm (the scenario's counterparty firm 105, whose trader logs in never): its
// own declaration lists show it, the confirmed one has changed the
// contract in both firms' contract queries, and the exchange and maturity queries of both sides
// show the answered declarations.
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <map>
#include <utility>

#include "ContractManageForm.h"
#include "Frmtradedeclearreitsconfirm.h"
#include "InboxForm.h"
#include "PagedQueryForm.h"
#include "PostTradeConfirm.h"
#include "QueryConditions.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "codec.h"
#include "frmTradeConfirmManage_HGForm.h"
#include "frmTradeConfirmManage_REITsForm.h"
#include "gbk.h"
#include "grid_input.h"
#include "HttpParameter.h"
#include "grid_rows.h"
#include "two_firms_fixture.h"

using namespace Qt::StringLiterals;

namespace {

class RepoWaitingAtLogin : public TwoFirmsTest {
 protected:
  // Opens the window of a menu code as the trader does.
  QWidget* FromMenu(const char* code) {
    QAction* item = form->GetMenuByKey(code);
    EXPECT_NE(item, nullptr) << code;
    if (!item) return nullptr;
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
    QCoreApplication::processEvents();
    return WindowManager->GetWindow(code);
  }
  // The records of a query of a session (count header dropped when there is one), split into fields.
  static std::vector<std::vector<std::string>> Records(const exsim::AnsiString& reply, bool header) {
    const exsim::AnsiString body = header ? (reply.size() >= 10 ? reply.substr(10) : exsim::AnsiString()) : reply;
    std::vector<std::vector<std::string>> out;
    if (body.empty()) return out;
    for (const std::string& r : exsim::Split(body, '^')) out.push_back(exsim::Split(r, '~'));
    return out;
  }
  // The field of the record whose first field is number; "" when there is none.
  static std::string FieldOf(const std::vector<std::vector<std::string>>& records, const std::string& number,
                             size_t field) {
    for (const auto& r : records)
      if (!r.empty() && r[0] == number && r.size() > field) return r[field];
    return "";
  }
  // A session's open contracts by deal number: the bond and the state of each (3121, fields 2,
  // 9 and 27).
  static std::map<std::string, std::pair<std::string, std::string>> Contracts(const exsim::AnsiString& reply) {
    std::map<std::string, std::pair<std::string, std::string>> out;
    for (const auto& r : Records(reply, true))
      if (r.size() > 26) out[r[1]] = {r[8], r[26]};
    return out;
  }
  // Picks the caption in a condition combo with the keyboard.
  static void Choose(TbsSkinComboBox* box, const QString& caption) {
    box->setFocus();
    for (int i = 0; i <= box->count() && !box->currentText().contains(caption); ++i) QTest::keyClick(box, Qt::Key_Down);
    for (int i = 0; i <= box->count() && !box->currentText().contains(caption); ++i) QTest::keyClick(box, Qt::Key_Up);
    ASSERT_TRUE(box->currentText().contains(caption));
  }
  // Answers the declaration of that number in the trade inbox shown by the menu code, through its
  // answer form of type F: confirmed with the own account and unit typed in, or rejected.
  template <class F>
  void AnswerTrade(const char* code, const char* window, const AnsiString& number, bool confirm) {
    auto* inbox = qobject_cast<TInboxForm*>(form->ResidentWindow(window));
    ASSERT_NE(inbox, nullptr);
    ASSERT_TRUE(Until([&] { return gridinput::RowOfField(inbox->Grid, "REQUESTNO", number) > 0; }));
    ChooseInMenu(code);
    ASSERT_TRUE(Until([&] { return inbox->isVisible(); }));
    ASSERT_TRUE(gridinput::ClickKey(inbox->Grid, number));
    QTest::mouseClick(inbox->Button(confirm ? "TeThemeButton1" : "TeThemeButton3"), Qt::LeftButton);
    auto* answer = qobject_cast<F*>(WindowManager->GetWindow(F::Key));
    ASSERT_NE(answer, nullptr);
    if (confirm)
      for (const auto& [edit, text] : {std::pair{answer->ACCOUNTID, "A101000001"}, std::pair{answer->FIRMID, "11001"}}) {
        edit->setFocus();
        QTest::keyClicks(edit, QString::fromLatin1(text));
      }
    QTest::mouseClick(answer->btn_commit, Qt::LeftButton);
    ASSERT_TRUE(Until([&] { return gridinput::RowOfField(inbox->Grid, "REQUESTNO", number) < 0; }))
        << boxes->Boxes().back().text;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    inbox->close();
  }
  // The numbers (NO) a post-trade query window shows for a status, run with the mouse.
  std::vector<AnsiString> Shown(TPagedQueryForm* q, const QString& status) {
    Choose(q->Conditions->Combo("STATUS"), status);
    QTest::mouseClick(q->QueryButton, Qt::LeftButton);
    std::vector<AnsiString> out;
    Until([&] { return !q->Grid->IsEmpty(); });
    if (!q->Grid->IsEmpty())
      for (int r = q->Grid->FirstDataRow; r < q->Grid->RowCount(); ++r) out.push_back(RowAttr(q->Grid, r, "NO"));
    return out;
  }
};

TEST_F(RepoWaitingAtLogin, ThePostTradeInboxesHoldWhatWaitsAndTheAnswersReachTheDeclaringFirms) {
  TMainForm::RemindDueRepos = true;
  LogInBoth("nuser", "npass", "nbot");
  // The exchange's clock reaches the terminal on its channel, as it does every second in a run:
  // the queries open on the exchange's day.
  ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());
  // The firm's contracts due today are recalled at login.
  ASSERT_TRUE(Until([&] { return form->LoginRemindersDone(); }));
  ASSERT_FALSE(boxes->Boxes().empty());
  EXPECT_EQ(boxes->Boxes()[0].text, "您有未结算协议回购数据当日到期, 请及时处理！");
  const std::string tuser = sim->OpenSession("tuser");
  const auto before = Contracts(other->Query("31211~200~105~105~~~"));
  struct Case {
    const char *code, *window, *answerKey, *confirmCommand, *rejectCommand;
    AnsiString confirmed, rejected;  // REQUESTNO of the declarations answered
    const char* ownList;             // the declaring firm's own declarations and their status field
    size_t statusField;
    bool rejectedByTuser;            // the rejected one is tuser's (103), else the counterparty firm's
    bool typeAccount;                // the answer takes the own account typed in
  } cases[] = {
      {"HGTERMINATIONCONFIRM", "TTerminationConfirmManage", "TerminationConfirm", "1161", "1162", "900004", "900003",
       "3125", 25, false, false},
      {"HGEXCHANGECONFIRM", "TExchangeQuoteConfirmManage", "ExchangeConfirm", "1157", "1158", "900104", "900103", "3124",
       22, false, false},
      {"HGRELIEVECONFIRM", "TRelievePledgeConfirmManage", "PledgeConfirm", "1153", "1154", "900303", "900302", "3123",
       21, false, false},
      {"HGCONTINUECONFIRM", "TMaturityConfirmManage", "MaturityConfirm", "1149", "1150", "900203", "900201", "3122", 32,
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    auto* inbox = qobject_cast<TInboxForm*>(form->ResidentWindow(c.window));
    ASSERT_NE(inbox, nullptr);
    // Waiting since before the login: both in the inbox when the trader shows it.
    ASSERT_TRUE(Until([&] {
      return gridinput::RowOfField(inbox->Grid, "REQUESTNO", c.confirmed) > 0 &&
             gridinput::RowOfField(inbox->Grid, "REQUESTNO", c.rejected) > 0;
    }));
    ChooseInMenu(c.code);
    ASSERT_TRUE(Until([&] { return inbox->isVisible(); }));
    for (bool confirm : {true, false}) {
      SCOPED_TRACE(confirm);
      const AnsiString number = confirm ? c.confirmed : c.rejected;
      ASSERT_TRUE(gridinput::ClickKey(inbox->Grid, number));
      QTest::mouseClick(inbox->Button(confirm ? "TeThemeButton2" : "TeThemeButton3"), Qt::LeftButton);
      auto* answer = qobject_cast<TPostTradeConfirm*>(WindowManager->GetWindow(c.answerKey));
      ASSERT_NE(answer, nullptr);
      if (confirm && c.typeAccount) {
        // A new reverse-repo party: the trader's own account and unit typed in.
        for (const auto& [name, text] : {std::pair{"ACCOUNTID", "B102000002"}, std::pair{"edtFirmID", "12002"}}) {
          QWidget* edit = answer->Field(name);
          ASSERT_NE(edit, nullptr) << name;
          edit->setFocus();
          QTest::keyClicks(edit, QString::fromLatin1(text));
        }
      }
      const size_t sent = sim->RequestsOf(confirm ? c.confirmCommand : c.rejectCommand).size();
      QTest::mouseClick(answer->btn_commit, Qt::LeftButton);
      const auto requests = sim->RequestsOf(confirm ? c.confirmCommand : c.rejectCommand);
      ASSERT_EQ(requests.size(), sent + 1) << boxes->Boxes().back().text;
      // A confirmation on nuser's own account and unit.
      if (confirm) EXPECT_NE(requests.back().msg.find("~12002~B102000002~" + number + "~"), std::string::npos);
      // The exchange took it: the declaration leaves the inbox.
      ASSERT_TRUE(Until([&] { return gridinput::RowOfField(inbox->Grid, "REQUESTNO", number) < 0; }))
          << boxes->Boxes().back().text;
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    inbox->close();
    // The declaring firms see the answers in their own declarations.
    EXPECT_EQ(FieldOf(Records(other->Query(c.ownList), false), c.confirmed, c.statusField), "1");
    const exsim::AnsiString rejecting = c.rejectedByTuser ? QueryAs(*sim, tuser, c.ownList) : other->Query(c.ownList);
    EXPECT_EQ(FieldOf(Records(rejecting, false), c.rejected, c.statusField), "2");
  }

  // The confirmed declarations changed the contracts of both firms: the termination and the
  // release closed theirs, the exchange put the new bond in place, the rollover renewed its
  // contract under a new number, not due; the contracts of the rejected ones are as they were.
  const auto theirs = Contracts(other->Query("31211~200~105~105~~~"));
  std::vector<std::string> made;
  for (const auto& [execNo, terms] : theirs)
    if (!before.count(execNo)) made.push_back(execNo);
  ASSERT_EQ(made.size(), 1u);
  const std::string renewed = made[0];
  struct Expected {
    const char *execNo, *bond, *state;  // bond empty: closed
  } expected[] = {{"50013", "019001", "W"}, {"50014", "", ""},        {"50015", "019002", "W"},
                  {"50016", "130001", "W"}, {"50017", "019001", "Y"}, {"50018", "", ""},
                  {"50019", "", ""},        {renewed.c_str(), "019001", "W"}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.execNo);
    const auto it = theirs.find(e.execNo);
    if (*e.bond == 0) {
      EXPECT_EQ(it, theirs.end());
    } else {
      ASSERT_NE(it, theirs.end());
      EXPECT_EQ(it->second, std::make_pair(std::string(e.bond), std::string(e.state)));
    }
  }
  // The trader's own managers: not due, defaulted, due today.
  struct Manager {
    const char* code;
    std::vector<const char*> listed, gone;
  } managers[] = {{"HGTERMINATION", {"50013", "50016", renewed.c_str()}, {"50014", "50019"}},
                  {"HGRELIEVE", {"50017"}, {"50018"}},
                  {"HGCONTINUE", {"50005"}, {"50019"}}};
  for (const Manager& m : managers) {
    SCOPED_TRACE(m.code);
    auto* w = qobject_cast<TContractManageForm*>(FromMenu(m.code));
    ASSERT_NE(w, nullptr);
    for (const char* no : m.listed) EXPECT_GT(gridinput::RowOfField(w->Grid, "EXEC_NO", no), 0) << no;
    for (const char* no : m.gone) EXPECT_LT(gridinput::RowOfField(w->Grid, "EXEC_NO", no), 0) << no;
    if (const int row = gridinput::RowOfField(w->Grid, "EXEC_NO", "50016"); row > 0)
      EXPECT_EQ(RowAttr(w->Grid, row, "BOND_ID"), "130001");
    w->close();
  }

  // The exchange and maturity queries of both sides show the answered declarations.
  struct Query {
    const char *code, *command;
    AnsiString confirmed, rejected;
    size_t statusField;
    bool rejectedIsTheirs;  // else tuser's, which the counterparty firm does not see
  } queries[] = {{"EXCHANGEQUERY", "31271~30~~~~~~~~", "900104", "900103", 21, true},
                 {"MATURITYQUERY", "31261~30~~~~~~~~", "900203", "900201", 26, true}};
  for (const Query& q : queries) {
    SCOPED_TRACE(q.code);
    auto* w = qobject_cast<TPagedQueryForm*>(FromMenu(q.code));
    ASSERT_NE(w, nullptr);
    const std::vector<AnsiString> confirmed = Shown(w, u"已确认"_s), rejected = Shown(w, u"已拒绝"_s);
    EXPECT_NE(std::find(confirmed.begin(), confirmed.end(), q.confirmed), confirmed.end());
    EXPECT_NE(std::find(rejected.begin(), rejected.end(), q.rejected), rejected.end());
    w->close();
    const auto records = Records(other->Query(q.command), true);
    EXPECT_EQ(FieldOf(records, q.confirmed, q.statusField), "1");
    if (q.rejectedIsTheirs) EXPECT_EQ(FieldOf(records, q.rejected, q.statusField), "2");
  }
}

// The trade declarations of a counterparty firm's traders waiting for xuser (101) at login: the
// REITs one he confirms is a contract and a deal of both firms, the negotiated one he rejects
// is rejected in its declarer's own list.
TEST_F(RepoWaitingAtLogin, TradeDeclarationsWaitAtLoginAndTheConfirmedOneIsAContractOfBothFirms) {
  LogInBoth("xuser", "xpass", "qbot");
  const std::string zbot = sim->OpenSession("zbot"), xuser = sim->OpenSession("xuser");
  // The contracts between qbot (the repo side, 104) and xuser (3121: fields 19 and 24 the traders).
  auto contracts = [&](const std::string& sid) {
    std::map<std::string, std::string> out;  // deal number -> bond
    for (const auto& r : Records(QueryAs(*sim, sid, "31211~200~~~~~"), true))
      if (r.size() > 23 && r[18] == "T10402" && r[23] == "T10102") out[r[1]] = r[8];
    return out;
  };
  ASSERT_TRUE(contracts(other->Sid()).empty());
  AnswerTrade<TTradeDeclearREITsConfirmForm>("CJSBGLCONFIRMRS", "TTradeConfirmManage_REITsForm", "95037", true);
  AnswerTrade<TTradeDeclearConfirmForm>("CJSBGLCONFIRM", "TTradeConfirmManage_HGForm", "90103", false);
  ASSERT_FALSE(HasFatalFailure());
  const auto confirm = sim->RequestsOf("1248");
  ASSERT_EQ(confirm.size(), 1u);
  EXPECT_EQ(confirm[0].msg.rfind("149001~11001~A101000001~95037~S~", 0), 0u) << confirm[0].msg;
  // The declarers' own lists (3197, 3119: field 16 the status).
  EXPECT_EQ(FieldOf(Records(other->Query("3197"), false), "95037", 15), "1");
  EXPECT_EQ(FieldOf(Records(QueryAs(*sim, zbot, "3119"), false), "90103", 15), "2");
  // One contract of the REITs pledged, the same for both firms, in xuser's managers.
  const auto theirs = contracts(other->Sid());
  ASSERT_EQ(theirs.size(), 1u);
  EXPECT_EQ(theirs.begin()->second, "149001");
  EXPECT_EQ(contracts(xuser), theirs);
  auto* w = qobject_cast<TContractManageForm*>(FromMenu("HGTERMINATION"));
  ASSERT_NE(w, nullptr);
  EXPECT_GT(gridinput::RowOfField(w->Grid, "EXEC_NO", theirs.begin()->first), 0);
  w->close();
  // And one deal in both firms' deal queries (3128: fields 10, 19 and 23 the bond and the traders).
  for (const std::string& sid : {other->Sid(), xuser}) {
    int deals = 0;
    for (const auto& r : Records(QueryAs(*sim, sid, "31281~30" + std::string(8, '~')), true))
      deals += r.size() > 22 && r[9] == "149001" && r[18] == "T10402" && r[22] == "T10102";
    EXPECT_EQ(deals, 1) << sid;
  }
}

}  // namespace
