#include "CellTexts.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <deque>

namespace celltext {

namespace {

// The faces the glyph pictures are drawn from: few (the grids' fonts and the faces that stand in
// for characters theirs lack), each kept for good.
constexpr size_t kFaces = 64;
std::vector<QRawFont>& Faces() {
  static std::vector<QRawFont> faces;
  return faces;
}

int FaceOf(const QRawFont& raw) {
  if (!raw.isValid()) return -1;
  std::vector<QRawFont>& faces = Faces();
  for (size_t i = 0; i < faces.size(); ++i)
    if (faces[i] == raw) return static_cast<int>(i);
  if (faces.size() >= kFaces) return -1;
  faces.push_back(raw);
  return static_cast<int>(faces.size() - 1);
}

// A character a layout places by its glyph's advance alone, in a face where no pair of them
// is kerned or joined: Latin letters, digits and punctuation, CJK ideographs and punctuation,
// the full-width forms.
bool Simple(char16_t c) {
  return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF) || (c >= 0x3000 && c <= 0x303F) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF01 && c <= 0xFF5E) || (c >= 0xFFE0 && c <= 0xFFE6);
}

ShapedText Laid(const QString& text, const QFont& font) {
  ShapedText shaped;
  shaped.text = text;
  QTextLayout layout(text, font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1e9);
  layout.endLayout();
  shaped.width = line.horizontalAdvance();
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const int face = FaceOf(run.rawFont());
    if (face < 0) shaped.drawn = false;
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
      shaped.glyphs.push_back({indexes[i], face, float(positions[i].x()), float(positions[i].y())});
  }
  return shaped;
}

// The glyphs of the text in the font's own face, advance after advance; false when a character
// is not simple or the face has no glyph for it.
bool Direct(const QString& text, const TextFont& font, ShapedText& shaped) {
  shaped.glyphs.reserve(static_cast<size_t>(text.size()));
  qreal x = 0;
  for (QChar c : text) {
    if (!Simple(c.unicode())) return false;
    const TextFont::CharGlyph& g = font.GlyphOf(c.unicode());
    if (g.index == 0) return false;
    shaped.glyphs.push_back({g.index, font.face, float(x), float(font.ascent)});
    x += g.advance;
  }
  shaped.text = text;
  shaped.width = x;
  return true;
}

// Whether the short way places the glyphs of simple texts where a layout does in this font: its
// ASCII characters share one advance (a fixed-pitch face kerns and joins none of them), and a
// text of the pairs faces kern and join most is laid out alike both ways.
bool DirectFits(const TextFont& font) {
  const QFont& f = font.font;
  if (font.face < 0 || f.letterSpacing() != 0 || f.wordSpacing() != 0 || f.underline() || f.overline() ||
      f.strikeOut() || f.capitalization() != QFont::MixedCase || (f.stretch() > 0 && f.stretch() != 100))
    return false;
  QString ascii;
  for (char16_t c = 0x21; c < 0x7F; ++c) ascii += QChar(c);
  const QList<QPointF> advances = font.raw.advancesForGlyphIndexes(font.raw.glyphIndexesForString(ascii));
  for (const QPointF& a : advances)
    if (a.x() != advances.front().x()) return false;
  const QString probe = QStringLiteral("AVAWATAYLTPATyToVaWaYa fi fl ffi ffl 0123456789.,-+:/%() ") + ascii;
  ShapedText direct;
  if (!Direct(probe, font, direct)) return false;
  const ShapedText laid = Laid(probe, f);
  if (laid.glyphs.size() != direct.glyphs.size() || laid.width != direct.width) return false;
  for (size_t i = 0; i < laid.glyphs.size(); ++i) {
    const ShapedText::Glyph &a = laid.glyphs[i], &b = direct.glyphs[i];
    if (a.index != b.index || a.face != b.face || a.x != b.x || a.y != b.y) return false;
  }
  return true;
}

// Pictures of glyphs as the painter draws them onto a clear surface, or onto one of an opaque
// colour (back; 0 for the clear one), by face, glyph, quarter of a pixel the glyph starts at,
// colour and scale; two generations, the older given up when the newer holds half the bytes
// allowed.
class GlyphPictures {
 public:
  struct Picture {
    QImage image;  // null: a glyph without ink
    int left = 0, top = 0;  // its top left from the glyph's origin on the baseline, in device pixels
  };
  const Picture& Get(int face, quint32 glyph, int quarter, QRgb rgba, qreal scale, QRgb back = 0) {
    const Key key{(quint64(quint32(face)) << 34) | (quint64(quarter) << 32) | glyph, rgba, back, float(scale)};
    if (auto at = newer_.find(key); at != newer_.end()) return at->second;
    if (auto at = older_.find(key); at != older_.end()) {
      auto node = older_.extract(at);
      olderBytes_ -= Bytes(node.mapped());
      Keep(Bytes(node.mapped()));
      return newer_.insert(std::move(node)).position->second;
    }
    Picture picture = back ? Over(Get(face, glyph, quarter, rgba, scale), back)
                           : Make(Faces()[static_cast<size_t>(face)], glyph, quarter, rgba, scale);
    Keep(Bytes(picture));
    return newer_.emplace(key, std::move(picture)).first->second;
  }
  size_t Bytes() const { return newerBytes_ + olderBytes_; }
  // Moves on when the older pictures are given up: a picture found in a turn stays while it lasts.
  size_t Turn() const { return turn_; }

 private:
  struct Key {
    quint64 glyph;
    QRgb rgba, back;
    float scale;
    bool operator==(const Key& o) const {
      return glyph == o.glyph && rgba == o.rgba && back == o.back && scale == o.scale;
    }
  };
  struct Hash {
    size_t operator()(const Key& k) const {
      size_t h = std::hash<quint64>()(k.glyph);
      h ^= (size_t(k.rgba) * 0x9e3779b97f4a7c15ULL) + (h << 6) + (h >> 2);
      h ^= (size_t(k.back) * 0xc2b2ae3d27d4eb4fULL) + (h << 6) + (h >> 2);
      return h ^ std::hash<float>()(k.scale);
    }
  };
  using Map = std::unordered_map<Key, Picture, Hash>;
  static size_t Bytes(const Picture& p) { return static_cast<size_t>(p.image.sizeInBytes()) + 96; }
  void Keep(size_t bytes) {
    if (newerBytes_ + bytes > kGlyphPictureBytes / 2) {
      ++turn_;
      older_ = std::move(newer_);
      newer_.clear();
      olderBytes_ = newerBytes_;
      newerBytes_ = 0;
    }
    newerBytes_ += bytes;
  }
  static Picture Make(const QRawFont& raw, quint32 glyph, int quarter, QRgb rgba, qreal scale) {
    Picture picture;
    const QRectF box = raw.boundingRect(glyph);
    if (box.isEmpty()) return picture;
    // Two pixels to spare round the box, for what hinting at this scale moves.
    picture.left = int(std::floor(box.left() * scale)) - 2;
    picture.top = int(std::floor(box.top() * scale)) - 2;
    const int width = int(std::ceil(box.right() * scale)) + 3 - picture.left;
    const int height = int(std::ceil(box.bottom() * scale)) + 2 - picture.top;
    picture.image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.image.setDevicePixelRatio(scale);
    picture.image.fill(Qt::transparent);
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes({glyph});
    run.setPositions({QPointF((quarter / 4.0 - picture.left) / scale, -picture.top / scale)});
    {
      QPainter painter(&picture.image);
      painter.setPen(QColor::fromRgba(rgba));
      painter.drawGlyphRun(QPointF(0, 0), run);
    }
    // Drawn at the scale, copied in device pixels, and no larger than its ink.
    picture.image.setDevicePixelRatio(1);
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y) {
      const QRgb* line = reinterpret_cast<const QRgb*>(picture.image.constScanLine(y));
      for (int x = 0; x < width; ++x)
        if (qAlpha(line[x])) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    if (x1 < 0) return Picture();
    picture.image = picture.image.copy(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    picture.left += x0;
    picture.top += y0;
    return picture;
  }

  // The clear picture laid over an opaque colour: an opaque one, copied where it is drawn.
  static Picture Over(const Picture& clear, QRgb back) {
    Picture picture = clear;
    if (clear.image.isNull()) return picture;
    picture.image = QImage(clear.image.size(), QImage::Format_RGB32);
    picture.image.fill(QColor::fromRgba(back));
    QPainter painter(&picture.image);
    painter.drawImage(0, 0, clear.image);
    return picture;
  }

  Map newer_, older_;
  size_t newerBytes_ = 0, olderBytes_ = 0;
  size_t turn_ = 0;
};

GlyphPictures& Pictures() {
  static GlyphPictures pictures;
  return pictures;
}

}  // namespace

const TextFont::CharGlyph& TextFont::GlyphOf(char16_t c) const {
  CharGlyph& g = c < 256 ? latin[c] : others[c];
  if (!g.known) {
    const QList<quint32> indexes = raw.glyphIndexesForString(QString(QChar(c)));
    g.index = indexes.size() == 1 ? indexes.front() : 0;
    if (g.index) g.advance = raw.advancesForGlyphIndexes(indexes).front().x();
    g.known = true;
  }
  return g;
}

const TextFont* FontOf(const QFont& font) {
  // The fonts the grids draw in: a few, each kept for good.
  static std::deque<TextFont> fonts;
  for (const TextFont& f : fonts)
    if (f.font == font) return &f;
  if (fonts.size() >= kFaces) return nullptr;
  TextFont& f = fonts.emplace_back();
  f.font = font;
  f.raw = QRawFont::fromFont(font);
  f.face = FaceOf(f.raw);
  const ShapedText zero = Laid(QStringLiteral("0"), font);
  f.ascent = zero.glyphs.empty() ? QFontMetricsF(font).ascent() : zero.glyphs.front().y;
  f.direct = DirectFits(f);
  return &f;
}

ShapedText Shape(const QString& text, const TextFont& font) {
  ShapedText shaped;
  if (font.direct && Direct(text, font, shaped)) return shaped;
  return Laid(text, font.font);
}

bool Draw(QPainter& painter, const QRect& rect, int flags, const ShapedText& shaped, const QColor& colour,
          const QColor& back) {
  if (!shaped.drawn) return false;
  const QPaintEngine* engine = painter.paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster) return false;
  const QTransform t = painter.deviceTransform();
  const qreal s = t.m11();
  if (t.type() > QTransform::TxScale || s != t.m22() || s <= 0) return false;
  qreal x0 = rect.x();
  if (flags & Qt::AlignRight) x0 += rect.width() - shaped.width;
  else if (flags & Qt::AlignHCenter) x0 += (rect.width() - shaped.width) / 2;
  // The pictures are copied pixel for pixel: on a scaled device the painter draws in its pixels
  // for the time of the text.
  const bool scaled = t.type() > QTransform::TxTranslate;
  const QTransform world = painter.worldTransform();
  if (scaled) painter.setWorldTransform(t.inverted() * world);
  const QPointF shift = scaled ? QPointF() : QPointF(t.dx(), t.dy());
  // The cell's text stays inside its rectangle, in device pixels.
  const QRect clip(QPoint(qRound(rect.left() * s + t.dx()), qRound(rect.top() * s + t.dy())),
                   QPoint(qRound((rect.right() + 1) * s + t.dx()) - 1, qRound((rect.bottom() + 1) * s + t.dy()) - 1));
  const QRgb rgba = colour.rgba();
  // Copied over the rect's one colour where the painter copies what it draws.
  const QRgb under = back.isValid() && back.alpha() == 255 && painter.opacity() == 1 &&
                             painter.compositionMode() == QPainter::CompositionMode_SourceOver
                         ? back.rgba()
                         : 0;
  GlyphPictures& pictures = Pictures();
  // The pictures it found when last drawn alike serve again, without looking them up.
  const qreal start = x0 * s + t.dx(), fraction = start - std::floor(start);
  ShapedText::Drawn& last = shaped.last;
  const bool again = last.made && last.rgba == rgba && last.back == under && last.scale == s &&
                     last.fraction == fraction && last.turn == pictures.Turn();
  if (!again) last = ShapedText::Drawn{rgba, under, s, fraction, 0, false};
  QRect before;  // what the glyphs drawn so far cover
  for (size_t i = 0; i < shaped.glyphs.size(); ++i) {
    const ShapedText::Glyph& g = shaped.glyphs[i];
    const qreal x = (x0 + g.x) * s + t.dx();
    const int ix = int(std::floor(x));
    const int iy = qRound((rect.y() + g.y) * s + t.dy());
    const int quarter = std::clamp(int((x - ix) * 4), 0, 3);
    if (!again) g.picture = &pictures.Get(g.face, g.index, quarter, rgba, s, under);
    const GlyphPictures::Picture* kept = static_cast<const GlyphPictures::Picture*>(g.picture);
    if (kept->image.isNull()) continue;
    const QRect at(ix + kept->left, iy + kept->top, kept->image.width(), kept->image.height());
    // A glyph that meets one drawn before it is blended over it, from its clear picture.
    const bool meets = under && before.intersects(at);
    before |= at;
    const GlyphPictures::Picture& p = meets ? pictures.Get(g.face, g.index, quarter, rgba, s) : *kept;
    if (clip.contains(at)) {
      painter.drawImage(QPointF(at.topLeft()) - shift, p.image);
      continue;
    }
    const QRect part = at & clip;
    if (!part.isEmpty()) painter.drawImage(QRectF(part).translated(-shift), p.image, QRectF(part.translated(-at.topLeft())));
  }
  if (scaled) painter.setWorldTransform(world);
  if (!again) last.turn = pictures.Turn(), last.made = true;
  return true;
}

ShapedTexts::Key::Key(QString t, const TextFont* f, int r) : text(std::move(t)), font(f), room(r) {
  size_t h = qHash(text);
  h ^= std::hash<const void*>()(font) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  hash = h ^ (size_t(room) * 0x9e3779b97f4a7c15ULL);
}

void ShapedTexts::Drawn(Order::iterator at) {
  if (at->paint != paint_) {
    at->paint = paint_;
    ++drawnInPaint_;
  }
  if (at != order_.begin()) order_.splice(order_.begin(), order_, at);
}

const ShapedText* ShapedTexts::Find(const Key& key) {
  const auto at = index_.find(&key);
  if (at == index_.end()) return nullptr;
  Drawn(at->second);
  return &at->second->shaped;
}

const ShapedText& ShapedTexts::Add(Key key, ShapedText shaped) {
  if (const auto at = index_.find(&key); at != index_.end()) {
    at->second->shaped = std::move(shaped);
    Drawn(at->second);
    return at->second->shaped;
  }
  // The least recently drawn go, but none this paint drew.
  while (!order_.empty() && index_.size() >= std::max(limit_, drawnInPaint_ + 1) && order_.back().paint != paint_) {
    index_.erase(&order_.back().key);
    order_.pop_back();
  }
  order_.push_front(Entry{std::move(key), std::move(shaped), paint_});
  index_.emplace(&order_.front().key, order_.begin());
  ++drawnInPaint_;
  return order_.front().shaped;
}

void ShapedTexts::BeginPaint() {
  ++paint_;
  drawnInPaint_ = 0;
}

void ShapedTexts::EndPaint(bool whole) {
  if (whole) limit_ = drawnInPaint_;
}

size_t GlyphPictureBytes() { return Pictures().Bytes(); }

}  // namespace celltext
