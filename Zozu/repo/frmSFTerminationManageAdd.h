// The early-termination declaration of one open tri-party contract (1185): the counterparty
// trader and the termination rate; the days since the deal, the interest and the settlement
// amount worked out when the rate is left. Opened by TSFTerminationManage under its key.
#pragma once

#include "SFPostTrade.h"

class TSFTerminationManageAdd : public TSFPostTradeEntry {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "新增三方回购提前终止申报";
  explicit TSFTerminationManageAdd(QWidget* owner = nullptr);

  TbsSkinEdit *edtBCompanyName, *edtBTraderID, *edtBTraderName, *edtAccountID, *NAME, *edtFirmID, *edtSCompanyName;
  TbsSkinEdit *edtOppTrade, *edtOppTradeName, *edtPurchaseRate;
  TbsSkinCurrencyEdit *edtFirstAmount, *edtInterest, *edtMatureAmount, *edtActualSettleAmount;
  TbsSkinEdit *edtAdvanceDeadline, *edtODealNum, *edtAdvanceTakeDay, *edtDir;
  TbsSkinDateEdit *edtODealDate, *edtOEndDate, *edtAdvanceStopDate;
  TbsSkinMemo* addMemo;

  void edtPurchaseRateExit(QObject* Sender);  // CalcInterest
  void CalcTermDays();
  void CalcInterest();
  void Check() override;

 protected:
  void Fill() override;
  AnsiString Message() override;
  AnsiString Question() override;

 private:
  AnsiString dealDate_;
};
