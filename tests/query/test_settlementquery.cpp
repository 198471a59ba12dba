// The cash-bond settlement results (3196) through their controls, against the exchange
// simulator: the request of each condition, the account checks, the settlement columns and
// the pages.
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <QKeyEvent>

#include "StockString.h"
#include "frmMutualWayQueryForm.h"
#include "query_fixture.h"

namespace {

class SettlementQuery : public QueryFixture<::testing::Test> {
 protected:
  void SetUp() override {
    QueryFixture::SetUp();
    kit->auctionParticipants = "T10102~李四^T10101~张三^ALL~全部";
  }
  TPagedQueryForm& Open() {
    w.reset(new TMutualWayQueryForm());
    return *w;
  }
  TbsSkinComboBox* Box(const char* name) { return w->Conditions->Combo(name); }
};

// The request as the conditions make it: the kind "0", the own participant, then category,
// code, the day twice, account, trader and counterparty.
TEST_F(SettlementQuery, RequestOfTheConditions) {
  TPagedQueryForm& f = Open();
  EXPECT_EQ(f.Caption(), "现券RTGS交收结果查询");
  EXPECT_EQ(Caption(f.Paging->LabelPage), "第1页/共0页");
  EXPECT_FALSE(f.Paging->BtnLastPage->isEnabled());
  EXPECT_FALSE(f.Paging->BtnNextPage->isEnabled());
  EXPECT_FALSE(f.Conditions->Control("DATE_START")->isVisibleTo(&f));
  EXPECT_EQ(Box("TRADER")->Items.Strings(), (std::vector<AnsiString>{"全部交易员", "[T10101]张三", "[T10102]李四"}));
  EXPECT_EQ(Box("RIVAL")->Items.Strings(),
            (std::vector<AnsiString>{"全部债券交易参与人", "[101]东方证券交易商", "[102]南山银行", "[103]西湖基金"}));
  // Products 04, 05 and 10 are never offered.
  EXPECT_EQ(Box("BOND_ID")->Items.Strings(), (std::vector<AnsiString>{"全部证券", "019001", "122001"}));
  EXPECT_EQ(Box("ACCOUNTID")->Text(), "请输入查询条件");
  Click("BtnQuery");
  EXPECT_EQ(LastCmd(), "31961~30~0~101~0~~20240103~20240103~~~~");
  ASSERT_TRUE(ChooseWithKeys(Box("BOND_TYPE"), 1));  // 基准证券
  EXPECT_EQ(Box("BOND_ID")->Items.Strings(), (std::vector<AnsiString>{"全部证券", "019001"}));
  ASSERT_TRUE(ChooseWithKeys(Box("BOND_ID"), 1));
  ASSERT_TRUE(ChooseWithKeys(Box("TRADER"), 2));
  ASSERT_TRUE(ChooseWithKeys(Box("RIVAL"), 2));
  Box("ACCOUNTID")->SetText("A101000001");
  Click("BtnQuery");
  EXPECT_EQ(LastCmd(), "31961~30~0~101~Y~019001~20240103~20240103~A101000001~T10102~102~");
  for (const auto& b : (*quiet)->Boxes()) ADD_FAILURE() << b.text;
}

// The account: empty, the prompt and "全部账户" send nothing; 10 and 11 bytes go as typed;
// other lengths are refused without a request, the length message with the focus.
TEST_F(SettlementQuery, AccountChecks) {
  TPagedQueryForm& f = Open();
  f.show();
  QApplication::setActiveWindow(&f);
  struct Case {
    const char* account;
    const char* sent;  // nullptr: refused
    AnsiString message;
  } cases[] = {
      {"", "", ""},
      {"请输入查询条件", "", ""},
      {"全部账户", "", ""},
      {"A101000001", "A101000001", ""},
      {"A1010000012", "A1010000012", ""},
      {"A101000001234567", nullptr, "账户输入不合法，请重新输入"},
      {"A10100000123", nullptr, "请输入10或者11位成交账户!"},  // last: the focus stays with the account
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account);
    Box("ACCOUNTID")->SetText(c.account);
    f.QueryButton->setFocus();
    ScopedMessageRecorder boxes;
    const size_t sent = sim->TradersRequests().size();
    Click("BtnQuery");
    if (c.sent) {
      EXPECT_EQ(mox::StockString(LastCmd()).Item(9), c.sent);
      EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{});
    } else {
      EXPECT_EQ(sim->TradersRequests().size(), sent);
      EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message});
    }
    f.Throttle = QueryThrottle();
  }
  EXPECT_EQ(f.focusWidget(), Box("ACCOUNTID"));
  // Enter walks on, from the traders to the query button.
  Box("TRADER")->setFocus();
  QTest::keyClick(Box("TRADER"), Qt::Key_Return);
  EXPECT_EQ(f.focusWidget(), f.QueryButton);
}

// The codes become captions; a deal at the exchange's place shows neither speed nor day; every page
// is numbered from 0; 31 records make two pages; the export leaves the page as it was.
TEST_F(SettlementQuery, ColumnsAndPages) {
  TableRows("rtgsresults", 31,
            {{"DEAL_DATE", "20240103"}, {"PARTICIPANT", "101"}, {"BOND_ID", "019001"}, {"ABSSETTLEDATE", "20240104"}},
            [](int i, std::map<std::string, AnsiString>& v) {
              v["DIR"] = i % 2 ? "B" : "S";
              v["QUOTE_TYPE"] = "2";
              v["ABSTGPLACE"] = i == 0 ? "1" : "2";
              v["ABSSPEED"] = i == 2 ? "" : "0";
              v["ABSPRICE"] = "1";
              v["NO_DEAL"] = std::to_string(1000 + i);
            });
  TPagedQueryForm& f = Open();
  Click("BtnQuery");
  EXPECT_EQ(Caption(f.Paging->LabelPage), "第1页/共2页");
  EXPECT_EQ(Caption(f.Paging->RecordsCount), "查询到31条记录");
  ASSERT_EQ(f.Grid->ShownCount, 30);
  // The grid is sorted by its first column, the deal number: row r is record r - 1.
  EXPECT_EQ(Cell("DIR", 1), "卖出");
  EXPECT_EQ(Cell("DIR", 2), "买入");
  EXPECT_EQ(Cell("QUOTE_TYPE", 1), "匿名点击");
  EXPECT_EQ(Cell("ABSTGPLACE", 1), "中央结算");
  EXPECT_EQ(Cell("ABSSPEED", 1), "");
  EXPECT_EQ(Cell("ABSSETTLEDATE", 1), "");
  EXPECT_EQ(Cell("ABSSPEED", 2), "T+0");
  EXPECT_EQ(Cell("ABSSETTLEDATE", 2), "2024-01-04");
  EXPECT_EQ(Cell("ABSSPEED", 3), "");
  EXPECT_EQ(Cell("ABSSETTLEDATE", 3), "2024-01-04");
  Click("BtnNextPage");
  EXPECT_EQ(mox::StockString(LastCmd()).Item(1), "31962");
  ASSERT_EQ(f.Grid->ShownCount, 1);
  EXPECT_EQ(Cell("SEQUENCENO", 1), "0");
  EXPECT_FALSE(f.Paging->BtnNextPage->isEnabled());
  // The query button starts again at page 1.
  Click("BtnQuery");
  EXPECT_EQ(Caption(f.Paging->LabelPage), "第1页/共2页");
  PointAt("BOND_ID", 1);
  EXPECT_TRUE(f.PopupOffered());
  PointAt("ACCOUNTID", 1);
  EXPECT_FALSE(f.PopupOffered());
}

// The scenario's own trader list (3029 "1001"): traders of the firms, so that a trader chosen
// sends a trader ID the settlement results hold.
class SettlementQueryOfTheScenario : public QueryFixture<::testing::Test> {};

TEST_F(SettlementQueryOfTheScenario, TheTraderListHoldsTraders) {
  w.reset(new TMutualWayQueryForm());
  TbsSkinComboBox* traders = w->Conditions->Combo("TRADER");
  ASSERT_GT(traders->count(), 2);
  EXPECT_EQ(traders->Items[0], "全部交易员");
  const std::vector<AnsiString> items = traders->Items.Strings();
  EXPECT_NE(std::find(items.begin(), items.end(), "[T10102]李四"), items.end());
  for (size_t i = 1; i < items.size(); ++i) EXPECT_EQ(items[i].substr(0, 2), "[T") << items[i];
  // Whoever the result rows name, a trader of the list finds his own: 张三's gross-settled deals
  // of the exchange's day.
  ServerDateTime = sim->Clock().NowIso();
  w.reset(new TMutualWayQueryForm());
  traders = w->Conditions->Combo("TRADER");
  const int li = static_cast<int>(std::find(items.begin(), items.end(), "[T10101]张三") - items.begin());
  traders->SetItemIndex(li);
  w->Conditions->Combo("BOND_TYPE")->SetItemIndex(0);
  Click("BtnQuery");
  EXPECT_EQ(mox::StockString(LastCmd()).Item(10), "T10101");
  EXPECT_GT(w->Grid->ShownCount, 0);
  for (const auto& b : (*quiet)->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
