// The early-termination declaration of one open contract (1159): the actual rate, the actual
// settlement amount and the interest derived from each other over the days since the deal.
// Opened by TTerminationManage under its key with the selected contract.
#pragma once

#include "RecordEntryForm.h"

class TTerminationManageAdd : public TRecordEntryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "新增协议回购提前终止申报";
  explicit TTerminationManageAdd(QWidget* owner = nullptr);

  TbsSkinEdit *edtOppTrade, *edtOppTradeName, *edtPurchaseRate;
  TbsSkinCurrencyEdit *edtActualSettleAmount, *edtInterest, *edtFirstAmount, *edtMatureAmount;
  TbsSkinDateEdit* edtAdvanceStopDate;
  TbsSkinEdit *edtAdvanceDeadline, *edtAdvanceTakeDay;
  TbsSkinMemo* addMemo;
  TbsSkinEdit *edtDir, *edtBondID;
  TbsSkinDateEdit *edtODealDate, *edtOEndDate;
  TbsSkinEdit *edtODealNum, *edtAccountID, *edtFirmID;

  void edtPurchaseRateExit(QObject* Sender);        // CalcFromRate
  void edtActualSettleAmountExit(QObject* Sender);  // CalcRateFromAmount, CalcInterestFromAmount
  void CalcDays();
  void Check() override;  // the input checks, in order

 protected:
  void Fill() override;
  AnsiString Message() override;
  AnsiString Question() override;

 private:
  void CalcFromRate();
  void CalcRateFromAmount();
  void CalcInterestFromAmount();
  AnsiString dealDate_, maturityDate_;
};
