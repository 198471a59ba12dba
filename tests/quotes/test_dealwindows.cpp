// The deal confirmation on a firm quote's buy side and the response windows of a pending quote,
// opened and filled as the board does it and sent against the exchange simulator.
#include <gtest/gtest.h>

#include "grid_input.h"

#include <QCoreApplication>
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
    all = sim->Requests();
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
  w->ACCOUNTID->SetText("A101000001");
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
  w->FIRMID->SetText("11001");
  for (const auto& [account, message] : cases) {
    w->ACCOUNTID->SetText(account);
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
  w->ACCOUNTID->SetText("A101000001");
  w->FIRMID->SetText("1100");
  try {
    w->DealRequest();
    ADD_FAILURE();
  } catch (const AppException& e) {
    EXPECT_EQ(e.Message(), "交易单元号长度必须为5位！");
  }
  const size_t sent = sim->Requests().size();
  w->btn_commitClick(nullptr);
  EXPECT_EQ(sim->Requests().size(), sent);
  EXPECT_EQ(LastBox(), "交易单元号长度必须为5位！");
}

TEST_F(DealWindows, ConfirmedDealSendsTheDeclarationAndCloses) {
  TBoqBuyTradeForm* w = OpenDeal(QuoteRecord({}));
  w->ACCOUNTID->SetText("A101000001");
  w->FIRMID->SetText("11001");
  w->FACE->SetValue(5000);
  (*quiet)->SetAnswer(MessageCancel);
  w->btn_commitClick(nullptr);
  EXPECT_EQ(Last("1003"), nullptr);
  (*quiet)->SetAnswer(MessageOk);
  w->btn_commitClick(nullptr);
  const exsim::Request* r = Last("1003");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->msg, "155001~100010~11001~A101000001~S~5000");
  EXPECT_EQ(LastBox(), "交易成功！");
  EXPECT_FALSE(w->isVisible());
  // The same quote again: more than it holds is refused, and the window stays.
  TBoqBuyTradeForm* second = OpenDeal(QuoteRecord({}));
  second->ACCOUNTID->SetText("A101000001");
  second->FIRMID->SetText("11001");
  second->FACE->SetValue(20000);
  second->btn_commitClick(nullptr);
  EXPECT_NE(LastBox().find("成交数量超过报价数量"), AnsiString::npos) << LastBox();
  EXPECT_TRUE(second->isVisible());
}

TEST_F(DealWindows, AnonymousSpecialBondAsksFirst) {
  InitData.BondList() += "^210001~特定01~21~N~N~2029-01-02~3.25~100~~~1~1~~~~~N~~~~~~";
  TBoqBuyTradeForm* w =
      OpenDeal(QuoteRecord({{"BOQ_BONDID", "210001"}, {"BOQ_BUY_COMPANYID", "匿名"}, {"BOQ_BUYSETTLEMODE", "1"}}));
  w->ACCOUNTID->SetText("A101000001");
  w->FIRMID->SetText("11001");
  (*quiet)->SetAnswer(MessageCancel);
  (*quiet)->Clear();
  w->btn_commitClick(nullptr);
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
  w->FIRMID->SetText("12345");
  w->ACCOUNTID->SetText("a123456789");
  EXPECT_EQ(w->OfferRequest(), "019002~123~12345~A123456789~B~5000");
  // A failed check shows its message; closing then frees the window.
  w->ACCOUNTID->SetText("");
  w->btn_commitClick(nullptr);
  EXPECT_EQ(LastBox(), "请输入账户！");
  EXPECT_FALSE(w->FKeepOnClose);
}

TEST_F(DealWindows, BuySideNamesItsEmptyAccountAndWithdrawsNothingWithoutAReply) {
  auto* w = qobject_cast<TIfqBuyResponseForm*>(OpenOrActivateWindow("123", CreateIfqBuyResponseForm));
  ASSERT_NE(w, nullptr);
  w->FIRMID->SetText("12345");
  try {
    w->OfferRequest();
    ADD_FAILURE();
  } catch (const AppException& e) {
    EXPECT_EQ(e.Message(), "请输入证券账户！");
  }
  const size_t sent = sim->Requests().size();
  w->btn_closeClick(nullptr);
  EXPECT_EQ(sim->Requests().size(), sent);
}

TEST_F(DealWindows, OfferCountsDownHidesOnCloseAndTimesOut) {
  // The pending quote 019002 of participant 102 (sell order 200001) answered by zuser.
  auto* w = qobject_cast<TIfqSellResponseForm*>(OpenOrActivateWindow("200001", CreateIfqSellResponseForm));
  ASSERT_NE(w, nullptr);
  AnsiString record = "<Record IFQ_BONDID=\"019002\" IFQ_SELL_PRICE=\"101.7425\" IFQ_INTEREST=\"1.8796\" "
                      "IFQ_FACE=\"5000\" IFQ_SELL_ORDERNO=\"200001\" IFQ_SELL_COMPANYID=\"102\"/>";
  FillResponseWindow(w, record, QuoteSide::Sell, record, false);
  w->ACCOUNTID->SetText("A101000001");
  w->FIRMID->SetText("11001");
  w->Show();
  w->btn_commitClick(nullptr);
  const exsim::Request* r = Last("1004");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->msg, "019002~200001~11001~A101000001~B~5000");
  ASSERT_FALSE(w->FReplyNo.empty()) << LastBox();
  EXPECT_FALSE(w->btn_commit->isEnabled());
  EXPECT_TRUE(w->btn_close->isEnabled());
  EXPECT_TRUE(w->Timer1->isActive());
  w->Timer1Timer();
  EXPECT_EQ(w->Label2->Caption(), "4:59");
  // Closed by the user while waiting: hidden, still registered.
  w->close();
  EXPECT_FALSE(w->isVisible());
  ASSERT_EQ(WindowManager->GetWindow("200001"), w);
  // Withdrawn: 1005 with the reply number.
  w->btn_closeClick(nullptr);
  const exsim::Request* withdraw = Last("1005");
  ASSERT_NE(withdraw, nullptr);
  EXPECT_EQ(withdraw->msg, "019002~" + w->FReplyNo);
  EXPECT_FALSE(w->btn_close->isEnabled());
  // The countdown runs out: the window goes for good.
  w->FMinutesLeft = 0;
  w->FSecondsLeft = 0;
  QPointer<QWidget> alive(w);
  w->Timer1Timer();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
  EXPECT_EQ(WindowManager->GetWindow("200001"), nullptr);
}

}  // namespace

namespace {

// The board's deal command and double-click open the buy-side window for traders of type Z
// and X only, from a price cell of the buy side.
TEST_F(DealWindows, BoardCommandAndDoubleClickOpenTheBuySideWindow) {
  const AnsiString f[27] = {"155001", "24城投01", "103",  "20000", "2.8", "100.2034", "09:00:00", "", "", "",
                            "",       "",         "100.2", "100010", "",  "1",        "1.5225",  "100", "T10302", "01",
                            "A1",     "N1",       "1",    "0",     "1",   "",         "1"};  // shown on the board of product 01
  AnsiString push = "B~A";
  for (const AnsiString& v : f) push += "~" + v;
  TfrmQuoteSpace board;
  board.ApplyQuoteRecords(push);
  TXMLGrid* grid = board.BOQGrid;
  ASSERT_FALSE(grid->GetCell(5, 1).empty());
  board.show();
  gridinput::ClickRow(grid, 1);
  struct Case {
    const char* type;
    int col;
    bool opens;
  };
  for (const Case& c : {Case{"N", 5, false}, Case{"Z", 8, false}, Case{"Z", 5, true}, Case{"X", 5, true}}) {
    InitData.TraderInfo() = AnsiString("zuser~张三~") + c.type + "~";
    gridinput::PointAt(grid, c.col, 1);
    board.Menus.at(grid).buy->trigger();
    QWidget* w = WindowManager->GetWindow("确定报价买入");
    EXPECT_EQ(w != nullptr, c.opens) << c.type << " " << c.col;
    if (w) {
      EXPECT_EQ(static_cast<TBoqBuyTradeForm*>(w)->BOQ_DIR->Text(), "卖出");
      delete w;
    }
  }
  InitData.TraderInfo() = "zuser~张三~Z~";
  gridinput::DoubleClickCell(grid, 5, 1);
  QWidget* w = WindowManager->GetWindow("确定报价买入-对手方[103]");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(static_cast<TBoqBuyTradeForm*>(w)->BOQ_BUY_ORDERNO->Text(), "100010");
  delete w;
}

}  // namespace
