// The trader modification through its window, handed its trader by the trader list opened from
// the menu of the logged-in terminal: the checks as a table, the 1043 text, the reload of the
// list and a refused change.
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QTest>

#include "Controls.h"
#include "Frmtradermanage.h"
#include "Frmtraderregist.h"
#include "admin_terminal.h"
#include "codec.h"
#include "trader_input.h"
#include "grid_input.h"
#include "scenario_copy.h"

namespace {

// Text pasted over what an edit holds, from the clipboard with Ctrl+V, as a trader pastes it;
// the clipboard is left empty.
void PasteInto(QWidget* edit, const QString& text) {
  QApplication::clipboard()->setText(text);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  QApplication::clipboard()->clear();
}

class TraderRegist : public AdminTerminalTest {
 protected:
  void TearDown() override {
    if (WindowManager)
      for (const char* key : {TTraderRegistForm::Key, TTraderManageForm::Key})
        if (QWidget* w = WindowManager->GetWindow(key)) delete w;
    AdminTerminalTest::TearDown();
  }
  TTraderManageForm* List() {
    return qobject_cast<TTraderManageForm*>(WindowManager->GetWindow(TTraderManageForm::Key));
  }
  // The trader list from the menu, once.
  TTraderManageForm* OpenList() {
    if (!List()) Open<TTraderManageForm>("JYYGL", TTraderManageForm::Key);
    return List();
  }
  // Opens the list and hands trader over to the modification window.
  TTraderRegistForm* Modify(const AnsiString& trader) {
    if (!OpenList()) return nullptr;
    EXPECT_TRUE(gridinput::ClickKey(List()->Grid, trader));
    EXPECT_TRUE(traderinput::Click(List()->Button("TeButton1")));  // 修改
    return qobject_cast<TTraderRegistForm*>(WindowManager->GetWindow(TTraderRegistForm::Key));
  }
  AnsiString Row(const AnsiString& trader, const char* column) {
    AnsiString v;
    sim->WithTable("admintraders", [&](exsim::Table* t) {
      for (auto& row : t->rows)
        if (row[t->Column("TRADERID")] == trader) v = row[t->Column(column)];
    });
    return v;
  }
};

TEST_F(TraderRegist, FilledFromTheRowAndSentAs1043ThenTheListReloads) {
  TTraderRegistForm* w = Modify("T10101");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->NAME->Text(), sim->scenario().FindTrader("zuser")->name);
  EXPECT_EQ(w->MEMBER->Text(), "东方证券交易商");
  EXPECT_EQ(w->LBCBTRADERSTATUS->Text(), "正常");
  EXPECT_EQ(w->Carried("RIGHTS"), "63");
  EXPECT_EQ(w->Carried("MEMBERID"), "101");
  EXPECT_FALSE(w->TRADERID->isEnabled());
  EXPECT_TRUE(w->TEditPwd->isHidden());
  // No password: the record's digest; CERTID padded to 40; a pasted line break removed.
  PasteInto(w->NAME, QStringLiteral(u"张\n三丰"));
  EXPECT_TRUE(traderinput::ChooseInBox(w->LBCBTRADERSTATUS, "暂停"));
  traderinput::TypeInto(w->ADDRESS, std::string("上海市东方路1号"));
  // The change's day is the computer's own (not the exchange's): the day it is as the trader
  // commits, the one before or after the click should midnight fall between.
  const QDate before = QDate::currentDate();
  EXPECT_TRUE(traderinput::Click(w->TeButton1));
  const QDate after = QDate::currentDate();
  ASSERT_GE(sim->TradersRequests().size(), 2u);
  const exsim::Request r = sim->TradersRequests()[sim->TradersRequests().size() - 2];
  EXPECT_EQ(r.cmd, "1043");
  const AnsiString digest = exsim::Md5Hex(sim->scenario().FindTrader("zuser")->password);
  AnsiString cert = "CERT10101";
  cert.resize(40, ' ');
  auto sent = [&](const QDate& day) {
    return "T10101~张三丰~Z~63~2~" + digest + "~2024-01-02 09:00:00~" + cert + "~101~" +
           ToGbk(day.toString(u"yyyy-MM-dd")) + "~上海市东方路1号~021-50000101~zs@example.com~021-50000102~31~0~0";
  };
  EXPECT_TRUE(r.msg == sent(before) || r.msg == sent(after)) << r.msg;
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"修改成功!"});
  // The list was queried again and shows the change; this window closed.
  EXPECT_EQ(sim->TradersRequests().back().cmd, "3010101");
  ASSERT_TRUE(gridinput::ClickKey(List()->Grid, "T10101"));
  EXPECT_EQ(GetRootAttribute(List()->SelectedRecord(), "NAME", ""), "张三丰");
  EXPECT_EQ(GetRootAttribute(List()->SelectedRecord(), "LBCBTRADERSTATUS", ""), "暂停");
  EXPECT_FALSE(w->isVisible());
}

// The day begins with a certificate ID between blanks in a trader's record.
class TraderRegistOfABlankedCertificate : public TraderRegist {
 protected:
  void Configure(exsim::Options&) override {
    scenariocopy::EditTable(scenario, "admintraders", [](exsim::Table& t) {
      (*scenariocopy::RowWith(t, "TRADERID", "T10103"))[t.Column("CERTID")] = "  CERT10103  ";
    });
  }
};

// The list's own load keeps the blanks; its reload after a save trims CERTID as every other
// value, and the save went through (the record holds no reserved character).
TEST_F(TraderRegistOfABlankedCertificate, TheListKeepsTheBlanksItsReloadAfterASaveTrimsThem) {
  ASSERT_NE(OpenList(), nullptr);
  ASSERT_TRUE(gridinput::ClickKey(List()->Grid, "T10103"));
  const AnsiString kept = GetRootAttribute(List()->SelectedRecord(), "CERTID", "");
  EXPECT_EQ(kept.substr(0, 2), "  ");
  EXPECT_EQ(Trim(kept), "CERT10103");
  TTraderRegistForm* w = Modify("T10103");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(traderinput::Click(w->TeButton1));
  EXPECT_EQ(sim->TradersRequests().back().cmd, "3010101");
  EXPECT_FALSE(w->isVisible());
  ASSERT_TRUE(gridinput::ClickKey(List()->Grid, "T10103"));
  EXPECT_EQ(GetRootAttribute(List()->SelectedRecord(), "CERTID", ""), "CERT10103");
}

TEST_F(TraderRegist, ChecksStopTheCommit) {
  struct Case {
    const char* field;
    const char* value;
    bool password;
    const char *pw, *repeat, *message;
  } cases[] = {
      {"NAME", "  ", false, "", "", "请输入交易员姓名!"},
      {"FAX", "+86-21", false, "", "", "传真输入错误!"},
      {"TELEPHONE", "021 5000", false, "", "", "电话输入错误!"},
      {"EMAIL", "a~b", false, "", "", "电子邮件存在非法字符!"},
      {"ADDRESS", "路~1", false, "", "", "地址存在非法字符!"},
      {"ADDRESS", "A&B", false, "", "", TbaseForm::ReservedCharsMessage},
      {"FAX", "", true, "  ", "  ", "请输入密码!"},
      {"FAX", "", true, "abc def", "abc def", "密码禁止包含空格字符!"},
      {"FAX", "", true, "abcde", "abcde", "密码长度必须不小于6位！"},
      {"FAX", "", true, "abcdef", "abcdeg", "密码确认不正确!"},
  };
  TTraderRegistForm* w = Modify("T10103");
  ASSERT_NE(w, nullptr);
  const size_t sent = sim->TradersRequests().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Modify("T10103");  // refilled for each case; the password entries stay
    traderinput::TypeInto(w->ADDRESS, std::string("上海市南京路"));
    traderinput::TypeInto(w->findChild<TbsSkinEdit*>(c.field), std::string(c.value));
    // 设置密码 opens the password entries, 取消 (shown while they are) closes them.
    if (c.password || w->TEditPwd->isVisible()) ASSERT_TRUE(traderinput::Click(c.password ? w->BtPwd : w->BtCancelPwd));
    EXPECT_EQ(w->TEditPwd->isVisible(), c.password);
    if (c.password) {
      traderinput::TypeInto(w->TEditPwd, std::string(c.pw));
      traderinput::TypeInto(w->TEditPwdRepeat, std::string(c.repeat));
    }
    (*boxes)->Clear();
    EXPECT_TRUE(traderinput::Click(w->TeButton1));
    EXPECT_EQ(Texts(), std::vector<AnsiString>{c.message});
    EXPECT_TRUE(w->isVisible());
  }
  EXPECT_EQ(sim->TradersRequests().size(), sent);
}

TEST_F(TraderRegist, ANewPasswordGoesAsItsDigestAndARefusalKeepsTheWindow) {
  TTraderRegistForm* w = Modify("T10104");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(traderinput::Click(w->BtPwd));
  EXPECT_FALSE(w->TEditPwd->isHidden());
  traderinput::TypeInto(w->TEditPwd, std::string("secret"));  // exactly the minimum length
  traderinput::TypeInto(w->TEditPwdRepeat, std::string("secret"));
  EXPECT_TRUE(traderinput::Click(w->TeButton1));
  EXPECT_EQ(Row("T10104", "CODE"), exsim::Md5Hex("secret"));
  // Refused by the server: shown, the list reloaded, the entries kept.
  sim->RegisterCommand("1043", [](exsim::Call&) { return exsim::Reply::AppError("E", "拒绝"); }, "MaintainServlet");
  w = Modify("T10103");
  traderinput::TypeInto(w->NAME, std::string("新名字"));
  (*boxes)->Clear();
  EXPECT_TRUE(traderinput::Click(w->TeButton1));
  EXPECT_EQ(Texts().size(), 1u);
  EXPECT_EQ(sim->TradersRequests().back().cmd, "3010101");
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->NAME->Text(), "新名字");
}

TEST_F(TraderRegist, ARecordThatIsNotWholeLeavesCommitDisabled) {
  TTraderRegistForm w;
  EXPECT_FALSE(w.TeButton1->isEnabled());
  EXPECT_FALSE(w.FillFrom("<Record TRADERID=\"T1\" NAME=\"x\"/>"));
  EXPECT_FALSE(w.TeButton1->isEnabled());
  EXPECT_FALSE(w.FillFrom("<Record"));
  EXPECT_EQ(TTraderRegistForm::CodeOfCaption("TRADER_STATUS", "注销"), "3");
  EXPECT_EQ(TTraderRegistForm::CodeOfCaption("TRADER_STATUS", "没有"), "1");  // the default item
  EXPECT_EQ(TTraderRegistForm::CodeOfCaption("NO_SUCH_TABLE", "x"), "");
}

}  // namespace
