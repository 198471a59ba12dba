// 证券查询: the securities of the platform, 300 a page, narrowed by trading product, security
// code and basket (query 3184); a double-click opens the detail view of the selected security.
#pragma once

#include "PagedQueryForm.h"

class TBondDetailQueryForm : public TPagedQueryForm {
  Q_OBJECT
 public:
  explicit TBondDetailQueryForm(QWidget* owner = nullptr);
  static QuerySpec Spec();

  int SelectedRow = 0;
  AnsiString SelectedBondId;
  TXMLGrid* BondQueryGrid;

  // The cell text a field of the row being formatted shows.
  void BondQueryGridFormat(const AnsiString& field, AnsiString& value);
  void BondQueryGridRowSelect(int col, int row, const AnsiString& record);
  virtual void BondQueryGridDblClick();

 protected:
  void CheckWindow(const AnsiString& sender) override;

 private:
  bool rowProduct0405_ = false;
};
