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
#include "board_terminal.h"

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
  EXPECT_EQ(Text(w, "lbl_enddate"), "2028-03-15");
  EXPECT_EQ(Text(w, "Lbl_begindate"), "2023-03-15");  // the bond information's issue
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
// two information commands they run, on the board of a logged-in terminal opened from its menu.
class BoardMenus : public BoardTerminal {
 protected:
  void SetUp() override {
    BoardTerminal::SetUp();
    buyTrader = sim->scenario().FindTrader("xuser")->id;
    sim->Push(2006, "B~A~019001~24国债01~101~1000~2.1~100.5~09:00:00~09:00:00~100.9~2.3~1000~匿名~100.5~1B~1S~1~"
                    "1.1~100~" + buyTrader + "~01~A~N~1~0~1~~1", "zuser");
    ASSERT_TRUE(Until([&] { return (row = gridinput::RowOfField(board->BOQGrid, "BOQ_BUY_ORDERNO", "1B")) > 0; }));
  }
  void TearDown() override {
    for (const char* key : {"ZQXX", "TRADERINFO"})
      if (WindowManager) delete WindowManager->GetWindow(key);
    BoardTerminal::TearDown();
  }
  // The point of cell (col, row) on the widget of grid that shows it, the grid's tab clicked
  // first: the title, the row indicators (column 0) or the cells.
  std::pair<QWidget*, QPoint> Where(TXMLGrid* grid, int col, int row) {
    ShowGrid(grid);
    // The pointer comes from the view's corner (a move to where it already is makes no event).
    gridinput::MoveTo(grid->InnerGrid->viewport(), QPoint(0, 0));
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
  // The menu asked for with the pointer on (col, row): the names of the items it shows.
  std::vector<std::string> Ask(TXMLGrid* grid, int col, int row) {
    const auto [view, at] = Where(grid, col, row);
    gridinput::AskMenuAt(view, at);
    QMenu* menu = board->Menus[grid].menu;
    std::vector<std::string> names;
    for (QAction* a : menu->actions())
      if (a->isVisible()) names.push_back(a->objectName().toStdString());
    return names;
  }
  // The same, the menu closed again.
  std::vector<std::string> Shown(TXMLGrid* grid, int col, int row) {
    std::vector<std::string> names = Ask(grid, col, row);
    board->Menus[grid].menu->hide();
    return names;
  }
  static AnsiString Text(QWidget* w, const char* name) { return static_cast<TInfoForm*>(w)->Field(name)->Text(); }
  AnsiString buyTrader;
  int row = -1;  // the pushed quote's row on the firm-quote board
};

TEST_F(BoardMenus, OneItemFitsTheCellAndTheTraderType) {
  using V = std::vector<std::string>;
  TXMLGrid* g = board->BOQGrid;
  struct Case { const char* type; int col; bool onRow; V shown; };
  const Case cases[] = {
      {"Z", 2, true, {"BoqInfo"}}, {"Z", 3, true, {"BOQTRADERINFO", "BoqPMenu_Talk"}}, {"Z", 10, true, {}},  // 匿名
      {"Z", 5, true, {"BoqBuy"}},  {"X", 8, true, {"BoqSell"}},        {"Q", 5, true, {}},
      {"Z", 2, false, {}},         {"Z", 0, true, {}},                 {"N", 2, true, {}},
  };
  const AnsiString own = InitData.TraderInfo();
  for (const Case& c : cases) {
    InitData.TraderInfo() = AnsiString("u~n~") + c.type + "~";
    board->Selection[g] = {};
    const int at = c.onRow ? row : 0;
    EXPECT_EQ(Shown(g, c.col, at), c.shown) << c.type << " " << c.col << "," << at;
  }
  // 特定债券 records the pointer for type N as well.
  InitData.TraderInfo() = "u~n~N~";
  EXPECT_EQ(Shown(board->TDXMLGrid, 2, 1), V{});
  EXPECT_EQ(board->Selection[board->TDXMLGrid].HoverCol, 2);
  InitData.TraderInfo() = own;
}

TEST_F(BoardMenus, InformationCommandsAskForTheRowUnderThePointer) {
  TXMLGrid* g = board->BOQGrid;
  const TfrmQuoteSpace::BoardMenu& menu = board->Menus.at(g);
  gridinput::ClickRow(g, row);
  Ask(g, 2, row);
  ASSERT_TRUE(traderinput::ChooseInPopup(menu.info->text()));
  QWidget* info = nullptr;
  ASSERT_TRUE(Until([&] { return (info = WindowManager->GetWindow("ZQXX")) != nullptr; }));
  EXPECT_EQ(Text(info, "BOQ_BONDID"), "019001");
  // Off the name column the security's information is not offered; the trader's is, beside the talk.
  EXPECT_EQ(Ask(g, 3, row), (std::vector<std::string>{"BOQTRADERINFO", "BoqPMenu_Talk"}));
  ASSERT_TRUE(traderinput::ChooseInPopup(menu.trader->text()));
  QWidget* trader = nullptr;
  ASSERT_TRUE(Until([&] { return (trader = WindowManager->GetWindow("TRADERINFO")) != nullptr; }));
  EXPECT_EQ(Text(trader, "TRADER_ID"), buyTrader);
}

}  // namespace
