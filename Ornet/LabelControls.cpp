/*
 * Places a caption, a spacer and an input box side by side in two compound widgets, computing the
 * geometry by hand. SetCaption and resizeEvent both end in Layout, which measures the caption and
 * gives the box the remaining width. Focus given to the widget goes to the box, and colours reach
 * the box as style sheets.
 */
#include "LabelControls.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "gbk.h"

namespace {
QString BackgroundSheet(TColor color) {
  return QStringLiteral("background-color: %1;").arg(ColorFromTColor(color).name());
}
}  // namespace

// ---- TLabelEdit.

TLabelEdit::TLabelEdit(QWidget* owner, const AnsiString& name) : QWidget(owner) {
  setObjectName(FromGbk(name));
  CaptionLabel = new TLabel(this, "");
  Spacer = new TLabel(this, "");
  Box = new TEdit(this, "");
  Box->SetCharCase(ecUpperCase);
  Spacer->setFixedWidth(0);
  setFocusProxy(Box);
  resize(122, 21);
  Layout();
}

void TLabelEdit::SetCaption(const AnsiString& caption) {
  CaptionLabel->SetCaption(caption);
  Spacer->setFixedWidth(caption.empty() ? 0 : 5);
  Layout();
}

// In a width of 122, a caption 40 wide and the spacer of 5 put the box at 45 with 77 left. An
// empty caption gives the box all 122.
void TLabelEdit::Layout() {
  CaptionLabel->adjustSize();
  CaptionLabel->setGeometry(0, 0, CaptionLabel->width(), height());
  Spacer->setGeometry(CaptionLabel->width(), 0, Spacer->width(), height());
  int left = Caption().empty() ? 0 : CaptionLabel->width() + Spacer->width();
  CaptionLabel->setVisible(!Caption().empty());
  Box->setGeometry(left, 0, width() - left, height());
}

void TLabelEdit::resizeEvent(QResizeEvent*) { Layout(); }

void TLabelEdit::Paint(TColor color) {
  boxColor_ = color;
  Box->setStyleSheet(BackgroundSheet(color));
}

void TLabelEdit::SetReadOnly(bool readOnly) {
  Box->SetReadOnly(readOnly);
  Paint(readOnly ? roColor_ : clWindow);
}

// While the box is editable the colour is only stored; the next SetReadOnly(true) paints it.
void TLabelEdit::SetROColor(TColor color) {
  roColor_ = color;
  if (Box->ReadOnly()) Paint(color);
}

// ---- TLabelCombox.

TLabelCombox::TLabelCombox(QWidget* owner, const AnsiString& name) : QWidget(owner) {
  setObjectName(FromGbk(name));
  CaptionLabel = new TLabel(this, "");
  CaptionLabel->SetCaption("Label");
  Spacer = new TLabel(this, "");
  Spacer->setFixedWidth(5);
  Box = new TComboBox(this, "");
  Box->SetStyle(csDropDownList);
  Box->setStyleSheet(BackgroundSheet(roColor_));
  setFocusProxy(Box);
  // Enter, Right and Left: the list handles the key, then a posted Tab moves the focus on.
  Box->OnKeyDown = [this](QObject*, QKeyEvent* key, bool&) {
    int k = key->key();
    // The event queue deletes a posted event, so it has to be created with new.
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Right || k == Qt::Key_Left)
      QCoreApplication::postEvent(Box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
  };
  resize(122, 21);
  Layout();
}

void TLabelCombox::SetCaption(const AnsiString& caption) {
  CaptionLabel->SetCaption(caption);
  Layout();
}

void TLabelCombox::SetROColor(TColor color) {
  roColor_ = color;
  Box->setStyleSheet(BackgroundSheet(color));
}

void TLabelCombox::Layout() {
  CaptionLabel->adjustSize();
  int h = Box->sizeHint().height();
  // The resize can re-enter Layout through resizeEvent; the height then equals h, so this test
  // stops the recursion.
  if (height() != h) resize(width(), h);  // the box decides the height
  CaptionLabel->setGeometry(0, 0, CaptionLabel->width(), h);
  Spacer->setGeometry(CaptionLabel->width(), 0, Spacer->width(), h);
  int left = CaptionLabel->width() + Spacer->width();
  Box->setGeometry(left, 0, width() - left, h);
}

void TLabelCombox::resizeEvent(QResizeEvent*) { Layout(); }
