// The auction reservation entry (1254, account name 3192) through its window, against the
// exchange simulator.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "BaseData.h"
#include "HttpParameter.h"
#include "WindowManager.h"
#include "bonds_fixture.h"
#include "frmAuctionInput.h"
#include "frmAuctionManageNext.h"
#include "trader_input.h"

namespace {

const char kSecurities[] =
    "122001~24电力01~03~N~N~~~~~~~~~~~~Y^019001~24国债01~01~Y~S^210001~资产~21~N~S^130001~地方~02~N~N^"
    "060001~企业~06~N~P";

class AuctionInput : public BondWindowTest {
 protected:
  void SetUp() override {
    BondWindowTest::SetUp();
    InitData.BondList() = kSecurities;
    InitData.InitPart14() = "2024-01-02~2024-01-03";
  }
  void Close() override {
    w.reset();
    if (WindowManager) delete WindowManager->GetWindow(TAuctionManageNext::Key);
  }
  TAuctionInputForm& Open() {
    w = std::make_unique<TAuctionInputForm>();
    w->show();
    return *w;
  }
  void FillValid() {
    w->BONDID->SetItemIndex(w->BONDID->Items.IndexOf("019001  24国债01"));
    w->PRICE->SetText("99.5");
    w->QTY->SetText("1000");
    w->ACCOUNT->SetText("A101000001");
    w->FIRMID->SetText("11001");
    w->SETTLEDATE->SetDate(QDate(2024, 1, 3));
  }
  std::unique_ptr<TAuctionInputForm> w;
};

// Only securities of status N or S of the products 01, 03, 06, 21 are offered, sorted; a bond
// settled one way locks the settlement mode on the first caption, another unlocks the second.
TEST_F(AuctionInput, OfferedBondsAndSettlement) {
  TAuctionInputForm& f = Open();
  EXPECT_EQ(f.Caption(), "竞买新增");
  EXPECT_EQ(f.BONDID->Items.Strings(), (std::vector<AnsiString>{"019001  24国债01", "122001  24电力01", "210001  资产"}));
  EXPECT_FALSE(f.settleMode->isEnabled());
  EXPECT_EQ(f.settleMode->ItemIndex(), -1);
  f.BONDID->SetItemIndex(f.BONDID->Items.IndexOf("122001  24电力01"));
  EXPECT_EQ(f.edtNBondName->Text(), "24电力01");
  EXPECT_EQ(f.settleMode->ItemIndex(), 0);
  EXPECT_FALSE(f.settleMode->isEnabled());
  f.BONDID->SetItemIndex(f.BONDID->Items.IndexOf("019001  24国债01"));
  EXPECT_EQ(f.settleMode->ItemIndex(), 1);
  EXPECT_TRUE(f.settleMode->isEnabled());
  EXPECT_FALSE(f.Holland->isVisibleTo(&f));
  EXPECT_FALSE(f.minQTY->isVisibleTo(&f));
}

// The checks in their order; nothing is sent on a refusal.
TEST_F(AuctionInput, ChecksInTheirOrder) {
  struct Case {
    std::function<void(TAuctionInputForm&)> spoil;
    const char* message;
  } cases[] = {
      {[](TAuctionInputForm& f) { f.BONDID->SetItemIndex(-1); }, "请选择证券代码！"},
      {[](TAuctionInputForm& f) { f.QTY->SetText(""); }, "请输入数量！"},
      {[](TAuctionInputForm& f) { f.PRICE->SetText(" "); }, "请输入底价！"},
      {[](TAuctionInputForm& f) { f.ACCOUNT->SetText(""); }, "请输入证券账户！"},
      {[](TAuctionInputForm& f) { f.FIRMID->SetText(""); }, "交易单元号不能为空！"},
      {[](TAuctionInputForm& f) { f.ACCOUNT->SetText("A10100001"); }, "证券账户长度必须为10位！"},
      {[](TAuctionInputForm& f) { f.ACCOUNT->SetText("1101000001"); }, "证券账户第一位必须是大写字母！"},
      {[](TAuctionInputForm& f) { f.ACCOUNT->SetText("A10100000X"); }, "证券账户后9位必须是数字！"},
      {[](TAuctionInputForm& f) { f.FIRMID->SetText("1100"); }, "交易单元号长度必须为5位！"},
      {[](TAuctionInputForm& f) { f.FIRMID->SetText("1100A"); }, "交易单元号必须是数字！"},
      {[](TAuctionInputForm& f) { f.Sale->SetChecked(false); }, "请选择竞买方式！"},
      {[](TAuctionInputForm& f) { f.BONDID->SetText("019001"); }, "证券代码输入错误,请重新选择！"},
      {[](TAuctionInputForm& f) { f.PRICE->SetText("9X"); }, "底价9X不是正确的数值！"},
      {[](TAuctionInputForm& f) { f.PRICE->SetText("0"); }, "底价必须是在0-1000之间！"},
      {[](TAuctionInputForm& f) { f.PRICE->SetText("1000"); }, "底价必须是在0-1000之间！"},
      {[](TAuctionInputForm& f) { f.PRICE->SetText("12.3456"); }, "底价大于零,并且小数点后最多为3位小数！"},
      {[](TAuctionInputForm& f) { f.Holland->SetChecked(true); }, "请输入最低成交量！"},
      {[](TAuctionInputForm& f) {
         f.America->SetChecked(true);
         f.minQTY->SetText("10000000");
       },
       "最低成交量必须是在0-1000万之间！"},
      {[](TAuctionInputForm& f) { f.QTY->SetText("1.5"); }, "数量1.5不是正确的数值！"},
      {[](TAuctionInputForm& f) {
         f.Holland->SetChecked(true);
         f.minQTY->SetText("2000");
       },
       "数量不得小于最低成交量！"},
      {[](TAuctionInputForm& f) { f.QTY->SetText("10000001"); }, "数量必须大于0且不大于1000万！"},
      {[](TAuctionInputForm& f) { f.SETTLEDATE->SetDate(QDate(2024, 1, 2)); }, "预约日期不能小于或等于当前交易日！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Open();
    FillValid();
    c.spoil(*w);
    ScopedMessageRecorder boxes;
    const size_t before = sim->Requests().size();
    EXPECT_TRUE(traderinput::Click(w->btn_commit));
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message});
    EXPECT_EQ(sim->Requests().size(), before);
  }
}

// The reservation's fields (way 1: no least quantity); an empty reply brings up the
// reservation list loaded again, another reply only the success box.
TEST_F(AuctionInput, ReservationAndTheList) {
  TAuctionInputForm& f = Open();
  FillValid();
  f.QTY->SetText("10000000");
  f.IsNicked->SetChecked(true);
  ScopedMessageRecorder boxes;
  const size_t before = sim->Requests().size();
  EXPECT_TRUE(traderinput::Click(f.btn_commit));
  std::vector<exsim::Request> reqs = sim->Requests();
  ASSERT_GT(reqs.size(), before);
  EXPECT_EQ(reqs[before].cmd, "1254");
  const AnsiString mode = BaseData().GetCodeOfCaption("PAIR_SETTLEMODE", f.settleMode->Items[1], "");
  EXPECT_EQ(reqs[before].msg, "019001~20240103~99.5~~10000000~S~A101000001~11001~1~Y~Y~~" + mode);
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"预约成功！"});
  EXPECT_EQ(reqs.back().cmd, "3200" + AnsiString("1") + trader->participant);
  auto* list = qobject_cast<TAuctionManageNext*>(WindowManager->GetWindow(TAuctionManageNext::Key));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Grid->ShownCount, 3);
  delete list;

  sim->RegisterCommand("1254", [](exsim::Call&) { return exsim::Reply::Text("accepted"); }, "QuoteServlet");
  TAuctionInputForm& again = Open();
  FillValid();
  ScopedMessageRecorder second;
  EXPECT_TRUE(traderinput::Click(again.btn_commit));
  EXPECT_EQ(Texts(second), std::vector<AnsiString>{"预约成功！"});
  EXPECT_EQ(WindowManager->GetWindow(TAuctionManageNext::Key), nullptr);
}

// The account name is asked for a 10-character account only; a refused account leaves the
// name as it was.
TEST_F(AuctionInput, AccountNameLookup) {
  TAuctionInputForm& f = Open();
  f.ACCOUNT->SetText("A10100000");
  const size_t before = sim->Requests().size();
  EXPECT_TRUE(traderinput::Click(f.bsSkinButton1));
  EXPECT_EQ(sim->Requests().size(), before);
  f.ACCOUNT->SetText("A101000002");
  EXPECT_TRUE(traderinput::Click(f.bsSkinButton1));
  EXPECT_EQ(LastCmd(), "3192A101000002");
  EXPECT_EQ(f.NAME->Text(), "东方&<资管>计划");
  f.ACCOUNT->SetText("B102000001");
  ScopedMessageRecorder boxes;
  EXPECT_TRUE(traderinput::Click(f.bsSkinButton1));
  EXPECT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_EQ(f.NAME->Text(), "东方&<资管>计划");
}

}  // namespace
