// The participant management through its window against the simulator: the form from the
// first participant record, the market-making account and bonds, the role table, the checks
// and the 1030 text with the short name fitted to 10 bytes.
#include <QTabWidget>

#include "grid_input.h"
#include "SecurityInfo.h"
#include "Controls.h"
#include "Frmcompanymanage.h"
#include "TextFields.h"
#include "XmlGrid.h"
#include "admin_fixture.h"

namespace {

class CompanyManage : public AdminTest {
 protected:
  void TearDown() override {
    w.reset();
    AdminTest::TearDown();
  }
  TCompanyManageForm& Open() {
    w = std::make_unique<TCompanyManageForm>();
    w->show();
    QCoreApplication::processEvents();
    return *w;
  }
  size_t Sent(const AnsiString& cmd) {
    size_t n = 0;
    for (const auto& r : sim->Requests()) n += r.cmd == cmd;
    return n;
  }
  std::unique_ptr<TCompanyManageForm> w;
};

TEST_F(CompanyManage, TheOwnParticipantItsMarketAccountAndBonds) {
  TCompanyManageForm& f = Open();
  EXPECT_EQ(Sent("3009101"), 1u);
  EXPECT_EQ(f.Edit("NAME")->Text(), "东方证券交易商有限公司");
  EXPECT_EQ(f.Edit("LINKER")->Text(), "赵六");
  EXPECT_EQ(f.Edit("FOUNDATION")->Text(), "100000000");
  EXPECT_EQ(f.STATUS->Text(), "正常");
  EXPECT_EQ(f.MARKETMAKER->Text(), "做市商");
  EXPECT_EQ(f.MarketAccountID->Text(), "A101000001");
  EXPECT_EQ(f.SeatID->Text(), "11001");
  EXPECT_TRUE(f.BtnModify->isEnabled());
  EXPECT_EQ(f.PageControl1->count(), 2);
  // The bonds numbered 0, 1, 2 in reply order, the status as its caption.
  ASSERT_EQ(f.XMLGridStock->ShownCount, 3);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(f.XMLGridStock->GetCell(1, f.XMLGridStock->FirstDataRow + r), std::to_string(r));
  EXPECT_EQ(f.XMLGridStock->GetCell(3, f.XMLGridStock->FirstDataRow + 1), "122001");
  EXPECT_EQ(f.XMLGridStock->GetCell(6, f.XMLGridStock->FirstDataRow + 1), "暂停做市");
  // 证券信息 only with the pointer over a filled security code, for the bond under the pointer.
  TXMLGrid* g = f.XMLGridStock;
  const int code = g->GridColumnOf(3);
  const std::pair<int, int> cells[] = {{code, 1}, {code + 1, 1}, {code, 0}, {1, 2}};
  const bool attached[] = {true, false, false, false};
  for (int i = 0; i < 4; ++i) {
    if (cells[i].second == 0) gridinput::PointAtTitle(g, cells[i].first);
    else gridinput::PointAt(g, cells[i].first, cells[i].second);
    EXPECT_EQ(f.PopupAttached(), attached[i]) << i;
  }
  EXPECT_TRUE(Texts().empty());
  RegisterSecurityInfoWindow([] { return new QWidget(); }, [](QWidget*, const AnsiString&) {});
  gridinput::ClickRow(g, 3);
  gridinput::ContextMenuAt(g, code, 2);
  ASSERT_TRUE(f.PopupAttached());
  sim->ClearRequests();
  f.I1->trigger();
  f.PopupMenu1->hide();
  EXPECT_EQ(Sent("3043122001"), 1u);
}

TEST_F(CompanyManage, OtherRolesOnlyLookButTheQueriesGoOut) {
  Start("muser");
  TCompanyManageForm& f = Open();
  EXPECT_EQ(Sent("3023" + me->participant), 1u);
  EXPECT_EQ(Sent("3011" + me->participant), 1u);
  EXPECT_FALSE(f.BtnModify->isEnabled());
  EXPECT_FALSE(f.Edit("LINKER")->isEnabled());
  EXPECT_EQ(f.PageControl1->count(), 1);
  EXPECT_TRUE(f.MarketAccountID->isHidden());
  EXPECT_EQ(f.MarketAccountID->Text(), "");
}

TEST_F(CompanyManage, ChecksAndThe1030Text) {
  TCompanyManageForm& f = Open();
  struct Case {
    const char* zip;
    const char* message;  // empty: passes to the question
  } cases[] = {{"2001a", "邮编输入不合法，请重新输入"}, {"20-1 (2)", ""}, {"", ""}};
  (*boxes)->SetAnswer(MessageNo);
  const size_t sent = sim->Requests().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zip);
    (*boxes)->Clear();
    f.Edit("ZIPCODE")->SetText(c.zip);
    f.BtnModify->click();
    EXPECT_EQ(Texts(), std::vector<AnsiString>{*c.message ? c.message : "确定要修改吗？"});
  }
  EXPECT_EQ(sim->Requests().size(), sent);
  // A status that is not in the list is refused.
  (*boxes)->Clear();
  f.STATUS->SetText("停业");
  f.BtnModify->click();
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"请选择状态，请重新输入"});
  f.STATUS->SetText("正常");
  // The short name fitted to 10 bytes: padded, cut, and cut before a split character.
  const std::pair<const char*, const char*> names[] = {
      {"DFZQ", "DFZQ      "}, {"东方证券交易", "东方证券交"}, {"A东方证券交易", "A东方证券 "}};
  for (const auto& [name, sent10] : names) {
    f.Edit("CABBR")->SetText(name);
    const AnsiString text = f.ModificationText();
    EXPECT_EQ(std::count(text.begin(), text.end(), '~'), 14);
    EXPECT_EQ(GetNthField(text, "~", 3), sent10);
  }
  (*boxes)->Clear();
  (*boxes)->SetAnswer(MessageYes);
  f.Edit("CABBR")->SetText("DFZQ");
  f.Edit("LINKER")->SetText("周一");
  f.BtnModify->click();
  const exsim::Request r = sim->Requests().back();
  EXPECT_EQ(r.cmd, "1030");
  EXPECT_EQ(r.msg, "101~东方证券交易商有限公司~DFZQ      ~DFZQ~1~M~周一~df@example.com~JG101~021-50001001~021-50001000~"
                   "钱七~上海市浦东新区东方路1号~~100000000");
  EXPECT_EQ(Texts(), (std::vector<AnsiString>{"确定要修改吗？", "提交成功！"}));
  sim->WithTable("participantinfo", [](exsim::Table* t) { EXPECT_EQ(t->Value(t->rows[0], "LINKER"), "周一"); });
}

}  // namespace
