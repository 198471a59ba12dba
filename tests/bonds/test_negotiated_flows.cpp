// The negotiated-deal quotes, intention declarations and bond-market-connect trades between two
// firms on one exchange: the terminal logged in for one firm, every window opened from the menu
// (an entry from its list's 新增), boxes chosen and fields typed as a trader does; the other
// firm's trader quotes and queries through his own session, and each firm's queries are read
// after the other firm's side is in.
#include <gtest/gtest.h>

#include <QTest>

#include <cstdio>

#include "BaseData.h"
#include "ExcelPrint.h"
#include "NegotiatedLists.h"
#include "NegotiatedQueries.h"
#include "SettlementBlock.h"
#include "bond_terminal.h"
#include "fake.h"
#include "frmIntentionQuoteInput.h"
#include "frmPrivatePlaceBondInput.h"
#include "Frmtradedeclaer_oto.h"
#include "Frmtrademanage_oto.h"
#include "ledger.h"
#include "other_trader.h"
#include "post_as.h"
#include "tables.h"

namespace {

class NegotiatedFlow : public BondTerminalTest {
 protected:
  void SetUp() override {
    BondTerminalTest::SetUp();
    sim->SetClock(Day() + "100000");
  }
  // The entry that 新增 of a list brings up, shown; null when none came.
  template <class List, class Entry>
  Entry* EntryOfNew(const char* code, List** opened = nullptr) {
    auto* list = Open<List>(code, List::Key);
    if (opened) *opened = list;
    if (!list || !Press(list, "btnNew")) return nullptr;
    auto* e = Window<Entry>(Entry::Key);
    return e && QTest::qWaitForWindowExposed(e) ? e : nullptr;
  }
  // A day of the exchange's clock as the date edits hold it.
  QDate ExchangeDay(long days) const {
    return QDate::fromString(QString::fromStdString(sim->Clock().DayIso(days)), QStringLiteral("yyyy-MM-dd"));
  }
  std::vector<exsim::Request> Sent(const char* prefix) {
    return sim->RequestsStartingWith(prefix);
  }
  // Keeps the first n rows of a table.
  void KeepRows(const char* name, size_t n) {
    exsim::Table t = sim->GetTable(name);
    t.rows.resize(std::min(n, t.rows.size()));
    sim->SetTable(name, exsim::TableText(t));
  }
  // A column of a table's last row: what the exchange stored for the last declaration.
  AnsiString LastStored(const char* table, const char* column) {
    const exsim::Table t = sim->GetTable(table);
    return t.rows.empty() ? AnsiString() : t.Value(t.rows.back(), column);
  }
  // The day's quotes of a participant (of a security, or all) as the other trader's quote query
  // (3114) lists them, split in fields: number, date, security, direction, unit, account, price,
  // amount, firm, trader, counterparty, agreement number, status, name, depository security and
  // name, place, speed, ..., settlement date.
  std::vector<std::vector<std::string>> QuotesOf(OtherTrader& t, const char* participant, const char* bond = "") {
    const std::string day = Day();
    const AnsiString reply = t.Query(std::string("31141~30~0~") + participant + "~0~" + bond + "~~" + day + "~" + day + "~");
    std::vector<std::vector<std::string>> out;
    if (reply.size() >= 10)
      for (const std::string& r : exsim::Split(reply.substr(10), '^'))
        if (!r.empty()) out.push_back(exsim::Split(r, '~'));
    return out;
  }
};

// The scenario's private-placement bond settled at place 2, chosen with the mouse in the entry
// the list's 新增 opens: the central-depository fields, the speed and its settlement date show
// in place of the trading unit and the settlement mode; the quote carries unit "20002", the
// firm's bond-custody account and its speed, and the exchange keeps them. The other firm's
// trader has quoted the other side at speed 1 under the same agreement number: at another
// speed the two stay open, at the same speed they meet, and both firms' queries show it.
TEST_F(NegotiatedFlow, AQuoteAtTheDepositoryPlaceOfTheScenario) {
  LogIn("quser", "qpass");
  OtherTrader seller(*sim, "zuser");
  EXPECT_EQ(seller.Post("1135", "136001~S~20002~A0000000101~100.5~500~T10201~902~2~1~1"), "");
  std::vector<std::vector<std::string>> sold = QuotesOf(seller, "101", "136001");
  ASSERT_EQ(sold.size(), 1u);
  const std::string sellersOrder = sold[0][0];
  struct Side {
    const char *speed, *shown;
    bool dealt;
  } sides[] = {{"0", "录入成功！", false}, {"1", "匹配成功！", true}};
  std::vector<std::pair<AnsiString, bool>> orders = {{sellersOrder, true}};  // each quote and whether it is dealt
  for (const Side& side : sides) {
    SCOPED_TRACE(AnsiString("T+") + side.speed);
    auto* e = EntryOfNew<TPrivatePlaceBondManage, TPrivatePlaceBondInput>("PPBOND");
    ASSERT_NE(e, nullptr);
    Choose(e->BONDID, "136001");
    TSettlementBlock& s = *e->Settlement;
    EXPECT_EQ(e->edtNBondName->Text(), "24平台债01");
    EXPECT_EQ(s.ABSTGPLACE->Text(), "上海清算");
    EXPECT_FALSE(s.ABSTGPLACE->isEnabled());
    for (QWidget* shown : std::initializer_list<QWidget*>{s.ABSBONDID, s.ABSBONDNAME, s.ABSSPEED, s.ABSSETTLEDATE,
                                                           s.bondIdLabel, s.speedLabel, s.dateLabel, e->FullPrice})
      EXPECT_TRUE(shown->isVisibleTo(e)) << shown->objectName().toStdString();
    for (QWidget* hidden : std::initializer_list<QWidget*>{e->FIRMID, s.settleMode, s.modeLabel})
      EXPECT_FALSE(hidden->isVisibleTo(e)) << hidden->objectName().toStdString();
    EXPECT_EQ(s.ABSBONDID->Text(), "136001A");
    EXPECT_EQ(s.ABSBONDNAME->Text(), "24平台债01A");
    EXPECT_EQ(s.ABSPRICE->Text(), "净价");
    EXPECT_EQ(s.ABSSPEED->Text(), "0");
    EXPECT_EQ(s.ABSSETTLEDATE->Date(), ExchangeDay(0));
    const long days = AnsiString(side.speed) == "1" ? 1 : 0;
    if (days == 1) {
      Choose(s.ABSSPEED, "1");
      EXPECT_EQ(s.ABSSETTLEDATE->Date(), ExchangeDay(1));
    }
    // the accrued interest of the speed: the exchange's pricing of the security's coupon schedule
    // on the settlement day
    char accrued[32];
    std::snprintf(accrued, sizeof accrued, "%.4f",
                  ledger::AccruedInterest(ledger::ScheduleOf(*sim, "136001"),
                                          ledger::BusinessDaysAfter(sim->Clock().Today(), static_cast<int>(days))));
    EXPECT_EQ(e->INTEREST->Text(), accrued);
    Type(e->QTY, "500");
    Type(e->PRICE, "100.5");
    Type(e->REQUESTNO, "902");
    Type(e->ACCOUNT, "A0000000102");
    Choose(e->DIR, "买入");
    Type(e->OTHERTRADER, "T10101");
    EXPECT_EQ(Commit(e), std::vector<AnsiString>{side.shown});
    EXPECT_EQ(Sent("1135").back().msg,
              AnsiString("136001~B~20002~A0000000102~100.5~500~T10101~902~2~") + side.speed + "~1");
    const exsim::Table t = sim->GetTable("ppbquotes");
    const std::vector<AnsiString>& row = t.rows.back();
    for (const auto& [column, value] : std::vector<std::pair<const char*, AnsiString>>{
             {"PARTICIPANT", "102"}, {"BONDID", "136001"}, {"ABSBONDID", "136001A"},
             {"ABSTGPLACE", "2"}, {"ABSSPEED", side.speed}, {"ABSSETTLEDATE", sim->Clock().DayIso(days)},
             {"FIRMID", "20002"}, {"ACCOUNTID", "A0000000102"}, {"SETTLEMODE", "1"}})
      EXPECT_EQ(t.Value(row, column), value) << column;
    orders.emplace_back(t.Value(row, "ORDERNO"), side.dealt);
  }
  // The quotes of speed 1 dealt, the one of speed 0 open.
  const exsim::Table t = sim->GetTable("ppbquotes");
  for (const auto& [order, dealt] : orders)
    for (const auto& row : t.rows)
      if (t.Value(row, "ORDERNO") == order) {
        EXPECT_EQ(t.Value(row, "QSTATUS"), dealt ? "D" : "O") << order;
      }
  // The terminal's query of the day's quotes of the security shows its dealt quote at place 2,
  // speed 1.
  auto* query = Open<TPPBondQuery>("PPBQUERY", TPPBondQuery::Key);
  ASSERT_NE(query, nullptr);
  Choose(query->Conditions->Combo("BOND_ID"), "136001");
  ASSERT_TRUE(traderinput::Click(query->QueryButton));
  TXMLGrid* q = query->Grid;
  const int row = gridinput::RowOfField(q, "ORDERNO", orders.back().first);
  ASSERT_GE(row, 0);
  EXPECT_EQ(Shown(q, "ABSTGPLACE", row), "上海清算");
  EXPECT_EQ(Shown(q, "ABSSPEED", row), "T+1");
  EXPECT_EQ(Shown(q, "STATUS", row), BaseData().GetCaption("ORDER_STATUS", "3", ""));
  // The seller's own query: his quote as he typed it, at place 2, speed 1 settling the next
  // trading day, dealt.
  sold = QuotesOf(seller, "101", "136001");
  ASSERT_EQ(sold.size(), 1u);
  const std::vector<std::string>& f = sold[0];
  ASSERT_GE(f.size(), 20u);
  EXPECT_EQ(f[0], sellersOrder);
  const std::vector<std::string> typed = {"136001", "S", "20002", "A0000000101", "100.5", "500"};
  EXPECT_EQ(std::vector<std::string>(f.begin() + 2, f.begin() + 8), typed);
  EXPECT_EQ(f[9], "T10101");
  EXPECT_EQ(f[10], "T10201");
  EXPECT_EQ(f[11], "902");
  EXPECT_EQ(f[12], "3");  // dealt
  EXPECT_EQ(f[14], "136001A");
  EXPECT_EQ(f[16], "2");
  EXPECT_EQ(f[17], "1");
  EXPECT_EQ(f[19], std::string(sim->Clock().DayIso(1)));
}

// The scenario's place-2 bond in the intention entry: the trading unit gives way to the
// central-depository fields and becomes "20002"; the declaration carries the place, the speed
// and a bond-custody account of the firm, the exchange keeps them and the other firm's
// intention board gets them. Another firm's custody account is refused and the window stays.
TEST_F(NegotiatedFlow, AnIntentionAtTheDepositoryPlaceOfTheScenario) {
  const std::string otherFirm = sim->OpenSession("quser");
  PollAs(*sim, otherFirm);
  LogIn("zuser", "zpass");
  TIntentionQuoteManage* list = nullptr;
  auto* e = EntryOfNew<TIntentionQuoteManage, TIntentionQuoteInput>("INTENTQUOTE", &list);
  ASSERT_NE(e, nullptr);
  Type(e->FIRM, "11001");
  Choose(e->BONDID, "136001");
  TSettlementBlock& s = *e->Settlement;
  EXPECT_EQ(s.ABSTGPLACE->Text(), "上海清算");
  for (QWidget* shown : std::initializer_list<QWidget*>{s.ABSBONDID, s.ABSBONDNAME, s.ABSSPEED, s.ABSSETTLEDATE})
    EXPECT_TRUE(shown->isVisibleTo(e)) << shown->objectName().toStdString();
  EXPECT_FALSE(e->FIRM->isVisibleTo(e));
  EXPECT_EQ(e->FIRM->Text(), "20002");
  EXPECT_EQ(s.ABSBONDID->Text(), "136001A");
  EXPECT_EQ(s.ABSSPEED->Text(), "0");
  EXPECT_EQ(s.ABSSETTLEDATE->Date(), ExchangeDay(0));
  Choose(e->DIR, "买入");
  Type(e->PRICE, "100.25");
  Type(e->QTY, "300");
  const size_t stored = sim->GetTable("bondintentions").rows.size();
  Type(e->ACCOUNT, "A0000000102");  // the other firm's
  {
    ScopedMessageRecorder boxes;
    ASSERT_TRUE(traderinput::Click(e->btn_commit));
    EXPECT_EQ(boxes->Boxes().size(), 1u);
    EXPECT_EQ(WindowManager->GetWindow(TIntentionQuoteInput::Key), e);
    EXPECT_EQ(sim->GetTable("bondintentions").rows.size(), stored);
  }
  Type(e->ACCOUNT, "A0000000111");
  EXPECT_EQ(Commit(e), std::vector<AnsiString>{"录入成功！"});
  EXPECT_EQ(Sent("1137").back().msg, "136001~B~100.25~300~2~0~A0000000111~20002~N~ALL");
  const exsim::Table t = sim->GetTable("bondintentions");
  const std::vector<AnsiString>& row = t.rows.back();
  for (const auto& [column, value] : std::vector<std::pair<const char*, AnsiString>>{
           {"PARTICIPANT", "101"}, {"BONDID", "136001"}, {"ABSTGPLACE", "2"}, {"ABSSPEED", "0"},
           {"ABSSETTLEDATE", sim->Clock().TodayIso()}, {"FIRM", "20002"}, {"ACCOUNT", "A0000000111"}})
    EXPECT_EQ(t.Value(row, column), value) << column;
  const AnsiString order = t.Value(row, "ORDERNO");
  const std::vector<std::string> pushed = PollAs(*sim, otherFirm);
  EXPECT_NE(pushed[19].find("~T10101~136001~24平台债01~B~100.25~300~" + order + "~136001A~24平台债01A~2~0~1~" +
                            sim->Clock().TodayIso()),
            std::string::npos)
      << pushed[19];
  // The intention list brought up after it shows the declaration at place 2.
  const int shown = gridinput::RowOfField(list->Grid, "ORDERNO", order);
  ASSERT_GE(shown, 0);
  EXPECT_EQ(Shown(list->Grid, "ABSTGPLACE", shown), "上海清算");
  EXPECT_EQ(Shown(list->Grid, "ABSSPEED", shown), "T+0");
}

// An intention declared by participant 101 to the whole market is in its intention query and
// reaches the intention board of participant 102; its trader answers with a quote to the
// declaring trader under an agreement number, the declaring trader quotes the other side under
// the same number and the two meet: both quote queries show the quotes dealt, and the deal
// reaches both firms' own deals.
TEST_F(NegotiatedFlow, AnIntentionAnsweredByQuotesOfBothFirmsMakesTheDeal) {
  KeepRows("ppbquotes", 0);  // the day's quotes of both firms are these two alone
  OtherTrader buyer(*sim, "quser");  // 102's terminal, polling its boards
  const std::string otherFirm = buyer.Sid();
  PollAs(*sim, otherFirm);
  LogIn("zuser", "zpass");
  auto* intention = EntryOfNew<TIntentionQuoteManage, TIntentionQuoteInput>("INTENTQUOTE");
  ASSERT_NE(intention, nullptr);
  Choose(intention->BONDID, "019001");
  Choose(intention->DIR, "卖出");
  Type(intention->PRICE, "100.5");
  Type(intention->QTY, "500");
  Type(intention->ACCOUNT, "A101000001");
  Type(intention->FIRM, "11001");
  EXPECT_EQ(Commit(intention), std::vector<AnsiString>{"录入成功！"});
  const AnsiString intent = LastStored("bondintentions", "ORDERNO");
  {
    // The declaring firm's intention query of the day on the security lists it as a quote.
    auto* q = Open<TIntentionQuoteQuery>("INTENTQUERY", TIntentionQuoteQuery::Key);
    ASSERT_NE(q, nullptr);
    Choose(q->Conditions->Combo("BOND_ID"), "019001");
    ASSERT_TRUE(Press(q, "BtnQuery"));
    const int row = gridinput::RowOfField(q->Grid, "ORDERNO", intent);
    ASSERT_GE(row, 0);
    EXPECT_EQ(Field(q->Grid, row, "TRADER_LOCAL"), "T10101");
    EXPECT_EQ(Field(q->Grid, row, "STATUS"), BaseData().GetCaption("ORDER_STATUS", "1", ""));
  }
  const std::vector<std::string> pushed = PollAs(*sim, otherFirm);
  EXPECT_NE(pushed[19].find("K~A~东方证券交易商~T10101~019001~24国债01~S~100.5~500~" + intent), std::string::npos)
      << pushed[19];

  // 102 answers with a quote to the declaring trader under agreement number 901; the declaring
  // trader quotes the other side under the same number and they meet.
  EXPECT_EQ(buyer.Post("1135", "019001~B~12001~B102000001~100.5~500~T10101~901~1~0~1"), "");
  auto* e = EntryOfNew<TPrivatePlaceBondManage, TPrivatePlaceBondInput>("PPBOND");
  ASSERT_NE(e, nullptr);
  Choose(e->BONDID, "019001");
  Choose(e->DIR, "卖出");
  Type(e->QTY, "500");
  Type(e->PRICE, "100.5");
  Type(e->REQUESTNO, "901");
  Type(e->ACCOUNT, "A101000001");
  Type(e->FIRMID, "11001");
  Type(e->OTHERTRADER, "T10201");
  EXPECT_EQ(Commit(e), std::vector<AnsiString>{"匹配成功！"});
  // Both firms' quote queries: each its own quote under 901, the other firm's trader its
  // counterparty, dealt.
  TXMLGrid* q = Query("PPBQUERY", TPPBondQuery::Key);
  ASSERT_NE(q, nullptr);
  const int row = gridinput::RowOfField(q, "PROMISE", "901");
  ASSERT_GE(row, 0);
  EXPECT_EQ(Field(q, row, "TRADER_OTHER"), "T10201");
  EXPECT_EQ(Field(q, row, "STATUS"), BaseData().GetCaption("ORDER_STATUS", "3", ""));
  const std::vector<std::vector<std::string>> bought = QuotesOf(buyer, "102");
  ASSERT_EQ(bought.size(), 1u);
  const std::vector<std::string>& f = bought[0];
  ASSERT_GE(f.size(), 13u);
  const std::vector<std::string> typed = {"019001", "B", "12001", "B102000001", "100.5", "500"};
  EXPECT_EQ(std::vector<std::string>(f.begin() + 2, f.begin() + 8), typed);
  EXPECT_EQ(f[9], "T10201");
  EXPECT_EQ(f[10], "T10101");
  EXPECT_EQ(f[11], "901");
  EXPECT_EQ(f[12], "3");  // dealt
  const exsim::Table quoted = sim->GetTable("ppbquotes");
  int dealt = 0;
  for (const auto& row : quoted.rows) dealt += quoted.Value(row, "PROMISE") == "901" && quoted.Value(row, "QSTATUS") == "D";
  EXPECT_EQ(dealt, 2);
  const std::vector<std::string> deals = PollAs(*sim, otherFirm);
  // 102's own deal: it bought, the price to four decimals as every view of a deal writes it
  EXPECT_NE(deals[4].find("019001~B~100.5000~500"), std::string::npos) << deals[4];
}

// A connect trade declared from the list's 新增 to a trader of the scenario's counterparty firm
// 104 is confirmed by it: the deal is found in the deal query with the counterparty, the
// counterparty's own side of it is kept, and the ticket is printed.
TEST_F(NegotiatedFlow, AConnectTradeConfirmedByTheCounterpartyIsQueriedAndItsTicketPrinted) {
  sim->State().answerDelay = std::chrono::milliseconds(20);
  sim->State().rejectEvery = 0;  // the counterparty confirms
  KeepRows("otodealdetails", 0);  // the day's connect deals are this one alone
  LogIn("zuser", "zpass");
  auto* list = Open<TTradeManage_OTOForm>("YDYCJSB", TTradeManage_OTOForm::Key);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(Press(list, "TeThemeButton1"));  // 新增
  auto* e = Window<TTradeDeclear_OTOForm>(TTradeDeclear_OTOForm::NewKey.c_str());
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
  Choose(e->ACCOUNTID, "A101000001");
  Choose(e->COMPANY, "[104]北辰证券");
  Type(e->TRADERID, "T10401");
  Choose(e->BONDID, "019001");
  Choose(e->DIR, "买入");
  Type(e->VOLUME, "30");
  Type(e->PRICE, "100.4");
  Type(e->SPEED, "1");
  Choose(e->TYPE, e->TYPE->Items.Strings().at(0));
  EXPECT_EQ(Commit(e), std::vector<AnsiString>{"新增成功！"});
  const AnsiString request = LastStored("otodeclarations", "REQUESTNO");
  const auto confirmed = [&] {
    const exsim::Table t = sim->GetTable("otodeclarations");
    for (const auto& row : t.rows)
      if (t.Value(row, "REQUESTNO") == request) return t.Value(row, "STATUS") == exsim::status::Confirmed;
    return false;
  };
  // the confirmation, and the deal it makes, which the exchange writes just after it
  const auto dealt = [&] {
    const exsim::Table t = sim->GetTable("otodealdetails");
    return std::any_of(t.rows.begin(), t.rows.end(),
                       [&](const auto& row) { return t.Value(row, "NUM") == "30" && t.Value(row, "RIVALID") == "104"; });
  };
  ASSERT_TRUE(Until([&] { return confirmed() && dealt(); }));
  list->close();

  excel::RecordingApplication::Log printed;
  const ExcelStarter previous = SetExcelStarter(
      [&]() -> std::unique_ptr<excel::Application> { return std::make_unique<excel::RecordingApplication>(printed); });
  auto* q = Open<TOTOQueryForm>("YDYXQCJMXCX", TOTOQueryForm::Key);
  ASSERT_NE(q, nullptr);
  ASSERT_TRUE(Press(q, "BtnQueryMarket"));
  int row = -1;
  for (int r = q->Grid->FirstDataRow; r < q->Grid->RowCount(); ++r)
    if (Field(q->Grid, r, "RIVAL") == "北辰证券" && Field(q->Grid, r, "NUM") == "30") row = r;
  ASSERT_GE(row, 0);
  gridinput::ClickRow(q->Grid, row);
  const std::vector<AnsiString> ticket = TOTOQueryForm::TicketValues(q->SelectedRecord);
  ASSERT_GE(ticket.size(), 7u);
  EXPECT_EQ(ticket[1], "东方证券交易商");  // the buyer
  EXPECT_EQ(ticket[2], "北辰证券");
  EXPECT_EQ(ticket[6], "019001");
  {
    ScopedMessageRecorder boxes;
    ASSERT_TRUE(traderinput::Click(q->PrintButton));
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"打印完成!"});
  }
  SetExcelStarter(previous);
  EXPECT_EQ(ToGbk(printed.cells[{10, 3}]), "3.00");  // 30 手
  const exsim::Table details = sim->GetTable("otodealdetails");
  int sides = 0;
  for (const auto& r : details.rows)
    sides += details.Value(r, "BOND") == "019001" && details.Value(r, "NUM") == "30" &&
             (details.Value(r, "PARTICIPANT") == "101" || details.Value(r, "PARTICIPANT") == "104");
  EXPECT_EQ(sides, 2);
}

// The scenario's private-placement bond chosen with the mouse: the query asks for it alone and
// shows its row; after 重置 the whole list holds it among the others.
TEST_F(NegotiatedFlow, HolderAccountsOfTheScenariosBond) {
  LogIn("zuser", "zpass");
  auto* q = Open<THoldAccountQuery>("PPBHOLD", THoldAccountQuery::Key);
  ASSERT_NE(q, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(q));
  Choose(q->BONDID, "136001");
  ASSERT_TRUE(Press(q, "btnQuery"));
  ASSERT_FALSE(Sent("3113").empty());
  EXPECT_EQ(Sent("3113").back().cmd, "3113136001~");
  ASSERT_EQ(q->Grid->ShownCount, 1);
  const int row = gridinput::RowOfField(q->Grid, "BONDID", "136001");
  ASSERT_GE(row, 0);
  EXPECT_EQ(Shown(q->Grid, "HOLDACCOUNT", row), "5");
  ASSERT_TRUE(Press(q, "btnReset"));
  ASSERT_TRUE(Press(q, "btnQuery"));
  EXPECT_EQ(Sent("3113").back().cmd, "3113~");
  EXPECT_GE(gridinput::RowOfField(q->Grid, "BONDID", "136001"), 0);
}

}  // namespace
