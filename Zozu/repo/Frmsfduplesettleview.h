// 三方回购交收质押券明细查看: one settlement result read only, with its pledged bonds (BOND_NUM,
// items "code,quantity" each closed by "*").
#pragma once

#include "SFRecordView.h"

class TXMLGrid;
class TbsSkinDateEdit;
class TbsSkinEdit;

class TSFDupleSettleView : public TSFRecordView {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFDupleSettleView";
  explicit TSFDupleSettleView(QWidget* owner = nullptr);

  TbsSkinEdit *Name, *COMPANY, *edtTRADERID, *TRADERID, *ACCOUNTID, *CODE, *FIRMID, *dlNO, *DATELIMIT, *RATIO,
      *edtFirstAmount, *edtInterest, *zhgsum, *ENDAMOUNT, *SettleNo, *yhgsum, *SettleFirst, *SettleEnd;

  // Fills the view from one settlement result, wholly: a date that does not convert leaves it
  // empty and raises.
  void LoadRecord(const AnsiString& record);
};
