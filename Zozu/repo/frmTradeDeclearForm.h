// The negotiated agreement repo trade declaration (1142): the repo party's term and dates, its
// account and unit, the counterparty trader, the rate, supplementary terms and one to ten
// pledged bonds with their amounts; opened by the own-declaration list under "新增协议回购成交申报"
// and by the quote board under "新增谈判式回购成交申报".
#pragma once

#include <QDate>

#include "EntryForm.h"
#include "QueryTable.h"

class TListForm;
class TXMLGrid;

class TTradeDeclearForm : public TEntryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "新增协议回购成交申报";
  static inline const AnsiString BoardKey = "新增谈判式回购成交申报";
  static constexpr int CommandNo = 1142;
  explicit TTradeDeclearForm(QWidget* owner = nullptr);

  // Header.
  TbsSkinCheckRadioBox *rbRight, *rbLeft;
  TbsSkinEdit* DATELIMIT;
  TbsSkinDateEdit *DEAL_DATE, *FIRST_DATE, *edtHGEndDate, *LIMIT_DATE;
  TbsSkinEdit *TAKE_DATE, *ACCOUNTID, *FIRMID, *TRADERID, *edtUserName;
  TComboBox* COMPANY;
  TbsSkinEdit* RATIO;
  TbsSkinCurrencyEdit *HGQM_SUM, *DEAL_SUM, *edtInterestHJ, *edtSettleAmount;
  TbsSkinEdit *NAME, *edtTRADERID, *edtZHGUserName, *edtSuppName;
  TbsSkinMemo* memo;
  TbsSkinEdit *edtRatioTemp, *edtLimitTemp;
  // Pledged bonds.
  TComboBox* BONDID;
  TbsSkinEdit *edtBondName, *edtQTY;
  TbsSkinCurrencyEdit* edtQMAmount;
  TbsSkinEdit* CONVERT_RATE;
  TbsSkinCurrencyEdit* edtFirstAmount;
  TbsSkinEdit* edtInterest;
  TbsSkinCurrencyEdit* STOCK_SUM;
  TbsSkinButton *btnAdd, *btnMod, *btnDel;
  TXMLGrid* XMLGrid1;

  void FormShow(QObject* Sender) override;
  void btn_commitClick(QObject* Sender) override;
  // The checks before submit: raises for the field checks, false (after its box) for the
  // date rules and the terms' length.
  bool CheckDeclaration();
  // The "~"-closed fields of the declaration (19 of 1142).
  AnsiString DeclarationText();

  void TRADERIDChange(QObject* Sender);
  void DATELIMITChange(QObject* Sender);
  void edtHGEndDateExit(QObject* Sender);
  void TakeDaysFromDates();
  void RATIOExit(QObject* Sender);
  void RATIOChange(QObject* Sender);

  void BONDIDChange(QObject* Sender);
  void FaceTotalFromQuantity();
  void AmountFromRatio();
  void RatioFromAmount();
  void InterestAndSettlement();
  bool CheckPledgeRow(int mode);
  void btnAddClick(QObject* Sender);
  void btnModClick(QObject* Sender);
  void btnDelClick(QObject* Sender);
  void RecalcPledgeRows();
  const AnsiString& SelectedRow() const { return selectedRow_; }
  // The bond entries of the pick list (code, two spaces, short name).
  const std::vector<AnsiString>& BondEntries() const { return bondEntries_; }

 protected:
  // A window of the same form for another declaration: its spec, the caption of the pledged
  // quantity (editor and grid).
  TTradeDeclearForm(const EntrySpec& spec, const AnsiString& quantityCaption, QWidget* owner);
  void Succeeded(const AnsiString& reply) override;
  // Whether a security of this product may be pledged.
  virtual bool Pledgeable(const AnsiString& product) const;
  // The declaration's fields in order, before each is closed by "~".
  virtual std::vector<AnsiString> DeclarationFields();
  // Opens or activates the own-declaration list that a declaration reloads.
  virtual TListForm* OpenList();
  // The window's own check after the reserved characters, before the rate question; raises.
  virtual void CheckBeforeQuestion() {}

 private:
  void BuildBondList();
  void FillCompanyCombo();
  AnsiString RowLine(const AnsiString& no) const;
  void XMLGrid1DataChange();
  void LoadPledgeRow(const AnsiString& record);
  AnsiString today_;
  QueryTable participants_;
  THttpClient* HttpCompanyQuery;
  std::vector<AnsiString> bondEntries_;
  AnsiString selectedRow_;
  int rowNo_ = 0;
};
