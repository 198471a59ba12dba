// The same-day auction manager (3207, 3200 "0", cancel 1257) and the declaration entry filled
// from a reservation (1256), through their windows, against the exchange simulator.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "BaseData.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "bonds_fixture.h"
#include "frmAuctionInputModify.h"
#include "frmAuctionManage.h"
#include "trader_input.h"

namespace {

class AuctionManage : public BondWindowTest {
 protected:
  AuctionManage() { onTradingDay = true; }
  void SetUp() override {
    BondWindowTest::SetUp();
    InitData.BondList() = "122001~24电力01~03~N~N~~~~~~~~~~~~Y^019001~24国债01~01~Y~S";
  }
  void Close() override {
    if (!WindowManager) return;
    for (const char* key : {TAuctionManage::Key, TAuctionInputModify::Key}) delete WindowManager->GetWindow(key);
  }
  TAuctionManage* Open() {
    return qobject_cast<TAuctionManage*>(
        OpenOrActivateWindow(TAuctionManage::Key, [] { return static_cast<QWidget*>(new TAuctionManage()); }));
  }
};

// Made, it loads both lists of the participant with their captions; 撤销 asks and cancels the
// selected declaration by security, number and day, its row going at once.
TEST_F(AuctionManage, ListsAndCancel) {
  TAuctionManage* w = Open();
  ASSERT_NE(w, nullptr);
  std::vector<exsim::Request> reqs = sim->Requests();
  ASSERT_GE(reqs.size(), 2u);
  EXPECT_EQ(reqs[reqs.size() - 2].cmd, "3207101");
  EXPECT_EQ(reqs.back().cmd, "32000101");
  EXPECT_EQ(w->Grid->ShownCount, 2);
  EXPECT_EQ(w->XMLGrid2->ShownCount, 2);
  EXPECT_EQ(GridCell(w->Grid, "ISAUTO", 1) == "是" || GridCell(w->Grid, "ISAUTO", 1) == "否", true);
  EXPECT_EQ(GridCell(w->XMLGrid2, "WAY", 1), BaseData().GetCaption("AUCTION_WAY", "1", ""));
  ASSERT_TRUE(SelectRow(w->XMLGrid2, "22"));
  {
    ScopedMessageRecorder no(MessageCancel);
    const size_t before = sim->Requests().size();
    EXPECT_TRUE(traderinput::Click(w->TeButton3));
    EXPECT_EQ(sim->Requests().size(), before);
  }
  ScopedMessageRecorder boxes;
  EXPECT_TRUE(traderinput::Click(w->TeButton3));
  EXPECT_EQ(Last().cmd, "1257");
  EXPECT_EQ(Last().msg, "122001~520002~" + Day());
  EXPECT_EQ(Texts(boxes), (std::vector<AnsiString>{"是否要撤销该条数据？", "撤销成功！"}));
  EXPECT_EQ(w->XMLGrid2->ShownCount, 1);
  EXPECT_EQ(sim->GetTable("todaydeclarations").rows.size(), 1u);
}

// 转申报 fills the declaration entry from the selected reservation; its checks; the
// declaration's fields; an empty reply reloads both lists.
TEST_F(AuctionManage, ConvertAndDeclare) {
  TAuctionManage* w = Open();
  ASSERT_TRUE(SelectRow(w->Grid, "12"));
  ClickButton(w, "TeThemeButton1");
  auto* e = qobject_cast<TAuctionInputModify*>(WindowManager->GetWindow(TAuctionInputModify::Key));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->BONDID->Text(), "122001");
  EXPECT_EQ(e->edtNBondName->Text(), "24电力01");
  EXPECT_EQ(e->QTY->Text(), "2000");
  EXPECT_EQ(e->minQTY->Text(), "100");
  EXPECT_TRUE(e->minQTY->isVisibleTo(e));
  EXPECT_EQ(e->settleMode->Text(), BaseData().GetCaption("PAIR_SETTLEMODE", "2", ""));
  EXPECT_FALSE(e->settleMode->isEnabled());  // the bond settles one way only
  struct Case {
    std::function<void(TAuctionInputModify*)> spoil;
    const char* message;
  } cases[] = {
      {[](TAuctionInputModify* f) { f->QTY->SetText(""); }, "请输入数量！"},
      {[](TAuctionInputModify* f) { f->ACCOUNT->SetText("A10100000"); }, "证券账户长度必须为10位！"},
      {[](TAuctionInputModify* f) { f->FIRMID->SetText("1A001"); }, "交易单元号必须是数字！"},
      {[](TAuctionInputModify* f) { f->PRICE->SetText("1000"); }, "底价必须是在0-1000之间！"},
      {[](TAuctionInputModify* f) { f->PRICE->SetText("9.1234"); }, "底价大于零,并且小数点后最多为3位小数！"},
      {[](TAuctionInputModify* f) { f->QTY->SetText("10000001"); }, "数量必须大于0且不大于1000万！"},
      {[](TAuctionInputModify* f) { f->QTY->SetText("AB"); }, "数量AB不是正确的数值！"},
  };
  const AnsiString record = w->Grid->GetCurrentRecord();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    e->LoadRecord(record);
    c.spoil(e);
    ScopedMessageRecorder boxes;
    const size_t before = sim->Requests().size();
    EXPECT_TRUE(traderinput::Click(e->btn_commit));
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message});
    EXPECT_EQ(sim->Requests().size(), before);
  }
  e->LoadRecord(record);
  e->PRICE->SetText("");
  ScopedMessageRecorder boxes;
  const size_t before = sim->Requests().size();
  EXPECT_TRUE(traderinput::Click(e->btn_commit));
  std::vector<exsim::Request> reqs = sim->Requests();
  ASSERT_GE(reqs.size(), before + 3);
  EXPECT_EQ(reqs[before].cmd, "1256");
  EXPECT_EQ(reqs[before].msg, "122001~~2000~A101000002~11002~510002~" + Day() + "~100~2");
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"新增成功！"});
  EXPECT_EQ(reqs.back().cmd, "32000101");
  EXPECT_EQ(w->XMLGrid2->ShownCount, 3);
  // the declared reservation leaves today's reservations; the others stay
  EXPECT_LT(gridinput::RowOfField(w->Grid, "ORDERNO", "510002"), 0);
  EXPECT_GE(gridinput::RowOfField(w->Grid, "ORDERNO", "510001"), 0);
}

// 转申报 without a row and 撤销 on an empty list ask for a selection and send nothing.
TEST_F(AuctionManage, NothingSelected) {
  sim->WithTable("todayreservations", [](exsim::Table* t) { t->rows.clear(); });
  sim->WithTable("todaydeclarations", [](exsim::Table* t) { t->rows.clear(); });
  TAuctionManage* w = Open();
  ScopedMessageRecorder boxes;
  const size_t before = sim->Requests().size();
  ClickButton(w, "TeThemeButton1");
  EXPECT_TRUE(traderinput::Click(w->TeButton3));
  EXPECT_EQ(Texts(boxes), (std::vector<AnsiString>{"请选择一条报价数据！", "请选择一条报价数据！"}));
  EXPECT_EQ(sim->Requests().size(), before);
}

}  // namespace
