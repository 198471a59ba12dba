#include "FormBases.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLineEdit>
#include <QLayout>
#include <QPointer>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Controls.h"
#include "Messages.h"
#include "XmlGrid.h"

void BlankFields(QWidget* root) {
  for (QWidget* c : root->findChildren<QWidget*>()) {
    if (auto* e = dynamic_cast<TCustomEdit*>(c)) e->SetText("");
    else if (auto* m = dynamic_cast<TCustomMemo*>(c)) m->SetText("");
    else if (auto* d = dynamic_cast<TbsSkinDateEdit*>(c)) d->SetDate(QDate(1900, 1, 1));
    else if (auto* b = dynamic_cast<TCustomComboBox*>(c)) b->isEditable() ? b->SetText("") : b->SetItemIndex(-1);
    else if (auto* x = dynamic_cast<TbsSkinCheckRadioBox*>(c); x && !x->Radio()) x->SetChecked(false);
    else if (auto* g = dynamic_cast<TXMLGrid*>(c)) g->Clear();
  }
}

namespace {
// The window gets the room its content needs in the font it has, within the screen's work area:
// shown the first time, its own size where the work area holds it (else the work area), never
// less than its content needs; later it grows when its content comes to need more (a font, a
// field shown).
class TRoomForContent : public QObject {
 public:
  TRoomForContent(QWidget* window, QWidget* panel) : QObject(window), window_(window), panel_(panel) {
    window->installEventFilter(this);
    panel->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == window_ && e->type() == QEvent::Show && !shown_) {
      shown_ = true;
      KeepValuesWhole();
      Fit(true);
    } else if (watched == panel_ && shown_ && e->type() == QEvent::LayoutRequest) {
      for (const auto& fit : fits_) fit();
      Fit(false);
    }
    return false;
  }

 private:
  // A value the window shows (a read-only or disabled field, or what a list box holds) is never
  // narrower than its text, up to a bound: the window's layout makes the room and the window
  // grows to it.
  static constexpr int kWidest = 420;
  void KeepValuesWhole() {
    for (QLineEdit* e : window_->findChildren<QLineEdit*>()) {
      if (qobject_cast<QComboBox*>(e->parentWidget()) || e->parentWidget()->inherits("QAbstractSpinBox")) continue;
      auto fit = [e = QPointer<QLineEdit>(e)] {
        if (!e || (!e->isReadOnly() && e->isEnabled())) return;
        const int frame = e->hasFrame() ? 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
        const QMargins m = e->textMargins();
        const int need = QFontMetrics(e->font()).horizontalAdvance(e->text()) + frame + m.left() + m.right() + 6;
        if (need > e->minimumWidth()) e->setMinimumWidth(std::min(need, kWidest));
      };
      fit();
      QObject::connect(e, &QLineEdit::textChanged, e, fit);
      fits_.push_back(fit);
    }
    for (QComboBox* b : window_->findChildren<QComboBox*>()) {
      auto fit = [b = QPointer<QComboBox>(b)] {
        if (!b) return;
        const int arrow = b->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12;
        const int need = QFontMetrics(b->font()).horizontalAdvance(b->currentText()) + arrow;
        if (need > b->minimumWidth()) b->setMinimumWidth(std::min(need, kWidest));
      };
      fit();
      QObject::connect(b, &QComboBox::currentTextChanged, b, fit);
      if (QLineEdit* e = b->lineEdit()) QObject::connect(e, &QLineEdit::textChanged, b, fit);
      fits_.push_back(fit);
    }
  }
  std::vector<std::function<void()>> fits_;  // again in another font
  void Fit(bool first) {
    QLayout* l = panel_->layout();
    if (l == nullptr) return;
    QSize fit = window_->size();
    if (first)
      if (QScreen* s = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen()) {
        // Before the first show the frame is not known yet: the room of a title bar and borders.
        const int frame = window_->style()->pixelMetric(QStyle::PM_TitleBarHeight) +
                          4 * std::max(1, window_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
        fit = fit.boundedTo(s->availableGeometry().size() - QSize(frame, frame));
      }
    fit = fit.expandedTo(l->minimumSize());
    if (fit == window_->size()) return;
    // A window of a fixed size keeps one, the size it needs.
    if (window_->minimumSize() == window_->maximumSize()) window_->setFixedSize(fit);
    else window_->resize(fit);
  }
  QWidget* window_;
  QWidget* panel_;
  bool shown_ = false;
};
}  // namespace

TKitForm::TKitForm(QWidget* owner, const AnsiString& caption, int width, int height) : TbaseForm(owner) {
  SetCaption(caption);
  auto* outer = new QVBoxLayout(ImagePanel1);
  outer->setContentsMargins(8, 8, 8, 8);
  Body = new QVBoxLayout();
  outer->addLayout(Body, 1);
  Buttons = new QHBoxLayout();
  Buttons->addStretch(1);
  Buttons->addWidget(btn_commit);
  Buttons->addWidget(btn_close);
  outer->addLayout(Buttons);
  resize(width, height);
  new TRoomForContent(this, ImagePanel1);
}

TbsSkinButton* TKitForm::AddButton(const AnsiString& name, const AnsiString& caption, std::function<void()> click) {
  auto* b = new TbsSkinButton(ImagePanel1, name);
  b->SetCaption(caption);
  b->OnClick = [this, click = std::move(click)](QObject*) { Guard(this, click); };
  Buttons->insertWidget(Buttons->count() - 2, b);
  return b;
}

void TKitForm::ButtonsOnTop() {
  auto* outer = static_cast<QVBoxLayout*>(ImagePanel1->layout());
  outer->removeItem(Buttons);
  outer->insertLayout(0, Buttons);
}

void TKitForm::ButtonsOnRight() {
  auto* outer = static_cast<QVBoxLayout*>(ImagePanel1->layout());
  outer->removeItem(Buttons);
  outer->removeItem(Body);
  auto* row = new QHBoxLayout();
  row->addLayout(Body, 1);
  row->addLayout(Buttons);
  outer->insertLayout(0, row, 1);
  // Top to bottom, from the top of the panel.
  Buttons->setDirection(QBoxLayout::TopToBottom);
  if (QLayoutItem* stretch = Buttons->takeAt(0)) delete stretch;
  Buttons->addStretch(1);
}

QGridLayout* TKitForm::FieldGrid(QVBoxLayout* into) {
  auto* grid = new QGridLayout();
  into->addLayout(grid);
  return grid;
}

namespace {
// Keeps a field's label shown or hidden with the field: a field that a window hides leaves
// no label standing on its own.
class TLabelFollowsField : public QObject {
 public:
  TLabelFollowsField(QWidget* field, QWidget* label) : QObject(label), label_(label) { field->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::HideToParent) label_->setVisible(false);
    else if (e->type() == QEvent::ShowToParent) label_->setVisible(true);
    return false;
  }

 private:
  QWidget* label_;
};
}  // namespace

TLabel* TKitForm::PlaceField(QGridLayout* grid, int columns, int& cell, const AnsiString& label, QWidget* field,
                             bool wide) {
  if (wide && cell % columns != 0) cell += columns - cell % columns;
  const int row = cell / columns, col = (cell % columns) * 2;
  auto* l = new TLabel(field->parentWidget(), "");
  l->SetCaption(label);
  new TLabelFollowsField(field, l);
  if (field->isHidden() && field->testAttribute(Qt::WA_WState_ExplicitShowHide)) l->hide();
  grid->addWidget(l, row, col);
  grid->addWidget(field, row, col + 1, 1, wide ? columns * 2 - 1 : 1);
  cell += wide ? columns : 1;
  return l;
}

TLabel* TKitForm::MarkField(QGridLayout* grid, QWidget* field, TLabel* mark) {
  mark->setText(QStringLiteral("*"));
  mark->setStyleSheet(QStringLiteral("color: red"));
  int row = 0, col = 0, rows = 0, cols = 0;
  grid->getItemPosition(grid->indexOf(field), &row, &col, &rows, &cols);
  // The label's cell holds the label and the mark after it on one line.
  auto* line = new QHBoxLayout();
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(2);
  if (QLayoutItem* label = grid->itemAtPosition(row, col - 1); label && label->widget()) {
    QWidget* caption = label->widget();
    grid->removeWidget(caption);
    line->addWidget(caption);
  }
  line->addWidget(mark);
  line->addStretch(1);
  grid->addLayout(line, row, col - 1);
  return mark;
}

void TKitForm::resizeEvent(QResizeEvent* e) {
  TbaseForm::resizeEvent(e);
  // The base form places its buttons itself; the layout has the last word.
  if (QLayout* l = ImagePanel1->layout()) l->setGeometry(ImagePanel1->rect());
}
