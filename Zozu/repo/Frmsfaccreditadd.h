// 三方回购新增授信: the granting firm enters a credit line for a credited participant (1206);
// afterwards the credit list comes to the front refreshed.
#pragma once

#include "SFCredit.h"

class TSFAccreditAdd : public TSFCreditEntryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFAccreditAdd";
  explicit TSFAccreditAdd(QWidget* owner = nullptr);
  TbsSkinEdit* COMPANY;

 protected:
  void Aftermath() override;
};
