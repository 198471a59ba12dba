/*
 * Builds a read-only window from a field list and later fills it by position from one delimited
 * reply. The constructor stores one edit per field in list order, and SetReply relies on that
 * order to pair each edit with its reply field. The InfoSpec is held by reference, so the caller
 * must keep it alive and its field list unchanged for as long as the window exists.
 */
#include "InfoForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Controls.h"
#include "TextFields.h"
#include "gbk.h"
#include "StockString.h"

TInfoForm::TInfoForm(const InfoSpec& spec, QWidget* owner)
    : TKitForm(owner, spec.caption, spec.width, spec.height), spec_(spec) {
  btn_commit->hide();
  btn_close->hide();
  ImagePanel1->setEnabled(false);
  QGridLayout* grid = FieldGrid(Body);
  int cell = 0;
  for (const InfoField& f : spec.fields) {
    auto* edit = new TbsSkinEdit(nullptr, f.name);
    edit->SetReadOnly(true);
    edit->setEnabled(false);
    edit->setFocusPolicy(Qt::NoFocus);
    QWidget* field = edit;
    if (!f.unit.empty()) {
      // The edit and its unit share one wrapper widget, so PlaceField still receives a single
      // widget for the cell.
      field = new QWidget;
      auto* row = new QHBoxLayout(field);
      row->setContentsMargins(0, 0, 0, 0);
      row->addWidget(edit);
      auto* unit = new TLabel(field);
      unit->SetCaption(f.unit);
      row->addWidget(unit);
    }
    PlaceField(grid, spec.columns, cell, f.label, field, f.wide);
    edits_.push_back(edit);
  }
  // Outside the panel and out of sight: it only takes the focus.
  bsSkinEdit1 = new TbsSkinEdit(this, "bsSkinEdit1");
  bsSkinEdit1->setGeometry(-200, spec.height + 50, 10, 10);
}

// Names are compared as converted object names; the first match wins and an unknown name gives
// nullptr, which callers must check.
TbsSkinEdit* TInfoForm::Field(const AnsiString& name) const {
  for (TbsSkinEdit* e : edits_)
    if (e->objectName() == FromGbk(name)) return e;
  return nullptr;
}

void TInfoForm::SetReply(const AnsiString& reply) {
  mox::StockString fields(reply, spec_.replyWidth);
  for (size_t i = 0; i < edits_.size(); ++i)
    edits_[i]->SetText(Trim(fields.Item(static_cast<unsigned>(spec_.fields[i].replyField))));
}

void TInfoForm::FormShow(QObject* Sender) {
  TKitForm::FormShow(Sender);
  bsSkinEdit1->setFocus();
}
