// 竞买新增: the initiator reserves an auction of a bond for a later auction day (declaration
// 1254); the account name is looked up on request (query 3192). A reservation answered with an
// empty text brings up the reservation list, loaded again.
#pragma once

#include "EntryForm.h"

class THttpClient;

class TAuctionInputForm : public TEntryForm {
  Q_OBJECT
 public:
  explicit TAuctionInputForm(QWidget* owner = nullptr);
  static constexpr const char* Key = "AuctionInput";

  TbsSkinComboBox* BONDID;
  TbsSkinEdit* edtNBondName;
  TbsSkinEdit* ACCOUNT;
  TbsSkinEdit* FIRMID;
  TbsSkinCheckRadioBox* Sale;
  TbsSkinCheckRadioBox* Holland;
  TbsSkinCheckRadioBox* America;
  TbsSkinEdit* PRICE;
  TbsSkinEdit* QTY;
  TbsSkinEdit* minQTY;
  TbsSkinComboBox* settleMode;
  TbsSkinCheckRadioBox* Isauto;
  TbsSkinCheckRadioBox* IsNicked;
  TbsSkinDateEdit* SETTLEDATE;
  TbsSkinDateEdit* tempDate;
  TbsSkinButton* bsSkinButton1;
  TbsSkinMemo* NAME;
  THttpClient* accountHttp;
  AnsiString FAuctionWay = "1";

  void FormShow(QObject* Sender) override;
  void BONDIDChange(QObject* Sender);
  void SaleClick(QObject* Sender);
  void HollandClick(QObject* Sender);
  void AmericaClick(QObject* Sender);
  void bsSkinButton1Click(QObject* Sender);
  void FillBondList();
  // The checks in their order; raises AppException with the first failure's message.
  void ValidateInput();
  void Check() override { ValidateInput(); }
  // The reservation's 13 fields joined with "~".
  AnsiString DeclarationText() const;
  const std::vector<AnsiString>& BondEntries() const { return FBondEntries; }

 protected:
  AnsiString Submit(const AnsiString& record) override;
  void Succeeded(const AnsiString& reply) override;

 private:
  void ChooseWay(TbsSkinCheckRadioBox* box, const AnsiString& way);
  TLabel* minQTYLabel_ = nullptr;
  std::vector<AnsiString> FBondEntries;
};
