// The entry of one CDS voucher trade with a named counterparty trader (1239): the voucher of
// product "12", the agreement number, direction, account, unit, quantity and price, with the
// notional and the settlement amount computed from them. The server answers "OK" when the
// counterparty's declaration matched; afterwards the list under CDSVOUCHER comes up reloaded.
#pragma once

#include <vector>

#include "EntryForm.h"

class TVoucherTradeInput : public TEntryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDS凭证指定对手方申报";
  static constexpr int CommandNo = 1239;
  explicit TVoucherTradeInput(QWidget* owner = nullptr);

  TbsSkinComboBox* BONDID;
  TbsSkinEdit *edtNBondName, *REQUESTNO;
  TbsSkinComboBox* DIR;
  TbsSkinEdit *ACCOUNT, *FIRMID, *OTHERTRADER, *Capital, *QTY, *expectAmount, *PRICE, *settleMode;
  TLabel* ABSSPEED;
  TbsSkinDateEdit* SETTLEDATE;

  void FormShow(QObject* Sender) override;
  void btn_commitClick(QObject* Sender) override;
  void BONDIDChange(QObject* Sender);
  void QTYExit(QObject* Sender);
  void PRICEExit(QObject* Sender);
  // The vouchers of status "N" or "S" as "code  name" entries.
  void LoadVoucherList();
  // The checks in their order; false after the first refusal's message.
  bool ValidateInput();
  // The declaration's ten fields joined with "~".
  AnsiString DeclarationText() const;
  const std::vector<AnsiString>& VoucherItems() const { return FVoucherItems; }

 protected:
  AnsiString Submit(const AnsiString& record) override;
  void Succeeded(const AnsiString& reply) override;

 private:
  // Capital and expectAmount from QTY and PRICE; raises when a text does not convert.
  void ComputeAmounts();
  void AmountsOnExit(TbsSkinEdit* left);
  std::vector<AnsiString> FVoucherItems;
};
