// A tri-party record shown read only: its disabled fields two a row, each filled from its
// reply field, its three dates, and the grid of its pledged bonds below.
#pragma once

#include <functional>
#include <vector>

#include "FormBases.h"

class QGridLayout;
class TXMLGrid;
class TbsSkinDateEdit;
class TbsSkinEdit;
class TbsSkinCurrencyEdit;
class TbsSkinMemo;

class TSFRecordView : public TKitForm {
  Q_OBJECT
 public:
  TbsSkinDateEdit *DEAL_DATE = nullptr, *edtHGEndDate = nullptr, *LIMIT_DATE = nullptr;
  TXMLGrid* XMLGrid1 = nullptr;

 protected:
  TSFRecordView(QWidget* owner, const AnsiString& caption, int width, int height);
  // The next field: a disabled edit filled from the record's field.
  TbsSkinEdit* Edit(const char* name, const char* label, const char* field);
  // The next field: a disabled memo of two lines, filled from the record's field.
  TbsSkinMemo* Memo(const char* name, const char* label, const char* field);
  // The next field: a disabled amount shown ",0.00", filled from the record's field.
  TbsSkinCurrencyEdit* Amount(const char* name, const char* label, const char* field);
  // The next field: a disabled date, empty (1900-01-01) until a record shows.
  TbsSkinDateEdit* Date(const char* name, const char* label);
  // The grid of the pledged bonds, under all that is placed before it.
  void AddGrid(const char* meta);
  // Empties the fields, the dates and the grid.
  void Clear();
  // Shows the record's fields and its three dates (the date part of the fields deal, maturity
  // and end); every date converts before anything shows, one that does not raises.
  void Fill(const AnsiString& record, const char* deal, const char* maturity, const char* end);
  void ShowBonds(const std::vector<AnsiString>& lines);

 private:
  QGridLayout* grid_;
  int cell_ = 0;
  void Place(QWidget* control, const char* label, const char* field, std::function<void(const AnsiString&)> show);
  std::vector<std::pair<std::function<void(const AnsiString&)>, AnsiString>> fields_;
};
