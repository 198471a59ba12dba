// A CDS trade from declaration to contract between two traders of two firms: zuser (东方证券)
// declares to quser (南山银行), whose logged-in terminal gets the declaration pushed into its
// trade inbox, opens it in the confirmation form and confirms or rejects it there. A confirmed
// trade is the open contract and the deal that both sides' queries show.
#include <QApplication>
#include <QFile>
#include <QPointer>

#include <algorithm>
#include <set>

#include "CDSDeclarationQuery.h"
#include "Frmcdsdealquery.h"
#include "Frmcdseventquery.h"
#include "InboxForm.h"
#include "Messages.h"
#include "Notify.h"
#include "PagedQueryForm.h"
#include "QueryConditions.h"
#include "PagingBar.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "codec.h"
#include "frmCDSConfirmView.h"
#include "frmCDSEventConfirm.h"
#include "frmCDSLifecycleConfirmManage.h"
#include "frmCDSTerminalConfirm.h"
#include "frmCDSNegoQuery.h"
#include "frmCDSTradeConfirmForm.h"
#include "frmCDSTradeConfirmManageForm.h"
#include "Frmcdxintentionquery.h"
#include "Frmcdxintentionquoteinput.h"
#include "Frmcdxintentionquotemanage.h"
#include "OpenWindow.h"
#include "credit_fixture_cds.h"
#include "inbox_fixture.h"
#include "ledger.h"
#include "trader_input.h"

namespace {

class CdsRoundTrip : public InboxTest<TCDSTradeConfirmManageForm, TCDSTradeConfirmForm> {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    Open("quser", "qpass", "TCDSTradeConfirmManageForm", "zuser");
    ASSERT_NE(inbox, nullptr);
    // the terminal's day from the exchange's clock pushes: the run's trading day
    sim->SetClockInterval(20);
    const AnsiString day = sim->Clock().TodayIso();
    ASSERT_TRUE(Until([&] { return ServerDateTime.rfind(day, 0) == 0; })) << ServerDateTime;
  }
  void TearDown() override {
    for (const AnsiString& key : {TCDSTradeConfirmForm::Key, TCDSConfirmViewForm::Key})
      if (QWidget* w = WindowManager ? WindowManager->GetWindow(key) : nullptr) delete w;
    InboxTest::TearDown();
  }
  // zuser's declaration to quser as the entry sends it: buying protection, the fields of the
  // pay mode and settlement given by number (from 1).
  AnsiString Declare(const std::vector<std::pair<int, AnsiString>>& mode) {
    std::vector<AnsiString> f(61);
    const std::vector<std::pair<int, AnsiString>> common = {
        {1, "B"},           {2, "T10201"},      {3, "A101000001"}, {4, "11001"},     {5, "东方证券"},
        {6, "6222020000001"}, {7, "东方银行"},   {8, "102290000011"}, {9, "东方证券自营"}, {10, "东方证券"},
        {11, "上海市浦东新区"}, {12, "021-1"},   {13, "021-2"},     {14, "张三"},     {15, "20240102"},
        {16, "20250102"},   {17, "1"},          {18, "1000"},      {21, "100"},      {28, "20240102"},
        {29, "1"},          {33, "国电集团"},    {34, "1"},         {35, "100000001"}, {36, "100000"},
        {38, "100"},        {42, "0"},          {44, "3"},         {45, "1"},        {46, "N"},
        {49, "001000000"},  {50, "1000000000"}, {58, "0"},         {60, "N"},        {61, "补充条款"}};
    for (const auto& [n, v] : common) f[static_cast<size_t>(n - 1)] = v;
    for (const auto& [n, v] : mode) f[static_cast<size_t>(n - 1)] = v;
    AnsiString msg;
    for (const AnsiString& v : f) msg += v + "~";
    return Post("1214", msg + "~");
  }
  // The key of the inbox row that was not there before.
  AnsiString Arrived(const std::vector<AnsiString>& before) {
    AnsiString key;
    EXPECT_TRUE(Until([&] {
      for (const AnsiString& k : Keys())
        if (std::find(before.begin(), before.end(), k) == before.end()) key = k;
      return !key.empty();
    }));
    return key;
  }
  bool Has(const AnsiString& key) {
    const std::vector<AnsiString> keys = Keys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  }
  void SelectKey(const AnsiString& key) {
    const int row = gridinput::RowOfField(inbox->Grid, "REQUESTNO", key);
    ASSERT_GE(row, 0) << key;
    gridinput::ClickRow(inbox->Grid, row);
  }
  std::set<AnsiString> Numbers(const char* table) const {
    std::set<AnsiString> out;
    const exsim::Table t = sim->GetTable(table);
    for (const auto& row : t.rows) out.insert(Trim(t.Value(row, "EXEC_NO")));
    return out;
  }
  AnsiString Status(const AnsiString& execNo) const {
    const exsim::Table t = sim->GetTable("cdsdeclarations");
    for (const auto& row : t.rows)
      if (Trim(t.Value(row, "EXEC_NO")) == execNo) return Trim(t.Value(row, "STATUS"));
    return "";
  }
  // zuser declares with the mode's fields, quser confirms in the form opened from the inbox:
  // the new contract's number (empty after a failure).
  AnsiString Conclude(const std::vector<std::pair<int, AnsiString>>& mode, const AnsiString& pay = "",
                      const AnsiString& settle = "") {
    const std::set<AnsiString> contracts = Numbers("cdscontracts"), deals = Numbers("cdsdeals");
    const std::vector<AnsiString> before = Keys();
    EXPECT_EQ(Declare(mode), "");
    const AnsiString key = Arrived(before);
    if (key.empty()) return "";
    EXPECT_TRUE(form->LampFlag("cdsTradePic"));
    SelectKey(key);
    inbox->Button("TeThemeButton1")->click();
    QPointer<TCDSTradeConfirmForm> w = Confirm();
    if (!w) return ADD_FAILURE() << "no confirmation form", "";
    EXPECT_EQ(w->RequestNo(), key);
    EXPECT_TRUE(w->btn_commit->isEnabled());
    TCDSContractPages* p = w->PageControl2;
    if (!pay.empty()) EXPECT_EQ(p->edtPayMode->Text(), pay);
    if (!settle.empty()) EXPECT_EQ(p->StdSettleMode->Text(), settle);
    EXPECT_EQ(p->TRADERID->Text(), "T10101");
    FillOwnCdsSide(p);
    boxes->Clear();
    w->btn_commit->click();
    EXPECT_FALSE(Sent("1216").empty());
    if (!Sent("1216").empty()) EXPECT_EQ(Sent("1216").back().msg.rfind("12001~B102000001~" + key + "~", 0), 0u);
    EXPECT_TRUE(Until([&] { return !Has(key); }));
    EXPECT_FALSE(boxes->Boxes().empty());
    if (!boxes->Boxes().empty()) EXPECT_EQ(boxes->Boxes().back().text, "确认成功！");
    EXPECT_EQ(Status(key), "1");
    // one contract and one deal more
    std::vector<AnsiString> made;
    for (const AnsiString& n : Numbers("cdscontracts"))
      if (!contracts.count(n)) made.push_back(n);
    EXPECT_EQ(Numbers("cdsdeals").size(), deals.size() + 1);
    if (made.size() != 1u) return ADD_FAILURE() << made.size() << " contracts made", "";
    return made[0];
  }
  AnsiString Mark(const AnsiString& execNo) const {
    const exsim::Table t = sim->GetTable("cdscontracts");
    for (const auto& row : t.rows)
      if (Trim(t.Value(row, "EXEC_NO")) == execNo) return Trim(t.Value(row, "MARK"));
    return "";
  }
  static AnsiString RowWith(TXMLGrid* g, const char* field, const AnsiString& value) {
    if (g->IsEmpty()) return "";
    for (int r = g->FirstDataRow; r < g->RowCount(); ++r)
      if (Trim(GetRootAttribute(g->RowRecord(r), field, "")) == value) return g->RowRecord(r);
    return "";
  }
};

// Each pay mode with a settlement: the declaration loads in the confirmation form, whatever
// dates its mode leaves empty, and its confirmation is the contract and the deal of both sides.
TEST_F(CdsRoundTrip, EachPayModeIsConfirmedAndBecomesTheContractAndDealOfBothSides) {
  struct Case {
    const char *pay, *settle;
    std::vector<std::pair<int, AnsiString>> fields;
  } cases[] = {
      {"季度标准保护费率和部分前端费用结合", "实物结算",
       {{19, "1"}, {20, "1"}, {23, "100"}, {24, "1"}, {25, "1"}, {26, "5000"}, {27, "50"}, {30, "1000"},
        {31, "2000"}, {32, "20240103"}, {48, "10"}, {52, "1"}}},
      {"按季支付", "现金结算", {{19, "2"}, {20, "2"}, {24, "1"}, {25, "1"}, {53, "25"}}},
      {"到期一次性支付", "现金结算", {{19, "3"}, {20, "2"}, {22, "12000"}, {53, "25"}}},
      {"到期一次性支付", "实物结算", {{19, "3"}, {20, "1"}, {22, "12000"}, {48, "10"}, {52, "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pay + AnsiString(" / ") + c.settle);
    const AnsiString execNo = Conclude(c.fields, c.pay, c.settle);
    ASSERT_FALSE(execNo.empty());
    // zuser's contract and deal queries each hold it once, under its number
    auto held = [&](const std::string& cmd, size_t numberAt) {
      size_t n = 0;
      for (const auto& r : ledger::Records(QueryAs(*sim, declarer, cmd), true)) n += r.size() > numberAt && r[numberAt] == execNo;
      return n;
    };
    EXPECT_EQ(held("31711~200~~~0~W~", 1), 1u);
    EXPECT_EQ(held("31781~30~~~~" + execNo + "~20240102~20240102~~", 2), 1u);

    // The counterparty's day's contracts show it with its pay mode, and its long form opens.
    std::unique_ptr<TCDSDealQuery> day(OpenFromMenu<TCDSDealQuery>(TCDSDealQuery::Key.c_str()));
    ASSERT_TRUE(day);
    TCDSDealQuery& q = *day;
    ASSERT_TRUE(traderinput::Click(q.QueryButton));
    while (RowWith(q.Grid, "EXEC_NO", execNo).empty() && q.Paging->BtnNextPage->isEnabled())
      ASSERT_TRUE(traderinput::Click(q.Paging->BtnNextPage));
    const AnsiString row = RowWith(q.Grid, "EXEC_NO", execNo);
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(GetRootAttribute(row, "PAYWAY", ""), c.pay);
    EXPECT_EQ(GetRootAttribute(row, "DIR", ""), "S");  // the counterparty sells protection
    gridinput::ClickRow(q.Grid, gridinput::RowOfField(q.Grid, "EXEC_NO", execNo));
    {
      // its deal slip prints with the contract's terms
      RecordedPrint print;
      ASSERT_TRUE(print.WriteTemplate(QStringLiteral("cds.xls")));
      ASSERT_TRUE(traderinput::Click(q.PrintButton));
      EXPECT_EQ(ToGbk(print.log.cells[{41, 3}]), c.pay);  // C41
      ASSERT_FALSE(print.log.calls.empty());
      EXPECT_EQ(print.log.calls.back(), "Quit");
    }
    gridinput::DoubleClickCell(q.Grid, 1, q.Grid->SelectedRow);
    auto* view = qobject_cast<TCDSConfirmViewForm*>(WindowManager->GetWindow(TCDSConfirmViewForm::Key));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Caption(), "长格式交易确认书");
    delete view;

    // Its deal query, asked for the contract's number, lists the one deal under it.
    std::unique_ptr<TCDSNegoQueryForm> deals(OpenFromMenu<TCDSNegoQueryForm>(TCDSNegoQueryForm::Key.c_str()));
    ASSERT_TRUE(deals);
    TCDSNegoQueryForm& dealQuery = *deals;
    traderinput::TypeAndLeave(dealQuery.Conditions->Edit("edtExceNo"), QString::fromLatin1(execNo.c_str()));
    ASSERT_TRUE(traderinput::Click(dealQuery.QueryButton));
    EXPECT_EQ(dealQuery.TotalRecords, 1);
    EXPECT_FALSE(RowWith(dealQuery.Grid, "EXEC_NO", execNo).empty());

    // The contract's terms and both sides agree in every view of both firms, as declared and
    // confirmed: quser's contract and deal windows, zuser's contracts (3171) and deals (3178).
    auto zuser = [&](const std::string& cmd, size_t numberAt) {
      for (const auto& r : ledger::Records(QueryAs(*sim, declarer, cmd), true))
        if (r.size() > numberAt && r[numberAt] == execNo) return r;
      return std::vector<std::string>{};
    };
    const std::vector<std::pair<std::string, std::string>> named = {
        {"buyer trader", "BTRADER"},   {"buyer account", "BACCOUNT"},   {"buyer unit", "BFIRM"},
        {"seller trader", "STRADER"},  {"seller account", "SACCOUNT"},  {"seller unit", "SFIRM"},
        {"notional", "CAPITAL"},       {"rate", "PROTECTRATE"},         {"reference", "REFERENCEBODY"}};
    auto window = [&](const char* view, TXMLGrid* g) {
      ledger::TermsView v{view, {}};
      const AnsiString record = RowWith(g, "EXEC_NO", execNo);
      if (!record.empty())
        for (const auto& [name, attr] : named) v.terms[name] = Trim(GetRootAttribute(record, attr, ""));
      return v;
    };
    const std::vector<ledger::TermsView> views = {
        window("quser CDS合约查询", q.Grid), window("quser CDS成交查询", dealQuery.Grid),
        ledger::Terms("zuser 3171", zuser("31711~200~~~0~W~", 1),
                      {{"buyer trader", 2}, {"buyer account", 5}, {"buyer unit", 6}, {"seller trader", 17},
                       {"seller account", 20}, {"seller unit", 21}, {"notional", 35}, {"rate", 38},
                       {"reference", 45}}),
        ledger::Terms("zuser 3178", zuser("31781~30~~~~" + execNo + "~20240102~20240102~~", 2),
                      {{"buyer trader", 6}, {"buyer account", 7}, {"buyer unit", 8}, {"seller trader", 14},
                       {"seller account", 15}, {"seller unit", 16}, {"notional", 23}, {"rate", 26},
                       {"reference", 33}}),
        {"declaration", {{"buyer trader", "T10101"}, {"buyer account", "A101000001"}, {"buyer unit", "11001"},
                         {"seller trader", "T10201"}, {"seller account", "B102000001"}, {"seller unit", "12001"},
                         {"notional", "1000"}, {"rate", "100"}, {"reference", "国电集团"}}}};
    EXPECT_EQ(ledger::CheckTerms(views, false), std::vector<std::string>{});
  }
}

// The confirmation form closed with its close button, and after a confirmation and a rejection,
// leaves the screen and the window list; the next one opens afresh on the row clicked.
TEST_F(CdsRoundTrip, TheConfirmationFormLeavesWhenClosed) {
  const auto gone = [] { return !WindowManager->GetWindow(TCDSTradeConfirmForm::Key); };
  const auto shownForms = [] {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<TCDSTradeConfirmForm*>(w) && w->isVisible();
    return n;
  };
  for (const char* button : {"TeThemeButton1", "TeThemeButton3"}) {
    SCOPED_TRACE(button);
    const std::vector<AnsiString> before = Keys();
    ASSERT_EQ(Declare({{19, "3"}, {20, "2"}, {22, "12000"}, {53, "25"}}), "");
    const AnsiString key = Arrived(before);
    ASSERT_FALSE(key.empty());
    SelectKey(key);
    QTest::mouseClick(inbox->Button(button), Qt::LeftButton);
    QPointer<TCDSTradeConfirmForm> w = Confirm();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->RequestNo(), key);
    ASSERT_TRUE(w->isVisible());
    QTest::mouseClick(w->btn_close, Qt::LeftButton);
    EXPECT_TRUE(Until([&] { return !w && gone(); })) << "the closed form stays";
    EXPECT_EQ(shownForms(), 0);
    // Opened again and answered: the answered form leaves as well.
    SelectKey(key);
    QTest::mouseClick(inbox->Button(button), Qt::LeftButton);
    w = Confirm();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->RequestNo(), key);
    FillOwnCdsSide(w->PageControl2);
    QTest::mouseClick(w->btn_commit, Qt::LeftButton);
    EXPECT_TRUE(Until([&] { return !w && gone() && !Has(key); })) << "the answered form stays";
    EXPECT_EQ(shownForms(), 0);
  }
}

TEST_F(CdsRoundTrip, ARejectionLeavesNoContractAndTheDeclarerSeesItsStatus) {
  const std::set<AnsiString> contracts = Numbers("cdscontracts");
  const std::vector<AnsiString> before = Keys();
  ASSERT_EQ(Declare({{19, "2"}, {20, "2"}, {24, "1"}, {25, "1"}, {53, "25"}}), "");
  const AnsiString key = Arrived(before);
  ASSERT_FALSE(key.empty());
  SelectKey(key);
  inbox->Button("TeThemeButton3")->click();
  QPointer<TCDSTradeConfirmForm> w = Confirm();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Caption(), "CDS协商成交申报拒绝");
  w->btn_commit->click();
  ASSERT_FALSE(Sent("1217").empty());
  EXPECT_EQ(Sent("1217").back().msg, key + "~");
  ASSERT_TRUE(Until([&] { return !Has(key); }));
  EXPECT_EQ(Status(key), "2");
  EXPECT_EQ(Numbers("cdscontracts"), contracts);
  // the declarer no longer has it waiting; his declaration query shows it rejected
  EXPECT_EQ(QueryAs(*sim, declarer, "3170").find(key), AnsiString::npos);
  const AnsiString declared = QueryAs(*sim, declarer, "31751~30~~~2~d~20240101~20240131~");
  EXPECT_NE(declared.find(key + "~"), AnsiString::npos);
}

// The concluded contract's lifecycle: zuser declares an early termination, a close-out and a
// credit-event settlement on it; each reaches quser's inbox of its kind, whose form answers it;
// the answered declarations leave the declarer's open list and the confirmed one marks the
// contract.
TEST_F(CdsRoundTrip, TheContractsLifecycleDeclarationsAreAnsweredFromTheirInboxes) {
  const AnsiString execNo = Conclude({{19, "2"}, {20, "2"}, {24, "1"}, {25, "1"}, {53, "25"}});
  ASSERT_FALSE(execNo.empty());
  const AnsiString head = "20240102~" + execNo + "~T10201~B~A101000001~11001~";
  struct Step {
    const char *declare, *window, *key, *own, *answer;
    AnsiString msg;
    bool confirm;
    const char* mark;  // the contract's mark after the answer
    const char* query;  // the menu code of the kind's declaration query
  } steps[] = {
      {"1218", "TCDSTerminalConfirmManage", "CDSTerminalConfirm", "3172", "1221", head + "20240105~1000~1~2~~", false,
       "0", "CDSTERMINALQUERY"},
      {"1226", "TCDSSettleConfirmManage", "CDSSettleConfirm", "3174", "1229", head + "20240105~~", false, "0",
       "CDSSETTLEQUERY"},
      {"1222", "TCDSEventConfirmManage", "CDSEventConfirm", "3173", "1224",
       head + "000000000~0000000000~~1~20240105~500~~1~25~0~~补充条款~~", true, "3",
       "CDSEVENTQUERY"},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.declare);
    auto* lifecycleInbox = qobject_cast<TInboxForm*>(form->ResidentWindow(st.window));
    ASSERT_NE(lifecycleInbox, nullptr);
    ASSERT_EQ(Post(st.declare, st.msg), "");
    AnsiString number;
    ASSERT_TRUE(Until([&] {
      TXMLGrid* g = lifecycleInbox->Grid;
      for (int r = g->FirstDataRow; !g->IsEmpty() && r < g->RowCount(); ++r)
        if (Trim(GetRootAttribute(g->RowRecord(r), "EXEC_NO", "")) == execNo)
          number = GetRootAttribute(g->RowRecord(r), "REQUESTNO", "");
      return !number.empty();
    }));
    // zuser's own declarations of the kind hold it on the contract
    {
      std::vector<std::vector<std::string>> own;
      for (const auto& r : ledger::Records(QueryAs(*sim, declarer, st.own), false))
        if (!r.empty() && r[0] == number) own.push_back(r);
      ASSERT_EQ(own.size(), 1u);
      EXPECT_NE(std::find(own[0].begin(), own[0].end(), execNo), own[0].end());
    }
    gridinput::ClickRow(lifecycleInbox->Grid, gridinput::RowOfField(lifecycleInbox->Grid, "REQUESTNO", number));
    lifecycleInbox->Button(st.confirm ? "TeThemeButton2" : "TeThemeButton3")->click();
    QPointer<TCDSLifecycleConfirm> w = qobject_cast<TCDSLifecycleConfirm*>(WindowManager->GetWindow(st.key));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->RequestNo(), number);
    ASSERT_TRUE(w->btn_commit->isEnabled());
    w->btn_commit->click();
    ASSERT_FALSE(Sent(st.answer).empty()) << (boxes->Boxes().empty() ? AnsiString() : boxes->Boxes().back().text);
    ASSERT_TRUE(Until([&] { return gridinput::RowOfField(lifecycleInbox->Grid, "REQUESTNO", number) < 0; }));
    EXPECT_EQ(QueryAs(*sim, declarer, st.own).find(number + "~"), AnsiString::npos);
    EXPECT_EQ(Mark(execNo), st.mark);
    delete w;
    // quser's declaration query of the kind lists it with its answer
    std::unique_ptr<TPagedQueryForm> q(OpenFromMenu<TPagedQueryForm>(st.query));
    ASSERT_TRUE(q);
    const AnsiString answered = st.confirm ? "已确认" : "已拒绝";
    ASSERT_TRUE(traderinput::ChooseInBox(q->Conditions->Combo("STATUS"), answered));
    ASSERT_TRUE(traderinput::Click(q->QueryButton));
    const int row = gridinput::RowOfField(q->Grid, "SB_NO", number);
    ASSERT_GE(row, 0);
    EXPECT_EQ(GetRootAttribute(q->Grid->RowRecord(row), "STATUS", ""), answered);
    EXPECT_EQ(GetRootAttribute(q->Grid->RowRecord(row), "EXEC_NO", ""), execNo);
  }
}

// Logged in to the live exchange, quser finds in his CDS and CDX inboxes what waits for him.
class CdsAtLogin : public CdsRoundTrip {
 protected:
  void Configure(exsim::Options& o) override { o.pushWaitingAtLogin = true; }
};

TEST_F(CdsAtLogin, TheCreditInboxesHoldWhatWaitsForTheTrader) {
  const struct {
    const char *window, *table, *number, *answerer;
  } kinds[] = {{"TCDSTradeConfirmManageForm", "cdsdeclarations", "EXEC_NO", "BTRADER"},
               {"TCDSTerminalConfirmManage", "cdsterminations", "SB_NO", "BTRADER"},
               {"TCDSEventConfirmManage", "cdseventsettles", "SB_NO", "BTRADER"},
               {"TCDSSettleConfirmManage", "cdssettlements", "SB_NO", "BTRADER"},
               {"TCDXTerminalConfirmManage", "cdxterminations", "SB_NO", "RECEIVER"},
               {"TCDXEventConfirmManage", "cdxeventsettles", "SB_NO", "RECEIVER"},
               {"TCDXSettleConfirmManage", "cdxsettlements", "SB_NO", "RECEIVER"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.window);
    std::set<AnsiString> waiting;
    const exsim::Table t = sim->GetTable(k.table);
    for (const auto& row : t.rows)
      if (Trim(t.Value(row, "STATUS")) == "0" && Trim(t.Value(row, k.answerer)) == "T10201")
        waiting.insert(Trim(t.Value(row, k.number)));
    ASSERT_FALSE(waiting.empty());
    auto* box = qobject_cast<TInboxForm*>(form->ResidentWindow(k.window));
    ASSERT_NE(box, nullptr);
    std::set<AnsiString> shown;
    EXPECT_TRUE(Until([&] {
      shown.clear();
      for (int r = box->Grid->FirstDataRow; !box->Grid->IsEmpty() && r < box->Grid->RowCount(); ++r)
        shown.insert(GetRootAttribute(box->Grid->RowRecord(r), "REQUESTNO", ""));
      return shown == waiting;
    }));
    EXPECT_EQ(shown, waiting);
  }
}

// A run on a day of its own: the intention quote quser enters is listed by the intention
// query, whose hidden dates are the run's day as the exchange's clock gives it.
class CdxIntentionOnTheRunsDay : public CdsRoundTrip {
 protected:
  void Configure(exsim::Options& o) override { o.date = "20250310"; }
};

TEST_F(CdxIntentionOnTheRunsDay, TheQueryListsTheQuoteEnteredThatDay) {
  ASSERT_EQ(ServerDateTime.substr(0, 10), "2025-03-10");
  auto* w = qobject_cast<TCDXIntentionQuoteInput*>(OpenOrActivateWindow(
      TCDXIntentionQuoteInput::Key, [] { return static_cast<QWidget*>(new TCDXIntentionQuoteInput()); }, true, false));
  ASSERT_NE(w, nullptr);
  w->DEADLINE->SetItemIndex(2);
  w->INVESTORTYPE->SetItemIndex(2);
  w->CDXNAME->SetItemIndex(1);
  w->BUYINGSPREAD->SetText("88.5");
  w->SELLINGSPREAD->SetText("96");
  boxes->Clear();
  w->btn_commit->click();
  ASSERT_FALSE(Sent("1268").empty());
  EXPECT_EQ(Sent("1268").back().msg.rfind("1~2~20250310~20250310~88.5000~96~", 0), 0u) << Sent("1268").back().msg;
  ASSERT_FALSE(boxes->Boxes().empty());
  EXPECT_EQ(boxes->Boxes().front().text, "录入成功！");
  for (const AnsiString& key : {TCDXIntentionQuoteInput::Key, TCDXIntentionQuoteManageForm::Key})
    if (QWidget* open = WindowManager->GetWindow(key)) delete open;

  auto* query = OpenFromMenu<TfrmCDXIntentionQuery1>(TfrmCDXIntentionQuery1::Key.c_str());
  ASSERT_NE(query, nullptr);
  TfrmCDXIntentionQuery1& q = *query;
  ASSERT_TRUE(traderinput::Click(q.QueryButton));
  bool listed = false;
  for (int r = q.Grid->FirstDataRow; !q.Grid->IsEmpty() && r < q.Grid->RowCount(); ++r) {
    const AnsiString row = q.Grid->RowRecord(r);
    listed |= GetRootAttribute(row, "BUYINGSPREAD", "") == "88.5000" && GetRootAttribute(row, "SBDATE", "") == "2025-03-10" &&
              GetRootAttribute(row, "STATUS", "") == "报价";
  }
  EXPECT_TRUE(listed);
  bool today = false;
  for (const auto& r : sim->TradersRequests()) today |= r.cmd.rfind("3213", 0) == 0 && r.cmd.find("~20250310~20250310~") != AnsiString::npos;
  EXPECT_TRUE(today);
}

// With a scenario counterparty firm (刘一, T10401 of 104) that answers by itself: zuser's CDS
// trade to it is confirmed into a contract, and the early termination zuser declares on that
// contract is confirmed as well and marks it.
class CdsWithACounterpartyFirm : public CdsRoundTrip {
 protected:
  void Configure(exsim::Options&) override {
    QFile f(QString::fromStdString(scenario + "/settings.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    text.replace("answer_ms=3000", "answer_ms=20").replace("reject_every=4", "reject_every=0");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
  AnsiString Value(const char* table, const char* key, const AnsiString& number, const char* column) const {
    const exsim::Table t = sim->GetTable(table);
    for (const auto& row : t.rows)
      if (Trim(t.Value(row, key)) == number) return Trim(t.Value(row, column));
    return "";
  }
};

TEST_F(CdsWithACounterpartyFirm, ItConfirmsTheTradeAndTheTerminationOfItsContract) {
  const std::set<AnsiString> contracts = Numbers("cdscontracts"), declarations = Numbers("cdsdeclarations");
  ASSERT_EQ(Declare({{2, "T10401"}, {19, "2"}, {20, "2"}, {24, "1"}, {25, "1"}, {53, "25"}}), "");
  AnsiString declared;
  for (const AnsiString& n : Numbers("cdsdeclarations"))
    if (!declarations.count(n)) declared = n;
  ASSERT_FALSE(declared.empty());
  ASSERT_TRUE(Until([&] { return Status(declared) == "1"; })) << Status(declared);
  AnsiString execNo;
  ASSERT_TRUE(Until([&] {
    for (const AnsiString& n : Numbers("cdscontracts"))
      if (!contracts.count(n)) execNo = n;
    return !execNo.empty();
  }));
  EXPECT_EQ(Value("cdscontracts", "EXEC_NO", execNo, "STRADER"), "T10401");
  EXPECT_NE(QueryAs(*sim, declarer, "31711~200~~~0~W~").find(execNo), AnsiString::npos);

  ASSERT_EQ(Post("1218", "20240102~" + execNo + "~T10401~B~A101000001~11001~20240105~1000~1~2~~"), "");
  AnsiString termination;
  {
    const exsim::Table t = sim->GetTable("cdsterminations");
    for (const auto& row : t.rows)
      if (Trim(t.Value(row, "EXEC_NO")) == execNo) termination = Trim(t.Value(row, "SB_NO"));
  }
  ASSERT_FALSE(termination.empty());
  ASSERT_TRUE(Until([&] { return Value("cdsterminations", "SB_NO", termination, "STATUS") == "1"; }));
  EXPECT_EQ(Mark(execNo), "1");
  EXPECT_EQ(QueryAs(*sim, declarer, "3172").find(termination + "~"), AnsiString::npos);
}

}  // namespace
