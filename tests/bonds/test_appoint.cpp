// The appointed trades through their windows, against the exchange simulator: the list (3208)
// with its withdrawal (1264), the entry (1263) with its checks, and the query (3209).
#include <gtest/gtest.h>

#include <memory>

#include "XmlGrid.h"
#include "XmlString.h"
#include "bond_terminal.h"
#include "bonds_fixture.h"
#include "frmAppoint.h"
#include "frmAppointManage.h"
#include "frmAppointQuery.h"
#include "grid_input.h"
#include "trader_input.h"

namespace {

class Appoint : public BondWindowTest {
 protected:
  void Close() override {
    for (const char* key : {TAppointManageForm::Key, TAppointForm::Key, TAppointQueryForm::Key})
      if (WindowManager) delete WindowManager->GetWindow(key);
  }
  TAppointManageForm* OpenList() {
    auto* list = qobject_cast<TAppointManageForm*>(
        OpenOrActivateWindow(TAppointManageForm::Key, [] { return static_cast<QWidget*>(new TAppointManageForm()); }));
    return list;
  }
  static void Click(QWidget* w, const char* name) { ClickButton(w, name); }
};

// The list shows the participant's appointed trades; 撤销 asks, withdraws the selected one
// by its number and drops its row without asking the list again.
TEST_F(Appoint, ListAndWithdraw) {
  TAppointManageForm* list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(LastCmd(), "3208");
  ASSERT_EQ(list->Grid->ShownCount, 2);  // participant 101's two, not 102's
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, "900002"));
  {
    ScopedMessageRecorder boxes(MessageCancel);
    const size_t sent = sim->Requests().size();
    Click(list, "btDel");
    EXPECT_EQ(sim->Requests().size(), sent);
  }
  ScopedMessageRecorder boxes;
  const size_t sent = sim->Requests().size();
  Click(list, "btDel");
  ASSERT_EQ(sim->Requests().size(), sent + 1);
  EXPECT_EQ(Last().cmd, "1264");
  EXPECT_EQ(Last().msg, "900002");
  EXPECT_EQ(Texts(boxes), (std::vector<AnsiString>{"是否要撤销该条数据？", "撤销成功！"}));
  EXPECT_EQ(list->Grid->ShownCount, 1);
  EXPECT_EQ(sim->GetTable("appointed").rows.size(), 2u);
  // The last one withdrawn, 撤销 on the empty list asks for a selection and sends nothing.
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, "900001"));
  Click(list, "btDel");
  EXPECT_TRUE(list->Grid->IsEmpty());
  ScopedMessageRecorder empty;
  const size_t before = sim->Requests().size();
  Click(list, "btDel");
  EXPECT_EQ(Texts(empty), std::vector<AnsiString>{"请选择一条数据！"});
  EXPECT_EQ(sim->Requests().size(), before);
}

// The entry's checks in their order, letters upper-cased as typed, then a declaration that
// reopens and reloads the list.
TEST_F(Appoint, EntryChecksAndDeclaration) {
  auto entry = std::make_unique<TAppointForm>();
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
    entry->ACCOUNT->SetText(c.account);
    entry->FIRMID->SetText(c.unit);
    const size_t sent = sim->Requests().size();
    EXPECT_TRUE(traderinput::Click(entry->btn_commit));
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message}) << c.account << "/" << c.unit;
    EXPECT_EQ(sim->Requests().size(), sent);
  }
  entry->ACCOUNT->SetText("a101000002");
  EXPECT_EQ(entry->ACCOUNT->Text(), "A101000002");
  entry->FIRMID->SetText("11002");
  ScopedMessageRecorder boxes;
  EXPECT_TRUE(traderinput::Click(entry->btn_commit));
  std::vector<exsim::Request> reqs = sim->Requests();
  ASSERT_GE(reqs.size(), 2u);
  auto declared = std::find_if(reqs.begin(), reqs.end(), [](const exsim::Request& r) { return r.cmd == "1263"; });
  ASSERT_NE(declared, reqs.end());
  EXPECT_EQ(declared->msg, "A101000002~11002");
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"录入成功！"});
  EXPECT_EQ(reqs.back().cmd, "3208");
  auto* list = qobject_cast<TAppointManageForm*>(WindowManager->GetWindow(TAppointManageForm::Key));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Grid->ShownCount, 3);
  // An account of another trader is refused by the server; the entry stays open.
  auto again = std::make_unique<TAppointForm>();
  again->ACCOUNT->SetText("B102000001");
  again->FIRMID->SetText("12001");
  ScopedMessageRecorder refused;
  EXPECT_TRUE(traderinput::Click(again->btn_commit));
  ASSERT_EQ(refused->Boxes().size(), 1u);
  EXPECT_NE(refused->Boxes()[0].text.find("账户或交易单元不可用"), AnsiString::npos);
}

// The query: all participants send "3209" alone, a picked one its ID; a user outside the
// roles M, S, J has no selector; the lock refuses fast queries.
TEST_F(Appoint, QueryByParticipantAndRole) {
  for (const char* role : {"M", "Z"}) {
    SCOPED_TRACE(role);
    Start(role == AnsiString("M") ? "muser" : "zuser", role);
    auto q = std::make_unique<TAppointQueryForm>();
    q->show();
    EXPECT_EQ(q->NAME_COMPANY->isVisibleTo(q.get()), role == AnsiString("M"));
    EXPECT_EQ(q->NAME_COMPANY->Items.Strings(),
              (std::vector<AnsiString>{"全部债券交易参与人", "[101]东方证券交易商", "[102]南山银行"}));
    Click(q.get(), "btnQuery");
    EXPECT_EQ(LastCmd(), "3209");
    if (role == AnsiString("M")) {
      EXPECT_EQ(q->Grid->ShownCount, 3);
      q->NAME_COMPANY->SetItemIndex(2);
      Click(q.get(), "btnQuery");
      EXPECT_EQ(LastCmd(), "3209102");
      EXPECT_EQ(q->Grid->ShownCount, 1);
      EXPECT_EQ(q->Grid->GetCell(q->Grid->GridColumnOf(3), 1), BaseData().GetCaption("ORDER_STATUS", "0", ""));
    } else {
      EXPECT_EQ(q->Grid->ShownCount, 2);
    }
    for (int i = 0; i < 5000; ++i) q->Throttle.TickAt(QueryThrottle::NowDays());
    ScopedMessageRecorder boxes;
    const size_t sent = sim->Requests().size();
    Click(q.get(), "btnQuery");
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{kQueryTooFast});
    EXPECT_EQ(sim->Requests().size(), sent);
  }
}

// An appointed trade declared by participant 101 through the list's 新增 is found by a trader
// of role M of participant 102 among all appointed trades; withdrawn by 101, it is gone there
// too. Both log in at the terminal in turn.
class AppointFlow : public BondTerminalTest {};

TEST_F(AppointFlow, DeclaredByOneFirmAndFoundByAnother) {
  // The appointed trades of account A101000002 that the other firm's query lists.
  auto listed = [&] {
    if (form) BecomeTrader("muser", "mpass");
    else LogIn("muser", "mpass");
    auto* q = Open<TAppointQueryForm>("ZDJYQUERY", TAppointQueryForm::Key);
    if (!q || !Press(q, "btnQuery")) return -1;
    int n = 0;
    for (int r = q->Grid->FirstDataRow; r < q->Grid->RowCount(); ++r)
      n += Shown(q->Grid, "ACCOUNT", r) == "A101000002" && Shown(q->Grid, "FIRMID", r) == "11002";
    return n;
  };
  const int before = listed();
  ASSERT_GE(before, 0);
  BecomeTrader("zuser", "zpass");
  auto* list = Open<TAppointManageForm>("ZDJY", TAppointManageForm::Key);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(Press(list, "btnNew"));
  auto* entry = Window<TAppointForm>(TAppointForm::Key);
  ASSERT_NE(entry, nullptr);
  Type(entry->ACCOUNT, "A101000002");
  Type(entry->FIRMID, "11002");
  EXPECT_EQ(Commit(entry), std::vector<AnsiString>{"录入成功！"});
  const exsim::Table stored = sim->GetTable("appointed");
  ASSERT_FALSE(stored.rows.empty());
  const AnsiString number = stored.Value(stored.rows.back(), "ORDERNO");
  EXPECT_EQ(listed(), before + 1);
  BecomeTrader("zuser", "zpass");
  list = Open<TAppointManageForm>("ZDJY", TAppointManageForm::Key);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, number));
  {
    ScopedMessageRecorder boxes;
    ASSERT_TRUE(Press(list, "btDel"));
  }
  EXPECT_EQ(sim->RequestsOf("1264").back().msg, number);
  EXPECT_EQ(listed(), before);
}

}  // namespace
