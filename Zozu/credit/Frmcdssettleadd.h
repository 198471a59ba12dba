// The close-out of one open CDS contract on a chosen date (1226), opened by the close-out
// manager under "新增CDS合约了结申报" with the chosen contract.
#pragma once

#include "CreditEntries.h"

class TCDSSettleAddForm : public TCDSContractEntry {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "新增CDS合约了结申报";
  static constexpr int CommandNo = 1226;
  explicit TCDSSettleAddForm(QWidget* owner = nullptr);

  TbsSkinDateEdit *edtPayDate, *tmpDate;
  TbsSkinCurrencyEdit* oldNO;
  AnsiString OwnDir;

  void edtTRADERIDChange(QObject* Sender);
  // The close-out date: today's trading day or later; raises.
  void Check() override;
  void btn_commitClick(QObject* Sender) override;

 protected:
  void Fill() override;
  AnsiString Message() override;
};
