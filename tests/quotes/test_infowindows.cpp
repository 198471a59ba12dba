// The security and trader information windows, filled through the calling contract against
// the exchange simulator: one window per key, shown and refilled, fields trimmed and emptied.
#include <gtest/gtest.h>

#include "grid_input.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "TraderInfo.h"
#include "WindowManager.h"
#include "commands.h"
#include "exsim.h"
#include "frmFormTraderInfo.h"
#include "frmZQXXForm.h"
#include "OneToOneTalk.h"
#include "frmQuoteSpace.h"
#include "XmlGrid.h"
#include <QAction>
#include <QMenu>
#include "Controls.h"

namespace {

class InfoWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClientSettings();
    exsim::Options o;
    o.date = "scenario";  // the day the scenario is written for: its dates as they stand
    o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
    o.startPushGenerator = false;
    sim = std::make_unique<exsim::Server>(o);
    sim->Start();
    SetHttpParameter(sim->OpenSession("zuser"), "zuser", "127.0.0.1", sim->Port(), 443, "1234", 5, "");
    LoginUserName = "zuser";
    if (!WindowManager) WindowManager = new CWindowManager();
    RegisterSecurityInfoWindow(CreateZQXXForm, &TZQXXForm::SetBondInfo);
    RegisterTraderInfoWindow(CreateTraderInfoForm, &TFormTraderInfo::SetTraderInfo);
    client = std::make_unique<THttpClient>();
  }
  void TearDown() override {
    for (const char* key : {"ZQXX", "TRADERINFO"}) delete WindowManager->GetWindow(key);
    RegisterSecurityInfoWindow({}, {});
    RegisterTraderInfoWindow({}, {});
    client.reset();
    THttpClient::WaitForStoppedSessions();
    sim->Stop();
  }
  static AnsiString Text(QWidget* w, const char* name) { return static_cast<TInfoForm*>(w)->Field(name)->Text(); }
  std::unique_ptr<exsim::Server> sim;
  std::unique_ptr<THttpClient> client;
};

TEST_F(InfoWindows, SecurityInfoShowsTheReplyFieldsInOneWindow) {
  ASSERT_TRUE(ShowSecurityInfo(client.get(), "019001"));
  auto* w = qobject_cast<TZQXXForm*>(WindowManager->GetWindow("ZQXX"));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Text(w, "BOQ_BONDID"), "019001");
  EXPECT_EQ(Text(w, "BOQ_BOND_NAME"), "24国债01");
  EXPECT_EQ(Text(w, "lbl_enddate"), "2029-01-02");
  EXPECT_EQ(Text(w, "Lbl_begindate"), "2024-01-02");  // the bond information's issue
  EXPECT_EQ(Text(w, "lbl_sum"), "1200");  // 亿元
  EXPECT_EQ(Text(w, "lbl_rate"), "3.25");
  EXPECT_FALSE(w->Field("lbl_sum")->isEnabled());
  // Another security refills the same window; an error reply raises and keeps its data.
  ASSERT_TRUE(ShowSecurityInfo(client.get(), "122001"));
  EXPECT_EQ(WindowManager->GetWindow("ZQXX"), w);
  EXPECT_EQ(Text(w, "BOQ_BONDID"), "122001");
  EXPECT_THROW(ShowSecurityInfo(client.get(), "999999"), AppException);
  EXPECT_EQ(Text(w, "BOQ_BONDID"), "122001");
  // Short replies empty the fields they lack; blanks around values go.
  TZQXXForm::SetBondInfo(w, " 2024-01-02 ~ 2030-01-01");
  EXPECT_EQ(Text(w, "Lbl_begindate"), "2024-01-02");
  EXPECT_EQ(Text(w, "lbl_enddate"), "2030-01-01");
  EXPECT_EQ(Text(w, "BOQ_BONDID"), "");
}

TEST_F(InfoWindows, TraderInfoFillsSevenFieldsInOrder) {
  const exsim::Trader* t = sim->scenario().FindTrader("xuser");
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(ShowTraderInfo(client.get(), t->id));
  QWidget* w = WindowManager->GetWindow("TRADERINFO");
  ASSERT_NE(qobject_cast<TFormTraderInfo*>(w), nullptr);
  EXPECT_EQ(Text(w, "TRADER_ID"), t->id);
  EXPECT_EQ(Text(w, "Trader_Name"), t->name);
  EXPECT_EQ(Text(w, "Company_name"), sim->scenario().FindParticipant(t->participant)->name);
  TFormTraderInfo::SetTraderInfo(w, " T1 ~ 名 ~ 商 ~extra");
  EXPECT_EQ(Text(w, "Company_name"), "商");
  EXPECT_EQ(Text(w, "ADDRESS"), "extra");
  EXPECT_EQ(Text(w, "FAX"), "");
  TFormTraderInfo::SetTraderInfo(w, "");
  EXPECT_EQ(Text(w, "TRADER_ID"), "");
}

}  // namespace

namespace {

// The board's context menus: which item shows on which cell for which trader type, and the
// two information commands they run.
class BoardMenus : public InfoWindows {
 protected:
  void SetUp() override {
    InfoWindows::SetUp();
    OneToOneTalk() = {};  // no chat: a terminal of an earlier test may have left its own
    InitData.TraderInfo() = "zuser~张三~Z~";
    board = std::make_unique<TfrmQuoteSpace>();
    delete board->client;
    board->client = new THttpClient();
    const exsim::Trader* x = sim->scenario().FindTrader("xuser");
    buyTrader = x->id;
    board->ApplyQuoteRecords("B~A~019001~24国债01~101~1000~2.1~100.5~09:00:00~09:00:00~100.9~2.3~1000~匿名~100.5~1B~1S~1~"
                             "1.1~100~" + buyTrader + "~01~A~N~1~0~1~~1");
  }
  void TearDown() override {
    board.reset();
    InfoWindows::TearDown();
  }
  // The point of cell (col, row) on the widget of grid that shows it: the title, the row
  // indicators (column 0) or the cells.
  std::pair<QWidget*, QPoint> Where(TXMLGrid* grid, int col, int row) {
    board->show();
    if (board->BOQ_AREA->indexOf(grid) >= 0) board->BOQ_AREA->setCurrentWidget(grid);
    if (row == 0) return {grid->InnerGrid->horizontalHeader()->viewport(), gridinput::TitlePoint(grid, col)};
    const QPoint cell = gridinput::CellPoint(grid, std::max(col, 1), row);
    if (col == 0) return {grid->InnerGrid->verticalHeader()->viewport(), QPoint(5, cell.y())};
    return {grid->InnerGrid->viewport(), cell};
  }
  // The pointer moved onto (col, row) of grid.
  void PointAt(TXMLGrid* grid, int col, int row) {
    const auto [view, at] = Where(grid, col, row);
    gridinput::MoveTo(view, at);
  }
  // The names of the items shown when the menu is asked for with the pointer on (col, row).
  std::vector<std::string> Shown(TXMLGrid* grid, int col, int row) {
    const auto [view, at] = Where(grid, col, row);
    gridinput::AskMenuAt(view, at);
    QMenu* menu = board->Menus[grid].menu;
    std::vector<std::string> names;
    for (QAction* a : menu->actions())
      if (a->isVisible()) names.push_back(a->objectName().toStdString());
    menu->hide();
    return names;
  }
  std::unique_ptr<TfrmQuoteSpace> board;
  AnsiString buyTrader;
};

TEST_F(BoardMenus, OneItemFitsTheCellAndTheTraderType) {
  using V = std::vector<std::string>;
  TXMLGrid* g = board->BOQGrid;
  struct Case { const char* type; int col, row; V shown; };
  const Case cases[] = {
      {"Z", 2, 1, {"BoqInfo"}}, {"Z", 3, 1, {"BOQTRADERINFO"}}, {"Z", 10, 1, {}},  // 匿名
      {"Z", 5, 1, {"BoqBuy"}},  {"X", 8, 1, {"BoqSell"}},        {"Q", 5, 1, {}},
      {"Z", 2, 0, {}},          {"Z", 0, 1, {}},                 {"N", 2, 1, {}},
  };
  for (const Case& c : cases) {
    InitData.TraderInfo() = AnsiString("u~n~") + c.type + "~";
    board->Selection[g] = {};
    EXPECT_EQ(Shown(g, c.col, c.row), c.shown) << c.type << " " << c.col << "," << c.row;
  }
  // 特定债券 records the pointer for type N as well; an empty board shows nothing.
  InitData.TraderInfo() = "u~n~N~";
  EXPECT_EQ(Shown(board->TDXMLGrid, 2, 1), V{});
  EXPECT_EQ(board->Selection[board->TDXMLGrid].HoverCol, 2);
}

TEST_F(BoardMenus, InformationCommandsAskForTheSelectedRow) {
  TXMLGrid* g = board->BOQGrid;
  const TfrmQuoteSpace::BoardMenu& menu = board->Menus.at(g);
  gridinput::ClickRow(g, 1);
  PointAt(g, 2, 1);
  menu.info->trigger();
  QWidget* info = WindowManager->GetWindow("ZQXX");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(Text(info, "BOQ_BONDID"), "019001");
  PointAt(g, 3, 1);
  const size_t asked = sim->RequestsOf("3043019001").size();
  menu.info->trigger();  // the pointer left the name column: nothing is asked
  EXPECT_EQ(sim->RequestsOf("3043019001").size(), asked);
  menu.trader->trigger();
  QWidget* trader = WindowManager->GetWindow("TRADERINFO");
  ASSERT_NE(trader, nullptr);
  EXPECT_EQ(Text(trader, "TRADER_ID"), buyTrader);
}

}  // namespace
