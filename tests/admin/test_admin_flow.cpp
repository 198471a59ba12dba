// The administrator's day with one of his traders, both through the logged-in terminal against
// one exchange: the administrator locks the trader, gives him a new password, a right and a
// limit; the locked trader cannot log in, the unlocked one logs in with the new password only
// and finds the right and the limit in his own lists.
#include <QAction>

#include "Controls.h"
#include "Frmlimitmanage.h"
#include "Frmrightsetting.h"
#include "Frmtradermanage.h"
#include "Frmtraderregist.h"
#include "Messages.h"
#include "Numbers.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmTraderLimitQueryForm.h"
#include "grid_input.h"
#include "modal.h"
#include "terminal_fixture.h"
#include "trader_input.h"

namespace {

class AdminFlow : public TerminalTest {
 protected:
  template <class W>
  W* Window(const char* key) {
    return WindowManager ? qobject_cast<W*>(WindowManager->GetWindow(key)) : nullptr;
  }
  // The trader list from the menu, the trader's row clicked.
  TTraderManageForm* ListWith(const AnsiString& trader) {
    ChooseInMenu("JYYGL");
    EXPECT_TRUE(Until([&] { return Window<TTraderManageForm>(TTraderManageForm::Key) != nullptr; }));
    TTraderManageForm* list = Window<TTraderManageForm>(TTraderManageForm::Key);
    if (list) EXPECT_TRUE(gridinput::ClickKey(list->Grid, trader)) << trader;
    return list;
  }
  // The trader modification of the clicked row: the status set, then 确定.
  void Modify(TTraderManageForm* list, const char* status, const std::function<void(TTraderRegistForm&)>& more = {}) {
    EXPECT_TRUE(traderinput::Click(list->Button("TeButton1")));
    TTraderRegistForm* w = Window<TTraderRegistForm>(TTraderRegistForm::Key);
    ASSERT_NE(w, nullptr);
    w->LBCBTRADERSTATUS->SetText(status);
    if (more) more(*w);
    EXPECT_TRUE(traderinput::Click(w->TeButton1));
    EXPECT_TRUE(Until([&] { return Window<TTraderRegistForm>(TTraderRegistForm::Key) == nullptr; }));
  }
  // A login through the login window that the exchange refuses; its message.
  AnsiString RefusedLogin(const char* user, const char* pwd) {
    ScopedMessageRecorder told;
    TLoginForm f;
    Fill(f, user, pwd);
    loginwindow::ClickLogin(f);
    EXPECT_FALSE(f.LoginOK) << user << " " << pwd;
    return told->Boxes().empty() ? AnsiString() : told->Boxes().back().text;
  }
  static bool Has(const AnsiString& text, const AnsiString& part) { return text.find(part) != AnsiString::npos; }
};

TEST_F(AdminFlow, LockPasswordRightsAndLimitsReachTheTrader) {
  ScopedMessageRecorder boxes(MessageYes);
  LogIn("xuser", "xpass");
  TTraderManageForm* list = ListWith("T10101");
  ASSERT_NE(list, nullptr);
  const long long rightsBefore = StrToInt(GetRootAttribute(list->Grid->RowRecord(gridinput::RowOfKey(list->Grid, "T10101")), "PCRIGHTS", "0"));
  // A limit of 7 / 8 / 9 on the trader's first product, saved whole (limits are set while the
  // trader is in the normal status).
  EXPECT_TRUE(traderinput::Click(list->Button("TeButton3")));
  TLimitManageForm* limits = Window<TLimitManageForm>(TLimitManageForm::Key);
  ASSERT_NE(limits, nullptr);
  ASSERT_FALSE(limits->Rows().empty());
  const AnsiString product = GetRootAttribute(limits->Rows()[0], "PRODUCTID", "");
  testmodal::InModal<TTraderLimitAddForm> limitDialog([](TTraderLimitAddForm& d) {
    traderinput::TypeAndLeave(d.BUYLIMIT, "7");
    traderinput::TypeAndLeave(d.SELLLIMIT, "8");
    traderinput::TypeAndLeave(d.REST, "9");
    EXPECT_TRUE(traderinput::Click(d.btn_commit));
  });
  EXPECT_TRUE(traderinput::Click(limits->Button("TeButton3")));
  EXPECT_EQ(limitDialog.Times(), 1);
  EXPECT_TRUE(traderinput::Click(limits->Button("btn_OK")));
  EXPECT_FALSE(limits->Modified());
  limits->close();
  ASSERT_TRUE(gridinput::ClickKey(list->Grid, "T10101"));
  // Locked, with a new password and the fourth product right.
  Modify(list, "暂停", [&](TTraderRegistForm& w) {
    w.ADDRESS->SetText("上海市浦东新区");  // the old one holds characters the window refuses
    EXPECT_TRUE(traderinput::Click(w.BtPwd));
    w.TEditPwd->SetText("newpass1");
    w.TEditPwdRepeat->SetText("newpass1");
    testmodal::InModal<TRightSettingForm> rights([](TRightSettingForm& f) {
      for (TbsSkinCheckRadioBox* b : f.Boxes())
        if (b->objectName() == u"Chenk4" && !b->Checked()) EXPECT_TRUE(traderinput::Click(b));
      EXPECT_TRUE(traderinput::Click(f.btn_commit));
    });
    EXPECT_TRUE(traderinput::Click(w.bsSkinButton1));
    EXPECT_EQ(rights.Times(), 1);
  });
  // The list shows the new status at once.
  const int row = gridinput::RowOfKey(list->Grid, "T10101");
  ASSERT_GE(row, 0);
  EXPECT_EQ(GetRootAttribute(list->Grid->RowRecord(row), "LBCBTRADERSTATUS", ""), "暂停");
  for (const auto& b : boxes->Boxes())
    EXPECT_TRUE(Has(b.text, "成功") || Has(b.text, "是否")) << b.text;
  LogOut();

  // Locked: even the new password opens no session.
  EXPECT_TRUE(Has(RefusedLogin("zuser", "newpass1"), "交易员已暂停或注销,不能登录!"));
  // Unlocked by the administrator.
  LogIn("xuser", "xpass");
  Modify(ListWith("T10101"), "正常");
  LogOut();
  // The old password is refused, the new one logs in.
  EXPECT_TRUE(Has(RefusedLogin("zuser", "zpass"), "用户名或口令错误!"));
  LogIn("zuser", "newpass1");
  // His own row carries the new right; his limit query shows the limit.
  list = ListWith("T10101");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Grid->ShownCount, 1);  // type Z sees his own row only
  const AnsiString mine = list->Grid->RowRecord(gridinput::RowOfKey(list->Grid, "T10101"));
  EXPECT_EQ(StrToInt(GetRootAttribute(mine, "PCRIGHTS", "0")), rightsBefore | 4);
  EXPECT_EQ(GetRootAttribute(mine, "LBCBTRADERSTATUS", ""), "正常");
  EXPECT_TRUE(traderinput::Click(list->Button("TeButton2")));
  TTraderLimitQueryForm* query = Window<TTraderLimitQueryForm>(TTraderLimitQueryForm::Key);
  ASSERT_NE(query, nullptr);
  const int at = gridinput::RowOfField(query->Grid, "PRODUCTID", product);
  ASSERT_GE(at, 0);
  const AnsiString limit = query->Grid->RowRecord(at);
  EXPECT_EQ(GetRootAttribute(limit, "BUYLIMIT", ""), "7");
  EXPECT_EQ(GetRootAttribute(limit, "SELLLIMIT", ""), "8");
  EXPECT_EQ(GetRootAttribute(limit, "REST", ""), "9");
}

}  // namespace
