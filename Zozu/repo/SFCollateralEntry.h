// What the two collateral entries of an open tri-party contract share (the exchange and the
// top-up): the new bond's pick-list (codes of the security list less the window's excluded
// products) with its short name, basket, discount and valuation, the counterparty trader, the
// contract's basket boxes and basket count, the contract shown from its repo side, and the
// guarantee value of a bond. A selection keeps its basket; the commit refuses a bond outside
// the contract's ticked baskets.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "RecordEntryForm.h"
#include "SFShapes.h"

class TSFCollateralEntry : public TRecordEntryForm {
  Q_OBJECT
 public:
  TSFCollateralEntry(const EntrySpec& spec, std::vector<AnsiString> excludedProducts, QWidget* owner = nullptr);

  // The new bond (the incoming one of an exchange).
  TbsSkinComboBox* BONDID;
  TbsSkinEdit *edtNBondName, *edtBasket, *NCONVERT, *NewQTY;
  TbsSkinCurrencyEdit *NFULLVALUE, *NVALUE, *OALLVALUE, *NALLVALUE;
  TbsSkinEdit *edtSCompanyName, *edtOppTrader, *edtOppTradeName;
  TbsSkinMemo* addMemo;
  std::unique_ptr<TSFBasketBoxes> Baskets;
  // The contract.
  TbsSkinEdit *edtBCompanyName, *edtBTraderID, *edtBTraderName, *edtBAccountID, *NAME, *edtFirmID, *edtHgTerm,
      *edtRate, *edtInterest, *edtODealNum, *edtTakeDate;
  TbsSkinCurrencyEdit *edtODealAmount, *edtMaturityAmount;
  TbsSkinDateEdit *edtODealDate, *dtMaturateDate, *edtNDeclareDate;

  const std::vector<AnsiString>& BondItems() const { return bondItems_; }
  int BasketCount() const { return basketCount_; }
  // The contract's basket list as the declaration sends it.
  const AnsiString& BasketCodes() const { return basket_; }
  void FormShow(QObject* Sender) override;

  // (1 - discount x 0.01) x (quantity x valuation x 10) as "0.00": the discount a number of 0
  // or more ("折扣率不正确"), the quantity a whole number (nonInteger + quantity + "不是正确的数值！")
  // from low to 999,999,999 (range); a negative value raises "担保价值不能小于0".
  static AnsiString GuaranteeValue(const AnsiString& discount, const AnsiString& valuation,
                                   const AnsiString& quantity, long long low, const AnsiString& nonInteger,
                                   const AnsiString& range);

 protected:
  // The settlement date as the server date; the pick-lists refilled.
  void Prepare();
  // A bond pick-list (a sorted drop-down with an editable text) that Prepare fills.
  TbsSkinComboBox* AddBondList(const char* name);
  // Places the fields, once the window has made its own: the upper panel "新券申报信息" with
  // the new bond (an exchange's outgoing bond, when given, in a column of its own on the
  // left), the totals, more after them and the counterparty trader, the basket boxes; the
  // lower panel "原券申报信息" with the contract.
  using SFFields = std::vector<std::pair<AnsiString, QWidget*>>;
  void LayOut(const SFFields& outgoing, const SFFields& more = {});
  // The choice of a list: its code's short name, basket (kept for the basket test), discount
  // and valuation into the edits; the code.
  AnsiString ShowBond(TbsSkinComboBox* list, TbsSkinEdit* name, TbsSkinEdit* basket, TbsSkinEdit* discount,
                      TbsSkinCurrencyEdit* valuation);
  // The contract's part of the load: the basket boxes and count, the own account by DIR, the
  // counterparty trader and the repo side's fields; the dates convert before anything changes.
  void Fill() override;
  // The code of a list's item ("code  name"): its first six characters of the trimmed text.
  static AnsiString ItemCode(const AnsiString& text);
  bool IsBondItem(const AnsiString& text) const;
  // True when the code's basket is one of the contract's ticked baskets.
  bool InSelectedBasket(const AnsiString& code) const;
  // A currency edit's plain number; "" and "0" count as 0.
  static long double Amount(TbsSkinCurrencyEdit* edit);
  // The fields of the declaration both send first: bond, trade date, deal number, settlement
  // amount, counterparty trader, "B", own account, unit, basket count, baskets, terms,
  // quantity, repo amount.
  std::vector<AnsiString> CommonMessage(const AnsiString& bond);

  AnsiString execDate_, basket_, ownAccount_;

 private:
  std::vector<AnsiString> excluded_, bondItems_;
  std::vector<TbsSkinComboBox*> lists_;
  std::map<int, AnsiString> selectedBaskets_;
  std::map<AnsiString, AnsiString> bondBaskets_;
  int basketCount_ = 0;
};
