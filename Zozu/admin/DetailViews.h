// The read-only security views that the securities query opens: rows of label, field and unit
// on a panel, each field named after the record field it shows, so that the form binding fills
// it. A view shows or hides whole rows (label, field and unit together) or single parts.
#pragma once

#include <map>
#include <vector>

#include "FormBases.h"

class QGridLayout;
class QTimeEdit;

struct DetailRow {
  enum Kind {
    Edit,         // TbsSkinEdit
    Upper,        // TbsSkinEdit in upper case
    Combo,        // TbsSkinComboBox of a code table
    Choice,       // TComboBox of fixed items (table: the items joined by ",")
    Date,         // TbsSkinDateEdit
    Time,         // hh:mm:ss
    Carried,      // TbsSkinEdit never shown
    CarriedCombo  // TbsSkinComboBox never shown
  };
  const char* name;
  Kind kind;
  const char* label = "";
  const char* unit = "";
  int length = 0;
  const char* table = "";
  bool disabled = false;
};

// The fields of the product code and of a security's entry and review, which every view
// carries without showing them.
inline const std::vector<const char*> kReviewFields = {"PRODUCTID", "CHECKTRADER", "CREATDATE",
                                                       "CHECKID",   "CHECKDATE",   "CREATEID"};
// Rows appended to rows for fields carried and never shown.
void AddCarried(std::vector<DetailRow>& rows, const std::vector<const char*>& names);

class TDetailView : public TKitForm {
  Q_OBJECT
 public:
  TDetailView(const AnsiString& caption, int width, int height);

  // Rows on panel, in the grid's column set `column` (label, field and unit columns), from
  // grid row `first` down.
  void AddRows(QWidget* panel, QGridLayout* grid, int column, const std::vector<DetailRow>& rows, int first = 0);
  // Fills the code-table combos, in row order, each on its table's default item.
  void FillCodeTables(const std::vector<DetailRow>& rows);

  QWidget* Field(const AnsiString& name) const;
  template <class T>
  T* As(const AnsiString& name) const {
    return qobject_cast<T*>(Field(name));
  }
  TLabel* LabelOf(const AnsiString& name) const;
  TLabel* UnitOf(const AnsiString& name) const;
  // The field with its label and unit.
  void SetRowVisible(const AnsiString& name, bool visible);
  // Every field emptied: texts, selections (-1), dates back to 1900-01-01, times to zero.
  void Blank();
  void SetTime(const AnsiString& name, const AnsiString& text);

 private:
  std::map<AnsiString, QWidget*> fields_;
  std::map<AnsiString, TLabel*> labels_, units_;
};

// The form binding of one record into the panel's direct children. Date values come as the
// server sends them, "yyyymmdd" or "yyyy-mm-dd"; an empty date, or "0", shows 1900-01-01.
void LoadIntoPanel(const AnsiString& record, QWidget* panel);
