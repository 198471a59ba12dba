// The participant management from the menu of the logged-in terminal, typed in: the form from the
// first participant record, the market-making account and bonds, the role table, the checks
// and the 1030 text with the short name fitted to 10 bytes.
#include <QPointer>
#include <QTabWidget>

#include "grid_input.h"
#include "SecurityInfo.h"
#include "Controls.h"
#include "Frmcompanymanage.h"
#include "TextFields.h"
#include "XmlGrid.h"
#include "admin_terminal.h"
#include "trader_input.h"
#include "popup_choice.h"
#include "scenario_copy.h"

namespace {

class CompanyManage : public AdminTerminalTest {
 protected:
  // The window from the menu (a fresh one: one that stands is closed first).
  TCompanyManageForm& Open() {
    if (w) {
      w->close();
      EXPECT_TRUE(Until([] { return WindowManager->GetWindow("JYSGL") == nullptr; }));
    }
    w = AdminTerminalTest::Open<TCompanyManageForm>("JYSGL");
    EXPECT_NE(w, nullptr);
    return *w;
  }
  static void Type(QWidget* field, const AnsiString& text) { traderinput::TypeInto(field, text); }
  size_t Sent(const AnsiString& cmd) { return sim->RequestsOf(cmd).size(); }
  QPointer<TCompanyManageForm> w;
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
  EXPECT_TRUE(popupchoice::ClickItem(f.I1));
  f.PopupMenu1->hide();
  EXPECT_EQ(Sent("3043122001"), 1u);
}

// The menu offers the window to the traders of type X; one of them whose role is another (M,
// of 102) sees the records read-only, and the queries go out.
class CompanyManageOfAnotherRole : public TerminalTest {
 protected:
  void Configure(exsim::Options&) override { AddMoreAdministrators(scenario); }
  size_t Sent(const AnsiString& cmd) { return sim->RequestsOf(cmd).size(); }
};

TEST_F(CompanyManageOfAnotherRole, OnlyLooksButTheQueriesGoOut) {
  ScopedMessageRecorder boxes;
  LogIn("xmuser", "xmpass");
  auto* w = OpenFromMenu<TCompanyManageForm>("JYSGL");
  ASSERT_NE(w, nullptr);
  TCompanyManageForm& f = *w;
  EXPECT_EQ(Sent("3023102"), 1u);
  EXPECT_EQ(Sent("3011102"), 1u);
  EXPECT_FALSE(f.BtnModify->isEnabled());
  EXPECT_FALSE(f.Edit("LINKER")->isEnabled());
  EXPECT_EQ(f.PageControl1->count(), 1);
  EXPECT_TRUE(f.MarketAccountID->isHidden());
  EXPECT_EQ(f.MarketAccountID->Text(), "");
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
  f.close();
}

TEST_F(CompanyManage, ChecksAndThe1030Text) {
  TCompanyManageForm& f = Open();
  struct Case {
    const char* zip;
    const char* message;  // empty: passes to the question
  } cases[] = {{"2001a", "邮编输入不合法，请重新输入"}, {"20-1 (2)", ""}, {"", ""}};
  (*boxes)->SetAnswer(MessageNo);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zip);
    (*boxes)->Clear();
    Type(f.Edit("ZIPCODE"), c.zip);
    EXPECT_TRUE(traderinput::Click(f.BtnModify));
    EXPECT_EQ(Texts(), std::vector<AnsiString>{*c.message ? c.message : "确定要修改吗？"});
  }
  EXPECT_EQ(Sent("1030"), 0u);
  // The status and the market-maker kind are not the trader's to choose.
  EXPECT_FALSE(f.STATUS->isEnabled());
  EXPECT_FALSE(f.MARKETMAKER->isEnabled());
  // The typed fields as sent, and kept by the exchange; the short name as the day began.
  (*boxes)->SetAnswer(MessageYes);
  TCompanyManageForm& typed = Open();
  (*boxes)->Clear();
  Type(typed.Edit("LINKER"), "周一");
  Type(typed.Edit("ZIPCODE"), "");
  EXPECT_TRUE(traderinput::Click(typed.BtnModify));
  const exsim::Request r = sim->RequestsOf("1030").back();
  EXPECT_EQ(r.msg, "101~东方证券交易商有限公司~东方证券  ~DFZQ~1~M~周一~df@example.com~JG101~021-50001001~021-50001000~"
                   "钱七~上海市浦东新区东方路1号~~100000000");
  EXPECT_EQ(Texts(), (std::vector<AnsiString>{"确定要修改吗？", "提交成功！"}));
  // Opened again, the window shows what the exchange kept.
  TCompanyManageForm& kept = Open();
  EXPECT_EQ(kept.Edit("LINKER")->Text(), "周一");
}

// The exchange's short name of the firm, as the day's records give it, goes fitted to 10 bytes:
// padded, cut, and cut before a split character.
class CompanyShortName : public CompanyManage,
                         public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
 protected:
  void Configure(exsim::Options&) override {
    scenariocopy::EditTable(scenario, "participantinfo", [](exsim::Table& t) {
      (*scenariocopy::RowWith(t, "COMPANYID", "101"))[t.Column("CABBR")] = GetParam().first;
    });
  }
};

TEST_P(CompanyShortName, GoesFittedToTenBytes) {
  (*boxes)->SetAnswer(MessageYes);
  TCompanyManageForm& f = Open();
  ASSERT_TRUE(traderinput::Click(f.BtnModify));
  ASSERT_EQ(Sent("1030"), 1u);
  const AnsiString text = sim->RequestsOf("1030").back().msg;
  EXPECT_EQ(std::count(text.begin(), text.end(), '~'), 14);
  EXPECT_EQ(GetNthField(text, "~", 3), GetParam().second);
  EXPECT_EQ(Texts(), (std::vector<AnsiString>{"确定要修改吗？", "提交成功！"}));
}

INSTANTIATE_TEST_SUITE_P(DayRecords, CompanyShortName,
                         ::testing::Values(std::pair{"DFZQ", "DFZQ      "}, std::pair{"东方证券交易", "东方证券交"},
                                           std::pair{"A东方证券交易", "A东方证券 "}));

}  // namespace
