// Colours as the window definitions give them: BGR numbers (0x00BBGGRR), colour names
// ("clRed", "clBtnFace") and the system colours. One table of ours holds every name.
#pragma once

#include <QColor>

#include "AnsiString.h"

// A colour of the window definitions: 0x00BBGGRR, or a system colour (clSystemColor | index).
using TColor = int;

constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
constexpr TColor clScrollBar = clSystemColor | 0, clBackground = clSystemColor | 1,
                 clActiveCaption = clSystemColor | 2, clInactiveCaption = clSystemColor | 3,
                 clMenu = clSystemColor | 4, clWindow = clSystemColor | 5, clWindowFrame = clSystemColor | 6,
                 clMenuText = clSystemColor | 7, clWindowText = clSystemColor | 8,
                 clCaptionText = clSystemColor | 9, clActiveBorder = clSystemColor | 10,
                 clInactiveBorder = clSystemColor | 11, clAppWorkSpace = clSystemColor | 12,
                 clHighlight = clSystemColor | 13, clHighlightText = clSystemColor | 14,
                 clBtnFace = clSystemColor | 15, clBtnShadow = clSystemColor | 16, clGrayText = clSystemColor | 17,
                 clBtnText = clSystemColor | 18, clInactiveCaptionText = clSystemColor | 19,
                 clBtnHighlight = clSystemColor | 20, cl3DDkShadow = clSystemColor | 21,
                 cl3DLight = clSystemColor | 22, clInfoText = clSystemColor | 23, clInfoBk = clSystemColor | 24;

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clLtGray = 0xC0C0C0,
                 clDkGray = 0x808080, clWhite = 0xFFFFFF, clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6,
                 clCream = 0xF0FBFF, clMedGray = 0xA4A0A0, clNone = 0x1FFFFFFF, clDefault = 0x20000000;

// The screen colour of a TColor: a BGR number as it stands, a system colour from the
// application's palette.
QColor ColorFromTColor(int bgr);

// The colour of a name in the table ("clRed", exact case) or of a number, decimal, hexadecimal
// with "0x" or "$"; false when text is neither.
bool IdentToColor(const AnsiString& name, TColor& color);
bool TryStringToColor(const AnsiString& text, TColor& color);
// TryStringToColor that raises AppException "'text' is not a valid integer value" on failure.
TColor StringToColor(const AnsiString& text);
// The name of a colour of the table, else "0x" and eight hexadecimal digits.
AnsiString ColorToString(TColor color);
