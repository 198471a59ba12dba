// The research report list of a logged-in terminal, opened from its menu, against the exchange
// simulator: the buttons by role, the state refusals on the real boxes, the numbering of the
// requests, deletion and approval.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>

#include <fstream>
#include <memory>
#include <sstream>

#include "BaseData.h"
#include "Controls.h"
#include "Frmreportmanagement.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "boxes.h"
#include "exsim.h"
#include "gbk.h"
#include "grid_input.h"
#include "terminal_fixture.h"
#include "trader_input.h"
#include "wait.h"

namespace {

// The report manager of muser, the exchange's staff who approves the reports (every firm's are
// his to see), his role as the exchange's trader list gives it (M unless a test says).
class Reports : public TerminalTest {
 protected:
  void Configure(exsim::Options&) override {
    if (role_ == "M") return;
    const std::string file = scenario + "/traders.txt";
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    const size_t at = all.find("\nmuser~");
    ASSERT_NE(at, std::string::npos);
    const size_t end = all.find('\n', at + 1);
    const size_t role = all.rfind('~', end) + 1;
    all.replace(role, end - role, role_);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << all;
  }
  TReportManagementForm& Open() {
    LogIn("muser", "mpass");
    w = OpenFromMenu<TReportManagementForm>("YJBGGL");
    EXPECT_NE(w, nullptr);
    Until([&] { return w && w->isVisible(); });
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
  // The text of the last request whose text starts so; empty when none.
  AnsiString LastStarting(const char* start) {
    const std::vector<exsim::Request> all = Requests();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (it->msg.rfind(start, 0) == 0) return it->msg;
    return "";
  }
  // The list asked for again after the last request whose text starts so.
  bool ListedAgainAfter(const char* start) {
    const std::vector<exsim::Request> all = Requests();
    bool listed = false;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      if (it->msg.rfind(start, 0) == 0) return listed;
      listed = listed || it->cmd == "3038C102";
    }
    return false;
  }
  bool AskedFor(const char* cmd) {
    for (const exsim::Request& r : sim->TradersRequests())
      if (r.cmd == cmd) return true;
    return false;
  }
  // The requests but the terminal's background ones, in order.
  std::vector<exsim::Request> Requests() { return sim->TradersRequests(); }

  std::string role_ = "M";
  TReportManagementForm* w = nullptr;
};

struct RoleCase {
  const char* role;
  bool del, approve;
  AnsiString refusalOfE;  // deleting the report in state E
};
class ReportsByRole : public Reports, public ::testing::WithParamInterface<RoleCase> {
 protected:
  void SetUp() override {
    role_ = GetParam().role;
    Reports::SetUp();
  }
};

TEST_P(ReportsByRole, ButtonsAndRefusals) {
  const RoleCase& c = GetParam();
  testboxes::RealBoxes boxes;
  Open();
  EXPECT_TRUE(AskedFor("3038C102"));
  // Newest first; as the exchange's staff (M, S), muser is listed every firm's, else his firm's.
  const bool staff = c.role == std::string("M") || c.role == std::string("S");
  const std::vector<AnsiString> listed = staff ? std::vector<AnsiString>{"19", "14", "13", "12"}
                                               : std::vector<AnsiString>{"14", "13", "12"};
  EXPECT_EQ(Nos(), listed);
  EXPECT_EQ(Shown("btn_Delete"), c.del);
  EXPECT_EQ(Shown("TeButton1"), c.approve);
  EXPECT_TRUE(Shown("TeBut_Search"));
  if (!c.del) return;  // nothing for the role to delete with
  boxes.Answer(QMessageBox::Ok);
  boxes.Answer(c.refusalOfE.empty() ? QMessageBox::No : QMessageBox::Ok);  // the question answered no
  for (const char* no : {"14", "13"}) {
    ASSERT_TRUE(gridinput::ClickKey(w->Grid, no));
    const size_t sent = Asked();
    EXPECT_TRUE(traderinput::Click(w->Button("btn_Delete")));
    EXPECT_EQ(Asked(), sent) << no;
  }
  std::vector<AnsiString> texts;
  for (const auto& b : boxes.Boxes()) texts.push_back(b.text);
  std::vector<AnsiString> expected{"审核已通过,不能删除!"};
  expected.push_back(c.refusalOfE.empty() ? AnsiString("是否删除选中研究报告?") : c.refusalOfE);
  EXPECT_EQ(texts, expected);
}

INSTANTIATE_TEST_SUITE_P(Roles, ReportsByRole,
                         ::testing::Values(RoleCase{"M", true, true, ""}, RoleCase{"S", true, true, ""},
                                           RoleCase{"X", true, false, "场务已编辑,不能删除!"},
                                           RoleCase{"Z", true, false, "场务已编辑,不能删除!"},
                                           RoleCase{"I", false, false, "场务已编辑,不能删除!"}),
                         [](const auto& info) { return std::string(info.param.role); });

TEST_F(Reports, DetailDeleteAndApproveNameTheBulletinNumber) {
  testboxes::RealBoxes boxes;  // each question answered yes
  Open();
  // No 12 is requested as item 11; the title with XML characters is shown as typed.
  EXPECT_EQ(GetRootAttribute(Record("12"), "TITLE", ""), "债市周报 & <第1期>");
  ASSERT_TRUE(testwait::Until([&] { return w->edt_title->Text() == "债市周报 & <第1期>"; }));
  EXPECT_EQ(LastStarting("4001"), "400111~");
  ASSERT_FALSE(w->XMLGrid_Attachment->IsEmpty());
  // Approval: 4017 with the number and the trader, then the list again with the new state.
  const AnsiString trader = sim->scenario().FindTrader("muser")->id;
  ASSERT_TRUE(PressOn("TeButton1", "12"));
  EXPECT_EQ(LastStarting("4017"), "401711~" + trader + "~");
  EXPECT_TRUE(ListedAgainAfter("4017"));
  EXPECT_EQ(GetRootAttribute(Record("12"), "STATE", ""), "P");
  // A failed approval shows the server's message and reloads the list all the same.
  boxes.Clear();
  const size_t before = Requests().size();
  ASSERT_TRUE(PressOn("TeButton1", "12"));
  EXPECT_GT(Requests().size(), before);
  EXPECT_TRUE(ListedAgainAfter("4017"));
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_NE(boxes.Boxes()[1].text.find("研究报告已审核"), AnsiString::npos);
  // Deleting: 4014 names the bulletin number and the trader.
  ASSERT_TRUE(PressOn("btn_Delete", "13"));
  EXPECT_EQ(LastStarting("4014"), "401412~" + trader + "~");
}

// A report listed twice in a reply is shown once; 修改, 删除 and 审核 are enabled while the list
// holds reports and disabled on an empty one.
TEST_F(Reports, ARepeatedReportShowsOnceAndAnEmptyListDisablesItsButtons) {
  ScopedMessageRecorder boxes;
  AnsiString reply = "Y~t1~N~a~T~2024-01-02 10:00:00~S~7^Y~t1 again~N~a~T~2024-01-02 11:00:00~S~7^Y~t2~N~a~T~2024-01-02 09:00:00~S~8";
  sim->RegisterCommand("3038", [&reply](exsim::Call&) { return exsim::Reply::Text(reply); }, "QueryServlet");
  Open();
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
  Open();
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
  EXPECT_EQ(LastStarting("4001"), "4001" + std::to_string(std::stoi(nos[1]) - 1) + "~");
  QTest::keyClick(w->Grid->InnerGrid, Qt::Key_Up);
  EXPECT_TRUE(shows(nos[0])) << w->edt_title->Text();
  QTest::keyClick(w->Grid->InnerGrid, Qt::Key_Down);
  EXPECT_TRUE(shows(nos[1])) << w->edt_title->Text();
  EXPECT_EQ(w->TeMemo_Content->Text(), held(nos[1], "TEXT"));
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
