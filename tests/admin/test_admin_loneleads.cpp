// Texts whose field ends in a lone lead byte (a text cut in the middle of a character) in the
// replies and initial data that the security detail opening and the chat read: the field keeps
// the separator after it, so that every later field, and every later record, is its own.
#include <QMenu>
#include <QTest>

#include <QPointer>

#include "admin_terminal.h"
#include "chat_fixture.h"
#include "frmBondAddForm.h"
#include "frmBondDetailQueryForm.h"
#include "frmQuoteSpace.h"
#include "grid_input.h"
#include "other_trader.h"
#include "StockString.h"

namespace {

// The 34 fields of a security's attribute reply (3031), the fiscal document code (the 13th)
// ending in a lone lead byte.
const std::vector<AnsiString> kAttributes = {
    "100", "20240105", "20340105", "20340101", "1", "2.50", "X", "", "", "1", "YN", "0.98",
    "财库\xB0", "10", "100.00", "01", "1", "上海", "1", "Y", "20240102", "20240103", "20240104",
    "20240103", "20240104", "20240104", "20240104", "300", "300", "101.00", "99.00", "20240105",
    "20240102", "记账式附息国债"};

AnsiString Joined(const std::vector<AnsiString>& fields, char separator = '~') {
  AnsiString out;
  for (size_t i = 0; i < fields.size(); ++i) out += (i ? AnsiString(1, separator) : AnsiString()) + fields[i];
  return out;
}

// The securities query from the menu of zuser's terminal.
class LoneLeadDetail : public AdminTerminalTest {
 protected:
  const char* User() const override { return "zuser"; }
  // Two securities more in the exchange's list, of its first one's terms: 019991, whose last
  // item ends in a lone lead byte, then 019992.
  void Configure(exsim::Options& o) override {
    exsim::Scenario s = exsim::LoadScenario(scenario);
    std::vector<AnsiString> first = s.securities.front(), second = first;
    first[0] = "019991", first[1] = "24国债91", first.back() = "备注\xB0";
    second[0] = "019992", second[1] = "24国债92";
    s.securities.push_back(first);
    s.securities.push_back(second);
    o.scenario = s;
    o.scenarioDir.clear();
  }
  void SetUp() override {
    AdminTerminalTest::SetUp();
    sim->RegisterCommand("3031", [](exsim::Call&) { return exsim::Reply::Text(Joined(kAttributes)); }, "QueryServlet");
  }
  void TearDown() override {
    delete WindowManager->GetWindow(TBondAddForm::Key);
    if (w) w->close();
    AdminTerminalTest::TearDown();
  }
  void OpenQuery() {
    w = Open<TBondDetailQueryForm>("ZQCX");
    ASSERT_NE(w, nullptr);
  }
  QPointer<TBondDetailQueryForm> w;
};

TEST_F(LoneLeadDetail, TheAttributesAfterACutFieldFillTheDetailView) {
  OpenQuery();
  ASSERT_TRUE(traderinput::Click(w->findChild<TbsSkinButton*>(QStringLiteral("TeButton1"))));
  const int row = gridinput::RowOfField(w->Grid, "BONDID", "019001");
  ASSERT_GT(row, 0);
  gridinput::ClickRow(w->Grid, row);
  gridinput::DoubleClickCell(w->Grid, gridinput::FirstShownColumn(w->Grid), row);
  auto* v = qobject_cast<TBondAddForm*>(WindowManager->GetWindow(TBondAddForm::Key));
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->isVisible());
  EXPECT_EQ(Texts(), std::vector<AnsiString>{});  // not refused as incomplete
  EXPECT_EQ(v->As<TCustomEdit>("TERM")->Text(), "10");
  EXPECT_EQ(v->As<TCustomEdit>("OFFERINGPRICE")->Text(), "100.00");
  EXPECT_EQ(v->As<TCustomEdit>("DESCRIPTION")->Text(), "记账式附息国债");
}

// The security codes of the initial data's bond list: a record whose last field ends in a lone
// lead byte does not take the next record's code with it.
TEST_F(LoneLeadDetail, EveryCodeOfTheBondListIsOffered) {
  OpenQuery();
  auto* codes = w->findChild<TCustomComboBox*>(QStringLiteral("BONDID"));
  ASSERT_NE(codes, nullptr);
  EXPECT_GE(codes->Items.IndexOf("019991"), 0);
  EXPECT_GE(codes->Items.IndexOf("019992"), 0);
}

class LoneLeadChat : public ChatTest {
 protected:
  // The talk that 洽谈 in the menu of the terminal's quote board opens with the buying trader
  // of the quote that user of another firm posts from his session at a price of its own.
  TP2PForm* TalkWith(const char* user, const char* price) {
    OtherTrader quoter(*sim, user);
    EXPECT_EQ(quoter.Post("1000", AnsiString("019101~3000~") + price +
                                      "~101.987~3000~~~~~12001~~~B102000001~N~~N~~~~~1~~N~ALL~1"),
              "");
    auto* board = qobject_cast<TfrmQuoteSpace*>(form->ResidentWindow("TfrmQuoteSpace"));
    if (!board) return nullptr;
    TXMLGrid* g = board->BOQGrid;
    int row = -1;
    EXPECT_TRUE(Until([&] { return (row = gridinput::RowOfField(g, "BOQ_BUY_PRICE", price)) > 0; })) << price;
    if (row <= 0) return nullptr;
    gridinput::ClickRow(g, row);
    gridinput::ContextMenuAt(g, 3, row);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return nullptr;
    for (QAction* a : menu->actions())
      if (a->isVisible() && a->text() == u"洽谈") QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    const AnsiString key = "zuser" + Peer(user);
    Until([&] { return WindowManager && WindowManager->GetWindow(key); });
    return WindowManager ? qobject_cast<TP2PForm*>(WindowManager->GetWindow(key)) : nullptr;
  }
  std::map<AnsiString, AnsiString> users;  // login to the name the online list gives him
  // The talk's peer: the name the online list gives him, then his firm by its name.
  AnsiString Peer(const char* user) {
    return users[user] + "(" + sim->scenario().FindParticipant(sim->scenario().FindTrader(user)->participant)->name + ")";
  }
};

// The online list's records (3076): a login name that ends in a lone lead byte is the user's
// whole, and the record after one whose last field so ends is read as its own.
TEST_F(LoneLeadChat, TheQuoteBoardsTalkFindsTheUserAfterACutRecord) {
  const exsim::Trader& q = *sim->scenario().FindTrader("quser");
  const exsim::Trader& m = *sim->scenario().FindTrader("muser");
  users = {{"quser", "甲\xB0"}, {"muser", m.user}};
  sim->RegisterCommand("3076", [&](exsim::Call&) {
    return exsim::Reply::Text(q.id + "~甲\xB0~~0~~Z~南山~OFF甲\xB0^" + m.id + "~" + m.user + "~~0~~Z~南山~OFF" + m.user);
  }, "QueryServlet");
  const std::pair<const char*, const char*> quotes[] = {{"quser", "101.111"}, {"muser", "101.222"}};
  for (const auto& [user, price] : quotes) {
    SCOPED_TRACE(user);
    TP2PForm* p = TalkWith(user, price);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Receiver, users[user]);
  }
}

// The firm name of a one-to-one message comes from the initial data's participant record: a
// name that ends in a lone lead byte is sent whole, without the participant type after it.
TEST_F(LoneLeadChat, AOneToOneMessageCarriesTheWholeFirmName) {
  InitData.ParticipantInfo() = "101~东方\xB0~Z~3";
  TP2PForm* p = manager->OpenP2PForm("zuser", "xuser(101)");
  p->Memo_text->SetText("还能谈吗");
  QTest::mouseClick(p->Btn_Send, Qt::LeftButton);
  Settle();
  const exsim::Request r = LastTo("MsgSendServlet");
  EXPECT_EQ(r.msg, "东方\xB0|还能谈吗");
  EXPECT_EQ(Field(r, "receiver"), "xuser");
}

}  // namespace
