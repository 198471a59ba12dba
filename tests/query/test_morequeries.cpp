// The pending-quote (3002), pledge-storage (3057), RFQ (3003), holdings (3006) and bond
// borrowing and lending (3073, 3074) queries
// through their controls, against the exchange simulator, as one table of members where they
// share a behaviour and one test each where they differ.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "PresetDialog.h"
#include "SecurityInfo.h"
#include "StockString.h"
#include "frmHoldingForm.h"
#include "frmIFQQueryForm.h"
#include "frmRfqQueryForm.h"
#include "frmStockLeaseForm.h"
#include "frmStoreQueryForm.h"
#include "query_fixture.h"
#include "trader_input.h"
#include "popup_choice.h"

namespace {

struct Member {
  const char* name;
  const char* table;
  const char* command;
  const char* queryButton;
  const char* caption;
  // The request of a plain query after construction, for a user of role Z of 101 and of role
  // M of 102 (after the page and rows).
  const char* requestZ;
  const char* requestM;
  std::function<TPagedQueryForm*()> create;
};

const Member kMembers[] = {
    {"IFQ", "pendingquotes", "3002", "btnQueryMarket", "待定报价查询", "0~~0~~~20240103~20240103~",
     "0~~0~~~20240103~20240103~", [] { return new TIFQQueryForm(); }},
    {"Store", "pledgestore", "3057", "btQuery", "质押券出入库查询", "0~101~0~~20240103~20240103~",
     "0~~0~~20240103~20240103~", [] { return new TStoreQueryForm(); }},
    {"Rfq", "rfqs", "3003", "btnQuery", "询价明细查询", "0~101~0~~~20240103~20240103~",
     "0~102~0~~~20240103~20240103~", [] { return new TRfqQueryForm(); }},
    {"Holding", "holdings", "3006", "BtnQueryMarket", "日初持仓明细查询", "0~101~0~~~20240103~",
     "0~~0~~~20240103~", [] { return new THoldingForm(); }},
    {"Borrow", "stockborrow", "3073", "BtnQueryMarket", "融券明细查询", "0~101~0~~20240103~20240103~",
     "0~~0~~20240103~20240103~", [] { return new TStockLeaseForm(); }},
    {"Lend", "stocklend", "3074", "BtnQueryMarket", "出借明细查询", "0~101~0~~20240103~20240103~",
     "0~~0~~20240103~20240103~", [] { return new TStockLeaseMForm(); }},
};

class MoreQueries : public QueryFixture<::testing::TestWithParam<Member>> {
 protected:
  const Member& M() const { return GetParam(); }
  bool Is(const char* name) const { return AnsiString(M().name) == name; }
  TPagedQueryForm& Open() {
    w.reset(M().create());
    return *w;
  }
  // n rows of the user's participant on the server's day.
  void Rows(int n, const std::function<void(int, std::map<std::string, AnsiString>&)>& f = {}) {
    TableRows(M().table, n,
              {{"IFQ_DATE", "20240103"}, {"RFQ_DATE", "20240103"}, {"DATE", "20240103"}, {"BOND_ID", "019001"},
               {"BONDID", "019001"}, {"BUY_COMPANYID", "101"}, {"PARTICIPANT", "101"}, {"STATUS", "1"},
               {"ACCOUNTID", "A101000001"}},
              [&](int i, std::map<std::string, AnsiString>& v) {
                v["ORDERNO"] = std::to_string(100 + i);
                v["NO_RFQ"] = std::to_string(i);
                if (f) f(i, v);
              });
  }
  AnsiString Request() { return LastCmd().substr(4); }
};

// Caption, the request of each sender for both kinds of user, and pages for 0, 30, 31 and 61.
TEST_P(MoreQueries, RequestsAndPages) {
  for (const char* role : {"Z", "M"}) {
    SCOPED_TRACE(role);
    if (AnsiString(role) == "M") StartAsMarketMaker();
    const AnsiString conditions = AnsiString(role) == "M" ? M().requestM : M().requestZ;
    struct Case {
      int rows, pages;
    } cases[] = {{0, 0}, {30, 1}, {31, 2}, {61, 3}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.rows);
      // The RFQs are those of the user's own participant.
      Rows(c.rows, [&](int, std::map<std::string, AnsiString>& v) {
        if (Is("Rfq") && AnsiString(role) == "M") v["PARTICIPANT"] = "102";
      });
      ScopedMessageRecorder boxes;
      TPagedQueryForm& f = Open();
      EXPECT_EQ(f.Caption(), M().caption);
      Click(M().queryButton);
      EXPECT_EQ(LastCmd(), M().command + AnsiString("1~30~") + conditions);
      EXPECT_EQ(Caption(f.Paging->RecordsCount), "查询到" + std::to_string(c.rows) + "条记录");
      EXPECT_EQ(Caption(f.Paging->LabelPage), "第1页/共" + std::to_string(c.pages) + "页");
      EXPECT_EQ(f.Grid->ShownCount, std::min(c.rows, 30));
      EXPECT_EQ(f.Paging->BtnNextPage->isEnabled(), c.pages > 1);
      if (c.pages > 1) {
        Click("BtnNextPage");
        EXPECT_EQ(LastCmd(), M().command + AnsiString("2~30~") + conditions);
        EXPECT_TRUE(f.Paging->BtnLastPage->isEnabled());
      }
      EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{});
    }
  }
}

// The go-to checks of the family, and the page count raised to 1 after an empty reply. The
// pledge-storage query gives a page that is no whole number its own message, and only that and
// the range put the focus into the page number.
TEST_P(MoreQueries, GotoMessagesAndFocus) {
  Rows(0);
  TPagedQueryForm& f = Open();
  f.show();
  QApplication::setActiveWindow(&f);
  EXPECT_EQ(Caption(f.Paging->RecordsCount), "共查询到0条记录。");
  Click(M().queryButton);
  const bool store = Is("Store");
  const AnsiString noInteger = store ? "页码输入不合法，请重新输入!" : kBadPageNumber;
  struct Case {
    const char* page;
    AnsiString message;
    bool focus;
  } cases[] = {{"x", kBadPageNumber, !store}, {"", kBadPageNumber, !store}, {"12a", noInteger, true},
               {"2", "页码范围在1--1之间，请重新输入！", true}};
  for (const Case& c : cases) {
    ScopedMessageRecorder boxes;
    f.QueryButton->setFocus();
    f.Paging->EdPageNumber->SetText(c.page);
    const size_t sent = sim->TradersRequests().size();
    Click("BtnGoto");
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message}) << c.page;
    EXPECT_EQ(sim->TradersRequests().size(), sent);
    EXPECT_EQ(f.focusWidget() == f.Paging->EdPageNumber, c.focus) << c.page;
  }
  // The RFQ query refuses a page number that is no number for the query button too.
  f.Paging->EdPageNumber->SetText("x");
  ScopedMessageRecorder boxes;
  const size_t sent = sim->TradersRequests().size();
  Click(M().queryButton);
  EXPECT_EQ(sim->TradersRequests().size(), Is("Rfq") ? sent : sent + 1);
  EXPECT_EQ(Texts(boxes), Is("Rfq") ? std::vector<AnsiString>{kBadPageNumber} : std::vector<AnsiString>{});
}

// Where the lock and the checks stand: the pending quotes lock before the checks, the RFQs
// check the trader, then lock, then the date; the pledge storage has no lock and its own
// date message; the holdings check the account before the lock.
TEST_P(MoreQueries, ChecksAndLock) {
  TPagedQueryForm& f = Open();
  struct Case {
    const char* member;
    std::function<void()> input;
    AnsiString message;
    bool counted;
  } cases[] = {
      {"IFQ", [&] { f.Conditions->Edit("TRADER")->SetText("T 1"); }, kBadTrader, true},
      {"IFQ", [&] { f.Conditions->Date("DATE_START")->SetDate(QDate(2024, 1, 4)); }, kBadDateOrder, true},
      {"Rfq", [&] { f.Conditions->Edit("TRADER")->SetText("T-1"); }, kBadTrader, false},
      {"Rfq", [&] { f.Conditions->Date("DATE_START")->SetDate(QDate(2024, 1, 4)); }, kBadDateOrder, true},
      {"Store", [&] { f.Conditions->Date("DATE_START")->SetDate(QDate(2024, 1, 4)); }, "结束日期不能早于起始日期!",
       false},
      {"Holding", [&] { f.Conditions->Edit("ACCOUNT")->SetText("A10100000"); }, "请输入10位账户号码!", false},
      {"Holding", [&] { f.Conditions->Edit("ACCOUNT")->SetText("A1010000011"); }, "请输入10位账户号码!", false},
      {"Borrow", [&] { f.Conditions->Date("DATE_START")->SetDate(QDate(2024, 1, 4)); }, kBadDateOrder, false},
      {"Lend", [&] { f.Conditions->Date("DATE_START")->SetDate(QDate(2024, 1, 4)); }, kBadDateOrder, false},
  };
  for (const Case& c : cases) {
    if (!Is(c.member)) continue;
    ASSERT_TRUE(traderinput::Click(f.ResetButton));
    c.input();
    ScopedMessageRecorder boxes;
    const int before = f.Throttle.Count();
    const size_t sent = sim->TradersRequests().size();
    Click(M().queryButton);
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message});
    EXPECT_EQ(sim->TradersRequests().size(), sent);
    EXPECT_EQ(f.Throttle.Count(), c.counted ? before + 1 : before) << c.message;
  }
  // At the lock's limit a query is refused, except by the pledge storage that has none.
  ASSERT_TRUE(traderinput::Click(f.ResetButton));
  if (Is("Holding")) f.Conditions->Edit("ACCOUNT")->SetText("A101000001");
  for (int i = 0; i < 5000; ++i) f.Throttle.TickAt(QueryThrottle::NowDays());
  ScopedMessageRecorder boxes;
  const size_t sent = sim->TradersRequests().size();
  Click(M().queryButton);
  EXPECT_EQ(Texts(boxes), Is("Store") ? std::vector<AnsiString>{} : std::vector<AnsiString>{kQueryTooFast});
  EXPECT_EQ(sim->TradersRequests().size(), Is("Store") ? sent + 1 : sent);
}

// Two participants of one name send their own IDs (the members with a participant choice).
TEST_P(MoreQueries, ParticipantsOfOneNameSendTheirOwnIds) {
  if (Is("Rfq")) GTEST_SKIP() << "no participant choice";
  StartAsMarketMaker();
  kit->participants = "107~同名证券~M^105~同名证券~N";
  TPagedQueryForm& f = Open();
  TbsSkinComboBox* names = f.Conditions->Combo(Is("IFQ") ? "ID_COMPANY" : "NAME_COMPANY");
  ASSERT_EQ(names->Items.Strings(), (std::vector<AnsiString>{"全部债券交易参与人", "[105]同名证券", "[107]同名证券"}));
  for (int i : {1, 2}) {
    ASSERT_TRUE(ChooseWithKeys(names, i));
    Click(M().queryButton);
    EXPECT_EQ(mox::StockString(LastCmd()).Item(4), i == 1 ? "105" : "107");
  }
  for (const auto& b : (*quiet)->Boxes()) ADD_FAILURE() << b.text;
}

// The codes each member translates, and the rows it keeps apart.
TEST_P(MoreQueries, RecordsTranslated) {
  Rows(4, [](int i, std::map<std::string, AnsiString>& v) {
    v["STATUS"] = i == 3 ? "9" : "2";
    v["DIR"] = i == 0 ? "B" : i == 1 ? "S" : "X";
    v["DIRECTION"] = "B";
    v["ABSTGPLACE"] = i == 0 ? "1" : "2";
    v["ABSSPEED"] = "0";
    v["ABSSETTLEDATE"] = "20240104";
    v["ORDERNO"] = std::to_string(200 - i);  // the pledge storage's grid is keyed by it
  });
  TPagedQueryForm& f = Open();
  Click(M().queryButton);
  ASSERT_EQ(f.Grid->ShownCount, 4);
  if (Is("IFQ")) {
    EXPECT_EQ(Cell("STATUS", 1), BaseData().GetCaption("ORDER_STATUS", "2", "?"));
    EXPECT_EQ(Cell("STATUS", 4), "有效");  // no such code: the table's default
    EXPECT_EQ(Cell("BOND_TYPE", 1), "");
  } else if (Is("Rfq")) {
    EXPECT_EQ(Cell("STATUS", 1), BaseData().GetCaption("RFQ_STATUS", "2", "?"));
    EXPECT_EQ(Cell("DIRECTION", 1), BaseData().GetCaption("QUOTE_DIRECTION", "B", "?"));
    EXPECT_EQ(Cell("ABSSPEED", 1), "");
    EXPECT_EQ(Cell("ABSSETTLEDATE", 1), "");
    EXPECT_EQ(Cell("ABSSPEED", 2), "T+0");
    EXPECT_EQ(Cell("ABSSETTLEDATE", 2), "2024-01-04");
  } else if (Is("Store")) {
    EXPECT_EQ(Cell("ORDERNO", 4), "200");
    EXPECT_EQ(Cell("DIR", 4), "出库");
    EXPECT_EQ(Cell("DIR", 3), "入库");
    EXPECT_EQ(Cell("DIR", 1), "X");
  }
  if (!Is("Store")) { EXPECT_EQ(Cell("SEQUENCENO", 4), "3"); }
}

INSTANTIATE_TEST_SUITE_P(Members, MoreQueries, ::testing::ValuesIn(kMembers),
                         [](const auto& info) { return std::string(info.param.name); });

using SingleQuery = QueryFixture<::testing::Test>;

// The holdings: the security codes of both lists without 04, 05 and 10; the hidden
// conditions; the prompt sends an empty account; no security information.
TEST_F(SingleQuery, HoldingsConditions) {
  InitData.InitPart11() = "122001~电力~03~N^055001~同业~05~N^200001~次级~02~Y";
  w.reset(new THoldingForm());
  TPagedQueryForm& f = *w;
  EXPECT_EQ(f.Conditions->Combo("BOND_ID")->Items.Strings(),
            (std::vector<AnsiString>{"全部证券", "019001", "122001", "122001", "200001"}));
  for (const char* hidden : {"TYPE_COMPANY", "BOND_TYPE", "DATE", "NAME_COMPANY"})
    EXPECT_FALSE(f.Conditions->Control(hidden)->isVisibleTo(&f)) << hidden;
  EXPECT_EQ(f.Conditions->Edit("ACCOUNT")->Text(), kQueryPrompt);
  f.Conditions->Combo("BOND_ID")->SetItemIndex(2);
  Click("BtnQueryMarket");
  EXPECT_EQ(LastCmd(), "30061~30~0~101~0~122001~~20240103~");
  f.Conditions->Edit("ACCOUNT")->SetText(" A101000001 ");
  Click("BtnQueryMarket");
  EXPECT_EQ(LastCmd(), "30061~30~0~101~0~122001~A101000001~20240103~");
  PointAt("BOND_ID", 1);  // the holdings offer no security information
  EXPECT_FALSE(f.PopupOffered());
  StartAsMarketMaker();
  w.reset(new THoldingForm());
  EXPECT_TRUE(w->Conditions->Control("NAME_COMPANY")->isVisibleTo(w.get()));
  EXPECT_FALSE(w->Conditions->Control("TYPE_COMPANY")->isVisibleTo(w.get()));
  for (const auto& b : (*quiet)->Boxes()) ADD_FAILURE() << b.text;
}

// Enter moves on: the participant of the pending quotes and the security fields of the RFQs
// to the start date.
TEST_F(SingleQuery, EnterMovesToTheStartDate) {
  struct Case {
    std::function<TPagedQueryForm*()> create;
    const char* field;
  } cases[] = {{[] { return new TIFQQueryForm(); }, "ID_COMPANY"},
               {[] { return new TRfqQueryForm(); }, "BOND_ID"},
               {[] { return new TRfqQueryForm(); }, "BOND_TYPE"}};
  for (const Case& c : cases) {
    w.reset(c.create());
    w->show();
    QApplication::setActiveWindow(w.get());
    TbsSkinComboBox* box = w->Conditions->Combo(c.field);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), w->Conditions->Date("DATE_START")) << c.field;
  }
  // Securities of product 04 are offered in both, 05 and 10 in neither.
  EXPECT_EQ(w->Conditions->Combo("BOND_ID")->Items.Strings(),
            (std::vector<AnsiString>{"全部证券", "019001", "033001", "122001"}));
}

// The pledge storage offers the security information over the name column only, asking for
// the record's BONDID; its export leaves the page as it was.
TEST_F(SingleQuery, PledgeStorageInformationAndExport) {
  TableRows("pledgestore", 5001, {{"DATE", "20240103"}, {"BOND_NAME", "国债"}, {"PARTICIPANT", "101"}},
            [](int i, std::map<std::string, AnsiString>& v) {
              v["ORDERNO"] = std::to_string(i);
              v["BONDID"] = i % 2 ? "019002" : "019001";
            });
  sim->RegisterCommand("3043", [](exsim::Call& c) { return exsim::Reply::Text("info " + c.command.substr(4)); });
  w.reset(new TStoreQueryForm());
  TPagedQueryForm& f = *w;
  Click("btQuery");
  TXMLGrid* grid = GridOf(f);
  // The pop-up hangs on the security name; the code is the one of the row under the pointer,
  // not of the row chosen before.
  gridinput::ContextMenuAt(grid, ColumnOf("BONDID"), 1);
  EXPECT_FALSE(f.PopupMenu1->isVisible());
  gridinput::ClickRow(grid, 1);
  const AnsiString pointed = Cell("BONDID", 2);
  ASSERT_NE(pointed, Cell("BONDID", 1));
  AnsiString shown;
  RegisterSecurityInfoWindow([] { return new QWidget; }, [&](QWidget*, const AnsiString& reply) { shown = reply; });
  gridinput::ContextMenuAt(grid, ColumnOf("BOND_NAME"), 2);
  EXPECT_TRUE(f.PopupMenu1->isVisible());
  EXPECT_EQ(f.I1->text(), QStringLiteral(u"证券信息"));
  EXPECT_TRUE(popupchoice::ClickItem(f.I1));
  f.PopupMenu1->hide();
  EXPECT_EQ(shown, "info " + pointed);
  delete WindowManager->GetWindow(kSecurityInfoKey);
  RegisterSecurityInfoWindow({}, {});

  QTemporaryDir dir;
  TFileOpener old = SetFileOpener([](const AnsiString&) {});
  auto* dialog = new PresetDialog;
  dialog->answer = ToGbk(dir.path()) + "/store";
  f.SaveDialog1.reset(dialog);
  ScopedMessageRecorder boxes;
  Click("BtnExport");
  SetFileOpener(old);
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"导出成功!"});
  EXPECT_EQ(Caption(f.Paging->LabelPage), "第1页/共167页");
  const AnsiString csv = ReadWholeFile(dir.filePath(QStringLiteral("store.csv")).toStdString());
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 5002);
}

}  // namespace
