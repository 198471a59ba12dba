// The pledge-bond storage declaration (质押券出入库) of an own or a client account: the security
// pick list, the quantity and the direction ("出库" sends "B", "入库" "S"), the checks in their
// order with the account and unit checks of each window between them, and the request of the
// window's fields by name followed by the direction. Each window is its twin data and its
// account and unit controls.
#pragma once

#include <vector>

#include "EntryForm.h"

struct StoreTwin {
  AnsiString caption;
  int command = 0;
  AnsiString quantityLabel;
  std::vector<AnsiString> excludedProducts;  // left out of the pick list
  std::vector<AnsiString> fields;            // the request's fields before the direction
};

class TStoreEntryForm : public TEntryForm {
  Q_OBJECT
 public:
  TStoreEntryForm(const StoreTwin& twin, QWidget* owner = nullptr);

  TbsSkinStdComboBox* BONDID;
  TbsSkinEdit* QTY;
  TbsSkinComboBox* DIR;

  // The checks in their order; false after the first failure's message.
  bool CheckInputs();
  void Check() override;
  // The declaration text: the fields' values by name, then "~B" or "~S".
  AnsiString DeclarationText() const;

 protected:
  // The window's account and unit controls; called by the derived constructor in its order.
  void AddDirection();
  void FillSecurities();
  // The account checks (after the quantity's emptiness) and the unit check (after the direction).
  virtual void CheckAccount() = 0;
  virtual void CheckUnit() {}
  AnsiString Submit(const AnsiString& record) override;

 private:
  StoreTwin twin_;
};
