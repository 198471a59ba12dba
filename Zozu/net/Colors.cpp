/*
 * Translates colour numbers into Qt colours, and to and from text. A number holds either blue,
 * green and red bytes, with red lowest, or a system flag with an index that is looked up in the
 * application's palette. One name table serves both directions, and text without a name there is
 * read as a decimal or hexadecimal number.
 */
#include "Colors.h"

#include <QApplication>
#include <QPalette>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "Exceptions.h"

namespace {

struct ColorName {
  TColor color;
  const char* name;
};

// Named colours first, then the system colours, in the order of their indices.
constexpr ColorName kColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"},
    {clMedGray, "clMedGray"}, {clNone, "clNone"}, {clDefault, "clDefault"},
    {clLtGray, "clLtGray"}, {clDkGray, "clDkGray"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"}, {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
};

// The index follows the table's system names, from clScrollBar at 0 to clInfoBk at 24, so the two
// must change together; other indices give black. Several share a role because Qt's palette has
// fewer. The palette is fetched on each call, so a changed one counts from the next call on.
QColor SystemColor(int index) {
  const QPalette palette = QApplication::palette();
  switch (index) {
    case 0: case 10: case 11: case 15: return palette.color(QPalette::Button);
    case 1: case 12: return palette.color(QPalette::Window);
    case 2: case 13: return palette.color(QPalette::Highlight);
    case 3: return palette.color(QPalette::Inactive, QPalette::Highlight);
    case 4: return palette.color(QPalette::Window);
    case 5: return palette.color(QPalette::Base);
    case 6: case 21: return palette.color(QPalette::Shadow);
    case 7: return palette.color(QPalette::WindowText);
    case 8: return palette.color(QPalette::Text);
    case 9: case 14: return palette.color(QPalette::HighlightedText);
    case 16: return palette.color(QPalette::Dark);
    case 17: case 19: return palette.color(QPalette::Disabled, QPalette::Text);
    case 18: return palette.color(QPalette::ButtonText);
    case 20: return palette.color(QPalette::Light);
    case 22: return palette.color(QPalette::Midlight);
    case 23: return palette.color(QPalette::ToolTipText);
    case 24: return palette.color(QPalette::ToolTipBase);
    default: return QColor(Qt::black);
  }
}

}  // namespace

QColor ColorFromTColor(int bgr) {
  if ((bgr & clSystemColor) != 0) return SystemColor(bgr & 0xFF);
  // Red is the lowest byte: 0xFCE0AD gives red 173, green 224, blue 252.
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// The match is exact, case included, and color is not touched when no name fits.
bool IdentToColor(const AnsiString& name, TColor& color) {
  for (const ColorName& entry : kColorNames) {
    if (name == entry.name) {
      color = entry.color;
      return true;
    }
  }
  return false;
}

bool TryStringToColor(const AnsiString& text, TColor& color) {
  if (IdentToColor(text, color)) return true;
  if (text.empty()) return false;
  const char* p = text.c_str();
  bool negative = false;
  // The sign comes before the base prefix, so "-$10" is -16.
  if (*p == '-' || *p == '+') negative = (*p++ == '-');
  int base = 10;
  if (*p == '$') {
    base = 16;
    ++p;
  } else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  // strtoll would itself take a blank or another sign here, so "--5" and "$ 10" have to be refused
  // first.
  if (*p == '\0' || *p == '-' || *p == '+' || *p == ' ') return false;
  errno = 0;
  char* end = nullptr;
  long long value = std::strtoll(p, &end, base);
  // errno catches numbers beyond long long, and *end catches trailing characters, as in "12a".
  if (errno != 0 || *end != '\0') return false;
  if (negative) value = -value;
  // Hexadecimal may use all 32 bits, decimal must fit a signed 32-bit number: "$FFFFFFFF" passes,
  // "4294967295" does not.
  if (base == 10 ? (value < INT32_MIN || value > INT32_MAX) : (value < -0xFFFFFFFFLL || value > 0xFFFFFFFFLL))
    return false;
  color = static_cast<TColor>(static_cast<unsigned int>(value));
  return true;
}

TColor StringToColor(const AnsiString& text) {
  TColor color = 0;
  if (!TryStringToColor(text, color)) throw AppException("'" + text + "' is not a valid integer value");
  return color;
}

AnsiString ColorToString(TColor color) {
  // Should two entries share a value, the earlier one gives the name, so the table's order
  // matters.
  for (const ColorName& entry : kColorNames)
    if (entry.color == color) return entry.name;
  char buffer[16];
  // Ten characters and the NUL fit the buffer, and TryStringToColor reads this form back to the
  // same number.
  std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned int>(color));
  return buffer;
}
