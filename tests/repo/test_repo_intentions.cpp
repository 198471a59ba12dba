// The agreement repo intentions against the simulator: the entry's derived values and checks,
// its exact 1140 request and the list reloaded after it, and the own list with its reply
// handling and its cancel (1141).
#include <QCoreApplication>
#include <QPointer>

#include "Colors.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "frmTpHuigouManageForm.h"
#include "frmTpHuigouQueryForm.h"
#include "gbk.h"
#include "repo_fixture.h"

namespace {

class RepoIntentions : public RepoTest {
 protected:
  AnsiString Entry(const AnsiString& code) {
    for (const auto& sec : sim->scenario().securities)
      if (sec[0] == code) return code + "  " + sec[1];
    return "";
  }
  // An entry of 100 units of 019001 at 80 %, 3 % for 7 days from the trading date.
  std::unique_ptr<TTpHuigouManageForm> Filled() {
    auto w = std::make_unique<TTpHuigouManageForm>();
    w->show();
    w->BONDID->SetItemIndex(w->BONDID->Items.IndexOf(Entry("019001")));
    w->edtQTY->SetText("100");
    w->CalcFaceTotal();
    w->Huigou_Ratio->SetText("80");
    w->CalcFirstAmount();
    w->Huigou_Rate->SetText("3");
    w->edtHuigou_term->SetText("7");
    w->CalcMaturityDate();
    return w;
  }
  int OwnRows() {
    const exsim::Table t = sim->GetTable("repointentions");
    int n = 0;
    for (const auto& row : t.rows) n += Trim(t.Value(row, "HG_TRADER_CODE")) == me->id;
    return n;
  }
};

TEST_F(RepoIntentions, TheEntryDerivesItsValuesWhileTheTraderTypes) {
  auto w = Filled();
  EXPECT_EQ(w->DEAL_DATE->Text(), "2024-01-02");
  EXPECT_EQ(w->edtTRADERID->Text(), me->id);
  EXPECT_EQ(FromGbk(w->edtBondName->Text()), FromGbk(Entry("019001").substr(8)));
  // Agreement repo, tri-party, CDS and CDX products are not offered.
  for (const AnsiString& e : w->PickList()) EXPECT_NE(e.substr(0, 6), "209907") << e;
  EXPECT_EQ(w->Huigou_Capital->Text(), "100000");
  EXPECT_EQ(w->edtFirstAmount->Text(), "80000");
  EXPECT_EQ(w->edtHgEndDate->Text(), "2024-01-09");
  EXPECT_EQ(w->edtEndDate->Text(), "2024-01-09");
  EXPECT_EQ(w->edtTAKE_DATE->Text(), "7");
  w->CalcInterest();
  EXPECT_EQ(w->edtInterest->Text(), "46.03");
  EXPECT_EQ(w->Huigou_Chengjiao->Text(), "80046.03");
  // Products 15 and 24 count units without the factor 10.
  w->BONDID->SetItemIndex(w->BONDID->Items.IndexOf(Entry("155001")));
  EXPECT_EQ(w->Huigou_Capital->Text(), "10000");
  EXPECT_EQ(w->edtFirstAmount->Text(), "80000");  // the amount waits for the quantity or ratio
  // The ratio from a typed amount is raised to the next hundredth.
  struct Ratio {
    const char *amount, *face, *ratio;
  } ratios[] = {{"100", "300", "33.34"}, {"150", "200", "75"}, {"425.61", "500", "85.13"}};
  for (const Ratio& r : ratios) {
    w->Huigou_Capital->SetText(r.face);
    w->edtFirstAmount->SetText(r.amount);
    w->CalcRatio();
    EXPECT_EQ(w->Huigou_Ratio->Text(), r.ratio) << r.amount;
  }
  // A term from another first settlement date flows on to the dates, days and interest.
  w->edtFIRST_DATE->SetDate(QDate(2024, 1, 5));
  w->CalcMaturityDate();
  EXPECT_EQ(w->edtHgEndDate->Text(), "2024-01-12");
  EXPECT_EQ(w->edtTAKE_DATE->Text(), "7");
  w->edtFirstAmount->SetText("1000000");
  w->CalcInterest();
  EXPECT_EQ(w->edtInterest->Text(), "575.34");
  EXPECT_EQ(w->Huigou_Chengjiao->Text(), "1000575.34");
  for (const char* term : {"0", "366"}) {
    w->edtHuigou_term->SetText(term);
    EXPECT_EQ(Refusal([&] { w->CalcMaturityDate(); }), "回购期限不正确") << term;
    EXPECT_EQ(w->edtHgEndDate->Text(), "2024-01-12");  // kept, and copied on
  }
  // A repo maturity date before the first settlement date leaves term and days empty.
  w->edtHgEndDate->SetDate(QDate(2024, 1, 4));
  w->CalcTermDays();
  EXPECT_EQ(w->edtHuigou_term->Text(), "");
  EXPECT_EQ(w->edtTAKE_DATE->Text(), "");
  // Emptying the quantity empties the face total and then the amount.
  w->edtQTY->SetText("");
  w->CalcFaceTotal();
  w->CalcFirstAmount();
  EXPECT_EQ(w->Huigou_Capital->Text(), "");
  EXPECT_EQ(w->edtFirstAmount->Text(), "");
}

TEST_F(RepoIntentions, TheChecksBeforeSending) {
  auto w = Filled();
  const std::vector<FieldRefusal> cases = {
      {w->Huigou_Rate, "0", "回购利率可以为空但不能为0"},
      {w->Huigou_Rate, "100.5", "回购利率不允许大于100%"},
      {w->Huigou_Rate, "0012", "回购利率最大支持3位整数和3位小数"},
      {w->Huigou_Rate, "2.1234", "回购利率最大支持3位整数和3位小数"},
      {w->edtHuigou_term, "7A", "回购期限7A为非整数！"},
      {w->edtHuigou_term, "366", "回购期限天数为1到365或者为空"},
      {w->Huigou_Ratio, "0", "折算比例可以为空但不能为0"},
      {w->Huigou_Ratio, "80.123", "折算比例最大支持3位整数和2位小数"},
      {w->edtQTY, "1000000000", "质押数量必须是在0-10亿之间！"},
  };
  ExpectRefusals(cases, [&] { QTest::mouseClick(w->btn_commit, Qt::LeftButton); });
  // The amount above ratio × face total by more than 0.0005 is refused in a box.
  w->edtFirstAmount->SetText("80000.01");
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(w->btn_commit, Qt::LeftButton); }), "成交金额不能大于质押券面值总额与折算比例的乘积！");
  w->edtFirstAmount->SetText("80000");
  w->edtQTY->SetText("999999999");
  EXPECT_TRUE(w->CheckDeclaration());
  w->edtQTY->SetText("100");
  // The remark: 170 GBK bytes pass, 171 are refused.
  AnsiString remark;
  for (int i = 0; i < 85; ++i) remark += "备";
  w->memo->SetText(remark);
  EXPECT_TRUE(w->CheckDeclaration());
  w->memo->SetText(remark + "x");
  EXPECT_EQ(Refusal([&] { w->CheckDeclaration(); }), "输入的备注不能超过170个字节！");
  w->memo->SetText("");
  // The empty item, or a typed code that is no item, is refused at the pick list.
  for (const char* typed : {"", "019001"}) {
    if (*typed) w->BONDID->SetText(typed);
    else w->BONDID->SetItemIndex(0);
    EXPECT_EQ(Refusal([&] { QTest::mouseClick(w->btn_commit, Qt::LeftButton); }), "质押券代码输入错误,请重新选择！") << typed;
  }
  // A typed text equal to an item selects it.
  w->BONDID->SetText(Entry("019001"));
  EXPECT_TRUE(w->CheckDeclaration());
  EXPECT_EQ(w->BONDID->ItemIndex(), w->BONDID->Items.IndexOf(Entry("019001")));
  // A rate above 10 asks first; Cancel sends nothing and keeps the window.
  w->Huigou_Rate->SetText("10.5");
  (*boxes)->SetAnswer(MessageCancel);
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(w->btn_commit, Qt::LeftButton); }), "回购利率大于10%, 您确定要申报吗？");
  EXPECT_TRUE(Sent("1140").empty());
  EXPECT_TRUE(w->isVisible());
}

TEST_F(RepoIntentions, TheEntrySendsItsDeclarationAndReloadsTheList) {
  const int before = OwnRows();
  QPointer<TTpHuigouManageForm> w = Filled().release();
  w->Huigou_Rate->SetText("10");  // no question at 10
  w->CalcInterest();
  w->memo->SetText("意向\r\n第二行");
  (*boxes)->Clear();
  QTest::mouseClick(w->btn_commit, Qt::LeftButton);
  auto sent = Sent("1140");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].msg, "019001~B~100000~100~10~7~20240102~20240109~20240109~7~153.42~80~80000~80153.42~意向第二行~~");
  EXPECT_EQ(LastBox(), "新增成功！");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w);
  // The list was opened (its own refresh "3117~") and reloaded by the entry ("3117").
  auto* list = qobject_cast<TTpHuigouQueryForm*>(WindowManager->GetWindow(TTpHuigouQueryForm::Key));
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(Sent("3117~").empty());
  EXPECT_FALSE(Sent("3117").empty());
  EXPECT_EQ(OwnRows(), before + 1);
  EXPECT_EQ(list->Grid->RowCount() - list->Grid->FirstDataRow, before + 1);
  delete list;
}

TEST_F(RepoIntentions, TheListShowsItsRepliesAndCancelsTheSelectedDeclaration) {
  TTpHuigouQueryForm list;
  list.show();
  ASSERT_GT(OwnRows(), 20);
  EXPECT_EQ(list.Total(), OwnRows());
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(list.Button("TeThemeButton3"), Qt::LeftButton); }), "请选择一条报价数据！");
  Click(list, "70001");
  EXPECT_EQ(list.Grid->OptionsSet().RowSelectedBack, clRed);
  Click(list, "70002");  // direction S
  EXPECT_EQ(list.Grid->OptionsSet().RowSelectedBack, clGreen);
  (*boxes)->SetAnswer(MessageCancel);
  QTest::mouseClick(list.Button("TeThemeButton3"), Qt::LeftButton);
  EXPECT_TRUE(Sent("1141").empty());
  (*boxes)->SetAnswer(MessageOk);
  QTest::mouseClick(list.Button("TeThemeButton3"), Qt::LeftButton);
  auto sent = Sent("1141");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].msg, "122001~70002~");
  EXPECT_EQ(LastBox(), "撤销成功！");
  bool shown = false;
  for (int r = list.Grid->FirstDataRow; r < list.Grid->RowCount(); ++r) shown |= list.Grid->GetCell(1, r) == "70002";
  EXPECT_FALSE(shown);

  // Replies as the server may send them: padded values, wrong field counts, empty pieces.
  const AnsiString good = " 1 ~09:00~B~7~019001~国债~3~100000~100~80~0~2024-01-02~2024-01-09~2024-01-09~甲~T10101~0~A&B<";
  const AnsiString good2 = "2~09:01~S~7~019001~国债~3~100000~100~80~0.00~2024-01-02~2024-01-09~2024-01-09~甲~T10101~0~";
  AnsiString reply;
  sim->RegisterCommand(
      "3117", [&](exsim::Call&) { return exsim::Reply::Text(reply); }, "QueryServlet");
  struct Case {
    AnsiString text;
    int rows;
  } cases[] = {{good + "^" + good2 + "~x^^" + good2 + "^", 2},  // 19 fields and "^^" left out
               {good, 1},
               {"", 0}};
  for (const Case& c : cases) {
    reply = c.text;
    QTest::mouseClick(list.Button("TeButton1"), Qt::LeftButton);
    EXPECT_EQ(list.Grid->IsEmpty() ? 0 : list.Grid->RowCount() - list.Grid->FirstDataRow, c.rows) << c.text;
  }
  reply = good + "^" + good2;
  QTest::mouseClick(list.Button("TeButton1"), Qt::LeftButton);
  TXMLGrid* g = list.Grid;
  EXPECT_EQ(g->GetCell(1, g->FirstDataRow), "1");       // trimmed
  EXPECT_EQ(g->GetCell(18, g->FirstDataRow), "A&B<");   // as sent
  EXPECT_EQ(g->GetCell(11, g->FirstDataRow), "");       // "0" shown empty
  EXPECT_EQ(g->GetCell(11, g->FirstDataRow + 1), "0.00");
  EXPECT_EQ(FromGbk(g->GetCell(3, g->FirstDataRow)), u"正回购");
}

}  // namespace
