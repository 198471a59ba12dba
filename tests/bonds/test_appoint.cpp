// The appointed trades through their windows on a logged-in terminal: the list (3208) with its
// withdrawal (1264), the entry (1263) opened from the list with its checks, and the query (3209),
// each opened from the main window's menu.
#include <gtest/gtest.h>

#include <QMessageBox>

#include <string>

#include "XmlGrid.h"
#include "XmlString.h"
#include "bond_terminal.h"
#include "frmAppoint.h"
#include "frmAppointManage.h"
#include "frmAppointQuery.h"
#include "grid_input.h"
#include "other_trader.h"
#include "trader_input.h"

namespace {

class Appoint : public BondTerminalTest {
 protected:
  TAppointManageForm* OpenList() { return Open<TAppointManageForm>("ZDJY", TAppointManageForm::Key); }
  TAppointQueryForm* OpenQuery() { return Open<TAppointQueryForm>("ZDJYQUERY", TAppointQueryForm::Key); }
  // The entry of the list's 新增.
  TAppointForm* OpenEntry(TAppointManageForm* list) {
    if (!list || !Press(list, "btnNew")) return nullptr;
    return Window<TAppointForm>(TAppointForm::Key);
  }
  // The query's rows for the trader's selection, as drawn; the query sends the user's name.
  void ExpectQuery(bool mayName, const char* user);
};

// The list shows the participant's appointed trades; 撤销 asks, withdraws the selected one
// by its number and drops its row without asking the list again.
TEST_F(Appoint, ListAndWithdraw) {
  LogIn("zuser", "zpass");
  TAppointManageForm* list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(SentText("3208"), "zuser");  // a list query sends the user name alone
  ASSERT_EQ(list->Grid->ShownCount, 2);  // participant 101's two, not 102's
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, "900002"));
  const std::vector<AnsiString> asked = {"是否要撤销该条数据？"};
  EXPECT_EQ(PressAnswering(list, "btDel", {QMessageBox::Cancel}), asked);
  EXPECT_TRUE(sim->RequestsOf("1264").empty());
  const size_t loads = sim->RequestsOf("3208").size();
  const std::vector<AnsiString> withdrawn = {"是否要撤销该条数据？", "撤销成功！"};
  EXPECT_EQ(PressAnswering(list, "btDel", {QMessageBox::Ok, QMessageBox::Ok}), withdrawn);
  ASSERT_EQ(sim->RequestsOf("1264").size(), 1u);
  EXPECT_EQ(sim->RequestsOf("1264").back().msg, "900002");
  EXPECT_EQ(sim->RequestsOf("3208").size(), loads);
  EXPECT_EQ(list->Grid->ShownCount, 1);
  EXPECT_EQ(gridinput::RowOfField(list->Grid, "ORDERNO", "900002"), -1);
  EXPECT_EQ(sim->GetTable("appointed").rows.size(), 2u);
  // The last one withdrawn, 撤销 on the empty list asks for a selection and sends nothing.
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, "900001"));
  EXPECT_EQ(PressAnswering(list, "btDel", {QMessageBox::Ok, QMessageBox::Ok}), withdrawn);
  EXPECT_TRUE(list->Grid->IsEmpty());
  EXPECT_EQ(PressAnswering(list, "btDel", {QMessageBox::Ok}), std::vector<AnsiString>{"请选择一条数据！"});
  EXPECT_EQ(sim->RequestsOf("1264").size(), 2u);
}

// The entry's checks in their order, letters upper-cased as typed, then a declaration that
// reopens and reloads the list.
TEST_F(Appoint, EntryChecksAndDeclaration) {
  LogIn("zuser", "zpass");
  TAppointManageForm* list = OpenList();
  TAppointForm* entry = OpenEntry(list);
  ASSERT_NE(entry, nullptr);
  struct Case {
    const char *account, *unit, *message;
  } cases[] = {
      {" ", "11001", "请输入证券账户！"},           {"A101000001", "", "请输入交易单元号！"},
      {"A10100 001", "11001", "证券账户应该为数字或者字母！"}, {" A10100001", "11001", "证券账户应该为数字或者字母！"},
      {"A1010001", "11001", "证券账户应该为10位"},   {"A101000001", "1100A", "交易单元号应该为数字！"},
      {"A101000001", "1100", "交易单元号应该为5位"},
  };
  for (const Case& c : cases) {
    ScopedMessageRecorder boxes;
    Type(entry->ACCOUNT, c.account);
    Type(entry->FIRMID, c.unit);
    EXPECT_TRUE(traderinput::Click(entry->btn_commit));
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message}) << c.account << "/" << c.unit;
    EXPECT_TRUE(sim->RequestsOf("1263").empty());
  }
  Type(entry->ACCOUNT, "a101000002");
  EXPECT_EQ(entry->ACCOUNT->Text(), "A101000002");
  Type(entry->FIRMID, "11002");
  const size_t loads = sim->RequestsOf("3208").size();
  EXPECT_EQ(Commit(entry), std::vector<AnsiString>{"录入成功！"});
  ASSERT_EQ(sim->RequestsOf("1263").size(), 1u);
  EXPECT_EQ(sim->RequestsOf("1263").back().msg, "A101000002~11002");
  EXPECT_EQ(sim->RequestsOf("3208").size(), loads + 1);
  list = Window<TAppointManageForm>(TAppointManageForm::Key);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Grid->ShownCount, 3);
  EXPECT_GE(gridinput::RowOfField(list->Grid, "ACCOUNTID", "A101000002"), 0);
  // An account of another trader is refused by the server; the entry stays open.
  TAppointForm* again = OpenEntry(list);
  ASSERT_NE(again, nullptr);
  Type(again->ACCOUNT, "B102000001");
  Type(again->FIRMID, "12001");
  const std::vector<AnsiString> refused = Commit(again);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE(refused[0].find("账户或交易单元不可用"), AnsiString::npos);
  EXPECT_NE(Window<TAppointForm>(TAppointForm::Key), nullptr);
}

// The query: all participants send "3209" and the user name, a picked one its ID after the
// command; a user outside the roles M, S, J has no selector; the lock refuses fast queries.
void Appoint::ExpectQuery(bool mayName, const char* user) {
  TAppointQueryForm* q = OpenQuery();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->NAME_COMPANY->isVisibleTo(q), mayName);
  const size_t all = sim->RequestsOf("3209").size();
  ASSERT_TRUE(Press(q, "btnQuery"));
  EXPECT_EQ(sim->RequestsOf("3209").size(), all + 1);
  EXPECT_EQ(SentText("3209"), user);
  if (mayName) {
    EXPECT_EQ(q->Grid->ShownCount, 3);
    const std::vector<AnsiString> items = q->NAME_COMPANY->Items.Strings();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0], "全部债券交易参与人");
    Choose(q->NAME_COMPANY, "[102]南山银行");
    ASSERT_TRUE(Press(q, "btnQuery"));
    EXPECT_EQ(sim->RequestsOf("3209102").size(), 1u);
    EXPECT_EQ(SentText("3209102"), user);
    EXPECT_EQ(q->Grid->ShownCount, 1);
    EXPECT_EQ(Shown(q->Grid, "STATUS", q->Grid->FirstDataRow), BaseData().GetCaption("ORDER_STATUS", "0", ""));
  } else {
    EXPECT_EQ(q->Grid->ShownCount, 2);
  }
  for (int i = 0; i < 5000; ++i) q->Throttle.TickAt(QueryThrottle::NowDays());
  ScopedMessageRecorder boxes;
  const size_t sent = sim->RequestsOf("3209").size() + sim->RequestsOf("3209102").size();
  ASSERT_TRUE(Press(q, "btnQuery"));
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{kQueryTooFast});
  EXPECT_EQ(sim->RequestsOf("3209").size() + sim->RequestsOf("3209102").size(), sent);
}

TEST_F(Appoint, QueryOfARoleThatNamesParticipants) {
  LogIn("muser", "mpass");
  ExpectQuery(true, "muser");
}

TEST_F(Appoint, QueryOfARoleThatSeesItsOwn) {
  LogIn("zuser", "zpass");
  ExpectQuery(false, "zuser");
}

// An appointed trade declared by participant 101 through the list's 新增 on the terminal is
// found by a trader of role M of participant 102 among all appointed trades, through his own
// session's query; withdrawn by 101, it is gone there too.
TEST_F(Appoint, DeclaredByOneFirmAndFoundByAnother) {
  LogIn("zuser", "zpass");
  OtherTrader m(*sim, "muser");
  // The appointed trades of account A101000002 at unit 11002 that the other firm's query lists
  // (account~unit~status~number records), and their numbers.
  auto listed = [&](std::string* number = nullptr) {
    int n = 0;
    for (const std::string& r : exsim::Split(m.Query("3209"), '^')) {
      const std::vector<std::string> f = exsim::Split(r, '~');
      if (f.size() < 4 || f[0] != "A101000002" || f[1] != "11002") continue;
      ++n;
      if (number) *number = f[3];
    }
    return n;
  };
  const int before = listed();
  TAppointManageForm* list = OpenList();
  TAppointForm* entry = OpenEntry(list);
  ASSERT_NE(entry, nullptr);
  Type(entry->ACCOUNT, "A101000002");
  Type(entry->FIRMID, "11002");
  EXPECT_EQ(Commit(entry), std::vector<AnsiString>{"录入成功！"});
  std::string number;
  EXPECT_EQ(listed(&number), before + 1);
  list = Window<TAppointManageForm>(TAppointManageForm::Key);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, number));
  EXPECT_EQ(Shown(list->Grid, "ACCOUNTID", gridinput::RowOfField(list->Grid, "ORDERNO", number)), "A101000002");
  EXPECT_EQ(PressAnswering(list, "btDel", {QMessageBox::Ok, QMessageBox::Ok}),
            (std::vector<AnsiString>{"是否要撤销该条数据？", "撤销成功！"}));
  EXPECT_EQ(sim->RequestsOf("1264").back().msg, number);
  EXPECT_EQ(listed(), before);
}

}  // namespace
