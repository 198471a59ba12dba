// Taking flat request and reply texts apart: fields joined by a separator of any length ("~",
// "^", "|", ...). Every routine searches the separator character by character in the GBK
// text, so that the second byte of a double-byte character (東 ends in "|", 區 in "^") never
// counts as a separator.
#pragma once

#include <vector>

#include "AnsiString.h"

// Empties list and fills it with every field; n separators give n + 1 fields. An empty text or
// separator gives no field.
void SplitFields(const AnsiString& text, const AnsiString& separator, std::vector<AnsiString>& list);
// The n-th field (from 1); empty when there is none, n < 1, or text or separator is empty.
AnsiString GetNthField(const AnsiString& text, const AnsiString& separator, int n);
// Returns the first field and removes it and its separator from text; without a separator the
// whole text is the field and text becomes empty. An empty text or separator returns empty.
AnsiString CutFirstField(AnsiString& text, const AnsiString& separator);
void CutFirstFieldTo(AnsiString& text, AnsiString& field, const AnsiString& separator);
// Separators found plus one; 0 for an empty text, the text "0" or an empty separator.
int CountFields(const AnsiString& text, const AnsiString& separator);
