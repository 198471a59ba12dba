/*
 * Lays out a read-only form and refills it from one record after another. Edit, Memo and Amount
 * each hand Place a control and a closure that writes a value into it; Place keeps closure and
 * field name together in fields_, and Fill and Clear run through that list. Dates stay outside it.
 * A derived window must set the three date members and call AddGrid before it calls Clear, which
 * uses all four pointers.
 */
#include "SFRecordView.h"

#include <QDate>
#include <QGridLayout>
#include <QVBoxLayout>

#include "Controls.h"
#include "SFShapes.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"

using namespace Qt::StringLiterals;

namespace {
const QDate kEmptyDate(1900, 1, 1);
}  // namespace

TSFRecordView::TSFRecordView(QWidget* owner, const AnsiString& caption, int width, int height)
    : TKitForm(owner, caption, width, height) {
  btn_commit->hide();
  btn_close->hide();
  grid_ = FieldGrid(Body);
}

void TSFRecordView::Place(QWidget* control, const char* label, const char* field,
                          std::function<void(const AnsiString&)> show) {
  control->setEnabled(false);
  PlaceField(grid_, 2, cell_, label, control);
  fields_.push_back({std::move(show), field});
}

TbsSkinEdit* TSFRecordView::Edit(const char* name, const char* label, const char* field) {
  auto* e = new TbsSkinEdit(ImagePanel1, name);
  Place(e, label, field, [e](const AnsiString& v) { e->SetText(v); });
  return e;
}

TbsSkinMemo* TSFRecordView::Memo(const char* name, const char* label, const char* field) {
  auto* m = new TbsSkinMemo(ImagePanel1, name);
  SFLinesHigh(m, 2);
  Place(m, label, field, [m](const AnsiString& v) { m->SetText(v); });
  return m;
}

TbsSkinCurrencyEdit* TSFRecordView::Amount(const char* name, const char* label, const char* field) {
  auto* a = new TbsSkinCurrencyEdit(ImagePanel1, name);
  a->SetDisplayFormat(",0.00;-,0.00");
  Place(a, label, field, [a](const AnsiString& v) { a->SetText(v); });
  return a;
}

// The control does not join fields_, so Clear and Fill reach it only through the public date
// members; the caller has to store the returned pointer in one of them.
TbsSkinDateEdit* TSFRecordView::Date(const char* name, const char* label) {
  auto* d = new TbsSkinDateEdit(ImagePanel1, name);
  d->setDisplayFormat(u"yyyy-MM-dd"_s);
  d->SetDate(kEmptyDate);
  d->setEnabled(false);
  PlaceField(grid_, 2, cell_, label, d);
  return d;
}

void TSFRecordView::AddGrid(const char* meta) {
  XMLGrid1 = SFGrid(ImagePanel1, "XMLGrid1", meta, true);
  Body->addWidget(XMLGrid1, 1);
}

void TSFRecordView::Clear() {
  for (auto& [show, field] : fields_) show("");
  for (TbsSkinDateEdit* d : {DEAL_DATE, edtHGEndDate, LIMIT_DATE}) d->SetDate(kEmptyDate);
  XMLGrid1->Clear();
}

void TSFRecordView::Fill(const AnsiString& r, const char* deal, const char* maturity, const char* end) {
  auto date = [&](const char* name) { return SFDate(GetNthField(Trim(GetRootAttribute(r, name, "")), " ", 1)); };
  // A date that raises here leaves the earlier contents standing, instead of new fields beside old
  // dates.
  const QDate dealDate = date(deal), maturityDate = date(maturity), endDate = date(end);
  for (auto& [show, field] : fields_) show(Trim(GetRootAttribute(r, field, "")));
  DEAL_DATE->SetDate(dealDate);
  edtHGEndDate->SetDate(maturityDate);
  LIMIT_DATE->SetDate(endDate);
}

// The rows are added to what the grid already holds, so a window that shows another record calls
// Clear first.
void TSFRecordView::ShowBonds(const std::vector<AnsiString>& lines) {
  AnsiString rows;
  for (const AnsiString& line : lines) rows += XMLGrid1->FieldsToRecord(line);
  XMLGrid1->AppendRecords("<Root>" + rows + "</Root>", false);
}
