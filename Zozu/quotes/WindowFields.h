// Fields that sit directly on a base form (so that the form binding fills and reads them) but
// are laid out in a grid of the form's panel: the grid positions them without taking them over.
// The panel fills the client area from its top left corner, so the two share coordinates.
#pragma once

#include "AnsiString.h"

class QGridLayout;
class QWidget;
class TLabel;
class TbsSkinEdit;

// Puts field into grid at (row, column) without reparenting it; span columns wide.
void PutWindowField(QGridLayout* grid, QWidget* field, int row, int column, int span = 1);
// A label (on the panel) and a field of the window in the column pair `pair` of row.
void PutWindowPair(QGridLayout* grid, QWidget* label, QWidget* field, int row, int pair);

// A label showing text.
TLabel* CaptionLabel(QWidget* parent, const char16_t* text);
// An edit named name, enabled or not, upper case or not.
TbsSkinEdit* FieldEdit(QWidget* parent, const AnsiString& name, bool enabled = false, bool upper = false);
// A time "hhmmss" shown "hh:mm:ss": characters 1-2, 3-4 and 5-6 joined by ":", whatever the
// text's length.
AnsiString ShownTime(const AnsiString& hhmmss);
// A typed edit named name that writes capitals and takes at most maxLength bytes.
TbsSkinEdit* UpperEdit(QWidget* parent, const char* name, int maxLength);
