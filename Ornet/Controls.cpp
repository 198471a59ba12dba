/*
 * Wraps Qt widgets so that texts go in and out as GBK and Qt signals, focus and key events reach
 * assignable handlers. Constructors name the widget and connect its signals; most handlers then
 * run through FireEvent, which puts them inside the message guard. Typed text passes a validator
 * that is rebuilt whenever its settings change, while the memo checks its limit after the edit and
 * restores the last accepted text. Drop-down lists block signals while their entries change, so
 * filling a list is not reported as a choice.
 */
#include "Controls.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>


#include <QFocusEvent>
#include <QKeyEvent>
#include <QValidator>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "FloatFormat.h"
#include "Messages.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

AnsiString ControlName(const QObject* control) { return control ? ToGbk(control->objectName()) : AnsiString(); }

// An unset handler costs nothing. A sender that is not a widget runs its handler with no owner
// window.
void FireEvent(const TNotifyEvent& handler, QObject* sender) {
  if (!handler) return;
  auto* w = qobject_cast<QWidget*>(sender);
  Guard(w ? w->window() : nullptr, [&] { handler(sender); });
}

std::vector<QWidget*> ChildControls(const QWidget* parent) {
  std::vector<QWidget*> list;
  if (!parent) return list;
  for (QObject* child : parent->children())
    if (child->isWidgetType()) list.push_back(static_cast<QWidget*>(child));
  return list;
}

namespace {

// Shared by the constructors here; the object name set is what ControlName later returns to the
// form binding.
void Init(QWidget* w, const AnsiString& name) {
  UsePlainToolTips();
  UseDeskDefaults();
  w->setObjectName(FromGbk(name));
}

// The byte length of a text as GBK.
int GbkLength(const QString& text) { return static_cast<int>(ToGbk(text).size()); }

// Typed input: letter case and the limit in GBK bytes; a number edit takes a number only.
class TEditValidator : public QValidator {
 public:
  TEditValidator(QObject* parent, TEditCharCase charCase, int maxBytes, bool number)
      : QValidator(parent), charCase_(charCase), maxBytes_(maxBytes), number_(number) {}
  // Runs on each edit and may rewrite input in place, which is how the letter case is forced.
  // Invalid refuses the edit.
  State validate(QString& input, int& pos) const override {
    if (charCase_ == ecUpperCase) input = input.toUpper();
    if (charCase_ == ecLowerCase) input = input.toLower();
    // Measured in GBK, where a Chinese character takes two bytes: a limit of 4 admits four letters
    // or two such characters.
    if (maxBytes_ > 0 && GbkLength(input) > maxBytes_) return Invalid;
    if (number_) {
      // Unfinished numbers must pass, since the text is checked while it is being typed: "", "-"
      // and "12." are accepted, "1.2.3" and "1-" are not.
      static const QRegularExpression re(u"^-?[0-9,]*(\\.[0-9]*)?$"_s);
      if (!re.match(input).hasMatch()) return Invalid;
    }
    (void)pos;
    return Acceptable;
  }

 private:
  TEditCharCase charCase_;
  int maxBytes_;
  bool number_;
};

}  // namespace

// ---- Labels, panels, group boxes, buttons.

TLabel::TLabel(QWidget* parent, const AnsiString& name) : QLabel(parent) {
  Init(this, name);
  setTextFormat(Qt::PlainText);  // captions and texts from the server are shown as they are
}
AnsiString TLabel::Caption() const { return ToGbk(text()); }
void TLabel::SetCaption(const AnsiString& caption) { setText(FromGbk(caption)); }

TbsSkinPanel::TbsSkinPanel(QWidget* parent, const AnsiString& name) : QWidget(parent) {
  Init(this, name);
  // Without this attribute a plain QWidget subclass does not paint a style sheet background.
  setAttribute(Qt::WA_StyledBackground, true);
}

TbsSkinGroupBox::TbsSkinGroupBox(QWidget* parent, const AnsiString& name) : QGroupBox(parent) { Init(this, name); }
AnsiString TbsSkinGroupBox::Caption() const { return ToGbk(title()); }
void TbsSkinGroupBox::SetCaption(const AnsiString& caption) { setTitle(FromGbk(caption)); }

TbsSkinButton::TbsSkinButton(QWidget* parent, const AnsiString& name) : QPushButton(parent) {
  Init(this, name);
  // Enter in a field of a window never presses a button by itself.
  setAutoDefault(false);
  setDefault(false);
  // The handler is looked up at the click, so OnClick may be set or replaced at any time after
  // construction.
  connect(this, &QPushButton::clicked, this, [this] { FireEvent(OnClick, this); });
}
AnsiString TbsSkinButton::Caption() const { return ToGbk(text()); }
void TbsSkinButton::SetCaption(const AnsiString& caption) { setText(FromGbk(caption)); }

// ---- One-line edits.

TCustomEdit::TCustomEdit(QWidget* parent, const AnsiString& name) : QLineEdit(parent) {
  Init(this, name);
  connect(this, &QLineEdit::textChanged, this, [this] { FireEvent(OnChange, this); });
}
// Text and SetText are not virtual. Through a TCustomEdit pointer a currency edit gives its shown
// text, grouping included, and setting a text there leaves its value unchanged.
AnsiString TCustomEdit::Text() const { return ToGbk(text()); }
void TCustomEdit::SetText(const AnsiString& text) { setText(FromGbk(text)); }
void TCustomEdit::SetCharCase(TEditCharCase charCase) {
  charCase_ = charCase;
  Edited();
}
void TCustomEdit::SetMaxLength(int bytes) {
  maxLength_ = bytes < 0 ? 0 : bytes;
  Edited();
}
// The new validator is installed before the old one is deleted, so the edit never points to a
// freed object. The edit's own class decides whether numbers only are allowed.
void TCustomEdit::Edited() {
  const QValidator* old = validator();
  setValidator(new TEditValidator(this, charCase_, maxLength_, qobject_cast<TbsSkinCurrencyEdit*>(this) != nullptr));
  delete old;
}
void TCustomEdit::focusInEvent(QFocusEvent* e) {
  // An amount is typed over its plain text (empty for 0), not over the display format it shows
  // while another control has the focus.
  if (auto* amount = qobject_cast<TbsSkinCurrencyEdit*>(this); amount && !isReadOnly()) {
    // Only the look changes, not the amount, so OnChange must stay silent: 1234.5 goes from
    // "1,234.50" to "1234.5".
    const QSignalBlocker block(this);
    setText(FromGbk(amount->Text()));
  }
  QLineEdit::focusInEvent(e);
  FireEvent(OnEnter, this);
}
void TCustomEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  FireEvent(OnExit, this);
}
void TCustomEdit::keyPressEvent(QKeyEvent* e) {
  // Only keys whose text is one GBK byte reach the handler; Chinese characters go straight to the
  // edit. Keys such as Backspace carry a control character and do reach it.
  if (OnKeyPress && e->text().size() == 1) {
    AnsiString typed = ToGbk(e->text());
    char key = typed.size() == 1 ? typed[0] : 0;
    if (key != 0) {
      Guard(window(), [&] { OnKeyPress(this, key); });
      if (key == 0) return;
      // A replaced key is sent on as a new event with the same key code but the new text, so a
      // handler can turn "a" into "A".
      if (key != typed[0]) {
        QKeyEvent changed(e->type(), e->key(), e->modifiers(), QString(QChar(static_cast<unsigned char>(key))));
        QLineEdit::keyPressEvent(&changed);
        return;
      }
    }
  }
  QLineEdit::keyPressEvent(e);
}

TbsSkinCurrencyEdit::TbsSkinCurrencyEdit(QWidget* parent, const AnsiString& name) : TCustomEdit(parent, name) {
  setAlignment(Qt::AlignRight);
  // What the user types is the value at once.
  connect(this, &QLineEdit::textEdited, this, [this] { value_ = RoundHalfAway(ParseShown(), decimals_); });
  // Installs the number validator, as none exists until a setter runs. It has to happen in this
  // constructor: during the base constructor the cast in Edited would not yet find this class.
  SetCharCase(ecNormal);
  SetValue(0);
}
long double TbsSkinCurrencyEdit::Value() const { return value_; }
// Grouping commas are dropped before parsing; an empty text or a lone "-" counts as 0.
long double TbsSkinCurrencyEdit::ParseShown() const {
  QString t = text();
  t.remove(u',');
  long double v = 0;
  return TryStrToFloat(ToGbk(t), v) ? v : 0.0L;
}
void TbsSkinCurrencyEdit::Show(long double value) {
  if (displayFormat_.empty()) {
    // With no display format and two decimals the format is "0.00".
    setText(FromGbk(FormatFloat("0." + AnsiString(static_cast<size_t>(decimals_), '0'), value)));
  } else {
    setText(FromGbk(FormatFloat(displayFormat_, value)));
  }
}
void TbsSkinCurrencyEdit::SetValue(long double value) {
  // Held with the edit's decimals, rounded half away from zero.
  value_ = RoundHalfAway(value, decimals_);
  // Comes after value_ is stored, because setText fires OnChange and its handler may read Value().
  Show(value_);
}
// Built from the stored value, not from the shown text, so the result is the same with or without
// the focus.
AnsiString TbsSkinCurrencyEdit::Text() const { return PlainAmountText(RoundHalfAway(Value(), decimals_), decimals_); }
void TbsSkinCurrencyEdit::SetText(const AnsiString& text) {
  AnsiString t = text;
  t.erase(std::remove(t.begin(), t.end(), ','), t.end());
  SetValue(StrToFloatDef(t, 0));
}
void TbsSkinCurrencyEdit::SetDisplayFormat(const AnsiString& format) {
  long double v = Value();
  displayFormat_ = format;
  SetValue(v);
}
// Fewer decimals round the stored value for good: 1.25 set to one decimal becomes 1.3 and stays so
// when two are set again.
void TbsSkinCurrencyEdit::SetDecimalPlaces(int decimals) {
  long double v = Value();
  decimals_ = decimals < 0 ? 0 : decimals;
  SetValue(v);
}
void TbsSkinCurrencyEdit::focusOutEvent(QFocusEvent* e) {
  // What was typed is shown again in the display format.
  if (!isReadOnly()) {
    const QSignalBlocker block(this);
    // Done before the base handler, so that OnExit finds the final value and the formatted text.
    SetValue(ParseShown());
  }
  TCustomEdit::focusOutEvent(e);
}

// ---- Multi-line edits.

TCustomMemo::TCustomMemo(QWidget* parent, const AnsiString& name) : QPlainTextEdit(parent) {
  Init(this, name);
  connect(this, &QPlainTextEdit::textChanged, this, [this] { Changed(); });
}
void TCustomMemo::Changed() {
  const QString typed = maxLength_ > 0 && inCharacters_ ? toPlainText() : QString();
  // A line break counts two in both ways of counting, as CR LF does in Text(): "ab", a break and
  // "cd" make 6.
  const int bytes = maxLength_ <= 0 ? 0
                    : inCharacters_ ? static_cast<int>(typed.size() + typed.count(u'\n'))
                                    : static_cast<int>(Text().size());
  // Only an edit that grows the text past the limit is refused: a longer text set from code
  // can still be shortened.
  if (maxLength_ > 0 && !fromCode_ && bytes > maxLength_ && bytes > acceptedBytes_) {
    // Back to the last accepted text, the cursor where the refused edit began.
    const int at = textCursor().position() - static_cast<int>(toPlainText().size() - accepted_.size());
    fromCode_ = true;
    // Blocked so that restoring the text does not enter this method again; a refused edit fires no
    // OnChange.
    const QSignalBlocker quiet(this);
    setPlainText(accepted_);
    fromCode_ = false;
    QTextCursor c = textCursor();
    c.setPosition(std::clamp(at, 0, static_cast<int>(accepted_.size())));
    setTextCursor(c);
    return;
  }
  // Recorded before the handler runs, since a handler that sets the text comes back through here.
  accepted_ = toPlainText();
  acceptedBytes_ = bytes;
  FireEvent(OnChange, this);
}
AnsiString TCustomMemo::Text() const {
  QString t = toPlainText();
  t.replace(u'\n', u"\r\n"_s);
  return ToGbk(t);
}
void TCustomMemo::SetText(const AnsiString& text) {
  QString t = FromGbk(text);
  t.replace(u"\r\n"_s, u"\n"_s);
  // setPlainText emits textChanged before it returns, so the flag is up while Changed runs and the
  // limit is not applied.
  fromCode_ = true;
  setPlainText(t);
  fromCode_ = false;
}
std::vector<AnsiString> TCustomMemo::Lines() const {
  std::vector<AnsiString> lines;
  for (const QString& l : toPlainText().split(u'\n')) lines.push_back(ToGbk(l));
  // A final line break does not start another line: "a", "b" and a break give two lines, and an
  // empty text gives none.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}
void TCustomMemo::focusInEvent(QFocusEvent* e) {
  QPlainTextEdit::focusInEvent(e);
  FireEvent(OnEnter, this);
}
void TCustomMemo::focusOutEvent(QFocusEvent* e) {
  QPlainTextEdit::focusOutEvent(e);
  FireEvent(OnExit, this);
}

// ---- Date box.

TbsSkinDateEdit::TbsSkinDateEdit(QWidget* parent, const AnsiString& name) : QDateEdit(parent) {
  Init(this, name);
  setDisplayFormat(u"yyyy-MM-dd"_s);
  // The calendar names its months and days in the system's language.
  setLocale(DeskLocale());
  // Qt's own minimum is in 1752; earlier dates would otherwise be out of range.
  setMinimumDate(QDate(100, 1, 1));
  setDate(QDate(1900, 1, 1));
  connect(this, &QDateEdit::dateChanged, this, [this] { FireEvent(OnChange, this); });
}
AnsiString TbsSkinDateEdit::Text() const { return ToGbk(text()); }
int TbsSkinDateEdit::SelStart() const { return lineEdit()->cursorPosition(); }
int TbsSkinDateEdit::TextLength() const { return static_cast<int>(lineEdit()->text().size()); }
void TbsSkinDateEdit::focusInEvent(QFocusEvent* e) {
  QDateEdit::focusInEvent(e);
  FireEvent(OnEnter, this);
}
void TbsSkinDateEdit::focusOutEvent(QFocusEvent* e) {
  QDateEdit::focusOutEvent(e);
  FireEvent(OnExit, this);
}

// ---- Check and radio box.

TbsSkinCheckRadioBox::TbsSkinCheckRadioBox(QWidget* parent, const AnsiString& name) : QCheckBox(parent) {
  Init(this, name);
  // toggled also reports changes made from code. Among radio boxes, the one switched off fires its
  // OnClick too.
  connect(this, &QCheckBox::toggled, this, [this] { FireEvent(OnClick, this); });
}
AnsiString TbsSkinCheckRadioBox::Caption() const { return ToGbk(text()); }
void TbsSkinCheckRadioBox::SetCaption(const AnsiString& caption) { setText(FromGbk(caption)); }

// ---- Drop-down lists.

namespace {
// Keeps the selection of a box across a change of its list, without change handlers.
class KeptSelection {
 public:
  // Remembers whether signals were already blocked, so that uses can be nested. The selection is
  // kept by position, not by text.
  explicit KeptSelection(QComboBox* box)
      : box_(box), blocked_(box->blockSignals(true)), index_(box->currentIndex()),
        text_(box->isEditable() ? box->currentText() : QString()) {}
  // Qt selects the first entry added to an empty fixed list; putting the old index back undoes
  // that. The typed text comes last, because changing the index overwrites it.
  ~KeptSelection() {
    if (index_ >= box_->count()) index_ = -1;
    if (box_->currentIndex() != index_) box_->setCurrentIndex(index_);
    if (box_->isEditable() && box_->currentText() != text_) box_->setEditText(text_);
    box_->blockSignals(blocked_);
  }

 private:
  QComboBox* box_;
  bool blocked_;
  int index_;
  QString text_;
};
}  // namespace

void TComboItems::Add(const AnsiString& text) {
  KeptSelection keep(box_);
  QString t = FromGbk(text);
  auto* custom = dynamic_cast<TCustomComboBox*>(box_);
  // In a sorted box the entry goes before the first greater text, so equal texts keep the order in
  // which they were added.
  if (custom && custom->Sorted()) {
    int i = 0;
    while (i < box_->count() && QString::compare(box_->itemText(i), t, Qt::CaseInsensitive) <= 0) ++i;
    box_->insertItem(i, t);
  } else {
    box_->addItem(t);
  }
}
void TComboItems::Clear() {
  bool blocked = box_->blockSignals(true);
  // clear() empties the edit field too, so the typed text is saved and put back.
  QString text = box_->isEditable() ? box_->currentText() : QString();
  box_->clear();
  if (box_->isEditable()) box_->setEditText(text);
  box_->blockSignals(blocked);
}
int TComboItems::Count() const { return box_->count(); }
AnsiString TComboItems::operator[](int i) const { return ToGbk(box_->itemText(i)); }
int TComboItems::IndexOf(const AnsiString& text) const {
  QString t = FromGbk(text);
  for (int i = 0; i < box_->count(); ++i)
    if (box_->itemText(i) == t) return i;
  return -1;
}
void TComboItems::Assign(const std::vector<AnsiString>& texts) {
  Clear();
  for (const AnsiString& t : texts) Add(t);
}
std::vector<AnsiString> TComboItems::Strings() const {
  std::vector<AnsiString> list;
  for (int i = 0; i < box_->count(); ++i) list.push_back(ToGbk(box_->itemText(i)));
  return list;
}

TCustomComboBox::TCustomComboBox(QWidget* parent, const AnsiString& name) : QComboBox(parent) {
  Init(this, name);
  setInsertPolicy(QComboBox::NoInsert);
  // Each style has its own signal for OnChange; the style checks keep a choice in an editable box
  // from being reported twice.
  connect(this, &QComboBox::currentIndexChanged, this, [this] {
    if (!isEditable()) FireEvent(OnChange, this);
  });
  connect(this, &QComboBox::editTextChanged, this, [this] {
    if (isEditable()) FireEvent(OnChange, this);
  });
}
void TCustomComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= count()) index = -1;
  setCurrentIndex(index);
}
AnsiString TCustomComboBox::Text() const { return ToGbk(currentText()); }
void TCustomComboBox::SetText(const AnsiString& text) {
  QString t = FromGbk(text);
  if (isEditable()) {
    setEditText(t);
  } else {
    // A text not in a fixed list removes the selection, as findText returns -1.
    setCurrentIndex(findText(t, Qt::MatchExactly));
  }
}
void TCustomComboBox::SetStyle(TComboBoxStyle style) {
  if (style == Style()) return;
  bool blocked = blockSignals(true);
  setEditable(style == csDropDown);
  if (isEditable()) {
    setInsertPolicy(QComboBox::NoInsert);
    // Becoming editable creates a new line edit, which has no letter-case validator yet.
    Edited();
  }
  blockSignals(blocked);
}
void TCustomComboBox::SetSorted(bool sorted) {
  sorted_ = sorted;
  if (sorted) {
    KeptSelection keep(this);
    std::vector<AnsiString> texts = Items.Strings();
    // The stable sort keeps texts that differ only in letter case in their former order. Turning
    // sorting off leaves the list as it stands.
    std::stable_sort(texts.begin(), texts.end(), [](const AnsiString& a, const AnsiString& b) {
      return QString::compare(FromGbk(a), FromGbk(b), Qt::CaseInsensitive) < 0;
    });
    clear();
    for (const AnsiString& t : texts) addItem(FromGbk(t));
  }
}
int TCustomComboBox::SelStart() const { return lineEdit() ? lineEdit()->cursorPosition() : 0; }
int TCustomComboBox::TextLength() const { return static_cast<int>(currentText().size()); }
void TCustomComboBox::SetCharCase(TEditCharCase charCase) {
  charCase_ = charCase;
  Edited();
}
void TCustomComboBox::Edited() {
  // A fixed list has no line edit; the letter case is only remembered and takes effect when
  // SetStyle makes the box editable.
  if (!lineEdit()) return;
  const QValidator* old = lineEdit()->validator();
  lineEdit()->setValidator(new TEditValidator(lineEdit(), charCase_, 0, false));
  delete old;
}
void TCustomComboBox::showPopup() {
  QAbstractItemView* list = view();
  // Set before the popup opens: widest entry, both frame edges and the scroll bar, so 180 + 2 * 1
  // + 16 gives 198.
  list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                        list->verticalScrollBar()->sizeHint().width());
  QComboBox::showPopup();
}
void TCustomComboBox::focusInEvent(QFocusEvent* e) {
  QComboBox::focusInEvent(e);
  FireEvent(OnEnter, this);
}
void TCustomComboBox::focusOutEvent(QFocusEvent* e) {
  QComboBox::focusOutEvent(e);
  FireEvent(OnExit, this);
}
void TCustomComboBox::keyPressEvent(QKeyEvent* e) {
  if (OnKeyDown) {
    bool handled = false;
    Guard(window(), [&] { OnKeyDown(this, e, handled); });
    if (handled) return;
  }
  // A choose-only list moves its selection with Left and Right as with Up and Down.
  if (!isEditable() && e->modifiers() == Qt::NoModifier && (e->key() == Qt::Key_Right || e->key() == Qt::Key_Left)) {
    // The move stops at both ends. With nothing selected, Right goes from -1 to 0, and Left gives
    // -2 and is ignored.
    int index = currentIndex() + (e->key() == Qt::Key_Right ? 1 : -1);
    if (index >= 0 && index < count()) setCurrentIndex(index);
    return;
  }
  QComboBox::keyPressEvent(e);
}

void TCodeStrings::Add(const AnsiString& caption, CGroupMember member) {
  entries_.push_back(Entry{caption, std::move(member)});
}
// The one range check for both accessors; an unselected box passes -1 and raises here. The
// references they return hold only until the list is next changed.
const TCodeStrings::Entry& TCodeStrings::At(int i) const {
  if (i < 0 || i >= Count()) throw AppException("List index out of bounds (" + std::to_string(i) + ")");
  return entries_[static_cast<size_t>(i)];
}
const AnsiString& TCodeStrings::Strings(int i) const { return At(i).caption; }
const CGroupMember& TCodeStrings::Objects(int i) const { return At(i).member; }

TbsSkinCustomComboBox::TbsSkinCustomComboBox(QWidget* parent, const AnsiString& name) : TCustomComboBox(parent, name) {
  setCurrentIndex(-1);
}
