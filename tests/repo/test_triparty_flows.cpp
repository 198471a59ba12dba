// The tri-party flows walked end to end on the simulator's one business state, with two traders
// of two firms: zuser (101) declares from his session as his terminal sends it; the terminal of
// quser (102) gets every declaration in its inbox, answers it in its forms and finds the
// result in its queries, opened with the dates they open with (the run's day); zuser's own
// lists show the answer.
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <chrono>
#include <memory>

#include "BaseData.h"
#include "Controls.h"
#include "Frmsfaccreditgetmanage.h"
#include "Frmsfexchangeconfirm.h"
#include "Frmsfexchangequotequery.h"
#include "Frmsffirstbuyquotequery.h"
#include "Frmsfnegohgquery_jy.h"
#include "Frmsfnotsettlequery.h"
#include "Frmsfnotsettleview.h"
#include "Frmsfpatchquotequery.h"
#include "Frmsfterminationconfirm.h"
#include "Frmsftradeconfirmmanage_sf.h"
#include "Frmsftradedeclareconfirm.h"
#include "PagingBar.h"
#include "QueryConditions.h"
#include "StatementForm.h"
#include "WindowManager.h"
#include "frmSFTerminationQuery.h"
#include "grid_rows.h"
#include "inbox_fixture.h"
#include "state.h"

using namespace Qt::StringLiterals;

namespace {

// 1000 of 019101 (basket 01) pledged on baskets 01 and 02, to quser.
const char* const kFlowDeclaration =
    "B~3.5~30~T10201~A101000001~11001~20240301~20240331~20240331~1000000~1002876.71~2876.71~30~Y~2~01,02,~1~"
    "019101`1000`101.5`913500.00`*~补充~~";

class TriPartyFlows : public TwoTraderTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    LogInWith("quser", "qpass", "zuser");
    boxes->Clear();  // the login's reminders
  }
  TInboxForm* Inbox(const char* name) { return qobject_cast<TInboxForm*>(form->ResidentWindow(name)); }
  // The inbox row of a declaration number once it is there; its record.
  AnsiString Arrived(TXMLGrid* g, const char* field, const AnsiString& number) {
    AnsiString record;
    EXPECT_TRUE(Until([&] {
      const int row = gridinput::RowOfField(g, field, number);
      if (row >= 0) record = g->RowRecord(row);
      return row >= 0;
    })) << number;
    return record;
  }
  // A query window as the menu opens it.
  template <class W>
  std::unique_ptr<W> Query() {
    auto w = std::make_unique<W>();
    w->show();
    // The exchange's day, as the trader picks it (the tests' terminal runs on another).
    const QDate day = QDate::fromString(QString::fromStdString(sim->Clock().TodayIso()), u"yyyy-MM-dd"_s);
    for (const char* name : {"DATE_START", "DATE_END"})
      if (TbsSkinDateEdit* d = w->Conditions->Date(name)) d->SetDate(day);
    return w;
  }
  // The grid's row holding value in field after a query with the window's conditions (paging on
  // until it shows), the status set to a caption first when one is given; -1 when none.
  static int Find(TPagedQueryForm& w, const char* field, const AnsiString& value, const AnsiString& status = "") {
    if (!status.empty()) {
      TbsSkinComboBox* c = w.Conditions->Combo("STATUS");
      c->SetItemIndex(c->Items.IndexOf(status));
      EXPECT_GE(c->ItemIndex(), 0) << status;
    }
    w.QueryButton->click();
    for (;;) {
      const int row = w.Grid->IsEmpty() ? -1 : gridinput::RowOfField(w.Grid, field, value);
      if (row >= 0 || !w.Paging->BtnNextPage->isEnabled()) return row;
      w.Paging->BtnNextPage->click();
    }
  }
  // A field of the records of a grid, sorted.
  static std::vector<AnsiString> Cells(TXMLGrid* g, const char* field) {
    std::vector<AnsiString> out;
    for (int r = g->FirstDataRow; !g->IsEmpty() && r < g->RowCount(); ++r) out.push_back(RowAttr(g, r, field));
    std::sort(out.begin(), out.end());
    return out;
  }
  static AnsiString Caption(const char* table, const char* code) { return BaseData().GetCaption(table, code, ""); }
  // zuser's own declarations of a list query (no count header), the row of a number.
  AnsiString OwnRow(const char* cmd, const AnsiString& number) {
    for (const std::string& row : exsim::Split(QueryAs(*sim, declarer, cmd), '^'))
      if (exsim::Split(row, '~').front() == number) return row;
    return "";
  }
  // The contract of the declaration confirmed in quser's inbox: its deal number.
  AnsiString Confirmed(const AnsiString& declaration) {
    auto* inbox = Inbox("TTradeConfirmManage_SFForm");
    const AnsiString record = Arrived(inbox->Grid, "HG_ORDERNO", declaration);
    EXPECT_TRUE(gridinput::ClickKey(inbox->Grid, GetRootAttribute(record, "REQUESTNO", "")));
    inbox->Button("TeThemeButton1")->click();
    QPointer<TSFTradeDeclareConfirmForm> confirm =
        qobject_cast<TSFTradeDeclareConfirmForm*>(WindowManager->GetWindow(TSFTradeDeclareConfirmForm::ConfirmKey));
    if (!confirm) return "";
    confirm->ACCOUNTID->SetItemIndex(confirm->ACCOUNTID->Items.IndexOf("B102000001"));
    confirm->btn_commit->click();
    EXPECT_EQ(boxes->Boxes().back().text, "确认成功！");
    EXPECT_TRUE(Until([&] { return gridinput::RowOfField(inbox->Grid, "HG_ORDERNO", declaration) < 0; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const exsim::Table deals = sim->GetTable("sfdeals");
    return deals.rows.empty() ? AnsiString() : deals.Value(deals.rows.back(), "EXECNO");
  }
  // zuser declares; the declaration's number (the last of the firm's list).
  AnsiString Declare() {
    EXPECT_EQ(Post("1172", kFlowDeclaration), "");
    const exsim::Table t = sim->GetTable("sfdeclarations");
    return t.Value(t.rows.back(), "HG_ORDERNO");
  }
};

TEST_F(TriPartyFlows, AConfirmedDeclarationBecomesTheContractOfBothFirms) {
  const AnsiString number = Declare();
  const AnsiString deal = Confirmed(number);
  ASSERT_FALSE(deal.empty());
  // The declaring firm's list keeps the row, now confirmed.
  EXPECT_EQ(exsim::Split(OwnRow("3143", number), '~').back(), "1");
  // The contract in quser's open-contract hub, quser the reverse-repo side; its view.
  auto hub = Query<TSFNotSettleQuery>();
  const int row = Find(*hub, "EXEC_NO", deal);
  ASSERT_GE(row, 0);
  const AnsiString contract = hub->Grid->RowRecord(row);
  EXPECT_EQ(GetRootAttribute(contract, "DIR", ""), Caption("BOND_DIR_HG", "S"));
  EXPECT_EQ(GetRootAttribute(contract, "HG_CHENGJIAO", ""), "1000000");
  gridinput::DoubleClickCell(hub->Grid, gridinput::FirstShownColumn(hub->Grid), row);
  auto* view = qobject_cast<TSFNotSettleView*>(WindowManager->GetWindow(TSFNotSettleView::Key));
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->Baskets->Boxes[0]->Checked() && view->Baskets->Boxes[1]->Checked());
  EXPECT_EQ(Cells(view->XMLGrid1, "STOCK_CODE"), std::vector<AnsiString>{"019101"});
  // The declaration query finds it confirmed, the deal query the deal.
  auto declarations = Query<TSFFirstBuyQuoteQuery>();
  EXPECT_GE(Find(*declarations, "NO", number, Caption("HG_ORDER_STATUS", "1")), 0);
  auto deals = Query<TSFNegoHGQueryForm>();
  EXPECT_GE(Find(*deals, "EXECNO", deal), 0);
  // The day's deal statement of quser, opened from his menu: he lent against the pledged bond,
  // at the rate, on his account.
  form->GetMenuByKey("CJMXB")->trigger();
  ASSERT_TRUE(Until([] { return WindowManager && WindowManager->GetWindow("CJMXB") != nullptr; }));
  auto* statement = qobject_cast<TStatementForm*>(WindowManager->GetWindow("CJMXB"));
  ASSERT_NE(statement, nullptr);
  statement->show();
  statement->Conditions->Date("TeDateTimePicker1")
      ->SetDate(QDate::fromString(QString::fromStdString(sim->Clock().TodayIso()), u"yyyy-MM-dd"_s));
  statement->BtnQuery->click();
  const int line = gridinput::RowOfField(statement->XMLGridReport, "BOND_ID", "019101");
  ASSERT_GT(line, 0);
  const AnsiString own = statement->XMLGridReport->RowRecord(line);
  EXPECT_EQ(GetRootAttribute(own, "ACCOUNT", ""), "B102000001");
  EXPECT_EQ(GetRootAttribute(own, "DIRECTION", ""), "买入");
  EXPECT_EQ(GetRootAttribute(own, "RIVAL", ""), "101");
  EXPECT_EQ(GetRootAttribute(own, "TRADER", ""), "T10201");
  EXPECT_EQ(GetRootAttribute(own, "VOL_DEAL", ""), "1000");
  statement->close();
  // Not a deal of the bond market.
  EXPECT_EQ(sim->State().LastPrice("019101"), "");
}

TEST_F(TriPartyFlows, ARejectedDeclarationKeepsItsRowAndMakesNoContract) {
  const size_t contracts = sim->GetTable("sfcontracts").rows.size();
  const AnsiString number = Declare();
  auto* inbox = Inbox("TTradeConfirmManage_SFForm");
  const AnsiString record = Arrived(inbox->Grid, "HG_ORDERNO", number);
  ASSERT_TRUE(gridinput::ClickKey(inbox->Grid, GetRootAttribute(record, "REQUESTNO", "")));
  inbox->Button("TeThemeButton3")->click();
  auto* reject =
      qobject_cast<TSFTradeDeclareConfirmForm*>(WindowManager->GetWindow(TSFTradeDeclareConfirmForm::RejectKey));
  ASSERT_NE(reject, nullptr);
  reject->btn_commit->click();
  EXPECT_EQ(boxes->Boxes().back().text, "拒绝成功！");
  ASSERT_TRUE(Until([&] { return gridinput::RowOfField(inbox->Grid, "HG_ORDERNO", number) < 0; }));
  EXPECT_EQ(exsim::Split(OwnRow("3143", number), '~').back(), "2");
  EXPECT_EQ(sim->GetTable("sfcontracts").rows.size(), contracts);
  auto declarations = Query<TSFFirstBuyQuoteQuery>();
  EXPECT_GE(Find(*declarations, "NO", number, Caption("HG_ORDER_STATUS", "2")), 0);
  // Answered once only.
  EXPECT_EQ(PostAs(*sim, sim->OpenSession("quser"), "1175", GetRootAttribute(record, "REQUESTNO", "") + "~").substr(0, 3),
            "!!!");
}

// The new contract's collateral exchanged and topped up, then the contract terminated early:
// each declaration of zuser reaches quser's inbox or query, each answer changes the contract.
TEST_F(TriPartyFlows, TheNewContractsCollateralIsExchangedToppedUpAndTheContractTerminated) {
  const AnsiString deal = Confirmed(Declare());
  ASSERT_FALSE(deal.empty());
  const AnsiString today = sim->Clock().Today();
  // The exchange: 400 of 019101 out, 500 of 102101 (basket 02) in.
  ASSERT_EQ(Post("1189", "102101~" + today + "~" + deal + "~1002876.71~T10201~B~A101000001~11001~2~01,02,~~500~1000000~"
                     "019101~400~~"),
            "");
  const exsim::Table exchanges = sim->GetTable("sfexchanges");
  const AnsiString exchange = exchanges.Value(exchanges.rows.back(), "SB_NO");
  auto* inbox = Inbox("TSFExchangeQuoteConfirmManage");
  ASSERT_NE(inbox, nullptr);
  Arrived(inbox->Grid, "REQUESTNO", exchange);
  ASSERT_TRUE(gridinput::ClickKey(inbox->Grid, exchange));
  inbox->Button("TeThemeButton2")->click();
  auto* confirm = qobject_cast<TSFExchangeConfirm*>(WindowManager->GetWindow(TSFExchangeConfirm::Key));
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->edtOBondID->Text(), "019101");
  EXPECT_EQ(confirm->edtNBondID->Text(), "102101");
  confirm->btn_commit->click();
  EXPECT_EQ(boxes->Boxes().back().text, "确认成功！");
  ASSERT_TRUE(Until([&] { return gridinput::RowOfField(inbox->Grid, "REQUESTNO", exchange) < 0; }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(exsim::Split(OwnRow("3153", exchange), '~')[21], "1");
  auto exchangeQuery = Query<TSFExchangeQuoteQuery>();
  EXPECT_GE(Find(*exchangeQuery, "NO", exchange, Caption("HG_ORDER_STATUS", "1")), 0);
  // The contract's pledged bonds now: 600 of 019101 and 500 of 102101.
  auto hub = Query<TSFNotSettleQuery>();
  int row = Find(*hub, "EXEC_NO", deal);
  ASSERT_GE(row, 0);
  gridinput::DoubleClickCell(hub->Grid, gridinput::FirstShownColumn(hub->Grid), row);
  auto* view = qobject_cast<TSFNotSettleView*>(WindowManager->GetWindow(TSFNotSettleView::Key));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Cells(view->XMLGrid1, "STOCK_CODE"), (std::vector<AnsiString>{"019101", "102101"}));
  EXPECT_EQ(Cells(view->XMLGrid1, "STOCK_NUM"), (std::vector<AnsiString>{"500", "600"}));

  // The top-up of 100 of 102101: listed in quser's top-up query, waiting.
  ASSERT_EQ(Post("1193", "102101~" + today + "~" + deal + "~1002876.71~T10201~B~A101000001~11001~2~01,02,~~100~1000000~~"),
            "");
  auto topUps = Query<TSFPatchQuoteQuery>();
  row = Find(*topUps, "OLD_TRADE_NO", deal);
  ASSERT_GE(row, 0);
  EXPECT_EQ(GetRootAttribute(topUps->Grid->RowRecord(row), "NEW_STOCK_NUM", ""), "100");

  // The early termination, confirmed in quser's inbox: the contract leaves the hub.
  ASSERT_EQ(Post("1185", today + "~" + deal + "~1000479.45~T10201~B~A101000001~11001~2~01,02,~~" + today +
                             "~0~0~2.5~0~~"),
            "");
  const exsim::Table terminations = sim->GetTable("sfterminations");
  const AnsiString termination = terminations.Value(terminations.rows.back(), "SB_NO");
  auto* termInbox = Inbox("TSFTerminationConfirmManage");
  Arrived(termInbox->Grid, "REQUESTNO", termination);
  ASSERT_TRUE(gridinput::ClickKey(termInbox->Grid, termination));
  termInbox->Button("TeThemeButton2")->click();
  auto* answer = qobject_cast<TSFTerminationConfirm*>(WindowManager->GetWindow(TSFTerminationConfirm::Key));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->edtOrderNo->Text(), deal);
  answer->btn_commit->click();
  EXPECT_EQ(boxes->Boxes().back().text, "确认成功！");
  ASSERT_TRUE(Until([&] { return gridinput::RowOfField(termInbox->Grid, "REQUESTNO", termination) < 0; }));
  EXPECT_EQ(exsim::Split(OwnRow("3152", termination), '~')[25], "1");
  EXPECT_LT(Find(*hub, "EXEC_NO", deal), 0);
  auto terminationQuery = Query<TSFTerminationQuery>();
  EXPECT_GE(Find(*terminationQuery, "NO", termination, Caption("HG_ORDER_STATUS", "1")), 0);
}

// With a scenario counterparty (T10401 of firm 104, who answers by itself): zuser's declaration
// is confirmed, the contract is in zuser's hub, and its exchange and early termination are
// answered in turn, and so is a credit application to its firm; zuser's own lists show each
// answer.
class TriPartyCounterparty : public TriPartyFlows {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    sim->State().answerDelay = std::chrono::milliseconds(50);
    LogInWith("zuser", "zpass", "zuser");
    boxes->Clear();
  }
  // The status of a row of zuser's own list once it is no longer waiting.
  AnsiString Answered(const char* cmd, const AnsiString& number, size_t statusField) {
    AnsiString status = "0";
    EXPECT_TRUE(Until([&] {
      const std::vector<std::string> f = exsim::Split(OwnRow(cmd, number), '~');
      status = f.size() > statusField ? AnsiString(f[statusField]) : AnsiString();
      return status != "0";
    })) << cmd << " " << number;
    return status;
  }
};

TEST_F(TriPartyCounterparty, AnswersTheDeclarationTheExchangeAndTheTermination) {
  AnsiString declaration = kFlowDeclaration;
  declaration.replace(declaration.find("T10201"), 6, "T10401");
  ASSERT_EQ(Post("1172", declaration), "");
  const exsim::Table declared = sim->GetTable("sfdeclarations");
  const AnsiString number = declared.Value(declared.rows.back(), "HG_ORDERNO");
  EXPECT_EQ(exsim::Split(OwnRow("3143", number), '~').size(), 27u);
  ASSERT_EQ(Answered("3143", number, 26), "1");
  const exsim::Table deals = sim->GetTable("sfdeals");
  const AnsiString deal = deals.Value(deals.rows.back(), "EXECNO");
  // The contract in zuser's hub: the counterparty's firm on the other side.
  auto hub = Query<TSFNotSettleQuery>();
  const int row = Find(*hub, "EXEC_NO", deal);
  ASSERT_GE(row, 0);
  EXPECT_EQ(RowAttr(hub->Grid, row, "S_COMPANYID"), "104");
  EXPECT_EQ(RowAttr(hub->Grid, row, "S_ACCOUNTID"), "D104000001");

  const AnsiString today = sim->Clock().Today();
  ASSERT_EQ(Post("1189", "102101~" + today + "~" + deal + "~1002876.71~T10401~B~A101000001~11001~2~01,02,~~500~1000000~"
                     "019101~400~~"),
            "");
  const exsim::Table exchanges = sim->GetTable("sfexchanges");
  EXPECT_EQ(Answered("3153", exchanges.Value(exchanges.rows.back(), "SB_NO"), 21), "1");
  ASSERT_EQ(Post("1185", today + "~" + deal + "~1000479.45~T10401~B~A101000001~11001~2~01,02,~~" + today +
                             "~0~0~2.5~0~~"),
            "");
  const exsim::Table terminations = sim->GetTable("sfterminations");
  EXPECT_EQ(Answered("3152", terminations.Value(terminations.rows.back(), "SB_NO"), 25), "1");
  EXPECT_LT(Find(*hub, "EXEC_NO", deal), 0);

  // A credit application to the counterparty's firm: granted, the line is among those zuser's
  // firm obtained.
  ASSERT_EQ(Post("1202", "A~104~" + sim->scenario().FindParticipant("104")->name + "~"), "");
  TSFAccreditGetManage obtained;
  EXPECT_TRUE(Until([&] {
    obtained.Button("btQuery")->click();
    return gridinput::RowOfField(obtained.XMLGrid11, "PPCOMPANY", "104") >= 0;
  }));
}

}  // namespace
