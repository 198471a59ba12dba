// The auction reservation manager (3200 "1", cancel 1255) through its window, against the
// exchange simulator.
#include <gtest/gtest.h>

#include <memory>

#include "XmlGrid.h"
#include "bonds_fixture.h"
#include "frmAuctionManageNext.h"
#include "tables.h"
#include "grid_input.h"

namespace {

class AuctionNext : public BondWindowTest {
 protected:
  AuctionNext() { onTradingDay = true; }
  void Close() override { w.reset(); }
  AnsiString Cell(const char* field, int row) { return GridCell(w->Grid, field, row); }
  void Click(const char* name) { ClickButton(w.get(), name); }
  std::unique_ptr<TAuctionManageNext> w;
};

// Created, it lists the participant's own reservations with their captions; reserved
// characters of a value show as they are.
TEST_F(AuctionNext, ListsOwnReservations) {
  exsim::Table t = sim->GetTable("reservations");
  t.rows[1][t.Column("MINQTY")] = "a&b<c>'\"";
  sim->SetTable("reservations", exsim::TableText(t));
  w = std::make_unique<TAuctionManageNext>();
  EXPECT_EQ(w->Caption(), "预约竞买");
  EXPECT_EQ(LastCmd(), "3200" + AnsiString("1") + trader->participant);
  ASSERT_EQ(w->Grid->ShownCount, 2);
  EXPECT_EQ(Cell("WAY", 1), "单一主体中标");
  EXPECT_EQ(Cell("STATUS", 1), "预约");
  EXPECT_EQ(Cell("ISAUTO", 1), "是");
  EXPECT_EQ(Cell("NICKED", 1), "否");  // empty
  EXPECT_EQ(Cell("MODE", 2), "RTGS");
  EXPECT_EQ(Cell("MINQTY", 2), "a&b<c>'\"");
  for (const auto& b : (*quiet)->Boxes()) ADD_FAILURE() << b.text;
}

// Cancel: the question first (Cancel sends nothing), then 1255 with the compact day, the row
// gone and the list loaded again; an empty list asks for a selection.
TEST_F(AuctionNext, CancelReservation) {
  w = std::make_unique<TAuctionManageNext>();
  ASSERT_TRUE(gridinput::ClickKey(w->Grid, "2"));
  {
    ScopedMessageRecorder boxes(MessageCancel);
    const size_t sent = sim->Requests().size();
    Click("btDel");
    EXPECT_EQ(sim->Requests().size(), sent);
  }
  ScopedMessageRecorder boxes;
  const size_t sent = sim->Requests().size();
  Click("btDel");
  std::vector<exsim::Request> reqs = sim->Requests();
  ASSERT_EQ(reqs.size(), sent + 2);
  EXPECT_EQ(reqs[sent].cmd, "1255");
  EXPECT_EQ(reqs[sent].msg, "122001~500004~20240104");
  EXPECT_EQ(reqs[sent + 1].cmd.substr(0, 4), "3200");
  EXPECT_EQ(Texts(boxes), (std::vector<AnsiString>{"是否要撤销该条数据？", "撤销成功！"}));
  EXPECT_EQ(w->Grid->ShownCount, 1);
  ASSERT_TRUE(gridinput::ClickKey(w->Grid, "1"));
  Click("btDel");
  EXPECT_TRUE(w->Grid->IsEmpty());
  ScopedMessageRecorder empty;
  Click("btDel");
  EXPECT_EQ(Texts(empty), std::vector<AnsiString>{"请选择一条报价数据！"});
}

}  // namespace
