// The auction reservation manager (3200 "1", cancel 1255) through its window, opened from the
// menu of a logged-in terminal.
#include <gtest/gtest.h>

#include <QMessageBox>

#include "XmlGrid.h"
#include "bond_terminal.h"
#include "frmAuctionManageNext.h"
#include "grid_input.h"
#include "tables.h"

namespace {

class AuctionNext : public BondTerminalTest {
 protected:
  TAuctionManageNext* OpenList() {
    LogIn("zuser", "zpass");
    return HasFatalFailure() ? nullptr : Open<TAuctionManageNext>("AUCTIONNEXT");
  }
};

// Opened, it lists the participant's own reservations with their captions; reserved
// characters of a value show as they are.
TEST_F(AuctionNext, ListsOwnReservations) {
  exsim::Table t = sim->GetTable("reservations");
  t.rows[1][t.Column("MINQTY")] = "a&b<c>'\"";
  sim->SetTable("reservations", exsim::TableText(t));
  TAuctionManageNext* w = OpenList();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Caption(), "预约竞买");
  EXPECT_EQ(SentText("32001101"), "zuser");  // the list query sends the user name alone
  ASSERT_EQ(w->Grid->ShownCount, 2);
  EXPECT_EQ(Shown(w->Grid, "WAY", 1), "单一主体中标");
  EXPECT_EQ(Shown(w->Grid, "STATUS", 1), "预约");
  EXPECT_EQ(Shown(w->Grid, "ISAUTO", 1), "是");
  EXPECT_EQ(Shown(w->Grid, "NICKED", 1), "否");  // empty
  EXPECT_EQ(Shown(w->Grid, "MODE", 2), "RTGS");
  EXPECT_EQ(Shown(w->Grid, "MINQTY", 2), "a&b<c>'\"");
  for (const auto& b : quiet->Boxes()) ADD_FAILURE() << b.text;
}

// Cancel: the question first (Cancel sends nothing), then 1255 with the compact day, the row
// gone and the list loaded again; an empty list asks for a selection.
TEST_F(AuctionNext, CancelReservation) {
  TAuctionManageNext* w = OpenList();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(gridinput::ClickKey(w->Grid, "2"));
  EXPECT_EQ(PressAnswering(w, "btDel", {QMessageBox::Cancel}), std::vector<AnsiString>{"是否要撤销该条数据？"});
  EXPECT_TRUE(sim->RequestsOf("1255").empty());
  const size_t loads = sim->RequestsOf("32001101").size();
  EXPECT_EQ(PressAnswering(w, "btDel", {QMessageBox::Ok, QMessageBox::Ok}),
            (std::vector<AnsiString>{"是否要撤销该条数据？", "撤销成功！"}));
  const std::vector<exsim::Request> cancelled = sim->RequestsOf("1255");
  ASSERT_EQ(cancelled.size(), 1u);
  EXPECT_EQ(cancelled[0].msg, "122001~500004~20240104");
  EXPECT_EQ(sim->RequestsOf("32001101").size(), loads + 1);
  EXPECT_EQ(w->Grid->ShownCount, 1);
  ASSERT_TRUE(gridinput::ClickKey(w->Grid, "1"));
  PressAnswering(w, "btDel", {QMessageBox::Ok, QMessageBox::Ok});
  EXPECT_TRUE(w->Grid->IsEmpty());
  EXPECT_EQ(PressAnswering(w, "btDel", {QMessageBox::Ok}), std::vector<AnsiString>{"请选择一条报价数据！"});
  EXPECT_EQ(sim->RequestsOf("1255").size(), 2u);
}

}  // namespace
