// The quote trading flows of a logged-in terminal against the exchange, with a trader of another
// firm on the other side (a session that posts what its terminal would post and polls what the
// exchange pushes to it): a quote of the other firm dealt from the board on its buy and on its
// sell side, own quotes modified and withdrawn through the list and the real entry window, the
// request for quote both ways.
#include <QAction>
#include <QLabel>

#include <set>

#include "HttpParameter.h"
#include "Messages.h"
#include "PagedQueryForm.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "frmBoqBuyTradeForm.h"
#include "frmBoqManage.h"
#include "frmBoqSellTradeForm.h"
#include "Frmrfqresponse.h"
#include "frmQuoteSpace.h"
#include "frmRfqForm.h"
#include "frmRfqInfoForm.h"
#include "frmRfqResponseAreaForm.h"
#include "frmSelfBoqQueryForm.h"
#include "frmSelfTradeForm.h"
#include "frmTradeForm.h"
#include "grid_input.h"
#include "rfq_entry.h"
#include "trader_input.h"
#include "trader_steps.h"
#include "two_firms_fixture.h"

namespace {

// zuser (participant 101) at the terminal; muser (participant 102, a dealing trader) on the
// other side.
class QuoteFlows : public TwoFirmsTest {
 protected:
  void SetUp() override {
    TwoFirmsTest::SetUp();
    LogInBoth("zuser", "zpass", "muser");
    board = qobject_cast<TfrmQuoteSpace*>(form->ResidentWindow("TfrmQuoteSpace"));
    own = qobject_cast<TSelfTradeForm*>(form->ResidentWindow("TSelfTradeForm"));
    ASSERT_NE(board, nullptr);
    ASSERT_NE(own, nullptr);
    // The exchange's clock, as its clock channel gives it: the day the queries ask for.
    const std::string now = sim->Clock().Now14();
    sim->Push(2000, now);
    const AnsiString day = now.substr(0, 4) + "-" + now.substr(4, 2) + "-" + now.substr(6, 2);
    ASSERT_TRUE(Until([&] { return ServerDate == day; }));
  }
  // Everything the exchange pushed to the other side on channel so far (one more poll first).
  const std::vector<std::string>& OtherSide(int channel) {
    other->Poll();
    return other->Seen(channel);
  }
  // A request of the other side; its reply ("" when the exchange took it).
  AnsiString Post(const char* cmd, const AnsiString& msg) { return other->Post(cmd, msg); }
  // The first row of grid whose record has value in field; -1 when none.
  static int RowWith(TXMLGrid* grid, const char* field, const AnsiString& value) {
    return gridinput::RowOfField(grid, field, value);
  }
  // The record that the query window of a menu code, queried as it opens, lists with value in
  // field; empty when it lists none.
  AnsiString Queried(const char* code, const char* field, const AnsiString& value) {
    ChooseInMenu(code);
    auto* query = qobject_cast<TPagedQueryForm*>(WindowManager->GetWindow(code));
    if (!query) return "";
    EXPECT_TRUE(traderinput::Click(query->QueryButton));
    AnsiString record;
    const int row = gridinput::RowOfField(query->Grid, field, value);
    if (row >= 0) record = query->Grid->RowRecord(row);
    delete query;
    return record;
  }
  // Whether the terminal's own-deal list shows the deal of that number, of that security.
  bool OwnDealListed(const AnsiString& code, const AnsiString& number) {
    return RowWith(own->GRDealXMLGrid, "TRADENO", number) >= 0 &&
           GetRootAttribute(own->GRDealXMLGrid->GetRecordsWhere("TRADENO", number), "STOCK_CODE", "") == code;
  }

  TfrmQuoteSpace* board = nullptr;
  TSelfTradeForm* own = nullptr;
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
    // Either side names the units of what it shows.
    std::set<QString> labels;
    for (QLabel* l : w->findChildren<QLabel*>())
      if (l->isVisible()) labels.insert(l->text());
    for (const char16_t* unit : {u"价格(元)", u"数量(千元面额/份)", u"参考全价价格(元)", u"参考到期收益率(%)", u"参考结算金额(万元)"})
      EXPECT_TRUE(labels.count(QString::fromUtf16(unit))) << QString::fromUtf16(unit).toStdString();
    tradersteps::Type(w->findChild<TCustomEdit*>(QStringLiteral("ACCOUNTID")), "A101000001");
    tradersteps::Type(w->FIRMID, "11001");
    boxes->Clear();
    ASSERT_TRUE(traderinput::Click(w->btn_commit));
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

// The fields of the other side's pushed board records of a security on 2006 ("B~A~" and the 27
// fields, or "B~D~" and the fields of a removal).
std::vector<std::vector<std::string>> BoardRecords(const std::vector<std::string>& records, const std::string& action,
                                                   const std::string& code) {
  std::vector<std::vector<std::string>> out;
  for (const std::string& r : records) {
    std::vector<std::string> f = exsim::Split(r, '~');
    if (f.size() > 3 && f[0] == "B" && f[1] == action && f[2] == code) out.emplace_back(f.begin() + 2, f.end());
  }
  return out;
}

class OwnQuoteFlows : public QuoteFlows {
 protected:
  void SetUp() override {
    QuoteFlows::SetUp();
    boxes->SetAnswer(MessageOk);
    ChooseInMenu("BJ");
    ASSERT_TRUE(Until([&] { return (list = qobject_cast<TSelfBoqQueryForm*>(WindowManager->GetWindow(TSelfBoqQueryForm::Key))); }));
  }
  // 修改 on the listed quote of order number: the real entry window, filled from the list.
  TBoqManageForm* Modify(const AnsiString& order) {
    EXPECT_TRUE(gridinput::ClickKey(list->Grid, order)) << order;
    EXPECT_TRUE(traderinput::Click(list->Button("TeThemeButton2")));
    return qobject_cast<TBoqManageForm*>(WindowManager->GetWindow("修改报价"));
  }
  // The entry window's OK; true when the exchange took the quote.
  bool Commit(TBoqManageForm* w) {
    boxes->Clear();
    EXPECT_TRUE(traderinput::Click(w->btn_commit));
    for (const auto& b : boxes->Boxes())
      if (b.text.find("成功") != AnsiString::npos) return true;
    for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
    return false;
  }
  // The other side's latest board record of the quote of that order number; empty when none.
  std::vector<std::string> OnTheirBoard(const std::string& code, const std::string& order) {
    std::vector<std::string> found;
    for (const auto& f : BoardRecords(OtherSide(2006), "A", code))
      if (f.size() > 15 && f[15] == order) found = f;
    return found;
  }
  bool GoneFromTheirBoard(const std::string& code, const std::string& order) {
    for (const auto& f : BoardRecords(OtherSide(2006), "D", code))
      if (f.size() > 15 && f[15] == order) return true;
    return false;
  }
  AnsiString Listed(const AnsiString& order, const char* field) {
    return GetRootAttribute(list->Grid->GetRecordsWhere("ORDERNO", order), field, "");
  }

  TSelfBoqQueryForm* list = nullptr;
};

// A quote entered in the run, its security code typed in full: on the other firm's board, dealt
// there on both sides (both own deal lists), then modified and withdrawn through the list.
TEST_F(OwnQuoteFlows, AQuoteEnteredIsDealtByTheOtherFirmThenModifiedAndWithdrawn) {
  ASSERT_TRUE(traderinput::Click(list->Button("TeThemeButton1")));
  auto* entry = qobject_cast<TBoqManageForm*>(WindowManager->GetWindow("新增报价"));
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(Until([&] { return entry->isVisible(); }));
  // the code typed: its entry is taken as if picked, its name shown
  ASSERT_TRUE(traderinput::Activate(entry->BONDID));
  traderinput::TypeInto(entry->BONDID, QStringLiteral("019101"));
  EXPECT_EQ(entry->BONDID->Items[entry->BONDID->ItemIndex()].substr(0, 6), "019101");
  EXPECT_EQ(entry->BONDID->Text(), entry->BONDID->Items[entry->BONDID->ItemIndex()]);
  EXPECT_EQ(entry->edtNBondName->Text(), "24国债11");  // its name in the security list
  tradersteps::Type(entry->ACCOUNTID, "A101000001");
  tradersteps::Type(entry->FIRMID, "11001");
  tradersteps::Type(entry->BOQ_BUY_VOL, "2000");
  tradersteps::Type(entry->BOQ_BUY_PRICE, "98.765");
  tradersteps::Type(entry->BOQ_SELL_PRICE, "102.345");
  tradersteps::Type(entry->BOQ_SELL_VOL, "2000");
  ASSERT_TRUE(Commit(entry));
  ASSERT_FALSE(sim->RequestsOf("1000").empty());
  EXPECT_EQ(sim->RequestsOf("1000").back().msg.substr(0, 7), "019101~");
  // The list reloads with it; the other firm's board shows it.
  AnsiString order;
  ASSERT_TRUE(Until([&] {
    const int row = gridinput::RowOfField(list->Grid, "BOQ_BUY_PRICE", "98.765");
    if (row >= 0) order = GetRootAttribute(list->Grid->RowRecord(row), "ORDERNO", "");
    return !order.empty();
  }));
  std::vector<std::string> quote;
  ASSERT_TRUE(Until([&] { return !(quote = OnTheirBoard("019101", order)).empty(); }));
  EXPECT_EQ(quote[5], "98.765");
  EXPECT_EQ(quote[8], "102.345");

  // The other firm sells to its buy side and buys from its sell side.
  const std::pair<std::string, const char*> deals[] = {{quote[13] + "~12001~B102000001~S~100", "B"},
                                                       {quote[14] + "~12001~B102000001~B~100", "S"}};
  for (const auto& [what, mine] : deals) {
    EXPECT_EQ(Post("1003", "019101~" + what), "") << what;
    AnsiString number;
    ASSERT_TRUE(Until([&] { return !(number = DealNumber(OtherSide(2004), "019101", mine[0] == 'B' ? "S" : "B")).empty(); }));
    EXPECT_TRUE(Until([&] { return OwnDealListed("019101", number); })) << number;
    EXPECT_EQ(GetRootAttribute(own->GRDealXMLGrid->GetRecordsWhere("TRADENO", number), "QUOTEDIR", "?"), mine);
  }

  // The firm-quote query shows the quote partly dealt.
  const AnsiString queried = Queried("QDBJCX", "NO_BUY", quote[13]);
  ASSERT_FALSE(queried.empty());
  EXPECT_EQ(GetRootAttribute(queried, "BUY_DEAL_VOL", ""), "100") << queried;
  EXPECT_EQ(GetRootAttribute(queried, "STATUS", ""), "部分成交") << queried;

  // Modified: the list and the other firm's board show the new price.
  TBoqManageForm* w = Modify(order);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->BOQ_BUY_PRICE->Text(), "98.765");
  tradersteps::Type(w->BOQ_BUY_PRICE, "98.700");
  ASSERT_TRUE(Commit(w));
  EXPECT_TRUE(Until([&] { return Listed(order, "BOQ_BUY_PRICE") == "98.700"; }));
  EXPECT_TRUE(Until([&] {
    const std::vector<std::string> q = OnTheirBoard("019101", order);
    return !q.empty() && q[5] == "98.700";
  }));

  // Withdrawn: gone from the list and from both boards.
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, order));
  boxes->Clear();
  ASSERT_TRUE(traderinput::Click(list->Button("TeThemeButton3")));
  ASSERT_FALSE(boxes->Boxes().empty());
  EXPECT_EQ(boxes->Boxes().back().text, "撤销成功！");
  EXPECT_LT(gridinput::RowOfKey(list->Grid, order), 0);
  EXPECT_TRUE(Until([&] { return GoneFromTheirBoard("019101", order); }));
  EXPECT_TRUE(Until([&] { return gridinput::RowOfField(board->BOQGrid, "BOQ_ORDERNO", order) < 0; }));
  EXPECT_EQ(GetRootAttribute(Queried("QDBJCX", "NO_BUY", quote[13]), "STATUS", ""), "已撤销");
}

// A quote the list holds from the start of the day: modified, then withdrawn.
TEST_F(OwnQuoteFlows, AListedQuoteIsModifiedAndWithdrawn) {
  TBoqManageForm* w = Modify("600001");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->BOQ_BUY_PRICE->Text(), "102.080");
  tradersteps::Type(w->BOQ_BUY_VOL, "3000");
  ASSERT_TRUE(Commit(w));
  EXPECT_TRUE(Until([&] { return Listed("600001", "BOQ_BUY_VOL") == "3000"; }));
  std::vector<std::string> quote;
  ASSERT_TRUE(Until([&] { return !(quote = OnTheirBoard("019001", "600001")).empty(); }));
  EXPECT_EQ(quote[3], "3000");
  EXPECT_EQ(quote[5], "102.080");

  ASSERT_TRUE(gridinput::ClickKey(list->Grid, "600001"));
  boxes->Clear();
  ASSERT_TRUE(traderinput::Click(list->Button("TeThemeButton3")));
  ASSERT_FALSE(boxes->Boxes().empty());
  EXPECT_EQ(boxes->Boxes().back().text, "撤销成功！");
  EXPECT_LT(gridinput::RowOfKey(list->Grid, "600001"), 0);
  EXPECT_TRUE(Until([&] { return GoneFromTheirBoard("019001", "600001"); }));
}

// ---- Requests for quote, both ways.

// The other side's pushed rows of kind ("S" sent, "R" received) and action on 2007, split.
std::vector<std::vector<std::string>> RfqRows(const std::vector<std::string>& records, const char* kind,
                                              const char* action) {
  std::vector<std::vector<std::string>> out;
  for (const std::string& r : records) {
    const std::vector<std::string> f = exsim::Split(r, '~');
    if (f.size() > 2 && f[0] == kind && f[1] == action) out.emplace_back(f.begin() + 2, f.end());
  }
  return out;
}

class RfqFlows : public QuoteFlows {
 protected:
  void SetUp() override {
    QuoteFlows::SetUp();
    boxes->SetAnswer(MessageOk);
  }
  // The other side's latest answer row ("S~A~" fields) of an RFQ number; empty when none.
  std::vector<std::string> TheirAnswer(const std::string& rfq) {
    std::vector<std::string> found;
    for (const auto& f : RfqRows(OtherSide(2007), "S", "A"))
      if (f.size() > 9 && f[0] == rfq && f[9] == "A") found = f;
    return found;
  }
  // The row of grid whose record holds value in field, clicked; false when there is none.
  static bool ClickRowWith(TXMLGrid* grid, const char* field, const AnsiString& value) {
    const int row = gridinput::RowOfField(grid, field, value);
    if (row >= 0) gridinput::ClickRow(grid, row);
    return row >= 0;
  }
  AnsiString LastBox() const { return boxes->Boxes().empty() ? "" : boxes->Boxes().back().text; }
};

// The RFQ window stands its fields from its top down to its buttons, with no empty band above,
// between or below them.
TEST_F(RfqFlows, TheRfqWindowHoldsItsFieldsWithoutEmptyBands) {
  const RfqEntry entry = OpenRfqEntry(*form, [this](auto done) { return Until(done); }, "019101");
  TRfqForm* rfq = entry.rfq;
  ASSERT_NE(rfq, nullptr);
  ASSERT_TRUE(Until([&] { return rfq->isVisible() && rfq->GroupBox1->height() > 0; }));
  // The rows the window's controls stand on, from top to bottom.
  std::vector<std::pair<int, int>> bands;
  for (QWidget* w : rfq->ImagePanel1->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->parentWidget() != rfq->ImagePanel1) continue;
    const QRect r(w->mapTo(rfq, QPoint()), w->size());
    bands.push_back({r.top(), r.bottom()});
  }
  std::sort(bands.begin(), bands.end());
  ASSERT_FALSE(bands.empty());
  int reached = bands.front().second, widest = bands.front().first;
  for (const auto& [top, bottom] : bands) {
    widest = std::max(widest, top - reached);
    reached = std::max(reached, bottom);
  }
  EXPECT_LT(bands.front().first, 40);
  EXPECT_LT(widest, 40);
  EXPECT_LT(rfq->height() - reached, 40);
  // With the investors' list in place of the receivers the window stays filled.
  ASSERT_TRUE(traderinput::Click(rfq->cbInvest));
  ASSERT_TRUE(rfq->TeSListBox1->isVisible());
  EXPECT_LT(rfq->height() - (rfq->TeSListBox1->mapTo(rfq, QPoint()).y() + rfq->TeSListBox1->height()), 80);
}

// The terminal's trader asks the other firm through the RFQ window; its answer and its changed
// answer reach the sent-RFQ window, where the trader takes it: a deal of both firms.
TEST_F(RfqFlows, AnRfqSentIsAnsweredChangedAndTaken) {
  const RfqEntry entry = OpenRfqEntry(*form, [this](auto done) { return Until(done); }, "019101");
  TRfqInfoForm* sent = entry.sent;
  TRfqForm* rfq = entry.rfq;
  ASSERT_NE(rfq, nullptr);
  ASSERT_TRUE(traderinput::ChooseInBox(rfq->LabelOption1, "南山银行"));
  ASSERT_TRUE(traderinput::Click(rfq->btn_commit));
  ASSERT_EQ(sim->RequestsOf("1008").size(), 1u) << LastBox();

  // The other firm receives it and answers; then changes its answer.
  std::string number;
  ASSERT_TRUE(Until([&] {
    for (const auto& f : RfqRows(OtherSide(2007), "R", "A"))
      if (f.size() > 10 && f[2] == "019101") number = f[10];
    return !number.empty();
  }));
  const AnsiString queried = Queried("XJCX", "NO_RFQ", number);
  EXPECT_EQ(GetRootAttribute(queried.empty() ? "<Record/>" : queried, "IFQ_RECEIVER", ""), "102") << queried;
  EXPECT_EQ(Post("1009", "019101~" + number + "~B102000001~12001~100.25~S~1000"), "");
  // The answering firm's own received row holds its answer (which it may then change).
  EXPECT_TRUE(Until([&] {
    for (const auto& f : RfqRows(OtherSide(2007), "R", "A"))
      if (f.size() > 10 && f[10] == number && f[4] == "100.25") return true;
    return false;
  }));
  TXMLGrid* g = sent->RfqGrid;
  ASSERT_TRUE(Until([&] { return gridinput::RowOfField(g, "PRICE", "100.25") >= 0; }));
  const AnsiString answerNo = GetRootAttribute(g->RowRecord(gridinput::RowOfField(g, "PRICE", "100.25")), "REQUESTNO", "");
  EXPECT_EQ(Post("1010", "019101~" + number + "~B102000001~12001~100.20~S~1000"), "");
  ASSERT_TRUE(Until([&] { return GetRootAttribute(g->GetRecordsWhere("REQUESTNO", answerNo), "PRICE", "") == "100.20"; }));
  EXPECT_LT(gridinput::RowOfField(g, "PRICE", "100.25"), 0);  // the changed answer replaced it

  // Taken: a deal of both firms; the answer leaves both lists.
  ASSERT_TRUE(ClickRowWith(g, "REQUESTNO", answerNo));
  boxes->Clear();
  ASSERT_TRUE(traderinput::Click(sent->TeThemeButton2));
  EXPECT_EQ(LastBox(), "交易成功！");
  AnsiString deal;
  ASSERT_TRUE(Until([&] { return !(deal = DealNumber(OtherSide(2004), "019101", "S")).empty(); }));
  EXPECT_TRUE(Until([&] { return OwnDealListed("019101", deal); }));
  EXPECT_TRUE(Until([&] { return gridinput::RowOfKey(g, answerNo) < 0; }));
  EXPECT_TRUE(Until([&] {
    for (const auto& f : RfqRows(OtherSide(2007), "R", "D"))
      if (!f.empty() && f[0] == number) return true;
    return false;
  }));
}

// The other firm asks the terminal's firm, anonymously: the RFQ arrives in 被询价, the trader
// answers it through the answer window, and opens and sends the changed answer; the other side
// sees both, and the row keeps its sender anonymous.
TEST_F(RfqFlows, AnRfqReceivedIsAnsweredAndTheAnswerChanged) {
  // 12 fields: code, account, unit, quantity, direction, receivers, one ordinary participant,
  // place, speed, to investors, anonymous, settlement mode.
  EXPECT_EQ(Post("1008", "019101~B102000001~12001~2000~B~101~~1~~N~Y~1"), "");
  ChooseInMenu("BXJ");
  auto* received = qobject_cast<TRfqResponseAreaForm*>(form->ResidentWindow("TRfqResponseAreaForm"));
  ASSERT_NE(received, nullptr);
  TXMLGrid* g = received->RfqResponseGrid;
  ASSERT_TRUE(Until([&] { return gridinput::RowOfField(g, "BONDID", "019101") >= 0; }));
  const AnsiString number = GetRootAttribute(g->RowRecord(gridinput::RowOfField(g, "BONDID", "019101")), "REQUESTNO", "");

  struct Step {
    const char* price;
    bool changed;  // the window opens on a row that holds the firm's answer
    const char* command;
  } steps[] = {{"100.500", false, "1009"}, {"100.400", true, "1010"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.command);
    ASSERT_TRUE(ClickRowWith(g, "REQUESTNO", number));
    ASSERT_TRUE(traderinput::Click(received->TeButton1));
    auto* w = qobject_cast<TRfqResponseForm*>(WindowManager->GetWindow(TRfqResponseForm::Key));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->FModifyMode, s.changed);
    EXPECT_EQ(w->DIR->Text(), "卖出");  // the other way from the request
    tradersteps::Type(w->ACCOUNTID, "A101000001");
    tradersteps::Type(w->FIRMID, "11001");
    tradersteps::Type(w->PRICE, s.price);
    const size_t before = sim->RequestsOf(s.command).size();
    ASSERT_TRUE(traderinput::Click(w->btn_commit));
    ASSERT_EQ(sim->RequestsOf(s.command).size(), before + 1) << LastBox();
    std::vector<std::string> answer;
    ASSERT_TRUE(Until([&] { return !(answer = TheirAnswer(number)).empty() && answer[4] == s.price; }));
    EXPECT_EQ(answer[5], "101");
    // The firm's row shows its answer; the sender stays anonymous.
    EXPECT_TRUE(Until([&] { return GetRootAttribute(g->GetRecordsWhere("REQUESTNO", number), "PRICE", "") == s.price; }));
    EXPECT_EQ(GetRootAttribute(g->GetRecordsWhere("REQUESTNO", number), "SENDER", ""), "匿名");
  }
}

}  // namespace
