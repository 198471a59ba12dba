#include "CellTexts.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cmath>
#include <deque>
#include <unordered_set>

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

// The advance widths of a face's metrics table, by glyph (the last serves every glyph past them);
// empty where the face has none.
std::vector<quint16> TableAdvances(const QRawFont& raw) {
  const QByteArray hhea = raw.fontTable("hhea"), hmtx = raw.fontTable("hmtx");
  if (hhea.size() < 36) return {};
  const auto word = [](const QByteArray& t, qsizetype at) { return quint16((uchar(t[at]) << 8) | uchar(t[at + 1])); };
  const quint16 count = word(hhea, 34);
  if (!count || hmtx.size() < qsizetype(count) * 4) return {};
  std::vector<quint16> advances(count);
  for (quint16 i = 0; i < count; ++i) advances[i] = word(hmtx, qsizetype(i) * 4);
  return advances;
}

// A glyph's advance from the table, in pixels to a 64th, as the face states it.
qreal TableAdvance(const std::vector<quint16>& advances, qreal unitPixels, quint32 glyph) {
  const quint16 units = glyph < advances.size() ? advances[glyph] : advances.back();
  return std::round(units * unitPixels * 64) / 64;
}

// Whether the table gives the glyphs of the ASCII characters and of some ideographs the advances
// the face gives them.
bool TableFits(const TextFont& font) {
  if (font.tableAdvances.empty() || font.unitPixels <= 0) return false;
  QString probe;
  for (char16_t c = 0x21; c < 0x7F; ++c) probe += QChar(c);
  probe += QStringLiteral("的一国债券银行中央发展年期票据");
  const QList<quint32> glyphs = font.raw.glyphIndexesForString(probe);
  const QList<QPointF> advances = font.raw.advancesForGlyphIndexes(glyphs);
  for (qsizetype i = 0; i < glyphs.size() && i < advances.size(); ++i)
    if (glyphs[i] && TableAdvance(font.tableAdvances, font.unitPixels, glyphs[i]) != advances[i].x()) return false;
  return true;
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

// A store of made things by key, bounded by their bytes: two generations, the older given up
// when the newer holds half the bytes allowed; a thing found in the older moves to the newer.
template <class Key, class Value, class Hash>
class Generations {
 public:
  explicit Generations(size_t bound) : bound_(bound) {}
  template <class Make>
  const Value& Get(const Key& key, Make&& make) {
    if (auto at = newer_.find(key); at != newer_.end()) return at->second;
    if (auto at = older_.find(key); at != older_.end()) {
      auto node = older_.extract(at);
      olderBytes_ -= Bytes(node.mapped());
      Keep(Bytes(node.mapped()));
      return newer_.insert(std::move(node)).position->second;
    }
    Value value = make();
    Keep(Bytes(value));
    return newer_.emplace(key, std::move(value)).first->second;
  }
  bool Has(const Key& key) const { return newer_.count(key) || older_.count(key); }
  size_t Bytes() const { return newerBytes_ + olderBytes_; }
  // Room in the newer generation before the older is given up.
  size_t Room() const { return bound_ / 2 - std::min(bound_ / 2, newerBytes_); }
  // Moves on when the older things are given up: a thing found in a turn stays while it lasts.
  size_t Turn() const { return turn_; }

 private:
  static size_t Bytes(const Value& v) { return v.Bytes() + 96; }
  void Keep(size_t bytes) {
    if (newerBytes_ + bytes > bound_ / 2) {
      ++turn_;
      older_ = std::move(newer_);
      newer_.clear();
      olderBytes_ = newerBytes_;
      newerBytes_ = 0;
    }
    newerBytes_ += bytes;
  }
  using Map = std::unordered_map<Key, Value, Hash>;
  Map newer_, older_;
  size_t bound_, newerBytes_ = 0, olderBytes_ = 0;
  size_t turn_ = 0;
};

// A glyph at a quarter of a pixel and a scale.
struct GlyphKey {
  quint64 glyph;  // face, quarter and index
  float scale;
  GlyphKey(int face, quint32 index, int quarter, qreal s)
      : glyph((quint64(quint32(face)) << 34) | (quint64(quarter) << 32) | index), scale(float(s)) {}
  bool operator==(const GlyphKey& o) const { return glyph == o.glyph && scale == o.scale; }
};
struct GlyphKeyHash {
  size_t operator()(const GlyphKey& k) const { return std::hash<quint64>()(k.glyph) ^ std::hash<float>()(k.scale); }
};

// The ink of a glyph: how much of each device pixel it covers as the painter draws it, no
// larger than the ink itself.
struct Ink {
  std::vector<uchar> cover;  // width x height, row by row; empty: a glyph without ink
  int left = 0, top = 0;     // its top left from the glyph's origin on the baseline, in device pixels
  int width = 0, height = 0;
  size_t Bytes() const { return cover.capacity(); }
};

// The painter draws the glyph, opaque, onto a clear surface; its alpha is the ink.
Ink MakeInk(const QRawFont& raw, quint32 glyph, int quarter, qreal scale) {
  Ink ink;
  const QRectF box = raw.boundingRect(glyph);
  if (box.isEmpty()) return ink;
  // Two pixels to spare round the box, for what hinting at this scale moves.
  const int left = int(std::floor(box.left() * scale)) - 2, top = int(std::floor(box.top() * scale)) - 2;
  const int width = int(std::ceil(box.right() * scale)) + 3 - left;
  const int height = int(std::ceil(box.bottom() * scale)) + 2 - top;
  // One surface serves every ink made, grown as a glyph needs.
  static QImage surface;
  if (surface.width() < width || surface.height() < height)
    surface = QImage(std::max(width, surface.width()), std::max(height, surface.height()), QImage::Format_ARGB32_Premultiplied);
  surface.setDevicePixelRatio(scale);
  surface.fill(Qt::transparent);
  QGlyphRun run;
  run.setRawFont(raw);
  run.setGlyphIndexes({glyph});
  run.setPositions({QPointF((quarter / 4.0 - left) / scale, -top / scale)});
  {
    QPainter painter(&surface);
    painter.setPen(Qt::black);
    painter.drawGlyphRun(QPointF(0, 0), run);
  }
  int x0 = width, y0 = height, x1 = -1, y1 = -1;
  for (int y = 0; y < height; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(surface.constScanLine(y));
    for (int x = 0; x < width; ++x)
      if (qAlpha(line[x])) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  if (x1 < 0) return ink;
  ink.left = left + x0;
  ink.top = top + y0;
  ink.width = x1 - x0 + 1;
  ink.height = y1 - y0 + 1;
  ink.cover.resize(size_t(ink.width) * size_t(ink.height));
  uchar* out = ink.cover.data();
  for (int y = y0; y <= y1; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(surface.constScanLine(y));
    for (int x = x0; x <= x1; ++x) *out++ = uchar(qAlpha(line[x]));
  }
  return ink;
}

// x * a / 255, rounded, as the painter blends.
inline uint Mul255(uint x, uint a) {
  const uint t = x * a + 128;
  return (t + (t >> 8)) >> 8;
}

// The inks of the glyphs drawn, and of those made ready before they are drawn.
Generations<GlyphKey, Ink, GlyphKeyHash>& Inks() {
  static Generations<GlyphKey, Ink, GlyphKeyHash> inks(kGlyphInkBytes);
  return inks;
}

const Ink& InkOf(int face, quint32 glyph, int quarter, qreal scale) {
  return Inks().Get(GlyphKey(face, glyph, quarter, scale),
                    [&] { return MakeInk(Faces()[static_cast<size_t>(face)], glyph, quarter, scale); });
}

// Pictures of glyphs in a colour, over a clear surface or over one of an opaque colour (back; 0
// for the clear one), by face, glyph, quarter of a pixel the glyph starts at, colour and scale:
// each made from the glyph's ink as the painter would blend it.
class GlyphPictures {
 public:
  struct Picture {
    QImage image;  // null: a glyph without ink
    int left = 0, top = 0;  // its top left from the glyph's origin on the baseline, in device pixels
    size_t Bytes() const { return static_cast<size_t>(image.sizeInBytes()); }
  };
  const Picture& Get(int face, quint32 glyph, int quarter, QRgb rgba, qreal scale, QRgb back = 0) {
    return pictures_.Get(Key{GlyphKey(face, glyph, quarter, scale), rgba, back},
                         [&] { return Make(InkOf(face, glyph, quarter, scale), rgba, back); });
  }
  size_t Bytes() const { return pictures_.Bytes(); }
  size_t Turn() const { return pictures_.Turn(); }

 private:
  struct Key {
    GlyphKey glyph;
    QRgb rgba, back;
    bool operator==(const Key& o) const { return glyph == o.glyph && rgba == o.rgba && back == o.back; }
  };
  struct Hash {
    size_t operator()(const Key& k) const {
      size_t h = GlyphKeyHash()(k.glyph);
      h ^= (size_t(k.rgba) * 0x9e3779b97f4a7c15ULL) + (h << 6) + (h >> 2);
      return h ^ ((size_t(k.back) * 0xc2b2ae3d27d4eb4fULL) + (h << 6) + (h >> 2));
    }
  };
  // The colour laid on the ink: premultiplied over a clear surface; over an opaque back, the
  // glyph's picture over the back, opaque, copied where it is drawn.
  static Picture Make(const Ink& ink, QRgb rgba, QRgb back) {
    Picture picture;
    if (ink.cover.empty()) return picture;
    picture.left = ink.left;
    picture.top = ink.top;
    picture.image = QImage(ink.width, ink.height, back ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    const QRgb* pixel = PixelsOf(rgba, back);
    const uchar* cover = ink.cover.data();
    for (int y = 0; y < ink.height; ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(picture.image.scanLine(y));
      for (int x = 0; x < ink.width; ++x) line[x] = pixel[*cover++];
    }
    return picture;
  }
  // The pixel of each cover in a colour over a back, for the last few pairs of them.
  static const QRgb* PixelsOf(QRgb rgba, QRgb back) {
    struct Pixels {
      QRgb rgba = 0, back = 0;
      bool made = false;
      QRgb pixel[256];
    };
    static Pixels kept[8];
    static size_t next = 0;
    for (const Pixels& p : kept)
      if (p.made && p.rgba == rgba && p.back == back) return p.pixel;
    Pixels& p = kept[next++ % std::size(kept)];
    p.rgba = rgba, p.back = back, p.made = true;
    const QRgb colour = qPremultiply(rgba);
    const uint a = qAlpha(colour), r = qRed(colour), g = qGreen(colour), b = qBlue(colour);
    const uint br = qRed(back), bg = qGreen(back), bb = qBlue(back);
    for (uint c = 0; c < 256; ++c) {
      const uint pa = Mul255(a, c), pr = Mul255(r, c), pg = Mul255(g, c), pb = Mul255(b, c);
      const uint rest = 255 - pa;
      p.pixel[c] = back ? qRgb(int(pr + Mul255(br, rest)), int(pg + Mul255(bg, rest)), int(pb + Mul255(bb, rest)))
                        : qRgba(int(pr), int(pg), int(pb), int(pa));
    }
    return p.pixel;
  }

  Generations<Key, Picture, Hash> pictures_{kGlyphPictureBytes};
};

GlyphPictures& Pictures() {
  static GlyphPictures pictures;
  return pictures;
}

}  // namespace

const TextFont::CharGlyph& TextFont::GlyphOf(char16_t c) const {
  CharGlyph& g = c < 256 ? latin[c] : others[c];
  if (!g.known) {
    const QChar ch(c);
    quint32 index = 0;
    int count = 1;
    if (!raw.glyphIndexesForChars(&ch, 1, &index, &count) || count != 1) index = 0;
    g.index = index;
    if (g.index && !tableAdvances.empty()) {
      g.advance = TableAdvance(tableAdvances, unitPixels, index);
    } else if (g.index) {
      QPointF advance;
      raw.advancesForGlyphIndexes(&index, &advance, 1);
      g.advance = advance.x();
    }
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
  f.number = static_cast<int>(fonts.size() - 1);
  f.font = font;
  f.raw = QRawFont::fromFont(font);
  f.face = FaceOf(f.raw);
  if (f.raw.isValid() && f.raw.unitsPerEm() > 0) {
    f.tableAdvances = TableAdvances(f.raw);
    f.unitPixels = f.raw.pixelSize() / f.raw.unitsPerEm();
    if (!TableFits(f)) f.tableAdvances.clear();
  }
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
size_t GlyphInkBytes() { return Inks().Bytes(); }

namespace {

// The characters waiting to be made ready, by font and scale, and those asked for once.
struct Preparation {
  struct Job {
    const TextFont* font;
    qreal scale;
    std::vector<char16_t> chars;
    size_t next = 0;
  };
  std::deque<Job> jobs;
  std::unordered_set<quint64> asked;  // font, scale and character
  bool armed = false;
};
Preparation& Prepared() {
  static Preparation preparation;
  return preparation;
}

// The inks a slice of idle time makes, a few milliseconds' worth, with the rest left for the next.
void PrepareSome() {
  Preparation& p = Prepared();
  p.armed = false;
  QElapsedTimer slice;
  slice.start();
  while (!p.jobs.empty() && slice.nsecsElapsed() < 3'000'000) {
    Preparation::Job& job = p.jobs.front();
    if (job.next >= job.chars.size()) {
      p.jobs.pop_front();
      continue;
    }
    // What is made ready never gives up an ink drawn: it stops short of the store's turn.
    if (Inks().Room() < (64 << 10)) {
      p.jobs.clear();
      break;
    }
    const TextFont::CharGlyph& g = job.font->GlyphOf(job.chars[job.next++]);
    if (g.index) InkOf(job.font->face, g.index, 0, job.scale);
  }
  if (!p.jobs.empty() && QCoreApplication::instance()) {
    p.armed = true;
    QTimer::singleShot(0, QCoreApplication::instance(), PrepareSome);
  }
}

}  // namespace

void Prepare(const QFont& font, const QString& text, qreal scale) {
  const TextFont* f = FontOf(font);
  if (!f || f->face < 0 || scale <= 0 || !QCoreApplication::instance()) return;
  Preparation& p = Prepared();
  Preparation::Job job{f, scale, {}, 0};
  const quint64 head = (quint64(quint32(f->number)) << 48) | (quint64(quint32(std::lround(scale * 64)) & 0xFFFF) << 32);
  for (QChar c : text) {
    if (!Simple(c.unicode()) || !p.asked.insert(head | c.unicode()).second) continue;
    job.chars.push_back(c.unicode());
  }
  if (job.chars.empty()) return;
  p.jobs.push_back(std::move(job));
  if (!p.armed) {
    p.armed = true;
    QTimer::singleShot(0, QCoreApplication::instance(), PrepareSome);
  }
}

bool Preparing() { return !Prepared().jobs.empty(); }

}  // namespace celltext
