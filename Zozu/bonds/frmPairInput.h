// 合并申报-中间方: the intermediary enters a combined declaration between a buying and a
// selling participant, each named by one of its traders (declaration 1250); the account name
// is looked up on request (query 3192). Success brings up the list, loaded again.
#pragma once

#include "EntryForm.h"
#include "QueryTable.h"

class THttpClient;

class TPairInput : public TEntryForm {
  Q_OBJECT
 public:
  explicit TPairInput(QWidget* owner = nullptr);
  static constexpr const char* Key = "pairinput";

  TbsSkinComboBox* BONDID;
  TbsSkinEdit* edtNBondName;
  TbsSkinEdit* ACCOUNTID;
  TbsSkinEdit* FIRMID;
  TbsSkinEdit* ABSPRICE;
  TbsSkinEdit* QTY;
  TbsSkinEdit* BPRICE;
  TbsSkinEdit* SPRICE;
  TbsSkinComboBox* settleMode;
  TbsSkinComboBox* BCOMPANY;
  TbsSkinEdit* BTRADER;
  TbsSkinComboBox* SCOMPANY;
  TbsSkinEdit* STRADER;
  TbsSkinButton* bsSkinButton1;
  TbsSkinMemo* memo;
  THttpClient* HttpQuery;
  THttpClient* HttpCompanyQuery;
  THttpClient* accountHttp;

  void FormShow(QObject* Sender) override;
  void FillBondList();
  void FillParticipantLists();
  void BONDIDChange(QObject* Sender);
  void BTRADERChange(QObject* Sender);
  void STRADERChange(QObject* Sender);
  void bsSkinButton1Click(QObject* Sender);
  // The checks in their order; raises AppException with the first failure's message.
  void CheckFields();
  void Check() override { CheckFields(); }
  // The declaration's ten fields joined with "~".
  AnsiString DeclarationText() const;
  // The list window opened or activated, then loaded through this window's client.
  void RefreshListWindow();
  const std::vector<AnsiString>& BondEntries() const { return FBondEntries; }

 protected:
  AnsiString Submit(const AnsiString& record) override;
  void Succeeded(const AnsiString& reply) override;

 private:
  void ShowParty(TbsSkinEdit* trader, TbsSkinComboBox* party);
  std::vector<AnsiString> FBondEntries;
  QueryTable FParticipants;
};
