// The image panel: tiles, background and frames, as painted.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "ImagePanel.h"

namespace {

QImage Paint(TImagePanel& panel) { return panel.grab().toImage(); }

TEST(ImagePanel, TilesThePictureFromTheTopLeftCorner) {
  TImagePanel panel;
  panel.resize(100, 50);
  QPixmap tile(40, 20);
  tile.fill(Qt::red);
  {
    // The inner scope ends the painter before the finished pixmap is handed to the panel.
    QPainter p(&tile);
    p.fillRect(0, 0, 1, 1, Qt::blue);  // marks each tile's corner
  }
  panel.SetPicture(tile);
  QImage img = Paint(panel);
  // Tile origins fall at x 0, 40, 80 and y 0, 20, 40, so nine corners are checked, among them
  // those of tiles cut off by the right and bottom edges.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (c * 40 < 100 && r * 20 < 50) {
        EXPECT_EQ(img.pixelColor(c * 40, r * 20), QColor(Qt::blue)) << r << c;
      }
  EXPECT_EQ(img.pixelColor(99, 49), QColor(Qt::red));
}

TEST(ImagePanel, NarrowOrEmptyPictureGivesTheBackgroundAndFramesAreInset) {
  TImagePanel panel;
  panel.resize(60, 30);
  panel.SetColor(Qt::green);
  // A picture one pixel wide has a real size and colour, yet the panel must show its background
  // instead of tiling it.
  QPixmap line(1, 10);
  line.fill(Qt::red);
  panel.SetPicture(line);
  panel.Border0.SetWidth(0);
  panel.Border0.SetSpace(5);
  panel.Border1.SetColor(Qt::black);
  panel.Border1.SetWidth(1);
  panel.Border1.SetSpace(3);
  QImage img = Paint(panel);
  EXPECT_EQ(img.pixelColor(10, 10), QColor(Qt::green));
  EXPECT_EQ(img.pixelColor(2, 2), QColor(Qt::green));
  EXPECT_EQ(img.pixelColor(3, 3), QColor(Qt::black));
  // The last pixel is 59 across and 29 down; 3 less gives 56 and 26.
  EXPECT_EQ(img.pixelColor(56, 26), QColor(Qt::black));  // right and bottom bands end 3 pixels in
  EXPECT_EQ(img.pixelColor(57, 27), QColor(Qt::green));
  EXPECT_EQ(img.pixelColor(4, 4), QColor(Qt::green));
}

}  // namespace
