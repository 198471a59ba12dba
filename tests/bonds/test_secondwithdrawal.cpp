// The lists whose 撤销 withdraws at once and drops the row without asking the list again
// (the connect trade declarations, the connect intentions, the appointed trades): a second
// 撤销 without a new click sends the same record again, never the record that now stands in
// the removed one's row, and the server's refusal of it is shown.
#include <gtest/gtest.h>

#include <QMessageBox>

#include "Frmtrademanage_oto.h"
#include "XmlGrid.h"
#include "bond_terminal.h"
#include "frmAppointManage.h"
#include "frmOneToOnequery.h"
#include "grid_input.h"

namespace {

struct WithdrawCase {
  const char* name;
  const char* menu;  // the list's menu entry
  const char* window;  // the key it stands under
  const char* key;  // the row clicked
  const char* button;
  const char* command;
  const char* msg;
  const char* done;  // the list's own words for a withdrawal
};

class SecondWithdrawal : public BondTerminalTest, public ::testing::WithParamInterface<WithdrawCase> {};

TEST_P(SecondWithdrawal, RepeatsTheRecordJustWithdrawn) {
  const WithdrawCase& c = GetParam();
  LogIn("zuser", "zpass");
  auto* list = Open<TListForm>(c.menu, c.window);
  ASSERT_NE(list, nullptr);
  ASSERT_GE(list->Grid->ShownCount, 2);
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, c.key));
  const int before = list->Grid->ShownCount;
  EXPECT_EQ(PressAnswering(list, c.button, {QMessageBox::Ok, QMessageBox::Ok}),
            (std::vector<AnsiString>{"是否要撤销该条数据？", c.done}));
  EXPECT_EQ(list->Grid->ShownCount, before - 1);
  const std::vector<AnsiString> boxes = PressAnswering(list, c.button, {QMessageBox::Ok, QMessageBox::Ok});
  const std::vector<exsim::Request> sent = sim->RequestsOf(c.command);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].msg, c.msg);
  EXPECT_EQ(sent[1].msg, c.msg);
  ASSERT_EQ(boxes.size(), 2u);  // the question, then the server's refusal
  EXPECT_EQ(boxes[0], "是否要撤销该条数据？");
  EXPECT_NE(boxes[1], c.done);
  EXPECT_EQ(list->Grid->ShownCount, before - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, SecondWithdrawal,
    ::testing::Values(WithdrawCase{"ConnectTrades", "YDYCJSB", TTradeManage_OTOForm::Key, "500001", "TeThemeButton3",
                                   "1132", "019001~500001", "撤销成功！"},
                      WithdrawCase{"ConnectIntentions", "YDYYXSB", TOneToOneQueryForm::Key, "520001", "TeThemeButton3",
                                   "1126", "019001~520001~", "撤销成功!"},
                      WithdrawCase{"AppointedTrades", "ZDJY", TAppointManageForm::Key, "900001", "btDel", "1264",
                                   "900001", "撤销成功！"}),
    [](const ::testing::TestParamInfo<WithdrawCase>& info) { return std::string(info.param.name); });

}  // namespace
