// The custody-transfer query (3077) through its controls, and the custody function codes, opened
// from the menu of the logged-in terminal.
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
#include "bond_terminal.h"
#include "terminal_fixture.h"
#include "trader_input.h"

namespace {

class SettlerQuery : public BondTerminalTest {
 protected:
  void SetUp() override {
    BondTerminalTest::SetUp();
    AddNamesakeOf105();
  }
  // The query from the menu of the trader's terminal (the trader before logged out), its dates
  // typed to the day of the scenario's transfers.
  TSettlerQueryForm* OpenAs(const char* user, const char* pwd) {
    if (form) LogOut();
    LogIn(user, pwd);
    if (HasFatalFailure()) return nullptr;
    w = Open<TSettlerQueryForm>("ZTGCX");
    if (!w) return nullptr;
    TypeDay(w->Conditions->Date("DATE_START"), "2024-01-02");
    TypeDay(w->Conditions->Date("DATE_END"), "2024-01-02");
    return w;
  }
  bool OpenOwn() { return OpenAs("zuser", "zpass") != nullptr; }
  // n transfers of the participant on the scenario's day.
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
  void Click(const char* name) { EXPECT_TRUE(Press(w, name)) << name; }
  AnsiString LastCmd() const { return LastSent("3077"); }
  int ColumnOf(const char* field) { return GridColumnOfField(w->Grid, field); }
  TSettlerQueryForm* w = nullptr;
};

// A user outside roles M, S and J sends "0" and the own participant and never sees the
// participant combos.
TEST_F(SettlerQuery, RequestTextOfAFirmsTrader) {
  ASSERT_TRUE(OpenOwn());
  EXPECT_EQ(w->Caption(), "转托管查询");
  EXPECT_FALSE(w->Conditions->Combo("NAME_COMPANY")->isVisibleTo(w));
  // The security list leaves out agreement and tri-party repos (products 05 and 10): the
  // scenario's other securities, by code.
  EXPECT_EQ(w->Conditions->Combo("BOND_ID")->Items.Strings(),
            (std::vector<AnsiString>{"全部证券", "019001", "019002", "019101", "102101", "122001", "127001", "128001",
                                     "130001", "132001", "136001", "149001", "155001", "159901", "159902", "159903",
                                     "199001", "210001", "580001", "580002"}));
  Click("BtnQuery");
  EXPECT_EQ(LastCmd(), "30771~30~0~101~0~~~20240102~20240102~");
  EXPECT_EQ(w->TotalRecords, 2);  // the own participant's transfers of the day
  EXPECT_EQ(w->Grid->GetCell(ColumnOf("STATUS"), gridinput::RowOfField(w->Grid, "NO_DEAL", "700002")), "部分成交");
  for (const auto& b : quiet->Boxes()) ADD_FAILURE() << b.text;
}

// A user of role M names any participant by its own ID.
TEST_F(SettlerQuery, RequestTextOfTheMarketRole) {
  ASSERT_NE(OpenAs("muser", "mpass"), nullptr);
  TbsSkinComboBox* names = w->Conditions->Combo("NAME_COMPANY");
  EXPECT_TRUE(names->isVisibleTo(w));
  Click("BtnQuery");
  EXPECT_EQ(LastCmd(), "30771~30~0~~0~~~20240102~20240102~");
  EXPECT_EQ(w->TotalRecords, 5);
  // Two participants of one name send their own IDs.
  for (const char* id : {"105", "107"}) {
    Choose(names, AnsiString("[") + id + "]东海银行");
    Click("BtnQuery");
    EXPECT_EQ(mox::StockString(LastCmd()).Item(4), id);
  }
  Choose(w->Conditions->Combo("TYPE_COMPANY"), "匿名");
  Choose(w->Conditions->Combo("BOND_TYPE"), "基准证券");
  Choose(w->Conditions->Combo("BOND_ID"), "019001");
  Type(w->Conditions->Edit("TRADER"), "T10101");
  TypeDay(w->Conditions->Date("DATE_START"), "2023-12-29");
  Click("BtnQuery");
  EXPECT_EQ(LastCmd(), "30771~30~K~~Y~019001~T10101~20231229~20240102~");
  for (const auto& b : quiet->Boxes()) ADD_FAILURE() << b.text;
}

// 30 transfers make one page, 31 two; the checks refuse before anything is sent.
TEST_F(SettlerQuery, PagesAndChecks) {
  ASSERT_TRUE(OpenOwn());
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
    const char* start;
    const char* page;
    AnsiString message;
  } cases[] = {{"T-1", "2024-01-02", "1", "交易员代码不合法，请重新输入"},
               {"", "2024-01-03", "1", "结束日期不能早于起始日期"},
               {"", "2024-01-02", "2", "页码范围在1--1之间，请重新输入！"},
               {"", "2024-01-02", "-1", "页码输入不合法，请重新输入"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Type(w->Conditions->Edit("TRADER"), c.trader);
    TypeDay(w->Conditions->Date("DATE_START"), c.start);
    Type(w->Paging->EdPageNumber, c.page);
    ScopedMessageRecorder boxes;
    const size_t before = sim->RequestsStartingWith("3077").size();
    Click("BtnGoto");
    EXPECT_EQ(sim->RequestsStartingWith("3077").size(), before);
    ASSERT_EQ(boxes->Boxes().size(), 1u);
    EXPECT_EQ(boxes->Boxes()[0].text, c.message);
  }
}

// The security-information item is offered over a non-empty security code or name cell of a
// data row only.
TEST_F(SettlerQuery, PopupOverSecurityCellsOnly) {
  Rows(1);
  ASSERT_TRUE(OpenOwn());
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
