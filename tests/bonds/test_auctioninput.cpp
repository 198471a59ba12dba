// The auction reservation entry (1254, account name 3192) through its window, brought up by the
// 新增 of the reservation manager opened from the menu of a logged-in terminal.
#include <gtest/gtest.h>

#include <QDate>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "BaseData.h"
#include "bond_terminal.h"
#include "frmAuctionInput.h"
#include "frmAuctionManageNext.h"
#include "trader_input.h"

namespace {

class AuctionInput : public BondTerminalTest {
 protected:
  // The scenario's 122001 settles one way only (item 17 of the security list "Y"), as the
  // scenario copy states it in the security list and in the initial data's part 11.
  void Configure(exsim::Options& o) override {
    BondTerminalTest::Configure(o);
    RestateSecurity("122001", 17, "Y");
  }
  void SetUp() override {
    BondTerminalTest::SetUp();
    LogIn("zuser", "zpass");
  }
  TAuctionInputForm* OpenEntry() {
    auto* list = Open<TAuctionManageNext>("AUCTIONNEXT");
    if (!list || !Press(list, "btnNew")) return nullptr;
    return Window<TAuctionInputForm>(TAuctionInputForm::Key);
  }
  // A day of the exchange's calendar after the trading day (yyyy-MM-dd).
  std::string DayAfter(int days) const {
    return QDate::fromString(QString::fromStdString(Day()), u"yyyyMMdd").addDays(days).toString(Qt::ISODate).toStdString();
  }
  void FillValid(TAuctionInputForm* w) {
    Choose(w->BONDID, "019001");
    Type(w->PRICE, "99.5");
    Type(w->QTY, "1000");
    Type(w->ACCOUNT, "A101000001");
    Type(w->FIRMID, "11001");
    if (!w->Sale->Checked()) QTest::mouseClick(w->Sale, Qt::LeftButton, {}, QPoint(6, w->Sale->height() / 2));
    TypeDay(w->SETTLEDATE, DayAfter(1));
  }
};

// Only securities of status N or S of the products 01, 03, 06, 21 are offered, sorted; a bond
// settled one way locks the settlement mode on the first caption, another unlocks the second.
// The single-winner way is the one shown; the others and the least quantity stay hidden.
TEST_F(AuctionInput, OfferedBondsAndSettlement) {
  TAuctionInputForm* f = OpenEntry();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Caption(), "竞买新增");
  std::vector<AnsiString> offered;
  for (const auto& s : sim->scenario().securities)
    if ((s[4] == "N" || s[4] == "S") && (s[2] == "01" || s[2] == "03" || s[2] == "06" || s[2] == "21"))
      offered.push_back(s[0] + "  " + s[1]);
  std::sort(offered.begin(), offered.end());
  EXPECT_EQ(f->BONDID->Items.Strings(), offered);
  EXPECT_FALSE(f->settleMode->isEnabled());
  Choose(f->BONDID, "122001");
  EXPECT_EQ(f->edtNBondName->Text(), "24电力01");
  EXPECT_EQ(f->settleMode->ItemIndex(), 0);
  EXPECT_FALSE(f->settleMode->isEnabled());
  Choose(f->BONDID, "019001");
  EXPECT_EQ(f->settleMode->ItemIndex(), 1);
  EXPECT_TRUE(f->settleMode->isEnabled());
  EXPECT_TRUE(f->Sale->isVisibleTo(f));
  EXPECT_FALSE(f->Holland->isVisibleTo(f));
  EXPECT_FALSE(f->America->isVisibleTo(f));
  EXPECT_FALSE(f->minQTY->isVisibleTo(f));
}

// The checks in their order, each typed over a valid entry; nothing is sent on a refusal.
TEST_F(AuctionInput, ChecksInTheirOrder) {
  using F = TAuctionInputForm;
  struct Case {
    std::function<void(F*)> spoil;
    const char* message;
  } cases[] = {
      {[](F* f) { Type(f->QTY, ""); }, "请输入数量！"},
      {[](F* f) { Type(f->PRICE, " "); }, "请输入底价！"},
      {[](F* f) { Type(f->ACCOUNT, ""); }, "请输入证券账户！"},
      {[](F* f) { Type(f->FIRMID, ""); }, "交易单元号不能为空！"},
      {[](F* f) { Type(f->ACCOUNT, "A10100001"); }, "证券账户长度必须为10位！"},
      {[](F* f) { Type(f->ACCOUNT, "1101000001"); }, "证券账户第一位必须是大写字母！"},
      {[](F* f) { Type(f->ACCOUNT, "A10100000X"); }, "证券账户后9位必须是数字！"},
      {[](F* f) { Type(f->FIRMID, "1100"); }, "交易单元号长度必须为5位！"},
      {[](F* f) { Type(f->FIRMID, "1100A"); }, "交易单元号必须是数字！"},
      // 单一主体竞标 clicked off: no way chosen
      {[](F* f) { QTest::mouseClick(f->Sale, Qt::LeftButton, {}, QPoint(6, f->Sale->height() / 2)); }, "请选择竞买方式！"},
      {[](F* f) {
         Type(f->BONDID->lineEdit(), "019001");
         if (QWidget* dropped = QApplication::activePopupWidget()) QTest::keyClick(dropped, Qt::Key_Escape);
       },
       "证券代码输入错误,请重新选择！"},
      {[](F* f) { Type(f->PRICE, "9X"); }, "底价9X不是正确的数值！"},
      {[](F* f) { Type(f->PRICE, "0"); }, "底价必须是在0-1000之间！"},
      {[](F* f) { Type(f->PRICE, "1000"); }, "底价必须是在0-1000之间！"},
      {[](F* f) { Type(f->PRICE, "12.3456"); }, "底价大于零,并且小数点后最多为3位小数！"},
      {[](F* f) { Type(f->QTY, "1.5"); }, "数量1.5不是正确的数值！"},
      {[](F* f) { Type(f->QTY, "10000001"); }, "数量必须大于0且不大于1000万！"},
  };
  TAuctionInputForm* w = OpenEntry();
  ASSERT_NE(w, nullptr);
  {
    // A fresh entry has no security chosen.
    Type(w->PRICE, "99.5");
    Type(w->QTY, "1000");
    ScopedMessageRecorder boxes;
    EXPECT_TRUE(traderinput::Click(w->btn_commit));
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"请选择证券代码！"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    FillValid(w);
    c.spoil(w);
    ScopedMessageRecorder boxes;
    EXPECT_TRUE(traderinput::Click(w->btn_commit));
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message});
    EXPECT_TRUE(sim->RequestsOf("1254").empty());
  }
  // The trading day itself is no day to reserve for.
  FillValid(w);
  TypeDay(w->SETTLEDATE, DayAfter(0));
  ScopedMessageRecorder boxes;
  EXPECT_TRUE(traderinput::Click(w->btn_commit));
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"预约日期不能小于或等于当前交易日！"});
  EXPECT_TRUE(sim->RequestsOf("1254").empty());
}

// The reservation's fields (way 1: no least quantity); an empty reply brings up the
// reservation list loaded again with the new reservation.
TEST_F(AuctionInput, ReservationAndTheList) {
  TAuctionInputForm* f = OpenEntry();
  ASSERT_NE(f, nullptr);
  FillValid(f);
  Type(f->QTY, "10000000");
  QTest::mouseClick(f->IsNicked, Qt::LeftButton, {}, QPoint(6, f->IsNicked->height() / 2));
  ASSERT_TRUE(f->IsNicked->Checked());
  const AnsiString mode = BaseData().GetCodeOfCaption("PAIR_SETTLEMODE", f->settleMode->Items[1], "");
  const size_t loads = sim->RequestsOf("32001101").size();
  EXPECT_EQ(Commit(f), std::vector<AnsiString>{"预约成功！"});
  ASSERT_EQ(sim->RequestsOf("1254").size(), 1u);
  const AnsiString day = ToGbk(QString::fromStdString(DayAfter(1)).remove(u'-'));
  EXPECT_EQ(sim->RequestsOf("1254").back().msg, "019001~" + day + "~99.5~~10000000~S~A101000001~11001~1~Y~Y~~" + mode);
  EXPECT_EQ(sim->RequestsOf("32001101").size(), loads + 1);
  auto* list = Window<TAuctionManageNext>("AUCTIONNEXT");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Grid->ShownCount, 3);  // the scenario's two of 101 and the new one
  int row = -1;
  for (int r = list->Grid->FirstDataRow; r < list->Grid->RowCount(); ++r)
    if (Field(list->Grid, r, "VOLUMN") == "10000000") row = r;
  ASSERT_GE(row, 0);
  EXPECT_EQ(Shown(list->Grid, "BONDID", row), "019001");
  EXPECT_EQ(Shown(list->Grid, "WAY", row), "单一主体中标");
  EXPECT_EQ(Shown(list->Grid, "ACCOUNTID", row), "A101000001");
  EXPECT_EQ(Shown(list->Grid, "NICKED", row), "是");
  EXPECT_EQ(Shown(list->Grid, "ISAUTO", row), "是");
}

// The exchange answering a reservation with a text: only the success box, no list brought up.
class AuctionInputAnsweredWithText : public AuctionInput {
 protected:
  void SetUp() override {
    AuctionInput::SetUp();
    sim->RegisterCommand("1254", [](exsim::Call&) { return exsim::Reply::Text("accepted"); }, "QuoteServlet");
  }
};

TEST_F(AuctionInputAnsweredWithText, OnlyTheSuccessBox) {
  TAuctionInputForm* f = OpenEntry();
  ASSERT_NE(f, nullptr);
  Window<TAuctionManageNext>("AUCTIONNEXT")->close();  // with its close box, the trader leaving the list behind
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(Window<TAuctionManageNext>("AUCTIONNEXT"), nullptr);
  FillValid(f);
  EXPECT_EQ(Commit(f), std::vector<AnsiString>{"预约成功！"});
  EXPECT_EQ(sim->RequestsOf("1254").size(), 1u);
  EXPECT_EQ(Window<TAuctionManageNext>("AUCTIONNEXT"), nullptr);
}

// The account name is asked for a 10-character account only; a refused account leaves the
// name as it was.
TEST_F(AuctionInput, AccountNameLookup) {
  TAuctionInputForm* f = OpenEntry();
  ASSERT_NE(f, nullptr);
  Type(f->ACCOUNT, "A10100000");
  ASSERT_TRUE(traderinput::Click(f->bsSkinButton1));
  EXPECT_TRUE(sim->RequestsStartingWith("3192").empty());
  Type(f->ACCOUNT, "A101000002");
  ASSERT_TRUE(traderinput::Click(f->bsSkinButton1));
  EXPECT_EQ(LastSent("3192"), "3192A101000002");
  EXPECT_EQ(f->NAME->Text(), "东方&<资管>计划");
  Type(f->ACCOUNT, "B102000001");
  ScopedMessageRecorder boxes;
  ASSERT_TRUE(traderinput::Click(f->bsSkinButton1));
  EXPECT_EQ(LastSent("3192"), "3192B102000001");
  EXPECT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_EQ(f->NAME->Text(), "东方&<资管>计划");
}

}  // namespace
