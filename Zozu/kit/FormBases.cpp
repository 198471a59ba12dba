#include "FormBases.h"

#include <QEvent>
#include <QGridLayout>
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

void TKitForm::resizeEvent(QResizeEvent* e) {
  TbaseForm::resizeEvent(e);
  // The base form places its buttons itself; the layout has the last word.
  if (QLayout* l = ImagePanel1->layout()) l->setGeometry(ImagePanel1->rect());
}
