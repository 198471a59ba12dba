// The lifecycle declarations on the open CDS contracts: the early-termination (CDSTERMINAL),
// credit-event (CDSEVENT) and close-out (CDSSETTLE) managers with their entries; the managers
// opened from the menu of a logged-in terminal, the entries from their 申报 buttons.
#include <QPointer>

#include <algorithm>

#include "Frmcdseventsettleadd.h"
#include "Frmcdseventsettlemanage.h"
#include "XmlGrid.h"

#include "Frmcdssettleadd.h"
#include "Frmcdssettlemanage.h"
#include "Frmcdsterminalinput.h"
#include "Frmcdsterminationmanage.h"
#include "OpenWindow.h"
#include "WindowManager.h"
#include "credit_fixture_cds.h"
#include "post_as.h"

namespace {

// The base fixture is a template parameter so that the same helpers serve the tests run on
// RepoTest and those run on CreditTerminal. Because the base depends on the parameter, its members
// have to be named through CdsTestOn<Base>.
template <class Base>
class CdsLifecycleOn : public CdsTestOn<Base> {
 protected:
  // Walks the second grid from its first data row down and collects the SB_NO of each row in
  // display order. Callers compare the whole vector, so a change of sort order in the grid fails
  // them as well as a missing row.
  static std::vector<AnsiString> Declarations(TContractManageForm& w) {
    std::vector<AnsiString> out;
    // An empty grid yields an empty list, before any row index is used.
    if (w.Grid2->IsEmpty()) return out;
    for (int r = w.Grid2->FirstDataRow; r < w.Grid2->RowCount(); ++r)
      out.push_back(CdsTestOn<Base>::RowAttr(w.Grid2, r, "SB_NO"));
    return out;
  }
};
using CdsLifecycle = CdsLifecycleOn<RepoTest>;
using CdsManagers = CdsLifecycleOn<CreditTerminal>;

TEST_F(CdsManagers, TheManagersListContractsAndDeclarationsAndCancelAfterTheQuestion) {
  // One row per manager: its query and cancel commands and the declaration numbers expected in its
  // list, in display order. The last three members let other sessions create a further declaration
  // and reject it without going through the window.
  struct Case {
    const char* code;
    const char *query, *cancel, *table;
    std::vector<AnsiString> own;
    const char *declare, *declaration, *reject;  // another of zuser's, and quser's rejection
  } cases[] = {
      {"CDSTERMINAL", "3172", "1219", "cdsterminations", {"500001", "500002"}, "1218",
       "20240102~200001~T10201~S~A101000001~11001~20240105~1000~1~2~~", "1221"},
      {"CDSEVENT", "3173", "1223", "cdseventsettles", {"700001", "700002"}, "1222",
       "20231229~000123~T10201~B~A101000001~11001~001000000~1000000001~其他特征~2~20240102~800000~1000~1~~1~"
       "019001`200`*~~~",
       "1225"},
      {"CDSSETTLE", "3174", "1227", "cdssettlements", {"600001"}, "1226",
       "20231229~000123~T10201~B~A101000001~11001~20240112~~", "1229"},
  };
  // The cancel command differs from case to case, so the counts of sent messages start from zero
  // in each pass although the sent log is not cleared here.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    std::unique_ptr<TContractManageForm> w(OpenFromMenu<TContractManageForm>(c.code));
    ASSERT_TRUE(w);
    (*boxes)->Clear();
    Press(w.get(), "TeButton1");  // 刷新
    // The assertion has to stay ahead of back(), which is undefined on an empty vector.
    ASSERT_FALSE(SentWith("3171").empty());
    EXPECT_EQ(SentWith("3171").back().cmd, "31711~200~101~101~1~W");
    // the participant's 34 open contracts (6 with the counterparty firm 104), keyed by their
    // place in the reply
    ASSERT_EQ(w->Grid->ShownCount, 34);
    // The keys are collected from the grid and sorted by number, since the row order on screen
    // need not be that of the reply. A text sort would put "10" before "2" and make the last key
    // "9" instead of "33". With 34 rows, the ends 0 and 33 fit a numbering from zero.
    std::vector<AnsiString> keys;
    for (int r = w->Grid->FirstDataRow; r < w->Grid->RowCount(); ++r) keys.push_back(RowAttr(w->Grid, r, "KEY"));
    std::sort(keys.begin(), keys.end(), [](const AnsiString& a, const AnsiString& b) { return std::stoi(a) < std::stoi(b); });
    EXPECT_EQ(keys.front(), "0");
    EXPECT_EQ(keys.back(), "33");
    const AnsiString quoted = SelectContract(*w, "200001");
    // This contract's text holds an ampersand, angle brackets and quotes, so it shows that the
    // characters special to XML survive the way into the record and back out.
    EXPECT_EQ(GetRootAttribute(quoted, "CONTRACT", ""), "履约保障&补充<条款>\"甲\"");
    EXPECT_EQ(GetRootAttribute(quoted, "DIR", ""), "S");
    EXPECT_EQ(Declarations(*w), c.own);

    // Cancel: Cancel, then OK.
    ASSERT_TRUE(ClickDeclaration(*w, c.own[0]));
    (*boxes)->SetAnswer(MessageCancel);
    // With the question answered by Cancel, the press must send nothing. The selection made above
    // is used again for the second press, which is answered by OK.
    Press(w.get(), "TeThemeButton2");
    EXPECT_TRUE(Sent(c.cancel).empty());
    (*boxes)->SetAnswer(MessageOk);
    (*boxes)->Clear();
    Press(w.get(), "TeThemeButton2");
    ASSERT_EQ(Sent(c.cancel).size(), 1u);
    EXPECT_EQ(Sent(c.cancel)[0].msg, c.own[0] + "~");
    // The boxes were cleared just before the press, so index 0 is the question and the last box is
    // the outcome.
    EXPECT_EQ((*boxes)->Boxes()[0].text, "是否要撤销该条数据？");
    EXPECT_EQ(LastBox(), "撤销成功！");
    // The numbers left after the cancellation are kept because they serve below as the baseline
    // for recognising the new declaration.
    const std::vector<AnsiString> left = Declarations(*w);
    EXPECT_EQ(std::find(left.begin(), left.end(), c.own[0]), left.end());
    // Refused: another declaration of zuser's, selected, is rejected meanwhile by quser; the
    // server's message, the declaration stays selected.
    ASSERT_EQ(PostAs(*sim, sim->OpenSession("zuser"), c.declare, c.declaration), "");
    Press(w.get(), "TeButton1");
    // The server chooses the new number, so it is found by difference: the number now listed that
    // is not in the earlier list. After 500001 is cancelled, for instance, 500002 is in the
    // baseline and is passed over.
    AnsiString added;
    for (const AnsiString& n : Declarations(*w))
      if (std::find(left.begin(), left.end(), n) == left.end()) added = n;
    ASSERT_FALSE(added.empty());
    ASSERT_TRUE(ClickDeclaration(*w, added));
    // The rejection comes after the row was selected and with no refresh in between. The window
    // therefore still offers the declaration, and the refusal has to come from the server's check
    // of its status.
    ASSERT_EQ(PostAs(*sim, sim->OpenSession("quser"), c.reject, added + "~"), "");
    EXPECT_EQ(Refusal([&] { Press(w.get(), "TeThemeButton2"); }), "申报状态不允许撤销");
    EXPECT_EQ(GetRootAttribute(w->SelectedDeclaration(), "SB_NO", ""), added);

    // A reply of the count header alone empties the contracts without a message.
    ExpectNoContractOpensNothing(*w, "3171");
    w.reset();
  }
}

// Declares a termination once as buyer and once as seller. Account and counterparty are the same
// in both cases, so a form that mixed up the sides would show in the direction.
TEST_F(CdsManagers, TheEarlyTerminationIsDeclaredForTheOwnSide) {
  // opened from the menu: a declaration refreshes this window
  auto* opened = OpenFromMenu<TCDSTerminationManage>(TCDSTerminationManage::Key.c_str());
  ASSERT_NE(opened, nullptr);
  TCDSTerminationManage& w = *opened;
  Press(&w, "TeButton1");
  struct Case {
    const char *execNo, *side, *account, *counterparty;
  } cases[] = {{"000123", "B", "A101000001", "T10201"}, {"200001", "S", "A101000001", "T10201"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.execNo);
    // The record is kept because the expected message is built from its trade date further down.
    const AnsiString record = SelectContract(w, c.execNo);
    Press(&w, "TeThemeButton1");
    // The QPointer turns null when the form is destroyed, which is how the end of the loop can
    // tell that a successful declaration closed it.
    QPointer<TCDSTerminalInputForm> e =
        qobject_cast<TCDSTerminalInputForm*>(WindowManager->GetWindow(TCDSTerminalInputForm::Key));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->ACCOUNTID->Text(), c.account);
    EXPECT_EQ(e->TRADERID->Text(), c.counterparty);
    EXPECT_EQ(e->edtOppUserName->Text(), "王五");
    EXPECT_EQ(e->hgDir->Text(), c.side);
    EXPECT_EQ(e->edtTRADERID->Text(), "T10101");
    // The lists preselect their table's default by caption, whatever its place.
    EXPECT_EQ(e->edtPayWay->Text(), "双边自行支付");
    EXPECT_EQ(e->edtPoint->Text(), "买入信用保护");
    // The amounts go through the checks in turn: missing, not a number, not positive, 14 integer
    // digits where 13 are allowed, and three decimals where two are allowed. The form stays open
    // after each refusal, so the next text is typed into the same one.
    struct Amount {
      const char *text, *refusal;
    } amounts[] = {{"", "请输入提前终止结算金额"},
                   {"abc", "提前终止结算金额abc不是正确的数值！"},
                   {"-5", "提前终止结算金额必须大于零！"},
                   {"12345678901234", "提前终止结算金额最大支持13位整数和2位小数"},
                   {"1.234", "提前终止结算金额最大支持13位整数和2位小数"}};
    for (const Amount& a : amounts) {
      e->edtSettleAmount->SetText(a.text);
      EXPECT_EQ(Refusal([&] { QTest::mouseClick(e->btn_commit, Qt::LeftButton); }), a.refusal) << a.text;
    }
    // Exactly 13 integer digits and 2 decimals, the largest shape accepted. The surrounding blanks
    // must be gone from the message.
    e->edtSettleAmount->SetText(" 1234567890123.45 ");
    // Choosing the seller's item makes the message end in S for both contracts, while the side
    // field still follows the contract. For 000123 the two differ, B and S, so neither can be
    // taken from the other.
    e->edtPoint->SetItemIndex(e->edtPoint->Items.IndexOf("卖出信用保护"));
    const size_t loads = SentWith("3171").size();
    (*boxes)->Clear();
    QTest::mouseClick(e->btn_commit, Qt::LeftButton);
    ASSERT_FALSE(Sent("1218").empty()) << LastBox();
    // The record's date has separators at positions 4 and 7, which the three pieces leave out:
    // 2023-12-29 becomes 20231229.
    const AnsiString deal = GetRootAttribute(record, "EXEC_DATE", "");
    EXPECT_EQ(Sent("1218").back().msg, deal.substr(0, 4) + deal.substr(5, 2) + deal.substr(8, 2) + "~" + c.execNo +
                                           "~" + c.counterparty + "~" + c.side + "~" + c.account +
                                           "~11001~20240102~1234567890123.45~1~S~~");
    EXPECT_EQ(LastBox(), "提前终止申报成功！");
    EXPECT_GT(SentWith("3171").size(), loads);  // the manager reloaded
    // The form's deletion is pending until Flush, so checking the pointer before it could still
    // find the form alive.
    Flush();
    EXPECT_FALSE(e);
  }
  // The two declarations the list starts with plus the two made in the loop.
  EXPECT_EQ(Declarations(w).size(), 4u);
  delete opened;
}

TEST_F(CdsManagers, TheCloseOutIsDeclaredOnAChosenDate) {
  auto* manager = OpenFromMenu<TCDSSettleManage>(TCDSSettleManage::Key.c_str());
  ASSERT_NE(manager, nullptr);
  TCDSSettleManage& w = *manager;
  Press(&w, "TeButton1");
  SelectContract(w, "000123");
  Press(&w, "TeThemeButton1");
  QPointer<TCDSSettleAddForm> e = qobject_cast<TCDSSettleAddForm*>(WindowManager->GetWindow(TCDSSettleAddForm::Key));
  ASSERT_TRUE(e);
  // the own participant and trader from the record
  EXPECT_EQ(e->edtCompany->Text(), "101");
  EXPECT_EQ(e->edtTRADERID->Text(), "T10101");
  EXPECT_EQ(e->edtUserName->Text(), "张三");
  // The form drops the leading zeros of 000123, and the message checked below carries the number
  // in this short form, unlike the termination message.
  EXPECT_EQ(e->oldNO->Text(), "123");
  EXPECT_EQ(e->edtPayMode->Text(), "季度标准保护费率和部分前端费用结合");
  EXPECT_FALSE(e->edtFrontFee->isHidden());
  EXPECT_EQ(e->edtFrontFee->Text(), "5000");
  // The limit is taken from the form's own tmpDate. The accepted message below shows 20240112 for
  // ten days later, so tmpDate is 2024-01-02 and the day refused here is 2024-01-01.
  TypeDay(e->edtPayDate, e->tmpDate->Date().addDays(-1));
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(e->btn_commit, Qt::LeftButton); }), "了结日输入不正确！");
  EXPECT_TRUE(Sent("1226").empty());
  TypeDay(e->edtPayDate, e->tmpDate->Date().addDays(10));
  (*boxes)->Clear();
  QTest::mouseClick(e->btn_commit, Qt::LeftButton);
  ASSERT_EQ(Sent("1226").size(), 1u) << LastBox();
  EXPECT_EQ(Sent("1226")[0].msg, "20231229~123~T10201~B~A101000001~11001~20240112~~");
  EXPECT_EQ(LastBox(), "合约了结申报成功！");
  Flush();
  EXPECT_FALSE(e);

  // A contract whose dates do not convert fills nothing and sends nothing.
  TCDSSettleAddForm broken;
  // The trade date "x" makes the load throw. The record does name a trader, yet the field must
  // stay blank, so a failed load leaves no half-filled form behind.
  EXPECT_ANY_THROW(broken.LoadRecord("<Record EXEC_NO=\"1\" EXEC_DATE=\"x\" DIR=\"B\" BTRADER=\"T10101\"/>"));
  EXPECT_FALSE(broken.btn_commit->isEnabled());
  EXPECT_EQ(broken.edtTRADERID->Text(), "");
  // The button is disabled, so the click has no effect and the count stays at the one declaration
  // sent earlier in the test.
  QTest::mouseClick(broken.btn_commit, Qt::LeftButton);
  EXPECT_EQ(Sent("1226").size(), 1u);
}

// One form is taken through the pay modes in succession, so each layout must also hide what the
// one before it showed: the first shows eight of the nine fields, the second two, the third just
// the one the first left out.
TEST_F(CdsLifecycle, TheTermsShowTheRowsOfThePayMode) {
  TCDSSettleAddForm e;
  struct Layout {
    const char* payMode;
    AnsiString rate, frontDate;
    std::vector<QWidget*> shown;
  };
  const std::vector<Layout> layouts = {
      {"季度标准保护费率和部分前端费用结合", "年化保护费率(bps)", "保护费支付日",
       {e.edtRateNorm, e.edtAdjust, e.edtStdRate, e.edtBackAmount, e.amountDate, e.edtInitAmount, e.edtFrontRate,
        e.edtFrontFee}},
      {"按季支付", "年化保护费率(bps)", "首次保护费支付日", {e.edtRateNorm, e.edtAdjust}},
      {"到期一次性支付", "保护费率(bps)", "保护费支付日", {e.edtProtectFee}},
  };
  // The full set of fields that depend on the pay mode. A field missing from a layout's list is
  // expected to be hidden, so a new mode-dependent field belongs here as well as in the layouts.
  const std::vector<QWidget*> nine = {e.edtRateNorm,  e.edtAdjust,     e.edtStdRate,   e.edtProtectFee, e.edtBackAmount,
                                      e.amountDate,   e.edtInitAmount, e.edtFrontRate, e.edtFrontFee};
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.payMode);
    e.edtPayMode->SetText(l.payMode);
    // The form is never shown, so isVisible() would be false for every field. isHidden() reports
    // the field's own state regardless of the parent.
    for (QWidget* f : nine)
      EXPECT_EQ(!f->isHidden(), std::find(l.shown.begin(), l.shown.end(), f) != l.shown.end())
          << f->objectName().toStdString();
    EXPECT_EQ(e.RateLabel->Caption(), l.rate);
    EXPECT_EQ(e.FrontPayDateLabel->Caption(), l.frontDate);
    EXPECT_FALSE(e.edtRank->isHidden());
  }
}

}  // namespace

namespace {

class CdsEventSettle : public CdsLifecycle {
 protected:
  // The base fixture is set up first because the manager needs the environment it provides. The
  // refresh then fills the contract grid, which Open selects from.
  void SetUp() override {
    CdsLifecycle::SetUp();
    manager = qobject_cast<TCDSEventSettleManage*>(OpenOrActivateWindow(
        TCDSEventSettleManage::Key, [] { return static_cast<QWidget*>(new TCDSEventSettleManage()); }, true, false));
    ASSERT_NE(manager, nullptr);
    Press(manager, "TeButton1");
  }
  // The manager goes before the base fixture is taken down, and Flush clears pending deletions in
  // between. If SetUp failed early the pointer is still null, and deleting null does nothing.
  void TearDown() override {
    delete manager;
    Flush();
    CdsLifecycle::TearDown();
  }
  // Selects the contract, presses the declare button and looks the form up by its key. The result
  // is null if no such form is registered, so callers assert it. A second call while the form is
  // open returns the same form, filled with the other contract.
  TCDSEventSettleAdd* Open(const AnsiString& execNo) {
    SelectContract(*manager, execNo);
    Press(manager, "TeThemeButton1");
    return qobject_cast<TCDSEventSettleAdd*>(WindowManager->GetWindow(TCDSEventSettleAdd::Key));
  }
  // Adds a bond the way a user does, through the list, the quantity field and the button, so the
  // row checks apply. The code must be one of the list's items.
  void AddBond(TCDSEventSettleAdd* e, const AnsiString& code, const AnsiString& quantity) {
    e->BONDID->SetItemIndex(e->BONDID->Items.IndexOf(code));
    e->edtQTY->SetText(quantity);
    QTest::mouseClick(e->AddButton2, Qt::LeftButton);
  }
  TCDSEventSettleManage* manager = nullptr;
};

TEST_F(CdsEventSettle, TheDeclarationListShowsItsOwnColumns) {
  // the credit-event list: the bank after the recipient, the amounts last
  TXMLGrid* g = manager->Grid2;
  ASSERT_FALSE(g->IsEmpty());
  EXPECT_EQ(RowAttr(g, g->FirstDataRow, "BBANK"), "东方证券交易商开户行");
  EXPECT_EQ(RowAttr(g, g->FirstDataRow, "AMOUNT"), "800000");
  EXPECT_EQ(RowAttr(g, g->FirstDataRow, "TOTALVALUE"), "500");
  EXPECT_EQ(RowAttr(g, g->FirstDataRow, "FRONTFEE"), "5000");
  // The query goes out as the bare command, without the paging parameters that the contract query
  // 3171 carries.
  EXPECT_EQ(SentWith("3173").back().cmd, "3173");
}

TEST_F(CdsEventSettle, ACashSettledContractGoesOutWithTheDefaults) {
  QPointer<TCDSEventSettleAdd> e = Open("200001");
  ASSERT_TRUE(e);
  // the own side is the contract's S party
  EXPECT_EQ(e->edtCompany->Text(), "101");
  EXPECT_EQ(e->edtTRADERID->Text(), "T10101");
  EXPECT_EQ(e->edtUserName->Text(), "张三");
  EXPECT_EQ(e->TRADERID->Text(), "T10201");
  EXPECT_EQ(e->edtOppUserName->Text(), "王五");
  // This flag decides which half of the form is in use: a cash contract shows the recovery rate
  // and hides the bond grid, a physical one does the reverse.
  EXPECT_FALSE(e->physicalSettlement);
  EXPECT_FALSE(e->edtBackRate->isHidden());
  EXPECT_TRUE(e->XMLGrid2->isHidden());
  // the lists in their tables' order, on the tables' default items
  EXPECT_EQ(e->edtPayWay->Items.Strings(), (std::vector<AnsiString>{"通过清算机构支付", "双边自行支付"}));
  EXPECT_EQ(e->edtPayWay->Text(), "双边自行支付");
  EXPECT_EQ(e->edtDebtInterest->Items.Strings(), (std::vector<AnsiString>{"包括", "不包括"}));
  EXPECT_EQ(e->edtDebtInterest->Text(), "包括");
  // Each row spoils one of the two fields and leaves the other valid, so the refusal can be traced
  // to a single check.
  struct Case {
    const char *amount, *rate, *refusal;
  } cases[] = {{"", "25", "请输入信用事件结算金额"},
               {"abc", "25", "信用事件结算金额abc不是正确的数值！"},
               {"0", "25", "信用事件结算金额必须大于零！"},
               {"12345678901234", "25", "信用事件结算金额最大支持13位整数和2位小数"},
               {"1.234", "25", "信用事件结算金额最大支持13位整数和2位小数"},
               {"100", "", "请输入约定回收率！"},
               {"100", "x", "约定回收率x不是正确的数值！"},
               {"100", "0", "约定回收率必须大于零！"}};
  for (const Case& c : cases) {
    e->edtSettleAmount->SetText(c.amount);
    e->edtBackRate->SetText(c.rate);
    EXPECT_EQ(Refusal([&] { QTest::mouseClick(e->btn_commit, Qt::LeftButton); }), c.refusal) << c.amount << " " << c.rate;
  }
  EXPECT_TRUE(Sent("1222").empty());
  e->edtSettleAmount->SetText("1234567890123.45");
  e->edtBackRate->SetText("25");
  // The line break must not reach the message: both the command and the stored row hold the two
  // lines joined.
  e->memo->SetText("第一行\r\n第二行");
  const size_t loads = SentWith("3173").size();
  (*boxes)->Clear();
  QTest::mouseClick(e->btn_commit, Qt::LeftButton);
  ASSERT_EQ(Sent("1222").size(), 1u) << LastBox();
  // For a cash contract the flag strings go out as nine and ten zeros, and the face value and
  // bonds stay blank. The rate 25 is sent, followed by 0 for the accrued interest choice although
  // the list shows an item.
  EXPECT_EQ(Sent("1222")[0].msg,
            "20240102~200001~T10201~S~A101000001~11001~000000000~0000000000~~~20240102~1234567890123.45~~1~25~0~~"
            "第一行第二行~~");
  EXPECT_EQ(LastBox(), "申报成功！");
  EXPECT_GT(SentWith("3173").size(), loads);
  Flush();
  EXPECT_FALSE(e);
  // stored as the trader's new declaration awaiting the counterparty
  const exsim::Table t = sim->GetTable("cdseventsettles");
  ASSERT_FALSE(t.rows.empty());
  const auto& row = t.rows.back();
  EXPECT_EQ(t.Value(row, "AMOUNT"), "1234567890123.45");
  EXPECT_EQ(t.Value(row, "RATE"), "25");
  EXPECT_EQ(t.Value(row, "MEMO"), "第一行第二行");
  EXPECT_EQ(t.Value(row, "BTRADER"), "T10201");
  EXPECT_EQ(t.Value(row, "STATUS"), "0");
}

TEST_F(CdsEventSettle, APhysicalContractSendsItsBondsAndChecksTheFaceValue) {
  QPointer<TCDSEventSettleAdd> e = Open("000123");
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->physicalSettlement);
  EXPECT_TRUE(e->edtBackRate->isHidden());
  EXPECT_FALSE(e->XMLGrid2->isHidden());
  EXPECT_EQ(e->edtCapital->Text(), "1000");
  const auto& codes = e->BondCodeList();
  // The steps below use codes[0] and codes[1], so fewer than two codes must stop the test here.
  ASSERT_GE(codes.size(), 2u);
  EXPECT_NE(std::find(codes.begin(), codes.end(), "019001"), codes.end());

  // the bond rows' checks
  struct Bond {
    int item;
    const char *text, *quantity, *refusal;
  } bonds[] = {{-1, "", "1", "请选择证券代码"},
               {0, "999999", "1", "证券代码输入错误,请重新选择！"},
               {0, nullptr, "", "请输入证券数量"},
               {0, nullptr, "1.5", "证券数量1.5不是正确的数值！"},
               {0, nullptr, "0", "证券数量必须是在0-10亿之间！"},
               {0, nullptr, "1000000000", "证券数量必须是在0-10亿之间！"}};
  for (const Bond& b : bonds) {
    e->BONDID->SetItemIndex(b.item);
    if (b.text) e->BONDID->SetText(b.text);
    e->edtQTY->SetText(b.quantity);
    EXPECT_EQ(Refusal([&] { QTest::mouseClick(e->AddButton2, Qt::LeftButton); }), b.refusal) << b.quantity;
  }
  EXPECT_TRUE(e->XMLGrid2->IsEmpty());
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(e->CancelButton2, Qt::LeftButton); }), "请选择一条数据");

  // A valid settlement amount is set once, so that the cases below get past that check and reach
  // the ones on the deliverable debts.
  e->edtSettleAmount->SetText("800000");
  // Each case breaks one condition and meets the others. The last one exceeds the principal of
  // 1000 by 0.01, and the accepted declaration further down uses exactly 1000.
  struct Case {
    bool kinds, features;
    const char* total;
    bool bond;
    const char* refusal;
  } cases[] = {{false, true, "500", true, "请选择可交付债务种类"},
               {true, false, "500", true, "请选择可交付债务种类特征"},
               {true, true, "", true, "交付债务面值合计不能为空"},
               {true, true, "500", false, "请输入结算债券"},
               {true, true, "abc", true, "交付债务面值abc不是正确的数值"},
               {true, true, "0", true, "交付债务面值合计必须大于零！"},
               {true, true, "1.234", true, "交付债务面值合计最大支持13位整数和2位小数"},
               {true, true, "1000.01", true, "交付债务面值合计不得超过名义本金！"}};
  auto box = [](QWidget* group, int i) { return GroupBoxes(group)[static_cast<size_t>(i)]; };
  for (const Case& c : cases) {
    box(e->GroupBox3, 2)->SetChecked(c.kinds);
    box(e->GroupBox4, 0)->SetChecked(c.features);
    e->edtTotalValue->SetText(c.total);
    // The rows are cleared in each pass, as a bond left from the case before would hide the
    // missing-bond refusal.
    e->XMLGrid2->Clear();
    if (c.bond) AddBond(e, codes[0], "100");
    EXPECT_EQ(Refusal([&] { QTest::mouseClick(e->btn_commit, Qt::LeftButton); }), c.refusal) << c.total;
  }
  EXPECT_TRUE(Sent("1222").empty());

  // two rows, the same security twice, and the total equal to the principal
  e->XMLGrid2->Clear();
  AddBond(e, codes[0], "100");
  AddBond(e, codes[1], "200");
  AddBond(e, codes[0], "300");
  EXPECT_EQ(DebtCount(e->XMLGrid2), 3);
  // The first security stands in two rows, with quantities 100 and 300. Removing the selected one
  // must leave 200 and 300, so the deletion goes by row and not by security code.
  Click(e->XMLGrid2, codes[0]);
  QTest::mouseClick(e->CancelButton2, Qt::LeftButton);
  EXPECT_EQ(Column(e->XMLGrid2, 3), (std::vector<AnsiString>{"200", "300"}));
  // The boxes ticked in the last case above are still set, and this adds the tenth of the second
  // group. Box 2 of the first group gives 001000000, boxes 0 and 9 of the second give 1000000001.
  box(e->GroupBox4, 9)->SetChecked(true);
  e->anyDebt->SetText("其他特征");
  e->edtDebtInterest->SetItemIndex(e->edtDebtInterest->Items.IndexOf("不包括"));
  e->edtTotalValue->SetText("1000");
  // The rate field is hidden for a physical contract. What is typed into it must not be sent, so
  // its place in the message is blank.
  e->edtBackRate->SetText("40");
  (*boxes)->Clear();
  QTest::mouseClick(e->btn_commit, Qt::LeftButton);
  ASSERT_EQ(Sent("1222").size(), 1u) << LastBox();
  // Each bond is written as code, quantity and an empty part, closed by an asterisk, in grid
  // order. The 2 before them is the choice 不包括. This comparison reads codes, which is bound by
  // reference, and so belongs before the Flush that lets the form go.
  EXPECT_EQ(Sent("1222")[0].msg, "20231229~000123~T10201~B~A101000001~11001~001000000~1000000001~其他特征~2~20240102~"
                                 "800000~1000~1~~2~" + codes[1] + "`200`*" + codes[0] + "`300`*~~~");
  EXPECT_EQ(LastBox(), "申报成功！");
  Flush();
  EXPECT_FALSE(e);
}

TEST_F(CdsEventSettle, ReopeningRefillsTheContractAndKeepsTheEntries) {
  QPointer<TCDSEventSettleAdd> e = Open("000123");
  ASSERT_TRUE(e);
  e->edtSettleAmount->SetText("5");
  // The form is still open with an amount typed in. Opening another contract must reuse it,
  // replace the contract's terms and leave the amount alone.
  Open("200001");
  EXPECT_EQ(WindowManager->GetWindow(TCDSEventSettleAdd::Key), e.data());
  EXPECT_EQ(e->oldNO->Text(), "200001");
  EXPECT_FALSE(e->physicalSettlement);
  EXPECT_EQ(e->edtSettleAmount->Text(), "5");
  // a refused declaration keeps the window and its entries
  sim->SetTable("cdscontracts", "EXEC_DATE~EXEC_NO~BTRADER~STRADER\n");
  (*boxes)->Clear();
  // The contract table was just replaced by its header line, so the server no longer knows the
  // contract and refuses the declaration.
  QTest::mouseClick(e->btn_commit, Qt::LeftButton);
  EXPECT_EQ(LastBox(), "合约不存在");
  EXPECT_TRUE(e);
  EXPECT_TRUE(e->isVisible());
  // a contract whose dates do not convert leaves nothing to send
  EXPECT_ANY_THROW(e->LoadRecord("<Record EXEC_NO=\"1\" EXEC_DATE=\"x\" DIR=\"B\"/>"));
  EXPECT_FALSE(e->btn_commit->isEnabled());
  // The refusal left the form open, so the test has to delete it itself.
  delete e.data();
}

}  // namespace
