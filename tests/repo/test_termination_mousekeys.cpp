// The early terminations of an agreement repo and of a tri-party repo entered in the logged-in
// terminal of zuser (firm 101) as a trader enters them: with the mouse alone (a click into the
// field, the figure typed, a click on 确定) or with the keys alone (Tab to the field, the figure
// typed, Alt+O). Either way the field left runs its exit handler before the commit, so the same
// request goes out with the rate, the interest and the amount worked out from each other, and
// the counterparty quser (firm 102) finds it in his inbox with those figures. The declarations
// quser makes as the repo side (the termination, the pledge release, the exchange, the
// rollover) zuser answers from his inboxes, each party in its place.
#include <QAction>
#include <QApplication>
#include <QTest>

#include <set>

#include <string>

#include "PostTradeConfirm.h"
#include "frmMaturityConfirm.h"
#include "frmSFTerminationManage.h"
#include "frmSFTerminationManageAdd.h"
#include "frmTerminationManage.h"
#include "frmTerminationManageAdd.h"
#include "grid_input.h"
#include "post_as.h"
#include "two_firms_fixture.h"

using namespace Qt::StringLiterals;

namespace {

enum class Way { Mouse, Keys };
// The figure typed: the rate, or (agreement repo only) the actual settlement amount.
enum class Typed { Rate, Amount };

struct Entered {
  Way way;
  Typed typed;
};

std::string Named(const ::testing::TestParamInfo<Entered>& p) {
  return std::string(p.param.way == Way::Mouse ? "Mouse" : "Keys") + (p.param.typed == Typed::Rate ? "Rate" : "Amount");
}

// zuser at the terminal, quser of the other firm in his own session; the managers, entries and
// answer forms reached with the mouse.
class AgreementRepoOfTwoFirms : public TwoFirmsTest {
 protected:
  void SetUp() override {
    TwoFirmsTest::SetUp();
    LogInBoth("zuser", "zpass", "quser");
    boxes->Clear();
  }
  // The manager of a menu code, opened from the menu.
  template <class M>
  M* Manager(const char* code) {
    QAction* item = form->GetMenuByKey(code);
    EXPECT_NE(item, nullptr) << code;
    if (item == nullptr) return nullptr;
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
    EXPECT_TRUE(Until([&] { return WindowManager->GetWindow(code) != nullptr; }));
    return qobject_cast<M*>(WindowManager->GetWindow(code));
  }
  // Double-clicks the manager's row of the deal number; the entry it opens, active.
  template <class E>
  E* EntryFor(TContractManageForm* manager, const AnsiString& execNo) {
    const int row = gridinput::RowOfField(manager->Grid, "EXEC_NO", execNo);
    EXPECT_GT(row, 0) << execNo;
    if (row <= 0) return nullptr;
    gridinput::DoubleClickCell(manager->Grid, gridinput::FirstShownColumn(manager->Grid), row);
    auto* entry = qobject_cast<E*>(WindowManager->GetWindow(E::Key));
    EXPECT_NE(entry, nullptr);
    if (entry == nullptr) return nullptr;
    entry->activateWindow();
    EXPECT_TRUE(Until([&] { return entry->isActiveWindow() && QApplication::focusWidget() == entry->edtOppTrade; }));
    return entry;
  }
  // Types the figure into the field the way of the test reaches, then commits the same way.
  static void EnterAndCommit(Way way, QWidget* field, int tabs, const char* figure, QPushButton* ok) {
    if (way == Way::Mouse) {
      QTest::mouseClick(field, Qt::LeftButton);
    } else {
      for (int i = 0; i < tabs; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), field);
    QTest::keyClicks(field, QString::fromLatin1(figure));
    if (way == Way::Mouse) {
      QTest::mouseClick(ok, Qt::LeftButton);
    } else {
      QTest::keyClick(field, Qt::Key_O, Qt::AltModifier);
    }
  }
  // The last request of a command once it has come; empty when none came.
  AnsiString SentOnce(const char* cmd) {
    EXPECT_TRUE(Until([&] { return !Sent(cmd).empty(); })) << cmd;
    const auto sent = Sent(cmd);
    EXPECT_EQ(sent.size(), 1u);
    return sent.empty() ? AnsiString() : sent.back().msg;
  }
  std::vector<exsim::Request> Sent(const char* cmd) const { return sim->RequestsOf(cmd); }
  // The confirm form W of the declaration on the contract execNo, opened with the mouse: the
  // inbox shown from its menu item (code), the declaration's row clicked, then 确认; the
  // declaration's number into request. Null when a step failed.
  template <class W>
  W* AnswerFromInbox(const char* code, const char* inboxClass, const char* execNo, AnsiString& request) {
    return qobject_cast<W*>(AnswerFromInbox(code, inboxClass, W::Key, execNo, request));
  }
  // The same for the answer form of the window key answerKey.
  TPostTradeConfirm* AnswerFromInbox(const char* code, const char* inboxClass, const AnsiString& answerKey,
                                     const char* execNo, AnsiString& request) {
    QAction* item = form->GetMenuByKey(code);
    EXPECT_NE(item, nullptr) << code;
    if (item == nullptr || !ClickMenuItem(form->menuBar(), item)) return nullptr;
    auto* inbox = qobject_cast<TInboxForm*>(form->ResidentWindow(inboxClass));
    if (inbox == nullptr || !Until([&] { return inbox->isVisible(); })) return nullptr;
    EXPECT_TRUE(Until([&] {
      const int row = gridinput::RowOfField(inbox->Grid, "OEXEC_NO", execNo);
      if (row > 0) request = GetRootAttribute(inbox->Grid->RowRecord(row), "REQUESTNO", "");
      return row > 0;
    })) << execNo;
    EXPECT_TRUE(gridinput::ClickKey(inbox->Grid, request));
    QTest::mouseClick(inbox->Button("TeThemeButton2"), Qt::LeftButton);
    auto* answer = qobject_cast<TPostTradeConfirm*>(WindowManager->GetWindow(answerKey));
    if (answer == nullptr) return nullptr;
    answer->activateWindow();
    EXPECT_TRUE(Until([&] { return answer->isActiveWindow(); }));
    return answer;
  }
  // quser's inbox record of a kind whose field at position holds value, split into fields.
  std::vector<std::string> InboxOf(char kind, size_t position, const std::string& value) {
    const std::string added = std::string(1, kind) + "~A~";
    const std::string record = other->WaitFor(2007, [&](const std::string& r) {
      const std::vector<std::string> f = exsim::Split(r, '~');
      return r.rfind(added, 0) == 0 && f.size() > position + 2 && f[position + 2] == value;
    });
    std::vector<std::string> f = exsim::Split(record, '~');
    if (record.empty())
      for (const std::string& r : other->Seen(2007)) ADD_FAILURE() << "in the inbox: " << r;
    if (f.size() >= 2) f.erase(f.begin(), f.begin() + 2);  // the kind and the action
    return f;
  }
};

class TerminationEntered : public AgreementRepoOfTwoFirms, public ::testing::WithParamInterface<Entered> {};

// 50001: zuser the repo side of 10,000,000.00 dealt 2023-12-01 with quser, terminated on the
// exchange's day 2024-01-02, 32 days: 3.5 % gives 30,684.93 of interest and 10,030,684.93 to
// settle, and that amount gives 3.5 % back.
TEST_P(TerminationEntered, AnAgreementRepoSendsTheFiguresDerivedFromEachOther) {
  auto* manager = Manager<TTerminationManage>("HGTERMINATION");
  ASSERT_NE(manager, nullptr);
  auto* entry = EntryFor<TTerminationManageAdd>(manager, "50001");
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->edtAdvanceTakeDay->Text(), "32");
  if (GetParam().typed == Typed::Rate) {
    EnterAndCommit(GetParam().way, entry->edtPurchaseRate, 1, "3.5", entry->btn_commit);
  } else {
    EnterAndCommit(GetParam().way, entry->edtActualSettleAmount, 2, "10030684.93", entry->btn_commit);
  }
  EXPECT_EQ(SentOnce("1159"), "019001~20231201~50001~10030684.93~T10201~B~A101000001~11001~~20240102~32~32~3.5~30684.93~~");
  EXPECT_EQ(boxes->Boxes().back().text, "提前终止申报成功！");
  // quser's inbox: rate, term, days, interest and amount as declared (the deal number 19th).
  const std::vector<std::string> f = InboxOf('Z', 18, "50001");
  ASSERT_GT(f.size(), 18u);
  EXPECT_EQ(f[1], "3.500");  // a rate as the exchange writes its rates
  EXPECT_EQ(f[2], "32");
  EXPECT_EQ(f[8], "32");
  EXPECT_EQ(f[13], "30684.93");
  EXPECT_EQ(f[14], "10030684.93");
}

// 91001: zuser the repo side of 1,000,000.00 dealt 2023-12-26 with quser on baskets 01 and 03,
// 7 days: 2.5 % gives 479.45 of interest and 1,000,479.45 to settle.
// The tri-party entry takes the rate only.
class TriPartyTerminationEntered : public TerminationEntered {};

TEST_P(TriPartyTerminationEntered, SendsTheInterestAndAmountOfTheRate) {
  auto* manager = Manager<TSFTerminationManage>("SFHGTERMINATION");
  ASSERT_NE(manager, nullptr);
  auto* entry = EntryFor<TSFTerminationManageAdd>(manager, "91001");
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->edtAdvanceTakeDay->Text(), "7");
  EnterAndCommit(GetParam().way, entry->edtPurchaseRate, 1, "2.5", entry->btn_commit);
  EXPECT_EQ(SentOnce("1185"), "20231226~91001~1000479.45~T10201~B~A101000001~11001~2~01,03,~~20240102~7~7~2.5~479.45~~");
  EXPECT_EQ(boxes->Boxes().back().text, "提前终止申报成功！");
  // quser's inbox: rate, interest, amount and baskets as declared (the deal number 17th).
  const std::vector<std::string> f = InboxOf('I', 16, "91001");
  ASSERT_GT(f.size(), 16u);
  EXPECT_EQ(f[1], "2.500");  // a rate as the exchange writes its rates
  EXPECT_EQ(f[10], "479.45");
  EXPECT_EQ(f[11], "1000479.45");
  EXPECT_EQ(f[12], "01,03,");
}

// 50022, zuser's repo of 400,000.00 with quser dealt on the exchange's day itself: no days of
// use of funds, so neither figure derives the other. The trader types an amount 100 above the
// deal amount, goes back to the rate and
// types 2.0, then commits: leaving the rate empties the amount and the interest the amount had
// given, and the commit refuses it the same way by mouse and by keys; nothing is sent.
class TradeDayTermination : public TerminationEntered {};

TEST_P(TradeDayTermination, RefusesTheSameWayAndSendsNothing) {
  auto* manager = Manager<TTerminationManage>("HGTERMINATION");
  ASSERT_NE(manager, nullptr);
  auto* entry = EntryFor<TTerminationManageAdd>(manager, "50022");
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->edtAdvanceTakeDay->Text(), "");
  const bool mouse = GetParam().way == Way::Mouse;
  auto reach = [&](QWidget* field, Qt::Key key, int times) {
    if (mouse) {
      QTest::mouseClick(field, Qt::LeftButton);
    } else {
      const Qt::KeyboardModifiers shift = key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
      for (int i = 0; i < times; ++i) QTest::keyClick(QApplication::focusWidget(), key, shift);
    }
    ASSERT_EQ(QApplication::focusWidget(), field);
  };
  reach(entry->edtActualSettleAmount, Qt::Key_Tab, 2);
  QTest::keyClicks(entry->edtActualSettleAmount, u"400100"_s);
  reach(entry->edtPurchaseRate, Qt::Key_Backtab, 1);
  EXPECT_EQ(entry->edtInterest->Text(), "100");  // the amount's interest, whatever the days
  QTest::keyClicks(entry->edtPurchaseRate, u"2.0"_s);
  boxes->Clear();
  if (mouse) {
    QTest::mouseClick(entry->btn_commit, Qt::LeftButton);
  } else {
    QTest::keyClick(entry->edtPurchaseRate, Qt::Key_O, Qt::AltModifier);
  }
  ASSERT_TRUE(Until([&] { return !boxes->Boxes().empty(); }));
  EXPECT_EQ(boxes->Boxes().back().text, "请输入实际结算金额");
  EXPECT_EQ(entry->edtActualSettleAmount->Text(), "");
  EXPECT_EQ(entry->edtInterest->Text(), "");
  EXPECT_TRUE(Sent("1159").empty());
}

// A rollover of type "Y" (a new reverse-repo party) on 50021, quser's repo of 640,000.00 on
// zuser's money dealt 2023-12-26 for 7 days, due today: quser declares it, zuser confirms it in his inbox's form with his other account and
// unit, typed there.
class RolloverAnswered : public TerminationEntered {
 protected:
  // The confirmation the form sent; empty when none.
  AnsiString ConfirmedWithTheOtherAccount() {
    EXPECT_EQ(other->Post("1147", "019002~20231226~50021~B~3~7~T10101~B102000001~12001~20240102~20240109~20240109~"
                                  "7~640000~640368.22~368.22~331.40~80~Y~续做~~南山银行~"),
              "");
    // The inbox shown from its menu item, 到期续做确认.
    auto* answer = AnswerFromInbox<TMaturityConfirm>("HGCONTINUECONFIRM", "TMaturityConfirmManage", "50021", request);
    if (answer == nullptr) return "";
    EXPECT_EQ(answer->ACCOUNTID->Text(), "");  // a new party: the account and unit to be given
    for (auto [edit, text] : {std::pair{static_cast<QLineEdit*>(answer->ACCOUNTID), "A101000002"},
                              std::pair{static_cast<QLineEdit*>(answer->edtFirmID), "11002"}}) {
      QTest::mouseClick(edit, Qt::LeftButton);
      QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    pledgee = answer->edtMortgage->Text();
    QTest::mouseClick(answer->btn_commit, Qt::LeftButton);
    return SentOnce("1149");
  }
  AnsiString request, pledgee;
};

TEST_F(RolloverAnswered, TheConfirmationCarriesTheNewAccountAndUnit) {
  const AnsiString sent = ConfirmedWithTheOtherAccount();
  EXPECT_EQ(sent, "019002~11002~A101000002~" + request + "~S~" + pledgee + "~20231226~50021~~");
  EXPECT_EQ(boxes->Boxes().back().text, "确认成功！");
}

// The renewed contract, under a new number, dealt today and not due, is zuser's on the new
// account and unit in both firms' open contracts.
TEST_F(RolloverAnswered, TheRenewedContractStandsOnTheNewAccount) {
  auto numbers = [&] {
    std::set<std::string> out;
    const AnsiString reply = other->Query("31211~200~102~102~~~");
    for (const std::string& row : exsim::Split(reply.size() > 10 ? reply.substr(10) : "", '^'))
      if (const std::vector<std::string> f = exsim::Split(row, '~'); f.size() > 1) out.insert(f[1]);
    return out;
  };
  const std::set<std::string> before = numbers();
  ASSERT_FALSE(ConfirmedWithTheOtherAccount().empty());
  auto renewed = [&](const std::string& reply) {
    for (const std::string& row : exsim::Split(reply.size() > 10 ? reply.substr(10) : "", '^')) {
      const std::vector<std::string> f = exsim::Split(row, '~');
      if (f.size() > 26 && !before.count(f[1]) && f[18] == "T10201") return f;
    }
    return std::vector<std::string>{};
  };
  for (const auto& [who, reply] :
       {std::pair{"zuser", QueryAs(*sim, sim->OpenSession("zuser"), "31211~200~101~101~~5~")},
        std::pair{"quser", other->Query("31211~200~102~102~~5~")}}) {
    SCOPED_TRACE(who);
    const std::vector<std::string> f = renewed(reply);
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f[0], "2024-01-02");   // EXEC_DATE
    EXPECT_EQ(f[26], "W");           // MATURE_STATUS
    EXPECT_EQ(f[23], "T10101");      // S_TRADER
    EXPECT_EQ(f[24], "A101000002");  // S_ACCOUNTID
    EXPECT_EQ(f[25], "11002");       // S_FIRMID
  }
}

// The declarations of quser, the repo side, on an agreement repo of zuser's money: quser (102)
// repo side on B102000001 / 12001, zuser (101) reverse side on A101000001 / 11001, as the
// scenario deals 50002 (019001 and 122001, dealt 2023-12-20) and 50021 (019002, dealt
// 2023-12-26 for 7 days, due today). zuser opens each answer from its inbox with the mouse:
// his own trader, account and unit stand as his own, quser's trader and firm as the
// counterparty, the direction his own (逆回购), the bond the declaration names, and 确认 sends
// that bond with his unit and account.
struct Declared {
  const char* name;
  const char *declare, *declaration;     // quser's request
  const char *menu, *inbox, *answerKey;  // zuser's inbox and its answer form
  const char *execNo, *execDate;         // the contract
  const char *bond, *bondField, *accountField, *confirm;  // the answer's bond and own account
};

const Declared kDeclared[] = {
    {"Termination", "1159", "019001~20231220~50002~481183.56~T10101~B~B102000001~12001~~20240102~13~13~3~~~",
     "HGTERMINATIONCONFIRM", "TTerminationConfirmManage", "TerminationConfirm", "50002", "20231220", "019001",
     "edtBondID", "edtAccountID", "1161"},
    {"PledgeRelease", "1151", "019001~20231220~50002~902219.18~T10101~B~B102000001~12001~解除质押~~",
     "HGRELIEVECONFIRM", "TRelievePledgeConfirmManage", "PledgeConfirm", "50002", "20231220", "019001", "edtBondID",
     "edtAccountID", "1153"},
    // the new bond in place of the pledged ones
    {"Exchange", "1155",
     "019002~20231220~50002~902219.18~T10101~B~B102000001~12001~换券~1200~80~1200000~900000.00~~",
     "HGEXCHANGECONFIRM", "TExchangeQuoteConfirmManage", "ExchangeConfirm", "50002", "20231220", "019002",
     "edtNBondID", "edtAccountID", "1157"},
    // the same reverse side ("N"): his account and unit are the contract's
    {"Rollover", "1147",
     "019002~20231226~50021~B~3~7~T10101~B102000001~12001~20240102~20240109~20240109~7~640000~640368.22~368.22~"
     "331.40~80~N~续做~~南山银行~",
     "HGCONTINUECONFIRM", "TMaturityConfirmManage", "MaturityConfirm", "50021", "20231226", "019002", "edtBondID",
     "ACCOUNTID", "1149"},
};

class DeclarationAnswered : public AgreementRepoOfTwoFirms, public ::testing::WithParamInterface<Declared> {};

TEST_P(DeclarationAnswered, TheReverseSideAnswersWithEachPartyInItsPlace) {
  const Declared& d = GetParam();
  const exsim::Trader* z = sim->scenario().FindTrader("zuser");
  const exsim::Trader* q = sim->scenario().FindTrader("quser");
  ASSERT_NE(z, nullptr);
  ASSERT_NE(q, nullptr);
  const exsim::Participant* qFirm = sim->scenario().FindParticipant(q->participant);
  ASSERT_NE(qFirm, nullptr);
  ASSERT_EQ(other->Post(d.declare, d.declaration), "");
  AnsiString request;
  TPostTradeConfirm* answer = AnswerFromInbox(d.menu, d.inbox, d.answerKey, d.execNo, request);
  ASSERT_NE(answer, nullptr);
  auto text = [&](QWidget* w) {
    auto* edit = qobject_cast<QLineEdit*>(w);
    return edit ? Trim(ToGbk(edit->text())) : AnsiString("(no field)");
  };
  struct Shown {
    const char* what;
    QWidget* edit;
    AnsiString expected;
  } shown[] = {
      {"own trader", answer->edtTradeID, z->id},
      {"own trader's name", answer->edtTradeName, z->name},
      {"own account", answer->Field(d.accountField), "A101000001"},
      {"own unit", answer->edtFirmID, "11001"},
      {"counterparty trader", answer->edtOppTrader, q->id},
      {"counterparty trader's name", answer->edtOppName, q->name},
      {"counterparty firm", answer->edtOppCompany, qFirm->name},
      {"direction", answer->edtDir, "逆回购"},
      {"bond", answer->Field(d.bondField), d.bond},
  };
  for (const Shown& f : shown) EXPECT_EQ(text(f.edit), f.expected) << f.what;
  const AnsiString pledgee = d.accountField == std::string("ACCOUNTID") ? text(answer->Field("edtMortgage")) : "";
  QTest::mouseClick(answer->btn_commit, Qt::LeftButton);
  EXPECT_EQ(SentOnce(d.confirm), AnsiString(d.bond) + "~11001~A101000001~" + request + "~S~" + pledgee + "~" +
                                     d.execDate + "~" + d.execNo + "~~");
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeclarationAnswered, ::testing::ValuesIn(kDeclared),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Ways, TerminationEntered,
                         ::testing::Values(Entered{Way::Mouse, Typed::Rate}, Entered{Way::Keys, Typed::Rate},
                                           Entered{Way::Mouse, Typed::Amount}, Entered{Way::Keys, Typed::Amount}),
                         Named);
INSTANTIATE_TEST_SUITE_P(Ways, TradeDayTermination,
                         ::testing::Values(Entered{Way::Mouse, Typed::Rate}, Entered{Way::Keys, Typed::Rate}), Named);
INSTANTIATE_TEST_SUITE_P(Ways, TriPartyTerminationEntered,
                         ::testing::Values(Entered{Way::Mouse, Typed::Rate}, Entered{Way::Keys, Typed::Rate}), Named);

}  // namespace
