// The lists whose 撤销 withdraws at once and drops the row without asking the list again
// (the connect trade declarations, the connect intentions, the appointed trades): a second
// 撤销 without a new click sends the same record again, never the record that now stands in
// the removed one's row, and the server's refusal of it is shown.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Frmtrademanage_oto.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "bonds_fixture.h"
#include "frmAppointManage.h"
#include "frmOneToOnequery.h"

namespace {

struct WithdrawCase {
  const char* name;
  std::function<TListForm*()> open;
  const char* key;  // the row clicked
  const char* button;
  const char* command;
  const char* msg;
  const char* done;  // the list's own words for a withdrawal
};

template <class W>
TListForm* OpenWithdrawalList(const char* key) {
  return qobject_cast<W*>(OpenOrActivateWindow(key, [] { return static_cast<QWidget*>(new W()); }));
}

class SecondWithdrawal : public BondWindowTest, public ::testing::WithParamInterface<WithdrawCase> {
 protected:
  void Close() override {
    if (!WindowManager) return;
    for (const char* key : {TTradeManage_OTOForm::Key, TOneToOneQueryForm::Key, TAppointManageForm::Key})
      delete WindowManager->GetWindow(key);
  }
};

TEST_P(SecondWithdrawal, RepeatsTheRecordJustWithdrawn) {
  const WithdrawCase& c = GetParam();
  TListForm* list = c.open();
  ASSERT_NE(list, nullptr);
  ASSERT_GE(list->Grid->ShownCount, 2);
  ASSERT_TRUE(SelectRow(list->Grid, c.key));
  const int before = list->Grid->ShownCount;
  {
    ScopedMessageRecorder boxes;
    ClickButton(list, c.button);
    EXPECT_EQ(Texts(boxes), (std::vector<AnsiString>{"是否要撤销该条数据？", c.done}));
  }
  EXPECT_EQ(list->Grid->ShownCount, before - 1);
  ScopedMessageRecorder boxes;
  ClickButton(list, c.button);
  const std::vector<exsim::Request> sent = sim->RequestsOf(c.command);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].msg, c.msg);
  EXPECT_EQ(sent[1].msg, c.msg);
  ASSERT_EQ(boxes->Boxes().size(), 2u);  // the question, then the server's refusal
  EXPECT_EQ(boxes->Boxes()[0].text, "是否要撤销该条数据？");
  EXPECT_EQ(list->Grid->ShownCount, before - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, SecondWithdrawal,
    ::testing::Values(
        WithdrawCase{"ConnectTrades", [] { return OpenWithdrawalList<TTradeManage_OTOForm>(TTradeManage_OTOForm::Key); },
                     "500001", "TeThemeButton3", "1132", "019001~500001", "撤销成功！"},
        WithdrawCase{"ConnectIntentions", [] { return OpenWithdrawalList<TOneToOneQueryForm>(TOneToOneQueryForm::Key); },
                     "520001", "TeThemeButton3", "1126", "019001~520001~", "撤销成功!"},
        WithdrawCase{"AppointedTrades", [] { return OpenWithdrawalList<TAppointManageForm>(TAppointManageForm::Key); }, "900001",
                     "btDel", "1264", "900001", "撤销成功！"}),
    [](const ::testing::TestParamInfo<WithdrawCase>& info) { return std::string(info.param.name); });

}  // namespace
