// The research report list through its controls, against the exchange simulator: the buttons by
// role, the state refusals, the numbering of the requests, deletion and approval.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>

#include <memory>

#include "BaseData.h"
#include "Controls.h"
#include "Frmreportmanagement.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "exsim.h"
#include "gbk.h"
#include "grid_input.h"
#include "trader_input.h"
#include "wait.h"

namespace {

class Reports : public ::testing::Test {
 protected:
  void SetUp() override {
    exsim::Options o;
    o.date = "scenario";  // the day the scenario is written for: its dates as they stand
    o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
    o.startPushGenerator = false;
    sim = std::make_unique<exsim::Server>(o);
    sim->Start();
    if (!WindowManager) WindowManager = new CWindowManager();
  }
  void TearDown() override {
    w.reset();
    THttpClient::WaitForStoppedSessions();
    sim->Stop();
  }
  // Logs the user in with a role letter of the test's choice and opens the window.
  TReportManagementForm& Open(const char* user, const char* role) {
    w.reset();
    ResetClientSettings();
    const exsim::Trader* t = sim->scenario().FindTrader(user);
    SetHttpParameter(sim->OpenSession(user), user, "127.0.0.1", sim->Port(), 443, "1234", 5, "");
    LoginUserName = user;
    InitData.UserRole() = role;
    InitData.TraderInfo() = t->id + "~" + t->name + "~" + t->type;
    InitData.ParticipantInfo() = t->participant + "~x";
    w = std::make_unique<TReportManagementForm>();
    w->show();
    QApplication::processEvents();
    return *w;
  }
  std::vector<AnsiString> Nos() {
    std::vector<AnsiString> out;
    for (int r = w->Grid->FirstDataRow; r < w->Grid->RowCount() && !w->Grid->IsEmpty(); ++r)
      out.push_back(w->Grid->GetCell(w->Grid->KeyColumn, r));
    return out;
  }
  AnsiString Record(const AnsiString& no) {
    EXPECT_TRUE(gridinput::ClickKey(w->Grid, no)) << no;
    return w->SelectedRecord();
  }
  // The report's row clicked, then the button of that name.
  ::testing::AssertionResult PressOn(const char* button, const AnsiString& no) {
    if (!gridinput::ClickKey(w->Grid, no)) return ::testing::AssertionFailure() << "no row " << no;
    return traderinput::Click(w->Button(button));
  }
  bool Shown(const char* name) { return w->Button(name) != nullptr && !w->Button(name)->isHidden(); }
  AnsiString LastMsg() { return sim->Requests().back().msg; }

  std::unique_ptr<exsim::Server> sim;
  std::unique_ptr<TReportManagementForm> w;
};

TEST_F(Reports, ButtonsAndRefusalsByRole) {
  struct Case {
    const char* role;
    bool del, approve;
    AnsiString refusalOfE;  // deleting the report in state E
  } cases[] = {{"M", true, true, ""}, {"S", true, true, ""}, {"X", true, false, "场务已编辑,不能删除!"},
               {"Z", true, false, "场务已编辑,不能删除!"}, {"I", false, false, "场务已编辑,不能删除!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role);
    ScopedMessageRecorder boxes(MessageNo);
    Open("muser", c.role);
    EXPECT_EQ(sim->Requests().back().cmd, "3038C102");
    // Newest first; muser approves reports at the exchange, which lists him every firm's.
    EXPECT_EQ(Nos(), (std::vector<AnsiString>{"19", "14", "13", "12"}));
    EXPECT_EQ(Shown("btn_Delete"), c.del);
    EXPECT_EQ(Shown("TeButton1"), c.approve);
    EXPECT_TRUE(Shown("TeBut_Search"));
    if (!c.del) continue;  // nothing for the role to delete with
    std::vector<AnsiString> texts;
    for (const char* no : {"14", "13"}) {
      ASSERT_TRUE(gridinput::ClickKey(w->Grid, no));
      const size_t sent = sim->Requests().size();
      EXPECT_TRUE(traderinput::Click(w->Button("btn_Delete")));
      EXPECT_EQ(sim->Requests().size(), sent) << no;
    }
    for (const auto& b : boxes->Boxes()) texts.push_back(b.text);
    std::vector<AnsiString> expected{"审核已通过,不能删除!"};
    expected.push_back(c.refusalOfE.empty() ? AnsiString("是否删除选中研究报告?") : c.refusalOfE);
    EXPECT_EQ(texts, expected);
  }
}

TEST_F(Reports, DetailDeleteAndApproveNameTheBulletinNumber) {
  ScopedMessageRecorder boxes(MessageYes);
  Open("muser", "M");
  // No 12 is requested as item 11; the title with XML characters is shown as typed.
  EXPECT_EQ(GetRootAttribute(Record("12"), "TITLE", ""), "债市周报 & <第1期>");
  ASSERT_TRUE(testwait::Until([&] { return w->edt_title->Text() == "债市周报 & <第1期>"; }));
  EXPECT_EQ(LastMsg(), "400111~");
  ASSERT_FALSE(w->XMLGrid_Attachment->IsEmpty());
  // Approval: 4017 with the number and the trader, then the list again with the new state.
  const AnsiString trader = sim->scenario().FindTrader("muser")->id;
  ASSERT_TRUE(PressOn("TeButton1", "12"));
  auto reqs = sim->Requests();
  ASSERT_GE(reqs.size(), 2u);
  EXPECT_EQ(reqs[reqs.size() - 2].msg, "401711~" + trader + "~");
  EXPECT_EQ(reqs.back().cmd, "3038C102");
  EXPECT_EQ(GetRootAttribute(Record("12"), "STATE", ""), "P");
  // A failed approval shows the server's message and reloads the list all the same.
  boxes->Clear();
  ASSERT_TRUE(PressOn("TeButton1", "12"));
  EXPECT_EQ(sim->Requests().back().cmd, "3038C102");
  ASSERT_EQ(boxes->Boxes().size(), 2u);
  EXPECT_NE(boxes->Boxes()[1].text.find("研究报告已审核"), AnsiString::npos);
  // Deleting: 4014 names the bulletin number and the trader.
  ASSERT_TRUE(PressOn("btn_Delete", "13"));
  reqs = sim->Requests();
  EXPECT_EQ(reqs[reqs.size() - 2].msg, "401412~" + trader + "~");
}

// A report listed twice in a reply is shown once; 修改, 删除 and 审核 are enabled while the list
// holds reports and disabled on an empty one.
TEST_F(Reports, ARepeatedReportShowsOnceAndAnEmptyListDisablesItsButtons) {
  ScopedMessageRecorder boxes;
  AnsiString reply = "Y~t1~N~a~T~2024-01-02 10:00:00~S~7^Y~t1 again~N~a~T~2024-01-02 11:00:00~S~7^Y~t2~N~a~T~2024-01-02 09:00:00~S~8";
  sim->RegisterCommand("3038", [&reply](exsim::Call&) { return exsim::Reply::Text(reply); }, "QueryServlet");
  Open("muser", "M");
  EXPECT_EQ(Nos(), (std::vector<AnsiString>{"7", "8"}));
  for (const char* b : {"btn_Modify", "btn_Delete", "TeButton1"}) EXPECT_TRUE(w->Button(b)->isEnabled()) << b;
  reply = "0";
  ASSERT_TRUE(traderinput::Click(w->Button("TeBut_Search")));  // 查询
  EXPECT_TRUE(w->Grid->IsEmpty());
  for (const char* b : {"btn_Modify", "btn_Delete", "TeButton1"}) EXPECT_FALSE(w->Button(b)->isEnabled()) << b;
}

// A click on a report, and the arrow keys from there, show the chosen report's details.
TEST_F(Reports, AClickAndTheArrowKeysShowTheChosenReport) {
  ScopedMessageRecorder boxes;
  Open("muser", "M");
  // a report's title and text as the exchange holds them
  const exsim::Table reports = sim->GetTable("reports");
  auto held = [&](const AnsiString& no, const char* column) {
    for (const auto& row : reports.rows)
      if (reports.Value(row, "No") == no) return Trim(reports.Value(row, column));
    return AnsiString();
  };
  auto titleOf = [&](const AnsiString& no) { return held(no, "TITLE"); };
  auto shows = [&](const AnsiString& no) {
    return testwait::Until([&] { return w->edt_title->Text() == titleOf(no); });
  };
  // The reports whose details the exchange holds, in the list's order (his list holds other
  // firms' as well).
  std::vector<AnsiString> nos;
  for (const AnsiString& no : Nos())
    if (!held(no, "TEXT").empty()) nos.push_back(no);
  ASSERT_GE(nos.size(), 2u);
  ASSERT_EQ(gridinput::RowOfKey(w->Grid, nos[1]), gridinput::RowOfKey(w->Grid, nos[0]) + 1);
  gridinput::ClickRow(w->Grid, gridinput::RowOfKey(w->Grid, nos[1]));
  EXPECT_TRUE(shows(nos[1])) << w->edt_title->Text();
  EXPECT_EQ(sim->Requests().back().msg, "4001" + std::to_string(std::stoi(nos[1]) - 1) + "~");
  QTest::keyClick(w->Grid->InnerGrid, Qt::Key_Up);
  EXPECT_TRUE(shows(nos[0])) << w->edt_title->Text();
  QTest::keyClick(w->Grid->InnerGrid, Qt::Key_Down);
  EXPECT_TRUE(shows(nos[1])) << w->edt_title->Text();
  EXPECT_EQ(w->TeMemo_Content->Text(), held(nos[1], "TEXT"));
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
