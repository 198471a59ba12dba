// The same-day auction manager (3207, 3200 "0", cancel 1257) and the declaration entry filled
// from a reservation (1256), through their windows, opened from the menu of a logged-in terminal.
#include <gtest/gtest.h>

#include <QMessageBox>

#include <functional>

#include "BaseData.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "bond_terminal.h"
#include "frmAuctionInputModify.h"
#include "frmAuctionManage.h"
#include "grid_input.h"
#include "trader_input.h"

namespace {

class AuctionManage : public BondTerminalTest {
 protected:
  TAuctionManage* OpenManager() {
    LogIn("zuser", "zpass");
    return HasFatalFailure() ? nullptr : Open<TAuctionManage>("AUCTION", TAuctionManage::Key);
  }
  // The declaration entry 转申报 brings up on the reservation of that number.
  TAuctionInputModify* Convert(TAuctionManage* w, const char* no) {
    if (!gridinput::ClickKey(w->Grid, no) || !Press(w, "TeThemeButton1")) return nullptr;
    return Window<TAuctionInputModify>(TAuctionInputModify::Key);
  }
};

// Opened, it loads both lists of the participant with their captions; 撤销 asks and cancels the
// selected declaration by security, number and day, its row going at once.
TEST_F(AuctionManage, ListsAndCancel) {
  TAuctionManage* w = OpenManager();
  ASSERT_NE(w, nullptr);
  // the lists' queries name the participant and send the user name alone
  EXPECT_EQ(SentText("3207101"), "zuser");
  EXPECT_EQ(SentText("32000101"), "zuser");
  EXPECT_EQ(w->Grid->ShownCount, 2);
  EXPECT_EQ(w->XMLGrid2->ShownCount, 2);
  EXPECT_EQ(Shown(w->Grid, "ISAUTO", 1) == "是" || Shown(w->Grid, "ISAUTO", 1) == "否", true);
  EXPECT_EQ(Shown(w->XMLGrid2, "WAY", 1), BaseData().GetCaption("AUCTION_WAY", "1", ""));
  ASSERT_TRUE(gridinput::ClickKey(w->XMLGrid2, "22"));
  EXPECT_EQ(PressAnswering(w, "TeButton3", {QMessageBox::Cancel}), std::vector<AnsiString>{"是否要撤销该条数据？"});
  EXPECT_TRUE(sim->RequestsOf("1257").empty());
  EXPECT_EQ(PressAnswering(w, "TeButton3", {QMessageBox::Ok, QMessageBox::Ok}),
            (std::vector<AnsiString>{"是否要撤销该条数据？", "撤销成功！"}));
  ASSERT_EQ(sim->RequestsOf("1257").size(), 1u);
  EXPECT_EQ(sim->RequestsOf("1257").back().msg, "122001~520002~" + Day());
  EXPECT_EQ(w->XMLGrid2->ShownCount, 1);
  EXPECT_EQ(sim->GetTable("todaydeclarations").rows.size(), 1u);
}

// 转申报 fills the declaration entry from the selected reservation; its checks, each on the
// entry as 转申报 brings it up; the declaration's fields; an empty reply reloads both lists.
TEST_F(AuctionManage, ConvertAndDeclare) {
  TAuctionManage* w = OpenManager();
  ASSERT_NE(w, nullptr);
  TAuctionInputModify* e = Convert(w, "12");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->BONDID->Text(), "122001");
  EXPECT_EQ(e->edtNBondName->Text(), "24电力01");
  EXPECT_EQ(e->QTY->Text(), "2000");
  EXPECT_EQ(e->minQTY->Text(), "100");
  EXPECT_TRUE(e->minQTY->isVisibleTo(e));
  EXPECT_EQ(e->settleMode->Text(), BaseData().GetCaption("PAIR_SETTLEMODE", "2", ""));
  EXPECT_TRUE(e->settleMode->isEnabled());  // the scenario's bond settles either way
  struct Case {
    std::function<void(TAuctionInputModify*)> spoil;
    const char* message;
  } cases[] = {
      {[](TAuctionInputModify* f) { Type(f->QTY, ""); }, "请输入数量！"},
      {[](TAuctionInputModify* f) { Type(f->ACCOUNT, "A10100000"); }, "证券账户长度必须为10位！"},
      {[](TAuctionInputModify* f) { Type(f->FIRMID, "1A001"); }, "交易单元号必须是数字！"},
      {[](TAuctionInputModify* f) { Type(f->PRICE, "1000"); }, "底价必须是在0-1000之间！"},
      {[](TAuctionInputModify* f) { Type(f->PRICE, "9.1234"); }, "底价大于零,并且小数点后最多为3位小数！"},
      {[](TAuctionInputModify* f) { Type(f->QTY, "10000001"); }, "数量必须大于0且不大于1000万！"},
      {[](TAuctionInputModify* f) { Type(f->QTY, "AB"); }, "数量AB不是正确的数值！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    e = Convert(w, "12");
    ASSERT_NE(e, nullptr);
    c.spoil(e);
    ScopedMessageRecorder boxes;
    EXPECT_TRUE(traderinput::Click(e->btn_commit));
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message});
    EXPECT_TRUE(sim->RequestsOf("1256").empty());
  }
  e = Convert(w, "12");
  ASSERT_NE(e, nullptr);
  Type(e->PRICE, "");
  const size_t loads = sim->RequestsOf("32000101").size();
  EXPECT_EQ(Commit(e), std::vector<AnsiString>{"新增成功！"});
  ASSERT_EQ(sim->RequestsOf("1256").size(), 1u);
  EXPECT_EQ(sim->RequestsOf("1256").back().msg, "122001~~2000~A101000002~11002~510002~" + Day() + "~100~2");
  EXPECT_EQ(sim->RequestsOf("32000101").size(), loads + 1);
  EXPECT_EQ(w->XMLGrid2->ShownCount, 3);
  // the declared reservation leaves today's reservations; the others stay
  EXPECT_LT(gridinput::RowOfField(w->Grid, "ORDERNO", "510002"), 0);
  EXPECT_GE(gridinput::RowOfField(w->Grid, "ORDERNO", "510001"), 0);
}

// 转申报 without a row and 撤销 on an empty list ask for a selection and send nothing.
TEST_F(AuctionManage, NothingSelected) {
  sim->WithTable("todayreservations", [](exsim::Table* t) { t->rows.clear(); });
  sim->WithTable("todaydeclarations", [](exsim::Table* t) { t->rows.clear(); });
  TAuctionManage* w = OpenManager();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(PressAnswering(w, "TeThemeButton1", {QMessageBox::Ok}), std::vector<AnsiString>{"请选择一条报价数据！"});
  EXPECT_EQ(PressAnswering(w, "TeButton3", {QMessageBox::Ok}), std::vector<AnsiString>{"请选择一条报价数据！"});
  EXPECT_TRUE(sim->RequestsOf("1256").empty());
  EXPECT_TRUE(sim->RequestsOf("1257").empty());
  EXPECT_EQ(Window<TAuctionInputModify>(TAuctionInputModify::Key), nullptr);
}

}  // namespace
