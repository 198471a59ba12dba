// The own password change from the menu of the logged-in terminal, typed in: the checks as a
// table, the digests sent in 1054, the next logins through the login window with the new and
// the old password, and a refused change that keeps the entries.
#include <QPointer>

#include "Frmdbpwmodify.h"
#include "admin_terminal.h"
#include "codec.h"
#include "trader_input.h"

namespace {

class PasswordChange : public AdminTerminalTest {
 protected:
  TDBPassModifyForm& Open() {
    w = AdminTerminalTest::Open<TDBPassModifyForm>("KLXG");
    EXPECT_NE(w, nullptr);
    return *w;
  }
  void Type(const char* old, const char* pw, const char* confirm) {
    traderinput::TypeInto(w->edt_originalPW, AnsiString(old));
    traderinput::TypeInto(w->edt_newPW, AnsiString(pw));
    traderinput::TypeInto(w->edt_newPWConfirm, AnsiString(confirm));
  }
  std::vector<exsim::Request> Changes() const { return sim->RequestsOf("1054"); }
  // The trader's name and a password typed into the login window of a terminal started anew, and
  // 登录 clicked; whether the terminal opened.
  bool TypedLogin(const std::string& user, const char* password) {
    const int port = sim->Port();
    TMainForm::RunLogin = [port, user, password](TLoginForm& login) {
      Fill(login, "", "", port);
      loginwindow::ClickLogin(login, [&login, user, password] {
        traderinput::TypeInto(login.edtUserName, user);
        traderinput::TypeInto(login.edtDbPwd, std::string(password));
      });
    };
    form = std::make_unique<TMainForm>();
    QCoreApplication::processEvents();
    return form->loginOk;
  }
  QPointer<TDBPassModifyForm> w;
};

TEST_F(PasswordChange, RefusedEntriesAreEmptiedAndNothingIsSent) {
  struct Case {
    const char *pw, *confirm, *message;
  } cases[] = {
      {"abcde", "abcde", "密码长度必须超过6位！"},
      {"abc def", "abc def", "密码禁止包含空格字符！"},
      {" abcdef", " abcdef", "密码禁止包含空格字符！"},
      {"abcdef ", "abcdef ", "密码禁止包含空格字符！"},
      {"abcdef", "abcdeg", "密码确认错误！"},
  };
  TDBPassModifyForm& f = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pw);
    (*boxes)->Clear();
    Type("xpass", c.pw, c.confirm);
    EXPECT_TRUE(traderinput::Click(f.btn_confirm));
    EXPECT_EQ(Texts(), std::vector<AnsiString>{c.message});
    EXPECT_TRUE(f.edt_originalPW->Text().empty());
    EXPECT_TRUE(f.edt_newPW->Text().empty());
    EXPECT_TRUE(f.edt_newPWConfirm->Text().empty());
  }
  EXPECT_TRUE(Changes().empty());
  EXPECT_EQ(f.edt_newPW->echoMode(), QLineEdit::Password);
}

TEST_F(PasswordChange, TheNewPasswordOpensTheNextLoginAndTheOldOneNoLonger) {
  const std::string user = me->user, old = me->password;
  TDBPassModifyForm& f = Open();
  Type(old.c_str(), "newpw1", "newpw1");  // exactly the minimum length
  EXPECT_TRUE(traderinput::Click(f.btn_confirm));
  ASSERT_EQ(Changes().size(), 1u);
  const exsim::Request r = Changes().back();
  EXPECT_NE(r.path.find("QuoteServlet"), std::string::npos);
  EXPECT_EQ(r.msg, me->id + "~" + exsim::Md5Hex(old) + "~" + exsim::Md5Hex("newpw1"));
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"修改成功！"});
  EXPECT_FALSE(f.isVisible());
  LogOut();

  struct Case {
    const char* password;
    bool taken;
  } cases[] = {{"newpw1", true}, {old.c_str(), false}, {"newpw1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    (*boxes)->Clear();
    EXPECT_EQ(TypedLogin(user, c.password), c.taken);
    if (c.taken) EXPECT_TRUE(Texts().empty());
    else EXPECT_EQ(Texts(), std::vector<AnsiString>{"用户名或口令错误!"});
    LogOut();
  }
}

TEST_F(PasswordChange, AWrongOldPasswordIsRefusedByTheServerAndTheEntriesStay) {
  TDBPassModifyForm& f = Open();
  Type("", "newpw1", "newpw1");  // the empty old password goes as the digest of the empty text
  EXPECT_TRUE(traderinput::Click(f.btn_confirm));
  ASSERT_EQ(Changes().size(), 1u);
  EXPECT_EQ(Changes().back().msg, me->id + "~" + exsim::Md5Hex("") + "~" + exsim::Md5Hex("newpw1"));
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_NE(Texts()[0].find("原密码错误"), AnsiString::npos);
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.edt_newPW->Text(), "newpw1");
  EXPECT_TRUE(traderinput::Click(f.btn_cancel));
  EXPECT_TRUE(f.edt_newPW->Text().empty());
  EXPECT_FALSE(f.isVisible());
}

}  // namespace
