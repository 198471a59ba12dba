// The short-selling quota query through its window: fetched once at creation in reply order,
// 查询 restores that order without a request, the pop-up over filled quota cells only, and
// 证券信息 of the selected row.
#include <QAction>

#include "grid_input.h"
#include "Frmcompanyshort.h"
#include "SecurityInfo.h"
#include "admin_fixture.h"
#include "trader_input.h"
#include "popup_choice.h"

namespace {

class CompanyShorts : public AdminTest {
 protected:
  void TearDown() override {
    RegisterSecurityInfoWindow({}, {});
    AdminTest::TearDown();
  }
  std::vector<AnsiString> Column(TfrmCompanyShorts& w, int col) {
    std::vector<AnsiString> out;
    for (int r = w.Grid->FirstDataRow; r < w.Grid->FirstDataRow + w.Grid->ShownCount; ++r)
      out.push_back(w.Grid->GetCell(col, r));
    return out;
  }
};

TEST_F(CompanyShorts, FetchedOnceShownInReplyOrderWithThePopUpOverQuotas) {
  TfrmCompanyShorts w;
  EXPECT_EQ(LastCmd(), "3025" + me->participant);
  EXPECT_EQ(w.RecordsCount->Caption(), "共查询到3条记录");
  EXPECT_EQ(Column(w, 1), (std::vector<AnsiString>{"0", "1", "2"}));
  EXPECT_EQ(Column(w, 2), (std::vector<AnsiString>{"122001", "019001", "033001"}));
  w.Grid->SortByColumn(2, false);
  EXPECT_EQ(Column(w, 2).front(), "019001");
  const size_t sent = sim->TradersRequests().size();
  EXPECT_TRUE(traderinput::Click(w.Button("BtnQueryAll")));
  EXPECT_EQ(Column(w, 1), (std::vector<AnsiString>{"0", "1", "2"}));
  EXPECT_EQ(sim->TradersRequests().size(), sent);
  struct Cell {
    int col, row;
    bool popup;
  } cells[] = {{3, 1, true}, {4, 1, true}, {4, 2, false}, {2, 1, false}, {1, 1, false}, {3, 0, false}};
  for (const Cell& c : cells) {
    SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row));
    if (c.row == 0) gridinput::PointAtTitle(w.Grid, c.col);
    else gridinput::PointAt(w.Grid, c.col, c.row);
    EXPECT_EQ(w.PopupAttached(), c.popup);
  }
}

// The pop-up asked for over a quota names the security of the row under the pointer, whichever
// row is selected.
TEST_F(CompanyShorts, SecurityInfoOfTheRowUnderThePointer) {
  sim->RegisterCommand("3043", [](exsim::Call& c) { return exsim::Reply::Text("BOND:" + c.command.substr(4)); },
                       "QueryServlet");
  AnsiString shown;
  RegisterSecurityInfoWindow([] { return new QWidget(); },
                             [&](QWidget*, const AnsiString& reply) { shown = reply; });
  TfrmCompanyShorts w;
  ASSERT_TRUE(gridinput::ClickKey(w.Grid, "0"));
  gridinput::ContextMenuAt(w.Grid, 3, gridinput::RowOfKey(w.Grid, "1"));
  ASSERT_TRUE(w.PopupAttached());
  EXPECT_TRUE(popupchoice::ClickItem(w.I1));
  w.PopupMenu1->hide();
  EXPECT_EQ(LastCmd(), "3043019001");
  EXPECT_EQ(shown, "BOND:019001");
  if (QWidget* info = WindowManager->GetWindow(kSecurityInfoKey)) delete info;
}

TEST_F(CompanyShorts, AFailedQueryOpensAnEmptyList) {
  sim->RegisterCommand("3025", [](exsim::Call&) { return exsim::Reply::AppError("E", "失败"); }, "QueryServlet");
  TfrmCompanyShorts w;
  EXPECT_TRUE(w.Grid->IsEmpty());
  EXPECT_EQ(w.RecordsCount->Caption(), "共查询到0条记录");
  EXPECT_EQ(Texts().size(), 1u);
}

}  // namespace
