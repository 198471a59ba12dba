// A custody transfer and a pledge storage declared in the logged-in terminal against one
// exchange, then seen where they belong: the transfer list, the custody-transfer query and the
// day's statements of the declaring firm; the exchange's staff of another firm finds the
// transfer, a trader of that other firm does not.
#include <QAction>

#include <httplib.h>

#include "BaseData.h"
#include "Controls.h"
#include "Frmsettlerreport.h"
#include "Frmstorereport.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "PagedQueryForm.h"
#include "StatementForm.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "codec.h"
#include "frmSettlerQueryForm.h"
#include "frmStoreForm.h"
#include "frmTrusteeshipForm.h"
#include "frmTrusteeshipManageForm.h"
#include "grid_input.h"
#include "terminal_fixture.h"
#include "trader_input.h"

namespace {

class CustodyFlow : public TerminalTest {
 protected:
  QWidget* Open(const char* code, const AnsiString& key) {
    ChooseInMenu(code);
    EXPECT_TRUE(Until([&] { return WindowManager && WindowManager->GetWindow(key); })) << code;
    return WindowManager ? WindowManager->GetWindow(key) : nullptr;
  }
  static TbsSkinButton* Button(QWidget* w, const char* name) {
    return w->findChild<TbsSkinButton*>(QString::fromLatin1(name));
  }
  // A query of another trader's session as his terminal posts it: the reply text.
  AnsiString QueryAs(const char* user, const AnsiString& command) {
    httplib::Client http("127.0.0.1", sim->Port());
    const std::string msg = exsim::EncodeMsg(command);
    exsim::Fields f = {{"cmd", command},          {"msg", msg},       {"sid", sim->OpenSession(user)},
                       {"request_id", "1"},       {"_dessort", "0"}, {"_md5data", exsim::RequestDigest(msg)},
                       {"_uid", ""}};
    auto r = http.Post("/zori/logic/query/QueryServlet.zq", exsim::BuildForm(f), "application/x-www-form-urlencoded");
    return r ? exsim::DecodeReply(r->get_header_value("Content-Type"), r->body).value_or("bad reply") : "no reply";
  }
  static bool Has(const AnsiString& text, const AnsiString& part) { return text.find(part) != AnsiString::npos; }
};

TEST_F(CustodyFlow, DeclaredThenSeenInTheQueriesAndStatements) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  // The exchange's clock reaches the terminal on its channel, as it does every second in a run.
  const std::string today = sim->Clock().Today();
  ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());

  // The custody transfer from the list's 新增.
  auto* list = qobject_cast<TTrusteeshipManageForm*>(Open("BJZTG", TTrusteeshipManageForm::Key));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(traderinput::Click(Button(list, "btnNew")));
  ASSERT_TRUE(Until([] { return WindowManager->GetWindow(TTrusteeshipForm::Key) != nullptr; }));
  auto* entry = qobject_cast<TTrusteeshipForm*>(WindowManager->GetWindow(TTrusteeshipForm::Key));
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(traderinput::ChooseInBox(entry->BONDID, "019001"));
  traderinput::TypeInto(entry->QTY, std::string("4321"));
  traderinput::TypeInto(entry->ACCOUNTID, std::string("A101000001"));
  traderinput::TypeInto(entry->Dsc, std::string("Z0000000077"));
  EXPECT_TRUE(traderinput::Click(entry->btn_commit));
  ASSERT_FALSE(boxes->Boxes().empty());
  EXPECT_EQ(boxes->Boxes().back().text, "录入成功！");
  ASSERT_EQ(sim->RequestsOf("1078").size(), 1u);
  EXPECT_EQ(sim->RequestsOf("1078").back().msg, "019001~4321~A101000001~~S~Z0000000077");
  const int listed = gridinput::RowOfField(list->Grid, "VOLUMN", "4321");
  ASSERT_GE(listed, 0);
  const AnsiString order = GetRootAttribute(list->Grid->RowRecord(listed), "ORDERNO", "");

  // The pledge storage: a deposit of the own account.
  auto* store = qobject_cast<TStoreForm*>(Open("BJCRK", TStoreForm::Key));
  ASSERT_NE(store, nullptr);
  ASSERT_TRUE(traderinput::ChooseInBox(store->BONDID, "019001"));
  traderinput::TypeInto(store->QTY, std::string("250"));
  ASSERT_TRUE(traderinput::ChooseInBox(store->ACCOUNTID, "A101000001"));
  ASSERT_TRUE(traderinput::ChooseInBox(store->DIR, "入库"));
  boxes->Clear();
  EXPECT_TRUE(traderinput::Click(store->btn_commit));
  ASSERT_FALSE(boxes->Boxes().empty());
  EXPECT_EQ(boxes->Boxes().back().text, "录入成功！");
  ASSERT_EQ(sim->RequestsOf("1018").size(), 1u);
  EXPECT_EQ(sim->RequestsOf("1018").back().msg, "019001~250~A101000001~11001~S");  // 入库 as "S"

  // The custody-transfer query of the day lists the transfer under its number.
  auto* query = qobject_cast<TSettlerQueryForm*>(Open("ZTGCX", "ZTGCX"));
  ASSERT_NE(query, nullptr);
  EXPECT_TRUE(traderinput::Click(Button(query, "BtnQuery")));
  ASSERT_TRUE(Until([&] { return !query->Grid->IsEmpty() && gridinput::RowOfField(query->Grid, "NO_DEAL", order) >= 0; }));
  EXPECT_EQ(GetRootAttribute(query->Grid->RowRecord(gridinput::RowOfField(query->Grid, "NO_DEAL", order)), "VOL", ""), "4321");
  // The day's statements: the transfer and the deposit.
  auto* transfers = qobject_cast<TStatementForm*>(Open("ZTGMXB", TSettlerReportForm::Key));
  ASSERT_NE(transfers, nullptr);
  EXPECT_TRUE(traderinput::Click(transfers->BtnQuery));
  ASSERT_TRUE(Until([&] { return !transfers->XMLGridReport->IsEmpty() && gridinput::RowOfField(transfers->XMLGridReport, "VOL", "4321") >= 0; }));
  auto* pledges = qobject_cast<TStatementForm*>(Open("ZYQCRKMXB", TStoreReportForm::Key));
  ASSERT_NE(pledges, nullptr);
  EXPECT_TRUE(traderinput::Click(pledges->BtnQuery));
  ASSERT_TRUE(Until([&] { return !pledges->XMLGridReport->IsEmpty() && gridinput::RowOfField(pledges->XMLGridReport, "QTY", "250") >= 0; }));

  // The exchange's staff of another firm finds the transfer; a trader of that firm does not.
  const AnsiString ask = "30771~30~0~101~0~~~" + today + "~" + today + "~";
  EXPECT_TRUE(Has(QueryAs("muser", ask), "Z0000000077"));
  EXPECT_FALSE(Has(QueryAs("quser", ask), "Z0000000077"));
}

// A transfer of the day cancelled in the list stays in the custody-transfer query of the day,
// withdrawn, and leaves the day's statement.
TEST_F(CustodyFlow, ACancelledTransferIsWithdrawnInTheQuery) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());
  auto* query = qobject_cast<TSettlerQueryForm*>(Open("ZTGCX", "ZTGCX"));
  ASSERT_NE(query, nullptr);
  auto statusOf = [&](const AnsiString& number) {
    const int row = gridinput::RowOfField(query->Grid, "NO_DEAL", number);
    return row < 0 ? AnsiString() : GetRootAttribute(query->Grid->RowRecord(row), "STATUS", "");
  };
  const AnsiString active = BaseData().GetCaption("ORDER_STATUS", "1", "");
  const AnsiString withdrawn = BaseData().GetCaption("ORDER_STATUS", "4", "");
  EXPECT_TRUE(traderinput::Click(Button(query, "BtnQuery")));
  ASSERT_TRUE(Until([&] { return statusOf("700001") == active; }));

  auto* list = qobject_cast<TTrusteeshipManageForm*>(Open("BJZTG", TTrusteeshipManageForm::Key));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(Until([&] { return gridinput::RowOfField(list->Grid, "ORDERNO", "700001") >= 0; }));
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, "700001"));
  boxes->Clear();
  EXPECT_TRUE(traderinput::Click(Button(list, "btDel")));
  ASSERT_TRUE(Until([&] { return !boxes->Boxes().empty() && boxes->Boxes().back().text == "撤销成功！"; }));
  EXPECT_EQ(sim->RequestsOf("1080").back().msg, "019001~700001");
  EXPECT_EQ(gridinput::RowOfField(list->Grid, "ORDERNO", "700001"), -1);

  EXPECT_TRUE(traderinput::Click(Button(query, "BtnQuery")));
  EXPECT_TRUE(Until([&] { return statusOf("700001") == withdrawn; })) << statusOf("700001");

  // the day's statement lists it no more, the firm's other transfer of the day still
  auto* statement = qobject_cast<TStatementForm*>(Open("ZTGMXB", TSettlerReportForm::Key));
  ASSERT_NE(statement, nullptr);
  EXPECT_TRUE(traderinput::Click(statement->BtnQuery));
  TXMLGrid* g = statement->XMLGridReport;
  ASSERT_TRUE(Until([&] { return !g->IsEmpty() && gridinput::RowOfField(g, "ACCOUNT_BANK", "Z0000000002") >= 0; }));
  EXPECT_EQ(gridinput::RowOfField(g, "ACCOUNT_BANK", "Z0000000001"), -1);
}

}  // namespace
