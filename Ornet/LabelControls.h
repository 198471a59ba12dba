// Labelled input controls: a caption, a spacer and an input box laid out left to right as one
// control. TLabelEdit holds a one-line edit (upper case); TLabelCombox and TLabelOption a
// choose-only list, in which Enter and the arrow keys Right and Left also move on to the next
// control after the list has handled the key.
#pragma once

#include <QWidget>

#include <vector>

#include "AnsiString.h"
#include "Colors.h"
#include "Controls.h"

class TLabelEdit : public QWidget {
  Q_OBJECT
 public:
  explicit TLabelEdit(QWidget* owner = nullptr, const AnsiString& name = "");

  TLabel* CaptionLabel;
  TLabel* Spacer;
  TEdit* Box;

  AnsiString Caption() const { return CaptionLabel->Caption(); }
  // An empty caption also takes the gap away.
  void SetCaption(const AnsiString& caption);
  AnsiString Text() const { return Box->Text(); }
  void SetText(const AnsiString& text) { Box->SetText(text); }
  TEditCharCase CharCase() const { return Box->CharCase(); }
  void SetCharCase(TEditCharCase c) { Box->SetCharCase(c); }
  int MaxLength() const { return Box->MaxLength(); }
  void SetMaxLength(int n) { Box->SetMaxLength(n); }
  bool ReadOnly() const { return Box->ReadOnly(); }
  // Paints the box in ROColor while read-only, in the window colour otherwise.
  void SetReadOnly(bool readOnly);
  TColor ROColor() const { return roColor_; }
  void SetROColor(TColor color);
  bool Enabled() const { return Box->isEnabled(); }
  void SetEnabled(bool enabled) { Box->setEnabled(enabled); }
  bool TabStop() const { return Box->focusPolicy() != Qt::NoFocus; }
  void SetTabStop(bool tabStop) { Box->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus); }
  int SelStart() const { return Box->SelStart(); }
  void SetFocus() { Box->setFocus(); }
  // The colour the box is painted in.
  TColor BoxColor() const { return boxColor_; }

  TNotifyEvent& OnChange() { return Box->OnChange; }
  TNotifyEvent& OnEnter() { return Box->OnEnter; }
  TNotifyEvent& OnExit() { return Box->OnExit; }
  TKeyPressEvent& OnKeyPress() { return Box->OnKeyPress; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Layout();
  void Paint(TColor color);
  TColor roColor_ = 0;
  TColor boxColor_ = clWindow;
};

class TLabelCombox : public QWidget {
  Q_OBJECT
 public:
  explicit TLabelCombox(QWidget* owner = nullptr, const AnsiString& name = "");

  TLabel* CaptionLabel;
  TLabel* Spacer;
  TComboBox* Box;

  AnsiString Caption() const { return CaptionLabel->Caption(); }
  void SetCaption(const AnsiString& caption);
  int ItemIndex() const { return Box->ItemIndex(); }
  void SetItemIndex(int index) { Box->SetItemIndex(index); }
  std::vector<AnsiString> Items() const { return Box->Items.Strings(); }
  // Copies the list into the box.
  void SetItems(const std::vector<AnsiString>& items) { Box->Items.Assign(items); }
  bool Sort() const { return Box->Sorted(); }
  void SetSort(bool sort) { Box->SetSorted(sort); }
  // A flag for the window; the control itself does not read it.
  bool NeedConvert = true;
  TColor ROColor() const { return roColor_; }
  void SetROColor(TColor color);
  bool Enabled() const { return Box->isEnabled(); }
  void SetEnabled(bool enabled) { Box->setEnabled(enabled); }
  bool TabStop() const { return Box->focusPolicy() != Qt::NoFocus; }
  void SetTabStop(bool tabStop) { Box->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus); }
  TColor BoxColor() const { return roColor_; }

  TNotifyEvent& OnChange() { return Box->OnChange; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Layout();
  TColor roColor_ = clWindow;
};

// The same control under a second name.
class TLabelOption : public TLabelCombox {
  Q_OBJECT
 public:
  explicit TLabelOption(QWidget* owner = nullptr, const AnsiString& name = "") : TLabelCombox(owner, name) {}
};
