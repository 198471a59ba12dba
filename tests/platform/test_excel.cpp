// The LibreOffice back end of the spreadsheet program: a template made here is filled and
// printed to a PDF that holds the filled texts.
#include "excel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QByteArray Hash(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

bool RunProgram(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForStarted(-1) || !p.waitForFinished(-1)) return false;
  if (output) *output = p.readAllStandardOutput();
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

TEST(ExcelLibreOffice, FillsATemplateAndPrintsItToPdf) {
  const QString soffice = u"/usr/bin/soffice"_s;
  if (!QFileInfo(soffice).isExecutable()) GTEST_SKIP() << "LibreOffice is not installed at /usr/bin/soffice";
  if (!QFileInfo(u"/usr/bin/pdftotext"_s).isExecutable()) GTEST_SKIP() << "pdftotext is not installed";
  int argc = 1;
  char name[] = "platform_tests";
  char* argv[] = {name, nullptr};
  std::unique_ptr<QCoreApplication> app;
  if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The template: three rows of three columns, saved as .xls.
  const QString csv = dir.filePath(u"cjd.csv"_s);
  {
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Title,KEEPME,Third\nDealDate,OLDVALUE,x\nBuyer,,Seller\n");
  }
  ASSERT_TRUE(RunProgram(soffice, {u"-env:UserInstallation=file://"_s + dir.filePath(u"profile"_s),
                                   u"--headless"_s, u"--convert-to"_s, u"xls"_s, u"--outdir"_s, dir.path(), csv}));
  const QString xls = dir.filePath(u"cjd.xls"_s);
  ASSERT_TRUE(QFileInfo(xls).isFile());
  const QByteArray before = Hash(xls);

  excel::LibreOfficeApplication::Options options;
  options.workRoot = dir.path();
  options.usePrinter = false;
  // The spreadsheet program's first start builds its profile: on a loaded machine that alone
  // has taken over the two minutes a trader's print waits.
  options.timeoutMs = 400000;
  options.keepFolder = dir.filePath(u"数据/data"_s);  // made by the print
  // named by the day and time the terminal's clock gives, not the machine's
  options.now = [] { return QDateTime(QDate(2026, 12, 21), QTime(16, 9, 5)); };
  excel::LibreOfficeApplication excel(options);
  excel.Open(QFile::encodeName(xls).toStdString());
  struct Case {
    int row, column;
    QString text;
  } cases[] = {
      {2, 2, u"2024年1月2日"_s},  // an existing cell with a value
      {3, 2, u"EMPTYCELL"_s},     // an existing empty cell
      {3, 7, u"甲方名称"_s},      // inside the run of repeated cells after the last column
      {9, 8, u"NINEH"_s},         // inside the run of repeated rows after the last row
      {12, 11, u"TWELVEK"_s},
  };
  for (const Case& c : cases) excel.SetCell(c.row, c.column, c.text);
  excel.PrintOut();
  const QString pdf = excel.PdfPath();
  EXPECT_EQ(QFile::decodeName(QByteArray::fromStdString(excel.KeptFile())), pdf);
  excel.PrintOut();  // a second print in the same second gets a file of its own
  const QString second = excel.PdfPath();
  excel.Close();
  excel.Quit();

  // Kept in the keep folder under the template's name; the work folders are gone.
  EXPECT_EQ(QFileInfo(pdf).absolutePath(), QFileInfo(options.keepFolder).absoluteFilePath());
  EXPECT_EQ(QFileInfo(pdf).fileName(), u"cjd-20261221-160905.pdf"_s);
  EXPECT_EQ(QFileInfo(second).fileName(), u"cjd-20261221-160905-2.pdf"_s);
  EXPECT_TRUE(QFileInfo(second).isFile());
  EXPECT_TRUE(QDir(dir.path()).entryList({u"excel-*"_s}, QDir::Dirs).isEmpty());
  ASSERT_TRUE(QFileInfo(pdf).isFile());
  QByteArray text;
  ASSERT_TRUE(RunProgram(u"/usr/bin/pdftotext"_s, {u"-layout"_s, pdf, u"-"_s}, &text));
  const QString printed = QString::fromUtf8(text);
  for (const Case& c : cases) EXPECT_TRUE(printed.contains(c.text)) << c.text.toStdString() << "\n" << text.toStdString();
  EXPECT_TRUE(printed.contains(u"KEEPME"_s));
  EXPECT_TRUE(printed.contains(u"Seller"_s));
  EXPECT_FALSE(printed.contains(u"OLDVALUE"_s));
  EXPECT_EQ(Hash(xls), before) << "the template on disk is left as it was";
}

}  // namespace
