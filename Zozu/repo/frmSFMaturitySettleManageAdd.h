// The maturity repurchase declaration of one tri-party contract due today (1176): the whole
// contract shown with its pledged bonds, the counterparty trader the only input; always sent
// for the repo side with its account and unit. Opened by TSFMaturitySettleManage.
#pragma once

#include "SFPostTrade.h"

class TXMLGrid;

class TSFMaturitySettleManageAdd : public TSFPostTradeEntry {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFMaturitySettleManageAdd";
  explicit TSFMaturitySettleManageAdd(QWidget* owner = nullptr);

  TbsSkinEdit *edtBCompany, *edtBTrader, *edtBTraderName, *edtBAccountID, *BNAME, *edtBFIRMID, *BINVESTOR, *BPRODUCTOR;
  TbsSkinMemo* edtLimit;
  TbsSkinEdit *edtSCompany, *edtOppTrader, *edtOppTradeName, *edtOppAccount, *edtUserName;
  TbsSkinEdit *edtHuigou_term, *edtExecNo, *edtTAKE_DATE, *edtHuigou_Rate, *edtHuiGou;
  TbsSkinDateEdit *DEAL_DATE, *edtMaturityDate, *edtFirstDate, *edtEndDate;
  TbsSkinCurrencyEdit *edtHuigou_Chengjiao, *edtInterest, *edtSettleAmount, *ALLVALUE;
  TXMLGrid* XMLGrid1;
  TbsSkinMemo* addMemo;

  void Check() override;

 protected:
  void Fill() override;
  AnsiString Message() override;

 private:
  AnsiString dealDate_;
};
