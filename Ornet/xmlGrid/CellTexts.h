// Cell texts as the grid draws them: each distinct text shaped once into its glyphs and their
// places, and every glyph drawn from a picture of it kept for all the grids. Both are bounded:
// the shaped texts of a grid by the cells it shows, the glyph pictures by their bytes, so what
// the drawing keeps does not grow with the values a live market has shown.
#pragma once

#include <QColor>
#include <QFont>
#include <QRawFont>
#include <QRect>
#include <QString>

#include <list>
#include <unordered_map>
#include <vector>

class QPainter;

namespace celltext {

// A font of cell texts: the glyphs of its own face, where a line's baseline stands, and whether
// a simple text in it is drawn by its characters' own glyphs one after the other (a fixed-pitch
// face, nothing that a layout would add: no spacing, decoration or change of case).
struct TextFont {
  QFont font;
  QRawFont raw;
  int face = -1;      // the face's number among the drawn faces (-1: drawn by the painter)
  qreal ascent = 0;   // from a line's top to its baseline
  bool direct = false;
  // The glyph of each character the short way met, and its advance (glyph 0: none in the face),
  // so that a text of known characters is shaped without asking the face.
  struct CharGlyph {
    quint32 index = 0;
    qreal advance = 0;
    bool known = false;
  };
  mutable CharGlyph latin[256];
  mutable std::unordered_map<char16_t, CharGlyph> others;
  const CharGlyph& GlyphOf(char16_t c) const;
  // The advances of the face's glyphs as its metrics table states them, in font units, and the
  // pixels of a unit: where they give every glyph tried the advance the face gives it, a new
  // character's advance is read from them instead of loading its glyph.
  std::vector<quint16> tableAdvances;
  qreal unitPixels = 0;
  int number = 0;  // among the fonts the grids draw in
};

// The record of a font, made the first time the font is asked; null past the number of fonts
// the grids keep (a font that many is drawn by the painter).
const TextFont* FontOf(const QFont& font);

// A text shaped in its font: each glyph with its face and its place from the text's top left.
struct ShapedText {
  struct Glyph {
    quint32 index;
    int face;
    float x, y;
    mutable const void* picture = nullptr;  // its picture as the text was last drawn (see last)
  };
  std::vector<Glyph> glyphs;
  qreal width = 0;      // the advance of the whole text
  bool drawn = true;    // false: a face not kept, the painter draws the text
  QString text;         // what is drawn (the text, or its cut form)
  int wanted = 0;       // the pixels a cut text lacks, 0 for a whole one
  // How it was last drawn: the pictures of its glyphs (theirs) serve again in that colour, at
  // that scale and from that fraction of a pixel, while the pictures then found are kept (their
  // turn).
  struct Drawn {
    QRgb rgba = 0, back = 0;
    qreal scale = 0, fraction = -1;
    size_t turn = 0;
    bool made = false;
  };
  mutable Drawn last;
};

// The text shaped: on the short way where the font is direct and every character a simple one
// with a glyph of the font's own face, else by a text layout.
ShapedText Shape(const QString& text, const TextFont& font);

// Draws a shaped text in rect with the horizontal alignment of flags, in colour, kept inside
// rect; false when the painter's device or transformation takes no glyph pictures (the caller
// then draws the text with the painter). Over a rect of one opaque colour (back), each glyph
// whose picture meets no glyph drawn before it is copied from its picture made over that colour,
// with nothing to blend; an invalid back blends every glyph over what the rect holds.
bool Draw(QPainter& painter, const QRect& rect, int flags, const ShapedText& shaped, const QColor& colour,
          const QColor& back = QColor());

// The shaped texts of one grid, by text, font and room, the least recently drawn given up first
// once the grid holds as many as the distinct texts its last whole paint drew: what the grid
// shows stays shaped, a value it no longer shows goes as soon as a new one comes, so that what
// the grid keeps is bounded by its screen, not by the values a live market has shown it. A text
// drawn in the paint under way is never given up for one drawn after it.
class ShapedTexts {
 public:
  struct Key {
    Key(QString t, const TextFont* f, int r);
    QString text;
    const TextFont* font;
    int room;
    size_t hash;  // of the three, made once
    bool operator==(const Key& o) const {
      return hash == o.hash && room == o.room && font == o.font && text == o.text;
    }
  };
  const ShapedText* Find(const Key& key);
  const ShapedText& Add(Key key, ShapedText shaped);
  // A paint of the grid begins; its end, whole when it drew every cell the grid shows: the
  // distinct texts that paint drew are the bound from then on.
  void BeginPaint();
  void EndPaint(bool whole);
  size_t Size() const { return index_.size(); }

 private:
  struct Entry {
    Key key;
    ShapedText shaped;
    size_t paint;  // the paint that last drew it
  };
  using Order = std::list<Entry>;  // the most recently drawn first
  struct Hash {
    size_t operator()(const Key* k) const { return k->hash; }
  };
  struct Same {
    bool operator()(const Key* a, const Key* b) const { return *a == *b; }
  };
  void Drawn(Order::iterator at);
  Order order_;
  std::unordered_map<const Key*, Order::iterator, Hash, Same> index_;
  size_t limit_ = 1024;  // until the first whole paint
  size_t paint_ = 0, drawnInPaint_ = 0;
};

// The bytes the glyph pictures of all the grids take now, and their bound; the same of the glyphs'
// inks, of which the pictures in each colour are made.
size_t GlyphPictureBytes();
constexpr size_t kGlyphPictureBytes = 4 << 20;
size_t GlyphInkBytes();
constexpr size_t kGlyphInkBytes = 8 << 20;

// Makes ready, a few at a time while the program is idle, the inks of the characters of text in
// font at scale, so that the first page that shows them waits on none of their glyphs. What is
// made ready takes at most half the inks' bound; a character asked again is not made twice.
void Prepare(const QFont& font, const QString& text, qreal scale);
// Whether characters still wait to be made ready.
bool Preparing();

}  // namespace celltext
