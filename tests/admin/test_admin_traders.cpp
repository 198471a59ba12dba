// The trader list from the menu of the logged-in terminal: the record, the buttons by trader
// type, the type Z filter and the checks of the hand-overs.
#include <QPointer>

#include "Frmtradermanage.h"
#include "admin_terminal.h"
#include "codec.h"
#include "grid_input.h"
#include "scenario_copy.h"
#include "trader_input.h"

namespace {

class TraderList : public AdminTerminalTest {
 protected:
  // The list from the menu (a fresh one: one that stands is closed first).
  TTraderManageForm& Open() {
    if (w) {
      w->close();
      EXPECT_TRUE(Until([] { return WindowManager->GetWindow(TTraderManageForm::Key) == nullptr; }));
    }
    w = AdminTerminalTest::Open<TTraderManageForm>("JYYGL", TTraderManageForm::Key);
    EXPECT_NE(w, nullptr);
    return *w;
  }
  AnsiString Field(const AnsiString& key, const char* field) {
    EXPECT_TRUE(gridinput::ClickKey(w->Grid, key)) << key;
    return GetRootAttribute(w->SelectedRecord(), field, "?");
  }
  bool Shown(const char* button) { return w->Button(button)->isVisible(); }
  QPointer<TTraderManageForm> w;
};

TEST_F(TraderList, AdministratorSeesTheFirmsTradersWithTheirRecord) {
  TTraderManageForm& f = Open();
  EXPECT_EQ(sim->RequestsOf("3010" + me->participant).size(), 1u);  // the firm's traders, asked once
  EXPECT_EQ(f.Grid->ShownCount, 4);
  EXPECT_TRUE(Shown("TeButton1"));
  EXPECT_TRUE(Shown("TeButton3"));
  EXPECT_TRUE(Shown("TeButton2"));
  // Captions of the codes, the digest kept hidden, CERTID untrimmed, markup shown literally.
  EXPECT_EQ(Field("T10104", "QLROLE"), "交易查询员");
  EXPECT_EQ(Field("T10104", "LBCBTRADERSTATUS"), "暂停");
  EXPECT_EQ(Field("T10101", "CERTID"), "CERT10101  ");
  EXPECT_EQ(Field("T10101", "CODE"), exsim::Md5Hex(sim->scenario().FindTrader("zuser")->password));
  EXPECT_EQ(Field("T10101", "MEMBER"), "东方证券交易商");
  EXPECT_EQ(Field("T10101", "ADDRESS"), "上海市东方路1号");
  EXPECT_EQ(Field("T10102", "ADDRESS"), "上海市AB大厦");
  EXPECT_EQ(Field("T10103", "ADDRESS"), "上海市南京路");
  EXPECT_EQ(f.SelectedTraderId, "T10103");
  EXPECT_EQ(f.SelectedName, sim->scenario().FindTrader("wuser")->name);
  EXPECT_EQ(TTraderManageForm::FieldNames().size(), 18u);
  EXPECT_TRUE(Texts().empty());
}

// The buttons stand in a panel on the right of the list, top to bottom in their order.
TEST_F(TraderList, TheButtonsStandTopToBottomRightOfTheList) {
  TTraderManageForm& f = Open();
  const int listRight = f.Grid->mapTo(&f, QPoint(f.Grid->width(), 0)).x();
  int above = -1;
  for (const char* name : {"TeButton2", "TeButton3", "TeButton1", "TeButton8"}) {
    SCOPED_TRACE(name);
    QWidget* b = f.Button(name);
    ASSERT_TRUE(b && b->isVisible());
    const QPoint at = b->mapTo(&f, QPoint(0, 0));
    EXPECT_GE(at.x(), listRight);
    EXPECT_GT(at.y(), above);
    above = at.y();
  }
  // The first stands at the top, level with the list.
  EXPECT_LE(f.Button("TeButton2")->mapTo(&f, QPoint(0, 0)).y(), f.Grid->mapTo(&f, QPoint(0, 0)).y() + 10);
}

TEST_F(TraderList, TypeZSeesOnlyHisOwnRowAndNoAdministration) {
  Start("zuser");
  TTraderManageForm& f = Open();
  EXPECT_EQ(f.Grid->ShownCount, 1);
  EXPECT_TRUE(gridinput::ClickKey(f.Grid, me->id));
  EXPECT_FALSE(gridinput::ClickKey(f.Grid, "T10102"));
  EXPECT_FALSE(Shown("TeButton1"));
  EXPECT_FALSE(Shown("TeButton3"));
  EXPECT_TRUE(Shown("TeButton2"));
}

TEST_F(TraderList, AReplyZeroOrAFailureGivesNoListAndNoAdministration) {
  for (bool fail : {false, true}) {
    SCOPED_TRACE(fail);
    sim->RegisterCommand("3010", [fail](exsim::Call&) {
      return fail ? exsim::Reply::AppError("E", "查询失败") : exsim::Reply::Text("0");
    }, "QueryServlet");
    (*boxes)->Clear();
    TTraderManageForm& f = Open();
    EXPECT_TRUE(f.Grid->IsEmpty());
    EXPECT_FALSE(Shown("TeButton1"));
    EXPECT_FALSE(Shown("TeButton3"));
    EXPECT_EQ(Texts().size(), fail ? 1u : 0u);
    // Nothing selected: the buttons (修改 and 限额设置 hidden, 限额查询 shown) do nothing.
    EXPECT_FALSE(f.Button("TeButton1")->isVisibleTo(&f));
    EXPECT_FALSE(f.Button("TeButton3")->isVisibleTo(&f));
    EXPECT_TRUE(traderinput::Click(f.Button("TeButton2")));
    EXPECT_EQ(Texts().size(), fail ? 1u : 0u);
  }
}

// The day begins with a trader suspended beside the suspended query clerk.
class TraderListWithASuspended : public TraderList {
 protected:
  void Configure(exsim::Options&) override {
    scenariocopy::EditTable(scenario, "admintraders", [](exsim::Table& t) {
      (*scenariocopy::RowWith(t, "TRADERID", "T10103"))[t.Column("STATUS")] = "2";
    });
  }
};

// The type is checked first.
TEST_F(TraderListWithASuspended, ChecksOfTheHandOversInTheirOrder) {
  TTraderManageForm& f = Open();
  struct Case {
    const char* trader;
    const char* button;  // 修改, 限额设置
    const char* message;
  } cases[] = {
      {"T10102", "TeButton1", "不能修改自己的信息!"},
      {"T10104", "TeButton3", "交易查询员不能设置限额!"},
      {"T10103", "TeButton3", "只有状态为正常的交易员,才能设置限额!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trader);
    (*boxes)->Clear();
    ASSERT_TRUE(gridinput::ClickKey(f.Grid, c.trader));
    ASSERT_TRUE(traderinput::Click(f.Button(c.button)));
    EXPECT_EQ(Texts(), std::vector<AnsiString>{c.message});
    ASSERT_FALSE((*boxes)->Boxes().empty());
    EXPECT_EQ((*boxes)->Boxes()[0].owner, &f);
  }
}

}  // namespace
