// The frame the toolkit's window bases share: the window's body above one row of buttons, both
// laid out on the base form's panel, with the base form's OK and Close buttons at the end of
// that row. A window on a base declares its size and caption and puts its controls into Body
// (or into a field grid); nothing is placed by pixel.
#pragma once

#include <functional>

#include "AnsiString.h"
#include "baseForm.h"

class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;

// Puts every field inside root back to what a new window shows: texts and memos empty, dates on
// the date edits' first day (1900-01-01), lists without a choice, check boxes off, grids
// empty. A fill that fails leaves its form so, never half filled nor showing the record before.
void BlankFields(QWidget* root);

class TKitForm : public TbaseForm {
  Q_OBJECT
 public:
  TKitForm(QWidget* owner, const AnsiString& caption, int width, int height);

  QVBoxLayout* Body;     // the window's content, top to bottom
  QHBoxLayout* Buttons;  // the button row: added buttons, then btn_commit and btn_close

  // A button in the button row, in front of the base form's buttons; its click runs guarded.
  TbsSkinButton* AddButton(const AnsiString& name, const AnsiString& caption, std::function<void()> click);
  // Moves the button row above the body (an inbox's tool panel).
  void ButtonsOnTop();
  // The buttons in a panel on the right of the content, top to bottom.
  void ButtonsOnRight();
  // A grid of label and field columns in the layout into.
  static QGridLayout* FieldGrid(QVBoxLayout* into);
  // Puts label and field into the next cell of grid (columns pairs a row); a wide field takes
  // a row of its own. The label is shown and hidden with its field. Returns the label.
  static TLabel* PlaceField(QGridLayout* grid, int columns, int& cell, const AnsiString& label, QWidget* field,
                            bool wide = false);
  // Sets mark, a red "*", at the end of the label that grid holds before field, in the label's
  // cell. Returns mark.
  static TLabel* MarkField(QGridLayout* grid, QWidget* field, TLabel* mark);

 protected:
  void resizeEvent(QResizeEvent* e) override;
};
