// Reply rows whose field ends in a lone lead byte (a text cut in the middle of a character),
// served by the exchange to a logged-in terminal: in the initial data's texts and lists, the
// monitor's, the market window's, the quote board's, the own deals', the notifications' and
// the bulletins' pushes, the own statements, the day history, the groups, the trader
// information and the bulletin details, every later column of
// the row keeps its own value, and what the window sends from it carries its own values. The
// rows go into the simulator's data itself, since its table text is read by GBK character,
// where the lead byte would take the "~" after it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>

#include <map>

#include "HttpParameter.h"
#include "InboxForm.h"
#include "Messages.h"
#include "Notify.h"
#include "TextFields.h"
#include "ThreadRecvData.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "window_doors.h"
#include "frmAttachmentDownloadForm.h"
#include "frmBulletinForm.h"
#include "frmDemoInbox.h"
#include "frmFormTraderInfo.h"
#include "frmGroupManageForm.h"
#include "frmKLineChartForm.h"
#include "frmPauseTimeForm.h"
#include "frmQuoteSpace.h"
#include "frmReports.h"
#include "frmSelfTradeForm.h"
#include "frmStoreForm.h"
#include "frmTradeForm.h"
#include "frmTraderLimitQueryForm.h"
#include "frmTrusteeshipForm.h"
#include "frmTrusteeshipManageForm.h"
#include "Frmtradermanage.h"
#include "frmYieldQueryForm.h"
#include "grid_input.h"
#include "menu_windows.h"
#include "rfq_entry.h"
#include "lonelead_fixture.h"
#include "terminal_fixture.h"
#include "trader_input.h"

using namespace Qt::StringLiterals;

namespace {

// What a grid shows of a text: a lone lead byte at its end as the replacement character.
AnsiString Shown(const AnsiString& text) {
  size_t i = 0;
  bool lone = false;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    lone = c >= 0x81 && c <= 0xFE && i + 1 == text.size();
    i += c >= 0x81 && c <= 0xFE ? 2 : 1;
  }
  return lone ? text.substr(0, text.size() - 1) + ToGbk(QString(QChar(0xFFFD))) : text;
}

// What a control that holds text as characters keeps of a text: a lone lead byte is none.
AnsiString Held(const AnsiString& text) { return ToGbk(FromGbk(text)); }

class LoneLeadRows : public LoneLeadTerminal {
 protected:
  void Cut(exsim::Scenario& s) override {
    // 019992 an agreement repo and 019994 delisted: never offered.
    AddCutSecurities(s, "01999", "01", {}, "02");
    // The trader's name and his firm's; a primary participant's and an ordinary one's; the
    // name of the first product, whose lead byte would take the "^" after it.
    for (exsim::Trader& t : s.traders)
      if (t.user == "zuser") t.name = "张三\xD6";
    for (exsim::Participant& p : s.participants) {
      if (p.id == "101") p.name = "东方\xB0";
      if (p.id == "103") p.name = "西湖\xC8";
      if (p.id == "104") p.name = "北辰\xD6", p.type = "M";
    }
    s.products.front().second += "\xD6";
    // A bulletin whose title and author are cut, with its attachment.
    exsim::Bulletin b = s.bulletins.front();
    b.number = 90;
    b.type = "G";
    b.title = "停牌通知\xD6";
    b.state = "P";
    b.details = {b.title, "交易所\xB0", "停牌", "复牌\xC8", ""};
    b.content = "正文";
    b.attachments = {"附件.txt"};
    s.bulletins.push_back(b);
  }
  // The requests whose command begins with number (in cmd, or in msg where there is no cmd).
  std::vector<exsim::Request> Sent(const std::string& number) const {
    std::vector<exsim::Request> out;
    for (const exsim::Request& r : sim->TradersRequests())
      if ((r.cmd.empty() ? r.msg : r.cmd).rfind(number, 0) == 0) out.push_back(r);
    return out;
  }
};

}  // namespace

// The security lists read from the initial data's bond list (质押券出入库 by code, the custody
// transfer by code and name, the yield query by code): the product and status after a cut name
// still decide whether a security is offered, and its name is its own.
TEST_F(LoneLeadRows, BondListSecuritiesKeepTheirProductAndStatus) {
  LogIn("zuser", "zpass");
  auto ours = [](const std::vector<AnsiString>& items) {
    std::vector<AnsiString> out;
    for (const AnsiString& item : items)
      if (item.compare(0, 5, "01999") == 0) out.push_back(item);
    return out;
  };
  auto* store = OpenFromMenu<TStoreForm>("BJCRK", TStoreForm::Key.c_str());
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(ours(store->BONDID->Items.Strings()), (std::vector<AnsiString>{"019991", "019993"}));
  // The custody transfer entry from its list's 新增.
  auto* transfers = OpenFromMenu<TTrusteeshipManageForm>("BJZTG", TTrusteeshipManageForm::Key.c_str());
  ASSERT_NE(transfers, nullptr);
  ASSERT_TRUE(traderinput::Click(transfers->Button("btnNew")));
  auto* transfer = ShownWindow<TTrusteeshipForm>(TTrusteeshipForm::Key);
  ASSERT_NE(transfer, nullptr);
  // As the combo holds them: a lone lead byte is no character it can keep.
  EXPECT_EQ(ours(transfer->BONDID->Items.Strings()), (std::vector<AnsiString>{"019991  截断", "019993  停牌"}));
  auto* yield = OpenFromMenu<TYieldQueryForm>("SYLCX");  // products 01, 03, 05, 06 and 09 with status N
  ASSERT_NE(yield, nullptr);
  EXPECT_EQ(ours(yield->BONDID->Items.Strings()), (std::vector<AnsiString>{"019991", "019992"}));
  for (QWidget* w : {static_cast<QWidget*>(store), static_cast<QWidget*>(transfer), static_cast<QWidget*>(transfers),
                     static_cast<QWidget*>(yield)})
    w->close();
  // The market window (neither D nor an agreement repo) and the RFQ entry (N or S, not an
  // agreement repo) by code and name.
  auto* market = qobject_cast<TTradeForm*>(form->ResidentWindow("TTradeForm"));
  ASSERT_NE(market, nullptr);
  EXPECT_EQ(ours(market->BONDID->Items.Strings()), (std::vector<AnsiString>{"019991  截断", "019993  停牌"}));
  const RfqEntry entry = OpenRfqEntry(*form, [this](auto done) { return Until(done); }, "019991");
  ASSERT_NE(entry.rfq, nullptr);
  EXPECT_EQ(ours(entry.rfq->BONDID->Items.Strings()), (std::vector<AnsiString>{"019991  截断", "019993  停牌"}));
  // The bond tables of the trading windows: the name and the type code by the bond's code.
  EXPECT_EQ(form->BondTables["2"]["019991"], "截断\xD6");
  EXPECT_EQ(form->BondTables["3"]["019991"], "01");
  EXPECT_EQ(form->BondTables["3"]["019993"], "02");
  entry.rfq->close();
}

// The monitor's table pushed by the exchange: a name cut in the middle of a character keeps the
// tracked value in its column (so the window shows itself), a row whose last value ends in a
// lone lead byte keeps the "^" after it, so the next row stands apart, and a table whose last
// value ends so keeps the "|" after it in the pushes' reply, so that value stands alone.
TEST_F(LoneLeadRows, MonitorTableKeepsItsColumns) {
  LogIn("zuser", "zpass");
  auto* w = qobject_cast<TPauseTimeForm*>(form->ResidentWindow("TPauseTimeForm"));
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(w->isVisible());
  sim->Push(2012, "NAME~T1~T2^M1\xD6~45~10^M3~60~y\xC8^M2~50~x\xB0");
  TXMLGrid* g = w->xgrid_Pausetime;
  ASSERT_TRUE(Until([&] { return !g->IsEmpty() && g->RowCount() - g->FirstDataRow == 3; }));
  std::vector<std::vector<AnsiString>> rows;
  for (int r = g->FirstDataRow; r < g->RowCount(); ++r)
    rows.push_back({Cell(g, "Column_0", r), Cell(g, "Column_1", r), Cell(g, "Column_2", r)});
  EXPECT_EQ(rows, (std::vector<std::vector<AnsiString>>{
                      {Shown("M1\xD6"), "45", "10"}, {"M3", "60", Shown("y\xC8")}, {"M2", "50", Shown("x\xB0")}}));
  EXPECT_TRUE(w->isVisible());  // 45, 60 and 50 are tracked values above 30
  EXPECT_EQ(w->StoredValue(0, 1), 45);
  EXPECT_EQ(w->StoredValue(1, 1), 60);
  EXPECT_EQ(w->StoredValue(2, 1), 50);
}

// 本方协议交易明细表 (the own agreement trades of the day) queried from its button: rows whose
// security name ends in a lone lead byte show every later column in its place.
TEST_F(LoneLeadRows, StatementRowsKeepTheirColumns) {
  LogIn("zuser", "zpass");
  const AnsiString own = sim->scenario().FindTrader("zuser")->participant;
  auto* w = OpenFromMenu<TCurbReportForm>("CWCJMXB");
  ASSERT_NE(w, nullptr);
  const AnsiString day = w->Conditions->Date("TeDateTimePicker1")->Date().toString(u"yyyyMMdd"_s).toStdString();
  struct Row {
    AnsiString name, account, rival, trader;
  } rows[] = {{"截断\xD6", "A1", "R1", "T1"}, {"国债\xB0", "A2", "R2", "T2"}, {"国债", "A3", "R3", "T3"}};
  sim->WithTable("stmtcurb", [&](exsim::Table* t) {
    ASSERT_NE(t, nullptr);
    t->rows.clear();
    for (const Row& r : rows) {
      std::map<std::string, AnsiString> v = {{"DATE", day},          {"BOND_ID", "019001"}, {"BOND_NAME", r.name},
                                             {"ACCOUNT", r.account}, {"DIRECTION", "B"},    {"RIVAL", r.rival},
                                             {"PRICE", "100"},       {"VOL_DEAL", "1000"},  {"TRADER", r.trader},
                                             {"BOND_TYPE", "Y"},     {"PARTICIPANT", own},  {"DAY", day}};
      std::vector<AnsiString> row;
      for (const std::string& c : t->columns) row.push_back(v.count(c) ? v[c] : AnsiString());
      t->rows.push_back(row);
    }
  });
  EXPECT_TRUE(traderinput::Click(w->BtnQuery));
  TXMLGrid* g = w->XMLGridReport;
  ASSERT_TRUE(Until([&] { return !g->IsEmpty() && g->ShownCount == 3; }));
  std::map<AnsiString, std::vector<AnsiString>> shown;  // by account
  for (int r = g->FirstDataRow; r < g->FirstDataRow + 3; ++r)
    shown[Cell(g, "ACCOUNT", r)] = {Cell(g, "BOND_ID", r), Cell(g, "BOND_NAME", r), Cell(g, "RIVAL", r),
                                    Cell(g, "TRADER", r)};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.account);
    EXPECT_EQ(shown[r.account], (std::vector<AnsiString>{"019001", Shown(r.name), r.rival, r.trader}));
  }
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

// The initial data's trader and participant texts: a name cut in the middle of a character
// keeps the trader type and the participant type after it, which the menu and the status bar
// read.
TEST_F(LoneLeadRows, TraderAndFirmKeepTheirTypes) {
  LogIn("zuser", "zpass");
  const exsim::Trader* t = sim->scenario().FindTrader("zuser");
  const exsim::Participant* p = sim->scenario().FindParticipant(t->participant);
  EXPECT_EQ(form->trader->text(), u"用户:"_s + FromGbk(t->name + "/" + t->id));
  EXPECT_EQ(form->company->text(), u"债券交易参与人: "_s + FromGbk(p->name + "/" + p->id));
  // Type Z: the RFQ of his menu; a market maker's firm: the market-making query.
  EXPECT_NE(form->GetMenuByKey("XJ"), nullptr);
  EXPECT_NE(form->GetMenuByKey("ZSBJCX"), nullptr);
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

// The initial data's participant list in the RFQ entry: a primary participant and an ordinary
// one whose names end in a lone lead byte keep their types, and the RFQ goes to the primary
// one's ID.
TEST_F(LoneLeadRows, ParticipantListKeepsEachTypeAndSendsItsId) {
  LogIn("zuser", "zpass");
  const RfqEntry entry = OpenRfqEntry(*form, [this](auto done) { return Until(done); }, "019001");
  TRfqForm* rfq = entry.rfq;
  ASSERT_NE(rfq, nullptr);
  // 104, type M: the first box, with its name; the ordinary ones by the bytes of their names.
  EXPECT_EQ(TRfqForm::PrimaryParticipantMap()[1], "104");
  EXPECT_TRUE(rfq->CheckBoxes[0]->isVisibleTo(rfq));
  EXPECT_EQ(rfq->CheckBoxes[0]->Caption(), Held("北辰\xD6"));
  EXPECT_EQ(TRfqForm::PrimaryParticipantMap().count(2), 0u);
  std::vector<AnsiString> ordinary;
  for (int i = 1; i < rfq->LabelOption1->count(); ++i)
    ordinary.push_back(rfq->LabelOption1->Items[i] + "=" + TRfqForm::OrdinaryParticipantMap()[i]);
  EXPECT_EQ(ordinary, (std::vector<AnsiString>{Held("东海银行") + "=105", Held("南山银行") + "=102",
                                               Held("西湖\xC8") + "=103"}));
  rfq->CheckBoxes[0]->SetChecked(true);
  sim->ClearRequests();
  EXPECT_TRUE(traderinput::Click(rfq->btn_commit));
  ASSERT_TRUE(Until([&] { return !Sent("1008").empty(); }));
  EXPECT_EQ(GetNthField(Sent("1008").front().msg, "~", 6), "104");
}

// The initial data's product list, whose first name ends in a lone lead byte: every product
// keeps its own record in the trader limit query.
TEST_F(LoneLeadRows, ProductListKeepsEveryProduct) {
  LogIn("zuser", "zpass");
  std::vector<AnsiString> expected;
  for (const auto& [code, name] : sim->scenario().products)
    if (code != "04" && code != "05") expected.push_back(Held(name));
  ASSERT_GE(expected.size(), 2u);
  // 限额查询 of a trader chosen in 交易员管理.
  auto* traders = OpenFromMenu<TTraderManageForm>("JYYGL");
  ASSERT_NE(traders, nullptr);
  ASSERT_TRUE(Until([&] { return !traders->Grid->IsEmpty(); }));
  gridinput::ClickRow(traders->Grid, traders->Grid->FirstDataRow);
  ASSERT_TRUE(traderinput::Click(traders->Button("TeButton2")));
  auto* w = ShownWindow<TTraderLimitQueryForm>(TTraderLimitQueryForm::Key);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->PRODUCTNAME->Items.Strings(), expected);
}

// The market window's pushes: a short name cut in the middle of a character keeps the prices
// after it in the quote, the deal and the tri-party deal grids.
TEST_F(LoneLeadRows, MarketPushesKeepTheirColumns) {
  LogIn("zuser", "zpass");
  auto* market = qobject_cast<TTradeForm*>(form->ResidentWindow("TTradeForm"));
  ASSERT_NE(market, nullptr);
  const AnsiString quote = "~99.5~100.5~100.0000~100.2~101~99~100.1234~100.3~5000~501234.56~7~2.5~2.40~2.1~2.9~2.6~"
                           "2.55~09:31:00~99.9~2.45~9:30~11:30~13:00~15:00";
  sim->Push(2001, "019001~券\xD6" + quote + "^019002~债" + quote);
  sim->Push(2002, "093015~019001~券\xD6~100.12345~101.5~2.34567~1000~100123.6~77~100~2.5~1.2~1~1^"
                  "093016~019002~债~100.5~101.6~2.4~2000~200000~78~100~2.5~1.2~1~1");
  sim->Push(2023, "093015~300001~三方\xD6~2.1~7~1000~9~1^093016~300002~回购~2.2~14~2000~10~1");
  struct Row {
    TXMLGrid* grid;
    const char* key;
    AnsiString value;
    std::vector<std::pair<const char*, AnsiString>> cells;
  } rows[] = {
      {market->HQXMLGrid, "STOCK_CODE", "019001", {{"STOCK_NAME", Shown("券\xD6")}, {"BEST_BUY", "99.5"}, {"TOTAL_DEAL", "7"}}},
      {market->HQXMLGrid, "STOCK_CODE", "019002", {{"STOCK_NAME", "债"}, {"BEST_BUY", "99.5"}, {"TOTAL_DEAL", "7"}}},
      {market->DealXMLGrid, "TRADENO", "77", {{"STOCK_NAME", Shown("券\xD6")}, {"VOLUME", "1000"}, {"STOCK_CODE", "019001"}}},
      {market->DealXMLGrid, "TRADENO", "78", {{"STOCK_NAME", "债"}, {"VOLUME", "2000"}, {"STOCK_CODE", "019002"}}},
      {market->SFDealXMLGrid, "TRADENO", "9", {{"STOCK_NAME", Shown("三方\xD6")}, {"DATE", "7"}, {"TOTAL_MONEY", "1000"}}},
      {market->SFDealXMLGrid, "TRADENO", "10", {{"STOCK_NAME", "回购"}, {"DATE", "14"}, {"TOTAL_MONEY", "2000"}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(AnsiString(r.key) + " " + r.value);
    int row = -1;
    ASSERT_TRUE(Until([&] { return (row = gridinput::RowOfField(r.grid, r.key, r.value)) >= 0; }));
    for (const auto& [field, value] : r.cells) EXPECT_EQ(Cell(r.grid, field, row), value) << field;
  }
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

// The day history of the K-line chart (3070): days whose name ends in a lone lead byte keep
// their prices.
TEST_F(LoneLeadRows, DayHistoryKeepsItsPrices) {
  LogIn("zuser", "zpass");
  auto* market = qobject_cast<TTradeForm*>(form->ResidentWindow("TTradeForm"));
  ASSERT_NE(market, nullptr);
  struct Day {
    const char* date;
    AnsiString name;
    const char *open, *high, *low, *close;
  } days[] = {{"2023-07-19", "24国债\xD6", "99.75", "99.95", "99.3", "99.5"},
              {"2023-07-20", "24国债01", "99.6", "99.9", "99.4", "99.7"},
              {"2023-07-21", "国\xB0", "99.8", "100.2", "99.6", "100.1"}};
  sim->WithTable("marketdays", [&](exsim::Table* t) {
    ASSERT_NE(t, nullptr);
    t->rows.clear();
    for (const Day& d : days) {
      std::map<std::string, AnsiString> v = {{"DATE", d.date},      {"BOND_ID", "019001"}, {"BOND_NAME", d.name},
                                             {"OPEN", d.open},      {"HIGH", d.high},      {"LOW", d.low},
                                             {"CLOSE", d.close},    {"VOLUME", "5000"},    {"AMOUNT", "498.1"},
                                             {"DEAL_COUNT", "5"},   {"OPEN_TIME", "09:30:00"}, {"BREAK_TIME", "11:30:00"},
                                             {"RESTORE_TIME", "13:00:00"}, {"CLOSE_TIME", "15:00:00"}};
      std::vector<AnsiString> row;
      for (const std::string& c : t->columns) row.push_back(v.count(c) ? v[c] : AnsiString("0"));
      t->rows.push_back(row);
    }
  });
  sim->Push(2001, "019001~24国债01~99.5~100.5~100.0000~100.2~101~99~100.1~100.3~5000~501234.56~7~2.5~2.40~2.1~2.9~"
                  "2.6~2.55~09:31:00~99.9~2.45~9:30~11:30~13:00~15:00");
  ASSERT_TRUE(Until([&] { return market->QuoteMap.count("019001") == 1; }));
  // 019001 chosen in the market window's 成交行情, then F6.
  ASSERT_TRUE(traderinput::Choose(form->GetMenuByKey("CJHQ")));
  ASSERT_TRUE(Until([&] { return market->isVisible(); }));
  ASSERT_TRUE(ClickPageOf(market->tc_market, market->HQXMLGrid));
  ASSERT_TRUE(Until([&] { return gridinput::RowOfKey(market->HQXMLGrid, "019001") >= 0; }));
  ASSERT_TRUE(gridinput::ClickKey(market->HQXMLGrid, "019001"));
  ASSERT_EQ(market->SelectedCode, "019001");
  QTest::keyClick(market, Qt::Key_F6);
  ASSERT_TRUE(Until([] { return !KLineChartForm.isNull() && KLineChartForm->isVisible(); }));
  ASSERT_TRUE(Until([&] { return KLineChartForm->History.size() >= 3; }));
  std::vector<std::vector<int32_t>> shown;
  for (size_t i = 0; i < 3; ++i) {
    const TStockHistory& h = KLineChartForm->History[i];
    shown.push_back({h.Date, h.Open, h.High, h.Low, h.Close});
  }
  EXPECT_EQ(shown, (std::vector<std::vector<int32_t>>{{20230719, 99750, 99950, 99300, 99500},
                                                       {20230720, 99600, 99900, 99400, 99700},
                                                       {20230721, 99800, 100200, 99600, 100100}}));
  KLineChartForm->hide();
  TThreadRecvData::WaitForDownloads();
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

// The bulletins pushed at login: one whose title ends in a lone lead byte is listed with its
// time and number, and opened from the list it asks for its own details, which keep its author,
// keywords, text and attachment in their places.
TEST_F(LoneLeadRows, BulletinKeepsItsNumberAndDetails) {
  LogIn("zuser", "zpass");
  auto* bulletins = qobject_cast<TBulletinForm*>(form->ResidentWindow("TBulletinForm"));
  ASSERT_NE(bulletins, nullptr);
  TXMLGrid* list = bulletins->Xml_bullitin;
  const exsim::Bulletin* b = sim->scenario().FindBulletin(90);
  ASSERT_NE(b, nullptr);
  int row = -1;
  ASSERT_TRUE(Until([&] { return (row = gridinput::RowOfField(list, "ID", "91")) >= 0; }));
  EXPECT_EQ(Cell(list, "TITLE", row), Shown(b->title));
  EXPECT_EQ(Cell(list, "TIME", row), b->published);
  // Every other bulletin of the scenario is listed too.
  for (const exsim::Bulletin& other : sim->scenario().bulletins)
    if (other.state == "P") { EXPECT_GE(gridinput::RowOfField(list, "ID", std::to_string(other.number + 1)), 0) << other.number; }
  ASSERT_TRUE(traderinput::Choose(form->GetMenuByKey("GGXX")));  // 公告信息
  ASSERT_TRUE(Until([&] { return bulletins->isVisible(); }));
  sim->ClearRequests();
  gridinput::DoubleClickCell(list, gridinput::FirstShownColumn(list), row);
  TAttachmentDownloadForm* v = nullptr;
  ASSERT_TRUE(Until([&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<TAttachmentDownloadForm*>(top); f && f->isVisible()) v = f;
    return v != nullptr && !v->file_Content->Text().empty();
  }));
  ASSERT_EQ(Sent("4001").size(), 1u);
  EXPECT_EQ(Sent("4001").front().msg, "400190~");
  EXPECT_EQ(v->file_Title->Text(), Held(b->title));
  EXPECT_EQ(v->edt_Author->Text(), Held("交易所\xB0"));
  EXPECT_EQ(v->edt_Keyword1->Text(), "停牌");
  EXPECT_EQ(v->edt_Keyword2->Text(), Held("复牌\xC8"));
  EXPECT_EQ(v->file_Content->Text(), "正文");
  ASSERT_EQ(v->XMLGrid_Attachment->ShownCount, 1);
  EXPECT_EQ(GetRootAttribute(v->XMLGrid_Attachment->RowRecord(v->XMLGrid_Attachment->FirstDataRow), "FileName", ""),
            "附件.txt");
  delete v;
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

// The groups (3186) and a group's members (3187): a group name and a member name that end in
// a lone lead byte keep the next group and member apart, and the chosen group asks for its own
// members.
TEST_F(LoneLeadRows, GroupsAndMembersKeepTheirRows) {
  LogIn("zuser", "zpass");
  const AnsiString own = sim->scenario().FindTrader("zuser")->participant;
  sim->WithTable("groups", [&](exsim::Table* t) {
    ASSERT_NE(t, nullptr);
    t->rows = {{"1", "甲组\xD6", own}, {"2", "乙组", own}, {"3", "丙组\xB0", own}};
  });
  sim->WithTable("groupmembers", [&](exsim::Table* t) {
    ASSERT_NE(t, nullptr);
    t->rows = {{"3", "T10101", "张三\xD6"}, {"3", "T10102", "李四"}, {"1", "T10103", "周九"}};
  });
  auto* w = OpenFromMenu<TGroupManageForm>("QZGL");  // 群组管理
  ASSERT_NE(w, nullptr);
  TXMLGrid* g = w->GroupGrid;
  ASSERT_TRUE(Until([&] { return g->ShownCount == 3; }));
  std::vector<AnsiString> groups;
  for (int r = g->FirstDataRow; r < g->RowCount(); ++r)
    groups.push_back(Cell(g, "NO", r) + ":" + Cell(g, "NAME", r));
  EXPECT_EQ(groups, (std::vector<AnsiString>{"1:" + Shown("甲组\xD6"), "2:乙组", "3:" + Shown("丙组\xB0")}));
  const int third = gridinput::RowOfKey(g, "3");
  ASSERT_GE(third, 0);
  gridinput::ClickRow(g, third);
  EXPECT_EQ(w->NOEdit->Text(), "3");
  sim->ClearRequests();
  EXPECT_TRUE(traderinput::Click(w->Modify));
  auto* members = qobject_cast<TGroupMemberForm*>(WindowManager->GetWindow(TGroupMemberForm::Key));
  ASSERT_NE(members, nullptr);
  EXPECT_EQ(sim->RequestsOf("31873").size(), 1u);
  EXPECT_EQ(Sent("3187").size(), 1u);
  TXMLGrid* m = members->XMLGrid2;
  ASSERT_TRUE(Until([&] { return m->ShownCount == 2; }));
  std::vector<AnsiString> shown;
  for (int r = m->FirstDataRow; r < m->RowCount(); ++r) shown.push_back(Cell(m, "TRADER", r) + ":" + Cell(m, "NAME", r));
  EXPECT_EQ(shown, (std::vector<AnsiString>{"T10101:" + Shown("张三\xD6"), "T10102:李四"}));
  delete members;
}

// The trader information (3075) asked for from a quote of the board: a trader name cut in the
// middle of a character keeps the firm, the address and the numbers after it.
TEST_F(LoneLeadRows, TraderInformationKeepsItsFields) {
  LogIn("zuser", "zpass");
  const exsim::Trader* q = sim->scenario().FindTrader("quser");
  sim->WithTable("admintraders", [&](exsim::Table* t) {
    ASSERT_NE(t, nullptr);
    std::map<std::string, AnsiString> v = {{"TRADERID", q->id},   {"STATUS", "1"},        {"NAME", "王五\xD6"},
                                           {"ADDRESS", "南山路2号"}, {"TELEPHONE", "021-2"}, {"EMAIL", "w@n.cn"},
                                           {"FAX", "021-3"}};
    std::vector<AnsiString> row;
    for (const std::string& c : t->columns) row.push_back(v.count(c) ? v[c] : AnsiString());
    t->rows.push_back(row);
  });
  TfrmQuoteSpace* board = OpenBoardFromMenu(*form);
  ASSERT_NE(board, nullptr);
  sim->Push(2006, "B~A~019001~24国债01~102~1000~2.1~100.5~09:00:00~09:00:00~100.9~2.3~1000~匿名~100.5~1B~1S~1~1.1~100~" +
                      q->id + "~01~A~N~1~0~1~~1");
  TXMLGrid* g = board->BOQGrid;
  ASSERT_TRUE(Until([&] { return g->ShownCount == 1; }));
  ASSERT_TRUE(ClickPageOf(board->BOQ_AREA, g));
  gridinput::ClickRow(g, g->FirstDataRow);
  gridinput::ContextMenuAt(g, 3, g->FirstDataRow);
  ASSERT_TRUE(traderinput::ChooseInPopup(board->Menus.at(g).trader->text()));
  QWidget* info = nullptr;
  ASSERT_TRUE(Until([&] { return (info = WindowManager->GetWindow("TRADERINFO")) != nullptr; }));
  auto text = [&](const char* field) { return static_cast<TInfoForm*>(info)->Field(field)->Text(); };
  EXPECT_EQ(text("TRADER_ID"), q->id);
  EXPECT_EQ(text("Trader_Name"), Held("王五\xD6"));
  EXPECT_EQ(text("Company_name"), Held(sim->scenario().FindParticipant(q->participant)->name));
  EXPECT_EQ(text("ADDRESS"), "南山路2号");
  EXPECT_EQ(text("TELEPHONE"), "021-2");
  EXPECT_EQ(text("EMAIL"), "w@n.cn");
  EXPECT_EQ(text("FAX"), "021-3");
  delete info;
}

// The quote board's pushes: a quote whose last field ends in a lone lead byte keeps the "^"
// after it, so the next quote has its own row.
TEST_F(LoneLeadRows, QuoteBoardKeepsEveryQuote) {
  LogIn("zuser", "zpass");
  auto* board = qobject_cast<TfrmQuoteSpace*>(form->ResidentWindow("TfrmQuoteSpace"));
  ASSERT_NE(board, nullptr);
  auto quote = [](const char* code, const char* volume, const char* key, const AnsiString& last) {
    return AnsiString("B~A~") + code + "~券~102~" + volume + "~2.1~100.5~09:00:00~09:00:00~100.9~2.3~1000~匿名~100.5~" +
           key + "B~" + key + "S~" + key + "~1.1~100~T10201~01~A~N~1~0~1~~" + last;
  };
  sim->Push(2006, quote("019001", "1000", "1", "1\xD6") + "^" + quote("019002", "2000", "2", "1"));
  TXMLGrid* g = board->BOQGrid;
  ASSERT_TRUE(Until([&] { return g->ShownCount == 2; }));
  std::map<AnsiString, AnsiString> volumes;
  for (int r = g->FirstDataRow; r < g->RowCount(); ++r) volumes[Cell(g, "BOQ_BONDID", r)] = Cell(g, "BOQ_BUY_VOL", r);
  EXPECT_EQ(volumes, (std::map<AnsiString, AnsiString>{{"019001", "1000"}, {"019002", "2000"}}));
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

// The own deals pushed to 本方成交信息: a deal whose settlement place ends in a lone lead byte
// keeps the "^" after it, and names cut so keep the counterparty and the prices after them;
// both deals are listed and counted.
TEST_F(LoneLeadRows, OwnDealsKeepEveryDealAndItsColumns) {
  LogIn("zuser", "zpass");
  auto* own = qobject_cast<TSelfTradeForm*>(form->ResidentWindow("TSelfTradeForm"));
  ASSERT_NE(own, nullptr);
  sim->Push(2004, "093015~019001~B~100.1~1000~券\xD6~东海\xB0~101~2.3~1.2~100100~1~501~1\xD6^"
                  "093016~019002~S~100.2~2000~债~南山~101~2.3~1.2~200200~1~502~1");
  TXMLGrid* deals = own->GRDealXMLGrid;
  ASSERT_TRUE(Until([&] { return deals->ShownCount == 2; }));
  std::map<AnsiString, std::vector<AnsiString>> rows;
  for (int r = deals->FirstDataRow; r < deals->RowCount(); ++r)
    rows[Cell(deals, "TRADENO", r)] = {Cell(deals, "STOCK_CODE", r), Cell(deals, "VOLUME", r), Cell(deals, "STOCK_NAME", r),
                                       Cell(deals, "COUNTER_PART", r)};
  EXPECT_EQ(rows, (std::map<AnsiString, std::vector<AnsiString>>{
                      {"501", {"019001", "1000", Shown("券\xD6"), Shown("东海\xB0")}}, {"502", {"019002", "2000", "债", "南山"}}}));
  TXMLGrid* totals = own->GRHQXMLGrid;
  ASSERT_TRUE(Until([&] { return totals->ShownCount == 2; }));
  std::map<AnsiString, std::vector<AnsiString>> counted;
  for (int r = totals->FirstDataRow; r < totals->RowCount(); ++r)
    counted[Cell(totals, "STOCK_CODE", r)] = {Cell(totals, "BUY_VOLUME", r), Cell(totals, "SELL_VOLUME", r)};
  EXPECT_EQ(counted, (std::map<AnsiString, std::vector<AnsiString>>{{"019001", {"1000", "0"}}, {"019002", {"0", "2000"}}}));
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

namespace {

// The model inbox of the toolkit's base, fed by the shell's notification dispatcher.
class LoneLeadInbox : public LoneLeadRows {
 protected:
  void SetUp() override {
    LoneLeadRows::SetUp();
    RegisterInboxWindow(FunctionTable(), TDemoInboxForm::Spec(), [](QWidget* owner) { return new TDemoInboxForm(owner); });
  }
  void TearDown() override {
    LoneLeadRows::TearDown();
    InboxTable().Reset();
    InboxLamp() = nullptr;
  }
};

}  // namespace

// Pushed notifications for an inbox: a record whose last field ends in a lone lead byte keeps
// the "^" after it, so the next record is a row of its own, and one cut before its last field
// keeps that field in its column.
TEST_F(LoneLeadInbox, NotificationsKeepTheirRowsAndColumns) {
  LogIn("zuser", "zpass");
  auto* inbox = qobject_cast<TDemoInboxForm*>(form->ResidentWindow("TDemoInboxForm"));
  ASSERT_NE(inbox, nullptr);
  sim->Push(2007, "U~I~R1~600001~甲\xD6~100^U~I~R2~600002~乙~10\xB0^U~I~R3~600003~丙~102");
  TXMLGrid* g = inbox->Grid;
  ASSERT_TRUE(Until([&] { return g->ShownCount == 3; }));
  std::map<AnsiString, std::vector<AnsiString>> rows;
  for (int r = g->FirstDataRow; r < g->RowCount(); ++r)
    rows[Cell(g, "REQUESTNO", r)] = {Cell(g, "BONDID", r), Cell(g, "NAME", r)};
  EXPECT_EQ(rows, (std::map<AnsiString, std::vector<AnsiString>>{
                      {"R1", {"600001", Shown("甲\xD6")}}, {"R2", {"600002", "乙"}}, {"R3", {"600003", "丙"}}}));
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}
