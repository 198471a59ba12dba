// The administration codes of the logged-in terminal: each opens its window once from the
// menu, then brings it forward.
#include <QAction>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "Frmcompanylimit.h"
#include "Frmdbpwmodify.h"
#include "Frmtradermanage.h"
#include "Frmtraderregist.h"
#include "codec.h"
#include "Messages.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "frmOnlineUserQueryForm.h"
#include "terminal_fixture.h"
#include "trader_input.h"
#include "grid_input.h"

namespace {

class AdminMenu : public TerminalTest {};

TEST_F(AdminMenu, EachCodeOpensItsWindowOnce) {
  ScopedMessageRecorder boxes;
  LogIn("xuser", "xpass");
  struct Code {
    const char* code;
    const char* className;
  } codes[] = {{"JYYGL", "TTraderManageForm"}, {"ZXYH", "TOnlineUserQueryForm"}, {"KLXG", "TDBPassModifyForm"},
                 {"MZKEDCX", "TfrmCompanyShorts"}, {"MXECX", "TCompanyLimitForm"},
                 {"JYYZHXWGL", "TTraderAccManageForm"}, {"MDSHGGL", "TBuyBackAccountManageForm"},
                 {"JYSGL", "TCompanyManageForm"}, {"ZHXWGL", "TAccountManageNextDayForm"},
                 {"ZHXWGLND", "TAccountManageNextDayForm"}};
  for (const Code& c : codes) {
    SCOPED_TRACE(c.code);
    QAction* item = form->GetMenuByKey(c.code);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
    ASSERT_TRUE(Until([&] { return WindowManager && WindowManager->GetWindow(c.code); }));
    QWidget* w = WindowManager->GetWindow(c.code);
    EXPECT_STREQ(w->metaObject()->className(), c.className);
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
    QCoreApplication::processEvents();
    EXPECT_EQ(WindowManager->GetWindow(c.code), w);
    w->close();
    QCoreApplication::processEvents();
  }
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

// Both password changes of a logged-in trader read the minimum length that the initial data
// gives (the scenario's is 6), and a server that leaves it out blocks neither.
TEST_F(AdminMenu, PasswordChangesTakeTheMinimumLengthOfTheInitialData) {
  ScopedMessageRecorder boxes;
  LogIn("xuser", "xpass");
  ASSERT_EQ(GetNthField(InitData.SystemStatus(), "~", 6), "6");
  auto texts = [&] {
    std::vector<AnsiString> out;
    for (const auto& b : boxes->Boxes()) out.push_back(b.text);
    boxes->Clear();
    return out;
  };
  // The own password (KLXG).
  ChooseInMenu("KLXG");
  ASSERT_TRUE(Until([] { return WindowManager && WindowManager->GetWindow("KLXG"); }));
  auto* own = qobject_cast<TDBPassModifyForm*>(WindowManager->GetWindow("KLXG"));
  ASSERT_NE(own, nullptr);
  auto change = [&](const char* newPw) {
    own->edt_originalPW->SetText("xpass");
    own->edt_newPW->SetText(newPw);
    own->edt_newPWConfirm->SetText(newPw);
    EXPECT_TRUE(traderinput::Click(own->btn_confirm));
  };
  // Whether a request of cmd whose text holds part reached the exchange.
  auto sent = [&](const char* cmd, const AnsiString& part) {
    for (const exsim::Request& r : sim->TradersRequests())
      if (r.cmd == cmd && r.msg.find(part) != AnsiString::npos) return true;
    return false;
  };
  change("abcde");
  EXPECT_EQ(texts(), std::vector<AnsiString>{"密码长度必须超过6位！"});
  EXPECT_FALSE(sent("1054", exsim::Md5Hex("abcde")));
  change("abcdefg");
  EXPECT_TRUE(sent("1054", exsim::Md5Hex("abcdefg")));
  EXPECT_EQ(texts(), std::vector<AnsiString>{"修改成功！"});

  // A trader's password in the trader modification (JYYGL, then 修改).
  ChooseInMenu("JYYGL");
  ASSERT_TRUE(Until([] { return WindowManager && WindowManager->GetWindow(TTraderManageForm::Key); }));
  auto* list = qobject_cast<TTraderManageForm*>(WindowManager->GetWindow(TTraderManageForm::Key));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(Until([&] { return gridinput::ClickKey(list->Grid, "T10101"); }));
  ASSERT_TRUE(traderinput::Click(list->Button("TeButton1")));  // 修改
  ASSERT_TRUE(Until([] { return WindowManager && WindowManager->GetWindow(TTraderRegistForm::Key); }));
  auto* regist = qobject_cast<TTraderRegistForm*>(WindowManager->GetWindow(TTraderRegistForm::Key));
  ASSERT_NE(regist, nullptr);
  regist->ADDRESS->SetText("上海市东方路1号");  // the row's address holds reserved double quotes
  EXPECT_TRUE(traderinput::Click(regist->BtPwd));
  regist->TEditPwd->SetText("abcde");
  regist->TEditPwdRepeat->SetText("abcde");
  EXPECT_TRUE(traderinput::Click(regist->TeButton1));
  EXPECT_EQ(texts(), std::vector<AnsiString>{"密码长度必须不小于6位！"});
  EXPECT_FALSE(sent("1043", ""));
  regist->TEditPwd->SetText("abcdef");
  regist->TEditPwdRepeat->SetText("abcdef");
  EXPECT_TRUE(traderinput::Click(regist->TeButton1));
  EXPECT_TRUE(sent("1043", exsim::Md5Hex("abcdef")));
  EXPECT_EQ(texts(), std::vector<AnsiString>{"修改成功!"});
}

// An exchange whose initial data sets no minimum password length (0).
class AdminMenuWithoutMinimum : public TerminalTest {
 protected:
  void Configure(exsim::Options&) override {
    const std::string path = scenario + "/initdata.txt";
    std::ifstream in(path);
    std::stringstream text;
    for (std::string line; std::getline(in, line);) text << (line.rfind("7=", 0) == 0 ? "7=O~5~5~5~~0" : line) << "\n";
    in.close();
    std::ofstream(path) << text.str();
  }
};

// Without a minimum from the exchange a short password goes out.
TEST_F(AdminMenuWithoutMinimum, AShortPasswordIsChanged) {
  ScopedMessageRecorder boxes;
  LogIn("xuser", "xpass");
  ASSERT_EQ(GetNthField(InitData.SystemStatus(), "~", 6), "0");
  ChooseInMenu("KLXG");
  ASSERT_TRUE(Until([] { return WindowManager && WindowManager->GetWindow("KLXG"); }));
  auto* own = qobject_cast<TDBPassModifyForm*>(WindowManager->GetWindow("KLXG"));
  ASSERT_NE(own, nullptr);
  own->edt_originalPW->SetText("xpass");
  own->edt_newPW->SetText("abc");
  own->edt_newPWConfirm->SetText("abc");
  EXPECT_TRUE(traderinput::Click(own->btn_confirm));
  bool sent = false;
  for (const exsim::Request& r : sim->TradersRequests()) sent = sent || (r.cmd == "1054" && r.msg.find(exsim::Md5Hex("abc")) != AnsiString::npos);
  EXPECT_TRUE(sent);
  std::vector<AnsiString> texts;
  for (const auto& b : boxes->Boxes()) texts.push_back(b.text);
  EXPECT_EQ(texts, std::vector<AnsiString>{"修改成功！"});
}

// 债券交易参与人限额查询 for a trader of firm 102: the window opens on the firm's limits and
// 查询 lists them, each product by its name.
TEST_F(AdminMenu, TheParticipantLimitsOfFirm102) {
  ScopedMessageRecorder boxes;
  LogIn("quser", "qpass");
  ChooseInMenu("MXECX");
  ASSERT_TRUE(Until([] { return WindowManager && WindowManager->GetWindow("MXECX"); }));
  auto* w = qobject_cast<TCompanyLimitForm*>(WindowManager->GetWindow("MXECX"));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(traderinput::Click(w->Button("BtnQueryAll")));
  EXPECT_EQ(w->RecordsCount->Caption(), "共查询到2条记录");
  std::vector<AnsiString> products;
  for (const AnsiString& r : w->Records()) products.push_back(GetRootAttribute(r, "PRODUCT", ""));
  std::sort(products.begin(), products.end());
  EXPECT_EQ(products, (std::vector<AnsiString>{"地方政府债", "国债"}));  // GBK order
  // The firm's repos due today are its only news.
  for (const auto& b : boxes->Boxes()) EXPECT_NE(b.text.find("当日到期"), AnsiString::npos) << b.text;
}

}  // namespace
