// The firm's answer to a tri-party declaration addressed to it: confirmed with one of the
// firm's own accounts (1174) or rejected (1175). The inbox opens it under two keys, so a
// confirm and a reject window can stand side by side.
#pragma once

#include <map>
#include <memory>

#include "AnswerForm.h"
#include "SFShapes.h"

class TbsSkinCheckRadioBox;
class TbsSkinComboBox;
class TbsSkinMemo;
class TXMLGrid;

class TSFTradeDeclareConfirmForm : public TAnswerForm {
  Q_OBJECT
 public:
  static inline const AnsiString ConfirmKey = "SFTradeDeclareConfirm";
  static inline const AnsiString RejectKey = "SfTradeDeclearConfirm";
  explicit TSFTradeDeclareConfirmForm(QWidget* owner = nullptr);

  AnsiString RequestNo;
  TbsSkinCheckRadioBox *rbRight, *rbLeft;
  TbsSkinEdit *edtSuppName, *TRADERID, *edtUsNamer;
  TbsSkinComboBox* ACCOUNTID;
  TbsSkinEdit *ACCOUNTNAME, *FIRMID, *INVEST, *edtUserName;
  TbsSkinEdit *edtCompany, *edtZhgTrader, *edtZHGUserName, *NAME, *edtInvest, *edtProduct;
  TbsSkinMemo* edtLimit;
  TbsSkinEdit *DATE_LIMIT, *DEAL_DATE, *FIRST_DATE, *edtHgEndDate, *LIMIT_DATE, *TAKE_DATE, *RATIO;
  TbsSkinEdit *DEAL_SUM, *edtInterestHJ, *edtSettleAmount, *VALUE, *edtSettle, *edtOrderNo;
  TbsSkinMemo* addMemo;
  std::unique_ptr<TSFBasketBoxes> Baskets;
  TXMLGrid* XMLGrid1;

  void FormShow(QObject* Sender) override;
  void ACCOUNTIDChange();
  // The own account, trading unit and pledgee must be given.
  void Check() override;
  AnsiString RequestText(bool accept) override;

 protected:
  void LoadRecord(const AnsiString& record) override;

 private:
  std::map<AnsiString, SFOwnAccount> accounts_;
};
