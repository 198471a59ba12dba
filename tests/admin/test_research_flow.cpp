// A research report's life in the author's logged-in terminal against one exchange: uploaded
// with a file, opened, modified, approved by the exchange's staff of another firm (after which
// the author can change it no more), and a second report removed; and a report approved in the
// staff's own terminal, whose list holds every firm's reports.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BulletinRequests.h"
#include "Controls.h"
#include "Frmreportmanagement.h"
#include "Frmreportmodify.h"
#include "Frmupload.h"
#include "Messages.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "file_dialog.h"
#include "grid_input.h"
#include "post_as.h"
#include "terminal_fixture.h"
#include "trader_input.h"

namespace {

class ResearchFlow : public TerminalTest {
 protected:
  const AttachmentServices keptAttachments_ = Attachments();
  // The attachment chooser opens in the working folder, which holds the files to attach.
  void SetUp() override {
    TerminalTest::SetUp();
    workingFolder = QDir::currentPath();
    QDir::setCurrent(dir.path());
    filedialog::StartIn(dir.path());
  }
  void TearDown() override {
    QDir::setCurrent(workingFolder);
    Attachments() = keptAttachments_;  // as the program has them, for the next test of the process
    TerminalTest::TearDown();
  }
  QWidget* Window(const char* key) { return WindowManager ? WindowManager->GetWindow(key) : nullptr; }
  // 新增, the form filled with one file, 上传: the list shows the report.
  void Upload(TReportManagementForm* list, const AnsiString& title, const AnsiString& file) {
    EXPECT_TRUE(traderinput::Click(list->Button("btn_New")));
    ASSERT_TRUE(Until([&] { return Window("XXSZ1") != nullptr; }));
    auto* up = qobject_cast<TUploadForm*>(Window("XXSZ1"));
    ASSERT_NE(up, nullptr);
    traderinput::TypeInto(up->file_Title, title);
    traderinput::TypeInto(up->edt_Author, AnsiString("研究所"));
    traderinput::TypeInto(up->file_Content, AnsiString("本周债市回顾。"));
    EXPECT_TRUE(filedialog::Choose(up->TeButton2, file));
    EXPECT_TRUE(traderinput::Click(up->TeButton3));
    ASSERT_TRUE(Until([&] { return Window("XXSZ1") == nullptr && Row(list, title) >= 0; })) << title;
  }
  static int Row(TReportManagementForm* list, const AnsiString& title) {
    return list->Grid->IsEmpty() ? -1 : gridinput::RowOfField(list->Grid, "TITLE", title);
  }
  // The trader's terminal logged in (the one before closed) and its report list opened.
  TReportManagementForm* ListOf(const char* user, const char* pwd) {
    if (form) LogOut();
    LogIn(user, pwd);
    ChooseInMenu("YJBGGL");
    EXPECT_TRUE(Until([&] { return Window("YJBGGL") != nullptr; }));
    return qobject_cast<TReportManagementForm*>(Window("YJBGGL"));
  }
  // The firm (所属债券交易参与人) and the state as the list shows them, of the report titled so.
  static std::pair<AnsiString, AnsiString> Shown(TReportManagementForm* list, const AnsiString& title) {
    const int row = Row(list, title);
    if (row < 0) return {"<absent>", "<absent>"};
    return {list->Grid->ShownText(5, row), list->Grid->ShownText(3, row)};
  }
  AnsiString File(const char* name, const QByteArray& bytes) {
    const QString path = dir.path() + "/" + QString::fromUtf8(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return ToGbk(path);
  }

  QString workingFolder;
};

TEST_F(ResearchFlow, UploadedModifiedApprovedByTheExchangeAndRemoved) {
  ScopedMessageRecorder boxes(MessageYes);
  LogIn("zuser", "zpass");
  ChooseInMenu("YJBGGL");
  ASSERT_TRUE(Until([&] { return Window("YJBGGL") != nullptr; }));
  auto* list = qobject_cast<TReportManagementForm*>(Window("YJBGGL"));
  ASSERT_NE(list, nullptr);
  Upload(list, "债市周报", File("week.txt", "weekly"));

  // Opened by a double-click: its details and its file, as uploaded.
  gridinput::DoubleClickCell(list->Grid, gridinput::FirstShownColumn(list->Grid), Row(list, "债市周报"));
  ASSERT_TRUE(Until([&] { return list->edt_title->Text() == "债市周报"; }));
  EXPECT_EQ(list->TeMemo_Content->Text(), "本周债市回顾。");
  ASSERT_EQ(list->XMLGrid_Attachment->ShownCount, 1);
  EXPECT_EQ(GetRootAttribute(list->XMLGrid_Attachment->RowRecord(list->XMLGrid_Attachment->FirstDataRow), "FileName", ""),
            "week.txt");
  const AnsiString no = GetRootAttribute(list->Grid->RowRecord(Row(list, "债市周报")), "No", "");

  // Modified: the new title in the list and in the details.
  EXPECT_TRUE(traderinput::Click(list->Button("btn_Modify")));
  ASSERT_TRUE(Until([&] { return Window("BGXZ") != nullptr; }));
  auto* modify = qobject_cast<TReportModifyForm*>(Window("BGXZ"));
  ASSERT_NE(modify, nullptr);
  EXPECT_EQ(modify->file_Title->Text(), "债市周报");
  traderinput::TypeInto(modify->file_Title, AnsiString("债市周报（修订）"));
  EXPECT_TRUE(traderinput::Click(modify->TeUp));
  ASSERT_TRUE(Until([&] { return Row(list, "债市周报（修订）") >= 0; }));
  gridinput::DoubleClickCell(list->Grid, gridinput::FirstShownColumn(list->Grid), Row(list, "债市周报（修订）"));
  ASSERT_TRUE(Until([&] { return list->edt_title->Text() == "债市周报（修订）"; }));

  // The exchange's staff of another firm approves it: the author may no longer remove it.
  const std::string staff = sim->OpenSession("muser");
  ASSERT_EQ(PostAs(*sim, staff, "", "4017" + BulletinNumber(no) + "~T10204~"), "0");
  EXPECT_TRUE(traderinput::Click(list->Button("TeBut_Search")));
  ASSERT_TRUE(Until([&] {
    const int r = Row(list, "债市周报（修订）");
    return r >= 0 && GetRootAttribute(list->Grid->RowRecord(r), "STATE", "") == "P";
  }));
  gridinput::ClickRow(list->Grid, Row(list, "债市周报（修订）"));
  boxes->Clear();
  EXPECT_TRUE(traderinput::Click(list->Button("btn_Delete")));
  ASSERT_FALSE(boxes->Boxes().empty());
  EXPECT_EQ(boxes->Boxes().back().text, "审核已通过,不能删除!");
  EXPECT_GE(Row(list, "债市周报（修订）"), 0);
  // ... nor can he by asking the exchange himself.
  EXPECT_EQ(PostAs(*sim, sim->OpenSession("zuser"), "", "4014" + BulletinNumber(no) + "~T10101~").substr(0, 3), "!!!");

  // A second report, removed by its author: gone from the list and from the exchange.
  Upload(list, "信用观察", File("credit.txt", "credit"));
  const AnsiString second = GetRootAttribute(list->Grid->RowRecord(Row(list, "信用观察")), "No", "");
  gridinput::ClickRow(list->Grid, Row(list, "信用观察"));
  EXPECT_TRUE(traderinput::Click(list->Button("btn_Delete")));
  ASSERT_TRUE(Until([&] { return Row(list, "信用观察") < 0; }));
  EXPECT_GE(Row(list, "债市周报（修订）"), 0);
  EXPECT_EQ(PostAs(*sim, staff, "", "4001" + BulletinNumber(second) + "~").substr(0, 3), "!!!");
}

// A report of firm 101 approved by the exchange's staff user of firm 102 in his own terminal:
// his list holds every firm's reports, 审核 passes it, and its author's list shows it approved.
TEST_F(ResearchFlow, TheStaffOfAnotherFirmApprovesAReportInHisList) {
  ScopedMessageRecorder boxes(MessageYes);
  TReportManagementForm* list = ListOf("zuser", "zpass");
  ASSERT_NE(list, nullptr);
  Upload(list, "债市周报", File("week.txt", "weekly"));
  EXPECT_EQ(Shown(list, "债市周报"), std::make_pair(AnsiString("101"), AnsiString("新增")));
  // Firm 102's reports are not his.
  EXPECT_LT(Row(list, "信用研究"), 0);

  list = ListOf("muser", "mpass");
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(Until([&] { return Row(list, "债市周报") >= 0; }));
  EXPECT_EQ(Shown(list, "债市周报"), std::make_pair(AnsiString("101"), AnsiString("新增")));
  EXPECT_EQ(Shown(list, "信用研究"), std::make_pair(AnsiString("102"), AnsiString("已发布")));
  gridinput::ClickRow(list->Grid, Row(list, "债市周报"));
  const AnsiString no = GetRootAttribute(list->Grid->RowRecord(Row(list, "债市周报")), "No", "");
  boxes->Clear();
  EXPECT_TRUE(traderinput::Click(list->Button("TeButton1")));
  ASSERT_TRUE(Until([&] { return Shown(list, "债市周报").second == "已发布"; }));
  std::vector<AnsiString> told;
  for (const auto& b : boxes->Boxes()) told.push_back(b.text);
  EXPECT_EQ(told, (std::vector<AnsiString>{"是否审核通过选中的研究报告?", "审核成功"}));
  // He asked for his own firm's list, approved the report as himself, and asked again.
  std::vector<AnsiString> asked;
  for (const auto& r : sim->TradersRequests())
    if (r.cmd.rfind("3038", 0) == 0 || r.msg.rfind("4017", 0) == 0) asked.push_back(r.cmd.empty() ? r.msg : r.cmd);
  EXPECT_EQ(asked, (std::vector<AnsiString>{"3038C101", "3038C101", "3038C102", "4017" + BulletinNumber(no) + "~T10204~",
                                            "3038C102"}));

  list = ListOf("zuser", "zpass");
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(Until([&] { return Shown(list, "债市周报") == std::make_pair(AnsiString("101"), AnsiString("已发布")); }));
  // ... and as approved, his own 删除 is refused.
  gridinput::ClickRow(list->Grid, Row(list, "债市周报"));
  boxes->Clear();
  EXPECT_TRUE(traderinput::Click(list->Button("btn_Delete")));
  ASSERT_FALSE(boxes->Boxes().empty());
  EXPECT_EQ(boxes->Boxes().back().text, "审核已通过,不能删除!");
}

// A user who approves no reports asks for his own firm's only: another firm's list is refused.
TEST_F(ResearchFlow, TheListOfAnotherFirmIsRefusedToAnAuthor) {
  EXPECT_EQ(QueryAs(*sim, sim->OpenSession("zuser"), "3038C102").substr(0, 3), "!!!");
  const AnsiString staff = QueryAs(*sim, sim->OpenSession("muser"), "3038C101");
  EXPECT_NE(staff.find("~他家报告~"), AnsiString::npos) << staff;
  EXPECT_NE(staff.find("~信用研究~"), AnsiString::npos) << staff;
}

}  // namespace
