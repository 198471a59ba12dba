// The agreement repo intentions of zuser's terminal: the entry opened from the list of the menu
// (协议回购意向申报) with its 新增, its derived values while the trader types and leaves each field,
// its checks, its exact 1140 request and the list reloaded after it, and the own list with its
// reply handling and its cancel (1141).
#include <QCoreApplication>
#include <QPointer>

#include "Colors.h"
#include "Controls.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "frmTpHuigouManageForm.h"
#include "frmTpHuigouQueryForm.h"
#include "gbk.h"
#include "repo_terminal.h"

namespace {

using traderinput::TypeAndLeave;
using traderinput::TypeInto;

class RepoIntentions : public RepoTerminalTest {
 protected:
  void SetUp() override {
    RepoTerminalTest::SetUp();
    LogIn();
    me = sim->scenario().FindTrader("zuser");
  }
  AnsiString Entry(const AnsiString& code) {
    for (const auto& sec : sim->scenario().securities)
      if (sec[0] == code) return code + "  " + sec[1];
    return "";
  }
  // The list of the menu.
  TTpHuigouQueryForm* List() { return Open<TTpHuigouQueryForm>("YXSB", TTpHuigouQueryForm::Key.c_str()); }
  // The entry opened with the list's 新增, filled as the trader types: 100 units of 019001 at
  // 80 %, 3 % for 7 days from the trading date.
  TTpHuigouManageForm* Filled() {
    TTpHuigouQueryForm* list = List();
    if (!list || !Press(list, "TeThemeButton1")) return nullptr;
    auto* w = Window<TTpHuigouManageForm>(TTpHuigouManageForm::Key);
    if (!w) return nullptr;
    EXPECT_TRUE(traderinput::ChooseInBox(w->BONDID, Entry("019001")));
    TypeAndLeave(w->edtQTY, "100");
    TypeAndLeave(w->Huigou_Ratio, "80");
    TypeAndLeave(w->Huigou_Rate, "3");
    TypeAndLeave(w->edtHuigou_term, "7");
    return w;
  }
  // A date typed into a date field, which is then left.
  static void TypeDay(TbsSkinDateEdit* field, const QDate& day) {
    ASSERT_TRUE(traderinput::Activate(field));
    ASSERT_TRUE(traderinput::TypeDate(field, day));
    QTest::keyClick(field, Qt::Key_Tab);
  }
  int OwnRows() {
    const exsim::Table t = sim->GetTable("repointentions");
    int n = 0;
    for (const auto& row : t.rows) n += Trim(t.Value(row, "HG_TRADER_CODE")) == me->id;
    return n;
  }
  // Selects the list's row whose first column is key, with a click.
  static void ClickNumber(TXMLGrid* g, const AnsiString& key) {
    for (int r = g->FirstDataRow; r < g->RowCount(); ++r)
      if (g->GetCell(1, r) == key) return gridinput::ClickRow(g, r);
    ADD_FAILURE() << "no row " << key;
  }
  struct FieldRefusal {
    TbsSkinEdit* field;
    const char* value;
    const char* refusal;
  };
  const exsim::Trader* me = nullptr;
};

TEST_F(RepoIntentions, TheEntryDerivesItsValuesWhileTheTraderTypes) {
  TTpHuigouManageForm* w = Filled();
  ASSERT_NE(w, nullptr);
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
  EXPECT_EQ(w->edtInterest->Text(), "46.03");
  EXPECT_EQ(w->Huigou_Chengjiao->Text(), "80046.03");
  // Products 15 and 24 count units without the factor 10.
  ASSERT_TRUE(traderinput::ChooseInBox(w->BONDID, Entry("155001")));
  EXPECT_EQ(w->Huigou_Capital->Text(), "10000");
  EXPECT_EQ(w->edtFirstAmount->Text(), "80000");  // the amount waits for the quantity or ratio
  // The ratio from a typed amount is raised to the next hundredth (the face total: the quantity
  // of 155001 at 100).
  struct Ratio {
    const char *amount, *quantity, *ratio;
  } ratios[] = {{"100", "3", "33.34"}, {"150", "2", "75"}, {"425.61", "5", "85.13"}};
  for (const Ratio& r : ratios) {
    TypeAndLeave(w->edtQTY, r.quantity);
    TypeAndLeave(w->edtFirstAmount, r.amount);
    EXPECT_EQ(w->Huigou_Ratio->Text(), r.ratio) << r.amount;
  }
  // A term from another first settlement date flows on to the dates, days and interest.
  TypeDay(w->edtFIRST_DATE, QDate(2024, 1, 5));
  EXPECT_EQ(w->edtHgEndDate->Text(), "2024-01-12");
  EXPECT_EQ(w->edtTAKE_DATE->Text(), "7");
  TypeAndLeave(w->edtFirstAmount, "1000000");
  EXPECT_EQ(w->edtInterest->Text(), "575.34");
  EXPECT_EQ(w->Huigou_Chengjiao->Text(), "1000575.34");
  for (const char* term : {"0", "366"}) {
    EXPECT_EQ(Refusal([&] { TypeAndLeave(w->edtHuigou_term, term); }), "回购期限不正确") << term;
    EXPECT_EQ(w->edtHgEndDate->Text(), "2024-01-12");  // kept, and copied on
  }
  // A repo maturity date before the first settlement date leaves term and days empty.
  TypeDay(w->edtHgEndDate, QDate(2024, 1, 4));
  EXPECT_EQ(w->edtHuigou_term->Text(), "");
  EXPECT_EQ(w->edtTAKE_DATE->Text(), "");
  // Emptying the quantity empties the face total and then the amount.
  TypeAndLeave(w->edtQTY, "");
  EXPECT_EQ(w->Huigou_Capital->Text(), "");
  EXPECT_EQ(w->edtFirstAmount->Text(), "");
}

TEST_F(RepoIntentions, TheChecksBeforeSending) {
  TTpHuigouManageForm* w = Filled();
  ASSERT_NE(w, nullptr);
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
  // Each field typed with a wrong value in turn refuses the commit with its message; the field
  // then gets its text back.
  for (const FieldRefusal& c : cases) {
    const AnsiString before = c.field->Text();
    traderinput::Activate(c.field);
    c.field->setFocus();
    TypeInto(c.field, AnsiString(c.value));
    EXPECT_EQ(Refusal([&] { QTest::mouseClick(w->btn_commit, Qt::LeftButton); }), c.refusal) << c.value;
    TypeAndLeave(c.field, before.c_str());
  }
  // The amount above ratio × face total by more than 0.0005 is refused in a box.
  TypeAndLeave(w->edtFirstAmount, "80000.01");
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(w->btn_commit, Qt::LeftButton); }), "成交金额不能大于质押券面值总额与折算比例的乘积！");
  TypeAndLeave(w->edtFirstAmount, "80000");
  TypeInto(w->edtQTY, AnsiString("999999999"));
  EXPECT_TRUE(w->CheckDeclaration());
  TypeAndLeave(w->edtQTY, "100");
  TypeAndLeave(w->edtFirstAmount, "80000");
  // The remark: 170 GBK bytes pass, 171 are refused.
  AnsiString remark;
  for (int i = 0; i < 85; ++i) remark += "备";
  traderinput::Activate(w->memo);
  w->memo->setFocus();
  TypeInto(w->memo, remark);
  EXPECT_TRUE(w->CheckDeclaration());
  // The memo takes no more than 170 bytes from the keyboard; a longer text (pasted) is refused.
  w->memo->SetText(remark + "x");
  EXPECT_EQ(Refusal([&] { w->CheckDeclaration(); }), "输入的备注不能超过170个字节！");
  TypeInto(w->memo, QString());
  // The empty item, or a typed code that no item has, is refused at the pick list.
  for (const char* typed : {"", "019999"}) {
    if (*typed) {
      traderinput::Activate(w->BONDID);
      w->BONDID->setFocus();
      TypeInto(w->BONDID, AnsiString(typed));
    } else {
      ASSERT_TRUE(traderinput::ChooseRowInBox(w->BONDID, 0));
    }
    EXPECT_EQ(Refusal([&] { QTest::mouseClick(w->btn_commit, Qt::LeftButton); }), "质押券代码输入错误,请重新选择！") << typed;
  }
  // A typed text equal to an item selects it.
  w->BONDID->setFocus();
  TypeInto(w->BONDID, FromGbk(Entry("019001")));
  EXPECT_TRUE(w->CheckDeclaration());
  EXPECT_EQ(w->BONDID->ItemIndex(), w->BONDID->Items.IndexOf(Entry("019001")));
  // A rate above 10 asks first; Cancel sends nothing and keeps the window.
  TypeAndLeave(w->Huigou_Rate, "10.5");
  (*quiet)->SetAnswer(MessageCancel);
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(w->btn_commit, Qt::LeftButton); }), "回购利率大于10%, 您确定要申报吗？");
  EXPECT_TRUE(Sent("1140").empty());
  EXPECT_TRUE(w->isVisible());
}

TEST_F(RepoIntentions, TheEntrySendsItsDeclarationAndReloadsTheList) {
  const int before = OwnRows();
  QPointer<TTpHuigouManageForm> w = Filled();
  ASSERT_TRUE(w);
  auto* list = Window<TTpHuigouQueryForm>(TTpHuigouQueryForm::Key);
  ASSERT_NE(list, nullptr);
  TypeAndLeave(w->Huigou_Rate, "10");  // no question at 10
  TypeLines(w->memo, {QStringLiteral("意向"), QStringLiteral("第二行")});
  (*quiet)->Clear();
  QTest::mouseClick(w->btn_commit, Qt::LeftButton);
  auto sent = Sent("1140");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].msg, "019001~B~100000~100~10~7~20240102~20240109~20240109~7~153.42~80~80000~80153.42~意向第二行~~");
  EXPECT_EQ(LastBox(), "新增成功！");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w);
  // The list loaded itself when it opened (its own refresh "3117~") and was reloaded by the
  // entry ("3117").
  EXPECT_EQ(Window<TTpHuigouQueryForm>(TTpHuigouQueryForm::Key), list);
  EXPECT_FALSE(Sent("3117~").empty());
  EXPECT_FALSE(Sent("3117").empty());
  EXPECT_EQ(OwnRows(), before + 1);
  EXPECT_EQ(list->Grid->RowCount() - list->Grid->FirstDataRow, before + 1);
}

TEST_F(RepoIntentions, TheListShowsItsRepliesAndCancelsTheSelectedDeclaration) {
  TTpHuigouQueryForm& list = *List();
  ASSERT_GT(OwnRows(), 20);
  EXPECT_EQ(list.Total(), OwnRows());
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(list.Button("TeThemeButton3"), Qt::LeftButton); }), "请选择一条报价数据！");
  ClickNumber(list.Grid, "70001");
  EXPECT_EQ(list.Grid->OptionsSet().RowSelectedBack, clRed);
  ClickNumber(list.Grid, "70002");  // direction S
  EXPECT_EQ(list.Grid->OptionsSet().RowSelectedBack, clGreen);
  (*quiet)->SetAnswer(MessageCancel);
  QTest::mouseClick(list.Button("TeThemeButton3"), Qt::LeftButton);
  EXPECT_TRUE(Sent("1141").empty());
  (*quiet)->SetAnswer(MessageOk);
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
