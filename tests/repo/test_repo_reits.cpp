// The REITs agreement repo declarations against the simulator: the own list with its view and
// cancel windows, the entry with its lock-up period and exact 1246 request, and two traders:
// the declarer's declaration reaches the counterparty's resident inbox, which confirms (1248)
// or rejects (1249) it, and the removal push empties the inbox and stops its lamp.
#include <QCoreApplication>
#include <QPointer>

#include "grid_input.h"
#include "Frmtradedeclearreits.h"
#include "Frmtradedeclearreitsconfirm.h"
#include "Frmtrademanage_reits.h"
#include "InboxForm.h"
#include "Notify.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "codec.h"
#include "frmTradeConfirmManage_REITsForm.h"
#include "frmTradeDeclearREITsView.h"
#include "repo_fixture.h"
#include "repo_terminal.h"
#include "inbox_fixture.h"

namespace {

class RepoReits : public RepoTest {
 protected:
  int OwnRows() {
    const exsim::Table t = sim->GetTable("reitsdeclarations");
    int n = 0;
    for (const auto& row : t.rows) n += Trim(t.Value(row, "ZHG_TRADERID")) == me->id;
    return n;
  }
  // An entry with one pledged row: 123 units of 149001 at 80 % for 7 days at 3 %.
  std::unique_ptr<TTradeDeclearREITsForm> Filled() {
    auto w = std::make_unique<TTradeDeclearREITsForm>();
    FillTerms(*w);
    AddRow(*w);
    return w;
  }
  void AddRow(TTradeDeclearREITsForm& w) {
    w.BONDID->SetItemIndex(1);
    w.edtQTY->SetText("123");
    w.FaceTotalFromQuantity();
    w.CONVERT_RATE->SetText("80");
    w.AmountFromRatio();
    w.InterestAndSettlement();
    QTest::mouseClick(w.btnAdd, Qt::LeftButton);
  }
};

// The REITs list of zuser's terminal (REITs协议回购成交申报), opened from the menu.
class ReitsTerminal : public RepoTerminalTest {
 protected:
  void SetUp() override {
    RepoTerminalTest::SetUp();
    LogIn();
    me = sim->scenario().FindTrader("zuser");
  }
  TTradeManage_REITsForm& List() {
    auto* list = Open<TTradeManage_REITsForm>("CJSBGLRS", TTradeManage_REITsForm::Key.c_str());
    EXPECT_NE(list, nullptr);
    return *list;
  }
  static void ClickNumber(TTradeManage_REITsForm& list, const AnsiString& number) {
    EXPECT_TRUE(ClickWhere(list.Grid, "HG_ORDERNO", number)) << number;
  }
  int OwnRows() {
    const exsim::Table t = sim->GetTable("reitsdeclarations");
    int n = 0;
    for (const auto& row : t.rows) n += Trim(t.Value(row, "ZHG_TRADERID")) == me->id;
    return n;
  }
  const exsim::Trader* me = nullptr;
};

// The pick list holds the REITs securities that may be pledged, in the order of the security
// list (here a later code first), after its empty first item.
TEST_F(ReitsTerminal, ThePickListKeepsTheOrderOfTheSecurityList) {
  // The security list as the login gave it.
  InitData.BondList() = "149009~九号REIT~15~~N~~~100^019001~24国债01~01~~N~~~100^149001~一号REIT~15~~S~~~100^"
                        "149005~五号REIT~15~~D~~~100";
  ASSERT_TRUE(Press(&List(), "TeThemeButton1"));
  auto* entry = Window<TTradeDeclearREITsForm>(TTradeDeclearREITsForm::Key);
  ASSERT_NE(entry, nullptr);
  TTradeDeclearREITsForm& w = *entry;
  EXPECT_EQ(w.BONDID->Items.Strings(), (std::vector<AnsiString>{"", "149009  九号REIT", "149001  一号REIT"}));
}

// The account and the counterparty's code are taken as typed: a lower-case first letter is
// refused by its own check, nothing is sent.
TEST_F(ReitsTerminal, ALowerCaseFirstLetterIsRefused) {
  ASSERT_TRUE(Press(&List(), "TeThemeButton1"));
  auto* w = Window<TTradeDeclearREITsForm>(TTradeDeclearREITsForm::Key);
  ASSERT_NE(w, nullptr);
  struct Case {
    const char *account, *trader, *refusal;
  } cases[] = {{"a101000001", "T10201", "证券账户第一位必须是大写字母！"},
               {"A101000001", "t10201", "对手方交易员第一位必须为大写字母"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    traderinput::TypeInto(w->DATELIMIT, AnsiString("7"));
    traderinput::TypeInto(w->ACCOUNTID, AnsiString(c.account));
    traderinput::TypeInto(w->FIRMID, AnsiString("11001"));
    traderinput::TypeInto(w->TRADERID, AnsiString(c.trader));
    EXPECT_EQ(w->ACCOUNTID->Text(), c.account);
    EXPECT_EQ(w->TRADERID->Text(), c.trader);
    EXPECT_EQ(Refusal([&] { QTest::mouseClick(w->btn_commit, Qt::LeftButton); }), c.refusal);
  }
  EXPECT_TRUE(Sent("1246").empty());
}

// The list's three buttons stand in a panel above its grid, from the panel's left: 新增, 撤销,
// 刷新, each 59 x 55 at least.
TEST_F(ReitsTerminal, TheListsButtonsStandAboveItsGridFromTheLeft) {
  TTradeManage_REITsForm& list = List();
  ASSERT_TRUE(Until([&] { return list.isVisible() && list.Grid->height() > 0; }));
  const QPoint grid = list.Grid->mapTo(&list, QPoint(0, 0));
  int left = -1;
  for (const char* name : {"TeThemeButton1", "TeThemeButton3", "TeButton1"}) {
    SCOPED_TRACE(name);
    TbsSkinButton* b = list.Button(name);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isVisible());
    const QRect at(b->mapTo(&list, QPoint(0, 0)), b->size());
    EXPECT_LE(at.bottom(), grid.y());
    EXPECT_GT(at.left(), left);
    EXPECT_LT(at.left(), list.width() / 2);
    EXPECT_GE(b->width(), 59);
    EXPECT_GE(b->height(), 55);
    left = at.right();
  }
  EXPECT_EQ(ToGbk(list.Button("TeThemeButton1")->text()), "新增(&N)");
  EXPECT_EQ(ToGbk(list.Button("TeThemeButton3")->text()), "撤销(&D)");
  EXPECT_EQ(ToGbk(list.Button("TeButton1")->text()), "刷新(&R)");
}

TEST_F(ReitsTerminal, TheListViewsAndCancelsTheSelectedDeclaration) {
  TTradeManage_REITsForm& list = List();
  ASSERT_GT(OwnRows(), 30);
  EXPECT_EQ(list.Total(), OwnRows());
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(list.Button("TeThemeButton3"), Qt::LeftButton); }), "请选择一条申报数据！");
  ClickNumber(list, "95001");
  gridinput::DoubleClickCell(list.Grid, gridinput::FirstShownColumn(list.Grid), list.Grid->SelectedRow);
  QPointer<TTradeDeclearREITsView> view =
      qobject_cast<TTradeDeclearREITsView*>(WindowManager->GetWindow(TTradeDeclearREITsView::ViewKey));
  ASSERT_TRUE(view);
  EXPECT_EQ(view->Caption(), "REITs协议回购成交申报查看");
  EXPECT_TRUE(view->btn_commit->isHidden());
  EXPECT_EQ(view->memo->Text(), "条款A&B");
  EXPECT_EQ(view->TIMELIMIT->ItemIndex(), -1);  // no lock-up
  ASSERT_EQ(PledgeCount(view->XMLGrid1), 1);
  EXPECT_EQ(view->XMLGrid1->GetCell(2, view->XMLGrid1->FirstDataRow), "100");  // the short name left out
  EXPECT_EQ(view->edtQmAmount->Text(), "10000");
  QTest::mouseClick(view->btn_commit, Qt::LeftButton);
  EXPECT_TRUE(Sent("1247").empty());

  // 95002 waits for its answer (lock-up 6 months); 95003 is confirmed already.
  struct Case {
    const char *number, *months, *box;
    bool sent;
  } cases[] = {{"95003", "12", "申报状态不允许此操作", false}, {"95002", "6", "撤销成功！", true}};
  for (const Case& c : cases) {
    ClickNumber(list, c.number);
    QTest::mouseClick(list.Button("TeThemeButton3"), Qt::LeftButton);
    QPointer<TTradeDeclearREITsView> cancel =
        qobject_cast<TTradeDeclearREITsView*>(WindowManager->GetWindow(TTradeDeclearREITsView::CancelKey));
    ASSERT_TRUE(cancel) << c.number;
    EXPECT_EQ(cancel->Caption(), "REITs协议回购成交申报撤销");
    EXPECT_EQ(cancel->TIMELIMIT->Text(), c.months);
    (*quiet)->Clear();
    QTest::mouseClick(cancel->btn_commit, Qt::LeftButton);
    EXPECT_EQ(Sent("1247").back().msg, "149001~" + AnsiString(c.number));
    EXPECT_EQ(LastBox(), c.box);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(!cancel, c.sent) << c.number;  // a refusal keeps the window
    if (cancel) cancel->close();
  }
  EXPECT_EQ(Status("reitsdeclarations", "95002"), "3");
  // An unknown mode sends nothing.
  ClickNumber(list, "95001");
  QTest::mouseClick(list.Button("TeThemeButton3"), Qt::LeftButton);
  auto* cancel = qobject_cast<TTradeDeclearREITsView*>(WindowManager->GetWindow(TTradeDeclearREITsView::CancelKey));
  ASSERT_NE(cancel, nullptr);
  const size_t sent = Sent("1247").size();
  cancel->FMode = "";
  QTest::mouseClick(cancel->btn_commit, Qt::LeftButton);
  EXPECT_EQ(Sent("1247").size(), sent);
}

TEST_F(RepoReits, TheEntrySendsItsLockUpAndReloadsTheList) {
  auto w = Filled();
  // Only public REITs securities may be pledged.
  ASSERT_FALSE(w->BondEntries().empty());
  for (const AnsiString& e : w->BondEntries()) EXPECT_EQ(ListedSecurityField(e.substr(0, 6), 3), "15") << e;
  ASSERT_EQ(PledgeCount(w->XMLGrid1), 1);
  EXPECT_EQ(w->HGQM_SUM->Text(), "12300");
  // Ten rows at most.
  for (int i = 2; i <= 10; ++i) AddRow(*w);
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(w->btnAdd, Qt::LeftButton); }), "最多增加10条证券代码");
  while (PledgeCount(w->XMLGrid1) > 1) {
    TXMLGrid* g = w->XMLGrid1;
    gridinput::ClickRow(g, g->RowCount() - 1);
    QTest::mouseClick(w->btnDel, Qt::LeftButton);
  }
  // A lock-up without its period is refused after every other rule, and nothing is sent.
  w->IsSale->SetChecked(true);
  EXPECT_TRUE(w->TIMELIMIT->isEnabled());
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(w->btn_commit, Qt::LeftButton); }), "限售期不能为空!");
  EXPECT_TRUE(Sent("1246").empty());
  // Above 10 % asks; Cancel sends nothing.
  w->TIMELIMIT->SetItemIndex(w->TIMELIMIT->Items.IndexOf("12"));
  w->RATIO->SetText("10.001");
  (*boxes)->SetAnswer(MessageCancel);
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(w->btn_commit, Qt::LeftButton); }), "回购利率大于10%, 您确定要申报吗？");
  EXPECT_TRUE(Sent("1246").empty());
  (*boxes)->SetAnswer(MessageOk);
  w->RATIO->SetText("3");
  w->NoSale->SetChecked(true);
  EXPECT_FALSE(w->TIMELIMIT->isEnabled());
  EXPECT_EQ(w->TIMELIMIT->ItemIndex(), -1);

  struct Case {
    bool lockUp;
    const char* tail;
  } cases[] = {{false, "~~N~账户1~~~"}, {true, "~~Y~账户1~12~~"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    const int before = OwnRows();
    QPointer<TTradeDeclearREITsForm> entry = c.lockUp ? Filled().release() : w.release();
    if (c.lockUp) {
      entry->IsSale->SetChecked(true);
      entry->TIMELIMIT->SetItemIndex(entry->TIMELIMIT->Items.IndexOf("12"));
    }
    (*boxes)->Clear();
    QTest::mouseClick(entry->btn_commit, Qt::LeftButton);
    EXPECT_EQ(Sent("1246").back().msg,
              "149001~B~3~7~T10201~A101000001~11001~20240102~20240109~20240109~7~RTGS~RTGS~1~"
              "149001`123`80`9840`5.66`9845.66`12300*" +
                  AnsiString(c.tail));
    EXPECT_EQ(LastBox(), "新增成功！");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(entry);
    auto* list = qobject_cast<TTradeManage_REITsForm*>(WindowManager->GetWindow(TTradeManage_REITsForm::Key));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(OwnRows(), before + 1);
    EXPECT_EQ(list->Total(), before + 1);
    delete list;
  }
}

class ReitsTwoTraders : public InboxTest<TTradeConfirmManage_REITsForm, TTradeDeclearREITsConfirmForm> {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    Open("quser", "qpass", "TTradeConfirmManage_REITsForm", "zuser");
  }
  // A 1246 declaration of the trader zuser to quser, sent as that trader's terminal would.
  AnsiString Declare(const AnsiString& clause) {
    return Post("1246", "149001~B~3~7~T10201~A101000001~11001~20240103~20240110~20240110~7~RTGS~RTGS~1~"
                        "149001`100`80`8000`4.6`8004.6`10000*~" + clause + "~Y~账户1~12~~");
  }
};

TEST_F(ReitsTwoTraders, ADeclaresBConfirmsOrRejectsFromTheInbox) {
  ASSERT_NE(inbox, nullptr);
  boxes->Clear();  // the login's own reminders
  inbox->Button("TeThemeButton3")->click();
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].text, kChooseOneRecord);

  EXPECT_EQ(Declare("A&B"), "");
  EXPECT_EQ(Declare("C"), "");
  ASSERT_TRUE(Until([&] { return Keys().size() == 2; }));
  EXPECT_TRUE(form->LampFlag("rspic"));
  const AnsiString first = Keys()[0], second = Keys()[1];
  TXMLGrid* g = inbox->Grid;
  EXPECT_EQ(GetRootAttribute(RecordAt(g->FirstDataRow), "CLAUSE", ""), "A&B");  // shown as sent
  EXPECT_EQ(GetRootAttribute(RecordAt(g->FirstDataRow), "TIME_LIMIT", ""), "12");

  // Confirm: the declarer's "B" is answered "S" with the own account, unit and pledgee.
  Select(g->FirstDataRow);
  inbox->Button("TeThemeButton1")->click();
  QPointer<TTradeDeclearREITsConfirmForm> confirm = Confirm();
  ASSERT_TRUE(confirm);
  EXPECT_EQ(confirm->Caption(), "REITs协议回购成交申报确认");
  EXPECT_TRUE(confirm->rbLeft->Checked());
  EXPECT_EQ(confirm->TIMELIMIT->Text(), "12");
  EXPECT_EQ(confirm->edtQmAmount->Text(), "10000");
  boxes->Clear();
  confirm->btn_commit->click();
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].text, "本方证券账户为空！");
  confirm->ACCOUNTID->SetText("B102000001");
  confirm->FIRMID->SetText("12001");
  boxes->Clear();
  confirm->btn_commit->click();
  auto accepted = Sent("1248");
  ASSERT_EQ(accepted.size(), 1u);
  const AnsiString partyName = Trim(GetNthField(InitData.ParticipantInfo(), "~", 2));
  EXPECT_EQ(accepted[0].msg, "149001~12001~B102000001~" + first + "~S~" + partyName + "~~~~");
  ASSERT_TRUE(Until([&] { return Keys().size() == 1; }));  // the removal push
  EXPECT_EQ(Keys()[0], second);

  // Reject: the own inputs disabled, only the security and the request number sent.
  Select(g->FirstDataRow);
  inbox->Button("TeThemeButton3")->click();
  ASSERT_NE(Confirm(), nullptr);
  EXPECT_FALSE(Confirm()->ACCOUNTID->isEnabled());
  Confirm()->btn_commit->click();
  auto refused = Sent("1249");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].msg, "149001~" + second);
  ASSERT_TRUE(Until([&] { return inbox->Grid->IsEmpty(); }));
  EXPECT_FALSE(form->LampFlag("rspic"));

  // An insert and a removal of one request number in one batch leave it absent.
  const AnsiString body = "B~3~7~T10101~x~2024-01-03~2024-01-10~2024-01-10~7~1~149001`1`80`8`0`8`10*~~n~~7~7";
  form->DispatchNotifications("U~A~" + body + "^U~D~ 7 ");
  EXPECT_TRUE(inbox->Grid->IsEmpty());
  // A record whose date does not convert leaves the commit disabled.
  form->DispatchNotifications("U~A~B~3~7~T10101~x~bad~2024-01-10~2024-01-10~7~1~149001`1`80`8`0`8`10*~~n~~8~8");
  ASSERT_EQ(Keys().size(), 1u);
  Select(g->FirstDataRow);
  inbox->Button("TeThemeButton1")->click();
  ASSERT_NE(Confirm(), nullptr);
  EXPECT_FALSE(Confirm()->btn_commit->isEnabled());
  QTest::mouseClick(Confirm()->btn_commit, Qt::LeftButton);
  EXPECT_EQ(Sent("1248").size(), 1u);
}

}  // namespace
