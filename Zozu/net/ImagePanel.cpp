/*
 * Paints a panel as a tiled picture or a plain colour, then draws up to three rectangular frames
 * over it. Setters on the panel and its borders store a value and call update(), so painting
 * happens later in paintEvent.
 */
#include "ImagePanel.h"

#include <QPainter>

void TImageBorder::SetColor(QColor c) { color_ = c; owner_->update(); }
void TImageBorder::SetWidth(int w) { width_ = w; owner_->update(); }
void TImageBorder::SetSpace(int s) { space_ = s; owner_->update(); }
// owner_ is not copied, so the border goes on repainting its own panel.
void TImageBorder::Assign(const TImageBorder& o) {
  color_ = o.color_;
  width_ = o.width_;
  space_ = o.space_;
  owner_->update();
}

TImagePanel::TImagePanel(QWidget* parent) : QWidget(parent), Border0(this), Border1(this), Border2(this) {}

void TImagePanel::SetPicture(const QPixmap& picture) { picture_ = picture; update(); }
void TImagePanel::SetColor(QColor c) { color_ = c; update(); }

void TImagePanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // A null pixmap has width 0 and takes the colour branch, which also keeps draw from dividing by
  // zero.
  if (picture_.width() >= 2 && picture_.height() > 0) draw(p);
  else DrawBg(p);
  DrawBorder(p);
}

void TImagePanel::draw(QPainter& p) {
  const int w = picture_.width(), h = picture_.height();
  // The extra tile covers the remainder: width 100 with 30-pixel tiles gives 4 columns.
  for (int r = 0; r < height() / h + 1; ++r)
    for (int c = 0; c < width() / w + 1; ++c) p.drawPixmap(c * w, r * h, picture_);
}

void TImagePanel::DrawBg(QPainter& p) { p.fillRect(rect(), color_); }

void TImagePanel::DrawBorder(QPainter& p) {
  const int W = width(), H = height();
  for (const TImageBorder* b : {&Border0, &Border1, &Border2}) {
    const int d = b->Width(), s = b->Space();
    if (d <= 0) continue;
    const QColor c = b->Color();
    // QRect includes both corner points, hence the -1: W=100, s=2, d=3 fills x 2 to 97, y 2 to 4.
    p.fillRect(QRect(QPoint(s, s), QPoint(W - s - 1, s + d - 1)), c);                  // top
    p.fillRect(QRect(QPoint(W - s - d, s), QPoint(W - s - 1, H - s - 1)), c);          // right
    p.fillRect(QRect(QPoint(s, H - s - d), QPoint(W - s - 1, H - s - 1)), c);          // bottom
    p.fillRect(QRect(QPoint(s, s), QPoint(s + d - 1, H - s - 1)), c);                  // left
  }
}
