// 三方回购未结算查看: one open tri-party contract of the hub read only: both sides, the trade,
// the basket boxes and the pledged bonds of COMBINATION (items closed by "*", values by "`":
// code, quantity, dedicated account, guarantee value).
#pragma once

#include <memory>
#include <vector>

#include "SFRecordView.h"

class TXMLGrid;
class TSFBasketBoxes;
class TbsSkinDateEdit;
class TbsSkinEdit;

class TSFNotSettleView : public TSFRecordView {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFNotSettleView";
  explicit TSFNotSettleView(QWidget* owner = nullptr);
  ~TSFNotSettleView() override;

  TbsSkinEdit *Name, *edtTRADERID, *ACCOUNTID, *ACCOUNTNAME, *FIRMID, *edtInvest, *edtProduct, *COMPANY, *TRADERID,
      *SACCOUNTID, *SACCOUNTNAME, *SFIRMID, *SedtInvest, *SedtProduct, *DATELIMIT, *TAKE_DATE, *RATIO, *edtInterest,
      *edtSettle, *TYPE, *STATUS, *dlNO, *USER, *CODE;
  TbsSkinMemo *edtLimit, *SedtLimit, *edtMemo;
  TbsSkinCurrencyEdit *edtFirstAmount, *ENDAMOUNT, *edtSettleAmount;
  std::unique_ptr<TSFBasketBoxes> Baskets;

  // Fills the view from one hub row, wholly: it is emptied first, and a date that does not
  // convert leaves it empty and raises.
  void LoadRecord(const AnsiString& record);
};
