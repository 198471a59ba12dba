// The own password change through its window: the checks as a table, the digests sent in
// 1054, and a refused change that keeps the entries.
#include "Frmdbpwmodify.h"
#include "admin_fixture.h"
#include "codec.h"

namespace {

class PasswordChange : public AdminTest {
 protected:
  TDBPassModifyForm& Open() {
    w = std::make_unique<TDBPassModifyForm>();
    w->show();
    return *w;
  }
  void Type(const char* old, const char* pw, const char* confirm) {
    w->edt_originalPW->SetText(old);
    w->edt_newPW->SetText(pw);
    w->edt_newPWConfirm->SetText(confirm);
  }
  void TearDown() override {
    w.reset();
    AdminTest::TearDown();
  }
  std::unique_ptr<TDBPassModifyForm> w;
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
  const size_t sent = sim->Requests().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pw);
    (*boxes)->Clear();
    Type("xpass", c.pw, c.confirm);
    f.btn_confirm->click();
    EXPECT_EQ(Texts(), std::vector<AnsiString>{c.message});
    EXPECT_TRUE(f.edt_originalPW->Text().empty());
    EXPECT_TRUE(f.edt_newPW->Text().empty());
    EXPECT_TRUE(f.edt_newPWConfirm->Text().empty());
  }
  EXPECT_EQ(sim->Requests().size(), sent);
  EXPECT_EQ(f.edt_newPW->echoMode(), QLineEdit::Password);
}

TEST_F(PasswordChange, SendsTheDigestsAndTheServerKeepsTheNewOne) {
  TDBPassModifyForm& f = Open();
  Type(me->password.c_str(), "newpw1", "newpw1");  // exactly the minimum length
  f.btn_confirm->click();
  const exsim::Request r = sim->Requests().back();
  EXPECT_EQ(r.cmd, "1054");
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
  f.btn_confirm->click();
  EXPECT_EQ(sim->Requests().back().msg, me->id + "~" + exsim::Md5Hex("") + "~" + exsim::Md5Hex("newpw1"));
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_NE(Texts()[0].find("原密码错误"), AnsiString::npos);
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.edt_newPW->Text(), "newpw1");
  f.btn_cancel->click();
  EXPECT_TRUE(f.edt_newPW->Text().empty());
  EXPECT_FALSE(f.isVisible());
}

}  // namespace
