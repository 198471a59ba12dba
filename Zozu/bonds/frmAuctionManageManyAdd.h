// 竞买应价申报-多主体: a bid on one multi-winner auction (declaration 1259), filled from the
// auction's record; the yield at the price is asked when the price is left or the settlement
// speed changes (query 3068). An empty reply reloads the bid manager.
#pragma once

#include <map>

#include "EntryForm.h"

class THttpClient;

class TAuctionManageManyAddForm : public TEntryForm {
  Q_OBJECT
 public:
  explicit TAuctionManageManyAddForm(QWidget* owner = nullptr);
  static constexpr const char* Key = "竞买应价申报-多主体";

  TbsSkinEdit* BONDID;
  TbsSkinEdit* edtNBondName;
  TbsSkinEdit* FIRMID;
  TbsSkinComboBox* ACCOUNT;
  TbsSkinEdit* QTY;
  TbsSkinEdit* PRICE;
  TbsSkinEdit* settleMode;
  TbsSkinComboBox* SPEED;
  TbsSkinDateEdit* SETTLEDATE;
  TbsSkinEdit* TYPE;
  TbsSkinEdit* lowPrice;
  TbsSkinCheckRadioBox* IsNicked;
  TbsSkinEdit* ORDERNO;
  TbsSkinEdit* DATE;
  TbsSkinEdit* maxQTY;
  TbsSkinEdit* edtRate;
  THttpClient* HttpQuery;

  // Fills the window from an auction record wholly or not at all.
  void LoadRecord(const AnsiString& recordXml);
  void ACCOUNTChange(QObject* Sender);
  void BONDIDChange(QObject* Sender);
  // The yield at the price; a refused price or a failed query empties it, with the message.
  void PRICEExit(QObject* Sender);
  void ValidateInput();
  void Check() override { ValidateInput(); }
  AnsiString DeclarationText() const;
  // Account to trading unit of the accounts offered (all bid windows of the run).
  static std::map<AnsiString, AnsiString>& AccountTable();

 protected:
  AnsiString Submit(const AnsiString& record) override;
  void Succeeded(const AnsiString& reply) override;
};
