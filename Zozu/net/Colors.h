// Colours as the window definitions give them: BGR numbers (0x00BBGGRR).
#pragma once

#include <QColor>

inline QColor ColorFromTColor(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
