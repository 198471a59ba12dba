// The online users window from the menu of the logged-in terminal: the types shown, the states, records of a
// wrong length, the pop-up on data rows only and 交易员信息 of the clicked row.
#include <QAction>
#include <QPointer>

#include "grid_input.h"
#include "admin_terminal.h"
#include "TraderInfo.h"
#include "frmOnlineUserQueryForm.h"
#include "trader_input.h"
#include "popup_choice.h"

namespace {

class OnlineUsers : public AdminTerminalTest {
 protected:
  // The window from the menu (a fresh one: one that stands is closed first).
  TOnlineUserQueryForm& Open() {
    if (w) {
      w->close();
      EXPECT_TRUE(Until([] { return WindowManager->GetWindow(TOnlineUserQueryForm::Key) == nullptr; }));
    }
    w = AdminTerminalTest::Open<TOnlineUserQueryForm>(TOnlineUserQueryForm::Key);
    EXPECT_NE(w, nullptr);
    return *w;
  }
  void TearDown() override {
    RegisterTraderInfoWindow({}, {});
    AdminTerminalTest::TearDown();
  }
  // The shown users' ids and states in grid order.
  std::vector<std::pair<AnsiString, AnsiString>> Rows() {
    std::vector<std::pair<AnsiString, AnsiString>> out;
    for (int r = w->qryTable->FirstDataRow; r < w->qryTable->FirstDataRow + w->qryTable->ShownCount; ++r)
      out.push_back({w->qryTable->GetCell(1, r), w->qryTable->GetCell(4, r)});
    return out;
  }
  QPointer<TOnlineUserQueryForm> w;
};

TEST_F(OnlineUsers, ShowsTypesXZQWWithTheirStateSortedById) {
  sim->OpenSession("zuser");
  TOnlineUserQueryForm& f = Open();
  ASSERT_EQ(sim->RequestsOf("3076").size(), 1u);
  EXPECT_EQ(sim->RequestsOf("3076")[0].path, "zori/logic/query/QueryServlet.zq");
  std::vector<std::pair<AnsiString, AnsiString>> expected;
  std::vector<AnsiString> ids;
  for (const exsim::Trader& t : sim->scenario().traders)
    if (AnsiString("XZQW").find(t.type) != AnsiString::npos) ids.push_back(t.id);
  std::sort(ids.begin(), ids.end());
  for (const AnsiString& id : ids)
    expected.push_back({id, id == "T10101" || id == "T10102" ? "在线" : "离线"});
  EXPECT_EQ(Rows(), expected);
  EXPECT_EQ(f.RecordsCount->Caption(), "共查询到" + std::to_string(ids.size()) + "条记录");
  // The trader type as its caption; IP and session hidden.
  AnsiString type = "Q";
  f.qryTable->FireFormat(f.qryTable, "TYPE_CODE", type);
  EXPECT_EQ(type, "交易查询员");
  for (int c = 0; c < f.qryTable->Columns().Count(); ++c) {
    const TXMLGridColumn* col = f.qryTable->Columns()[c];
    if (col->FieldName == "IP" || col->FieldName == "SESSIONID" || col->FieldName == "TYPE_CODE") {
      EXPECT_LE(col->Width(), 0) << col->FieldName;  // hidden: no width
    }
  }
  EXPECT_TRUE(Texts().empty());
}

TEST_F(OnlineUsers, RecordsOfAWrongLengthAndOtherTypesAreDroppedAndAFailureIsShown) {
  sim->RegisterCommand("3076", [](exsim::Call&) {
    return exsim::Reply::Text(
        "U1~甲~1.1.1.1~1~t~X~机构~S1^U2~乙~1.1.1.1~0~t~B~机构~S2^U3~丙~1.1.1.1~1~t~Z~机构^"
        "U4~丁~1.1.1.1~1~t~Q~机构~S4~x^U5~戊~1.1.1.1~~t~W~机构~S5");
  }, "QueryServlet");
  TOnlineUserQueryForm& f = Open();
  using Rows_ = std::vector<std::pair<AnsiString, AnsiString>>;
  EXPECT_EQ(Rows(), (Rows_{{"U1", "在线"}, {"U5", "离线"}}));
  // The window asks once, when it comes up: it offers no query button.
  EXPECT_FALSE(f.TeButton1->isVisibleTo(&f));
  // A failure is shown, and the window opened again lists nothing.
  sim->RegisterCommand("3076", [](exsim::Call&) { return exsim::Reply::AppError("E", "查询失败"); },
                       "QueryServlet");
  TOnlineUserQueryForm& again = Open();
  EXPECT_EQ(again.qryTable->ShownCount, 0);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_NE(Texts()[0].find("查询失败"), AnsiString::npos);
}

// With the mouse: the pop-up over the title offers nothing; over a data row it offers 交易员信息
// for the trader of the row under the pointer, whichever row is selected.
TEST_F(OnlineUsers, TraderInfoOfTheRowUnderThePointerOnlyOnDataRows) {
  sim->RegisterCommand("3075", [](exsim::Call& c) { return exsim::Reply::Text("INFO:" + c.command.substr(4)); },
                       "QueryServlet");
  AnsiString shown;
  RegisterTraderInfoWindow([] { return new QWidget; }, [&](QWidget*, const AnsiString& info) { shown = info; });
  TOnlineUserQueryForm& f = Open();
  TXMLGrid* g = f.qryTable;
  gridinput::ContextMenuAtTitle(g, 1);
  EXPECT_FALSE(f.Command->isVisible());
  EXPECT_FALSE(f.intendchat->isVisible());
  f.kickPopupMenu->hide();
  gridinput::ClickRow(g, 1);
  gridinput::ContextMenuAt(g, 1, 2);
  EXPECT_TRUE(f.Command->isVisible());
  EXPECT_EQ(f.Command->objectName(), u"TRADERINFO");
  const AnsiString user = GetRootAttribute(g->RowRecord(2), "USER_ID", "");
  ASSERT_FALSE(user.empty());
  ASSERT_NE(user, GetRootAttribute(f.SelectedRecord(), "USER_ID", ""));
  EXPECT_TRUE(popupchoice::ClickItem(f.Command));
  f.kickPopupMenu->hide();
  EXPECT_EQ(sim->RequestsOf("3075" + user).size(), 1u);
  EXPECT_EQ(shown, "INFO:" + user);
}

}  // namespace
