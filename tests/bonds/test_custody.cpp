// The custody-transfer query (3077) through its controls, against the exchange simulator, and
// the custody function codes opened from the menu of the logged-in terminal.
#include <gtest/gtest.h>

#include <QAction>

#include <functional>
#include <map>
#include <memory>

#include "BaseData.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "StockString.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "commands.h"
#include "exsim.h"
#include "window_sim.h"
#include "Frmclientstorereport.h"
#include "Frmsettlerreport.h"
#include "Frmstorereport.h"
#include "frmABSTradeQuery.h"
#include "frmCustomerStoreForm.h"
#include "frmDepositAccountQuery.h"
#include "frmCustomerStoreQueryForm.h"
#include "frmSettlerQueryForm.h"
#include "frmStoreForm.h"
#include "frmTrusteeshipManageForm.h"
#include "tables.h"
#include "menu_windows.h"
#include "grid_input.h"
#include "terminal_fixture.h"
#include "trader_input.h"

namespace {

class SettlerQuery : public ::testing::Test {
 protected:
  void SetUp() override { Start("zuser", "Z", "101~东方证券交易商"); }
  void Start(const char* user, const char* role, const char* participant) {
    if (sim) TearDown();
    sim = StartWindowSim(user, quiet, [this](exsim::Server& s) {
      kit = exsim::RegisterKitCommands(s);
      kit->participants = "101~东方证券交易商~M^102~南山银行~ ^107~同名证券~M^105~同名证券~N^ALL~全部~";
    });
    InitData.UserRole() = role;
    InitData.ParticipantInfo() = participant;
    InitData.BondList() = "019001~国债~01~Y^122001~电力~03~N^R00007~回购~05~N^100001~三方~10~N";
    ServerDateTime = "2024-01-02 10:00:00";
    w = std::make_unique<TSettlerQueryForm>();
  }
  void TearDown() override {
    w.reset();
    StopWindowSim(sim, quiet);
  }
  // n transfers of the participant on the server's day.
  void Rows(int n, const AnsiString& participant = "101") {
    exsim::Table t = sim->GetTable("custodytransfers");
    std::vector<AnsiString> model = t.rows.at(0);
    model[t.Column("DATE")] = "20240102";
    model[t.Column("PARTICIPANT")] = participant;
    t.rows.clear();
    for (int i = 0; i < n; ++i) {
      t.rows.push_back(model);
      t.rows.back()[t.Column("NO_DEAL")] = std::to_string(2000 + i);
    }
    sim->SetTable("custodytransfers", exsim::TableText(t));
  }
  void Click(const char* name) {
    auto* b = w->findChild<TbsSkinButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    EXPECT_TRUE(traderinput::Click(b));
  }
  AnsiString LastCmd() { return sim->Requests().back().cmd; }
  int ColumnOf(const char* field) { return GridColumnOfField(w->Grid, field); }

  std::unique_ptr<exsim::Server> sim;
  std::shared_ptr<exsim::KitSettings> kit;
  std::unique_ptr<TSettlerQueryForm> w;
  std::unique_ptr<ScopedMessageRecorder> quiet;
};

// A user outside roles M, S and J sends "0" and the own participant and never sees the
// participant combos; a user of role M names any participant by its own ID.
TEST_F(SettlerQuery, RequestTextPerRole) {
  EXPECT_EQ(w->Caption(), "转托管查询");
  EXPECT_FALSE(w->Conditions->Combo("NAME_COMPANY")->isVisibleTo(w.get()));
  // The security list leaves out agreement and tri-party repos.
  EXPECT_EQ(w->Conditions->Combo("BOND_ID")->Items.Strings(),
            (std::vector<AnsiString>{"全部证券", "019001", "122001"}));
  Click("BtnQuery");
  EXPECT_EQ(LastCmd(), "30771~30~0~101~0~~~20240102~20240102~");
  EXPECT_EQ(w->TotalRecords, 2);  // the own participant's transfers of the day
  EXPECT_EQ(w->Grid->GetCell(ColumnOf("STATUS"), gridinput::RowOfField(w->Grid, "NO_DEAL", "700002")), "部分成交");

  Start("muser", "M", "102~南山银行");
  TbsSkinComboBox* names = w->Conditions->Combo("NAME_COMPANY");
  EXPECT_TRUE(names->isVisibleTo(w.get()));
  Click("BtnQuery");
  EXPECT_EQ(LastCmd(), "30771~30~0~~0~~~20240102~20240102~");
  EXPECT_EQ(w->TotalRecords, 5);
  // Two participants of one name send their own IDs.
  for (const char* id : {"105", "107"}) {
    names->SetItemIndex(names->Items.IndexOf(AnsiString("[") + id + "]同名证券"));
    Click("BtnQuery");
    EXPECT_EQ(mox::StockString(LastCmd()).Item(4), id);
  }
  w->Conditions->Combo("TYPE_COMPANY")->SetItemIndex(3);  // 匿名
  w->Conditions->Combo("BOND_TYPE")->SetItemIndex(1);
  w->Conditions->Combo("BOND_ID")->SetItemIndex(1);
  w->Conditions->Edit("TRADER")->SetText("T10101");
  w->Conditions->Date("DATE_START")->SetDate(QDate(2023, 12, 29));
  Click("BtnQuery");
  EXPECT_EQ(LastCmd(), "30771~30~K~~Y~019001~T10101~20231229~20240102~");
  for (const auto& b : (*quiet)->Boxes()) ADD_FAILURE() << b.text;
}

// 30 transfers make one page, 31 two; the checks refuse before anything is sent.
TEST_F(SettlerQuery, PagesAndChecks) {
  for (int n : {30, 31}) {
    Rows(n);
    Click("BtnQuery");
    EXPECT_EQ(w->PageCount, n == 30 ? 1 : 2);
    EXPECT_EQ(w->Paging->BtnNextPage->isEnabled(), n == 31);
  }
  Click("BtnNextPage");
  EXPECT_EQ(LastCmd(), "30772~30~0~101~0~~~20240102~20240102~");
  EXPECT_EQ(w->Grid->ShownCount, 1);
  EXPECT_EQ(w->Paging->LabelPage->Caption(), "第2页/共2页");
  Rows(0);
  Click("BtnQuery");
  EXPECT_EQ(w->Paging->RecordsCount->Caption(), "查询到0条记录");
  EXPECT_EQ(w->Paging->LabelPage->Caption(), "第1页/共0页");
  struct Case {
    const char* trader;
    QDate start;
    const char* page;
    AnsiString message;
  } cases[] = {{"T-1", QDate(2024, 1, 2), "1", "交易员代码不合法，请重新输入"},
               {"", QDate(2024, 1, 3), "1", "结束日期不能早于起始日期"},
               {"", QDate(2024, 1, 2), "2", "页码范围在1--1之间，请重新输入！"},
               {"", QDate(2024, 1, 2), "-1", "页码输入不合法，请重新输入"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ScopedMessageRecorder boxes;
    const size_t before = sim->Requests().size();
    w->Conditions->Edit("TRADER")->SetText(c.trader);
    w->Conditions->Date("DATE_START")->SetDate(c.start);
    w->Paging->EdPageNumber->SetText(c.page);
    Click("BtnGoto");
    EXPECT_EQ(sim->Requests().size(), before);
    ASSERT_EQ(boxes->Boxes().size(), 1u);
    EXPECT_EQ(boxes->Boxes()[0].text, c.message);
  }
}

// The security-information item is offered over a non-empty security code or name cell of a
// data row only.
TEST_F(SettlerQuery, PopupOverSecurityCellsOnly) {
  Rows(1);
  Click("BtnQuery");
  ASSERT_EQ(w->Grid->ShownCount, 1);
  struct Case {
    int col, row;
    bool offered;
  } cases[] = {{ColumnOf("BOND_ID"), 1, true},   {ColumnOf("BOND_NAME"), 1, true}, {ColumnOf("BOND_NAME"), 0, false},
               {ColumnOf("VOL"), 1, false},      {ColumnOf("BOND_ID"), 2, false}};
  for (const Case& c : cases) {
    if (c.row == 0) gridinput::PointAtTitle(w->Grid, c.col);
    else if (c.row < w->Grid->RowCount()) gridinput::PointAt(w->Grid, c.col, c.row);
    else gridinput::PointBelowRows(w->Grid, c.col);
    EXPECT_EQ(w->PopupOffered(), c.offered) << c.col << "," << c.row;
  }
}

// Each custody code of the menu opens its window once, then brings it forward.
class CustodyFromMenu : public TerminalTest {};

TEST_F(CustodyFromMenu, EachCodeOpensItsWindowOnce) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  ExpectEachCodeOpensOnce(form.get(),
                          {
      {"ZTGCX", [](QWidget* w) { return qobject_cast<TSettlerQueryForm*>(w) != nullptr; }},
      {"BJZTG", [](QWidget* w) { return qobject_cast<TTrusteeshipManageForm*>(w) != nullptr; }, "ZTG"},
      {"BJCRK", [](QWidget* w) { return qobject_cast<TStoreForm*>(w) != nullptr; }, "CRK"},
      {"BJKHZYQCRK", [](QWidget* w) { return qobject_cast<TCustomerStoreForm*>(w) != nullptr; }, "KHZYQCRK"},
      {"KHZYQCRKCX", [](QWidget* w) { return qobject_cast<TCustomerStoreQueryForm*>(w) != nullptr; }},
      {"ZTGMXB", [](QWidget* w) { return qobject_cast<TSettlerReportForm*>(w) != nullptr; }},
      {"ZYQCRKMXB", [](QWidget* w) { return qobject_cast<TStoreReportForm*>(w) != nullptr; }},
      {"KHZYQCRKMXB", [](QWidget* w) { return qobject_cast<TClientStoreReportForm*>(w) != nullptr; }},
      {"TRADEMXPRINT", [](QWidget* w) { return qobject_cast<TABSTradeQuery*>(w) != nullptr; }},
      {"DEPOSITQUERY", [](QWidget* w) { return qobject_cast<TDepositAccountQuery*>(w) != nullptr; }},
                          },
                          [this](const std::function<bool()>& done) { return Until(done); });
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
