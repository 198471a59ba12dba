// The counterparty's answer to a tri-party collateral exchange of the inbox: the outgoing and
// incoming bonds with their discounts, valuations and guarantee values, the new total, the
// contract's baskets and the trade; confirmed with 1191 (unit~account~request~dir~~deal
// date~deal no~~) or rejected with 1192 (request~). Opened by TSFExchangeQuoteConfirmManage
// under the key "SFExchangeConfirm".
#pragma once

#include <memory>

#include "AnswerForm.h"

class TSFBasketBoxes;

class TSFExchangeConfirm : public TAnswerForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFExchangeConfirm";
  explicit TSFExchangeConfirm(QWidget* owner = nullptr);
  ~TSFExchangeConfirm() override;

  TbsSkinEdit *edtOBondID, *edtQty, *OCONVERT, *edtNBondID, *NewQTY, *NCONVERT;
  TbsSkinCurrencyEdit *OFULLVALUE, *OVALUE, *OALLVALUE, *NFULLVALUE, *NVALUE, *NALLVALUE, *edtODealAmount;
  std::unique_ptr<TSFBasketBoxes> Baskets;
  TbsSkinEdit *Company, *edtTradeID, *edtTradeName, *edtOppCompany, *edtOppTrader, *edtOppTraderName, *edtAccountID,
      *NAME, *edtFirmID, *edtOrderNo, *edtHGTerm, *edtTakeDate, *edtDir, *edtSettle;
  TbsSkinDateEdit *DEAL_DATE, *dtFirstDate, *dtMaturityDate, *dtEndDate;
  TbsSkinMemo* addMemo;

  AnsiString RequestText(bool accept) override;
  void Check() override;

 protected:
  void LoadRecord(const AnsiString& record) override;
  void Succeeded(const AnsiString& reply) override;

 private:
  void UpdateValue(TbsSkinEdit* discount, TbsSkinCurrencyEdit* valuation, TbsSkinEdit* quantity,
                   TbsSkinCurrencyEdit* value);
  void UpdateTotal();
  void LookUp(TbsSkinEdit* code, TbsSkinEdit* discount, TbsSkinCurrencyEdit* valuation);
};
