// 合并申报确认: a party confirms a combined declaration of its inbox with its own securities
// account and trading unit (1252); the account name is looked up on request (query 3192).
#pragma once

#include "AnswerForm.h"

class THttpClient;

class TPairConfirm : public TAnswerForm {
  Q_OBJECT
 public:
  explicit TPairConfirm(QWidget* owner = nullptr);
  static constexpr const char* Key = "PairConfirm";

  TbsSkinComboBox* BONDID;
  TbsSkinEdit* edtNBondName;
  TbsSkinEdit* ACCOUNTID;
  TbsSkinEdit* FIRMID;
  TbsSkinEdit* BCOMPANY;
  TbsSkinEdit* BTRADER;
  TbsSkinEdit* ABSPRICE;
  TbsSkinEdit* QTY;
  TbsSkinEdit* BPRICE;
  TbsSkinEdit* DIR;
  TbsSkinComboBox* settleMode;
  TbsSkinButton* bsSkinButton1;
  TbsSkinMemo* memo;
  THttpClient* accountHttp;

  const AnsiString& RequestNo() const { return FRequestNo; }
  const AnsiString& Direction() const { return FDirection; }

  void FormShow(QObject* Sender) override;
  void BONDIDChange(QObject* Sender);
  void bsSkinButton1Click(QObject* Sender);
  // The own side's checks in their order; raises AppException with the first failure's message.
  void CheckFields();
  void Check() override { CheckFields(); }
  // security~offer number~unit~account~direction~
  AnsiString RequestText(bool accept) override;

 protected:
  void LoadRecord(const AnsiString& record) override;
  void Succeeded(const AnsiString& reply) override;

 private:
  AnsiString FRequestNo, FDirection;
};
