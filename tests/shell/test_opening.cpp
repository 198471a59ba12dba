// Opening what the terminal wrote, an export or a bulletin's attachment, in the desktop's program
// for it: when no program opens it (the desktop's opener reports the failure), the trader is told
// so, with the file's name. The desktop's opener here is a script of the test's on PATH.
#include <QAction>
#include <QFile>

#include <cstdlib>

#include "BulletinRequests.h"
#include "Messages.h"
#include "PagedQueryForm.h"
#include "PresetDialog.h"
#include "WindowManager.h"
#include "terminal_fixture.h"
#include "trader_input.h"

namespace {

class Opening : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    bin = dir.path() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    path = qgetenv("PATH");
    qputenv("PATH", (bin + QStringLiteral(":")).toUtf8() + path);
  }
  void TearDown() override {
    qputenv("PATH", path);
    TerminalTest::TearDown();
  }
  // The desktop's opener: notes the file it was given beside it, then exits with code.
  void Opener(int code) {
    QFile script(bin + QStringLiteral("/xdg-open"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ntouch \"$1.opened\"\nexit " + QByteArray::number(code) + "\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  static bool Opened(const AnsiString& file) { return QFile::exists(FromGbk(file) + QStringLiteral(".opened")); }
  // 日初持仓明细查询 from the menu, queried and exported into file.
  void Export(const AnsiString& file) {
    ASSERT_TRUE(ChooseInMenu("CCMXCX"));
    ASSERT_TRUE(Until([] { return WindowManager && WindowManager->GetWindow("CCMXCX"); }));
    auto* w = qobject_cast<TPagedQueryForm*>(WindowManager->GetWindow("CCMXCX"));
    ASSERT_NE(w, nullptr);
    auto* dialog = new PresetDialog;
    dialog->answer = file;
    w->SaveDialog1.reset(dialog);
    EXPECT_TRUE(traderinput::Click(w->QueryButton));
    EXPECT_TRUE(traderinput::Click(w->BtnExport));
  }
  QString bin;
  QByteArray path;
};

TEST_F(Opening, AnExportOrAnAttachmentThatNoProgramOpensIsSaid) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  const AnsiString folder = ToGbk(dir.path());
  auto notOpened = [&](const AnsiString& file) {
    for (const auto& b : boxes->Boxes())
      if (b.text.rfind("无法打开文件：", 0) == 0 && b.text.find(file) != AnsiString::npos) return true;
    return false;
  };
  // A program takes the export: only the export's own message.
  Opener(0);
  Export(folder + "/taken.csv");
  ASSERT_TRUE(Until([&] { return Opened(folder + "/taken.csv"); }));
  // None takes the next one: said with its name.
  Opener(3);
  Export(folder + "/refused.csv");
  ASSERT_TRUE(Until([&] { return notOpened(folder + "/refused.csv"); }));
  // An attachment of a bulletin, shown from the viewer's folder.
  OpenAttachmentData(nullptr, QByteArray("notice").toBase64().toStdString(), "notice.txt");
  ASSERT_TRUE(Until([&] { return notOpened("notice.txt"); }));
  EXPECT_FALSE(notOpened("taken.csv"));
  int said = 0;
  for (const auto& b : boxes->Boxes()) said += b.text.rfind("无法打开文件：", 0) == 0;
  EXPECT_EQ(said, 2);
}

}  // namespace
