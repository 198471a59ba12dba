// The tri-party flows walked end to end on the simulator's one business state, with two traders
// of two firms: zuser (101) declares from his session as his terminal sends it; the terminal of
// quser (102) gets every declaration in its inbox, answers it in its forms and finds the
// result in its queries, opened with the dates they open with (the run's day); zuser's own
// lists show the answer.
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QLineEdit>
#include <QLayout>
#include <QGroupBox>
#include <QFontMetrics>
#include <QFontDatabase>

#include <chrono>
#include <memory>
#include <regex>

#include "BaseData.h"
#include "Controls.h"
#include "Frmsfaccreditgetmanage.h"
#include "Frmsfexchangeconfirm.h"
#include "Frmsfduplesettlequery.h"
#include "Frmsfduplesettleview.h"
#include "Frmsfexchangequotequery.h"
#include "Frmsffirstbuyquotequery.h"
#include "Frmsfnegohgquery_jy.h"
#include "Frmsfnotsettlequery.h"
#include "Frmsfnotsettleview.h"
#include "Frmsfpatchquotequery.h"
#include "Frmsfterminationconfirm.h"
#include "Frmsfmaturityconfirm.h"
#include "Frmsftradeconfirmmanage_sf.h"
#include "Frmsftradedeclareconfirm.h"
#include "PagingBar.h"
#include "QueryConditions.h"
#include "StatementForm.h"
#include "WindowManager.h"
#include "frmSFTerminationQuery.h"
#include "Frmsfintentionqoute.h"
#include "Frmsfintentionquotequery.h"
#include "frmSfHuigouQueryForm.h"
#include "Frmsfaccreditmanage.h"
#include "Frmsfstockaccredit.h"
#include "OpenWindow.h"
#include "trader_input.h"
#include "two_firms_fixture.h"
#include "grid_rows.h"
#include "inbox_fixture.h"
#include "contracts.h"
#include "state.h"

using namespace Qt::StringLiterals;

namespace {

// 1000 of 019101 (basket 01) pledged on baskets 01 and 02, to quser.
const char* const kFlowDeclaration =
    "B~3.5~30~T10201~A101000001~11001~20240304~20240403~20240403~1000000~1002876.71~2876.71~30~Y~2~01,02,~1~"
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
  // A query window opened from the menu (its code its key) once the exchange's clock reached the
  // terminal, as it does every second in a run: its dates stand on the exchange's day, which the
  // trader types into those he sees.
  template <class W>
  W* Query() {
    sim->Push(2000, sim->Clock().Now14());
    EXPECT_TRUE(Until([&] { return ServerDateTime.substr(0, 10) == sim->Clock().TodayIso(); }));
    W* w = OpenFromMenu<W>(W::Key.c_str());
    if (!w) return nullptr;
    const QDate day = QDate::fromString(QString::fromStdString(sim->Clock().TodayIso()), u"yyyy-MM-dd"_s);
    for (const char* name : {"DATE_START", "DATE_END"})
      if (TbsSkinDateEdit* d = w->Conditions->Date(name)) {
        if (d->isVisibleTo(w) && d->isEnabled()) {
          EXPECT_TRUE(traderinput::Activate(d));
          EXPECT_TRUE(traderinput::TypeDate(d, day)) << name;
        }
        EXPECT_EQ(d->date(), day) << name;
      }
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
  // zuser terminates the contract of a deal early, quser confirms it in his inbox; the
  // termination's number ("" when the confirm form did not open).
  AnsiString TerminatedInTheInbox(const AnsiString& deal) {
    const AnsiString today = sim->Clock().Today();
    EXPECT_EQ(Post("1185", today + "~" + deal + "~1000479.45~T10201~B~A101000001~11001~2~01,02,~~" + today +
                               "~0~0~2.5~0~~"),
              "");
    const exsim::Table terminations = sim->GetTable("sfterminations");
    const AnsiString termination = terminations.Value(terminations.rows.back(), "SB_NO");
    auto* termInbox = Inbox("TSFTerminationConfirmManage");
    Arrived(termInbox->Grid, "REQUESTNO", termination);
    EXPECT_TRUE(gridinput::ClickKey(termInbox->Grid, termination));
    termInbox->Button("TeThemeButton2")->click();
    auto* answer = qobject_cast<TSFTerminationConfirm*>(WindowManager->GetWindow(TSFTerminationConfirm::Key));
    if (answer == nullptr) return "";
    EXPECT_EQ(answer->edtOrderNo->Text(), deal);
    answer->btn_commit->click();
    EXPECT_EQ(boxes->Boxes().back().text, "确认成功！");
    EXPECT_TRUE(Until([&] { return gridinput::RowOfField(termInbox->Grid, "REQUESTNO", termination) < 0; }));
    return termination;
  }
  // The settlement types of a deal in zuser's settlement result query of the day: the conditions
  // his window opens with, all rows on one page.
  std::vector<std::string> SettlementsOf(const AnsiString& deal) {
    const std::string today = sim->Clock().Today();
    const std::string reply = QueryAs(*sim, declarer, "31651~1000~~~~~" + today + "~" + today + "~0~");
    std::vector<std::string> types;
    for (const std::string& row : exsim::Split(reply.size() > 10 ? reply.substr(10) : "", '^')) {
      const std::vector<std::string> f = exsim::Split(row, '~');
      if (f.size() > 1 && f[1] == deal) types.push_back(f[0]);
    }
    std::sort(types.begin(), types.end());
    return types;
  }
  // The rows of a bond in quser's deal statement of the day, opened from his menu and queried,
  // each without its row number.
  std::vector<AnsiString> StatementRows(const AnsiString& bond) {
    ChooseInMenu("CJMXB");
    EXPECT_TRUE(Until([] { return WindowManager && WindowManager->GetWindow("CJMXB") != nullptr; }));
    auto* statement = qobject_cast<TStatementForm*>(WindowManager->GetWindow("CJMXB"));
    if (!statement) return {};
    EXPECT_TRUE(Until([statement] { return statement->isVisible(); }));
    EXPECT_TRUE(traderinput::TypeDate(statement->Conditions->Date("TeDateTimePicker1"),
                                      QDate::fromString(QString::fromStdString(sim->Clock().TodayIso()), u"yyyy-MM-dd"_s)));
    EXPECT_TRUE(traderinput::Click(statement->BtnQuery));
    std::vector<AnsiString> rows;
    TXMLGrid* g = statement->XMLGridReport;
    for (int r = g->FirstDataRow; !g->IsEmpty() && r < g->RowCount(); ++r)
      if (GetRootAttribute(g->RowRecord(r), "BOND_ID", "") == bond) {
        AnsiString row = g->RowRecord(r);
        const size_t at = row.find(" SEQUENCENO=\"");
        if (at != AnsiString::npos) row.erase(at, row.find('"', at + 13) + 1 - at);
        rows.push_back(row);
      }
    statement->close();
    return rows;
  }
  // zuser declares; the declaration's number (the last of the firm's list).
  AnsiString Declare() {
    EXPECT_EQ(Post("1172", kFlowDeclaration), "");
    const exsim::Table t = sim->GetTable("sfdeclarations");
    return t.Value(t.rows.back(), "HG_ORDERNO");
  }
};

TEST_F(TriPartyFlows, AConfirmedDeclarationBecomesTheContractOfBothFirms) {
  const AnsiString lastPrice = sim->State().LastPrice("019101");  // the scenario's deals of the day
  const std::vector<AnsiString> before = StatementRows("019101");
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
  EXPECT_EQ(GetRootAttribute(contract, "HG_CHENGJIAO", ""), "1000000.00");
  EXPECT_EQ(GetRootAttribute(contract, "HG_RATE", ""), "3.500");
  // and every contract of the scenario on the page reads its figures alike
  const std::regex rate(R"(\d+\.\d{3})"), yuan(R"(\d+\.\d{2})");
  for (int r = hub->Grid->FirstDataRow; r < hub->Grid->RowCount(); ++r) {
    const AnsiString k = hub->Grid->RowRecord(r);
    EXPECT_TRUE(std::regex_match(GetRootAttribute(k, "HG_RATE", ""), rate)) << k;
    EXPECT_TRUE(std::regex_match(GetRootAttribute(k, "HG_CHENGJIAO", ""), yuan)) << k;
  }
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
  // The day's deal statement of quser, opened from his menu: one row more of the bond than
  // before the deal, the repo's: he lent against the pledged bond on his account; no clean price
  // or yield, which a repo has not.
  std::vector<AnsiString> after = StatementRows("019101");
  ASSERT_EQ(after.size(), before.size() + 1);
  for (const AnsiString& r : before) {
    auto it = std::find(after.begin(), after.end(), r);
    ASSERT_NE(it, after.end()) << r;
    after.erase(it);
  }
  const AnsiString own = after.front();
  EXPECT_EQ(GetRootAttribute(own, "ACCOUNT", ""), "B102000001");
  EXPECT_EQ(GetRootAttribute(own, "DIRECTION", ""), "买入");
  EXPECT_EQ(GetRootAttribute(own, "RIVAL", ""), "101");
  EXPECT_EQ(GetRootAttribute(own, "TRADER", ""), "T10201");
  EXPECT_EQ(GetRootAttribute(own, "VOL_DEAL", ""), "1000");
  EXPECT_EQ(GetRootAttribute(own, "PRICE", "") + "~" + GetRootAttribute(own, "PROFITRATIO", ""), "~");
  // Not a deal of the bond market: its last price stays.
  EXPECT_EQ(sim->State().LastPrice("019101"), lastPrice);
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
  const AnsiString termination = TerminatedInTheInbox(deal);
  ASSERT_FALSE(termination.empty());
  EXPECT_EQ(exsim::Split(OwnRow("3152", termination), '~')[25], "1");
  EXPECT_LT(Find(*hub, "EXEC_NO", deal), 0);
  auto terminationQuery = Query<TSFTerminationQuery>();
  EXPECT_GE(Find(*terminationQuery, "NO", termination, Caption("HG_ORDER_STATUS", "1")), 0);
}

// A contract settled is in the settlement results of both firms: the confirmed declaration
// settles its first leg (type 23, the repo amount), its early termination confirmed in quser's
// inbox settles it out (type 30, the amount due). quser finds them in his result query as it
// opens, zuser in his.
TEST_F(TriPartyFlows, ASettledContractIsInTheSettlementResultsOfBothFirms) {
  const AnsiString deal = Confirmed(Declare());
  ASSERT_FALSE(deal.empty());
  auto results = Query<TSFDupleSettleQueryForm>();
  const int row = Find(*results, "EXCENO", deal);
  ASSERT_GE(row, 0);
  const AnsiString first = results->Grid->RowRecord(row);
  const std::pair<const char*, AnsiString> shown[] = {
      {"TYPE", "23"},          {"RESULT", "成功"},       {"FIRST_SUM", "1000000.00"},
      {"ZHGSUM", "1000000.00"}, {"YHGSUM", "1000000.00"},    {"ZHGTRADER", "T10101"},
      {"ZHGACCOUNT", "A101000001"}, {"YHGTRADER", "T10201"}, {"YHGACCOUNT", "B102000001"},
      {"BOND_NUM", "019101,1000*"}, {"SETTLE_NO", "JS" + deal}};
  for (const auto& [field, value] : shown) EXPECT_EQ(GetRootAttribute(first, field, ""), value) << field;
  EXPECT_EQ(SettlementsOf(deal), std::vector<std::string>{"23"});
  // Its pledged bonds in the collateral view of the row.
  gridinput::DoubleClickCell(results->Grid, gridinput::FirstShownColumn(results->Grid), row);
  auto* view = qobject_cast<TSFDupleSettleView*>(WindowManager->GetWindow(TSFDupleSettleView::Key));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->SettleNo->Text(), "JS" + deal);

  ASSERT_FALSE(TerminatedInTheInbox(deal).empty());
  EXPECT_EQ(SettlementsOf(deal), (std::vector<std::string>{"23", "30"}));
  // quser's query, page by page.
  std::vector<AnsiString> types;
  results->QueryButton->click();
  for (;;) {
    for (int r = results->Grid->FirstDataRow; !results->Grid->IsEmpty() && r < results->Grid->RowCount(); ++r)
      if (RowAttr(results->Grid, r, "EXCENO") == deal) {
        types.push_back(RowAttr(results->Grid, r, "TYPE"));
        if (types.back() == "30") {
          // the termination's terms, not the contract's 3.500 % for 30 days to 2024-04-03
          const AnsiString today = sim->Clock().TodayIso();
          std::vector<AnsiString> terms;
          for (const char* f : {"RATE", "DATELIMIT", "HG_ACTUAL_DATE", "HGEND_DATE", "BQJSLX", "DQJS_SUM", "ZHGSUM", "YHGSUM"})
            terms.push_back(RowAttr(results->Grid, r, f));
          EXPECT_EQ(terms, (std::vector<AnsiString>{"2.500", "0", "0", today, "0.00", "1000479.45", "1000479.45",
                                                    "1000479.45"}));
        }
      }
    if (!results->Paging->BtnNextPage->isEnabled()) break;
    results->Paging->BtnNextPage->click();
  }
  std::sort(types.begin(), types.end());
  EXPECT_EQ(types, (std::vector<AnsiString>{"23", "30"}));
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

// Two traders of two firms, each with his own terminal: the one logged in here and the other's
// session, who polls his push channels as his terminal does.
class TriPartyTwoFirms : public TwoFirmsTest {};

// zuser enters an intention quote in his entry window: the intention board of muser (firm 102,
// role M, who may ask for every participant) gets it, and so does muser's intention query of
// the day; zuser's own query shows it. Withdrawn from zuser's list, it leaves muser's board and
// stands withdrawn in his query.
TEST_F(TriPartyTwoFirms, AnIntentionQuoteReachesTheOtherFirmsBoardAndQuery) {
  LogInBoth("zuser", "zpass", "muser");
  boxes->Clear();
  auto* entry = qobject_cast<TSFIntentionQuoteForm*>(OpenOrActivateWindow(
      TSFIntentionQuoteForm::Key, [] { return static_cast<QWidget*>(new TSFIntentionQuoteForm()); }));
  ASSERT_NE(entry, nullptr);
  entry->ACCOUNT->SetText("A101000001");
  entry->Huigou_Rate->SetText("2.8");
  entry->edtHuigou_term->SetText("7");
  entry->edtFirstAmount->SetText("5000000");
  entry->Baskets->Boxes[1]->SetChecked(true);
  entry->btn_commit->click();
  ASSERT_EQ(boxes->Boxes().back().text, "新增成功！");
  const exsim::Table quotes = sim->GetTable("sfintentions");
  const std::string number = quotes.Value(quotes.rows.back(), "HG_ORDERNO");
  auto ofNumber = [&](const char* action) {
    return [&, action](const std::string& r) {
      return r.rfind(action, 0) == 0 && exsim::Split(r, '~').back() == number;
    };
  };
  const std::vector<std::string> board = exsim::Split(other->WaitFor(2021, ofNumber("b~A~")), '~');
  ASSERT_EQ(board.size(), 13u);
  EXPECT_EQ(board[3], "T10101");
  EXPECT_EQ(board[4], "B");
  EXPECT_EQ(board[5], "2.800");  // to three places, as every intention's rate
  EXPECT_EQ(board[8], "02,");
  EXPECT_EQ(board[10], "A101000001");
  // muser's query of the day, every participant, waiting.
  const std::string today = sim->Clock().Today();
  auto queried = [&](const char* status) {
    const std::string reply = other->Query("31421~30~~" + std::string(status) + "~" + today + "~" + today + "~");
    for (const std::string& row : exsim::Split(reply.size() > 10 ? reply.substr(10) : "", '^'))
      if (exsim::Split(row, '~').front() == number) return row;
    return std::string();
  };
  const std::vector<std::string> row = exsim::Split(queried("0"), '~');
  ASSERT_EQ(row.size(), 13u);
  EXPECT_EQ(row[11], "T10101");
  EXPECT_EQ(row[6], "5000000");
  // zuser's own query as it opens.
  auto* own = OpenFromMenu<TSFIntentionQuoteQuery>(TSFIntentionQuoteQuery::Key.c_str());
  ASSERT_NE(own, nullptr);
  const QDate day = QDate::fromString(QString::fromStdString(sim->Clock().TodayIso()), u"yyyy-MM-dd"_s);
  for (const char* name : {"DATE_START", "DATE_END"}) {
    ASSERT_TRUE(traderinput::Activate(own->Conditions->Date(name)));
    ASSERT_TRUE(traderinput::TypeDate(own->Conditions->Date(name), day)) << name;
  }
  QTest::mouseClick(own->QueryButton, Qt::LeftButton);
  EXPECT_GE(gridinput::RowOfField(own->Grid, "NO", number), 0);

  // Withdrawn from zuser's list, which the entry brought up.
  auto* list = qobject_cast<TSfHuigouQueryForm*>(WindowManager->GetWindow(TSfHuigouQueryForm::Key));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, number));
  boxes->SetAnswer(MessageOk);
  list->Button("TeThemeButton3")->click();
  EXPECT_EQ(boxes->Boxes().back().text, "撤销成功！");
  EXPECT_FALSE(other->WaitFor(2021, ofNumber("b~D~")).empty());
  EXPECT_TRUE(queried("0").empty());
  EXPECT_FALSE(queried("3").empty());
}

// The credit applications: what waits for quser's firm is in his credit window at login; his
// application to zuser's firm, from his application window, reaches zuser's firm by push;
// zuser grants it, the application's removal comes to his firm, and the line is among those
// quser's firm obtained and those zuser's firm granted, the application no longer open.
TEST_F(TriPartyTwoFirms, ACreditApplicationReachesTheGrantingFirmAndItsLineBothFirms) {
  LogInBoth("quser", "qpass", "zuser");
  boxes->Clear();
  auto* credit = qobject_cast<TSFAccreditManage*>(form->ResidentWindow("TSFAccreditManage"));
  ASSERT_NE(credit, nullptr);
  const exsim::Table waiting = sim->GetTable("sfcreditrequests");
  std::string forQuser;
  for (const auto& r : waiting.rows)
    if (waiting.Value(r, "PPCOMPANY") == "102" && waiting.Value(r, "STATUS") == "0") forQuser = waiting.Value(r, "ORDERNO");
  ASSERT_FALSE(forQuser.empty());
  EXPECT_TRUE(Until([&] { return gridinput::RowOfField(credit->XMLGrid1, "ORDERNO", forQuser) >= 0; }));

  auto* entry = qobject_cast<TStockAccredit*>(
      OpenOrActivateWindow(TStockAccredit::Key, [] { return static_cast<QWidget*>(new TStockAccredit()); }));
  ASSERT_NE(entry, nullptr);
  entry->QTY->SetText("101");
  entry->btn_commit->click();
  ASSERT_EQ(boxes->Boxes().back().text, "录入成功！");
  const std::vector<std::string> pushed = exsim::Split(other->WaitFor(2022, [](const std::string& r) {
    const std::vector<std::string> f = exsim::Split(r, '~');
    return r.rfind("E~A~", 0) == 0 && f.size() == 12 && f[2] == "T10201";
  }), '~');
  ASSERT_EQ(pushed.size(), 12u);
  EXPECT_EQ(pushed[4], "102");
  EXPECT_EQ(pushed[8], "101");
  const std::string number = pushed[11];
  auto* obtained = qobject_cast<TSFAccreditGetManage*>(WindowManager->GetWindow(TSFAccreditGetManage::Key));
  ASSERT_NE(obtained, nullptr);
  EXPECT_GE(gridinput::RowOfField(obtained->Grid, "ORDERNO", number), 0);

  ASSERT_EQ(other->Post("1204", number + "~"), "");
  EXPECT_FALSE(other->WaitFor(2022, [&](const std::string& r) { return r == "E~D~" + number; }).empty());
  const exsim::Table lines = sim->GetTable("sfcreditlines");
  const std::string line = lines.Value(lines.rows.back(), "ORDERNO");
  EXPECT_EQ(lines.Value(lines.rows.back(), "PPTRADERID"), "T10101");
  obtained->Button("btQuery")->click();
  const int row = gridinput::RowOfField(obtained->XMLGrid11, "ORDERNO", line);
  ASSERT_GE(row, 0);
  EXPECT_EQ(RowAttr(obtained->XMLGrid11, row, "PPCOMPANY"), "101");
  EXPECT_EQ(RowAttr(obtained->XMLGrid11, row, "COMPANYID"), "102");
  bool granted = false;
  for (const std::string& l : exsim::Split(other->Query("3158A~"), '^')) granted |= exsim::Split(l, '~')[8] == line;
  EXPECT_TRUE(granted);
  obtained->Button("bsSkinButton3")->click();
  EXPECT_LT(gridinput::RowOfField(obtained->Grid, "ORDERNO", number), 0);
}

// At his login zuser's inboxes hold what the scenario counterparty of firm 104 declared to his
// firm on their contract 81101: an early termination, a rollover, a pledge release and a
// collateral exchange. He confirms the termination in its form: the contract is gone and
// settled out in his firm's results.
TEST_F(TriPartyTwoFirms, TheCounterpartysDeclarationsWaitInTheInboxesAtLogin) {
  LogInBoth("zuser", "zpass", "quser");
  boxes->Clear();
  struct Case {
    const char *inbox, *number;
  } cases[] = {{"TSFTerminationConfirmManage", "600101"},
               {"TSFMaturityConfirmManage", "600103"},
               {"TSFRelievePledgeConfirmManage", "600105"},
               {"TSFExchangeQuoteConfirmManage", "60104"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inbox);
    auto* inbox = qobject_cast<TInboxForm*>(form->ResidentWindow(c.inbox));
    ASSERT_NE(inbox, nullptr);
    EXPECT_TRUE(Until([&] { return gridinput::RowOfField(inbox->Grid, "REQUESTNO", c.number) >= 0; }));
  }
  auto* inbox = qobject_cast<TInboxForm*>(form->ResidentWindow("TSFTerminationConfirmManage"));
  ASSERT_TRUE(gridinput::ClickKey(inbox->Grid, "600101"));
  inbox->Button("TeThemeButton2")->click();
  auto* answer = qobject_cast<TSFTerminationConfirm*>(WindowManager->GetWindow(TSFTerminationConfirm::Key));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->edtOrderNo->Text(), "81101");
  answer->btn_commit->click();
  EXPECT_EQ(boxes->Boxes().back().text, "确认成功！");
  EXPECT_TRUE(Until([&] { return gridinput::RowOfField(inbox->Grid, "REQUESTNO", "600101") < 0; }));
  EXPECT_EQ(exsim::contracts::Refusal(*sim, exsim::contracts::TriParty(), "81101"), "合约已提前终止，不能申报");
  const std::string today = sim->Clock().Today();
  const std::string results =
      QueryAs(*sim, sim->OpenSession("zuser"), "31651~1000~~~~81101~" + today + "~" + today + "~30~");
  EXPECT_EQ(results.substr(0, 10), "0000000001");
  EXPECT_EQ(exsim::Split(results.substr(10), '~')[1], "81101");
}

// What a row of a grid shows in the column of a field; "<hidden>" when the column is not shown.
AnsiString ShownCell(TXMLGrid* grid, const char* field, int row) {
  std::vector<AnsiString> names;
  int key = 0;
  grid->GetFieldNames(names, key);
  const auto at = std::find(names.begin(), names.end(), field);
  if (at == names.end()) return "<no column>";
  const int col = grid->GridColumnOf(static_cast<int>(at - names.begin()) + 1);
  return col < 0 ? AnsiString("<hidden>") : Trim(grid->GetCell(col, row));
}

// The counterparty's early termination waiting at login lists the days the funds are held up to
// the termination, as its form shows them; his rollover is confirmed in a form that shows every
// new term whole at its own size, in the window's font and in the CJK font.
TEST_F(TriPartyTwoFirms, TheWaitingTerminationAndRolloverReadWholeFromInboxToForm) {
  LogInBoth("zuser", "zpass", "quser");
  boxes->Clear();
  ChooseInMenu("SFHGTERMINATIONCONFIRM");
  auto* inbox = qobject_cast<TInboxForm*>(form->ResidentWindow("TSFTerminationConfirmManage"));
  ASSERT_NE(inbox, nullptr);
  ASSERT_TRUE(inbox->isVisible());
  int row = -1;
  ASSERT_TRUE(Until([&] { return (row = gridinput::RowOfField(inbox->Grid, "REQUESTNO", "600101")) >= 0; }));
  const AnsiString record = inbox->Grid->RowRecord(row);
  const QDate first = QDate::fromString(FromGbk(GetRootAttribute(record, "HG_FIRSTDATE", "")), u"yyyy-MM-dd"_s),
              ended = QDate::fromString(FromGbk(GetRootAttribute(record, "END_DATE", "")), u"yyyy-MM-dd"_s);
  ASSERT_TRUE(first.isValid() && ended.isValid());
  const AnsiString days = std::to_string(first.daysTo(ended));
  EXPECT_EQ(ShownCell(inbox->Grid, "HG_ACTUAL_DATE", row), days);
  {
    std::vector<AnsiString> names;
    int key = 0;
    inbox->Grid->GetFieldNames(names, key);
    const int col = inbox->Grid->GridColumnOf(
        static_cast<int>(std::find(names.begin(), names.end(), "HG_ACTUAL_DATE") - names.begin()) + 1);
    EXPECT_NE(gridinput::InkMargins(inbox->Grid, col, row).first, -1);  // drawn, not only held
  }
  gridinput::ClickRow(inbox->Grid, row);
  inbox->Button("TeThemeButton2")->click();
  auto* answer = qobject_cast<TSFTerminationConfirm*>(WindowManager->GetWindow(TSFTerminationConfirm::Key));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->edtTakeDate->Text(), days);
  answer->close();

  ChooseInMenu("SFHGCONTINUECONFIRM");
  auto* rollovers = qobject_cast<TInboxForm*>(form->ResidentWindow("TSFMaturityConfirmManage"));
  ASSERT_NE(rollovers, nullptr);
  ASSERT_TRUE(Until([&] { return (row = gridinput::RowOfField(rollovers->Grid, "REQUESTNO", "600103")) >= 0; }));
  gridinput::ClickRow(rollovers->Grid, row);
  rollovers->Button("TeThemeButton2")->click();
  auto* rollover = qobject_cast<TSFMaturityConfirm*>(WindowManager->GetWindow(TSFMaturityConfirm::Key));
  ASSERT_NE(rollover, nullptr);
  ASSERT_TRUE(rollover->isVisible());
  auto* trade = rollover->findChild<QGroupBox*>(u"GroupTrade"_s);
  ASSERT_NE(trade, nullptr);
  std::vector<QFont> fonts{rollover->font()};
  if (QFontDatabase::families().contains(u"Noto Sans Mono CJK SC"_s)) {
    QFont cjk(u"Noto Sans Mono CJK SC"_s);
    cjk.setPixelSize(rollover->font().pixelSize() > 0 ? rollover->font().pixelSize() : 12);
    fonts.push_back(cjk);
  }
  for (const QFont& font : fonts) {
    SCOPED_TRACE(font.family().toStdString());
    rollover->setFont(font);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_LE(rollover->ImagePanel1->layout()->minimumSize().height(), rollover->height());
    const QRect frame = trade->contentsRect();
    for (QLineEdit* term : std::vector<QLineEdit*>{rollover->edtNRate, rollover->edtNHGTerm, rollover->edtNDealAmount,
                                                   rollover->edtNInterest, rollover->edtMatureAmount,
                                                   rollover->edtOrderNo}) {
      SCOPED_TRACE(term->objectName().toStdString());
      EXPECT_FALSE(term->text().isEmpty());
      EXPECT_GE(term->height(), term->minimumSizeHint().height());
      EXPECT_TRUE(frame.contains(QRect(term->mapTo(trade, QPoint(0, 0)), term->size())));
      EXPECT_LE(QFontMetrics(term->font()).horizontalAdvance(term->text()) + 6, term->width());
    }
    for (TbsSkinDateEdit* d : {rollover->dtFirstDate, rollover->dtMaturityDate, rollover->dtEndDate, rollover->DEAL_DATE})
      EXPECT_GE(d->height(), d->minimumSizeHint().height()) << d->objectName().toStdString();
  }
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
