/*
 * Builds panels of labelled fields from DetailRow tables and fills them from one XML record.
 * AddRows creates the controls and files them by name; FillCodeTables, the lookups, SetRowVisible
 * and Blank then work on those maps, so AddRows has to come first. LoadIntoPanel is independent of
 * the maps: it goes by the names of the panel's direct children, which is why each control is
 * named after its record field.
 */
#include "DetailViews.h"

#include <QGridLayout>
#include <QTimeEdit>

#include "BaseData.h"
#include "Exceptions.h"
#include "StockString.h"
#include "XmlDom.h"
#include "gbk.h"

void AddCarried(std::vector<DetailRow>& rows, const std::vector<const char*>& names) {
  for (const char* name : names) rows.push_back({name, DetailRow::Carried});
}

TDetailView::TDetailView(const AnsiString& caption, int width, int height)
    : TKitForm(nullptr, caption, width, height) {}

// Creates one control per row and places it with its label and unit. A column set takes three grid
// columns: set 0 uses 0 to 2, set 1 uses 3 to 5.
void TDetailView::AddRows(QWidget* panel, QGridLayout* grid, int column, const std::vector<DetailRow>& rows,
                          int first) {
  int line = first;
  for (const DetailRow& r : rows) {
    QWidget* field = nullptr;
    switch (r.kind) {
      case DetailRow::Edit:
      case DetailRow::Upper:
      case DetailRow::Carried: {
        auto* e = new TbsSkinEdit(panel, r.name);
        if (r.kind == DetailRow::Upper) e->SetCharCase(ecUpperCase);
        // A length of 0, the default, leaves the edit without a limit set here.
        if (r.length > 0) e->SetMaxLength(r.length);
        field = e;
        break;
      }
      case DetailRow::Combo:
      case DetailRow::CarriedCombo:
        field = new TbsSkinComboBox(panel, r.name);
        break;
      case DetailRow::Choice: {
        auto* c = new TComboBox(panel, r.name);
        for (const AnsiString& item : mox::StockString(r.table).Split(",")) c->Items.Add(item);
        field = c;
        break;
      }
      case DetailRow::Date:
        field = new TbsSkinDateEdit(panel, r.name);
        break;
      case DetailRow::Time: {
        auto* t = new QTimeEdit(panel);
        // A plain Qt widget takes no name in its constructor as the kit controls do, so it is set
        // separately.
        t->setObjectName(FromGbk(r.name));
        t->setDisplayFormat(QStringLiteral("hh:mm:ss"));
        field = t;
        break;
      }
    }
    // Registered before the carried kinds are skipped, so that hidden fields can also be found,
    // filled and blanked.
    fields_[r.name] = field;
    if (r.disabled) field->setEnabled(false);
    if (r.kind == DetailRow::Carried || r.kind == DetailRow::CarriedCombo) {
      field->hide();
      // A carried field gets no label and no grid cell, and as line is not advanced it leaves no
      // gap between the visible rows.
      continue;
    }
    auto* label = new TLabel(panel, AnsiString("Label_") + r.name);
    label->SetCaption(r.label);
    labels_[r.name] = label;
    grid->addWidget(label, line, column * 3);
    grid->addWidget(field, line, column * 3 + 1);
    if (*r.unit) {
      auto* unit = new TLabel(panel, AnsiString("Unit_") + r.name);
      unit->SetCaption(r.unit);
      units_[r.name] = unit;
      grid->addWidget(unit, line, column * 3 + 2);
    }
    ++line;
  }
}

// Takes the same rows as AddRows, and they must have been added before: the box is looked up by
// name and used without a null check. Rows without a table are skipped.
void TDetailView::FillCodeTables(const std::vector<DetailRow>& rows) {
  for (const DetailRow& r : rows) {
    if ((r.kind != DetailRow::Combo && r.kind != DetailRow::CarriedCombo) || !*r.table) continue;
    auto* box = As<TbsSkinComboBox>(r.name);
    const int def = BaseData().InitCtrl(box, r.table);
    // The default index is applied only when the table supplied items to choose from.
    if (box->Items.Count() > 0) box->SetItemIndex(def);
  }
}

QWidget* TDetailView::Field(const AnsiString& name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

TLabel* TDetailView::LabelOf(const AnsiString& name) const {
  auto it = labels_.find(name);
  return it == labels_.end() ? nullptr : it->second;
}

TLabel* TDetailView::UnitOf(const AnsiString& name) const {
  auto it = units_.find(name);
  return it == units_.end() ? nullptr : it->second;
}

void TDetailView::SetRowVisible(const AnsiString& name, bool visible) {
  // A row may lack a unit, and a carried one lacks a label too; the lookups give null for these
  // parts and they are skipped.
  for (QWidget* w : {Field(name), static_cast<QWidget*>(LabelOf(name)), static_cast<QWidget*>(UnitOf(name))})
    if (w) w->setVisible(visible);
}

void TDetailView::Blank() {
  for (auto& [name, w] : fields_) {
    if (auto* e = qobject_cast<TCustomEdit*>(w))
      e->SetText("");
    else if (auto* c = qobject_cast<TCustomComboBox*>(w))
      c->SetItemIndex(-1);
    else if (auto* d = qobject_cast<TbsSkinDateEdit*>(w))
      d->SetDate(QDate(1900, 1, 1));
    else if (auto* t = qobject_cast<QTimeEdit*>(w))
      t->setTime(QTime(0, 0));
  }
}

// Tries "hh:mm:ss", then "hh:mm", then "h:mm:ss": "09:30" passes at the second and "9:30:00" at
// the third. Anything else, an empty text included, shows 00:00:00.
void TDetailView::SetTime(const AnsiString& name, const AnsiString& text) {
  auto* t = As<QTimeEdit>(name);
  if (!t) return;
  const QString s = FromGbk(Trim(text));
  QTime time = QTime::fromString(s, QStringLiteral("hh:mm:ss"));
  if (!time.isValid()) time = QTime::fromString(s, QStringLiteral("hh:mm"));
  if (!time.isValid()) time = QTime::fromString(s, QStringLiteral("h:mm:ss"));
  t->setTime(time.isValid() ? time : QTime(0, 0));
}

// Brings the dates to one form inside the parsed record before the form binding reads it, since
// XmlToForm is given the rewritten XML and not the original text.
void LoadIntoPanel(const AnsiString& record, QWidget* panel) {
  XmlNode root = CreateDOM(record).DocumentElement();
  if (!root) throw AppException("XmlToForm: record is empty!");
  for (QObject* child : panel->children()) {
    auto* date = qobject_cast<TbsSkinDateEdit*>(child);
    if (!date) continue;
    const AnsiString name = ControlName(date);
    // A date absent from the record is not added, so its control is left to the binding.
    if (!root.HasAttribute(name)) continue;
    AnsiString value = Trim(root.GetAttribute(name));
    if (value.empty() || value == "0") value = "19000101";
    if (value.size() == 10 && value[4] == '-' && value[7] == '-')
      value = value.substr(0, 4) + value.substr(5, 2) + value.substr(8, 2);
    root.SetAttribute(name, value);
  }
  BaseData().XmlToForm(root.Xml(), panel);
}
