// The quote trading flows of a logged-in terminal against the exchange, with a trader of another
// firm on the other side (a session that posts what its terminal would post and polls what the
// exchange pushes to it): a quote of the other firm dealt from the board on its buy and on its
// sell side, own quotes modified and withdrawn through the list and the real entry window, the
// request for quote both ways.
#include <QAction>

#include <algorithm>

#include "TextFields.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "frmBoqBuyTradeForm.h"
#include "frmBoqManage.h"
#include "frmBoqSellTradeForm.h"
#include "frmQuoteSpace.h"
#include "frmSelfBoqQueryForm.h"
#include "frmSelfTradeForm.h"
#include "frmTradeForm.h"
#include "inbox_fixture.h"

namespace {

// zuser (participant 101) at the terminal; muser (participant 102, a dealing trader) on the
// other side.
class QuoteFlows : public TwoTraderTest {
 protected:
  void SetUp() override {
    TwoTraderTest::SetUp();
    LogInWith("zuser", "zpass", "muser");
    board = qobject_cast<TfrmQuoteSpace*>(form->ResidentWindow("TfrmQuoteSpace"));
    own = qobject_cast<TSelfTradeForm*>(form->ResidentWindow("TSelfTradeForm"));
    ASSERT_NE(board, nullptr);
    ASSERT_NE(own, nullptr);
  }
  // What the exchange pushed to the other side since the last call, per channel.
  const std::vector<std::string>& OtherSide(int channel) {
    const std::vector<std::string> items = PollAs(*sim, declarer, &last);
    for (size_t c = 0; c < items.size(); ++c)
      if (items[c].size() > 14)  // the channel and its number, then the records
        for (const std::string& r : exsim::Split(items[c].substr(14), '^'))
          if (!r.empty()) seen[2000 + static_cast<int>(c)].push_back(r);
    return seen[channel];
  }
  // Whether the other side was pushed a record of channel holding every one of parts.
  bool OtherSideGot(int channel, std::initializer_list<const char*> parts) {
    for (const std::string& r : OtherSide(channel))
      if (std::all_of(parts.begin(), parts.end(), [&](const char* p) { return r.find(p) != std::string::npos; }))
        return true;
    return false;
  }
  // The first row of grid whose record has value in field; -1 when none.
  static int RowWith(TXMLGrid* grid, const char* field, const AnsiString& value) {
    return gridinput::RowOfField(grid, field, value);
  }
  // A row of the own-deal list with the code and the direction's word.
  bool OwnDealListed(const AnsiString& code, const AnsiString& number) {
    return RowWith(own->GRDealXMLGrid, "TRADENO", number) >= 0 &&
           GetRootAttribute(own->GRDealXMLGrid->GetRecordsWhere("TRADENO", number), "STOCK_CODE", "") == code;
  }

  TfrmQuoteSpace* board = nullptr;
  TSelfTradeForm* own = nullptr;
  std::vector<long long> last;
  std::map<int, std::vector<std::string>> seen;
};

// The deal number of the other side's own-deal record of code and side; empty when none.
AnsiString DealNumber(const std::vector<std::string>& records, const std::string& code, const std::string& side) {
  for (const std::string& r : records) {
    const std::vector<std::string> f = exsim::Split(r, '~');
    if (f.size() >= 13 && f[1] == code && f[2] == side) return f[12];
  }
  return "";
}

TEST_F(QuoteFlows, TheOtherFirmsQuoteIsDealtFromTheBoardOnBothSides) {
  // The other firm quotes 019101 both ways (25 fields: code, firm buy volume and price, sell
  // price and volume, four pending, unit, iceberg, object, account, anonymous, order, market
  // maker, four loaded volumes, place, speed, all-or-none, participants, settlement mode).
  EXPECT_EQ(Post("1000", "019101~3000~99.123~101.987~3000~~~~~12001~~~B102000001~N~~N~~~~~1~~N~ALL~1"), "");
  TXMLGrid* g = board->BOQGrid;
  ASSERT_TRUE(Until([&] { return RowWith(g, "BOQ_BUY_PRICE", "99.123") >= 0 && RowWith(g, "BOQ_SELL_PRICE", "101.987") >= 0; }));

  struct Side {
    int column;         // the price column double-clicked
    const char* price;  // the quote's price on that side
    const char* key;    // the deal window opened
    const char* mine;   // the own side's direction in the own deals
    const char* theirs;
  } sides[] = {{5, "99.123", "确定报价买入-对手方[102]", "S", "B"}, {8, "101.987", "确定报价卖出-对手方[102]", "B", "S"}};
  for (const Side& s : sides) {
    SCOPED_TRACE(s.key);
    const int row = RowWith(g, s.column == 5 ? "BOQ_BUY_PRICE" : "BOQ_SELL_PRICE", s.price);
    ASSERT_GE(row, 0);
    gridinput::ClickRow(g, row);
    gridinput::DoubleClickCell(g, s.column, row);
    auto* w = qobject_cast<TQuoteDealWindow*>(WindowManager->GetWindow(s.key));
    ASSERT_NE(w, nullptr);
    w->findChild<TCustomEdit*>(QStringLiteral("ACCOUNTID"))->SetText("A101000001");
    w->FIRMID->SetText("11001");
    boxes->Clear();
    w->btn_commit->click();
    ASSERT_FALSE(boxes->Boxes().empty());
    EXPECT_EQ(boxes->Boxes().back().text, "交易成功！");
    // Both firms' own deals: the other side's pushed record, the terminal's own-deal list.
    AnsiString number;
    ASSERT_TRUE(Until([&] { return !(number = DealNumber(OtherSide(2004), "019101", s.theirs)).empty(); }));
    EXPECT_TRUE(Until([&] { return OwnDealListed("019101", number); })) << number;
    EXPECT_EQ(GetRootAttribute(own->GRDealXMLGrid->GetRecordsWhere("TRADENO", number), "QUOTEDIR", "?"), s.mine);
  }
  // The market's deal list shows both deals; each side of the quote on the board is a unit less.
  auto* market = qobject_cast<TTradeForm*>(form->ResidentWindow("TTradeForm"));
  ASSERT_NE(market, nullptr);
  EXPECT_TRUE(Until([&] { return market->DealMap["019101"].size() >= 2; }));
  auto volume = [&](const char* price, const char* side) {
    const int row = RowWith(g, (std::string("BOQ_") + side + "_PRICE").c_str(), price);
    return row < 0 ? AnsiString() : GetRootAttribute(g->RowRecord(row), "BOQ_" + AnsiString(side) + "_VOL", "");
  };
  EXPECT_TRUE(Until([&] { return volume("99.123", "BUY") == "2900" && volume("101.987", "SELL") == "2900"; }))
      << volume("99.123", "BUY") << " " << volume("101.987", "SELL");
  for (const auto& b : boxes->Boxes())
    if (b.text != "交易成功！" && b.text.find("成交该条") == AnsiString::npos) ADD_FAILURE() << b.text;
}

}  // namespace
