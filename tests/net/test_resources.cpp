/*
 * Checks how stylesheet texts and pictures are loaded from a resource folder and what callers get
 * when some are missing. Building a TGlobalRes fills the two texts that XmlRebuilderByChildren and
 * XmlRebuilderByAttribute return; these are shared by the whole program, so a test builds its own
 * TGlobalRes before it reads them. The message recorder is created ahead of it, because an error
 * box would be shown during that construction. ReadTextResource is also tested directly, for its
 * line ends and its failures.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "Exceptions.h"
#include "GlobalRes.h"
#include "Messages.h"

using namespace Qt::StringLiterals;

namespace {

// The file is flushed and closed when the QFile goes out of scope, so a reader called next sees
// all its bytes. A failed ASSERT leaves only this helper, not the calling test.
void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST(GlobalRes, ReadsBothStylesheetsFromTheBuiltInLibrary) {
  ScopedMessageRecorder boxes;
  TGlobalRes res;
  EXPECT_TRUE(boxes->Boxes().empty());
  for (const AnsiString* text : {&XmlRebuilderByChildren(), &XmlRebuilderByAttribute()}) {
    ASSERT_FALSE(text->empty());
    EXPECT_NE(text->find("xsl:for-each id=\"1\""), AnsiString::npos);
    EXPECT_EQ(text->substr(text->size() - 2), "\r\n");
    // every LF belongs to a CR LF
    for (size_t i = text->find('\n'); i != AnsiString::npos; i = text->find('\n', i + 1)) ASSERT_EQ((*text)[i - 1], '\r');
  }
}

TEST(GlobalRes, PicturesAreInTheLibrary) {
  for (const char* name : {"sort_desc", "sort_asc", "indicator"}) {
    QImage picture(TresselModule() + u"/bmp/"_s + QString::fromLatin1(name));
    EXPECT_FALSE(picture.isNull()) << name;
  }
}

// A folder that doesn't exist at all is passed over without a box; a folder that exists but lacks
// a text is reported, as the next two tests show.
TEST(GlobalRes, WithoutTheLibraryStartsSilentlyWithEmptyTexts) {
  QTemporaryDir dir;
  ScopedMessageRecorder boxes;
  TGlobalRes res(dir.path() + u"/absent"_s);
  EXPECT_TRUE(boxes->Boxes().empty());
  EXPECT_TRUE(XmlRebuilderByChildren().empty());
  EXPECT_TRUE(XmlRebuilderByAttribute().empty());
}

// The second text is there and still stays empty: loading stops at the first failure.
TEST(GlobalRes, AMissingFirstTextShowsTheErrorOnceAndLeavesBothEmpty) {
  QTemporaryDir dir;
  Write(dir.path() + u"/xsl/xmlRebuilderByAttribute"_s, "<a/>");
  ScopedMessageRecorder boxes;
  TGlobalRes res(dir.path());
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].text, "load Tressel.dll error!");
  EXPECT_EQ(boxes->Boxes()[0].caption, "error");
  EXPECT_EQ(boxes->Boxes()[0].kind, MessageKind::Plain);
  EXPECT_EQ(boxes->Boxes()[0].owner, nullptr);
  EXPECT_TRUE(XmlRebuilderByChildren().empty());
  EXPECT_TRUE(XmlRebuilderByAttribute().empty());
}

TEST(GlobalRes, AMissingSecondTextKeepsTheFirst) {
  QTemporaryDir dir;
  Write(dir.path() + u"/xsl/xmlRebuilderByChildren"_s, "<a/>");
  ScopedMessageRecorder boxes;
  TGlobalRes res(dir.path());
  EXPECT_EQ(boxes->Boxes().size(), 1u);
  // The stored "<a/>" has no line end; reading adds the CR LF.
  EXPECT_EQ(XmlRebuilderByChildren(), "<a/>\r\n");
  EXPECT_TRUE(XmlRebuilderByAttribute().empty());
}

struct LineCase {
  QByteArray stored;
  AnsiString read;
};

class TextResourceLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(TextResourceLines, AreHeldWithCrLf) {
  QTemporaryDir dir;
  Write(dir.path() + u"/xsl/t"_s, GetParam().stored);
  EXPECT_EQ(ReadTextResource(dir.path(), "t", "xsl"), GetParam().read);
}

// LF, CR LF and a lone CR each end a line, a blank line is kept, and an unfinished last line gets
// its CR LF. An empty file stays empty instead of becoming one blank line, and bytes above 0x7F
// pass through unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, TextResourceLines,
                         ::testing::Values(LineCase{"a\nb\n", "a\r\nb\r\n"}, LineCase{"a\r\nb", "a\r\nb\r\n"},
                                           LineCase{"a\rb", "a\r\nb\r\n"}, LineCase{"a\n\nb", "a\r\n\r\nb\r\n"},
                                           LineCase{"", ""}, LineCase{"\xD6\xD0", "\xD6\xD0\r\n"}));

// No module gives an empty text, whereas a missing resource in an existing module raises.
TEST(GlobalRes, ReadTextResourceWithoutModuleIsEmpty) { EXPECT_EQ(ReadTextResource(QString(), "t", "xsl"), ""); }

}  // namespace

namespace {
TEST(GlobalRes, AMissingResourceRaises) { EXPECT_THROW(ReadTextResource(TresselModule(), "nosuch", "xsl"), AppException); }
}  // namespace
