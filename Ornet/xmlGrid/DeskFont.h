// The desk's font and language, which every window, control and grid of the terminal takes.
#pragma once

#include <QFont>
#include <QLocale>

// A CJK font whose ASCII characters are half as wide as its CJK characters (6 and 12 pixels),
// 12 pixels high: the font the windows' column widths and field sizes are made for.
QFont DeskFont();
// The locale of the system's language, in which the calendars name months and days. (Only
// where dates are named: lists keep their order whatever the locale.)
QLocale DeskLocale();
// Sets, once per program, that font for every widget. Every control, grid and window asks for
// it when it is made.
void UseDeskDefaults();
