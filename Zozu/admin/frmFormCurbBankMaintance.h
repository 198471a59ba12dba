// 托管银行交易单元号设置: the trading-unit numbers the participant assigned to each custodian
// bank: listed per bank (3179), added after a look-up of the bank that holds a number (3110,
// 1230) and deleted (1231); the banks come from query 3088.
#pragma once

#include <map>
#include <vector>

#include "AnsiString.h"
#include "baseForm.h"

class TXMLGrid;

class TFormCurbBankMaintance : public TbaseForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "TGYHXWSZ";
  explicit TFormCurbBankMaintance(QWidget* owner = nullptr);

  TbsSkinComboBox* bsCurbBankComboBox;
  TbsSkinEdit* bsFirmEdit;
  TbsSkinButton *bsAddCurbBank, *bsDelCurbank, *bsSkinButton1;
  TXMLGrid* XMLGrid1;

  // The banks of the whole program: entry i belongs to item i of the combo; bank key -> name.
  static std::vector<AnsiString>& BankEntries();
  static std::map<AnsiString, AnsiString>& BankNames();

  void FormCreate();
  void bsQueryCurbBankClick();
  void bsAddCurbBankClick();
  void bsDelCurbankClick();
  // The key of the bank that holds the typed number; empty for none, "0000" after a failed
  // check or look-up (its message shown).
  AnsiString LookUpUnitBank();
  // Shows the refusal and gives false for a number (trimmed) that is no trading-unit number.
  bool CheckUnitNumber(const AnsiString& number);
  static bool IsUnitNumberChar(char c);

 private:
  AnsiString ChosenEntry() const;
  void Declare(int number, const AnsiString& unit);
};
