// The questions whose default answer is No, met on their real boxes and answered with Return as
// the trader's keyboard gives it (to the box's focus widget): nothing goes to the exchange and the
// record stays, in the bulletins, the research reports and their modification, the participant's
// account pairs and the trader's default account.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Controls.h"
#include "Frmaccountmanagenextday.h"
#include "Frmreportmanagement.h"
#include "Frmreportmodify.h"
#include "Messages.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmBulletinForm.h"
#include "frmSettingForm.h"
#include "gbk.h"
#include "grid_input.h"
#include "menu_windows.h"
#include "terminal_fixture.h"
#include "trader_input.h"

namespace {

// Answers every box that opens while it lives with Return, given to the widget of the box that
// has the keyboard, and keeps each box's text and the caption of the button Return met there.
class ReturnOnBoxes : public QObject {
 public:
  struct Seen {
    AnsiString text;
    QString focused;
  };
  ReturnOnBoxes() : previous_(SetMessageService(nullptr)) { qApp->installEventFilter(this); }
  ~ReturnOnBoxes() override {
    qApp->removeEventFilter(this);
    SetMessageService(previous_);
  }
  std::vector<Seen> seen;

 protected:
  bool eventFilter(QObject* target, QEvent* e) override {
    if (e->type() == QEvent::Show && !e->spontaneous())
      if (auto* box = qobject_cast<QMessageBox*>(target); box && box->isWindow()) {
        // Once the box's event loop runs: the show comes before it.
        QTimer::singleShot(0, this, [this, shown = QPointer<QMessageBox>(box)] {
          if (!shown || !shown->isVisible()) return;
          QWidget* keys = shown->focusWidget() ? shown->focusWidget() : static_cast<QWidget*>(shown.data());
          auto* button = qobject_cast<QAbstractButton*>(keys);
          seen.push_back({ToGbk(shown->text()), button ? button->text() : QString()});
          QTest::keyClick(keys, Qt::Key_Return);
        });
      }
    return false;
  }

 private:
  std::shared_ptr<MessageService> previous_;
};

class ReturnKeepsTheRecord : public TerminalTest {
 protected:
  void Start(const char* user) {
    const exsim::Trader* t = sim->scenario().FindTrader(user);
    ASSERT_NE(t, nullptr) << user;
    LogIn(user, t->password.c_str());
  }
  template <class W>
  W* OpenOnTheBar(const char* code, const char* key = nullptr) {
    EXPECT_TRUE(ChooseOnTheBar(*form, code));
    W* w = nullptr;
    Until([&] { return (w = qobject_cast<W*>(WindowManager->GetWindow(key ? key : code))) && w->isVisible(); });
    return w && w->isVisible() ? w : nullptr;
  }
  // The trader's requests (cmd, else msg) that begin with one of the prefixes.
  std::vector<std::string> Sent(const std::vector<std::string>& prefixes) const {
    std::vector<std::string> out;
    for (const exsim::Request& r : sim->TradersRequests())
      for (const std::string& p : prefixes)
        if (r.cmd.rfind(p, 0) == 0 || r.msg.rfind(p, 0) == 0) out.push_back(r.cmd + "|" + r.msg);
    return out;
  }
  // The step asks the question once, Return meets its 否(&N), and no request of the prefixes
  // goes out.
  void ReturnRefuses(const std::function<void()>& step, const AnsiString& question,
                     const std::vector<std::string>& prefixes) {
    ReturnOnBoxes boxes;
    step();
    ASSERT_TRUE(Until([&] { return !boxes.seen.empty() && QApplication::activeModalWidget() == nullptr; })) << question;
    ASSERT_EQ(boxes.seen.size(), 1u) << question;
    EXPECT_EQ(boxes.seen[0].text, question);
    EXPECT_EQ(boxes.seen[0].focused, QStringLiteral("否(&N)")) << question;
    EXPECT_EQ(Sent(prefixes), std::vector<std::string>{}) << question;
  }
};

// 公告信息 of an administrator of role M: 删除 and 转历史 from the row's pop-up.
TEST_F(ReturnKeepsTheRecord, BulletinsNeitherDeletedNorMovedToTheHistory) {
  Start("muser");
  auto* w = qobject_cast<TBulletinForm*>(form->ResidentWindow("TBulletinForm"));
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(ChooseOnTheBar(*form, "GGXX"));
  TXMLGrid* g = w->Xml_bullitin;
  ASSERT_TRUE(Until([&] { return w->isVisible() && !g->IsEmpty(); }));
  const int row = g->FirstDataRow;
  const AnsiString record = g->RowRecord(row);
  const int count = g->ShownCount;
  struct Case {
    const char *item, *question;
  } cases[] = {{"删除", "是否删除选中公告?"}, {"转历史", "是否公告转历史?"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    ReturnRefuses(
        [&] {
          gridinput::ClickRow(g, row);
          gridinput::ContextMenuAt(g, gridinput::FirstShownColumn(g), row);
          ASSERT_TRUE(traderinput::ChooseInPopup(FromGbk(c.item)));
        },
        c.question, {"4014", "4020"});
    EXPECT_EQ(g->ShownCount, count);
    EXPECT_EQ(g->RowRecord(row), record);
  }
}

// 研究报告管理 of the exchange's staff: 删除 and 审核 of a new report, and 上传 of its
// modification.
TEST_F(ReturnKeepsTheRecord, AResearchReportNeitherDeletedNorApprovedNorModified) {
  Start("muser");
  auto* list = OpenOnTheBar<TReportManagementForm>("YJBGGL");
  ASSERT_NE(list, nullptr);
  TXMLGrid* g = list->Grid;
  const AnsiString title = "债市周报 & <第1期>";
  int row = -1;
  ASSERT_TRUE(Until([&] { return !g->IsEmpty() && (row = gridinput::RowOfField(g, "TITLE", title)) >= 0; }));
  const AnsiString record = g->RowRecord(row);
  const int count = g->ShownCount;
  struct Case {
    const char *button, *question;
  } cases[] = {{"btn_Delete", "是否删除选中研究报告?"}, {"TeButton1", "是否审核通过选中的研究报告?"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ReturnRefuses(
        [&] {
          gridinput::ClickRow(g, row);
          ASSERT_TRUE(traderinput::Click(list->Button(c.button)));
        },
        c.question, {"4014", "4017"});
    EXPECT_EQ(g->ShownCount, count);
    EXPECT_EQ(g->RowRecord(gridinput::RowOfField(g, "TITLE", title)), record);
  }

  // 修改: the modification window, its title changed, 上传 asks and Return keeps the report.
  gridinput::ClickRow(g, row);
  ASSERT_TRUE(traderinput::Click(list->Button("btn_Modify")));
  TReportModifyForm* modify = nullptr;
  ASSERT_TRUE(Until([&] { return (modify = qobject_cast<TReportModifyForm*>(WindowManager->GetWindow("BGXZ"))) && modify->isVisible(); }));
  ASSERT_EQ(modify->file_Title->Text(), title);
  const size_t asked = sim->TradersRequests().size();
  traderinput::TypeInto(modify->file_Title, AnsiString("债市周报（修订）"));
  ReturnRefuses([&] { ASSERT_TRUE(traderinput::Click(modify->TeUp)); }, "是否确定上述修改?", {});
  EXPECT_EQ(sim->TradersRequests().size(), asked) << "the modification went out";
  EXPECT_TRUE(modify->isVisible());
  EXPECT_TRUE(modify->TeUp->isEnabled());
  EXPECT_EQ(g->RowRecord(gridinput::RowOfField(g, "TITLE", title)), record);
  modify->close();
}

// 交易商账户管理 of an administrator: 删除 of an account pair.
TEST_F(ReturnKeepsTheRecord, AnAccountPairIsNotDeleted) {
  Start("xuser");
  auto* w = OpenOnTheBar<TAccountManageNextDayForm>("ZHXWGL");
  ASSERT_NE(w, nullptr);
  TXMLGrid* g = w->Grid;
  int row = -1;
  ASSERT_TRUE(Until([&] {
    for (int r = g->FirstDataRow; r < g->RowCount() && row < 0; ++r)
      if (g->GetCell(1, r) == "11002" && g->GetCell(2, r) == "A101000002") row = r;
    return row >= 0;
  }));
  const int count = g->ShownCount;
  gridinput::ClickRow(g, row);
  ASSERT_TRUE(w->Button("BtnDelete")->isEnabled());
  ReturnRefuses([&] { ASSERT_TRUE(traderinput::Click(w->Button("BtnDelete"))); }, "是否删除？", {"1039"});
  EXPECT_EQ(g->ShownCount, count);
  EXPECT_EQ(g->GetCell(2, row), "A101000002");
}

// 交易员定制: 选定默认账户 of another account.
TEST_F(ReturnKeepsTheRecord, TheDefaultAccountStays) {
  Start("zuser");
  auto* w = OpenOnTheBar<TSettingForm>("XTDZ");
  ASSERT_NE(w, nullptr);
  TXMLGrid* g = w->XWXMLGrid;
  int row = -1;
  ASSERT_TRUE(Until([&] { return w->TeSEdit1->Text() == "A101000001" && (row = gridinput::RowOfField(g, "ACCOUNT", "A101000002")) > 0; }));
  gridinput::ClickRow(g, row);
  ReturnRefuses([&] { ASSERT_TRUE(traderinput::Click(w->TeButton4)); }, "你确定要把A101000002设为默认账户吗?", {"1053"});
  EXPECT_EQ(w->TeSEdit1->Text(), "A101000001");
  EXPECT_EQ(InitData.DefaultAccount(), "A101000001");
}

}  // namespace
