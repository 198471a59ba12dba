// Drawing and cell input of TXMLGrid, offscreen: the grid is rendered into an image and its
// pixels read; the mouse and keys go through the inner grid's widgets.
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPicture>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "XmlGbk.h"
#include "gbk.h"
#include "XmlDom.h"
#include "DeskFont.h"
#include "CellTexts.h"
#include "XmlGrid.h"
#include "wait.h"

namespace {

AnsiString DrawnRec(const char* no, const char* a, const char* b) {
  return AnsiString("<Record A=\"") + a + "\" B=\"" + b + "\" NO=\"" + no + "\"/>";
}

class DrawTest : public ::testing::Test {
 protected:
  void Make(const char* meta) {
    grid = std::make_unique<TXMLGrid>();
    grid->LoadDefinition(meta);
    grid->resize(500, 260);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
  }
  void Load(std::initializer_list<AnsiString> records) {
    AnsiString text = "<Root>";
    for (const AnsiString& r : records) text += r;
    grid->AppendRecords(text + "</Root>", false);
    grid->SortByColumn(-1, false);
  }
  QImage Shot() { return grid->grab().toImage(); }
  // A pixel of the cell away from its text (texts in these tests are short and left-aligned).
  static QRgb Back(const QImage& image, const QRect& cell) {
    return image.pixel(cell.right() - 4, cell.center().y());
  }
  static QRgb Rgb(TColor color) { return ColorFromTColor(color).rgb(); }
  // Whether some pixel of the rectangle is close to the colour.
  static bool Has(const QImage& image, const QRect& area, QColor color, int tolerance = 60) {
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor p = image.pixelColor(x, y);
        if (std::abs(p.red() - color.red()) + std::abs(p.green() - color.green()) +
                std::abs(p.blue() - color.blue()) <
            tolerance)
          return true;
      }
    return false;
  }
  // The inner grid drawn at ratio onto white (then drawn is called), against the same drawing
  // recorded and played back by the painter: the pixels apart by more than 64 in a channel,
  // and those of the painter's that inked takes for ink.
  template <class Inked, class Drawn = void (*)()>
  std::pair<int, int> ApartFromThePainter(qreal ratio, Inked inked, Drawn drawn = [] {}) {
    QWidget* view = grid->InnerGrid->viewport();
    QImage mine(view->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    mine.setDevicePixelRatio(ratio);
    mine.fill(Qt::white);
    QImage reference = mine;
    view->render(&mine);
    drawn();
    QPicture recording;
    view->render(&recording);
    {
      QPainter p(&reference);
      p.drawPicture(0, 0, recording);
    }
    int apart = 0, ink = 0;
    for (int y = 0; y < mine.height(); ++y)
      for (int x = 0; x < mine.width(); ++x) {
        const QRgb a = mine.pixel(x, y), b = reference.pixel(x, y);
        ink += inked(b) ? 1 : 0;
        apart += std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) > 64;
      }
    return {apart, ink};
  }
  QPoint CellCentre(int col, int row) { return grid->CellRect(col, row).center(); }
  void ClickCell(int col, int row) {
    QWidget* view = grid->InnerGrid->viewport();
    QTest::mouseClick(view, Qt::LeftButton, {}, view->mapFrom(grid.get(), CellCentre(col, row)));
  }
  std::unique_ptr<TXMLGrid> grid;
};

TEST_F(DrawTest, CellColoursAndTheDrawingEvent) {
  Make("<Meta><A Width=\"80\">a</A><B Width=\"80\" BackColor=\"0x00B3FFFF\">b</B>"
       "<V Width=\"80\" Sum=\"true\">v</V><NO PK=\"NO\" Visible=\"false\">n</NO></Meta>");
  TOptionsSet& o = grid->OptionsSet();
  o.RowDataBack = 0xEBFFFB;
  o.RowSelectedBack = 0xFCE0AD;
  o.RowDataFore = 0x008000;
  grid->SetSumLocation(slTail);
  std::vector<QPoint> drawn;
  const int red = grid->FirstDataRow + 2;
  grid->OnDrawData = [&](TXMLGrid* sender, int col, int row, TFont& font, bool& useDefault) {
    EXPECT_EQ(sender, grid.get());
    drawn.emplace_back(col, row);
    if (row == red && col == 1) {
      font.Color = clRed;
      useDefault = false;
    }
  };
  Load({"<Record A=\"W\" B=\"W\" V=\"1\" NO=\"1\"/>", "<Record A=\"W\" B=\"W\" V=\"2\" NO=\"2\"/>",
        "<Record A=\"W\" B=\"W\" V=\"3\" NO=\"3\"/>"});
  ASSERT_EQ(grid->SelectedRow, grid->FirstDataRow);
  const int plain = grid->FirstDataRow + 1;
  const QImage image = Shot();

  // The selected row in its colour, also over a column with its own background.
  EXPECT_EQ(Back(image, grid->CellRect(1, grid->SelectedRow)), Rgb(0xFCE0AD));
  EXPECT_EQ(Back(image, grid->CellRect(2, grid->SelectedRow)), Rgb(0xFCE0AD));
  // A data row: the row colour, the column's own background, and the default text colour for
  // black column text.
  EXPECT_EQ(Back(image, grid->CellRect(1, plain)), Rgb(0xEBFFFB));
  EXPECT_EQ(Back(image, grid->CellRect(2, plain)), Rgb(0x00B3FFFF));
  EXPECT_TRUE(Has(image, grid->CellRect(1, plain), ColorFromTColor(0x008000)));
  EXPECT_FALSE(Has(image, grid->CellRect(1, plain), QColor(255, 0, 0)));
  // The handler's font colour is the text colour of its cell.
  EXPECT_TRUE(Has(image, grid->CellRect(1, red), QColor(255, 0, 0)));
  // The sum row keeps the row colour whatever the column's background.
  ASSERT_EQ(grid->SumRow, grid->FirstDataRow + 3);
  EXPECT_EQ(Back(image, grid->CellRect(2, grid->SumRow)), Rgb(0xEBFFFB));

  // The event runs for the cells of plain data rows only.
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), QPoint(1, plain)), drawn.end());
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), QPoint(1, red)), drawn.end());
  for (const QPoint& p : drawn) {
    EXPECT_NE(p.y(), grid->SelectedRow);
    EXPECT_NE(p.y(), grid->SumRow);
  }
}

// A text far wider than its cell is cut where its head stops fitting, followed by dots: a value
// of 10,000 characters looks like its first few hundred, and the dots close the cell.
TEST_F(DrawTest, ALongTextIsCutToItsCellWithDots) {
  Make("<Meta><A Width=\"120\">a</A><B Width=\"80\">b</B><NO PK=\"NO\" Visible=\"false\">n</NO></Meta>");
  AnsiString head, whole;
  for (int i = 0; i < 300; ++i) head += "\x96\x7C";  // 東
  for (int i = 0; i < 10000; ++i) whole += "\x96\x7C";
  Load({"<Record A=\"x\" B=\"W\" NO=\"1\"/>", "<Record A=\"" + whole + "\" B=\"W\" NO=\"2\"/>",
        "<Record A=\"" + head + "\" B=\"W\" NO=\"3\"/>"});
  const QImage image = Shot();
  const QRect longCell = grid->CellRect(1, grid->FirstDataRow + 1), headCell = grid->CellRect(1, grid->FirstDataRow + 2);
  ASSERT_EQ(longCell.size(), headCell.size());
  EXPECT_EQ(image.copy(longCell), image.copy(headCell));
  // The dots stand at the right end of the cell, the neighbour cell keeps its own text. (A dot is
  // a small glyph: its pixels are dark grey, not black.)
  const QRect end(longCell.right() - 16, longCell.top(), 14, longCell.height());
  EXPECT_TRUE(Has(image, end, QColor(0, 0, 0), 450));
  EXPECT_TRUE(Has(image, grid->CellRect(2, grid->FirstDataRow + 1), QColor(0, 0, 0), 200));
}

// A value as long as its column was made for shows whole; one character more is cut, and the
// drawn cell shows what the grid says it shows. In a date column a day sent as "yyyymmdd" reads
// "yyyy-mm-dd"; any other text, and the record itself, stay as sent.
TEST_F(DrawTest, ValuesFitTheWidthTheyWereMadeForAndDatesReadAsTheFieldsDo) {
  Make("<Meta><A Width=\"64\">a</A><D Type=\"date\" Width=\"70\">d</D><B Width=\"52\">b</B>"
       "<NO PK=\"NO\" Visible=\"false\">n</NO></Meta>");
  // The account's ten characters in 64 pixels, a name of two CJK and four Latin characters in 52.
  Load({"<Record A=\"A101000001\" D=\"20261216\" B=\"24国债01\" NO=\"1\"/>",
        "<Record A=\"A1010000012\" D=\"2026-12-16\" B=\"24国债012\" NO=\"2\"/>",
        "<Record A=\"x\" D=\"2026121\" B=\"y\" NO=\"3\"/>"});
  const int r = grid->FirstDataRow;
  EXPECT_EQ(grid->ShownText(1, r), "A101000001");
  EXPECT_EQ(grid->ShownText(3, r), "24国债01");
  EXPECT_NE(grid->ShownText(1, r + 1), "A1010000012");
  EXPECT_NE(grid->ShownText(3, r + 1), "24国债012");
  EXPECT_EQ(grid->ShownText(1, r + 1).substr(grid->ShownText(1, r + 1).size() - 3), "...");
  // What is drawn: a whole value and a cut one differ at the cell's right end.
  const QImage image = Shot();
  const QRect whole = grid->CellRect(1, r), cut = grid->CellRect(1, r + 1);
  EXPECT_NE(image.copy(whole), image.copy(cut));
  // Dates.
  EXPECT_EQ(grid->GetCell(2, r), "2026-12-16");
  EXPECT_EQ(grid->ShownText(2, r), "2026-12-16");
  EXPECT_EQ(grid->GetCell(2, r + 1), "2026-12-16");
  EXPECT_EQ(grid->GetCell(2, r + 2), "2026121");
  EXPECT_EQ(GetRootAttribute(grid->RowRecord(r), "D", ""), "20261216");
}

// The widths are made for the desk font of the platform the windows were designed on (digits 6,
// CJK characters 12 pixels wide, a point half a digit): in the desk font here and in larger
// fonts, what fitted there fits, and every title shows whole however narrow its column.
TEST_F(DrawTest, WhatFitsTheDeskFontFitsTheFontTheGridDrawsWith) {
  for (int pixels : {12, 15, 18}) {
    SCOPED_TRACE(pixels);
    Make("<Meta><P Width=\"47\" Type=\"number\">上日均价</P><A Width=\"64\">做空额度(手)</A>"
         "<B Width=\"52\">简称</B><NO PK=\"NO\" Visible=\"false\">n</NO></Meta>");
    QFont font = grid->font();
    font.setPixelSize(pixels);
    grid->setFont(font);
    // 7 digits and a point in 47 pixels, 10 characters in 64, two CJK and four Latin ones in 52.
    Load({"<Record P=\"100.2134\" A=\"A101000001\" B=\"24国债01\" NO=\"1\"/>",
          "<Record P=\"100.21345\" A=\"A1010000012\" B=\"24国债012\" NO=\"2\"/>"});
    const int r = grid->FirstDataRow;
    const char* whole[] = {"100.2134", "A101000001", "24国债01"};
    const char* titles[] = {"上日均价", "做空额度(手)", "简称"};
    for (int c = 1; c <= 3; ++c) {
      EXPECT_EQ(grid->ShownText(c, r), whole[c - 1]);
      // One character more than the width was made for is more than it shows (the caption widens
      // the second column past its value).
      if (pixels == 12 && c != 2) {
        EXPECT_EQ(grid->ShownText(c, r + 1).substr(grid->ShownText(c, r + 1).size() - 3), "...");
      }
      EXPECT_EQ(grid->ShownTitle(c), titles[c - 1]);
    }
    EXPECT_EQ(grid->Columns()[1]->Width(), 47);  // the width as the window gave it
  }
}

// A value or title cut at a column's width takes, once drawn, the pixels it lacks from the room
// the grid leaves free right of its last column; a grid without that room draws it cut. The sort
// column's title is whole beside its sort picture.
TEST_F(DrawTest, CutTextsTakeTheGridsFreeRoom) {
  struct Case {
    int gridWidth;
    bool room;
  } cases[] = {{500, true}, {150, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gridWidth);
    Make("<Meta><A Width=\"40\">代码</A><B Width=\"40\">简称</B><C Width=\"30\">成交笔数</C>"
         "<NO PK=\"NO\" Visible=\"false\">n</NO></Meta>");
    grid->resize(c.gridWidth, 260);
    Load({DrawnRec("1", "A1", "24附息国债01"), DrawnRec("2", "A2", "质押回购001")});
    grid->SortByColumn(3, false);
    const int r = grid->FirstDataRow;
    auto whole = [&] {
      return grid->ShownText(2, r) == "24附息国债01" && grid->ShownText(2, r + 1) == "质押回购001" &&
             grid->ShownTitle(3) == "成交笔数";
    };
    // Drawn, and the columns grown after the paint.
    grid->InnerGrid->viewport()->repaint();
    grid->InnerGrid->horizontalHeader()->viewport()->repaint();
    QApplication::processEvents();
    EXPECT_EQ(whole(), c.room);
    if (!c.room) {
      EXPECT_EQ(grid->ShownText(2, r).substr(grid->ShownText(2, r).size() - 3), "...");
      EXPECT_EQ(grid->InnerGrid->columnWidth(1), grid->DrawnWidth(*grid->Columns()[2]));
    } else {
      EXPECT_LE(grid->InnerGrid->horizontalHeader()->length(), grid->InnerGrid->viewport()->width());
      EXPECT_EQ(grid->ShownText(1, r), "A1");
    }
  }
}

// The cells' texts drawn from the pictures of their glyphs look as the painter draws them: a
// recording of the same page, played back, is the reference. In the desk font at device pixel
// ratio 1 and 2, and in a proportional font (kerned, joined, some characters from other faces)
// at ratio 1 (played back at 2, a recording puts such a font's glyphs on other fractions of a
// pixel than the painter does); left, centred and right, whole and cut, in colour.
TEST_F(DrawTest, TextsLookAsThePainterDrawsThem) {
  struct Case {
    bool desk;
    qreal ratio;
  } cases[] = {{true, 1}, {true, 2}, {false, 1}};
  for (const auto& [desk, ratio] : cases) {
    SCOPED_TRACE(std::string(desk ? "desk" : "proportional") + " font, ratio " + std::to_string(ratio));
    Make("<Meta><A Width=\"70\">a</A><B Width=\"64\" Align=\"right\" Type=\"number\">b</B>"
         "<C Width=\"60\" Align=\"center\">c</C><NO PK=\"NO\" Visible=\"false\">n</NO></Meta>");
    QFont font = DeskFont();
    if (!desk) font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    grid->setFont(font);
    grid->OptionsSet().RowDataFore = 0x0000C0;
    Load({"<Record A=\"24国债01\" B=\"100.2134\" C=\"是\" NO=\"1\"/>",
          "<Record A=\"质押式回购001号\" B=\"99999999.12345\" C=\"ab\" NO=\"2\"/>",
          "<Record A=\"AVAWAT fi ffl\" B=\"-7.5\" C=\"AVAWATAVAWAT\" NO=\"3\"/>",
          "<Record A=\"&#x1F600;x&#x0301;\" B=\"1\" C=\"\" NO=\"4\"/>"});
    // Every glyph where the painter puts it: the pictures are blended onto the cell as drawn onto
    // a clear surface, so the edges of the glyphs may differ by a little, and where two glyphs
    // overlap a few pixels by more.
    const auto [apart, inked] = ApartFromThePainter(ratio, [](QRgb b) { return qBlue(b) > qRed(b) + 40; });
    EXPECT_GT(inked, 100);
    EXPECT_LE(apart, inked / 100);
  }
}

TEST_F(DrawTest, LinkCellIsUnderlinedAndAClickSelectsItsRecord) {
  Make("<Meta><A Width=\"80\">a</A><B Width=\"80\" EditType=\"2\">b</B><NO PK=\"NO\" Visible=\"false\">n</NO></Meta>");
  Load({DrawnRec("1", "x", "go"), DrawnRec("2", "y", "go")});
  const int row = grid->FirstDataRow + 1;
  const QRect link = grid->CellRect(2, row);
  const QImage image = Shot();
  EXPECT_EQ(image.pixel(link.center().x(), link.bottom()), Rgb(clBlue));
  EXPECT_NE(image.pixel(grid->CellRect(1, row).center().x(), link.bottom()), Rgb(clBlue));

  std::vector<std::tuple<int, int, AnsiString>> selects;
  grid->OnRowSelect = [&](TXMLGrid*, int col, int r, const AnsiString& xml) { selects.emplace_back(col, r, xml); };
  std::vector<QPoint> moves;
  grid->OnMouseMove = [&](TXMLGrid*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) { moves.emplace_back(x, y); };
  QWidget* view = grid->InnerGrid->viewport();
  QTest::mouseMove(view, view->mapFrom(grid.get(), link.center()));
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back(), QPoint(2, row));  // the cell, not pixels: the window sets its hand cursor
  ClickCell(2, row);
  ASSERT_EQ(selects.size(), 1u);
  EXPECT_EQ(selects[0], std::make_tuple(2, row, DrawnRec("2", "y", "go")));
}

TEST_F(DrawTest, PictureCellsShowTheirImageOnly) {
  Make("<Meta><A Width=\"80\">a</A><P Width=\"40\" Read=\"true\">p</P><NO PK=\"NO\" Visible=\"false\">n</NO></Meta>");
  const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::magenta, Qt::cyan, Qt::darkYellow};
  std::vector<QPixmap> images;
  for (const QColor& c : colours) {
    QPixmap p(10, 10);
    p.fill(c);
    images.push_back(p);
  }
  grid->SetImages(&images);
  grid->OptionsSet().RowDataBack = 0xEBFFFB;
  Load({"<Record A=\"x\" P=\"1\" NO=\"1\"/>", "<Record A=\"x\" P=\"3\" NO=\"2\"/>",
        "<Record A=\"x\" P=\" 5 \" NO=\"3\"/>", "<Record A=\"x\" P=\"7\" NO=\"4\"/>",
        "<Record A=\"x\" P=\"33\" NO=\"5\"/>"});
  const QImage image = Shot();
  auto picturePixel = [&](int row) {
    const QRect cell = grid->CellRect(2, row);
    return image.pixelColor(cell.left() + 3, cell.top() + 4);
  };
  const int r0 = grid->FirstDataRow;
  EXPECT_EQ(picturePixel(r0 + 1), colours[3]);
  EXPECT_EQ(picturePixel(r0 + 2), colours[5]);  // blanks around the number are allowed
  EXPECT_EQ(picturePixel(r0 + 3).rgb(), Rgb(0xEBFFFB));  // no such picture: nothing drawn
  EXPECT_EQ(picturePixel(r0 + 4).rgb(), Rgb(0xEBFFFB));
  // The number itself is never written: the cell right of the picture is background.
  for (int r = r0 + 1; r <= r0 + 4; ++r) {
    const QRect cell = grid->CellRect(2, r);
    EXPECT_FALSE(Has(image, QRect(cell.left() + 11, cell.top(), cell.width() - 12, cell.height()), Qt::black, 200))
        << r;
  }
}

TEST_F(DrawTest, WholeMemoWrapsAndTheRowGrows) {
  Make("<Meta><M Width=\"100\" Type=\"memo\">m</M><NO PK=\"NO\" Visible=\"false\">n</NO></Meta>");
  grid->Columns()[1]->SetMemoShowType(mstEntire);
  // About 250 pixels of double-byte text in a column 100 wide.
  const QFontMetrics fm(grid->font());
  QString text;
  const QString bond = QStringLiteral(u"债");
  while (fm.horizontalAdvance(text + bond) < 250) text += bond;
  ASSERT_GT(fm.horizontalAdvance(text), 200);
  const AnsiString memo = ToGbk(text);
  grid->AppendRecords("<Root><Record M=\"" + memo + "\" NO=\"1\"/><Record M=\"short\" NO=\"2\"/></Root>", false);
  grid->SortByColumn(-1, false);
  grid->SelectedRow = grid->FirstDataRow + 1;
  Shot();
  const int h = grid->DefaultRowHeight();
  EXPECT_EQ(grid->InnerGrid->rowHeight(0), 3 * h + 2);
  EXPECT_EQ(grid->InnerGrid->rowHeight(1), h);
  // The third line is drawn inside the grown row.
  const QImage image = Shot();
  const QRect cell = grid->CellRect(1, grid->FirstDataRow);
  ASSERT_EQ(cell.height(), 3 * h + 2);
  EXPECT_TRUE(Has(image, QRect(cell.left(), cell.top() + 2 * h + 1, cell.width(), h), Qt::black, 200));

  // Lines break between whole characters, so a text may need a line more than its width over
  // the column's: that line is shown too, nothing of the text is dropped.
  const int perLine = 99 / fm.horizontalAdvance(bond);
  ASSERT_GT(perLine, 0);
  QString longer;
  while (!(longer.size() % perLine != 0 && (longer.size() + perLine - 1) / perLine >
                                               (fm.horizontalAdvance(longer) + 99) / 100))
    longer += bond;
  const int lines = static_cast<int>((longer.size() + perLine - 1) / perLine);
  grid->SetFieldValue("NO=1", "M", ToGbk(longer));
  const QImage again = Shot();
  EXPECT_EQ(grid->InnerGrid->rowHeight(0), lines * h + 2);
  const QRect grown = grid->CellRect(1, grid->FirstDataRow);
  EXPECT_TRUE(Has(again, QRect(grown.left(), grown.top() + (lines - 1) * h + 1, grown.width(), h), Qt::black, 200));
}

TEST_F(DrawTest, AbbreviatedMemoOpensItsDialog) {
  Make("<Meta><A Width=\"60\">a</A><M Width=\"120\" Type=\"memo\">m</M><NO PK=\"NO\" Visible=\"false\">n</NO></Meta>");
  grid->Columns()[2]->SetMemoShowType(mstAbbrev);
  Load({"<Record A=\"x\" M=\"first note, rather long for its cell\" NO=\"1\"/>",
        "<Record A=\"y\" M=\"second\" NO=\"2\"/>"});
  Shot();
  ASSERT_TRUE(grid->MemoButton->isVisible());
  const QRect cell = grid->CellRect(2, grid->SelectedRow);
  const QRect button(grid->MemoButton->mapTo(grid.get(), QPoint(0, 0)), grid->MemoButton->size());
  EXPECT_EQ(button.size(), QSize(15, 15));
  EXPECT_TRUE(cell.contains(button.topLeft()));

  struct Seen {
    QString text, title;
    bool readOnly = false;
    QSize size;
    QString okText;
  } seen;
  auto closeWithOk = [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog, grid->MemoDialog);
    auto* memo = dialog->findChild<QPlainTextEdit*>();
    ASSERT_NE(memo, nullptr);
    seen = {memo->toPlainText(), dialog->windowTitle(), memo->isReadOnly(), dialog->size(), QString()};
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
      seen.okText = b->text();
      b->click();
    }
  };
  QTimer::singleShot(0, closeWithOk);
  grid->MemoButton->click();
  EXPECT_EQ(seen.text, u"first note, rather long for its cell");
  EXPECT_TRUE(seen.readOnly);
  EXPECT_EQ(seen.title, QString());
  EXPECT_EQ(seen.size, QSize(270, 180));
  EXPECT_EQ(seen.okText, u"OK");
  EXPECT_EQ(grid->MemoDialog, nullptr);

  // The dialog is built anew each time: it shows the text as it is now.
  grid->SetFieldValue("NO=1", "M", "changed");
  QTimer::singleShot(0, closeWithOk);
  grid->MemoButton->click();
  EXPECT_EQ(seen.text, u"changed");

  // The button follows the selection and goes when no row shows a memo.
  QTest::keyClick(grid->InnerGrid, Qt::Key_Down);
  Shot();
  ASSERT_TRUE(grid->MemoButton->isVisible());
  EXPECT_TRUE(grid->CellRect(2, grid->SelectedRow).contains(grid->MemoButton->mapTo(grid.get(), QPoint(0, 0))));
  grid->Clear();
  Shot();
  EXPECT_FALSE(grid->MemoButton->isVisible());
}

TEST_F(DrawTest, InPlaceEditorWritesWhatWasTypedIntoItsRecord) {
  Make("<Meta><A Width=\"80\">a</A><B Width=\"80\" ReadOnly=\"false\">b</B><NO PK=\"NO\" Visible=\"false\">n</NO></Meta>");
  // The cells show formatted texts; an untouched editor must not write them back.
  grid->OnFormat = [](TXMLGrid*, const AnsiString& field, AnsiString& value) {
    if (field == "B" && value == "1") value = "买";
  };
  Load({DrawnRec("1", "x", "1"), DrawnRec("2", "y", "2"), DrawnRec("3", "z", "3")});
  const int r0 = grid->FirstDataRow;
  Shot();
  // The first editable cell drawn takes the editor.
  ASSERT_TRUE(grid->Editor->isVisible());
  EXPECT_EQ(grid->EditCell, QPoint(2, r0));
  EXPECT_EQ(grid->Editor->text(), u"买");
  EXPECT_TRUE(grid->CellRect(2, r0).contains(grid->Editor->mapTo(grid.get(), QPoint(1, 1))));

  int selects = 0;
  grid->OnRowSelect = [&](TXMLGrid*, int, int, const AnsiString&) { ++selects; };
  ClickCell(2, r0 + 2);
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(grid->EditCell, QPoint(2, r0 + 2));
  EXPECT_EQ(grid->Editor->text(), u"3");
  EXPECT_EQ(grid->GetRecordsWhere("NO", "1"), DrawnRec("1", "x", "1"));

  // Typed text goes into the record at the next press on an editable cell.
  grid->Editor->selectAll();
  QTest::keyClicks(grid->Editor, "42");
  ClickCell(2, r0 + 1);
  EXPECT_EQ(grid->GetRecordsWhere("NO", "3"), DrawnRec("3", "z", "42"));
  EXPECT_EQ(grid->GetCell(2, r0 + 2), "42");
  EXPECT_EQ(grid->EditCell, QPoint(2, r0 + 1));
  EXPECT_EQ(grid->Editor->text(), u"2");
  // A press on a read-only cell stores nothing and keeps the editor.
  QTest::keyClicks(grid->Editor, "5");
  ClickCell(1, r0);
  EXPECT_EQ(grid->GetRecordsWhere("NO", "2"), DrawnRec("2", "y", "2"));
  EXPECT_EQ(grid->EditCell, QPoint(2, r0 + 1));

  // The row may show another record by the time the text is stored: it goes to the record the
  // editor was opened on.
  ClickCell(2, r0);  // stores "25" into key 2 and opens the editor on key 1
  EXPECT_EQ(grid->GetRecordsWhere("NO", "2"), DrawnRec("2", "y", "25"));
  grid->Editor->selectAll();
  QTest::keyClicks(grid->Editor, "7");
  grid->SortByColumn(3, true);  // row r0 now shows key 3
  ASSERT_EQ(grid->GetCell(3, r0), "3");
  ClickCell(2, r0 + 1);
  EXPECT_EQ(grid->GetRecordsWhere("NO", "1"), DrawnRec("1", "x", "7"));
  EXPECT_EQ(grid->GetRecordsWhere("NO", "3"), DrawnRec("3", "z", "42"));
}

TEST_F(DrawTest, SpanTitlesOverTwoTitleRows) {
  grid = std::make_unique<TXMLGrid>();
  grid->SetFixedRows(2);
  grid->SetNewMeta({"<Meta><S1 Align=\"center\" StartCol=\"1\" EndCol=\"2\">WWWWWWWWWWWW</S1></Meta>"});
  grid->LoadDefinition("<Meta><A Width=\"80\">a</A><B Width=\"80\">b</B><C Width=\"80\">c</C>"
                       "<NO PK=\"NO\" Visible=\"false\">n</NO></Meta>");
  grid->SetSort(true);
  grid->OptionsSet().SetTitleBack(0x00FF00);
  grid->resize(500, 260);
  grid->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
  ASSERT_EQ(grid->NewColumns().size(), 1u);
  EXPECT_EQ(grid->FirstDataRow, 2);
  Load({"<Record A=\"b\" B=\"1\" C=\"1\" NO=\"1\"/>", "<Record A=\"a\" B=\"2\" C=\"2\" NO=\"2\"/>"});
  QHeaderView* header = grid->InnerGrid->horizontalHeader();
  EXPECT_EQ(header->height(), 2 * grid->DefaultRowHeight());

  const QImage image = Shot();
  const QRect span1 = grid->CellRect(1, 0), span2 = grid->CellRect(2, 0), free = grid->CellRect(3, 0);
  EXPECT_EQ(span1.height(), grid->DefaultRowHeight());
  EXPECT_EQ(image.pixel(span1.left() + 1, span1.top()), Rgb(0x00FF00));
  EXPECT_EQ(image.pixel(span2.right() - 1, span2.top()), Rgb(0x00FF00));
  EXPECT_NE(image.pixel(free.center().x(), free.top() + 1), Rgb(0x00FF00));  // no span over it
  // One caption centred over both columns: its letters stand on both sides of their border.
  EXPECT_TRUE(Has(image, QRect(span1.right() - 5, span1.top(), 5, span1.height()), Qt::black, 200));
  EXPECT_TRUE(Has(image, QRect(span2.left() + 1, span2.top(), 5, span2.height()), Qt::black, 200));
  // The captions stand in the second row, which sorts on a click; the span row does not.
  EXPECT_EQ(grid->CellRect(1, 1).top(), span1.bottom() + 1);
  EXPECT_TRUE(Has(image, grid->CellRect(1, 1), Qt::black, 200));
  int heads = 0;
  grid->OnHeadClick = [&](TXMLGrid*, const AnsiString&, int) { ++heads; };
  auto click = [&](int col, int row) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      header->viewport()->mapFrom(grid.get(), grid->CellRect(col, row).center()));
  };
  click(1, 0);
  EXPECT_EQ(heads, 0);
  click(1, 1);
  EXPECT_EQ(heads, 1);
  EXPECT_EQ(grid->GetCell(1, 2), "a");
  // Data rows start under both title rows.
  int selectedRow = -1;
  grid->OnRowSelect = [&](TXMLGrid*, int, int row, const AnsiString&) { selectedRow = row; };
  ClickCell(1, 3);
  EXPECT_EQ(selectedRow, 3);
}

TEST_F(DrawTest, TitleLooksPressedWhileHeld) {
  Make("<Meta><A Width=\"80\">a</A><B Width=\"80\">b</B><NO PK=\"NO\" Visible=\"false\">n</NO></Meta>");
  grid->OptionsSet().SetTitleBack(0x00FF00);
  Load({DrawnRec("1", "x", "1")});
  QHeaderView* header = grid->InnerGrid->horizontalHeader();
  QWidget* hv = header->viewport();
  const QRect title = grid->CellRect(2, 0);
  const QRgb shadow = ColorFromTColor(clBtnShadow).rgb();
  ASSERT_NE(shadow, Rgb(0x00FF00));
  auto frameLeft = [&] { return Shot().pixel(title.left(), title.center().y()); };
  EXPECT_EQ(frameLeft(), Rgb(0x00FF00));
  QTest::mousePress(hv, Qt::LeftButton, {}, hv->mapFrom(grid.get(), title.center()));
  EXPECT_EQ(frameLeft(), shadow);
  QTest::mouseRelease(hv, Qt::LeftButton, {}, hv->mapFrom(grid.get(), title.center()));
  EXPECT_EQ(frameLeft(), Rgb(0x00FF00));
  // A press on the edge, where the column width is dragged, does not press the title.
  QTest::mousePress(hv, Qt::LeftButton, {}, hv->mapFrom(grid.get(), QPoint(title.left() + 2, title.center().y())));
  EXPECT_EQ(frameLeft(), Rgb(0x00FF00));
  QTest::mouseRelease(hv, Qt::LeftButton, {}, hv->mapFrom(grid.get(), QPoint(title.left() + 2, title.center().y())));
}

// The regions a widget is painted in, as its paint events name them (in the grid's coordinates).
class PaintedRegions : public QObject {
 public:
  PaintedRegions(QWidget* widget, QWidget* grid) : widget_(widget), grid_(grid) { widget->installEventFilter(this); }
  QRegion region;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
        region += QRect(widget_->mapTo(grid_, r.topLeft()), r.size());
    return false;
  }

 private:
  QWidget* widget_;
  QWidget* grid_;
};

// A keyed update draws again the cells of the fields it changed, and leaves the rest of the row
// as it stands; unless a window colours the cells, whose look may come from any field of the row.
TEST_F(DrawTest, AKeyedUpdateDrawsAgainTheCellsOfTheFieldsItChanged) {
  Make("<Meta><A Width=\"80\">a</A><B Width=\"80\">b</B><NO PK=\"NO\" Visible=\"false\">n</NO></Meta>");
  PaintedRegions painted(grid->InnerGrid->viewport(), grid.get());
  Load({DrawnRec("1", "x", "1"), DrawnRec("2", "y", "2")});
  const int row = grid->FirstDataRow + 1;
  const QRect a = grid->CellRect(1, row), b = grid->CellRect(2, row);
  // the load's own painting, to its end: on a busy machine the window's first exposure may be
  // painted apart from the load's, so a round of the events that paints nothing more ends it
  ASSERT_TRUE(testwait::Until([&] { return painted.region.contains(a) && painted.region.contains(b); }));
  ASSERT_TRUE(testwait::Until([&] {
    painted.region = QRegion();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return painted.region.isEmpty();
  }));
  grid->UpdateRecords("<Root><Record NO=\"2\" B=\"7\"/></Root>", "B", "");
  ASSERT_TRUE(testwait::Until([&] { return !painted.region.isEmpty(); }));
  EXPECT_TRUE(painted.region.contains(b.center()));
  EXPECT_FALSE(painted.region.intersects(a.adjusted(1, 1, -1, -1)));
  EXPECT_EQ(grid->GetCell(2, row), "7");

  // A's text turns red while B is above 5.
  grid->OnDrawData = [&](TXMLGrid* sender, int col, int r, TFont& font, bool&) {
    if (col == 1 && r == row && std::atoi(sender->GetCell(2, r).c_str()) > 5) font.Color = clRed;
  };
  painted.region = QRegion();
  grid->UpdateRecords("<Root><Record NO=\"2\" B=\"8\"/></Root>", "B", "");
  ASSERT_TRUE(testwait::Until([&] { return painted.region.contains(b.center()); }));
  EXPECT_TRUE(painted.region.contains(a.center()));
  EXPECT_TRUE(Has(Shot(), a, QColor(Qt::red)));
}

// Names handed to the grids before any shows them (the day's lists, after the login) have their
// glyphs made while the program is idle: the first page that shows them makes none, and draws
// them as the painter does.
TEST_F(DrawTest, PreparedNamesAreDrawnWithoutMakingTheirGlyphs) {
  Make("<Meta><A Width=\"90\">a</A><NO PK=\"NO\" Visible=\"false\">n</NO></Meta>");
  grid->setFont(DeskFont());
  Load({"<Record A=\"ab\" NO=\"1\"/>"});
  Shot();  // the title and the grid's own glyphs drawn once
  // Characters no other test draws, in GBK: the list as the exchange sends it.
  const AnsiString names = ToGbk(QStringLiteral("鼋鼍鼐~1^鼯鼹鼷~2^鼋鼹~3"));
  TXMLGrid::PrepareTexts(names, 1);
  ASSERT_TRUE(testwait::Until([] { return !TXMLGrid::PreparingTexts(); }));
  Load({"<Record A=\"" + ToGbk(QStringLiteral("鼋鼍鼐")) + "\" NO=\"2\"/>", "<Record A=\"" + ToGbk(QStringLiteral("鼯鼹鼷")) + "\" NO=\"3\"/>"});
  const size_t inks = celltext::GlyphInkBytes();
  const auto [apart, inked] = ApartFromThePainter(1, [](QRgb b) { return qGray(b) < 128; }, [&] {
    EXPECT_EQ(celltext::GlyphInkBytes(), inks);
  });
  EXPECT_GT(inked, 60);  // six ideographs and the rest of the page
  EXPECT_LE(apart, inked / 100);
}

// A cell of a live market shows one new value after another: the grid keeps shaped the texts it
// shows, not each value it has shown, and draws the value a cell holds as a grid that never
// showed the others does.
TEST_F(DrawTest, TheTextsAGridKeepsShapedAreThoseItShows) {
  const char* meta = "<Meta><A Width=\"80\">a</A><B Width=\"80\">b</B><NO PK=\"NO\" Visible=\"false\">n</NO></Meta>";
  Make(meta);
  PaintedRegions painted(grid->InnerGrid->viewport(), grid.get());
  Load({DrawnRec("1", "x", "1"), DrawnRec("2", "y", "2"), DrawnRec("3", "z", "3")});
  const int row = grid->FirstDataRow + 1;
  const QRect b = grid->CellRect(2, row);
  ASSERT_TRUE(testwait::Until([&] { return painted.region.contains(b); }));
  grid->InnerGrid->viewport()->repaint();  // every cell: the six texts shown
  EXPECT_EQ(grid->ShapedTextsKept(), 6u);
  for (int i = 0; i < 300; ++i) {
    painted.region = QRegion();
    grid->UpdateRecords("<Root><Record NO=\"2\" B=\"" + std::to_string(100000 + i * 7) + "\"/></Root>", "B", "");
    ASSERT_TRUE(testwait::Until([&] { return painted.region.contains(b.center()); }));
  }
  EXPECT_LE(grid->ShapedTextsKept(), 6u);
  const QImage live = Shot();
  Make(meta);
  Load({DrawnRec("1", "x", "1"), DrawnRec("2", "y", std::to_string(100000 + 299 * 7).c_str()), DrawnRec("3", "z", "3")});
  const QImage fresh = Shot();
  ASSERT_EQ(live.size(), fresh.size());
  EXPECT_EQ(live.copy(b), fresh.copy(b));
}

}  // namespace
