/*
 * Places fields in a grid laid over a panel, and makes the small labels, edits and time texts that
 * the quote windows share.
 */
#include "WindowFields.h"

#include <QGridLayout>
#include <QWidget>
#include <QWidgetItem>

#include "Controls.h"

void PutWindowField(QGridLayout* grid, QWidget* field, int row, int column, int span) {
  grid->addItem(new QWidgetItem(field), row, column, 1, span);
  // The panel is a sibling of the field, so without raising it the panel could cover it.
  field->raise();
}

void PutWindowPair(QGridLayout* grid, QWidget* label, QWidget* field, int row, int pair) {
  // Pair 3, for example, takes column 6 for its label and column 7 for its field.
  if (label) grid->addWidget(label, row, pair * 2);
  if (field) PutWindowField(grid, field, row, pair * 2 + 1);
}

TLabel* CaptionLabel(QWidget* parent, const char16_t* text) {
  auto* l = new TLabel(parent);
  l->setText(QString::fromUtf16(text));
  return l;
}

TbsSkinEdit* FieldEdit(QWidget* parent, const AnsiString& name, bool enabled, bool upper) {
  auto* e = new TbsSkinEdit(parent, name);
  e->setEnabled(enabled);
  if (upper) e->SetCharCase(ecUpperCase);
  return e;
}

TbsSkinEdit* UpperEdit(QWidget* parent, const char* name, int maxLength) {
  auto* e = new TbsSkinEdit(parent, name);
  e->SetCharCase(ecUpperCase);
  e->SetMaxLength(maxLength);
  return e;
}

AnsiString ShownTime(const AnsiString& hhmmss) {
  // The bound check leaves missing parts empty, so "0930" gives "09:30:".
  auto piece = [&](size_t at) { return at < hhmmss.size() ? hhmmss.substr(at, 2) : AnsiString(); };
  return piece(0) + ":" + piece(2) + ":" + piece(4);
}
