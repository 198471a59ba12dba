// One of the firm's own tri-party declarations shown read-only, opened by the declaration
// list under the key "TTradeSFDeclearForm": Mode "OK" views it, any other mode ("NO") cancels
// it with command 1173 and then reloads the list.
#pragma once

#include <map>
#include <memory>

#include "FormBases.h"
#include "SFShapes.h"

class TbsSkinCheckRadioBox;
class TbsSkinComboBox;
class TbsSkinEdit;
class TbsSkinMemo;
class TXMLGrid;

class TSFTradeDeclareViewForm : public TKitForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "TTradeSFDeclearForm";
  explicit TSFTradeDeclareViewForm(QWidget* owner = nullptr);

  AnsiString Mode, OrderNo;
  TbsSkinCheckRadioBox *rbRight, *rbLeft;
  TbsSkinEdit *edtSuppName, *edtTRADERID, *edtZHGUserName, *ACCOUNTNAME, *FIRMID, *edtInvest, *edtProduct;
  TbsSkinComboBox* ACCOUNTID;
  TbsSkinMemo *edtLimit, *memo;
  TbsSkinEdit *TRADERID, *edtUserName, *edtOppSuppName;
  TbsSkinEdit *DATELIMIT, *DEAL_DATE, *FIRST_DATE, *edtHGEndDate, *LIMIT_DATE, *edtTAKE_DATE, *RATIO;
  TbsSkinEdit *edtFirstAmount, *edtInterest, *STOCK_SUM, *edtSettleAmount, *edtSettle;
  std::unique_ptr<TSFBasketBoxes> Baskets;
  TXMLGrid* XMLGrid1;

  // Fills the window from one declaration record of the list, wholly or not at all (a date
  // that does not convert raises and leaves the window as it was, its commit disabled).
  void LoadRecord(const AnsiString& recordXml);
  void FormShow(QObject* Sender) override;
  // Nothing in view mode; else the cancel 1173, "撤销成功！", closing, the list reloaded.
  void btn_commitClick(QObject* Sender) override;
  void ACCOUNTIDChange();

 private:
  std::map<AnsiString, SFDedicatedAccount> accounts_;
};
