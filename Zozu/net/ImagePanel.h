// A panel that tiles a picture over its client area (or fills it with its colour when the
// picture is narrower than 2 pixels) and draws up to three frames over it.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

class TImagePanel;

class TImageBorder {
 public:
  explicit TImageBorder(TImagePanel* owner) : owner_(owner) {}
  QColor Color() const { return color_; }
  int Width() const { return width_; }
  int Space() const { return space_; }
  void SetColor(QColor c);
  void SetWidth(int w);
  void SetSpace(int s);
  void Assign(const TImageBorder& other);

 private:
  TImagePanel* owner_;
  QColor color_ = Qt::black;
  int width_ = 0;
  int space_ = 0;
};

class TImagePanel : public QWidget {
  Q_OBJECT
 public:
  explicit TImagePanel(QWidget* parent = nullptr);
  const QPixmap& Picture() const { return picture_; }
  void SetPicture(const QPixmap& picture);
  QColor Color() const { return color_; }
  void SetColor(QColor c);
  TImageBorder Border0, Border1, Border2;
  void SetBorder0(const TImageBorder& b) { Border0.Assign(b); }
  void SetBorder1(const TImageBorder& b) { Border1.Assign(b); }
  void SetBorder2(const TImageBorder& b) { Border2.Assign(b); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void draw(QPainter& p);
  void DrawBg(QPainter& p);
  void DrawBorder(QPainter& p);
  QPixmap picture_;
  QColor color_ = QColor(240, 240, 240);
};
