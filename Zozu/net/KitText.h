// Small text functions of the toolkit that work on GBK bytes.
#pragma once

#include "AnsiString.h"

// Fills text with blanks to width bytes (in front when padLeft, else behind) and cuts a longer
// text to its first width bytes. A cut never splits a double-byte character: when the byte at
// the cut is the first half of one, the character is left out and a blank takes its place, so
// that the result still has exactly width bytes (none for a width of 0 or less).
AnsiString FitText(const AnsiString& text, int width, bool padLeft);

// The decimal text of n, with a leading minus sign when negative.
AnsiString IntToAnsiString(int n);

// The length of the longest prefix of text of at most limit bytes that ends on a character
// boundary of GBK text.
size_t GbkPrefixLength(const AnsiString& text, size_t limit);
