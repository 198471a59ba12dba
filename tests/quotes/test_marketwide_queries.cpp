// What a market-wide user (role M: muser of 102) finds in the quote queries against what an
#include <gtest/gtest.h>

// ordinary trader of the same firm (quser) finds: 确定报价查询 run for every participant lists the
// other firms' firm quotes standing on the boards, each at the price and volume the boards
// carry; the ordinary trader's query, whatever he chooses, lists his own firm's quotes only.
#include <QAction>

#include <set>

#include "Messages.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmBOQQueryForm.h"
#include "frmRfqInfoForm.h"
#include "grid_input.h"
#include "terminal_fixture.h"

using namespace Qt::StringLiterals;

namespace {

class MarketwideQueries : public TerminalTest {
 protected:
  void Configure(exsim::Options& o) override { o.pushWaitingAtLogin = true; }
  // The buying firm quotes of the boards of another participant than 102: (code, buying order,
  // buying price, buying participant).
  struct Standing {
    AnsiString code, order, price, participant;
  };
  std::vector<Standing> OtherFirmsBoardQuotes() {
    std::vector<Standing> out;
    for (const exsim::BoardQuote& q : sim->State().Quotes())
      if (q.kind == 'B' && !q.fields[13].empty() && q.fields[2] != "102")
        out.push_back({q.fields[0], q.fields[13], q.fields[5], q.fields[2]});
    return out;
  }
  // 确定报价查询 from the menu, for the day and the security; the window.
  TBOQQueryForm* Query(const AnsiString& code) {
    QAction* item = form->GetMenuByKey("QDBJCX");
    if (!item) return nullptr;
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
    if (!Until([] { return WindowManager && WindowManager->GetWindow("QDBJCX"); })) return nullptr;
    auto* w = qobject_cast<TBOQQueryForm*>(WindowManager->GetWindow("QDBJCX"));
    const QDate day = QDate::fromString(QString::fromStdString(sim->Clock().TodayIso()), u"yyyy-MM-dd"_s);
    w->Conditions->Date("DATE_START")->SetDate(day);
    w->Conditions->Date("DATE_END")->SetDate(day);
    TbsSkinComboBox* codes = w->Conditions->Combo("BOND_ID");
    codes->SetItemIndex(codes->Items.IndexOf(code));
    w->QueryButton->click();
    return w;
  }
  ScopedMessageRecorder boxes;
};

TEST_F(MarketwideQueries, RoleMFindsEveryFirmsQuotesOnTheBoardsAndATraderOnlyHisFirms) {
  const std::vector<Standing> standing = OtherFirmsBoardQuotes();
  ASSERT_FALSE(standing.empty());
  const Standing& q = standing.front();

  LogIn("muser", "mpass");
  TBOQQueryForm* w = Query(q.code);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Conditions->Combo("NAME_COMPANY")->Text(), "全部债券交易参与人");
  const int row = gridinput::RowOfField(w->Grid, "NO_BUY", q.order);
  ASSERT_GT(row, 0) << q.code << " " << q.order;
  const AnsiString r = w->Grid->RowRecord(row);
  EXPECT_EQ(GetRootAttribute(r, "BUY_COMPANYID", ""), q.participant);
  EXPECT_EQ(GetRootAttribute(r, "BUY_PRICE", ""), q.price);
  EXPECT_EQ(GetRootAttribute(r, "BOND_ID", ""), q.code);
  EXPECT_EQ(GetRootAttribute(r, "STATUS", ""), "有效");
  w->close();
  form->askBeforeClose = false;
  form.reset();

  LogIn("quser", "qpass");
  w = Query(q.code);
  ASSERT_NE(w, nullptr);
  EXPECT_LT(gridinput::RowOfField(w->Grid, "NO_BUY", q.order), 0);
  for (int i = w->Grid->FirstDataRow; !w->Grid->IsEmpty() && i < w->Grid->RowCount(); ++i) {
    const AnsiString own = w->Grid->RowRecord(i);
    EXPECT_TRUE(GetRootAttribute(own, "BUY_COMPANYID", "") == "102" || GetRootAttribute(own, "SELL_COMPANYID", "") == "102")
        << own;
  }
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

// muser's 询价 holds his firm's open RFQs of the day at login, the one he sent himself among
// them, as the firm sent it: security, direction, quantity, the participant asked, the trader.
TEST_F(MarketwideQueries, RoleMsSentRfqsHoldHisFirmsOpenRfqsAtLogin) {
  LogIn("muser", "mpass");
  auto* sent = qobject_cast<TRfqInfoForm*>(form->ResidentWindow("TRfqInfoForm"));
  ASSERT_NE(sent, nullptr);
  ASSERT_TRUE(Until([&] { return gridinput::RowOfField(sent->RfqGrid, "ORDERNO", "400040") >= 0; }));
  const AnsiString r = sent->RfqGrid->RowRecord(gridinput::RowOfField(sent->RfqGrid, "ORDERNO", "400040"));
  EXPECT_EQ(GetRootAttribute(r, "BONDID", ""), "019002");
  EXPECT_EQ(GetRootAttribute(r, "DIR", ""), "B");
  EXPECT_EQ(GetRootAttribute(r, "VOLUME", ""), "3000");
  EXPECT_EQ(GetRootAttribute(r, "RECEIVER", ""), "101");
  EXPECT_EQ(GetRootAttribute(r, "TRADERID", ""), "T10204");
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
