// A model declaration window on the entry base: its fields in the order of the request, its
// checks, its question; the base sends the declaration, shows the success and refreshes the
// list that opened it. A real window differs in its fields, command and checks.
#pragma once

#include "EntryForm.h"

class TDemoDeclareForm : public TEntryForm {
  Q_OBJECT
 public:
  explicit TDemoDeclareForm(QWidget* owner = nullptr);

  // Fields, named as the protocol names them.
  TbsSkinEdit* BONDID;
  TbsSkinComboBox* DIRECTION;
  TbsSkinEdit* PRICE;
  TbsSkinDateEdit* SETTLEDATE;

  void Check() override;
  void InitControls() override;

  static constexpr const char* CommandNo = "1901";
  static constexpr const char* Key = "DemoDeclare";

 protected:
  AnsiString Question() override;
};
