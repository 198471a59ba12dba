// The rights editor through its dialog and through the modification window's 设置权限: the
// encoding of the rights and product bits as a table, the kept bits of the rights without a
// shown box, and two boxes a row.
#include "Controls.h"
#include "Numbers.h"
#include "TextFields.h"
#include "Frmrightsetting.h"
#include "Frmtradermanage.h"
#include "Frmtraderregist.h"
#include "admin_fixture.h"
#include "trader_input.h"
#include "grid_input.h"

namespace {

// Fixture that drives the rights dialog without a modal loop. A test sets the product mask, loads
// a dialog with FormShow and clicks its buttons, then reads what the registration window carries.
// RunModal is a static hook shared by all tests, so it is saved and put back around each one.
class RightSetting : public AdminTest {
 protected:
  void SetUp() override {
    AdminTest::SetUp();
    saved = TRightSettingForm::RunModal;
  }
  void TearDown() override {
    // Restored first because a test's replacement captures that test's locals by reference, and
    // these are gone by now.
    TRightSettingForm::RunModal = saved;
    // The windows are looked up through WindowManager, so they are deleted before the base class
    // tears down, and not at all if there is no manager.
    if (WindowManager)
      for (const char* key : {TTraderRegistForm::Key, TTraderManageForm::Key})
        if (QWidget* w = WindowManager->GetWindow(key)) delete w;
    AdminTest::TearDown();
  }
  // The product set is the fourth field of the participant record, a decimal bit mask: "31" is
  // 1+2+4+8+16, five products.
  void Products(const char* set) { InitData.ParticipantInfo() = me->participant + "~x~M~" + set; }
  // Rights boxes are named Chenkbox1 and up, product boxes Chenk1 and up. Returns null when no box
  // has the name.
  static TbsSkinCheckRadioBox* Box(TRightSettingForm& f, const AnsiString& name) {
    for (TbsSkinCheckRadioBox* b : f.Boxes())
      if (b->objectName() == QString::fromLatin1(name.c_str())) return b;
    return nullptr;
  }
  // Hidden boxes are included, and names come in the order of Boxes(), so expected lists must
  // follow that order.
  static std::vector<AnsiString> Ticked(TRightSettingForm& f) {
    std::vector<AnsiString> out;
    for (TbsSkinCheckRadioBox* b : f.Boxes())
      if (b->Checked()) out.push_back(b->objectName().toStdString());
    return out;
  }
  TTraderRegistForm* Regist() {
    return qobject_cast<TTraderRegistForm*>(WindowManager->GetWindow(TTraderRegistForm::Key));
  }
  std::function<void(TRightSettingForm&)> saved;
};

// Right n is bit n-1, so 48 is 16+32, rights 5 and 6; ticking right 1 gives 49. Products follow
// the same rule except that the third and fourth swap bits: Chenk3 is 8 and Chenk4 is 4. With mask
// 7 there is no fourth product, so loading 8+4+1 ticks Chenk1 and Chenk3, and 9 is committed.
TEST_F(RightSetting, EncodingOfRightsAndProducts) {
  struct Case {
    const char* what;
    const char* products;
    long long rights, pcRights;
    std::vector<AnsiString> ticked;  // after loading
    std::vector<AnsiString> toggle;  // boxes flipped before committing
    const char *outRights, *outPcRights;
  } cases[] = {
      {"nothing", "31", 0, 0, {}, {}, "0", "0"},
      {"rights 5 and 6 kept while hidden", "31", 48, 0, {"Chenkbox5", "Chenkbox6"}, {"Chenkbox1"}, "49", "0"},
      {"the hidden right keeps its bit", "31", 8, 0, {"Chenkbox4"}, {}, "8", "0"},
      {"product set 0: rights only", "0", 3, 5, {"Chenkbox1", "Chenkbox2"}, {}, "3", "0"},
      {"only the third product", "31", 0, 0, {}, {"Chenk3"}, "0", "8"},
      {"only the fourth product", "31", 0, 0, {}, {"Chenk4"}, "0", "4"},
      {"third and fourth load exchanged", "31", 0, 4 + 16, {"Chenk4", "Chenk5"}, {}, "0", "20"},
      {"three products: the third on bit 3", "7", 0, 8 + 4 + 1, {"Chenk1", "Chenk3"}, {}, "0", "9"},
      {"bits beyond the listed products go", "3", 1, 64 + 2, {"Chenkbox1", "Chenk2"}, {}, "1", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Products(c.products);
    TRightSettingForm f;
    f.Rights = c.rights;
    f.PcRights = c.pcRights;
    f.FormShow(&f);
    EXPECT_EQ(f.RightCount(), 6);
    EXPECT_EQ(Ticked(f), c.ticked);
    for (const AnsiString& name : c.toggle) {
      ASSERT_NE(Box(f, name), nullptr) << name;
      Box(f, name)->SetChecked(!Box(f, name)->Checked());
    }
    EXPECT_TRUE(traderinput::Click(f.btn_commit));
    // Nothing in this test opens the registration window, so after the first commit it must exist.
    ASSERT_NE(Regist(), nullptr);
    EXPECT_EQ(Regist()->Carried("RIGHTS"), c.outRights);
    EXPECT_EQ(Regist()->Carried("PCRIGHTS"), c.outPcRights);
  }
}

TEST_F(RightSetting, BoxesTwoARowHiddenRightsNotLaidOut) {
  Products("31");
  TRightSettingForm f;
  const int height = f.height();
  // The height is read before this call because FormShow is what makes the form grow.
  f.FormShow(&f);
  // Rights 1, 2, 3 shown; 4 hidden and disabled; 5 and 6 hidden but enabled; five products.
  ASSERT_EQ(f.Boxes().size(), 11u);
  EXPECT_TRUE(Box(f, "Chenkbox4")->isHidden());
  EXPECT_FALSE(Box(f, "Chenkbox4")->isEnabled());
  EXPECT_TRUE(Box(f, "Chenkbox5")->isHidden());
  EXPECT_TRUE(Box(f, "Chenkbox5")->isEnabled());
  EXPECT_EQ(f.CellOf(Box(f, "Chenkbox5")), std::make_pair(-1, -1));
  EXPECT_EQ(f.CellOf(Box(f, "Chenkbox1")), std::make_pair(0, 0));
  EXPECT_EQ(f.CellOf(Box(f, "Chenkbox2")), std::make_pair(0, 1));
  EXPECT_EQ(f.CellOf(Box(f, "Chenkbox3")), std::make_pair(1, 0));
  EXPECT_EQ(f.CellOf(Box(f, "Chenk1")), std::make_pair(1, 1));
  // Three shown rights and five products fill cells 0 to 7 in turn; the last, index 7, falls in
  // row 7/2 = 3, column 7%2 = 1.
  EXPECT_EQ(f.CellOf(Box(f, "Chenk5")), std::make_pair(3, 1));
  EXPECT_EQ(Box(f, "Chenk2")->Caption(), "地方政府债");
  // Eight boxes laid out: four rows, three of them beyond the first.
  EXPECT_EQ(f.height(), height + 3 * 40);
}

TEST_F(RightSetting, ARightWithoutACaptionKeepsItsBitAndShiftsNoOtherBox) {
  AnsiString tables = sim->scenario().codeTables;
  const AnsiString item = "<Item Code=\"2\" Caption=\"质押式回购\"/>";
  // The search starts at JYRIGHT_CODE so that an identical item in an earlier table is not the one
  // erased.
  const size_t at = tables.find(item, tables.find("JYRIGHT_CODE"));
  ASSERT_NE(at, AnsiString::npos);
  tables.erase(at, item.size());
  BaseData().Load(tables);
  Products("31");
  TRightSettingForm f;
  // Right 2 (bit 2) has no box now, right 3 (bit 4) still has one. Unticking right 3 must leave 2.
  f.Rights = 2 + 4;
  f.FormShow(&f);
  EXPECT_EQ(Box(f, "Chenkbox2"), nullptr);
  EXPECT_EQ(Ticked(f), std::vector<AnsiString>{"Chenkbox3"});
  Box(f, "Chenkbox3")->SetChecked(false);
  Box(f, "Chenk1")->SetChecked(true);
  EXPECT_TRUE(traderinput::Click(f.btn_commit));
  EXPECT_EQ(Regist()->Carried("RIGHTS"), "2");
  EXPECT_EQ(Regist()->Carried("PCRIGHTS"), "1");
}

TEST_F(RightSetting, OpenedFromTheModificationWindowAndSentIn1043) {
  Products("31");
  OpenOrActivateWindow(TTraderManageForm::Key, [] { return static_cast<QWidget*>(new TTraderManageForm()); });
  auto* list = qobject_cast<TTraderManageForm*>(WindowManager->GetWindow(TTraderManageForm::Key));
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, "T10103"));
  ASSERT_TRUE(traderinput::Click(list->Button("TeButton1")));  // 修改
  TTraderRegistForm* w = Regist();
  ASSERT_NE(w, nullptr);
  const AnsiString rights = w->Carried("RIGHTS");
  // Chenk4 stands for bit 4, so OR gives the expected text whether or not the trader already has
  // that product.
  const AnsiString withFourth = std::to_string(StrToInt(w->Carried("PCRIGHTS")) | 4);
  // Stays -1 if the editor never runs, which makes the comparison with the carried rights fail.
  long long shown = -1;
  // Stands in for the modal loop: it loads the dialog, ticks a box and commits before the button's
  // click returns.
  TRightSettingForm::RunModal = [&](TRightSettingForm& f) {
    f.FormShow(&f);
    shown = f.Rights;
    Box(f, "Chenk4")->SetChecked(true);
    EXPECT_TRUE(traderinput::Click(f.btn_commit));
  };
  EXPECT_TRUE(traderinput::Click(w->bsSkinButton1));
  EXPECT_EQ(std::to_string(shown), rights);
  EXPECT_EQ(w->Carried("PCRIGHTS"), withFourth);
  // Closing without 确定 leaves the window as it was.
  TRightSettingForm::RunModal = [&](TRightSettingForm& f) {
    f.FormShow(&f);
    Box(f, "Chenk1")->SetChecked(true);
    EXPECT_TRUE(traderinput::Click(f.btn_close));
  };
  EXPECT_TRUE(traderinput::Click(w->bsSkinButton1));
  EXPECT_EQ(w->Carried("PCRIGHTS"), withFourth);
  // A rights text that is not a number opens no editor.
  w->SetCarried("RIGHTS", "x");
  bool opened = false;
  TRightSettingForm::RunModal = [&](TRightSettingForm&) { opened = true; };
  EXPECT_TRUE(traderinput::Click(w->bsSkinButton1));
  EXPECT_FALSE(opened);
  EXPECT_EQ(Texts().size(), 1u);
  // The edited rights go out in 1043.
  w->SetCarried("RIGHTS", rights);
  w->ADDRESS->SetText("上海");
  EXPECT_TRUE(traderinput::Click(w->TeButton1));
  // Guards the size()-2 below, which would wrap around with fewer than two requests. The 1043 is
  // expected just before the last request.
  ASSERT_GE(sim->TradersRequests().size(), 2u);
  const exsim::Request r = sim->TradersRequests()[sim->TradersRequests().size() - 2];
  EXPECT_EQ(r.cmd, "1043");
  EXPECT_EQ(GetNthField(r.msg, "~", 4), rights);
  EXPECT_EQ(GetNthField(r.msg, "~", 15), withFourth);
}

}  // namespace
