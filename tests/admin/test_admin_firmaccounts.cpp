// The participant's accounts and trading units and their entry window, opened from the menu of
// the logged-in terminal: numbering and count, the buttons by role and market-maker flag, the
// delete after its question, the chosen pair after a re-query, the entry checks in both modes.
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <deque>

#include "grid_input.h"
#include "Controls.h"
#include "Frmaccountmanagenextday.h"
#include "TextFields.h"
#include "XmlGrid.h"
#include "admin_terminal.h"
#include "modal.h"
#include "post_as.h"
#include "trader_input.h"

namespace {

// The real boxes while it lives, each answered with the next of the keys given, as the trader's
// keyboard gives a key to the widget of the box that has it; keeps each box's text and caption.
class KeysOnBoxes : public QObject {
 public:
  explicit KeysOnBoxes(std::deque<Qt::Key> keys) : keys_(std::move(keys)), previous_(SetMessageService(nullptr)) {
    qApp->installEventFilter(this);
  }
  ~KeysOnBoxes() override {
    qApp->removeEventFilter(this);
    SetMessageService(previous_);
  }
  std::vector<std::pair<AnsiString, AnsiString>> seen;  // text, caption

 protected:
  bool eventFilter(QObject* target, QEvent* e) override {
    if (e->type() == QEvent::Show && !e->spontaneous())
      if (auto* box = qobject_cast<QMessageBox*>(target); box && box->isWindow() && !keys_.empty()) {
        const Qt::Key key = keys_.front();
        keys_.pop_front();
        QTimer::singleShot(0, this, [this, key, shown = QPointer<QMessageBox>(box)] {
          if (!shown || !shown->isVisible()) return;
          seen.emplace_back(ToGbk(shown->text()), ToGbk(shown->windowTitle()));
          QTest::keyClick(shown->focusWidget() ? shown->focusWidget() : static_cast<QWidget*>(shown.data()), key);
        });
      }
    return false;
  }

 private:
  std::deque<Qt::Key> keys_;
  std::shared_ptr<MessageService> previous_;
};

class FirmAccounts : public AdminTerminalTest {
 protected:
  void Configure(exsim::Options&) override { AddMoreAdministrators(scenario); }
  void TearDown() override {
    if (w) w->close();
    AdminTerminalTest::TearDown();
  }
  TAccountManageNextDayForm& Open() {
    w = AdminTerminalTest::Open<TAccountManageNextDayForm>("ZHXWGL");
    EXPECT_NE(w, nullptr);
    return *w;
  }
  // Clicks the row of the pair.
  bool Click(const AnsiString& seat, const AnsiString& account) {
    for (int r = w->Grid->FirstDataRow; r < w->Grid->RowCount(); ++r)
      if (w->Grid->GetCell(1, r) == seat && w->Grid->GetCell(2, r) == account) {
        gridinput::ClickRow(w->Grid, r);
        return true;
      }
    return false;
  }
  bool Enabled(const char* button) { return w->Button(button)->isEnabled(); }
  // The entry window has asked for its trading units (its timer's first run after it opened).
  static bool UnitsAsked(TAddAccountFirmForm& d) { return testwait::Until([&] { return !d.Timer1->isActive(); }); }
  QPointer<TAccountManageNextDayForm> w;
};

TEST_F(FirmAccounts, ListedNumberedAndTheButtonsFollowTheFlag) {
  TAccountManageNextDayForm& f = Open();
  EXPECT_EQ(sim->RequestsOf("3011101").size(), 1u);
  ASSERT_EQ(f.Grid->ShownCount, 3);
  EXPECT_EQ(f.RecordsCount->Caption(), "共查询到3条记录");
  EXPECT_TRUE(Enabled("BtnAdd"));
  ASSERT_TRUE(Click("11001", "A101000001"));
  EXPECT_EQ(GetRootAttribute(f.Target(), "SEQUENCENO", ""), "0");
  EXPECT_EQ(f.COMPANY_ID->Text(), "101");
  EXPECT_FALSE(Enabled("BtnDelete"));
  EXPECT_FALSE(f.AccountID_M->isHidden());
  EXPECT_TRUE(f.ACCOUNTID->isHidden());
  ASSERT_TRUE(Click("11003", "A101000001"));
  EXPECT_EQ(GetRootAttribute(f.Target(), "SEQUENCENO", ""), "2");
  EXPECT_TRUE(Enabled("BtnDelete"));
  EXPECT_TRUE(f.AccountID_M->isHidden());
  EXPECT_FALSE(f.ACCOUNTID->isHidden());
}

// Administrators of another role (Z of 101, M of 102) only look.
TEST_F(FirmAccounts, OtherRolesOnlyLook) {
  for (const char* user : {"xzuser", "xmuser"}) {
    SCOPED_TRACE(user);
    Start(user);
    Open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(Enabled("BtnAdd"));
    ASSERT_GT(w->Grid->ShownCount, 0);
    gridinput::ClickRow(w->Grid, w->Grid->FirstDataRow);
    EXPECT_FALSE(Enabled("BtnAdd"));
    EXPECT_FALSE(Enabled("BtnDelete"));
  }
}

TEST_F(FirmAccounts, DeleteAfterItsQuestionAndTheTargetAfterARequery) {
  TAccountManageNextDayForm& f = Open();
  // A pair still listed after the query stays the target under its new number: the firm's
  // other terminal deletes the pair listed before it meanwhile.
  ASSERT_TRUE(Click("11003", "A101000001"));
  EXPECT_EQ(GetRootAttribute(f.Target(), "SEQUENCENO", ""), "2");
  ASSERT_EQ(PostAs(*sim, sim->OpenSession("xuser"), "1039", "101~11002~A101000002~N",
                   "/zori/logic/maintain/MaintainServlet.zq"),
            "OK");
  EXPECT_TRUE(traderinput::Click(f.Button("BtnQuery")));
  ASSERT_EQ(f.Grid->ShownCount, 2);
  EXPECT_EQ(GetRootAttribute(f.Target(), "ACCOUNT_ID", ""), "A101000001");
  EXPECT_EQ(GetRootAttribute(f.Target(), "SEAT_ID", ""), "11003");
  EXPECT_EQ(GetRootAttribute(f.Target(), "SEQUENCENO", ""), "1");
  EXPECT_TRUE(Enabled("BtnDelete"));
  const size_t others = sim->RequestsOf("1039").size();  // the other terminal's
  {
    // Return answers the question No, its preselected answer.
    KeysOnBoxes keys({Qt::Key_Return});
    EXPECT_TRUE(traderinput::Click(f.Button("BtnDelete")));
    ASSERT_TRUE(Until([&] { return !keys.seen.empty() && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(sim->RequestsOf("1039").size(), others);
    ASSERT_EQ(keys.seen.size(), 1u);
    EXPECT_EQ(keys.seen[0], std::make_pair(AnsiString("是否删除？"), AnsiString("删除确认")));
    EXPECT_EQ(f.Grid->ShownCount, 2);
  }
  {
    // 是(&Y) by its letter, then the success box with Return.
    KeysOnBoxes keys({Qt::Key_Y, Qt::Key_Return});
    EXPECT_TRUE(traderinput::Click(f.Button("BtnDelete")));
    ASSERT_TRUE(Until([&] { return keys.seen.size() == 2u && QApplication::activeModalWidget() == nullptr; }));
    ASSERT_EQ(sim->RequestsOf("1039").size(), others + 1);
    EXPECT_EQ(sim->RequestsOf("1039").back().msg, "101~11003~A101000001~N");
    EXPECT_EQ(keys.seen[1].first, "提交成功!");
  }
  // The deleted pair is gone: nothing is the target of 删除 any more.
  EXPECT_EQ(f.Grid->ShownCount, 1);
  EXPECT_TRUE(f.Target().empty());
  EXPECT_FALSE(Enabled("BtnDelete"));
  // A market-maker pair is refused by the server as well.
  (*boxes)->Clear();
  ASSERT_TRUE(Click("11001", "A101000001"));
  EXPECT_FALSE(Enabled("BtnDelete"));
}

TEST_F(FirmAccounts, AnEmptyReplyEmptiesTheList) {
  TAccountManageNextDayForm& f = Open();
  ASSERT_TRUE(Click("11003", "A101000001"));
  sim->RegisterCommand("3011", [](exsim::Call&) { return exsim::Reply::Text("  "); }, "QueryServlet");
  ASSERT_TRUE(traderinput::Click(f.Button("BtnQuery")));
  EXPECT_TRUE(f.Grid->IsEmpty());
  EXPECT_EQ(f.RecordsCount->Caption(), "共查询到0条记录");
  EXPECT_EQ(f.SEAT_ID->Text(), "");
  EXPECT_FALSE(Enabled("BtnDelete"));
}

TEST_F(FirmAccounts, EntryInListModeChecksThenAddsAndTheListIsQueriedAgain) {
  struct Case {
    const char *unit, *account, *message;
  } cases[] = {
      {"11002", "A10100000", "账户代码不合法，请重新输入"},
      {"11002", "A1010000001", "账户代码不合法，请重新输入"},
      {"11002", "A10100000!", "账户代码不合法，请重新输入"},
      {"1a002", "A101000009", "交易单元号不合法，请重新输入"},
      {"12345", "A101000009", "交易单元号错误，请重新选择！"},
  };
  TAccountManageNextDayForm& f = Open();
  testmodal::InModal<TAddAccountFirmForm> entry([&](TAddAccountFirmForm& d) {
    ASSERT_TRUE(UnitsAsked(d));
    EXPECT_FALSE(d.ManualMode());
    EXPECT_EQ(d.SEAT_ID->Items.Count(), 3);
    EXPECT_EQ(d.SEAT_ID->Text(), "11001");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.message);
      (*boxes)->Clear();
      d.SEAT_ID->SetText(c.unit);
      d.ACCOUNT_ID->SetText(c.account);
      EXPECT_TRUE(traderinput::Click(d.BtnAdd));
      EXPECT_EQ(Texts(), std::vector<AnsiString>{c.message});
    }
    // No to the question sends nothing, but the account is remembered.
    (*boxes)->Clear();
    (*boxes)->SetAnswer(MessageNo);
    d.SEAT_ID->SetText("11002");
    d.ACCOUNT_ID->SetText("A101000009");
    EXPECT_TRUE(traderinput::Click(d.BtnAdd));
    EXPECT_TRUE(sim->RequestsOf("1037").empty());
    EXPECT_EQ(d.ACCOUNT_ID->Items.IndexOf("A101000009"), 0);
    (*boxes)->Clear();
    (*boxes)->SetAnswer(MessageYes);
    EXPECT_TRUE(traderinput::Click(d.BtnAdd));
    ASSERT_EQ(sim->RequestsOf("1037").size(), 1u);
    EXPECT_EQ(sim->RequestsOf("1037").back().msg, "101~11002~A101000009~N");
    EXPECT_EQ(Texts(), (std::vector<AnsiString>{"确定要执行新增操作吗？", "提交成功!"}));
    EXPECT_EQ(d.ACCOUNT_ID->Items.Count(), 1);
    EXPECT_TRUE(traderinput::Click(d.BtnClose));
  });
  EXPECT_TRUE(traderinput::Click(f.Button("BtnAdd")));
  EXPECT_EQ(entry.Times(), 1);
  EXPECT_EQ(sim->RequestsOf("3011101").size(), 2u);  // the list queried again after the add
  EXPECT_EQ(f.Grid->ShownCount, 4);
  // The new pair comes last in the reply and is listed with its trading unit's pairs.
  std::vector<std::pair<AnsiString, AnsiString>> listed;
  for (int r = f.Grid->FirstDataRow; r < f.Grid->RowCount(); ++r)
    listed.emplace_back(f.Grid->GetCell(1, r), f.Grid->GetCell(2, r));
  EXPECT_EQ(listed, (std::vector<std::pair<AnsiString, AnsiString>>{
                        {"11001", "A101000001"}, {"11002", "A101000002"}, {"11002", "A101000009"}, {"11003", "A101000001"}}));
}

// The entry of an administrator of the participant 901 types the trading unit and the account
// and asks for no units; one of 101 whose firm has no units fails a valid account on the unit.
TEST_F(FirmAccounts, EntryInManualModeForParticipant901AndAnEmptyUnitList) {
  Start("x9user");
  TAccountManageNextDayForm& f = Open();
  auto manual = std::make_unique<testmodal::InModal<TAddAccountFirmForm>>([&](TAddAccountFirmForm& d) {
    EXPECT_TRUE(d.ManualMode());
    EXPECT_FALSE(d.Timer1->isActive());
    EXPECT_FALSE(d.ED_SEAT_ID->isHidden());
    EXPECT_TRUE(d.SEAT_ID->isHidden());
    ASSERT_TRUE(traderinput::Activate(d.ED_SEAT_ID));
    const std::pair<const char*, const char*> bad[] = {{"1234", "交易单元号不合法，请重新输入"},
                                                       {"12a45", "交易单元号不合法，请重新输入"}};
    for (const auto& [unit, message] : bad) {
      (*boxes)->Clear();
      traderinput::TypeInto(d.ED_SEAT_ID, AnsiString(unit));
      traderinput::TypeInto(d.ED_ACCOUNT_ID, AnsiString("ABCDEFGHIJ"));
      EXPECT_TRUE(traderinput::Click(d.BtnAdd));
      EXPECT_EQ(Texts(), std::vector<AnsiString>{message});
    }
    (*boxes)->Clear();
    (*boxes)->SetAnswer(MessageYes);
    traderinput::TypeInto(d.ED_SEAT_ID, AnsiString("12345"));
    EXPECT_TRUE(traderinput::Click(d.BtnAdd));
    ASSERT_FALSE(sim->RequestsOf("1037").empty());
    EXPECT_EQ(sim->RequestsOf("1037").back().msg, "901~12345~ABCDEFGHIJ~N");
    EXPECT_TRUE(traderinput::Click(d.BtnClose));
  });
  auto units = [&] { return sim->RequestsStartingWith("3036").size(); };
  const auto before = units();
  EXPECT_TRUE(traderinput::Click(f.Button("BtnAdd")));
  EXPECT_EQ(manual->Times(), 1);
  EXPECT_EQ(units(), before);
  manual.reset();
  // List mode with no trading units: a valid account fails on the trading unit.
  Start("xuser");
  TAccountManageNextDayForm& listed = Open();
  sim->RegisterCommand("3036", [](exsim::Call&) { return exsim::Reply::Text(""); }, "QueryServlet");
  testmodal::InModal<TAddAccountFirmForm> listedEntry([&](TAddAccountFirmForm& d) {
    ASSERT_TRUE(UnitsAsked(d));
    EXPECT_EQ(d.SEAT_ID->Items.Count(), 0);
    EXPECT_EQ(d.SEAT_ID->Text(), "请选择席位代码");
    (*boxes)->Clear();
    d.ACCOUNT_ID->SetText("A101000009");
    EXPECT_TRUE(traderinput::Click(d.BtnAdd));
    EXPECT_EQ(Texts(), std::vector<AnsiString>{"交易单元号不合法，请重新输入"});
    EXPECT_TRUE(traderinput::Click(d.BtnClose));
  });
  EXPECT_TRUE(traderinput::Click(listed.Button("BtnAdd")));
  EXPECT_EQ(listedEntry.Times(), 1);
}

}  // namespace
