// The control classes of the business windows. Each kind is a class of its own, so that the form
// binding and the base form can tell a control's kind by its exact class (a class derived from
// one of these is a kind of its own). Values cross in GBK (AnsiString); the widgets hold QString.
//
// A control's Name is its objectName, given at construction; the windows choose it equal to the
// protocol field name. Child order is creation order: construct each control with its parent.
//
// Change handlers fire when the value is set from code as well as by the user. Enter and exit
// handlers come from focus-in and focus-out. Every handler runs inside the message guard.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "AnsiString.h"
#include "DeskFont.h"

using TNotifyEvent = std::function<void(QObject* Sender)>;
// Key is the typed character; setting it to 0 drops the key.
using TKeyPressEvent = std::function<void(QObject* Sender, char& Key)>;

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum TComboBoxStyle { csDropDown, csDropDownList };

// The control's Name (its objectName) as GBK text.
AnsiString ControlName(const QObject* control);
// Runs a handler inside the message guard, owned by the control's window.
void FireEvent(const TNotifyEvent& handler, QObject* sender);

// ---- Labels, panels, group boxes, buttons.

class TLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TLabel(QWidget* parent = nullptr, const AnsiString& name = "");
  AnsiString Caption() const;
  void SetCaption(const AnsiString& caption);
};

class TbsSkinPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TbsSkinPanel(QWidget* parent = nullptr, const AnsiString& name = "");
};

class TbsSkinGroupBox : public QGroupBox {
  Q_OBJECT
 public:
  explicit TbsSkinGroupBox(QWidget* parent = nullptr, const AnsiString& name = "");
  AnsiString Caption() const;
  void SetCaption(const AnsiString& caption);
};

class TbsSkinButton : public QPushButton {
  Q_OBJECT
 public:
  explicit TbsSkinButton(QWidget* parent = nullptr, const AnsiString& name = "");
  AnsiString Caption() const;
  void SetCaption(const AnsiString& caption);  // "&" marks the accelerator, as in "确定(&O)"
  TNotifyEvent OnClick;
};

// ---- One-line edits.

class TCustomEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TCustomEdit(QWidget* parent, const AnsiString& name);
  AnsiString Text() const;
  void SetText(const AnsiString& text);
  int SelStart() const { return cursorPosition(); }
  int TextLength() const { return static_cast<int>(text().size()); }
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase charCase);
  // The most GBK bytes the user may type; 0: no limit.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int bytes);
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }

  TNotifyEvent OnChange, OnEnter, OnExit;
  TKeyPressEvent OnKeyPress;

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Edited();
  TEditCharCase charCase_ = ecNormal;
  int maxLength_ = 0;
};

class TEdit : public TCustomEdit {
  Q_OBJECT
 public:
  explicit TEdit(QWidget* parent = nullptr, const AnsiString& name = "") : TCustomEdit(parent, name) {}
};

class TbsSkinEdit : public TCustomEdit {
  Q_OBJECT
 public:
  explicit TbsSkinEdit(QWidget* parent = nullptr, const AnsiString& name = "") : TCustomEdit(parent, name) {}
};

// A number edit: digits, one decimal point and a leading minus; shows DecimalPlaces decimals.
class TbsSkinCurrencyEdit : public TCustomEdit {
  Q_OBJECT
 public:
  explicit TbsSkinCurrencyEdit(QWidget* parent = nullptr, const AnsiString& name = "");
  long double Value() const;
  void SetValue(long double value);
  int DecimalPlaces() const { return decimals_; }
  void SetDecimalPlaces(int decimals);
  // The amount as the windows read and write it: the plain number with at most DecimalPlaces
  // decimals, no grouping and no trailing zeros, "" for 0 (480.00 reads "480"). Writing a text
  // stores its value ("" and a text that is no number store 0); the edit shows the value in
  // its display format.
  AnsiString Text() const;
  void SetText(const AnsiString& text);
  // The display format (",0.00" by default, ",0" for whole yuan); "" shows DecimalPlaces
  // decimals without grouping.
  const AnsiString& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const AnsiString& format);

 protected:
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void Show(long double value);
  long double ParseShown() const;
  long double value_ = 0;
  int decimals_ = 2;
  AnsiString displayFormat_ = ",0.00";
};

// ---- Multi-line edits.

class TCustomMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TCustomMemo(QWidget* parent, const AnsiString& name);
  // The whole text, lines joined by CR LF.
  AnsiString Text() const;
  void SetText(const AnsiString& text);
  std::vector<AnsiString> Lines() const;
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
  // The most GBK bytes of Text() the user may type or paste (a line break counts two); 0: no
  // limit. An edit that would go beyond is undone; a text set from code is kept whole.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int bytes) { maxLength_ = bytes < 0 ? 0 : bytes; }
  // The same limit counted in characters (a line break counts two), whatever their bytes.
  void SetMaxCharacters(int characters) {
    SetMaxLength(characters);
    inCharacters_ = true;
  }
  TNotifyEvent OnChange, OnEnter, OnExit;

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void Changed();
  int maxLength_ = 0;
  bool inCharacters_ = false;
  bool fromCode_ = false;
  QString accepted_;
  int acceptedBytes_ = 0;
};

class TMemo : public TCustomMemo {
  Q_OBJECT
 public:
  explicit TMemo(QWidget* parent = nullptr, const AnsiString& name = "") : TCustomMemo(parent, name) {}
};

class TbsSkinMemo : public TCustomMemo {
  Q_OBJECT
 public:
  explicit TbsSkinMemo(QWidget* parent = nullptr, const AnsiString& name = "") : TCustomMemo(parent, name) {}
};

class TbsSkinRichEdit : public TCustomMemo {
  Q_OBJECT
 public:
  explicit TbsSkinRichEdit(QWidget* parent = nullptr, const AnsiString& name = "") : TCustomMemo(parent, name) {}
};

// ---- Date box: shows yyyy-MM-dd; 1900-01-01 until a date is set.

class TbsSkinDateEdit : public QDateEdit {
  Q_OBJECT
 public:
  explicit TbsSkinDateEdit(QWidget* parent = nullptr, const AnsiString& name = "");
  QDate Date() const { return date(); }
  void SetDate(const QDate& d) { setDate(d); }
  AnsiString Text() const;
  int SelStart() const;
  int TextLength() const;
  TNotifyEvent OnChange, OnEnter, OnExit;

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
};

// ---- Check and radio box: one class, a radio box when Radio is set (exclusive among the radio
// boxes of the same parent). OnClick fires whenever Checked changes.

class TbsSkinCheckRadioBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit TbsSkinCheckRadioBox(QWidget* parent = nullptr, const AnsiString& name = "");
  bool Checked() const { return isChecked(); }
  void SetChecked(bool checked) { setChecked(checked); }
  bool Radio() const { return autoExclusive(); }
  void SetRadio(bool radio) { setAutoExclusive(radio); }
  AnsiString Caption() const;
  void SetCaption(const AnsiString& caption);
  TNotifyEvent OnClick;
};

// ---- Drop-down lists.

// The shown texts of a drop-down list. Adding and clearing never change the selection by
// themselves (an empty list has none; adding keeps it) and fire no change handler.
class TComboItems {
 public:
  explicit TComboItems(QComboBox* box) : box_(box) {}
  void Add(const AnsiString& text);
  void Clear();
  int Count() const;
  AnsiString operator[](int i) const;
  int IndexOf(const AnsiString& text) const;  // exact; -1 when none
  // Replaces the list by a copy of texts.
  void Assign(const std::vector<AnsiString>& texts);
  std::vector<AnsiString> Strings() const;

 private:
  QComboBox* box_;
};

class TCustomComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TCustomComboBox(QWidget* parent, const AnsiString& name);
  TComboItems Items{this};
  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int index);
  // The selected item's text (fixed style) or the typed text (edit style).
  AnsiString Text() const;
  void SetText(const AnsiString& text);
  TComboBoxStyle Style() const { return isEditable() ? csDropDown : csDropDownList; }
  void SetStyle(TComboBoxStyle style);
  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  // The caret in the typed text; 0 for a fixed list.
  int SelStart() const;
  int TextLength() const;
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase charCase);

  TNotifyEvent OnChange, OnEnter, OnExit;
  // Key-down of the box, before the box handles the key; Handled true drops it.
  std::function<void(QObject* Sender, QKeyEvent* Key, bool& Handled)> OnKeyDown;
  // The dropped list is as wide as its widest entry, however narrow the box.
  void showPopup() override;

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Edited();
  TEditCharCase charCase_ = ecNormal;
  bool sorted_ = false;
};

class TComboBox : public TCustomComboBox {
  Q_OBJECT
 public:
  explicit TComboBox(QWidget* parent = nullptr, const AnsiString& name = "") : TCustomComboBox(parent, name) {}
};

// One entry of a list filled from a code table.
struct CGroupMember {
  AnsiString Code;
  bool Default = false;
};

// The code list of a skinned drop-down list, parallel to its Items: entry i holds caption i
// and its code-table member.
class TCodeStrings {
 public:
  int Count() const { return static_cast<int>(entries_.size()); }
  void Clear() { entries_.clear(); }
  void Add(const AnsiString& caption, CGroupMember member);
  // Raise AppException "List index out of bounds (i)" for an index outside the list.
  const AnsiString& Strings(int i) const;
  const CGroupMember& Objects(int i) const;

 private:
  struct Entry {
    AnsiString caption;
    CGroupMember member;
  };
  const Entry& At(int i) const;
  std::vector<Entry> entries_;
};

// The skinned drop-down lists: their Codes are filled by CBaseData::InitCtrl only. NeedConvert
// (true by default) says that the box shows code-table entries and its value in a form record
// is a code; it counts for TbsSkinComboBox only.
class TbsSkinCustomComboBox : public TCustomComboBox {
  Q_OBJECT
 public:
  explicit TbsSkinCustomComboBox(QWidget* parent, const AnsiString& name);
  TCodeStrings Codes;
  bool NeedConvert = true;
};

class TbsSkinComboBox : public TbsSkinCustomComboBox {
  Q_OBJECT
 public:
  explicit TbsSkinComboBox(QWidget* parent = nullptr, const AnsiString& name = "")
      : TbsSkinCustomComboBox(parent, name) {}
};

class TbsSkinStdComboBox : public TbsSkinCustomComboBox {
  Q_OBJECT
 public:
  explicit TbsSkinStdComboBox(QWidget* parent = nullptr, const AnsiString& name = "")
      : TbsSkinCustomComboBox(parent, name) {}
};

// The exact class of a control, as the binding compares it.
template <class T>
bool IsExactly(const QObject* control) {
  return control && typeid(*control) == typeid(T);
}

// The direct child widgets of parent in creation order.
std::vector<QWidget*> ChildControls(const QWidget* parent);
