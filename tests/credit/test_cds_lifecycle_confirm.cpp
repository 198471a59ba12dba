// The counterparty's side of the CDS lifecycle declarations: the early-termination, credit-event
// and close-out inboxes with their answering forms, and the answers against the simulator.
#include <QAbstractButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QFontMetrics>
#include <QPointer>
#include <QTest>

#include <memory>
#include <utility>

#include "boxes.h"
#include "grid_input.h"
#include "WindowManager.h"
#include "XmlString.h"
#include "commands.h"
#include "credit_fixture_cds.h"
#include "inbox_fixture.h"
#include "ledger.h"
#include "menu_windows.h"
#include "frmCDSEventConfirm.h"
#include "frmCDSLifecycleConfirmManage.h"
#include "frmCDSTerminalConfirm.h"
#include "Frmcdsterminationmanage.h"

using namespace Qt::StringLiterals;

#include "trader_input.h"

namespace {

// quser's terminal, logged in, with its resident lifecycle inboxes: the declarations that wait
// for him reach them as the exchange pushes them, through the terminal's pull thread and the
// shell's dispatcher.
class CdsLifecycleConfirm : public TwoTraderTest {
 protected:
  void SetUp() override {
    TwoTraderTest::SetUp();
    LogInWith("quser", "qpass", "zuser");
  }
  void TearDown() override {
    if (WindowManager)
      for (const char* key : {TCDSTerminalConfirm::Key.c_str(), TCDSEventConfirm::Key.c_str(), TCDSSettleConfirm::Key.c_str()})
        delete WindowManager->GetWindow(key);
    TwoTraderTest::TearDown();
  }
  // The terminal's resident inbox registered under its class name.
  TInboxForm* Resident(const char* window) { return qobject_cast<TInboxForm*>(form->ResidentWindow(window)); }
  // The exchange pushes the declaration to quser; it is in the inbox once his terminal polled it.
  void Arrive(TInboxForm& inbox, char kind, const AnsiString& sbNo) {
    const AnsiString line = exsim::CdsLifecycleInboxLine(*sim, kind, sbNo);
    ASSERT_EQ(line.substr(0, 4), std::string(1, kind) + "~A~");
    sim->Push(2007, line, "quser");
    ASSERT_TRUE(Until([&] { return gridinput::RowOfField(inbox.Grid, "REQUESTNO", sbNo) >= 0; })) << sbNo;
  }
  AnsiString LastBox() const { return testboxes::LastText(*boxes); }
  AnsiString Refusal(const std::function<void()>& step) { return testboxes::Refusal(*boxes, step); }
  static std::vector<AnsiString> Column(TXMLGrid* g, int col) {
    std::vector<AnsiString> out;
    if (g->IsEmpty()) return out;
    for (int r = g->FirstDataRow; r < g->RowCount(); ++r) out.push_back(g->GetCell(col, r));
    return out;
  }
  static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  static AnsiString RowAttr(TXMLGrid* g, int row, const AnsiString& name) {
    return GetRootAttribute(g->RowRecord(row), name, "");
  }
  static void Press(TInboxForm& inbox, const char* button) { QTest::mouseClick(inbox.Button(button), Qt::LeftButton); }
  static void Commit(QWidget* w) {
    auto* f = qobject_cast<TbaseForm*>(w);
    ASSERT_NE(f, nullptr);
    QTest::mouseClick(f->btn_commit, Qt::LeftButton);
  }
  static void Select(TInboxForm& inbox, const AnsiString& requestNo) {
    TXMLGrid* g = inbox.Grid;
    for (int r = g->FirstDataRow; r < g->RowCount(); ++r) {
      const AnsiString record = g->RowRecord(r);
      if (GetRootAttribute(record, "REQUESTNO", "") == requestNo) {
        gridinput::ClickRow(g, r);
        return;
      }
    }
    ADD_FAILURE() << "no row " << requestNo;
  }
  AnsiString StatusOf(const char* table, const AnsiString& sbNo) const {
    const exsim::Table t = sim->GetTable(table);
    for (const auto& row : t.rows)
      if (t.Value(row, "SB_NO") == sbNo) return t.Value(row, "STATUS");
    return "";
  }
  struct Kind {
    char letter;
    const char* window;  // its resident inbox
    AnsiString key, table, confirm, reject, okCaption, rejectCaption, noUnit;
    AnsiString confirmed, rejected;  // two declarations awaiting quser
    AnsiString dir;                  // the confirming side's direction
    AnsiString dealt;                // their contract's trade: date and number
  };
  static std::vector<Kind> Kinds() {
    return {{'L', "TCDSTerminalConfirmManage", TCDSTerminalConfirm::Key, "cdsterminations", "1220",
             "1221", "CDS提前终止申报确认", "CDS提前终止申报拒绝", "本方交易单元号为空", "500002", "500001", "B",
             "20240102~200001"},
            {'M', "TCDSEventConfirmManage", TCDSEventConfirm::Key, "cdseventsettles", "1224", "1225",
             "CDS信用事件申报确认", "CDS信用事件申报拒绝", "本方交易单元为空", "700002", "700001", "B",
             "20240102~200013"},
            {'N', "TCDSSettleConfirmManage", TCDSSettleConfirm::Key, "cdssettlements", "1228", "1229",
             "CDS合约了结申报确认", "CDS合约了结申报拒绝", "本方交易单元为空", "600001", "", "B",
             "20240102~200025"}};
  }
  TCDSLifecycleConfirm* Form(const AnsiString& key) {
    return qobject_cast<TCDSLifecycleConfirm*>(WindowManager->GetWindow(key));
  }
};

TEST_F(CdsLifecycleConfirm, EachInboxConfirmsAndRejectsItsDeclarations) {
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(std::string(1, k.letter));
    ASSERT_NE(Resident(k.window), nullptr);
    TInboxForm* inbox = Resident(k.window);
    // nothing to answer yet
    boxes->Clear();
    Press(*inbox, "TeThemeButton2");
    EXPECT_EQ(LastBox(), "请选择一条申报数据！");
    EXPECT_EQ(Form(k.key), nullptr);
    Arrive(*inbox, k.letter, k.confirmed);
    EXPECT_EQ(inbox->Button("TeThemeButton2")->text(), u"确认(&N)"_s);
    // coded terms shown as captions, kept as codes
    Select(*inbox, k.confirmed);
    EXPECT_EQ(GetRootAttribute(inbox->Grid->GetCurrentRecord(), "PAYWAY", ""), "2");
    bool shown = false;
    for (int c = 1; c < inbox->Grid->ColCount(); ++c) shown |= inbox->Grid->GetCell(c, inbox->Grid->SelectedRow) == "按季支付";
    EXPECT_TRUE(shown);

    Press(*inbox, "TeThemeButton2");
    QPointer<TCDSLifecycleConfirm> w = Form(k.key);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Caption(), k.okCaption);
    EXPECT_EQ(w->FMode, "OK");
    EXPECT_EQ(w->RequestNo(), k.confirmed);
    EXPECT_TRUE(w->btn_commit->isEnabled());
    if (k.letter != 'M') { EXPECT_EQ(w->btn_commit->Caption(), "确认"); }
    // the declarer is the counterparty; the own account and unit are the row's
    EXPECT_EQ(w->TRADERID->Text(), "T10101");
    EXPECT_EQ(w->edtOppUserName->Text(), "张三");
    EXPECT_EQ(w->edtTRADERID->Text(), "T10201");
    EXPECT_EQ(w->ACCOUNTID->Text(), "B102000001");
    EXPECT_FALSE(w->TRADERID->isEnabled());
    // pay mode "按季支付"
    EXPECT_EQ(w->edtPayMode->Text(), "按季支付");
    EXPECT_FALSE(w->edtRateNorm->isHidden());
    EXPECT_TRUE(w->edtProtectFee->isHidden());

    // the own account and unit must be there; a rejection needs neither
    const AnsiString account = w->ACCOUNTID->Text(), unit = w->FIRMID->Text();
    w->ACCOUNTID->SetText("");
    EXPECT_EQ(Refusal([&] { Commit(w); }), "证券账户为空！");
    w->ACCOUNTID->SetText(account);
    w->FIRMID->SetText("");
    EXPECT_EQ(Refusal([&] { Commit(w); }), k.noUnit);
    EXPECT_TRUE(Sent(k.confirm.c_str()).empty());
    w->FIRMID->SetText(unit);
    boxes->Clear();
    Commit(w);
    ASSERT_EQ(Sent(k.confirm.c_str()).size(), 1u) << LastBox();
    EXPECT_EQ(Sent(k.confirm.c_str())[0].msg,
              "12001~B102000001~" + k.confirmed + "~" + k.dir + "~~~~~~~~~~~~~~~~" + k.dealt + "~~");
    EXPECT_EQ(LastBox(), "确认成功！");
    EXPECT_EQ(StatusOf(k.table.c_str(), k.confirmed), "1");
    Flush();
    EXPECT_FALSE(w);

    if (k.rejected.empty()) continue;
    // a rejection sends the number alone, whatever the form shows: the declaration's account of
    // quser's side, then another typed over it
    Arrive(*inbox, k.letter, k.rejected);
    Select(*inbox, k.rejected);
    Press(*inbox, "TeThemeButton3");
    w = Form(k.key);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Caption(), k.rejectCaption);
    EXPECT_EQ(w->ACCOUNTID->Text(), "B102000001");
    if (w->ACCOUNTID->isEnabled()) traderinput::TypeAndLeave(w->ACCOUNTID, u"B102000009"_s);
    boxes->Clear();
    Commit(w);
    ASSERT_EQ(Sent(k.reject.c_str()).size(), 1u) << LastBox();
    EXPECT_EQ(Sent(k.reject.c_str())[0].msg, k.rejected + "~");
    EXPECT_EQ(LastBox(), "拒绝成功！");
    EXPECT_EQ(StatusOf(k.table.c_str(), k.rejected), "2");
    Flush();
    EXPECT_FALSE(w);
    // answered: the exchange takes it out of the inbox; a copy of it that comes again (a late
    // push) is refused
    ASSERT_TRUE(Until([&] { return gridinput::RowOfField(inbox->Grid, "REQUESTNO", k.rejected) < 0; }));
    Arrive(*inbox, k.letter, k.rejected);
    Select(*inbox, k.rejected);
    Press(*inbox, "TeThemeButton3");
    w = Form(k.key);
    ASSERT_TRUE(w) << LastBox();
    EXPECT_EQ(Refusal([&] { Commit(w); }), "申报状态不允许此操作");
    delete w.data();
  }
}

// zuser (101, the seller of 200001) declares two early terminations of it (one without a
// settlement amount is refused); quser confirms the first in his inbox: the contract leaves his termination manager and zuser's open contracts,
// the second's confirmation is refused with the exchange's message and waits in the inbox, and
// zuser's next declaration on it is refused alike.
TEST_F(CdsLifecycleConfirm, AConfirmedTerminationEndsTheContractForBothFirms) {
  const char declaration[] = "20240102~200001~T10201~S~A101000001~11001~20240105~1000~1~2~~";
  const char ended[] = "合约已终止，不能申报";
  auto listed = [&] {
    std::unique_ptr<TContractManageForm> m(new TCDSTerminationManage());
    QTest::mouseClick(m->findChild<QAbstractButton*>(QStringLiteral("TeButton1")), Qt::LeftButton);
    const bool quser = gridinput::RowOfField(m->Grid, "EXEC_NO", "200001") > 0;
    const bool zuser = QueryAs(*sim, declarer, "31711~200~~~1~W").find("~200001~") != AnsiString::npos;
    return std::pair{quser, zuser};
  };
  EXPECT_EQ(listed(), std::pair(true, true));
  // an early termination names a settlement amount above zero, of a CDS or a CDX contract
  struct Refused {
    const char *command, *msg, *reason;
  } refused[] = {
      {"1218", "20240102~200001~T10201~S~A101000001~11001~20240105~~1~2~~", "提前终止结算金额必须大于零！"},
      {"1218", "20240102~200001~T10201~S~A101000001~11001~20240105~0~1~2~~", "提前终止结算金额必须大于零！"},
      {"1274", "20231229~000123~T10201~B~A101000001~11001~20240201~~1~2~~", "提前终止结算金额必须大于零！"},
      {"1274", "20231229~000123~T10201~B~A101000001~11001~20240201~-5~1~2~~", "提前终止结算金额必须大于零！"},
  };
  for (const Refused& r : refused) EXPECT_EQ(Post(r.command, r.msg), "!!!E" + AnsiString(r.command) + ":" + r.reason) << r.msg;
  TInboxForm* inbox = Resident("TCDSTerminalConfirmManage");
  ASSERT_NE(inbox, nullptr);
  const size_t before = sim->GetTable("cdsterminations").rows.size();
  ASSERT_EQ(Post("1218", declaration), "");
  ASSERT_EQ(Post("1218", declaration), "");
  const exsim::Table declared = sim->GetTable("cdsterminations");
  ASSERT_EQ(declared.rows.size(), before + 2);
  const AnsiString first = declared.Value(declared.rows[before], "SB_NO"),
                   second = declared.Value(declared.rows[before + 1], "SB_NO");
  ASSERT_TRUE(Until([&] {
    return gridinput::RowOfField(inbox->Grid, "REQUESTNO", first) >= 0 &&
           gridinput::RowOfField(inbox->Grid, "REQUESTNO", second) >= 0;
  }));
  struct Step {
    AnsiString number;
    const char* box;  // what the trader is shown
    const char* status;
  } steps[] = {{first, "确认成功！", "1"}, {second, ended, "0"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.number);
    Select(*inbox, step.number);
    Press(*inbox, "TeThemeButton2");
    QPointer<TCDSLifecycleConfirm> w = Form(TCDSTerminalConfirm::Key);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->RequestNo(), step.number);
    EXPECT_EQ(Refusal([&] { Commit(w); }), step.box) << LastBox();
    EXPECT_EQ(StatusOf("cdsterminations", step.number), step.status);
    if (w) QTest::mouseClick(w->btn_close, Qt::LeftButton);  // a refused form stays
    ASSERT_TRUE(Until([&] { return !w; }));
  }
  EXPECT_EQ(Sent("1220").size(), 2u);
  EXPECT_EQ(listed(), std::pair(false, false));
  EXPECT_GE(gridinput::RowOfField(inbox->Grid, "REQUESTNO", second), 0);
  EXPECT_EQ(Post("1218", declaration), "!!!E1218:" + AnsiString(ended));
}

TEST_F(CdsLifecycleConfirm, ARowThatDoesNotLoadOrHoldsAReservedCharacterSendsNoConfirmation) {
  ASSERT_NE(Resident("TCDSTerminalConfirmManage"), nullptr);
  TInboxForm& inbox = *Resident("TCDSTerminalConfirmManage");
  Arrive(inbox, 'L', "500001");
  Arrive(inbox, 'L', "500002");
  Select(inbox, "500002");
  Press(inbox, "TeThemeButton2");
  QPointer<TCDSLifecycleConfirm> w = Form(TCDSTerminalConfirm::Key);
  ASSERT_TRUE(w);
  auto* t = qobject_cast<TCDSTerminalConfirm*>(w.data());
  EXPECT_EQ(t->edtPoint->Text(), "卖出信用保护");
  EXPECT_EQ(t->edtPayWay->Text(), "通过清算机构支付");
  EXPECT_EQ(t->edtSettleAmount->Text(), "200");
  EXPECT_EQ(w->RateLabel->Caption(), "年度保护费率(bps)");
  // the form used again shows the second row alone: a settlement date the second row leaves
  // empty is blank, not the first row's
  mox::XmlString dated(inbox.Grid->GetCurrentRecord());
  dated.RemoveAttribute("SETTLEDATE");
  dated.AddAttribute("SETTLEDATE", "2024-01-05");
  w->Answer("OK", dated.GetRecord());
  EXPECT_EQ(w->amountDate->Date(), QDate(2024, 1, 5));
  dated.RemoveAttribute("SETTLEDATE");
  dated.AddAttribute("SETTLEDATE", "");
  w->Answer("OK", dated.GetRecord());
  EXPECT_EQ(w->amountDate->Date(), QDate(1900, 1, 1));
  // a row without a protection payment date (the exchange's rows all have one): nothing of it
  // is shown, nothing can be sent
  Select(inbox, "500001");
  mox::XmlString undated(inbox.Grid->GetCurrentRecord());
  undated.RemoveAttribute("FRONTDATE");
  EXPECT_ANY_THROW(w->Answer("OK", undated.GetRecord()));
  EXPECT_FALSE(w->btn_commit->isEnabled());
  EXPECT_EQ(w->RequestNo(), "");
  Commit(w);
  EXPECT_TRUE(Sent("1220").empty());
  EXPECT_TRUE(Sent("1221").empty());

  // "&" in the counterparty's name, shown read-only as the server sent it, blocks neither answer
  Select(inbox, "500002");
  AnsiString record = inbox.Grid->GetCurrentRecord();
  const size_t at = record.find("BCOMPANY=\"") + 10;
  record.insert(at, "A&amp;B");
  w->Answer("OK", record);
  EXPECT_EQ(w->COMPANY->Text().substr(0, 3), "A&B");
  boxes->Clear();
  Commit(w);
  EXPECT_EQ(Sent("1220").size(), 1u);
  w->Answer("REJECT", record);
  Commit(w);
  EXPECT_EQ(Sent("1221").size(), 1u);
  Flush();
}

// Each lifecycle inbox writes its contract's start and end days whole, as the date fields do.
TEST_F(CdsLifecycleConfirm, EachInboxWritesTheContractsDaysWhole) {
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(std::string(1, k.letter));
    ASSERT_NE(Resident(k.window), nullptr);
    TInboxForm& inbox = *Resident(k.window);
    Arrive(inbox, k.letter, k.confirmed);
    const int row = gridinput::RowOfField(inbox.Grid, "REQUESTNO", k.confirmed);
    const QFontMetrics fm(inbox.Grid->font());
    for (const char* field : {"STARTDATE", "DEADLINE"}) {
      SCOPED_TRACE(field);
      const int col = GridColumnOfField(inbox.Grid, field);
      ASSERT_GT(col, 0);
      const AnsiString shown = inbox.Grid->GetCell(col, row);
      EXPECT_EQ(shown, ToGbk(CdsDate(RowAttr(inbox.Grid, row, field)).toString(u"yyyy-MM-dd"_s)));
      EXPECT_GE(inbox.Grid->InnerGrid->columnWidth(col - 1), fm.horizontalAdvance(FromGbk(shown)) + 8);
    }
  }
}

TEST_F(CdsLifecycleConfirm, TheCreditEventFormShowsTheBondsAndFlagsOfEachRow) {
  ASSERT_NE(Resident("TCDSEventConfirmManage"), nullptr);
  TInboxForm& inbox = *Resident("TCDSEventConfirmManage");
  Arrive(inbox, 'M', "700001");  // physical, two flags strings, one bond
  Arrive(inbox, 'M', "700002");  // cash
  Select(inbox, "700001");
  Press(inbox, "TeThemeButton3");
  auto* w = qobject_cast<TCDSEventConfirm*>(Form(TCDSEventConfirm::Key));
  ASSERT_NE(w, nullptr);
  TCDSEventPanel* e = w->bsSkinPanel2;
  // two pages, the first on show; the window's buttons below both, in sight at the window's own
  // size whichever page is on show, and the window on the screen
  ASSERT_EQ(w->bsSkinPageControl1->count(), 2);
  EXPECT_EQ(ToGbk(w->bsSkinPageControl1->tabText(0)), "基本条款");
  EXPECT_EQ(ToGbk(w->bsSkinPageControl1->tabText(1)), "信用事件");
  EXPECT_EQ(w->bsSkinPageControl1->currentWidget(), w->bsSkinPanel1);
  EXPECT_TRUE(w->bsSkinPanel1->isAncestorOf(w->edtSettleAmount));
  ASSERT_TRUE(Until([&] { return w->isVisible() && !w->btn_commit->visibleRegion().isEmpty(); }));
  const QRect screen = w->screen()->availableGeometry();
  for (int page : {0, 1}) {
    SCOPED_TRACE(page);
    QTest::mouseClick(w->bsSkinPageControl1->tabBar(), Qt::LeftButton, {},
                      w->bsSkinPageControl1->tabBar()->tabRect(page).center());
    ASSERT_EQ(w->bsSkinPageControl1->currentIndex(), page);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QWidget* b : {static_cast<QWidget*>(w->btn_commit), static_cast<QWidget*>(w->btn_close)}) {
      ASSERT_TRUE(b->isVisible());
      EXPECT_FALSE(w->bsSkinPageControl1->isAncestorOf(b));
      const QRect at(b->mapTo(w, QPoint(0, 0)), b->size());
      EXPECT_TRUE(w->rect().contains(at)) << at.y() << "+" << at.height() << " in " << w->height();
      EXPECT_EQ(b->visibleRegion().boundingRect().size(), b->size());
    }
    EXPECT_LE(w->height(), screen.height()) << "screen " << screen.height();
  }
  w->bsSkinPageControl1->setCurrentIndex(0);
  EXPECT_EQ(w->AmountDateLabel->Caption(), "首次交付金额支付日");
  EXPECT_TRUE(w->edtContract->isHidden());
  EXPECT_EQ(w->edtContract->Text(), GetRootAttribute(inbox.Grid->GetCurrentRecord(), "EXEC_NO", ""));
  EXPECT_EQ(w->btn_commit->Caption(), "确定(&O)");
  EXPECT_EQ(w->Caption(), "CDS信用事件申报拒绝");
  EXPECT_FALSE(e->GroupBox3->isHidden());
  EXPECT_TRUE(e->edtBackRate->isHidden());
  EXPECT_EQ(FlagString(e->GroupBox3), "101000000");
  EXPECT_EQ(FlagString(e->GroupBox4), "1000000001");
  EXPECT_EQ(e->anyDebt->Text(), "其他&特征");
  EXPECT_EQ(e->edtDebtInterest->Text(), "包括");
  EXPECT_EQ(e->edtTotalValue->Text(), "500");
  EXPECT_EQ(w->edtSettleAmount->Text(), "800000");
  EXPECT_EQ(w->edtPayDate->Date(), CdsDate(ServerDate));
  EXPECT_EQ(Column(e->XMLGrid2, 1), std::vector<AnsiString>{"019001"});
  EXPECT_EQ(Column(e->XMLGrid2, 3), std::vector<AnsiString>{"500"});
  // "&" of the second page, the server's text, does not block the confirmation
  w->FMode = "OK";
  boxes->Clear();
  Commit(w);
  EXPECT_EQ(Sent("1224").size(), 1u);

  // the cash row replaces it wholly: no bonds, no flags, the recovery rate
  Select(inbox, "700002");
  Press(inbox, "TeThemeButton2");
  ASSERT_EQ(Form(TCDSEventConfirm::Key), w);
  EXPECT_TRUE(e->GroupBox3->isHidden());
  EXPECT_FALSE(e->edtBackRate->isHidden());
  EXPECT_EQ(e->edtBackRate->Text(), "25");
  EXPECT_EQ(e->memo->Text(), "回收约定");
  EXPECT_TRUE(e->XMLGrid2->IsEmpty());
  EXPECT_EQ(FlagString(e->GroupBox3), "000000000");
  // two bonds, the last without its closing "*", and keys that go on counting
  AnsiString record = inbox.Grid->GetCurrentRecord();
  const size_t at = record.find("REFERENCE=\"") + 11;
  record.insert(at, "019001`A`10*019002`B`20*019003`C`30");
  w->Answer("REJECT", record);
  EXPECT_EQ(Column(e->XMLGrid2, 1), (std::vector<AnsiString>{"019001", "019002"}));
  const int first = std::stoi(RowAttr(e->XMLGrid2, e->XMLGrid2->FirstDataRow, "BONDNO"));
  w->Answer("REJECT", record);
  EXPECT_GT(std::stoi(RowAttr(e->XMLGrid2, e->XMLGrid2->FirstDataRow, "BONDNO")), first + 1);
  delete w;
}

TEST_F(CdsLifecycleConfirm, EachFormCaptionsItsRateAndInitialAmountDateBeforeAnyRow) {
  TCDSTerminalConfirm termination;
  TCDSSettleConfirm closeOut;
  TCDSEventConfirm event;
  struct Case {
    TCDSLifecycleConfirm* form;
    const char *rate, *amountDate;
  } cases[] = {{&termination, "年化保护费率(bps)", "期初交付金额支付日"},
               {&closeOut, "保护费率(bps)", "期初交付金额支付日"},
               {&event, "保护费率(bps)", "首次交付金额支付日"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form->Caption());
    EXPECT_EQ(c.form->RateLabel->Caption(), c.rate);
    EXPECT_EQ(c.form->AmountDateLabel->Caption(), c.amountDate);
    ASSERT_NE(c.form->edtContract, nullptr);
    EXPECT_TRUE(c.form->edtContract->isHidden());
  }
}

TEST_F(CdsLifecycleConfirm, ARejectionAfterARefusedConfirmationWaitsForItsReply) {
  ASSERT_NE(Resident("TCDSSettleConfirmManage"), nullptr);
  TInboxForm& inbox = *Resident("TCDSSettleConfirmManage");
  Arrive(inbox, 'N', "600001");
  Select(inbox, "600001");
  Press(inbox, "TeThemeButton2");
  QPointer<TCDSLifecycleConfirm> w = Form(TCDSSettleConfirm::Key);
  ASSERT_TRUE(w);
  w->ACCOUNTID->SetText("A101000001");  // not the session trader's: refused by the server
  boxes->Clear();
  Commit(w);
  ASSERT_EQ(Sent("1228").size(), 1u);
  EXPECT_EQ(LastBox(), "证券账户或交易单元不符");
  // meanwhile the declarer (zuser) cancelled it: the rejection from the inbox is refused with the
  // exchange's message, not taken for a success
  EXPECT_EQ(Post("1227", "600001~"), "");
  Select(inbox, "600001");
  Press(inbox, "TeThemeButton3");
  w = Form(TCDSSettleConfirm::Key);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->FMode, "REJECT");
  boxes->Clear();
  Commit(w);
  ASSERT_EQ(Sent("1229").size(), 1u);
  EXPECT_EQ(Sent("1229")[0].msg, "600001~");
  EXPECT_EQ(LastBox(), "申报状态不允许此操作");
  EXPECT_TRUE(w);
  delete w.data();
}

}  // namespace

// zuser (101, the buyer of the scenario's contract 000123, dealt the day before) declares its
// close-out; quser, its seller, confirms it in his close-out inbox: the contract leaves both
// firms' open contracts.
TEST_F(CdsLifecycleConfirm, TheScenariosContractIsClosedOutByItsCounterparty) {
  auto open = [&](const std::string& sid) {
    for (const auto& r : ledger::Records(QueryAs(*sim, sid, "31711~200~~~1~W~"), true))
      if (r.size() > 1 && r[1] == "000123") return true;
    return false;
  };
  ASSERT_TRUE(open(declarer));
  TInboxForm* inbox = Resident("TCDSSettleConfirmManage");
  ASSERT_NE(inbox, nullptr);
  ASSERT_EQ(Post("1226", "20231229~000123~T10201~B~A101000001~11001~20240112~~"), "");
  const exsim::Table declared = sim->GetTable("cdssettlements");
  const AnsiString number = declared.Value(declared.rows.back(), "SB_NO");
  ASSERT_TRUE(Until([&] { return gridinput::RowOfField(inbox->Grid, "REQUESTNO", number) >= 0; }));
  Select(*inbox, number);
  Press(*inbox, "TeThemeButton2");
  QPointer<TCDSLifecycleConfirm> w = Form(TCDSSettleConfirm::Key);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->RequestNo(), number);
  EXPECT_EQ(w->TRADERID->Text(), "T10101");
  EXPECT_EQ(w->ACCOUNTID->Text(), "B102000001");
  boxes->Clear();
  Commit(w);
  ASSERT_EQ(Sent("1228").size(), 1u) << LastBox();
  EXPECT_EQ(Sent("1228")[0].msg, "12001~B102000001~" + number + "~S~~~~~~~~~~~~~~~~20231229~000123~~");
  EXPECT_EQ(LastBox(), "确认成功！");
  ASSERT_TRUE(Until([&] { return gridinput::RowOfField(inbox->Grid, "REQUESTNO", number) < 0; }));
  EXPECT_FALSE(open(declarer));
  EXPECT_FALSE(open(sim->OpenSession("quser")));
}
