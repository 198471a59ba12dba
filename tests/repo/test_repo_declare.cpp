// The negotiated agreement repo declaration entry (1142) against the simulator: the date
// chain, the pledged rows and their amounts, the checks before sending, the exact request,
// and the own-declaration list refreshed after an accepted declaration.
#include <QCoreApplication>
#include <QPointer>

#include "grid_input.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "gbk.h"
#include "frmTradeDeclearForm.h"
#include "frmTradeManage_HGForm.h"
#include "repo_fixture.h"
#include "trader_input.h"

namespace {

class RepoEntry : public RepoTest {
 protected:
  // A window filled with one pledged row of 019001: 100 units at 80 % for 7 days at 3 %.
  std::unique_ptr<TTradeDeclearForm> Filled() {
    auto w = std::make_unique<TTradeDeclearForm>();
    FillTerms(*w);
    AddRow(*w, "019001", "100", "80");
    return w;
  }
  void AddRow(TTradeDeclearForm& w, const AnsiString& code, const AnsiString& qty, const AnsiString& ratio) {
    w.BONDID->SetItemIndex(w.BONDID->Items.IndexOf(code + "  " + RepoName(code)));
    w.edtQTY->SetText(qty);
    w.FaceTotalFromQuantity();
    w.CONVERT_RATE->SetText(ratio);
    w.AmountFromRatio();
    w.InterestAndSettlement();
    QTest::mouseClick(w.btnAdd, Qt::LeftButton);
  }
  AnsiString RepoName(const AnsiString& code) {
    for (const auto& sec : sim->scenario().securities)
      if (sec[0] == code) return sec[1];
    return "";
  }
  int OwnRows() {
    const exsim::Table t = sim->GetTable("repodeclarations");
    int n = 0;
    for (const auto& row : t.rows) n += Trim(t.Value(row, "ZHG_TRADERID")) == me->id;
    return n;
  }
};

TEST_F(RepoEntry, TheDateChainAndTheRowAmounts) {
  auto w = Filled();
  EXPECT_EQ(w->DEAL_DATE->Text(), "2024-01-02");
  EXPECT_EQ(w->edtHGEndDate->Text(), "2024-01-09");
  EXPECT_EQ(w->LIMIT_DATE->Text(), "2024-01-09");
  EXPECT_EQ(w->TAKE_DATE->Text(), "7");
  EXPECT_EQ(FromGbk(w->edtUserName->Text()), FromGbk(sim->scenario().FindTrader("quser")->name));
  EXPECT_EQ(w->COMPANY->Text(), "[102]" + sim->scenario().FindParticipant("102")->name);
  EXPECT_EQ(w->edtTRADERID->Text(), me->id);
  // Only bonds of status N or S and of no excluded type are offered.
  for (const AnsiString& e : w->BondEntries()) EXPECT_NE(e.substr(0, 6), "149001") << e;
  ASSERT_EQ(PledgeCount(w->XMLGrid1), 1);
  EXPECT_EQ(w->XMLGrid1->GetCell(7, w->XMLGrid1->FirstDataRow), "100000");
  EXPECT_EQ(w->XMLGrid1->GetCell(4, w->XMLGrid1->FirstDataRow), "80000");
  EXPECT_EQ(w->XMLGrid1->GetCell(5, w->XMLGrid1->FirstDataRow), "46.03");
  EXPECT_EQ(w->HGQM_SUM->Text(), "100000");
  EXPECT_EQ(w->edtSettleAmount->Text(), "80046.03");

  // A term of 0, 366 or 7A is refused and the maturity date reset; an empty one resets quietly.
  for (const char* term : {"0", "366", "7A", ""}) {
    (*boxes)->Clear();
    w->DATELIMIT->SetText(term);
    EXPECT_EQ(w->edtHGEndDate->Text(), "1900-01-01") << term;
    EXPECT_EQ(LastBox(), *term ? "回购期限不正确" : "") << term;
  }
  // A new term recomputes every row in place; no actual days: interest 0.00.
  EXPECT_EQ(w->XMLGrid1->GetCell(5, w->XMLGrid1->FirstDataRow), "0.00");
  w->DATELIMIT->SetText("10");
  EXPECT_EQ(w->TAKE_DATE->Text(), "10");
  EXPECT_EQ(w->XMLGrid1->GetCell(5, w->XMLGrid1->FirstDataRow), "65.75");
  // A maturity date before the trade date empties the term.
  ASSERT_TRUE(traderinput::Activate(w->edtHGEndDate));
  ASSERT_TRUE(traderinput::TypeDate(w->edtHGEndDate, QDate(2024, 1, 1)));
  QTest::keyClick(w->edtHGEndDate, Qt::Key_Tab);
  EXPECT_EQ(w->DATELIMIT->Text(), "");
  EXPECT_EQ(w->edtHGEndDate->Text(), "1900-01-01");
}

TEST_F(RepoEntry, ThePledgedRowsAddModifyAndDelete) {
  auto w = Filled();
  // Quantity 3 of a type-24 bond of face 100: 300; ratio from amount raised to a hundredth.
  w->BONDID->SetItemIndex(w->BONDID->Items.IndexOf("155001  " + RepoName("155001")));
  w->edtQTY->SetText("3");
  w->FaceTotalFromQuantity();
  EXPECT_EQ(w->edtQMAmount->Text(), "300");
  w->edtFirstAmount->SetText("100");
  w->RatioFromAmount();
  EXPECT_EQ(w->CONVERT_RATE->Text(), "33.34");
  // An amount above ratio × face total refuses the row in its own box.
  w->edtFirstAmount->SetText("100.1");
  w->InterestAndSettlement();
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(w->btnAdd, Qt::LeftButton); }), "成交金额不能大于券面总额与折算比例的乘积！");
  EXPECT_EQ(PledgeCount(w->XMLGrid1), 1);
  // Quantities at the range's ends.
  struct Case {
    const char* qty;
    const char* refusal;
  } cases[] = {{"1000000000", "质押数量必须是在0-10亿之间！"}, {"0", "质押数量必须是在0-10亿之间！"}};
  for (const Case& c : cases) {
    w->edtQTY->SetText(c.qty);
    EXPECT_EQ(Refusal([&] { w->CheckPledgeRow(1); }), c.refusal) << c.qty;
  }
  w->edtQTY->SetText("999999999");
  w->FaceTotalFromQuantity();
  EXPECT_EQ(w->edtQMAmount->Text(), "99999999900");  // type 24: no factor 10
  // Ten rows at most; modify still works then.
  for (int i = 2; i <= 10; ++i) AddRow(*w, "019002", std::to_string(i), "50");
  ASSERT_EQ(PledgeCount(w->XMLGrid1), 10);
  w->BONDID->SetItemIndex(w->BONDID->Items.IndexOf("019002  " + RepoName("019002")));
  EXPECT_EQ(Refusal([&] { w->CheckPledgeRow(1); }), "最多增加10条证券代码");
  EXPECT_TRUE(w->CheckPledgeRow(2));
  // Selecting the first row fills the panel; modify replaces that row by its number.
  TXMLGrid* g = w->XMLGrid1;
  gridinput::ClickRow(g, g->FirstDataRow);
  EXPECT_EQ(w->edtQTY->Text(), "100");
  EXPECT_EQ(w->edtFirstAmount->Text(), "80000");
  w->edtQTY->SetText("50");
  w->FaceTotalFromQuantity();
  w->AmountFromRatio();
  w->InterestAndSettlement();
  QTest::mouseClick(w->btnMod, Qt::LeftButton);
  EXPECT_EQ(PledgeCount(g), 10);
  EXPECT_EQ(g->GetCell(2, g->FirstDataRow), "50");
  EXPECT_EQ(g->GetCell(4, g->FirstDataRow), "40000");
  // Deleting every row empties the totals and amounts, keeps quantity and ratio.
  while (!g->IsEmpty()) {
    gridinput::ClickRow(g, g->FirstDataRow);
    QTest::mouseClick(w->btnDel, Qt::LeftButton);
  }
  EXPECT_EQ(w->DEAL_SUM->Text(), "");
  EXPECT_EQ(w->edtFirstAmount->Text(), "");
  EXPECT_FALSE(w->edtQTY->Text().empty());
  EXPECT_FALSE(w->CONVERT_RATE->Text().empty());
  EXPECT_EQ(Refusal([&] { w->CheckDeclaration(); }), "最少要选择一条回购品种信息");
}

TEST_F(RepoEntry, TheChecksBeforeSending) {
  auto w = Filled();
  const std::vector<FieldRefusal> cases = {
      {w->RATIO, "0", "回购利率不正确, 不能小于0"},
      {w->RATIO, "100.5", "回购利率不允许大于100%"},
      {w->RATIO, "0012", "回购利率最大支持3位整数和3位小数"},
      {w->RATIO, "2.1234", "回购利率最大支持3位整数和3位小数"},
      {w->ACCOUNTID, "1234567890", "证券账户第一位必须是大写字母！"},
      {w->ACCOUNTID, "A10100000", "证券账户长度必须为10位！"},
      {w->ACCOUNTID, "A10100000X", "证券账户后9位必须是数字！"},
      {w->FIRMID, "1100", "交易单元号长度必须为5位！"},
      {w->FIRMID, "", "交易单元号不能为空！"},
      {w->TRADERID, "T1020", "对手方交易员必须为6位"},
      {w->TRADERID, "110201", "对手方交易员第一位必须为大写字母"},
      {w->DATELIMIT, "", "回购期限不正确"},
  };
  ExpectRefusals(cases, [&] { QTest::mouseClick(w->btn_commit, Qt::LeftButton); });
  // The terms: 170 GBK bytes pass, 171 are refused.
  AnsiString terms;
  for (int i = 0; i < 85; ++i) terms += "条";
  w->memo->SetText(terms);
  EXPECT_TRUE(w->CheckDeclaration());
  w->memo->SetText(terms + "x");
  EXPECT_FALSE(w->CheckDeclaration());
  EXPECT_EQ(LastBox(), "输入的补充条款不能超过170个字节！");
  w->memo->SetText("");
  EXPECT_TRUE(Sent("1142").empty());
  // A rate above 10 asks first; Cancel sends nothing.
  w->RATIO->SetText("10.5");
  (*boxes)->SetAnswer(MessageCancel);
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(w->btn_commit, Qt::LeftButton); }), "回购利率大于10%, 您确定要申报吗？");
  EXPECT_TRUE(Sent("1142").empty());
  EXPECT_TRUE(w->isVisible());
}

TEST_F(RepoEntry, SendsItsDeclarationAndRefreshesTheList) {
  const int before = OwnRows();
  QPointer<TTradeDeclearForm> w = Filled().release();
  w->RATIO->SetText("10");  // no question at 10
  w->memo->SetText("条款A&B");  // a reserved character: refused, the field focused
  QTest::mouseClick(w->btn_commit, Qt::LeftButton);
  EXPECT_EQ(LastBox(), TbaseForm::ReservedCharsMessage);
  EXPECT_TRUE(Sent("1142").empty());
  w->memo->SetText("条款\r\n第二行");
  QTest::mouseClick(w->btn_commit, Qt::LeftButton);
  auto sent = Sent("1142");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].msg,
            "019001~B~10~7~T10201~A101000001~11001~20240102~20240109~20240109~7~RTGS~RTGS~1~"
            "019001`100`80`80000`153.42`80153.42`100000*~条款第二行~~账户1~~");
  EXPECT_EQ(LastBox(), "新增成功！");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w);
  // The empty reply opened and reloaded the list with the new declaration.
  auto* list = qobject_cast<TTradeManage_HGForm*>(WindowManager->GetWindow(TTradeManage_HGForm::Key));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(OwnRows(), before + 1);
  EXPECT_EQ(list->Total(), before + 1);
  delete list;

  // A refusal of the server keeps the window and its input; the list is not reloaded.
  auto again = Filled();
  again->TRADERID->SetText("T10102");  // of the own participant
  (*boxes)->Clear();
  QTest::mouseClick(again->btn_commit, Qt::LeftButton);
  EXPECT_EQ(LastBox(), "不能和本方成交");
  EXPECT_TRUE(again->isVisible());
  EXPECT_EQ(again->TRADERID->Text(), "T10102");
}

}  // namespace
