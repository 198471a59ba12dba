// The single-winner bid desk (3201 "1", 3202) and bid window (1258, live state 3203 on a
// timer), through their windows, against the exchange simulator.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>

#include "BaseData.h"
#include "HttpParameter.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "wait.h"
#include "bonds_fixture.h"
#include "frmAuctionManageAdd.h"
#include "frmAuctionQuoteManage.h"
#include "trader_input.h"

namespace {

class AuctionQuote : public BondWindowTest {
 protected:
  AuctionQuote() { onTradingDay = true; }
  void SetUp() override {
    BondWindowTest::SetUp();
    InitData.BondList() = "019001~24国债01~01~Y~S";
    TAuctionManageAddForm::IntervalMs = 3600000;  // no poll by the timer unless a test asks
  }
  void Close() override {
    if (!WindowManager) return;
    for (const char* key : {TAuctionQuoteManage::Key, TAuctionManageAddForm::Key}) delete WindowManager->GetWindow(key);
  }
  TAuctionQuoteManage* Open() {
    auto* w = qobject_cast<TAuctionQuoteManage*>(OpenOrActivateWindow(
        TAuctionQuoteManage::Key, [] { return static_cast<QWidget*>(new TAuctionQuoteManage()); }));
    if (w) w->RefreshData();
    return w;
  }
  TAuctionManageAddForm* BidOn(TAuctionQuoteManage* w) {
    EXPECT_TRUE(SelectRow(w->Grid, "41"));
    ClickButton(w, "TeThemeButton1");
    return qobject_cast<TAuctionManageAddForm*>(WindowManager->GetWindow(TAuctionManageAddForm::Key));
  }
  static bool Until(const std::function<bool()>& done) { return testwait::Until(done); }
};

// The desk lists today's single-winner auctions and the own bids; 申报 without a row asks
// for one; the bid window shows the auction and its live state.
TEST_F(AuctionQuote, DeskAndLiveState) {
  TAuctionQuoteManage* w = Open();
  ASSERT_NE(w, nullptr);
  std::vector<exsim::Request> reqs = sim->Requests();
  EXPECT_EQ(reqs[reqs.size() - 2].cmd, "32011");
  EXPECT_EQ(reqs.back().cmd, "3202");
  EXPECT_EQ(w->Grid->ShownCount, 3);  // 102's auction and the participant's own two
  EXPECT_TRUE(w->XMLGrid2->IsEmpty());
  TAuctionManageAddForm* bid = BidOn(w);
  ASSERT_NE(bid, nullptr);
  EXPECT_EQ(LastCmd(), "3203540001~" + Day() + "~");
  EXPECT_EQ(bid->BONDID->Text(), "019001");
  EXPECT_EQ(bid->endPrice->Text(), "100.00");
  EXPECT_EQ(bid->num->Text(), "1");
  EXPECT_EQ(bid->BESTPRICE->Text(), "100.05");
  EXPECT_EQ(bid->XMLGrid2->ShownCount, 1);
  sim->WithTable("marketauctions", [](exsim::Table* t) { t->rows.clear(); });
  w->RefreshData();
  ScopedMessageRecorder boxes;
  ClickButton(w, "TeThemeButton1");
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"请选择一条记录！"});
}

// The bid's checks; its fields; an empty reply refreshes the desk, where the bid now shows.
TEST_F(AuctionQuote, BidChecksAndDeclaration) {
  TAuctionQuoteManage* w = Open();
  TAuctionManageAddForm* bid = BidOn(w);
  ASSERT_NE(bid, nullptr);
  const std::vector<Refusal<TAuctionManageAddForm>> cases = {
      {[](TAuctionManageAddForm* f) { f->QTY->SetText(""); }, "请输入数量！"},
      {[](TAuctionManageAddForm* f) { f->ACCOUNT->SetText(""); }, "请输入证券账户！"},
      {[](TAuctionManageAddForm* f) { f->ACCOUNT->SetText("1101000001"); }, "证券账户第一位必须是大写字母！"},
      {[](TAuctionManageAddForm* f) { f->FIRMID->SetText("1100A"); }, "交易单元号必须是数字！"},
      {[](TAuctionManageAddForm* f) { f->PRICE->SetText("99.999"); }, "价格不得低于底价！"},
      {[](TAuctionManageAddForm* f) { f->PRICE->SetText("100.1234"); }, "价格大于零,并且小数点后最多为3位小数！"},
  };
  const AnsiString record = w->Grid->GetCurrentRecord();
  ExpectRefusals(bid, [&record](TAuctionManageAddForm* f) { LoadBid(f, record); }, cases, false);
  LoadBid(bid, record);
  bid->PRICE->SetText("100.00");  // the floor itself
  bid->IsNicked->SetChecked(true);
  ScopedMessageRecorder boxes;
  const size_t before = sim->Requests().size();
  EXPECT_TRUE(traderinput::Click(bid->btn_commit));
  std::vector<exsim::Request> reqs = sim->Requests();
  ASSERT_GT(reqs.size(), before);
  EXPECT_EQ(reqs[before].cmd, "1258");
  EXPECT_EQ(reqs[before].msg, "019001~B~A101000001~11001~Y~100.00~540001~" + Day());
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"新增成功！"});
  EXPECT_EQ(reqs.back().cmd, "3202");
  EXPECT_EQ(w->XMLGrid2->ShownCount, 1);
}

// On a short timer the window polls on; a failed poll is shown once and the next tick polls
// again.
TEST_F(AuctionQuote, PollsGoOnAfterAFailure) {
  TAuctionManageAddForm::IntervalMs = 30;
  TAuctionQuoteManage* w = Open();
  TAuctionManageAddForm* bid = BidOn(w);
  ASSERT_NE(bid, nullptr);
  auto polls = [&] {
    size_t n = 0;
    for (const auto& r : sim->Requests()) n += r.cmd.rfind("3203", 0) == 0;
    return n;
  };
  ScopedMessageRecorder boxes;
  exsim::Fault down;
  down.kind = exsim::Fault::AppError;
  down.path = "QueryServlet";
  down.text = "E1:down";
  sim->AddFault(down);
  const size_t before = polls();
  ASSERT_TRUE(Until([&] { return polls() >= before + 2; }));
  EXPECT_EQ(boxes->Boxes().size(), 1u);
}

}  // namespace
