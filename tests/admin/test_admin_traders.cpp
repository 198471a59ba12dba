// The trader list through its window against the simulator: the record, the buttons by trader
// type, the type Z filter and the checks of the hand-overs.
#include "Frmtradermanage.h"
#include "admin_fixture.h"
#include "codec.h"

namespace {

class TraderList : public AdminTest {
 protected:
  TTraderManageForm& Open() {
    w = std::make_unique<TTraderManageForm>();
    w->show();
    QCoreApplication::processEvents();
    return *w;
  }
  AnsiString Field(const AnsiString& key, const char* field) {
    EXPECT_TRUE(w->SelectKey(key)) << key;
    return GetRootAttribute(w->SelectedRecord(), field, "?");
  }
  bool Shown(const char* button) { return w->Button(button)->isVisible(); }
  void TearDown() override {
    w.reset();
    AdminTest::TearDown();
  }
  std::unique_ptr<TTraderManageForm> w;
};

TEST_F(TraderList, AdministratorSeesTheFirmsTradersWithTheirRecord) {
  TTraderManageForm& f = Open();
  EXPECT_EQ(LastCmd(), "3010" + me->participant);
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
  EXPECT_TRUE(f.SelectKey(me->id));
  EXPECT_FALSE(f.SelectKey("T10102"));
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
    // Nothing selected: the buttons do nothing.
    f.ModifyClick();
    f.LimitManageClick();
    f.LimitQueryClick();
    EXPECT_EQ(Texts().size(), fail ? 1u : 0u);
  }
}

TEST_F(TraderList, ChecksOfTheHandOversInTheirOrder) {
  // A trader made suspended beside the suspended query clerk: the type is checked first.
  sim->WithTable("admintraders", [](exsim::Table* t) {
    for (auto& row : t->rows)
      if (row[t->Column("TRADERID")] == "T10103") row[t->Column("STATUS")] = "2";
  });
  TTraderManageForm& f = Open();
  struct Case {
    const char* trader;
    void (TTraderManageForm::*action)();
    const char* message;
  } cases[] = {
      {"T10102", &TTraderManageForm::ModifyClick, "不能修改自己的信息!"},
      {"T10104", &TTraderManageForm::LimitManageClick, "交易查询员不能设置限额!"},
      {"T10103", &TTraderManageForm::LimitManageClick, "只有状态为正常的交易员,才能设置限额!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trader);
    (*boxes)->Clear();
    ASSERT_TRUE(f.SelectKey(c.trader));
    (f.*c.action)();
    EXPECT_EQ(Texts(), std::vector<AnsiString>{c.message});
    ASSERT_FALSE((*boxes)->Boxes().empty());
    EXPECT_EQ((*boxes)->Boxes()[0].owner, &f);
  }
}

}  // namespace
