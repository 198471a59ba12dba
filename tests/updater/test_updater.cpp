// The updater derives the setup program from the terminal's path and starts it by absolute path.
#include <gtest/gtest.h>

#include <QDir>

#include "Frmupdate.h"

namespace {
QString lastStarted;
bool Record(const QString& program) {
  lastStarted = program;
  return true;
}

struct Case {
  QStringList args;
  QString expected;
};

TEST(Updater, StartsSetupOfLowerCasedFileNameByAbsolutePath) {
  StartProgram = Record;
  const Case cases[] = {
      {{"/opt/My Terminal/ZOZU"}, "/opt/My Terminal/setupzozu"},
      {{"/opt/t/Zozu", "/home/u/base"}, "/home/u/base/setupzozu"},
      {{"C:\\Program Files\\BOND.EXE", "/base"}, "/base/setupbond.exe"},
      {{"/opt/t/Zozu", "/base", "ignored"}, "/base/setupzozu"},
  };
  for (const Case& c : cases) {
    lastStarted.clear();
    TTUpdateForm form(c.args);
    EXPECT_EQ(lastStarted, c.expected) << c.args.join(u' ').toStdString();
    EXPECT_TRUE(QDir::isAbsolutePath(lastStarted));
  }
}

TEST(Updater, WithoutArgumentStartsSetupBesideItself) {
  StartProgram = Record;
  TTUpdateForm form({});
  EXPECT_TRUE(lastStarted.endsWith(u"/setup"));
  EXPECT_TRUE(QDir::isAbsolutePath(lastStarted));
}

TEST(Updater, BareFileNameGoesBesideItself) {
  StartProgram = Record;
  TTUpdateForm form({u"Zozu"_qs});
  EXPECT_TRUE(lastStarted.endsWith(u"/setupzozu"));
  EXPECT_TRUE(QDir::isAbsolutePath(lastStarted));
}
}  // namespace
