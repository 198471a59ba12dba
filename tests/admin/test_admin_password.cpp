// The own password change from the menu of the logged-in terminal, typed in: the checks as a
// table, the digests sent in 1054, and a refused change that keeps the entries.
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

TEST_F(PasswordChange, SendsTheDigestsAndTheServerKeepsTheNewOne) {
  TDBPassModifyForm& f = Open();
  Type(me->password.c_str(), "newpw1", "newpw1");  // exactly the minimum length
  EXPECT_TRUE(traderinput::Click(f.btn_confirm));
  ASSERT_EQ(Changes().size(), 1u);
  const exsim::Request r = Changes().back();
  EXPECT_NE(r.path.find("QuoteServlet"), std::string::npos);
  EXPECT_EQ(r.msg, me->id + "~" + exsim::Md5Hex(me->password) + "~" + exsim::Md5Hex("newpw1"));
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"修改成功！"});
  EXPECT_FALSE(f.isVisible());
  AnsiString code;
  sim->WithTable("admintraders", [&](exsim::Table* t) {
    for (auto& row : t->rows)
      if (row[t->Column("TRADERID")] == me->id) code = row[t->Column("CODE")];
  });
  EXPECT_EQ(code, exsim::Md5Hex("newpw1"));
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
