// The new tri-party repo negotiated-trade declaration (command 1172), opened by the
// declaration list under the key "SFPPTradeDeclare": the firm is the repo side; the trader
// names the counterparty trader, the dedicated account, term, rate and amount, the baskets and
// up to three pledged bonds; the window derives the dates, days, interest, maturity amount and
// guarantee values, checks the declaration, sends it and reloads the list.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "EntryForm.h"
#include "QueryTable.h"
#include "SFShapes.h"

class TbsSkinButton;
class TbsSkinCheckRadioBox;
class TbsSkinComboBox;
class TbsSkinCurrencyEdit;
class TbsSkinDateEdit;
class TbsSkinEdit;
class TbsSkinMemo;
class TXMLGrid;

class TSFTradeDeclareForm : public TEntryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFPPTradeDeclare";
  explicit TSFTradeDeclareForm(QWidget* owner = nullptr);

  TbsSkinCheckRadioBox *rbRight, *rbLeft;
  TbsSkinEdit *edtSuppName, *edtTRADERID, *edtZHGUserName;
  TbsSkinComboBox* ACCOUNTID;
  TbsSkinEdit *ACCOUNTNAME, *FIRMID, *edtInvest, *edtProduct;
  TbsSkinMemo* edtLimit;
  TbsSkinComboBox* COMPANY;
  TbsSkinEdit *TRADERID, *edtUserName, *DATELIMIT;
  TbsSkinDateEdit *DEAL_DATE, *FIRST_DATE, *edtHGEndDate, *LIMIT_DATE;
  TbsSkinEdit *TAKE_DATE, *RATIO, *edtInterest;
  TbsSkinCurrencyEdit *edtFirstAmount, *STOCK_SUM;
  std::unique_ptr<TSFBasketBoxes> Baskets;
  TbsSkinComboBox* edtSettle;
  TbsSkinMemo* memo;
  TbsSkinComboBox* BONDID;
  TbsSkinEdit *edtBondName, *edtQTY, *edtBasket;
  TbsSkinCurrencyEdit *VALUE, *ALLVALUE, *CONVERT, *edtSettleAmount;
  TbsSkinButton *btnAdd, *btnMod, *btnDel;
  TXMLGrid* XMLGrid1;
  AnsiString SelectedRecord;
  AnsiString TradeDate;  // yyyymmdd

  void FormShow(QObject* Sender) override;
  void ACCOUNTIDChange();
  void TRADERIDChange();
  void BONDIDChange();
  void DATELIMITChange();
  void edtHGEndDateExit();
  void RATIOExit();
  void CalcGuaranteeValue();
  void CalcEndDate();
  void CalcTermDays();
  void CalcTakeDays();
  void CalcInterest();
  void btnAddClick();
  void btnModClick();
  void btnDelClick();
  void XMLGrid1RowSelect(const AnsiString& record);
  // Raises for the checks 1 to 9; shows the message of 10 to 14 and answers false.
  bool CheckDeclaration();
  // The request text of command 1172.
  AnsiString DeclarationText(const AnsiString& settle, int baskets, const AnsiString& basketList);
  void btn_commitClick(QObject* Sender) override;

 protected:
  AnsiString Submit(const AnsiString& text) override;
  void Succeeded(const AnsiString& reply) override;

 private:
  void Prepare();
  bool CheckBondRow(int mode);
  AnsiString BondLine(const AnsiString& valuationDefault, const AnsiString& no);
  std::map<AnsiString, SFDedicatedAccount> accounts_;
  std::vector<AnsiString> bondItems_;
  std::map<AnsiString, AnsiString> haircuts_;
  QueryTable participants_;
  bool preparing_ = false;
};
