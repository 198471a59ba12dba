#include "baseForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QScreen>

#include "BaseData.h"
#include "HttpClient.h"
#include "Messages.h"
#include "Ownership.h"
#include "XmlGrid.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

static void InitSkinResources() { Q_INIT_RESOURCE(skins); }

// ---- Skins.

TbsSkinData* bsSkinData1 = nullptr;

namespace {
QString ReadSkin(const AnsiString& name) {
  QFile f(u":/skins/"_s + FromGbk(name) + u".qss"_s);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

// The palette of a sheet: its comment line "palette: Role #rrggbb, ..." over the roles of
// QPalette, on the application's colours before any skin.
QPalette SkinPalette(const QString& sheet, const QPalette& base) {
  QPalette palette = base;
  static const QRegularExpression line(u"palette:([^*]*)"_s), entry(u"(\\w+)\\s+(#[0-9a-fA-F]{6})"_s);
  const QRegularExpressionMatch found = line.match(sheet);
  if (!found.hasMatch()) return palette;
  const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
  for (auto it = entry.globalMatch(found.captured(1)); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    bool ok = false;
    const int role = roles.keyToValue(m.captured(1).toLatin1().constData(), &ok);
    if (!ok) continue;
    const QColor colour(m.captured(2));
    palette.setColor(QPalette::Active, static_cast<QPalette::ColorRole>(role), colour);
    palette.setColor(QPalette::Inactive, static_cast<QPalette::ColorRole>(role), colour);
  }
  return palette;
}

// The application's colours before the first skin was applied.
QPalette& PaletteBeforeSkins() {
  static QPalette palette;
  return palette;
}
int& AppliedSkins() {
  static int count = 0;
  return count;
}
}  // namespace

TbsSkinData::TbsSkinData(QObject* owner) : QObject(owner) {
  InitSkinResources();
  SetSkin(SkinNames().front());
}

TbsSkinData::~TbsSkinData() {
  if (applied_ && --AppliedSkins() == 0) {
    QApplication::setPalette(PaletteBeforeSkins());
    for (QWidget* w : QApplication::allWidgets()) w->update();
  }
}

void TbsSkinData::ApplyToApplication() {
  if (applied_ && QApplication::palette() == palette_) return;  // every skinned form asks
  if (!applied_) {
    if (AppliedSkins()++ == 0) PaletteBeforeSkins() = QApplication::palette();
    applied_ = true;
  }
  QApplication::setPalette(palette_);
  // Custom-drawn controls (the grids) draw with these colours at their next paint.
  for (QWidget* w : QApplication::allWidgets()) w->update();
}

std::vector<AnsiString> TbsSkinData::SkinNames() {
  return {"Ampix", "Animate", "BlueMorph", "Chrome", "Clouds", "EasyLineColor", "Exclusive", "WinXP"};
}

bool TbsSkinData::SetSkin(const AnsiString& name) {
  QString sheet = ReadSkin(name);
  if (sheet.isEmpty()) return false;
  name_ = name;
  styleSheet_ = sheet;
  palette_ = SkinPalette(sheet, applied_ || AppliedSkins() > 0 ? PaletteBeforeSkins() : QApplication::palette());
  emit Changed();
  return true;
}

TbsBusinessSkinForm::TbsBusinessSkinForm(QWidget* form) : QObject(form), form_(form) { Apply(); }

void TbsBusinessSkinForm::SetSkinData(TbsSkinData* data) {
  if (changed_) disconnect(changed_);
  data_ = data;
  if (data_) changed_ = connect(data_, &TbsSkinData::Changed, this, &TbsBusinessSkinForm::Apply);
  Apply();
}

void TbsBusinessSkinForm::Apply() {
  if (data_) {
    // The application's skin (the main window's) also gives its colours to the application.
    if (data_ == bsSkinData1) data_->ApplyToApplication();
    form_->setStyleSheet(data_->StyleSheet());
  } else {
    InitSkinResources();
    form_->setStyleSheet(ReadSkin(TbsSkinData::SkinNames().front()));
  }
}

// ---- The base form.

const char* const TbaseForm::ReservedCharsMessage = "~，^，|,#,&,\",<,>为系统保留字符，不能输入!";

// A window made without an owner belongs to the desk (the window it is opened from while the
// desk has none, or a window shown modally that it is opened from): the window system keeps it
// above the main window and the resident windows, never above every window of the desktop.
TbaseForm::TbaseForm(QWidget* owner)
    : QDialog(HomeFor(owner ? owner : OwnerOfNewWindow()), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(u"baseForm"_s);
  NameOwnerWindow(this, owner ? owner : OwnerOfNewWindow());
  http = new THttpClient(this);
  http->Port = 8080;
  http->TimeoutSec = 90;
  ImagePanel1 = new TbsSkinPanel(this, "ImagePanel1");
  TeForm = new TbsBusinessSkinForm(this);
  btn_commit = new TbsSkinButton(ImagePanel1, "btn_commit");
  btn_commit->SetCaption("确定(&O)");
  btn_commit->OnClick = [this](QObject* Sender) { btn_commitClick(Sender); };
  btn_close = new TbsSkinButton(ImagePanel1, "btn_close");
  btn_close->SetCaption("关闭(&C)");
  btn_close->OnClick = [this](QObject* Sender) { btn_closeClick(Sender); };

  UseDeskDefaults();
  setFont(DeskFont());
  resize(449, 276);
  PlaceButtons();

  setVisible(false);
  WatchModalLoops();
  qApp->installEventFilter(this);  // the window sees every key before its controls
  OnShortCut = [this](QKeyEvent* Msg, bool& Handled) { FormShortCut(Msg, Handled); };
  TeForm->SetSkinData(bsSkinData1);
}

TbaseForm::~TbaseForm() {
  emit Destroying();
  HandOverOwnedWindows(this);
}

AnsiString TbaseForm::Caption() const { return ToGbk(windowTitle()); }
void TbaseForm::SetCaption(const AnsiString& caption) { setWindowTitle(FromGbk(caption)); }

void TbaseForm::Show() { show(); }

int TbaseForm::ShowModal() {
  setResult(mrNone);
  const TModalLoop loop;
  return exec();
}

QPoint TbaseForm::FreeCentre() const {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return pos();
  const QRect area = screen->availableGeometry();
  const QRect frame = frameGeometry();
  QPoint at = area.center() - QPoint(frame.width() / 2, frame.height() / 2);
  constexpr int kStep = 30, kNear = 8;
  auto taken = [&](const QPoint& p) {
    const QRect mine(p, frame.size());
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w == this || !w->isVisible() || w->isMinimized() || qobject_cast<QMessageBox*>(w) ||
          (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog) || w->isMaximized() || w->isFullScreen())
        continue;
      const QRect other = w->frameGeometry();
      if ((other.topLeft() - mine.topLeft()).manhattanLength() < kNear ||
          (other.center() - mine.center()).manhattanLength() < kNear)
        return true;
    }
    return false;
  };
  for (int i = 0; i < 12 && taken(at); ++i) {
    const QPoint next = at + QPoint(kStep, kStep);
    if (!area.contains(QRect(next, frame.size()))) break;
    at = next;
  }
  return at;
}

void TbaseForm::showEvent(QShowEvent* e) {
  if (!centred_) {
    centred_ = true;
    move(FreeCentre());
  }
  QDialog::showEvent(e);
  // The form's opening runs as the program shows it, not each time the window system shows it
  // again (restored from an icon): that would lay out the window afresh over what the trader
  // typed, and a restore that comes while the opening waits for the exchange would run it
  // inside itself.
  if (!e->spontaneous()) Guard(this, [&] { FormShow(this); });
}

void TbaseForm::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  PlaceButtons();
}

void TbaseForm::PlaceButtons() {
  ImagePanel1->setGeometry(rect());
  ImagePanel1->lower();  // the fields on the window lie over the panel
  const int w = 75, h = 25, gap = 10;
  btn_close->setGeometry(width() - w - gap, height() - h - gap, w, h);
  btn_commit->setGeometry(width() - 2 * (w + gap), height() - h - gap, w, h);
}

void TbaseForm::closeEvent(QCloseEvent* e) {
  TCloseAction action = caHide;
  Guard(this, [&] { FormClose(this, action); });
  switch (action) {
    case caNone:
      e->ignore();
      return;
    case caMinimize:
      e->ignore();
      showMinimized();
      return;
    case caHide:
    case caFree:
      break;
  }
  if (isModal() && result() == mrNone) setResult(mrCancel);
  e->accept();
  if (action == caFree) deleteLater();
}

void TbaseForm::FormShow(QObject*) { InitControls(); }

void TbaseForm::ClearAll() {
  for (QWidget* c : ChildControls(this)) {
    if (IsExactly<TbsSkinEdit>(c)) static_cast<TbsSkinEdit*>(c)->SetText("");
    if (IsExactly<TbsSkinRichEdit>(c)) static_cast<TbsSkinRichEdit*>(c)->SetText("");
  }
  InitControls();
}

void TbaseForm::btn_commitClick(QObject*) {
  Check();
  FResultXml = BaseData().FormToXml(this);
}

void TbaseForm::btn_closeClick(QObject*) { close(); }

void TbaseForm::FormClose(QObject*, TCloseAction& Action) {
  Action = caFree;
  Closed();
}

namespace {

// The text a user may type into a control, or none for a control that takes no typed text.
bool TypedText(const QWidget* c, AnsiString& text) {
  if (IsExactly<TEdit>(c) || IsExactly<TbsSkinEdit>(c)) {
    text = static_cast<const TCustomEdit*>(c)->Text();
    return true;
  }
  if (IsExactly<TMemo>(c) || IsExactly<TbsSkinMemo>(c) || IsExactly<TbsSkinRichEdit>(c)) {
    text = static_cast<const TCustomMemo*>(c)->Text();
    return true;
  }
  if (auto* box = dynamic_cast<const TCustomComboBox*>(c); box && box->isEditable()) {
    text = box->Text();
    return true;
  }
  return false;
}

// Whether the trader typed a field's text: a read-only or disabled field shows what the window
// or the server put there; a box's text that is one of its items was chosen from its list.
bool TypedByUser(const QWidget* c) {
  if (!c->isEnabled()) return false;
  if (auto* e = dynamic_cast<const TCustomEdit*>(c)) return !e->ReadOnly();
  if (auto* m = dynamic_cast<const TCustomMemo*>(c)) return !m->ReadOnly();
  if (auto* box = dynamic_cast<const TCustomComboBox*>(c)) return box->findText(box->currentText()) < 0;
  return true;
}

// The first control inside parent, at any depth in child order, whose typed text holds a
// reserved byte.
QWidget* FindReserved(const QWidget* parent) {
  for (QWidget* c : ChildControls(parent)) {
    AnsiString text;
    if (TypedText(c, text)) {
      if (TypedByUser(c) && text.find_first_of("~^|#&\"<>") != AnsiString::npos) return c;
      continue;  // a control's own parts are not fields
    }
    if (QWidget* found = FindReserved(c)) return found;
  }
  return nullptr;
}

enum class KeyTarget { TextField, Memo, Other };

// The control a key goes to: the focused widget, or the control whose inner edit it is.
QWidget* ControlOf(QWidget* focus) {
  if (focus && !dynamic_cast<TCustomComboBox*>(focus) && !dynamic_cast<TbsSkinDateEdit*>(focus))
    if (QWidget* p = focus->parentWidget();
        p && (dynamic_cast<TCustomComboBox*>(p) || dynamic_cast<TbsSkinDateEdit*>(p)))
      return p;
  return focus;
}

KeyTarget TargetKind(QWidget* c) {
  if (IsExactly<TEdit>(c) || IsExactly<TbsSkinEdit>(c) || IsExactly<TbsSkinDateEdit>(c)) return KeyTarget::TextField;
  if (auto* box = dynamic_cast<TbsSkinCustomComboBox*>(c); box && box->isEditable()) return KeyTarget::TextField;
  if (IsExactly<TMemo>(c) || IsExactly<TbsSkinMemo>(c)) return KeyTarget::Memo;
  return KeyTarget::Other;
}

void Caret(QWidget* c, int& pos, int& length) {
  if (auto* e = dynamic_cast<TCustomEdit*>(c)) {
    pos = e->SelStart();
    length = e->TextLength();
  } else if (auto* d = dynamic_cast<TbsSkinDateEdit*>(c)) {
    pos = d->SelStart();
    length = d->TextLength();
  } else if (auto* b = dynamic_cast<TCustomComboBox*>(c)) {
    pos = b->SelStart();
    length = b->TextLength();
  }
}

}  // namespace

bool TbaseForm::CheckReservedChars(QWidget* parent) {
  QWidget* found = FindReserved(parent);
  if (!found) return true;
  ShowInfoOwned(this, ReservedCharsMessage);
  found->setFocus();
  return false;
}

void TbaseForm::FillGrid(TXMLGrid* grid, const std::vector<AnsiString>& records) {
  size_t size = 16;
  for (const AnsiString& r : records) size += r.size();
  AnsiString text;
  text.reserve(size);
  text += "<Root>";
  for (const AnsiString& r : records) text += r;
  text += "</Root>";
  grid->Clear();
  grid->AppendRecords(text, true);
  grid->SortByColumn(1, false);
}

void TbaseForm::SetRecordXml(const AnsiString& recordXml, bool) { BaseData().XmlToForm(recordXml, this); }

bool TbaseForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(watched);
  if (w->window() != this) return false;
  // Once per key: at its first delivery, to the focused widget (during propagation to the
  // parents the receiver is no longer the focused one).
  QWidget* focus = focusWidget();
  if (focus ? w != focus : w != this) return false;
  bool handled = false;
  if (OnShortCut) Guard(this, [&] { OnShortCut(static_cast<QKeyEvent*>(event), handled); });
  return handled;
}

void TbaseForm::FormShortCut(QKeyEvent* Msg, bool& Handled) {
  QWidget* control = ControlOf(focusWidget());
  const int key = Msg->key();
  if (key == Qt::Key_Escape) {
    close();
    // Taken here: the window is closing, and the dialog's own Esc handling must not run again.
    Handled = true;
    return;
  }
  if ((key == Qt::Key_Right || key == Qt::Key_Left) && control) {
    const bool next = key == Qt::Key_Right;
    KeyTarget kind = TargetKind(control);
    if (kind == KeyTarget::TextField) {
      int pos = 0, length = 0;
      Caret(control, pos, length);
      if (next ? pos == length : pos == 0) focusNextPrevChild(next);
    } else if (kind == KeyTarget::Other &&
               !(Msg->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier))) {
      focusNextPrevChild(next);
      Handled = true;
    }
  }
  // Text typed into a skinned drop-down list is upper case from the first key on.
  if (auto* box = dynamic_cast<TbsSkinCustomComboBox*>(ControlOf(focusWidget()));
      box && box->isEditable() && box->CharCase() != ecUpperCase)
    box->SetCharCase(ecUpperCase);
}
