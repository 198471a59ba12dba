// A research report's life in the author's logged-in terminal against one exchange: uploaded
// with a file, opened, modified, approved by the exchange's staff of another firm (after which
// the author can change it no more), and a second report removed.
#include <QAction>
#include <QApplication>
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
#include "grid_input.h"
#include "post_as.h"
#include "terminal_fixture.h"

namespace {

class ResearchFlow : public TerminalTest {
 protected:
  void TearDown() override {
    Attachments() = AttachmentServices{};
    TerminalTest::TearDown();
  }
  QWidget* Window(const char* key) { return WindowManager ? WindowManager->GetWindow(key) : nullptr; }
  // 新增, the form filled with one file, 上传: the list shows the report.
  void Upload(TReportManagementForm* list, const AnsiString& title, const AnsiString& file) {
    list->Button("btn_New")->click();
    ASSERT_TRUE(Until([&] { return Window("XXSZ1") != nullptr; }));
    auto* up = qobject_cast<TUploadForm*>(Window("XXSZ1"));
    ASSERT_NE(up, nullptr);
    up->file_Title->SetText(title);
    up->edt_Author->SetText("研究所");
    up->file_Content->SetText("本周债市回顾。");
    Attachments().chooseFile = [file](QWidget*, bool) { return file; };
    up->TeButton2->click();
    up->TeButton3->click();
    ASSERT_TRUE(Until([&] { return Window("XXSZ1") == nullptr && Row(list, title) >= 0; })) << title;
  }
  static int Row(TReportManagementForm* list, const AnsiString& title) {
    return list->Grid->IsEmpty() ? -1 : gridinput::RowOfField(list->Grid, "TITLE", title);
  }
  AnsiString File(const char* name, const QByteArray& bytes) {
    const QString path = dir.path() + "/" + QString::fromUtf8(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return ToGbk(path);
  }
};

TEST_F(ResearchFlow, UploadedModifiedApprovedByTheExchangeAndRemoved) {
  ScopedMessageRecorder boxes(MessageYes);
  LogIn("zuser", "zpass");
  form->GetMenuByKey("YJBGGL")->trigger();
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
  list->Button("btn_Modify")->click();
  ASSERT_TRUE(Until([&] { return Window("BGXZ") != nullptr; }));
  auto* modify = qobject_cast<TReportModifyForm*>(Window("BGXZ"));
  ASSERT_NE(modify, nullptr);
  EXPECT_EQ(modify->file_Title->Text(), "债市周报");
  modify->file_Title->SetText("债市周报（修订）");
  modify->TeUp->click();
  ASSERT_TRUE(Until([&] { return Row(list, "债市周报（修订）") >= 0; }));
  gridinput::DoubleClickCell(list->Grid, gridinput::FirstShownColumn(list->Grid), Row(list, "债市周报（修订）"));
  ASSERT_TRUE(Until([&] { return list->edt_title->Text() == "债市周报（修订）"; }));

  // The exchange's staff of another firm approves it: the author may no longer remove it.
  const std::string staff = sim->OpenSession("muser");
  ASSERT_EQ(PostAs(*sim, staff, "", "4017" + BulletinNumber(no) + "~T10204~"), "0");
  list->Button("TeBut_Search")->click();
  ASSERT_TRUE(Until([&] {
    const int r = Row(list, "债市周报（修订）");
    return r >= 0 && GetRootAttribute(list->Grid->RowRecord(r), "STATE", "") == "P";
  }));
  gridinput::ClickRow(list->Grid, Row(list, "债市周报（修订）"));
  boxes->Clear();
  list->Button("btn_Delete")->click();
  ASSERT_FALSE(boxes->Boxes().empty());
  EXPECT_EQ(boxes->Boxes().back().text, "审核已通过,不能删除!");
  EXPECT_GE(Row(list, "债市周报（修订）"), 0);
  // ... nor can he by asking the exchange himself.
  EXPECT_EQ(PostAs(*sim, sim->OpenSession("zuser"), "", "4014" + BulletinNumber(no) + "~T10101~").substr(0, 3), "!!!");

  // A second report, removed by its author: gone from the list and from the exchange.
  Upload(list, "信用观察", File("credit.txt", "credit"));
  const AnsiString second = GetRootAttribute(list->Grid->RowRecord(Row(list, "信用观察")), "No", "");
  gridinput::ClickRow(list->Grid, Row(list, "信用观察"));
  list->Button("btn_Delete")->click();
  ASSERT_TRUE(Until([&] { return Row(list, "信用观察") < 0; }));
  EXPECT_GE(Row(list, "债市周报（修订）"), 0);
  EXPECT_EQ(PostAs(*sim, staff, "", "4001" + BulletinNumber(second) + "~").substr(0, 3), "!!!");
}

}  // namespace
