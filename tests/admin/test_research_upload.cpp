// The research report upload and modification windows, opened from the report list of the
// logged-in terminal's menu: the attachment chooser, the size rules by the trading state, the
// attachment fields of each send, the hand-over from the report list and the removal of a server
// attachment. Every attachment is chosen in the terminal's own open dialog.
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include "grid_input.h"
#include "BulletinRequests.h"
#include "Controls.h"
#include "Frmreportmanagement.h"
#include "Frmreportmodify.h"
#include "Frmupload.h"
#include "TextFields.h"
#include "TradingState.h"
#include "OpenWindow.h"
#include "admin_terminal.h"
#include "codec.h"
#include "file_dialog.h"
#include "trader_input.h"

using namespace Qt::StringLiterals;

namespace {

class ResearchUpload : public AdminTerminalTest {
 protected:
  const char* User() const override { return "zuser"; }  // 新增 is an author's
  void SetUp() override {
    TradingStatusSource() = [this] { return status; };
    AdminTerminalTest::SetUp();
    (*boxes)->SetAnswer(MessageYes);
    TradingStatusSource() = [this] { return status; };
    // The chooser opens in the working folder, which holds the files to attach.
    workingFolder = QDir::currentPath();
    QDir::setCurrent(dir.path());
    filedialog::StartIn(dir.path());
  }
  void TearDown() override {
    QDir::setCurrent(workingFolder);
    AdminTerminalTest::TearDown();
    TradingStatusSource() = {};
  }
  static bool Choose(QAbstractButton* add, const AnsiString& path) { return filedialog::Choose(add, path); }
  TReportManagementForm& Reports() {
    auto* list = Open<TReportManagementForm>("YJBGGL");
    EXPECT_NE(list, nullptr);
    return *list;
  }
  AnsiString File(const char* name, long long size) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(static_cast<int>(size), 'x'));
    return ToGbk(path);
  }
  std::vector<exsim::Request> Sent(const char* servlet) {
    std::vector<exsim::Request> out;
    for (const auto& r : sim->TradersRequests())
      if (r.path.find(servlet) != std::string::npos) out.push_back(r);
    return out;
  }
  static AnsiString Decoded(const exsim::Request& r, const std::string& field) {
    const std::string* v = r.Field(field);
    return v ? AnsiString(exsim::Base64Decode(*v).value_or("?")) : AnsiString("<none>");
  }
  template <class Form>
  void Fill(Form& f) {
    traderinput::TypeInto(f.file_Title, AnsiString("  年度报告 "));
    traderinput::TypeInto(f.edt_Author, AnsiString("研究所"));
    traderinput::TypeInto(f.file_Content, AnsiString("正文"));
  }

  QTemporaryDir dir;
  AnsiString status = "系统已开盘";
  QString workingFolder;
};

// The chooser lists the text and PDF files of the folder it shows under its one filter, and a
// file clicked in it and opened is attached; in the modification window as in the upload.
TEST_F(ResearchUpload, TheChooserListsTheTextAndPdfFilesAndAttachesTheOneClicked) {
  File("a.txt", 10), File("b.pdf", 20), File("c.doc", 30);
  struct Window {
    const char* key;
    std::function<QAbstractButton*(QWidget*)> add;
    std::function<std::vector<AnsiString>(QWidget*)> attached;
  } windows[] = {
      {"XXSZ1", [](QWidget* w) { return static_cast<QAbstractButton*>(qobject_cast<TUploadForm*>(w)->TeButton2); },
       [](QWidget* w) {
         std::vector<AnsiString> out;
         QListWidget* names = qobject_cast<TUploadForm*>(w)->attachment_Name;
         for (int i = 0; i < names->count(); ++i) out.push_back(ToGbk(names->item(i)->text()));
         return out;
       }},
      {"BGXZ", [](QWidget* w) { return static_cast<QAbstractButton*>(qobject_cast<TReportModifyForm*>(w)->TeNewAttach); },
       [](QWidget* w) {
         TXMLGrid* grid = qobject_cast<TReportModifyForm*>(w)->XMLGrid_Attachment;
         std::vector<AnsiString> out;
         for (int r = grid->FirstDataRow; r < grid->RowCount(); ++r)
           if (GetRootAttribute(grid->RowRecord(r), "No", "").empty())
             out.push_back(GetRootAttribute(grid->RowRecord(r), "FileName", ""));
         return out;
       }},
  };
  TReportManagementForm& reports = Reports();
  for (const Window& window : windows) {
    SCOPED_TRACE(window.key);
    if (std::string(window.key) == "XXSZ1") {
      ASSERT_TRUE(traderinput::Click(reports.Button("btn_New")));
    } else {
      ASSERT_TRUE(gridinput::ClickKey(reports.Grid, "19"));  // the own report without attachments
      ASSERT_TRUE(traderinput::Click(reports.Button("btn_Modify")));
    }
    QWidget* w = nullptr;
    ASSERT_TRUE(Until([&] { return (w = WindowManager->GetWindow(window.key)) != nullptr; }));
    QStringList listed;
    QString filter;
    WhenModal chooser([&](QWidget* m) {
      auto* d = qobject_cast<QFileDialog*>(m);
      filedialog::WaitListed(d, {u"a.txt"_s, u"b.pdf"_s});
      listed = filedialog::Listed(d);
      filter = d->findChild<QComboBox*>(u"fileTypeCombo"_s)->currentText();
      filedialog::Pick(d, u"b.pdf"_s);
    }, [](QWidget* m) { return qobject_cast<QFileDialog*>(m) != nullptr; });
    ASSERT_TRUE(traderinput::Click(window.add(w)));
    ASSERT_TRUE(chooser.Seen());
    listed.sort();
    EXPECT_EQ(listed, (QStringList{u"a.txt"_s, u"b.pdf"_s}));
    EXPECT_EQ(filter, u"*.txt;*.pdf"_s);
    EXPECT_EQ(window.attached(w), std::vector<AnsiString>{ToGbk(dir.filePath(u"b.pdf"_s))});
    w->close();
  }
}

// 删除附件 removes the entry chosen and nothing more: a second press without a new choice is
// refused, the other entry stays and is sent.
TEST_F(ResearchUpload, RemovingAnAttachmentTwiceRemovesOnlyWhatWasChosen) {
  TReportManagementForm& reports = Reports();
  ASSERT_TRUE(traderinput::Click(reports.Button("btn_New")));
  auto* f = qobject_cast<TUploadForm*>(WindowManager->GetWindow("XXSZ1"));
  ASSERT_NE(f, nullptr);
  Fill(*f);
  const AnsiString first = File("first.txt", 100), second = File("second.txt", 200);
  for (const AnsiString& path : {first, second}) ASSERT_TRUE(Choose(f->TeButton2, path));
  QListWidget* names = f->attachment_Name;
  QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(names->item(0)).center());
  (*boxes)->Clear();
  EXPECT_TRUE(traderinput::Click(f->TeButton1));  // 删除附件: the first
  EXPECT_TRUE(traderinput::Click(f->TeButton1));  // again, nothing chosen
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"请选择要删除的附件！"});
  ASSERT_EQ(names->count(), 1);
  EXPECT_EQ(ToGbk(names->item(0)->text()), second);
  EXPECT_TRUE(traderinput::Click(f->TeButton3));  // 上传
  ASSERT_EQ(Sent("BulletinPubServlet").size(), 1u);
  const exsim::Request r = Sent("BulletinPubServlet").back();
  EXPECT_EQ(GetNthField(r.msg, "~", 11), "1");
  EXPECT_EQ(Decoded(r, "filename0"), "second.txt");
}

TEST_F(ResearchUpload, SizeRulesFollowTheTradingStateAtCreation) {
  struct Case {
    AnsiString status;
    std::vector<long long> sizes;
    const char* refusal;  // after "附件" + the refused path
  } cases[] = {{"系统已开盘", {102399}, nullptr},
               {"系统已开盘", {102400}, "长度不能超过100k!"},
               {"系统已开盘", {102399, 102399}, nullptr},
               {"闭市", {5242879}, nullptr},
               {"闭市", {5242880}, "长度不能超过5M!"}};
  TReportManagementForm& list = Reports();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status + " " + std::to_string(c.sizes.back()));
    status = c.status;
    ASSERT_TRUE(traderinput::Click(list.Button("btn_New")));
    QPointer<TUploadForm> f = qobject_cast<TUploadForm*>(WindowManager->GetWindow("XXSZ1"));
    ASSERT_NE(f, nullptr);
    status = "系统已开盘";  // a later change of state does not move the limits
    Fill(*f);
    std::vector<AnsiString> paths;
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      paths.push_back(File(("f" + std::to_string(i) + ".txt").c_str(), c.sizes[i]));
      EXPECT_TRUE(Choose(f->TeButton2, paths.back()));  // 新增附件
    }
    (*boxes)->Clear();
    const size_t before = Sent("BulletinPubServlet").size();
    EXPECT_TRUE(traderinput::Click(f->TeButton3));  // 上传
    if (c.refusal) {
      EXPECT_EQ(Texts(), std::vector<AnsiString>{"附件" + paths.back() + c.refusal});
      EXPECT_EQ(Sent("BulletinPubServlet").size(), before);
      EXPECT_TRUE(f->TeButton3->isEnabled());
      f->close();
      ASSERT_TRUE(Until([&] { return !WindowManager->GetWindow("XXSZ1"); }));
      continue;
    }
    ASSERT_EQ(Sent("BulletinPubServlet").size(), before + 1);
    const exsim::Request r = Sent("BulletinPubServlet").back();
    EXPECT_EQ(GetNthField(r.msg, "~", 11), std::to_string(c.sizes.size()));
    EXPECT_EQ(Decoded(r, "filename" + std::to_string(c.sizes.size() - 1)), "f" + std::to_string(c.sizes.size() - 1) + ".txt");
    EXPECT_EQ(Texts(), std::vector<AnsiString>{"上传成功!"});
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
  }
}

TEST_F(ResearchUpload, EachSendCarriesOnlyItsOwnFilesAndTheListReloads) {
  TReportManagementForm& reports = Reports();
  EXPECT_TRUE(traderinput::Click(reports.Button("btn_New")));
  auto* f = qobject_cast<TUploadForm*>(WindowManager->GetWindow("XXSZ1"));
  ASSERT_NE(f, nullptr);
  Fill(*f);
  const AnsiString a = File("a.txt", 1000), b = File("b.pdf", 2000), c = File("c.txt", 10);
  for (const AnsiString& path : {a, b, c}) EXPECT_TRUE(Choose(f->TeButton2, path));  // 新增附件
  EXPECT_EQ(f->attachment_Name->count(), 2);
  EXPECT_EQ(Texts().back(), "附件数不能超过2个!");
  // The second file is gone before the send: nothing goes out.
  QFile::remove(FromGbk(b));
  EXPECT_TRUE(traderinput::Click(f->TeButton3));  // 上传
  EXPECT_EQ(Texts().back(), "文件" + b + "不存在！");
  EXPECT_TRUE(Sent("BulletinPubServlet").empty());
  {
    QListWidget* names = f->attachment_Name;
    QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(names->item(1)).center());
    ASSERT_EQ(names->currentRow(), 1);
  }
  EXPECT_TRUE(traderinput::Click(f->TeButton1));  // 删除附件
  EXPECT_TRUE(traderinput::Click(f->TeButton3));  // 上传
  ASSERT_EQ(Sent("BulletinPubServlet").size(), 1u);
  const exsim::Request r = Sent("BulletinPubServlet").back();
  const AnsiString day = GetNthField(r.msg, "~", 8);
  EXPECT_EQ(r.msg, me->id + "~C~年度报告~研究所~~~~" + day + "~~正文~1");
  EXPECT_EQ(day.size(), 8u);
  EXPECT_EQ(Decoded(r, "filename0"), "a.txt");
  EXPECT_EQ(r.Field("filename1"), nullptr);
  EXPECT_EQ(r.Field("attachment1"), nullptr);
  // The list under "YJBGGL" reloads after the queued refresh and shows the new report.
  const size_t listed = sim->RequestsOf("3038C" + me->participant).size();
  ASSERT_TRUE(Until([&] { return sim->RequestsOf("3038C" + me->participant).size() > listed; }));
  gridinput::ClickKey(reports.Grid, "21");  // one above the highest No of the reports and the history
  EXPECT_EQ(GetRootAttribute(reports.SelectedRecord(), "TITLE", ""), "年度报告");
}

TEST_F(ResearchUpload, ModificationRefillsRemovesAtOnceAndSendsLocalFilesOnly) {
  Start("muser");
  (*boxes)->SetAnswer(MessageYes);
  TReportManagementForm& reports = Reports();
  // Two hand-overs: the second report's fields and number replace the first's.
  for (const char* no : {"12", "13"}) {
    gridinput::ClickKey(reports.Grid, no);
    EXPECT_TRUE(traderinput::Click(reports.Button("btn_Modify")));
  }
  auto* f = qobject_cast<TReportModifyForm*>(WindowManager->GetWindow("BGXZ"));
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(Sent("BulletinServlet").back().msg, "400112~");
  EXPECT_EQ(f->file_Title->Text(), "利率展望");
  ASSERT_FALSE(f->XMLGrid_Attachment->IsEmpty());
  // Removing the server's attachment No 1 of report No 13 names item 12, index 0, at once.
  gridinput::ClickRow(f->XMLGrid_Attachment, 1);
  (*boxes)->Clear();
  EXPECT_TRUE(traderinput::Click(f->TeDelAttach));
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"确定删除附件1吗？"});
  EXPECT_EQ(Sent("BulletinServlet").back().msg, "401512~" + me->id + "~0~");
  EXPECT_TRUE(f->XMLGrid_Attachment->IsEmpty());
  // A local file, then a send: twelve fields, one attachment pair.
  EXPECT_TRUE(Choose(f->TeNewAttach, File("local.txt", 80000)));
  EXPECT_TRUE(Choose(f->TeNewAttach, File("second.txt", 80000)));
  EXPECT_TRUE(traderinput::Click(f->TeUp));
  ASSERT_FALSE(Sent("BulletinModifyServlet").empty()) << (Texts().empty() ? AnsiString() : Texts().back());
  const exsim::Request r = Sent("BulletinModifyServlet").back();
  EXPECT_EQ(GetNthField(r.msg, "~", 1), "12");
  EXPECT_EQ(GetNthField(r.msg, "~", 2), me->id);
  EXPECT_EQ(GetNthField(r.msg, "~", 12), "2");
  EXPECT_EQ(Decoded(r, "filename0"), "local.txt");
  EXPECT_EQ(Decoded(r, "filename1"), "second.txt");
  EXPECT_EQ(Texts().back(), "修改成功!");
}

}  // namespace
