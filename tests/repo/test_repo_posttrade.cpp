// What the five post-trade managers of the open agreement repo contracts share, the
// collateral-exchange and rollover entries with their numbers and requests, their answer forms,
// and the exchange, maturity and open-contract queries, against the exchange simulator.
#include <gtest/gtest.h>

#include <QAction>
#include <QGridLayout>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include "grid_input.h"
#include "wait.h"
#include "BaseData.h"
#include "Export.h"
#include "PresetDialog.h"
#include "TextFields.h"
#include "frmExchangeConfirm.h"
#include "frmHGExchangeQuoteQuery.h"
#include "frmHGMaturityQuoteQuery.h"
#include "frmMaturityConfirm.h"
#include "frmNotSettleQuery.h"
#include "gbk.h"
#include "post_as.h"
#include "repo_posttrade_fixture.h"
#include "repo_terminal.h"
#include "trader_input.h"

using namespace Qt::StringLiterals;

namespace {

template <class W>
TWindowCreator Creator() {
  return [] { return static_cast<QWidget*>(new W); };
}

AnsiString Ymd(const AnsiString& dashed) { return dashed.substr(0, 4) + dashed.substr(5, 2) + dashed.substr(8, 2); }

// Types over an edit's text and leaves it with Tab, as the trader moves on to the next field.
void TypeAndLeave(QLineEdit* edit, const AnsiString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, QString::fromLatin1(text.c_str()));
  QTest::keyClick(edit, Qt::Key_Tab);
}

// zuser's own declarations, declared from another session of his as his terminal sends them:
// an early termination and a collateral exchange of 50001 (not due), a rollover of 50021 (due
// today, zuser the reverse side), a pledge release of 50003 (in default); each to quser.
const char* const kOwnTermination = "019001~20231201~50001~10030684.93~T10201~B~A101000001~11001~~20240102~32~32~3.5~30684.93~~";
const char* const kOwnExchange = "019002~20231201~50001~10043150.68~T10201~B~A101000001~11001~~12500~80~12500000~10000000.00~~";
const char* const kOwnRollover =
    "019002~20231226~50021~S~2.7~7~T10201~A101000001~11001~20240102~20240109~20240109~7~640000.00~640331.40~331.40~"
    "331.40~80~1~~~东方一号~";
const char* const kOwnRelease = "019001~20231101~50003~851956.16~T10201~B~A101000001~11001~违约~~";

TEST_F(RepoPostTradeWindows, EveryManagerListsItsContractsAndCancelsAnOwnDeclaration) {
  struct Member {
    AnsiString key;
    TWindowCreator create;
    const char *operation, *state, *contract, *query, *table, *declare, *declaration, *cancelButton, *cancel,
        *question;
    bool dblClickCancels;
    AnsiString entryKey;
  } members[] = {
      {TTerminationManage::Key, Creator<TTerminationManage>(), "5", "W", "50001", "3125", "repoterminations", "1159",
       kOwnTermination, "TeThemeButton2", "1160", "是否要撤销该条数据？", true, TTerminationManageAdd::Key},
      {TExchangeQuoteManage::Key, Creator<TExchangeQuoteManage>(), "4", "W", "50001", "3124", "repoexchanges", "1155",
       kOwnExchange, "TeThemeButton2", "1156", "是否要撤销该条数据？", true, TExchangeQuoteManageAdd::Key},
      {TMaturityContinueManage::Key, Creator<TMaturityContinueManage>(), "2", "D", "50020", "3122", "repocontinues",
       "1147", kOwnRollover, "TeButton3", "1148", "是否要撤销该条申报数据？", true, TMaturityContinueManageAdd::Key},
      {TRelievePledgeManage::Key, Creator<TRelievePledgeManage>(), "3", "Y", "50003", "3123", "reporeleases", "1151",
       kOwnRelease, "TeButton2", "1152", "是否要撤销该条数据？", false, TRelievePledgeManageAdd::Key},
      {TMaturitySettleManage::Key, Creator<TMaturitySettleManage>(), "1", "D", "50020", nullptr, nullptr, nullptr,
       nullptr, nullptr, nullptr, nullptr, false, TMaturitySettleManageAdd::Key},
  };
  const std::string zuser = sim->OpenSession("zuser");
  for (const Member& m : members) {
    SCOPED_TRACE(m.key);
    AnsiString number;
    if (m.table) {
      ASSERT_EQ(PostAs(*sim, zuser, m.declare, m.declaration), "");
      const exsim::Table t = sim->GetTable(m.table);
      number = t.Value(t.rows.back(), "SB_NO");
    }
    sim->ClearRequests();
    auto* w = qobject_cast<TContractManageForm*>(OpenOrActivateWindow(m.key, m.create, true, false));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(Sent("3121").size(), 1u);
    EXPECT_EQ(Sent("3121")[0].cmd, "31211~200~" + own + "~" + own + "~~" + m.operation + "~" + m.state);
    const exsim::Table contracts = sim->GetTable("repocontracts");
    // A contract on which another operation was made (50006's termination) is not offered; a
    // collateral exchange leaves it open to every operation.
    int expected = 0;
    for (const auto& row : contracts.rows) {
      const AnsiString made = contracts.Value(row, "OPERATE_TYPE");
      expected += (contracts.Value(row, "B_COMPANYID") == own || contracts.Value(row, "S_COMPANYID") == own) &&
                  contracts.Value(row, "STATE").empty() && contracts.Value(row, "MATURE_STATUS") == m.state &&
                  (made == "0" || made == "4" || made == m.operation);
    }
    ASSERT_EQ(DataRows(w->Grid), expected);
    if (AnsiString(m.state) == "W")
      EXPECT_EQ(gridinput::RowOfField(w->Grid, "EXEC_NO", "50006") > 0, AnsiString(m.operation) == "5");
    EXPECT_EQ(ShownKeys(w->Grid), KeysInGridOrder(expected));

    // A double click on a contract opens the entry under its key, filled from that contract.
    const int row = RowOf(w->Grid, m.contract, "019001");
    ASSERT_GT(row, 0);
    ASSERT_TRUE(w->SelectKey(RowAttr(w->Grid, row, "KEY")));
    gridinput::DoubleClickCell(w->Grid, 1, row);
    auto* entry = qobject_cast<TRecordEntryForm*>(WindowManager->GetWindow(m.entryKey));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Attr("EXEC_NO"), m.contract);
    EXPECT_TRUE(entry->btn_commit->isEnabled());
    entry->close();
    DeleteClosed();

    if (m.table) {
      EXPECT_EQ(Sent(m.query)[0].cmd, m.query);
      EXPECT_EQ(static_cast<bool>(w->Grid2->OnDblClick), m.dblClickCancels);
      ASSERT_TRUE(w->SelectDeclaration(number));
      (*quiet)->Clear();
      (*quiet)->SetAnswer(MessageCancel);
      w->Button(m.cancelButton)->click();
      ASSERT_EQ((*quiet)->Boxes().size(), 1u);
      EXPECT_EQ((*quiet)->Boxes()[0].text, m.question);
      EXPECT_TRUE(Sent(m.cancel).empty());
      (*quiet)->SetAnswer(MessageOk);
      w->Button(m.cancelButton)->click();
      ASSERT_EQ(Sent(m.cancel).size(), 1u);
      EXPECT_EQ(Sent(m.cancel)[0].msg, exsim::Split(m.declaration, '~')[0] + "~" + number);
      EXPECT_EQ((*quiet)->Boxes().back().text, "撤销成功！");
      EXPECT_EQ(Sent("3121").size(), 2u);  // both grids reloaded
      EXPECT_EQ(Sent(m.query).size(), 2u);
      const exsim::Table t = sim->GetTable(m.table);
      for (const auto& r : t.rows)
        if (t.Value(r, "SB_NO") == number) { EXPECT_EQ(t.Value(r, "SB_STATUS"), "3"); }
    } else {
      EXPECT_EQ(w->Grid2, nullptr);
    }
    w->close();
    DeleteClosed();
  }
}

// A firm with no contract the manager offers gets the count header alone and an empty grid:
// firm 103 (tuser) holds 50004, due today, and 60001, not due, so none in default to release,
// one to settle at maturity and one to terminate early.
TEST_F(RepoPostTradeWindows, AFirmWithoutContractsToOfferGetsAnEmptyList) {
  StopWindowSim(sim, quiet);
  sim = StartWindowSim("tuser", quiet);
  SetLoggedIn(*sim, "tuser");
  own = sim->scenario().FindTrader("tuser")->participant;
  auto* releases = Open<TRelievePledgeManage>();
  ASSERT_NE(releases, nullptr);
  ASSERT_FALSE(Sent("3121").empty());
  EXPECT_EQ(Sent("3121").back().cmd, "31211~200~" + own + "~" + own + "~~3~Y");
  EXPECT_TRUE(releases->Grid->IsEmpty());
  (*quiet)->Clear();
  releases->OpenEntry();
  ASSERT_EQ((*quiet)->Boxes().size(), 1u);
  EXPECT_EQ((*quiet)->Boxes()[0].text, "请选择一条合约记录！");
  EXPECT_EQ(WindowManager->GetWindow(TRelievePledgeManageAdd::Key), nullptr);
  for (auto [manager, number] : {std::pair<TContractManageForm*, const char*>{Open<TMaturitySettleManage>(), "50004"},
                                 {Open<TTerminationManage>(), "60001"}}) {
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(DataRows(manager->Grid), 1);
    EXPECT_EQ(RowAttr(manager->Grid, 1, "EXEC_NO"), number);
  }
}

// Selects the bond entry of code in the new-bond list.
void ChooseBond(TExchangeQuoteManageAdd* w, const AnsiString& code) {
  w->BONDID->SetItemIndex(-1);  // the entry's text comes back also when it was chosen before
  for (int i = 0; i < w->BONDID->count(); ++i)
    if (w->BONDID->Items[i].rfind(code + "  ", 0) == 0) w->BONDID->SetItemIndex(i);
}

TEST_F(RepoPostTradeWindows, TheExchangeEntryWorksOutTheNewFaceTotalAndRatioAndDeclaresForEitherSide) {
  auto* w = Open<TExchangeQuoteManage>();
  ASSERT_NE(w, nullptr);
  struct Side {
    const char *execNo, *side, *bond, *quantity, *ratio;
  } sides[] = {{"50001", "B", "019002", "125000", "8"}, {"50002", "S", "019002", "600", "80"}};
  bool first = true;
  size_t declared = 0;
  for (const Side& c : sides) {
    SCOPED_TRACE(c.execNo);
    const int row = RowOf(w->Grid, c.execNo, "019001");
    ASSERT_GT(row, 0);
    ASSERT_TRUE(w->SelectKey(RowAttr(w->Grid, row, "KEY")));
    const AnsiString record = w->SelectedRecord();
    w->OpenEntry();
    auto* e = qobject_cast<TExchangeQuoteManageAdd*>(WindowManager->GetWindow(TExchangeQuoteManageAdd::Key));
    ASSERT_NE(e, nullptr);
    // No agreement or tri-party repo, type 11, 12 or 23 security is offered.
    for (const AnsiString& entry : e->BondEntries()) EXPECT_NE(entry.substr(0, 6), "209907");
    const bool repo = AnsiString(c.side) == "B";
    const AnsiString prefix = repo ? "B_" : "S_", other = repo ? "S_" : "B_";
    EXPECT_EQ(e->edtOppTrader->Text(), GetRootAttribute(record, other + "TRADER", ""));
    // The trading unit starts as the repo side's, whichever side this firm is.
    EXPECT_EQ(e->edtFirmID->Text(), GetRootAttribute(record, "B_FIRMID", ""));
    EXPECT_EQ(e->pnContentUp->Caption(), "新券申报信息");
    EXPECT_EQ(e->pnContentBelow->Caption(), "原券申报信息");
    EXPECT_TRUE(e->pnContentUp->isAncestorOf(e->addMemo));
    EXPECT_TRUE(e->pnContentBelow->isAncestorOf(e->edtODealNum));
    if (first) {
      first = false;
      const AnsiString deal = e->edtODealAmount->Text();
      e->edtODealAmount->SetText("1000000");
      struct Numbers {
        const char *bond, *quantity, *face, *ratio;
      } numbers[] = {{"149001", "3", "300", "333333.34"},  {"155001", "3", "300", "333333.34"},
                     {"019001", "3", "3000", "33333.34"},   {"019001", "3000", "3000000", "33.34"},
                     {"019001", "1250", "1250000", "80"}};
      for (const Numbers& n : numbers) {
        SCOPED_TRACE(n.quantity);
        ChooseBond(e, n.bond);
        e->edtNPledgeAmount->SetText(n.quantity);
        e->CalculateAmounts();
        EXPECT_EQ(e->edtNTotalAmount->Text(), n.face);
        EXPECT_EQ(e->edtNConvertRatio->Text(), n.ratio);
      }
      e->edtNPledgeAmount->SetText("0");
      (*quiet)->Clear();
      e->CalculateAmounts();
      ASSERT_EQ((*quiet)->Boxes().size(), 1u);
      EXPECT_EQ((*quiet)->Boxes()[0].text, "新质押券面值总额超出系统支持范围");
      EXPECT_EQ(e->edtNTotalAmount->Text(), "");
      EXPECT_EQ(e->edtNConvertRatio->Text(), "");
      e->edtODealAmount->SetText(deal);
      // The quantity converts by the class library's rule ("$10" is 16) or is refused in the
      // system's words, on the way and at the commit; never a library's text.
      ChooseBond(e, "019002");
      e->edtOppTrader->SetText(GetRootAttribute(record, other + "TRADER", ""));
      struct Conversion {
        const char *quantity, *onTheWay, *atCommit;
      } conversions[] = {{"", "", "请输入新质押数量"},
                         {"   ", "", "请输入新质押数量"},
                         {"$10", "", ""},
                         {"1e3", "质押数量1e3不是正确的数值！", "新质押数量1e3不是正确的数值！"},
                         {"12.5", "质押数量12.5不是正确的数值！", "新质押数量12.5不是正确的数值！"},
                         {"2024-02-30", "质押数量2024-02-30不是正确的数值！", "新质押数量2024-02-30不是正确的数值！"},
                         {"99999999999", "质押数量99999999999不是正确的数值！", "新质押数量99999999999不是正确的数值！"}};
      for (const Conversion& v : conversions) {
        SCOPED_TRACE(v.quantity);
        e->edtNPledgeAmount->SetText(v.quantity);
        (*quiet)->Clear();
        e->CalculateAmounts();
        EXPECT_EQ(LastBox(), v.onTheWay);
        e->edtNConvertRatio->SetText("10");
        if (*v.atCommit) EXPECT_EQ(Refusal([&] { e->Check(); }), v.atCommit);
        else EXPECT_EQ(e->edtNTotalAmount->Text(), "16000");  // 16 units
      }
      // A code that is no entry's is refused, also after an entry was chosen.
      ChooseBond(e, "019002");
      e->edtNPledgeAmount->SetText("600");
      e->CalculateAmounts();
      e->BONDID->SetText("019999");  // no entry's code
      e->edtOppTrader->SetText(GetRootAttribute(record, other + "TRADER", ""));
      EXPECT_EQ(Refusal([&] { e->Check(); }), "新质押券代码输入错误,请重新选择！");
    }
    ChooseBond(e, c.bond);
    e->edtNPledgeAmount->SetText(c.quantity);
    e->CalculateAmounts();
    ASSERT_EQ(e->edtNConvertRatio->Text(), c.ratio);
    // The terms take at most 170 bytes as typed, and a longer text set otherwise is refused.
    e->addMemo->setFocus();
    QTest::keyClicks(e->addMemo, QString(200, QLatin1Char('x')));
    EXPECT_EQ(e->addMemo->Text().size(), 170u);
    e->addMemo->SetText(AnsiString(171, 'x'));
    EXPECT_EQ(Refusal([&] { e->Check(); }), "输入的补充条款不能超过170个字节！");
    e->addMemo->SetText("换券\r\n一");
    (*quiet)->Clear();
    const size_t loads = Sent("3121").size();
    if (!repo) {
      // The repo side's unit is not the reverse-repo firm's own: the exchange refuses it and
      // the window stays open with the input; the trader types the own unit over it.
      e->btn_commit->click();
      EXPECT_EQ(Sent("1155").size(), declared + 1);
      EXPECT_EQ(LastBox(), "证券账户或交易单元不属于本交易员");
      ASSERT_EQ(WindowManager->GetWindow(TExchangeQuoteManageAdd::Key), e);
      ++declared;
      e->edtFirmID->setFocus();
      e->edtFirmID->selectAll();
      QTest::keyClicks(e->edtFirmID, QString::fromLatin1(GetRootAttribute(record, "S_FIRMID", "").c_str()));
      (*quiet)->Clear();
    }
    e->btn_commit->click();
    ASSERT_EQ(Sent("1155").size(), ++declared) << LastBox();
    EXPECT_EQ(Sent("1155").back().msg,
              AnsiString(c.bond) + "~" + Ymd(GetRootAttribute(record, "EXEC_DATE", "")) + "~" + c.execNo + "~" +
                  GetRootAttribute(record, "SETTLE_AMOUNT", "") + "~" + GetRootAttribute(record, other + "TRADER", "") +
                  "~" + c.side + "~" + GetRootAttribute(record, prefix + "ACCOUNTID", "") + "~" +
                  GetRootAttribute(record, prefix + "FIRMID", "") + "~换券一~" + c.quantity + "~" + c.ratio + "~" +
                  e->edtNTotalAmount->Text() + "~" + e->edtODealAmount->Text() + "~~");
    EXPECT_EQ(LastBox(), "换券申报成功！");
    EXPECT_EQ(Sent("3121").size(), loads + 1);  // the manager reloaded
    DeleteClosed();
    EXPECT_EQ(WindowManager->GetWindow(TExchangeQuoteManageAdd::Key), nullptr);
  }
  EXPECT_EQ(DataRows(w->Grid2), 2);
}

// The new face total and ratio are worked out when the trader leaves the bond or the
// quantity, not when a contract is loaded: the entry opened again on another contract from the
// manager keeps what the trader's last figures gave until he leaves one of them again.
TEST_F(RepoPostTradeWindows, TheExchangeEntryWorksOutItsRatioWhenAFieldIsLeftNotOnLoading) {
  auto* w = Open<TExchangeQuoteManage>();
  ASSERT_NE(w, nullptr);
  auto open = [&](const AnsiString& execNo) {
    const int row = RowOf(w->Grid, execNo, "019001");
    EXPECT_GT(row, 0) << execNo;
    gridinput::DoubleClickCell(w->Grid, gridinput::FirstShownColumn(w->Grid), row);
    auto* e = qobject_cast<TExchangeQuoteManageAdd*>(WindowManager->GetWindow(TExchangeQuoteManageAdd::Key));
    if (e) {
      e->activateWindow();
      EXPECT_TRUE(testwait::Until([&] { return e->isActiveWindow(); }));
    }
    return e;
  };
  auto* e = open("50001");  // 10,000,000.00 dealt
  ASSERT_NE(e, nullptr);
  ChooseBond(e, "019002");
  QTest::mouseClick(e->edtNPledgeAmount, Qt::LeftButton);
  QTest::keyClicks(e->edtNPledgeAmount, u"12500"_s);
  QTest::keyClick(e->edtNPledgeAmount, Qt::Key_Tab);  // left: face 12,500,000, ratio 80
  ASSERT_EQ(e->edtNTotalAmount->Text(), "12500000");
  ASSERT_EQ(e->edtNConvertRatio->Text(), "80");
  ASSERT_EQ(open("50002"), e);  // 480,000.00 dealt
  EXPECT_EQ(e->edtODealAmount->Text(), "480000");
  EXPECT_EQ(e->edtNTotalAmount->Text(), "12500000");
  EXPECT_EQ(e->edtNConvertRatio->Text(), "80");
  QTest::mouseClick(e->edtNPledgeAmount, Qt::LeftButton);
  QTest::keyClick(e->edtNPledgeAmount, Qt::Key_Tab);  // left again: the ratio of this contract
  EXPECT_EQ(e->edtNConvertRatio->Text(), "3.84");
}

// 50020, due today: zuser's repo with 104 on 600 of 019001 (face 600,000).
TEST_F(RepoPostTradeWindows, TheRolloverEntryChainsItsTermDatesAmountsAndInterest) {
  auto* manager = Open<TMaturityContinueManage>();
  ASSERT_NE(manager, nullptr);
  const int row = RowOf(manager->Grid, "50020", "019001");
  ASSERT_GT(row, 0);
  gridinput::DoubleClickCell(manager->Grid, gridinput::FirstShownColumn(manager->Grid), row);
  auto* entry = qobject_cast<TMaturityContinueManageAdd*>(WindowManager->GetWindow(TMaturityContinueManageAdd::Key));
  ASSERT_NE(entry, nullptr);
  TMaturityContinueManageAdd& w = *entry;
  ASSERT_EQ(w.Attr("EXEC_NO"), "50020");
  w.activateWindow();
  ASSERT_TRUE(testwait::Until([&] { return w.isActiveWindow(); }));
  EXPECT_EQ(w.edtDealDate->Date(), QDate(2024, 1, 2));
  EXPECT_EQ(w.edtNMaturityDate->Date(), QDate(2024, 1, 3));
  EXPECT_EQ(w.dtEndDate->Date(), QDate(2024, 1, 3));
  EXPECT_EQ(w.edtNDeadline->Text(), "1");
  EXPECT_EQ(w.edtNTakeDate->Text(), "1");
  EXPECT_EQ(w.edtNInterest->Text(), "");
  EXPECT_EQ(w.cbType->ItemIndex(), 1);
  EXPECT_EQ(w.edtNOppCompany->Text(), sim->scenario().FindParticipant("104")->name);
  struct Case {
    const char *term, *ratio, *amount, *rate;
    const char *wantAmount, *wantRatio, *wantInterest, *wantSettle;
  } cases[] = {
      {"7", "85", nullptr, "3.2", "510000", "85", "312.99", "510312.99"},
      {nullptr, nullptr, "333333", nullptr, "333333", "55.56", nullptr, nullptr},
      {nullptr, nullptr, "123456.78", nullptr, "123456.78", "20.58", nullptr, nullptr},
      {nullptr, nullptr, "599999.99", nullptr, "599999.99", "100", nullptr, nullptr},
      {"1", nullptr, "600000", "3", "600000", "100", "49.32", "600049.32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wantAmount);
    if (c.term) w.edtNDeadline->SetText(c.term);
    if (c.ratio) TypeAndLeave(w.edtNConvertRatio, c.ratio);
    if (c.amount) TypeAndLeave(w.edtNFirstSettle, c.amount);
    if (c.rate) TypeAndLeave(w.edtNRate, c.rate);
    EXPECT_EQ(w.edtNFirstSettle->Text(), c.wantAmount);
    EXPECT_EQ(w.edtNConvertRatio->Text(), c.wantRatio);
    if (c.wantInterest) { EXPECT_EQ(w.edtNInterest->Text(), c.wantInterest); }
    if (c.wantSettle) { EXPECT_EQ(w.edtNMaturitySettle->Text(), c.wantSettle); }
  }
  // The term moves the maturity and settlement dates and the day count; none, or one out of
  // range, leaves no date.
  struct Term {
    const char *term, *message;
    QDate maturity;
    const char* days;
  } terms[] = {{"30", "", QDate(2024, 2, 1), "30"}, {"", "", QDate(1900, 1, 1), ""},
               {"366", "回购期限不正确", QDate(1900, 1, 1), ""}};
  for (const Term& t : terms) {
    SCOPED_TRACE(t.term);
    EXPECT_EQ(Refusal([&] { w.edtNDeadline->SetText(t.term); }), t.message);
    EXPECT_EQ(w.edtNMaturityDate->Date(), t.maturity);
    EXPECT_EQ(w.dtEndDate->Date(), t.maturity);
    EXPECT_EQ(w.edtNTakeDate->Text(), t.days);
  }
  // A maturity 400 days on: the term is refused and the commit stops at its range.
  w.edtNMaturityDate->setFocus();
  w.edtNMaturityDate->SetDate(QDate(2024, 1, 2).addDays(400));
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(w.edtNRate, Qt::LeftButton); }), "回购期限不正确");  // left for the rate
  EXPECT_EQ(w.edtNDeadline->Text(), "400");
  EXPECT_EQ(w.edtNTakeDate->Text(), "400");
  w.NAME->SetText("账户");
  w.edtNConvertRatio->SetText("85");
  w.edtNRate->SetText("3");
  const size_t declared = Sent("1147").size();
  EXPECT_EQ(Refusal([&] { w.btn_commit->click(); }), "回购期限天数为1到365");
  EXPECT_EQ(Sent("1147").size(), declared);

  // A bond without a face value: the ratio from an amount is refused and emptied.
  w.LoadRecord("<Record EXEC_DATE=\"2023-12-26\" EXEC_NO=\"X2\" DIR=\"S\" BOND_ID=\"999999\" BOND_NUM=\"10\"/>");
  EXPECT_EQ(Refusal([&] { TypeAndLeave(w.edtNFirstSettle, "1000"); }), "质押券面值总额可以为空但不能为0");
  EXPECT_EQ(w.edtNConvertRatio->Text(), "");
  // A record whose date does not convert leaves the commit disabled.
  EXPECT_THROW(w.LoadRecord("<Record EXEC_DATE=\"2023-13-45\" DIR=\"B\"/>"), std::exception);
  EXPECT_FALSE(w.btn_commit->isEnabled());
}

// zuser's contracts due today: 50020, his repo with 104, and 50021, quser's repo on his money.
TEST_F(RepoPostTradeWindows, ARolloverIsDeclaredForEitherSideOfAContractDueToday) {
  auto* w = Open<TMaturityContinueManage>();
  ASSERT_NE(w, nullptr);
  int declared = 0;
  for (const char* execNo : {"50020", "50021"}) {
    SCOPED_TRACE(execNo);
    int row = 0;
    for (int r = w->Grid->FirstDataRow; r < w->Grid->RowCount() && !row; ++r)
      if (RowAttr(w->Grid, r, "EXEC_NO") == execNo) row = r;
    ASSERT_GT(row, 0);
    ASSERT_TRUE(w->SelectKey(RowAttr(w->Grid, row, "KEY")));
    const AnsiString record = w->SelectedRecord();
    w->OpenEntry();
    auto* e = qobject_cast<TMaturityContinueManageAdd*>(WindowManager->GetWindow(TMaturityContinueManageAdd::Key));
    ASSERT_NE(e, nullptr);
    const bool repo = GetRootAttribute(record, "B_COMPANYID", "") == own;
    const AnsiString prefix = repo ? "B_" : "S_", other = repo ? "S_" : "B_";
    EXPECT_EQ(e->edtAccountID->Text(), GetRootAttribute(record, prefix + "ACCOUNTID", ""));
    EXPECT_EQ(e->edtTradeNo->Text(), GetRootAttribute(record, prefix + "TRADER", ""));
    e->activateWindow();
    ASSERT_TRUE(testwait::Until([&] { return e->isActiveWindow(); }));
    e->NAME->SetText("东方一号");
    TypeAndLeave(e->edtNConvertRatio, "80");
    TypeAndLeave(e->edtNRate, "10.5");
    e->addMemo->SetText("续做\r\n条款");
    (*quiet)->Clear();
    (*quiet)->SetAnswer(MessageCancel);  // above 10 %: asked, Cancel sends nothing
    e->btn_commit->click();
    EXPECT_EQ(LastBox(), "回购利率大于10%, 您确定要申报吗？");
    EXPECT_EQ(Sent("1147").size(), static_cast<size_t>(declared));
    (*quiet)->SetAnswer(MessageOk);
    const size_t loads = Sent("3121").size();
    e->btn_commit->click();
    ASSERT_EQ(Sent("1147").size(), static_cast<size_t>(++declared)) << LastBox();
    const AnsiString type = BaseData().GetCodeOfCaption("HG_CONTINUE_TYPE", e->cbType->Text(), "");
    EXPECT_EQ(Sent("1147").back().msg,
              GetRootAttribute(record, "BOND_ID", "") + "~" + Ymd(GetRootAttribute(record, "EXEC_DATE", "")) + "~" +
                  execNo + "~" + (repo ? "B" : "S") + "~10.5~1~" + GetRootAttribute(record, other + "TRADER", "") +
                  "~" + GetRootAttribute(record, prefix + "ACCOUNTID", "") + "~" +
                  GetRootAttribute(record, prefix + "FIRMID", "") + "~20240102~20240103~20240103~1~" +
                  e->edtNFirstSettle->Text() + "~" + e->edtNMaturitySettle->Text() + "~" + e->edtNInterest->Text() +
                  "~" + e->edtReferenceInterest->Text() + "~80~" + type + "~续做条款~~东方一号~");
    EXPECT_EQ(LastBox(), "续做申报成功！");
    EXPECT_EQ(Sent("3121").size(), loads + 1);
    DeleteClosed();
  }
  EXPECT_EQ(DataRows(w->Grid2), 2);
}

TEST_F(RepoPostTradeWindows, TheRolloverAnswerTakesTheAccountAndUnitByTypeAndChecksThem) {
  const AnsiString row =
      "<Record DIR=\"S\" NRATE=\"3\" NDATELIMIT=\"7\" YHG_TRADERNAME=\"T10301\" NHG_FIRSTDATE=\"2024-01-02\" "
      "NHG_MATUREDATE=\"2024-01-09\" NHG_ENDDATE=\"2024-01-09\" BOND_ID=\"019001\" ODEAL_DATE=\"2023-12-26\" "
      "OEXEC_NO=\"50004\" ACCOUNT=\"B102000001\" SEAT=\"12001\" REQUESTNO=\"900301\" NAME=\"西湖\" TYPE=\"";
  TMaturityConfirm f;
  EXPECT_EQ(f.edtMortgage->Text(), GetNthField(InitData.ParticipantInfo(), "~", 2));
  f.Answer("REJECT", row + "N\"/>");
  EXPECT_EQ(f.ACCOUNTID->Text(), "B102000001");
  EXPECT_FALSE(f.ACCOUNTID->isEnabled());
  EXPECT_FALSE(f.lbAccountSign->isVisible());
  f.Answer("OK", row + "Y\"/>");
  EXPECT_EQ(f.ACCOUNTID->Text(), "");
  EXPECT_EQ(f.edtFirmID->Text(), "");
  EXPECT_TRUE(f.ACCOUNTID->isEnabled());
  EXPECT_EQ(f.edtDir->Text(), BaseData().GetCaption("BOND_DIR_HG", "B", ""));
  struct Case {
    const char *account, *unit, *pledgee, *message;
  } cases[] = {
      {"A123456789", "12001", "南山", ""},
      {"A12345678", "12001", "南山", "证券账户应该为10位数字或者字母！"},
      {"1234567890", "12001", "南山", "证券账户第一位必须是大写字母！"},
      {"AB12345678", "12001", "南山", "证券账户后9位必须是数字！"},
      {"A1234567#9", "12001", "南山", "证券账户应该为10位数字或者字母！"},
      {"A123456789", "1200", "南山", "交易单元号长度必须为5位！"},
      {"A123456789", "12A01", "南山", "交易单元号必须是数字！"},
      {"A123456789", "12001", "", "质权人名称为空"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account);
    f.ACCOUNTID->SetText(c.account);
    f.edtFirmID->SetText(c.unit);
    f.edtMortgage->SetText(c.pledgee);
    EXPECT_EQ(Refusal([&] { f.Check(); }), c.message);
  }
  // A row whose date does not convert leaves the commit disabled and sends nothing.
  AnsiString bad = row + "Y\"/>";
  bad.replace(bad.find("2024-01-02"), 10, "2024-13-45");
  EXPECT_THROW(f.Answer("OK", bad), std::exception);
  EXPECT_FALSE(f.btn_commit->isEnabled());
  QTest::mouseClick(f.btn_commit, Qt::LeftButton);
  EXPECT_TRUE(Sent("1149").empty());
  EXPECT_TRUE(Sent("1150").empty());
}

// The paged queries of the subsystem: n rows of one participant pair on 2023-06-05, all
// waiting and of every bond.
class RepoPostTradeQueries : public RepoPostTradeWindows {
 protected:
  void Rows(const std::string& table, int n) {
    exsim::Table t = sim->GetTable(table);
    const std::vector<AnsiString> model = t.rows.at(0);
    t.rows.clear();
    for (int i = 0; i < n; ++i) {
      auto row = model;
      const std::pair<const char*, AnsiString> values[] = {{"NO", std::to_string(600000 + i)}, {"DATE", "2023-06-05"},
                                                           {"STATUS", "0"}, {"ZHG_ID", own},
                                                           {"YHG_ID", "102"}, {"DIR", "B"}};
      for (const auto& [column, value] : values) row[t.Column(column)] = value;
      t.rows.push_back(row);
    }
    sim->SetTable(table, exsim::TableText(t));
  }
  AnsiString LastQuery(const char* command) {
    auto sent = Sent(command);
    return sent.empty() ? AnsiString() : sent.back().cmd;
  }
};

TEST_F(RepoPostTradeQueries, TheDeclarationQueriesPageGoToExportAndResetTheirDates) {
  struct Member {
    TWindowCreator create;
    const char *command, *table, *firstPage, *nextPage;
  } members[] = {
      {Creator<THGExchangeQuoteQuery>(), "3127", "repoexchangequery", "31271~30~~~~~0~20230601~20230630~",
       "31272~30~~~~~0~20230601~20230630~"},
      {Creator<THGMaturityQuoteQuery>(), "3126", "repomaturityquery", "31261~30~~~~0~~20230601~20230630~",
       "31262~30~~~~0~~20230601~20230630~"},
  };
  for (const Member& m : members) {
    SCOPED_TRACE(m.command);
    // The query's own rows, of a month before the run's declarations, which it shows too.
    Rows(m.table, 31);
    std::unique_ptr<TPagedQueryForm> w(static_cast<TPagedQueryForm*>(m.create()));
    // Outside the roles M, S and J: the counterparty only, the dates moved into the freed row.
    EXPECT_TRUE(w->Conditions->Control("bsZHGSupp")->isHidden());
    EXPECT_FALSE(w->Conditions->Control("NAME_COMPANY")->isHidden());
    auto* grid = qobject_cast<QGridLayout*>(w->Conditions->GroupBox()->layout());
    auto cell = [&](const char* name) {
      int row, col, rs, cs;
      grid->getItemPosition(grid->indexOf(w->Conditions->Control(name)), &row, &col, &rs, &cs);
      return std::make_pair(row, col);
    };
    EXPECT_EQ(cell("DATE_START"), cell("bsZHGSupp"));
    EXPECT_EQ(cell("DATE_END"), cell("bsYHGSupp"));
    // Reset puts both dates on the server's day (the local day before any clock).
    ASSERT_TRUE(traderinput::Click(w->ResetButton));
    EXPECT_EQ(w->Conditions->Date("DATE_START")->Date(), ServerDay());
    EXPECT_EQ(w->Conditions->Date("DATE_END")->Date(), ServerDay());
    w->Conditions->Date("DATE_START")->SetDate(QDate(2023, 6, 1));
    w->Conditions->Date("DATE_END")->SetDate(QDate(2023, 6, 30));
    EXPECT_TRUE(traderinput::Click(w->QueryButton));
    EXPECT_EQ(LastQuery(m.command), m.firstPage);
    EXPECT_EQ(w->Paging->RecordsCount->Caption(), "查询到31条记录");
    EXPECT_EQ(w->Paging->LabelPage->Caption(), "第1页/共2页");
    EXPECT_EQ(FromGbk(w->Grid->GetCell(4, w->Grid->FirstDataRow)).isEmpty(), false);
    EXPECT_TRUE(traderinput::Click(w->Paging->BtnNextPage));
    EXPECT_EQ(LastQuery(m.command), m.nextPage);
    EXPECT_EQ(w->Grid->ShownCount, 1);
    const size_t sent = Sent(m.command).size();
    w->Paging->EdPageNumber->SetText("3");
    EXPECT_EQ(Refusal([&] { EXPECT_TRUE(traderinput::Click(w->Paging->BtnGoto)); }), "页码范围在1--2之间，请重新输入！");
    EXPECT_EQ(Sent(m.command).size(), sent);
    // The export asks for every row and leaves the page as it was.
    QTemporaryDir dir;
    TFileOpener old = SetFileOpener([](const AnsiString&) {});
    auto* dialog = new PresetDialog;
    dialog->answer = ToGbk(dir.path()) + "/all";
    w->SaveDialog1.reset(dialog);
    (*quiet)->Clear();
    EXPECT_TRUE(traderinput::Click(w->BtnExport));
    SetFileOpener(old);
    EXPECT_EQ(LastBox(), "导出成功!");
    EXPECT_EQ(w->CurrentPage, 2);
    EXPECT_EQ(w->Grid->ShownCount, 1);
  }
}

// 未结算协议回购查询 of zuser's terminal, opened from the menu; its pop-up asked for over the grid.
class OpenContractQuery : public RepoTerminalTest {
 protected:
  void SetUp() override {
    RepoTerminalTest::SetUp();
    LogIn();
    q = Open<TNotSettleQuery>(TNotSettleQuery::Key.c_str());
    ASSERT_NE(q, nullptr);
  }
  // The items the pop-up offers over the grid's first row (its surface when it holds none); the
  // pop-up stays up.
  std::vector<QAction*> Offered() {
    if (q->Grid->IsEmpty())
      gridinput::AskMenuAt(q->Grid->InnerGrid->viewport(), QPoint(20, 10));
    else
      gridinput::ContextMenuAt(q->Grid, gridinput::FirstShownColumn(q->Grid), q->Grid->FirstDataRow);
    std::vector<QAction*> out;
    for (QAction* a : q->pmBoqPMenu_Com->actions())
      if (a->isVisible()) out.push_back(a);
    return out;
  }
  static void ClosePopup() {
    if (QMenu* m = traderinput::Popup()) m->close();
  }
  // The queries of a command (its number, then the text of the query).
  std::vector<exsim::Request> Queried(const char* command) const { return sim->RequestsStartingWith(command); }
  TNotSettleQuery* q = nullptr;
};

// Its first page holds the firm's open contracts; over its rows the pop-up offers the five
// managers, each opened by its key, then only brought forward without a reload.
TEST_F(OpenContractQuery, ItsPopupOpensTheFiveManagersWithoutReloadingAnOpenOne) {
  const AnsiString own = sim->scenario().FindTrader("zuser")->participant;
  const exsim::Table table = sim->GetTable("repocontracts");
  int expected = 0;
  for (const auto& row : table.rows)
    expected += (table.Value(row, "B_COMPANYID") == own || table.Value(row, "S_COMPANYID") == own) &&
                table.Value(row, "MATURE_STATUS") == "W";
  EXPECT_TRUE(Offered().empty());  // over the empty grid: no item
  ClosePopup();
  ASSERT_TRUE(traderinput::Click(q->QueryButton));
  ASSERT_FALSE(q->Grid->IsEmpty());
  ASSERT_FALSE(Queried("3121").empty());
  EXPECT_EQ(Queried("3121").back().cmd, "31211~30~~~~0~W~");
  EXPECT_EQ(q->TotalRecords, expected);
  struct Item {
    QAction* action;
    AnsiString key;
  } items[] = {{q->mniSettle, TMaturitySettleManage::Key},   {q->popContinue, TMaturityContinueManage::Key},
               {q->popRele, TRelievePledgeManage::Key},     {q->popExchange, TExchangeQuoteManage::Key},
               {q->popTermiate, TTerminationManage::Key}};
  std::vector<QAction*> offered = Offered();
  ClosePopup();
  ASSERT_EQ(offered.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(offered[i], items[i].action);
  for (const Item& it : items) {
    SCOPED_TRACE(it.key);
    q->activateWindow();
    Offered();
    ASSERT_TRUE(traderinput::ChooseInPopup(it.action->text()));
    QWidget* manager = WindowManager->GetWindow(it.key);
    ASSERT_NE(qobject_cast<TContractManageForm*>(manager), nullptr);
    const size_t loads = Queried("3121").size();
    q->activateWindow();
    Offered();
    ASSERT_TRUE(traderinput::ChooseInPopup(it.action->text()));
    EXPECT_EQ(WindowManager->GetWindow(it.key), manager);
    EXPECT_EQ(Queried("3121").size(), loads);
  }
  // Over a grid emptied again (a security no contract pledges) the items go.
  q->activateWindow();
  auto* bond = q->Conditions->Combo("BOND_ID");
  ASSERT_TRUE(traderinput::ChooseInBox(bond, "130001"));
  ASSERT_TRUE(traderinput::Click(q->QueryButton));
  ASSERT_TRUE(q->Grid->IsEmpty());
  EXPECT_TRUE(Offered().empty());
  ClosePopup();
}

// The export holds the 29 columns of the query, not the rows' own key; the repeat-query lock runs
// before the go-to page's checks.
TEST_F(OpenContractQuery, ItExportsItsColumnsAndLocksBeforeItChecksThePage) {
  QTemporaryDir dir;
  TFileOpener old = SetFileOpener([](const AnsiString&) {});
  auto* dialog = new PresetDialog;
  dialog->answer = ToGbk(dir.path()) + "/open";
  q->SaveDialog1.reset(dialog);
  EXPECT_TRUE(traderinput::Click(q->BtnExport));
  SetFileOpener(old);
  QFile csv(dir.filePath(QStringLiteral("open.csv")));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const AnsiString head = csv.readLine().toStdString();
  EXPECT_EQ(std::count(head.begin(), head.end(), ','), 29) << head;
  EXPECT_EQ(head.find("序号"), AnsiString::npos);
  // The queries come faster than the lock allows.
  while (!q->Throttle.IsLocked()) q->Throttle.Tick();
  traderinput::TypeInto(q->Paging->EdPageNumber, QStringLiteral("x"));
  const size_t sent = Queried("3121").size();
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(q->Paging->BtnGoto, Qt::LeftButton); }), kQueryTooFast);
  EXPECT_EQ(Queried("3121").size(), sent);
}

}  // namespace
