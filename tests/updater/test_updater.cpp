// The updater derives the setup program from the terminal's path and starts it by absolute path,
// only when it is the whole download the terminal made.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "Frmupdate.h"

using namespace Qt::StringLiterals;

namespace {
QString lastStarted, lastTold;
bool Record(const QString& program) {
  lastStarted = program;
  return true;
}
void Hear(const QString& text) { lastTold = text; }
// The updater's own box, as the program shows it.
TellFn Told = nullptr;

class Updater : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    if (!Told) Told = Tell;
    StartProgram = Record;
    Tell = Hear;
    lastStarted.clear();
    lastTold.clear();
  }
  // A setup program of these bytes in the folder; its size and digest as the terminal hands them.
  QString Put(const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }
  static QString Md5(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
  }
  QTemporaryDir dir;
};

TEST_F(Updater, StartsSetupOfLowerCasedFileNameByAbsolutePath) {
  const QByteArray program = "NEWSETUP";
  const QString base = dir.path(), size = QString::number(program.size()), md5 = Md5(program);
  Put(u"setupzozu"_s, program);
  Put(u"setupbond.exe"_s, program);
  QDir(base).mkpath(u"My Terminal"_s);
  QFile::copy(dir.filePath(u"setupzozu"_s), dir.filePath(u"My Terminal/setupzozu"_s));
  const struct {
    QStringList args;
    QString expected;
  } cases[] = {
      {{base + u"/My Terminal/ZOZU"_s, {}, size, md5}, base + u"/My Terminal/setupzozu"_s},
      {{u"/opt/t/Zozu"_s, base, size, md5}, base + u"/setupzozu"_s},
      {{u"C:\\Program Files\\BOND.EXE"_s, base, size, md5.toUpper()}, base + u"/setupbond.exe"_s},
      {{u"/opt/t/Zozu"_s, base, size, {}}, base + u"/setupzozu"_s},  // no digest named
      {{u"/opt/t/Zozu"_s, base, {}, {}}, base + u"/setupzozu"_s},     // neither
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    lastStarted.clear();
    TTUpdateForm form(c.args);
    EXPECT_EQ(lastStarted, c.expected);
    EXPECT_EQ(form.Started, c.expected);
    EXPECT_TRUE(QDir::isAbsolutePath(lastStarted));
    EXPECT_TRUE(lastTold.isEmpty());
  }
}

// A program cut short, changed, empty or missing is never started: the trader is told.
TEST_F(Updater, StartsNoSetupProgramThatIsNotTheWholeDownload) {
  const QByteArray program = "NEWSETUP";
  const QString base = dir.path(), size = QString::number(program.size()), md5 = Md5(program);
  const struct {
    const char* what;
    QByteArray bytes;  // what lies in the folder; null: nothing
    QString size, digest;
  } cases[] = {
      {"cut short", "NEWSET", size, md5},
      {"cut short, no digest named", "NEWSET", size, {}},
      {"changed, same size", "OLDSETUP", size, md5},
      {"longer", "NEWSETUP!", size, {}},
      {"empty", QByteArray(""), {}, {}},
      {"missing", QByteArray(), size, md5},
      {"size not a number", program, u"8x"_s, md5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(dir.filePath(u"setupzozu"_s));
    if (!c.bytes.isNull()) Put(u"setupzozu"_s, c.bytes);
    lastStarted.clear();
    lastTold.clear();
    TTUpdateForm form({u"/opt/t/Zozu"_s, base, c.size, c.digest});
    EXPECT_TRUE(lastStarted.isEmpty());
    EXPECT_TRUE(form.Started.isEmpty());
    EXPECT_EQ(lastTold, QString::fromUtf16(kIncompleteSetup));
  }
}

TEST_F(Updater, WithoutArgumentLooksForSetupBesideItself) {
  TTUpdateForm form({});
  // none lies beside the test program: nothing is started, the trader is told
  EXPECT_TRUE(lastStarted.isEmpty());
  EXPECT_EQ(lastTold, QString::fromUtf16(kIncompleteSetup));
}

TEST_F(Updater, BareFileNameGoesBesideItself) {
  const QString beside = QCoreApplication::applicationDirPath() + u"/setupzozu"_s;
  ASSERT_FALSE(QFile::exists(beside));
  {
    QFile f(beside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("X");
  }
  TTUpdateForm form({u"Zozu"_s, {}, u"1"_s});
  QFile::remove(beside);
  EXPECT_EQ(lastStarted, beside);
}

// A setup program that does not start is said in the updater's own box, which the trader
// answers with its one button, 确定; the updater ends all the same.
TEST_F(Updater, ASetupProgramThatDoesNotStartIsSaidInABox) {
  const QByteArray program = "NEWSETUP";
  Put(u"setupzozu"_s, program);
  StartProgram = [](const QString& p) {
    lastStarted = p;
    return false;
  };
  Tell = Told;  // the real box
  QString shown, caption;
  QStringList buttons;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    shown = box->text();
    caption = box->windowTitle();
    for (QAbstractButton* b : box->buttons()) buttons << b->text();
    QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
  });
  answer.start(10);
  TTUpdateForm form({u"/opt/t/Zozu"_s, dir.path(), QString::number(program.size()), Md5(program)});
  answer.stop();
  EXPECT_EQ(lastStarted, dir.filePath(u"setupzozu"_s));
  EXPECT_TRUE(form.Started.isEmpty());
  EXPECT_EQ(shown, QString::fromUtf16(kSetupNotStarted) + QDir::toNativeSeparators(dir.filePath(u"setupzozu"_s)));
  EXPECT_EQ(caption, u"客户端更新程序"_s);
  EXPECT_EQ(buttons, QStringList{u"确定"_s});
}

}  // namespace
