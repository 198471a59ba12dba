// 意向申报录入: a bond intention declaration (1137) on one security, optionally with price and
// quantity, to the whole market or to at most five participants, openly or anonymously.
// Success brings up the intention list, loaded again.
#pragma once

#include <vector>

#include "EntryForm.h"

class QListWidget;
class TSettlementBlock;
class TbsSkinCheckRadioBox;

class TIntentionQuoteInput : public TEntryForm {
  Q_OBJECT
 public:
  explicit TIntentionQuoteInput(QWidget* owner = nullptr);
  static constexpr const char* Key = "IntentionQuoteInput";

  TbsSkinComboBox* BONDID;
  TbsSkinEdit* edtBondName;
  TbsSkinComboBox* DIR;
  TbsSkinEdit* PRICE;
  TbsSkinEdit* QTY;
  TbsSkinEdit* ACCOUNT;
  TbsSkinEdit* FIRM;
  TbsSkinComboBox* RECEIVER;
  TbsSkinComboBox* LabelOption1;  // participant names, each with its ID as item data
  TbsSkinButton* TeButton1;
  TbsSkinButton* TeButton2;
  QListWidget* TeSListBox1;  // receivers, each with its ID as item data
  TbsSkinCheckRadioBox* IsNicked;
  TSettlementBlock* Settlement;
  std::vector<AnsiString> SecurityItems;

  void FormShow(QObject* Sender) override;
  void FormClose(QObject* Sender, TCloseAction& Action) override;
  void BONDIDChange();
  void RECEIVERChange();
  void TeButton1Click();
  void TeButton2Click();
  void ValidateInput();
  void Check() override { ValidateInput(); }
  // The declaration's ten fields joined by "~".
  AnsiString DeclarationText() const;
  AnsiString PlaceCode() const;

 protected:
  AnsiString Submit(const AnsiString& record) override;
  void Succeeded(const AnsiString& reply) override;
};
