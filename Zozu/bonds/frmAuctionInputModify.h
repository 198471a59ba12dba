// 竞买申报: a reservation of today turned into the day's auction declaration (declaration
// 1256), filled from the reservation record; an empty reply reloads the same-day manager.
#pragma once

#include "EntryForm.h"

class TAuctionInputModify : public TEntryForm {
  Q_OBJECT
 public:
  explicit TAuctionInputModify(QWidget* owner = nullptr);
  static constexpr const char* Key = "竞买申报";

  TbsSkinEdit* BONDID;
  TbsSkinEdit* edtNBondName;
  TbsSkinEdit* FIRMID;
  TbsSkinEdit* PRICE;
  TbsSkinEdit* QTY;
  TbsSkinEdit* WAY;
  TbsSkinEdit* ACCOUNT;
  TbsSkinComboBox* settleMode;
  TbsSkinEdit* minQTY;
  TLabel* bsSkinStdLabel7;
  TbsSkinDateEdit* DATE;
  TbsSkinEdit* NO;

  // Fills the window from a reservation record wholly or not at all: after a failed fill the
  // commit stays disabled.
  void LoadRecord(const AnsiString& recordXml);
  void BONDIDChange(QObject* Sender);
  void WAYChange(QObject* Sender);
  // The checks in their order; raises AppException with the first failure's message.
  void ValidateInput();
  void Check() override { ValidateInput(); }
  // The declaration's 9 fields joined with "~".
  AnsiString DeclarationText() const;

 protected:
  AnsiString Submit(const AnsiString& record) override;
  void Succeeded(const AnsiString& reply) override;
};
