// The deal confirmation on a firm quote's buy side and the response windows of a pending quote,
// opened and filled as the board does it and sent against the exchange simulator.
#include <gtest/gtest.h>

#include "grid_input.h"
#include "trader_steps.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

#include "BoardFill.h"
#include "HttpParameter.h"
#include "OpenWindow.h"
#include "SettlementBlock.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "frmBoqBuyTradeForm.h"
#include "frmIfqBuyResponseForm.h"
#include "frmIfqSellResponseForm.h"
#include "frmQuoteSpace.h"
#include "XmlGrid.h"
#include "scenario_bonds.h"
#include "window_sim.h"
#include "terminal_fixture.h"
#include "trader_input.h"
#include "boxes.h"
#include "other_trader.h"

namespace {

// A firm quote's record as the board holds it; attrs replace or add attributes.
AnsiString QuoteRecord(std::vector<std::pair<AnsiString, AnsiString>> attrs) {
  std::vector<std::pair<AnsiString, AnsiString>> base = {
      {"BOQ_BONDID", "155001"},      {"BOQ_BOND_NAME", "24城投01"}, {"BOQ_BUY_PRICE", "100.2034"},
      {"BOQ_INTEREST", "1.5225"},    {"BOQ_FACE", "100"},          {"BOQ_BUY_ORDERNO", "100010"},
      {"BOQ_BUY_COMPANYID", "103"},  {"BOQ_BUYSETTLEMODE", "2"},   {"BOQ_BUY_ABSSPEED", ""},
      {"BOQ_BUY_ABSTGPLACE", ""},    {"BOQ_BUY_PROFITRATIO", "2.8673"}};
  for (const auto& [k, v] : attrs) {
    bool found = false;
    for (auto& b : base)
      if (b.first == k) b.second = v, found = true;
    if (!found) base.emplace_back(k, v);
  }
  AnsiString out = "<Record";
  for (const auto& [k, v] : base) out += " " + k + "=\"" + v + "\"";
  return out + "/>";
}

class DealWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = StartWindowSim("zuser", quiet);
    InitData.BondList() = ScenarioBondList(sim->scenario());
    InitData.SystemStatus() = "O~5~5~5~~0";
    InitData.InitPart14() = "2024-01-02~2024-01-03";
  }
  void TearDown() override {
    for (const char* key : {"确定报价买入", "123", "200001"})
      if (QWidget* w = WindowManager->GetWindow(key)) delete w;
    StopWindowSim(sim, quiet);
  }
  TBoqBuyTradeForm* OpenDeal(const AnsiString& record) {
    auto* w = qobject_cast<TBoqBuyTradeForm*>(OpenOrActivateWindow("确定报价买入", CreateBoqBuyTradeForm));
    FillDealWindow(w, record, QuoteSide::Buy, record);
    return w;
  }
  const exsim::Request* Last(const char* cmd) {
    static std::vector<exsim::Request> all;
    all = sim->TradersRequests();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (const std::string* c = it->Field("cmd"); c && *c == cmd) return &*it;
    return nullptr;
  }
  AnsiString LastBox() const { return (*quiet)->Boxes().empty() ? "" : (*quiet)->Boxes().back().text; }
  std::unique_ptr<exsim::Server> sim;
  std::unique_ptr<ScopedMessageRecorder> quiet;
};

TEST_F(DealWindows, BoardFillGivesDirectionModeQuantityAndAmount) {
  TBoqBuyTradeForm* w = OpenDeal(QuoteRecord({}));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Caption(), "确定报价买入");
  EXPECT_EQ(w->BOQ_DIR->Text(), "卖出");
  EXPECT_EQ(w->BOQ_BONDID->Text(), "155001");
  EXPECT_EQ(w->Settlement->ModeText(), "RTGS");
  EXPECT_EQ(w->FACE->MaxValue(), 100 * 199999);
  EXPECT_EQ(w->FACE->Value(), 100);
  EXPECT_EQ(w->FACE->Increment(), 100);
  // Product 24: units, factor 0.0001 (the window's own amount step replaces the board's).
  EXPECT_EQ(w->BOQ_BUY_FULLPRICE->Text(), "101.7259");
  EXPECT_EQ(w->BOQ_SUM->Text(), "1.017259");
  EXPECT_FALSE(w->Settlement->ABSPRICE->isVisible());
  EXPECT_EQ(w->BOQ_BUY_COMPANYID->Text(), "103");
  // Another quote refills the same window; a typed account stays.
  tradersteps::Type(w->ACCOUNTID, "A101000001");
  TBoqBuyTradeForm* again = OpenDeal(QuoteRecord({{"BOQ_BUYSETTLEMODE", "1"}, {"BOQ_FACE", "5000"}}));
  EXPECT_EQ(again, w);
  EXPECT_EQ(w->Settlement->ModeText(), "净额结算");
  EXPECT_EQ(w->FACE->Value(), 5000);
  EXPECT_EQ(w->ACCOUNTID->Text(), "A101000001");
  // The quantity maximum of a large unit stays within 32 bits.
  EXPECT_EQ(QuantityMaximum(20000), 2147483647);
  EXPECT_EQ(QuantityMaximum(5000), 999995000);
}

TEST_F(DealWindows, QuotePlaceAndSpeedSelectTheirEntries) {
  TBoqBuyTradeForm* w = OpenDeal(QuoteRecord({{"BOQ_BUY_ABSTGPLACE", "2"}, {"BOQ_BUY_ABSSPEED", "1"}}));
  EXPECT_EQ(w->PlaceCode(), "2");
  EXPECT_EQ(w->FIRMID->Text(), "20002");
  EXPECT_EQ(w->Settlement->ABSSETTLEDATE->Date(), QDate(2024, 1, 3));
  // A quote without a place code gets the table's default place, not the one shown before.
  EXPECT_EQ(OpenDeal(QuoteRecord({{"BOQ_BUY_ABSTGPLACE", ""}})), w);
  EXPECT_EQ(w->Settlement->ABSTGPLACE->Text(), "中央结算");
  EXPECT_EQ(w->PlaceCode(), "1");
  // A speed not among the entries leaves none selected.
  OpenDeal(QuoteRecord({{"BOQ_BUY_ABSSPEED", "7"}}));
  EXPECT_EQ(w->Settlement->ABSSPEED->ItemIndex(), -1);
}

TEST_F(DealWindows, ChecksStopBeforeSending) {
  TBoqBuyTradeForm* w = OpenDeal(QuoteRecord({}));
  const std::pair<const char*, const char*> cases[] = {
      {"", "证券账户长度必须为10位！"},
      {"a101000001", ""},  // the edit writes capitals
      {"A10100000X", "证券账户后9位必须是数字！"},
      {"1101000001", "证券账户第一位必须是大写字母！"},
  };
  tradersteps::Type(w->FIRMID, "11001");
  for (const auto& [account, message] : cases) {
    tradersteps::Type(w->ACCOUNTID, account);
    if (*message) {
      EXPECT_THROW(w->DealRequest(), AppException) << account;
      try {
        w->DealRequest();
      } catch (const AppException& e) {
        EXPECT_EQ(e.Message(), message);
      }
    } else {
      EXPECT_EQ(w->DealRequest(), "155001~100010~11001~A101000001~S~100");
    }
  }
  tradersteps::Type(w->ACCOUNTID, "A101000001");
  tradersteps::Type(w->FIRMID, "1100");
  try {
    w->DealRequest();
    ADD_FAILURE();
  } catch (const AppException& e) {
    EXPECT_EQ(e.Message(), "交易单元号长度必须为5位！");
  }
  const size_t sent = sim->TradersRequests().size();
  tradersteps::Press(w->btn_commit);
  EXPECT_EQ(sim->TradersRequests().size(), sent);
  EXPECT_EQ(LastBox(), "交易单元号长度必须为5位！");
}

TEST_F(DealWindows, ConfirmedDealSendsTheDeclarationAndCloses) {
  TBoqBuyTradeForm* w = OpenDeal(QuoteRecord({}));
  tradersteps::Type(w->ACCOUNTID, "A101000001");
  tradersteps::Type(w->FIRMID, "11001");
  tradersteps::Type(w->FACE, "5000");
  (*quiet)->SetAnswer(MessageCancel);
  tradersteps::Press(w->btn_commit);
  EXPECT_EQ(Last("1003"), nullptr);
  (*quiet)->SetAnswer(MessageOk);
  tradersteps::Press(w->btn_commit);
  const exsim::Request* r = Last("1003");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->msg, "155001~100010~11001~A101000001~S~5000");
  EXPECT_EQ(LastBox(), "交易成功！");
  EXPECT_FALSE(w->isVisible());
  // The same quote again: more than it holds is refused, and the window stays.
  TBoqBuyTradeForm* second = OpenDeal(QuoteRecord({}));
  tradersteps::Type(second->ACCOUNTID, "A101000001");
  tradersteps::Type(second->FIRMID, "11001");
  tradersteps::Type(second->FACE, "20000");
  tradersteps::Press(second->btn_commit);
  EXPECT_NE(LastBox().find("成交数量超过报价数量"), AnsiString::npos) << LastBox();
  EXPECT_TRUE(second->isVisible());
}

TEST_F(DealWindows, AnonymousSpecialBondAsksFirst) {
  InitData.BondList() += "^210001~特定01~21~N~N~2029-01-02~3.25~100~~~1~1~~~~~N~~~~~~";
  TBoqBuyTradeForm* w =
      OpenDeal(QuoteRecord({{"BOQ_BONDID", "210001"}, {"BOQ_BUY_COMPANYID", "匿名"}, {"BOQ_BUYSETTLEMODE", "1"}}));
  tradersteps::Type(w->ACCOUNTID, "A101000001");
  tradersteps::Type(w->FIRMID, "11001");
  (*quiet)->SetAnswer(MessageCancel);
  (*quiet)->Clear();
  tradersteps::Press(w->btn_commit);
  ASSERT_EQ((*quiet)->Boxes().size(), 1u);
  EXPECT_EQ((*quiet)->Boxes()[0].caption, "提示！");
  EXPECT_NE((*quiet)->Boxes()[0].text.find("特定债券匿名报价的卖出交易"), AnsiString::npos);
}

// ---- Pending-quote response windows.

AnsiString PendingRecord(const AnsiString& side, const AnsiString& order) {
  return "<Record IFQ_BONDID=\"019002\" IFQ_BOND_NAME=\"24国债02\" IFQ_" + side + "_PRICE=\"100.5\" IFQ_INTEREST=\"1.2\" "
         "IFQ_FACE=\"5000\" IFQ_" + side + "_ORDERNO=\"" + order + "\" IFQ_" + side + "_COMPANYID=\"C002\" IFQ_" + side +
         "SETTLEMODE=\"2\"/>";
}

TEST_F(DealWindows, ResponseFillTitleAmountAndOfferText) {
  QWidget* opened = OpenOrActivateWindow("123", CreateIfqSellResponseForm);
  auto* w = qobject_cast<TIfqSellResponseForm*>(opened);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Caption(), "待定报价(报价编号为123)");
  FillResponseWindow(w, PendingRecord("SELL", "123"), QuoteSide::Sell, PendingRecord("SELL", "123"));
  EXPECT_EQ(w->Caption(), "待定报价(报价编号-123 对手方-C002)");
  EXPECT_EQ(w->IFQ_DIR->Text(), "买入");
  EXPECT_EQ(w->FULLPRICE->Text(), "101.7");
  EXPECT_EQ(w->IFQ_SUM->Text(), "508.5");
  EXPECT_EQ(w->settleMode->Text(), "RTGS");
  tradersteps::Type(w->FIRMID, "12345");
  tradersteps::Type(w->ACCOUNTID, "a123456789");
  EXPECT_EQ(w->OfferRequest(), "019002~123~12345~A123456789~B~5000");
  // A failed check shows its message; closing then frees the window.
  tradersteps::Type(w->ACCOUNTID, "");
  tradersteps::Press(w->btn_commit);
  EXPECT_EQ(LastBox(), "请输入账户！");
  EXPECT_FALSE(w->FKeepOnClose);
}

TEST_F(DealWindows, BuySideNamesItsEmptyAccountAndWithdrawsNothingWithoutAReply) {
  auto* w = qobject_cast<TIfqBuyResponseForm*>(OpenOrActivateWindow("123", CreateIfqBuyResponseForm));
  ASSERT_NE(w, nullptr);
  tradersteps::Type(w->FIRMID, "12345");
  try {
    w->OfferRequest();
    ADD_FAILURE();
  } catch (const AppException& e) {
    EXPECT_EQ(e.Message(), "请输入证券账户！");
  }
  // No offer sent yet: 撤销 cannot be pressed, and nothing goes out.
  const size_t sent = sim->TradersRequests().size();
  EXPECT_FALSE(traderinput::Click(w->btn_close));
  EXPECT_EQ(sim->TradersRequests().size(), sent);
}

}  // namespace

namespace {

// The board's deal command and double-click open the buy-side window for traders of type Z
// and X only, from a price cell of the buy side: each trader logged in, the quote pushed to his
// board, the board opened from its menu.
class DealFromBoard : public TerminalTest {
 protected:
  // The board of the logged-in trader, opened from its menu, with the firm quote 100010 of
  // participant 103 on it (shown on the board of product 01); its row.
  // The logged-in trader's board, opened from its menu; false when it did not come up.
  bool OpenBoard(const char* user, const char* pwd) {
    LogIn(user, pwd);
    board = qobject_cast<TfrmQuoteSpace*>(form->ResidentWindow("TfrmQuoteSpace"));
    if (!board) {
      ADD_FAILURE() << "no board";
      return false;
    }
    EXPECT_TRUE(traderinput::Choose(form->GetMenuByKey("BJXX")));
    EXPECT_TRUE(Until([&] { return board->isVisible(); }));
    return true;
  }
  int BoardWithQuote(const char* user, const char* pwd) {
    if (!OpenBoard(user, pwd)) return -1;
    const AnsiString f[27] = {"155001", "24城投01", "103",   "20000", "2.8", "100.2034", "09:00:00", "", "",
                              "",       "",         "",      "100.2", "100010", "",     "1",        "1.5225", "100",
                              "T10302", "01",       "A1",    "N1",    "1",     "0",      "1",       "",       "1"};
    AnsiString push = "B~A";
    for (const AnsiString& v : f) push += "~" + v;
    sim->Push(2006, push, user);
    int row = -1;
    EXPECT_TRUE(Until([&] { return (row = gridinput::RowOfField(board->BOQGrid, "BOQ_BUY_ORDERNO", "100010")) > 0; }));
    return row;
  }
  // zuser's board, opened from its menu, with the pending quote 200001 of participant 102 (its
  // trader T10201) pushed to it, selling 019002 in units of 5000; its row.
  int BoardWithPendingQuote() {
    if (!OpenBoard("zuser", "zpass")) return -1;
    sim->Push(2006,
              "I~A~019002~24国债02~~~~~~09:40:00~101.7425~~10000~102~101.7425~~200001~610001~~5000~T10201~01~019002A~"
              "24国债02A~1~0~2~20240103~1",
              "zuser");
    int row = -1;
    EXPECT_TRUE(Until([&] { return (row = gridinput::RowOfField(board->IFQGrid, "IFQ_SELL_ORDERNO", "200001")) > 0; }));
    return row;
  }
  // The deal command asked for on a cell of the row: chosen when the pop-up offers it.
  void DealCommandAt(int col, int row) {
    TXMLGrid* grid = board->BOQGrid;
    gridinput::ClickRow(grid, row);
    gridinput::ContextMenuAt(grid, col, row);
    QAction* buy = board->Menus.at(grid).buy;
    if (buy->isVisible() && buy->isEnabled())
      EXPECT_TRUE(traderinput::ChooseInPopup(buy->text()));
    else if (QMenu* menu = traderinput::Popup())
      menu->close();
  }
  TfrmQuoteSpace* board = nullptr;
};

TEST_F(DealFromBoard, BoardCommandAndDoubleClickOpenTheBuySideWindow) {
  ScopedMessageRecorder boxes;
  int row = -1;
  std::string user;
  struct Case {
    const char *user, *pwd;
    int col;
    bool opens;
  };
  for (const Case& c : {Case{"nuser", "npass", 5, false}, Case{"xuser", "xpass", 5, true},
                        Case{"zuser", "zpass", 8, false}, Case{"zuser", "zpass", 5, true}}) {
    SCOPED_TRACE(testing::Message() << c.user << " " << c.col);
    if (user != c.user) {  // the next trader's terminal
      if (form) LogOut();
      row = BoardWithQuote(c.user, c.pwd);
      user = c.user;
    }
    ASSERT_GT(row, 0);
    DealCommandAt(c.col, row);
    QWidget* w = WindowManager->GetWindow("确定报价买入");
    EXPECT_EQ(w != nullptr, c.opens);
    if (w) {
      EXPECT_EQ(static_cast<TBoqBuyTradeForm*>(w)->BOQ_DIR->Text(), "卖出");
      EXPECT_EQ(static_cast<TBoqBuyTradeForm*>(w)->BOQ_BUY_ORDERNO->Text(), "100010");
      delete w;
    }
  }
  gridinput::DoubleClickCell(board->BOQGrid, 5, gridinput::RowOfField(board->BOQGrid, "BOQ_BUY_ORDERNO", "100010"));
  QWidget* w = nullptr;
  EXPECT_TRUE(Until([&] { return (w = WindowManager->GetWindow("确定报价买入-对手方[103]")) != nullptr; }));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(static_cast<TBoqBuyTradeForm*>(w)->BOQ_BUY_ORDERNO->Text(), "100010");
  delete w;
}

// The pending quote 019002 of participant 102 (sell order 200001) answered by zuser from a
// double click on its sell price: the offer counts down and hides on close; withdrawn, the
// exchange's outcome brings the window back with the countdown stopped; another offer's
// countdown runs out and takes its window for good.
TEST_F(DealFromBoard, OfferCountsDownHidesOnCloseIsWithdrawnAndTimesOut) {
  ScopedMessageRecorder boxes;
  const int row = BoardWithPendingQuote();
  ASSERT_GT(row, 0);
  TXMLGrid* g = board->IFQGrid;
  // The offer from the window the double click opens, typed and sent.
  auto offer = [&]() -> TIfqSellResponseForm* {
    gridinput::ClickRow(g, row);
    gridinput::DoubleClickCell(g, 8, row);
    TIfqSellResponseForm* w = nullptr;
    if (!Until([&] {
          return (w = qobject_cast<TIfqSellResponseForm*>(WindowManager->GetWindow("200001"))) && w->isVisible();
        }))
      return nullptr;
    tradersteps::Type(w->ACCOUNTID, "A101000001");
    tradersteps::Type(w->FIRMID, "11001");
    tradersteps::Press(w->btn_commit);
    return w;
  };
  TIfqSellResponseForm* w = offer();
  ASSERT_NE(w, nullptr);
  std::vector<exsim::Request> offers = sim->RequestsOf("1004");
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0].msg, "019002~200001~11001~A101000001~B~5000");
  ASSERT_FALSE(w->FReplyNo.empty()) << testboxes::LastText(*boxes);
  EXPECT_FALSE(w->btn_commit->isEnabled());
  EXPECT_TRUE(w->btn_close->isEnabled());
  EXPECT_TRUE(w->Timer1->isActive());
  // The countdown's first second goes by.
  EXPECT_TRUE(Until([&] { return w->Label2->Caption() == "4:59"; })) << w->Label2->Caption();
  // Closed by the user while waiting: hidden, still registered.
  w->close();
  EXPECT_FALSE(w->isVisible());
  ASSERT_EQ(WindowManager->GetWindow("200001"), w);
  // Withdrawn: 1005 with the reply number; the outcome shows the window with its countdown stopped.
  tradersteps::Press(w->btn_close);
  const std::vector<exsim::Request> withdrawals = sim->RequestsOf("1005");
  ASSERT_EQ(withdrawals.size(), 1u);
  EXPECT_EQ(withdrawals[0].msg, "019002~" + w->FReplyNo);
  EXPECT_FALSE(w->btn_close->isEnabled());
  EXPECT_TRUE(Until([&] { return w->isVisible() && !w->Timer1->isActive(); }));
  // Closed now, the answered window goes; another offer's countdown runs out and takes its
  // window for good.
  QPointer<QWidget> answered(w);
  w->close();
  ASSERT_TRUE(Until([&] { return answered.isNull(); }));
  w = offer();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(sim->RequestsOf("1004").size(), 2u);
  ASSERT_TRUE(w->Timer1->isActive()) << testboxes::LastText(*boxes);
  w->FMinutesLeft = 0;
  w->FSecondsLeft = 0;
  QPointer<QWidget> alive(w);
  EXPECT_TRUE(Until([&] { return alive.isNull(); }));
  EXPECT_EQ(WindowManager->GetWindow("200001"), nullptr);
}

// An offer of a quantity typed over the quote's unit, refused by the quoting trader of the other
// firm: the window comes back saying so and still shows what was offered, greyed.
TEST_F(DealFromBoard, ARefusedOfferKeepsItsQuantity) {
  ScopedMessageRecorder boxes;
  const int row = BoardWithPendingQuote();
  ASSERT_GT(row, 0);
  TXMLGrid* g = board->IFQGrid;
  gridinput::ClickRow(g, row);
  gridinput::DoubleClickCell(g, 8, row);
  TIfqSellResponseForm* w = nullptr;
  ASSERT_TRUE(Until([&] {
    return (w = qobject_cast<TIfqSellResponseForm*>(WindowManager->GetWindow("200001"))) && w->isVisible();
  }));
  tradersteps::Type(w->ACCOUNTID, "A101000001");
  tradersteps::Type(w->FIRMID, "11001");
  tradersteps::Type(w->FACE, "1000");
  tradersteps::Press(w->btn_commit);
  ASSERT_EQ(sim->RequestsOf("1004").size(), 1u);
  EXPECT_EQ(sim->RequestsOf("1004")[0].msg, "019002~200001~11001~A101000001~B~1000");
  ASSERT_FALSE(w->FReplyNo.empty()) << testboxes::LastText(*boxes);
  OtherTrader quoting(*sim, "muser");
  ASSERT_EQ(quoting.Post("1007", "019002~" + w->FReplyNo), "");
  auto* status = w->findChild<QLabel*>(QStringLiteral("STATUS"));
  ASSERT_NE(status, nullptr);
  ASSERT_TRUE(Until([&] { return w->isVisible() && status->text() == QStringLiteral("已拒绝"); }));
  EXPECT_EQ(w->FACE->Value(), 1000);
  EXPECT_FALSE(w->FACE->isEnabled());
  EXPECT_EQ(w->IFQ_SUM->Text(), "101.7425");
}

}  // namespace
