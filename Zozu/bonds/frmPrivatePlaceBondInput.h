// 协商成交报价录入: a negotiated-deal quote on one security to one named counterparty trader
// with a three-digit agreement number (1135). The full price follows the clean price and the
// accrued interest (and back), the reference amount follows price and quantity; the reply
// "OK" means the quote was matched at once. Success brings up the quote list, loaded again.
#pragma once

#include <vector>

#include "EntryForm.h"

class TSettlementBlock;
class THttpClient;
class TbsSkinMemo;

// The account form by settlement place: place "1" a capital letter and nine digits, place "2"
// eleven characters; other places (or none) check no form; an empty account passes.
void CheckAccountOfPlace(const AnsiString& account, const AnsiString& placeCode);
// A price: a decimal number above 0 with at most three decimals (messages named by what).
void CheckQuotePrice(const AnsiString& price, const AnsiString& what);
// A quantity: a whole number from 1 to 999,999,999.
void CheckQuoteQuantity(const AnsiString& qty, const AnsiString& what);
// An interest text up to the third decimal (cut, not rounded).
AnsiString CutInterest(const AnsiString& interest);
// The frame of the negotiated quote entries: 640 wide, sent to the quote servlet.
EntrySpec NegotiatedEntrySpec(const char* caption, int height, int command);
// The typed security code list of the negotiated quote entries (upper case, sent as typed).
TbsSkinComboBox* QuoteSecurityList(QWidget* parent);
// The direction list "买入" / "卖出" with nothing chosen.
TbsSkinComboBox* QuoteDirectionList(QWidget* parent);

class TPrivatePlaceBondInput : public TEntryForm {
  Q_OBJECT
 public:
  explicit TPrivatePlaceBondInput(QWidget* owner = nullptr);
  static constexpr const char* Key = "privateplacebondinput";

  TbsSkinComboBox* BONDID;
  TbsSkinEdit* edtNBondName;
  TbsSkinEdit* QTY;
  TbsSkinEdit* PRICE;
  TbsSkinEdit* FullPrice;
  TbsSkinEdit* REQUESTNO;
  TbsSkinEdit* ACCOUNT;
  TbsSkinEdit* FIRMID;
  TbsSkinComboBox* DIR;
  TbsSkinEdit* OTHERTRADER;
  TbsSkinEdit* expectAmount;
  TbsSkinEdit* INTEREST0;
  TbsSkinEdit* INTEREST1;
  TbsSkinEdit* INTEREST;
  TbsSkinMemo* memo;
  TbsSkinButton* bsSkinButton1;
  TSettlementBlock* Settlement;
  TLabel* PriceLabel;
  TLabel* FullPriceLabel;
  THttpClient* accountHttp;
  // The entries of BONDID as they were added.
  std::vector<AnsiString> SecurityItems;

  void FormShow(QObject* Sender) override;
  // The intention board's hand-over: the opposite side of an intention record.
  void SetQuoteRecord(const AnsiString& record);
  void BONDIDChange();
  void QTYExit();
  void PRICEExit();
  void FullPriceExit();
  void CalcSettleAmount();
  void bsSkinButton1Click();
  void ValidateInput();
  void Check() override { ValidateInput(); }
  // The declaration's eleven fields joined by "~".
  AnsiString DeclarationText() const;
  AnsiString PlaceCode() const;

 protected:
  AnsiString Submit(const AnsiString& record) override;
  void Succeeded(const AnsiString& reply) override;

 private:
  void FillSecurityList();
  void EmptyPrices();
  void InterestBySpeed();
  AnsiString Product() const;
  AnsiString quoteRecord_;
};
