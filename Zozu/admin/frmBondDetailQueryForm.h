// 证券查询: the securities of the platform, 300 a page, narrowed by trading product, security
// code and basket (query 3184); a double-click opens the detail view of the selected security.
#pragma once

#include <functional>

#include "OpenWindow.h"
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
  void BondQueryGridDblClick();

  // The creator of the CDS voucher view ("VOUCHERINFO"), set where the function codes are
  // registered; none leaves a voucher row without a view.
  static std::function<TWindowCreator()>& VoucherCreator();

  // Turns the attribute reply of a security (3031) into its record.
  TXMLGrid* BondAttrGrid;

 protected:
  // The product side's window opens the product side's views.
  virtual bool ProductSide() const { return false; }

  void CheckWindow(const AnsiString& sender) override;

 private:
  // The security's attribute record; raises when the reply is not one of 34 fields.
  AnsiString AttributeRecord(const AnsiString& code);
  AnsiString Cell(int column) const;
  void OpenBond();
  void OpenWarrant();
  void OpenContract(const AnsiString& caption, bool removeStatusItems);
  void OpenVoucher();
  void OpenReits();
  void OpenEtf();
  bool rowProduct0405_ = false;
};
