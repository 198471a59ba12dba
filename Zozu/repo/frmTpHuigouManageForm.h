// A new agreement repo intention declaration (1140), opened by the own intention list under the
// key "新增协议回购意向报价": direction, term, one pledged security with its quantity, rate,
// ratio, amount and dates, the dependent values computed while the trader types; afterwards
// the list is reloaded with 3117.
#pragma once

#include <vector>

#include "EntryForm.h"

class TbsSkinComboBox;
class TbsSkinCurrencyEdit;
class TbsSkinDateEdit;
class TbsSkinEdit;
class TbsSkinMemo;
class TComboBox;

class TTpHuigouManageForm : public TEntryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "新增协议回购意向报价";
  static constexpr int CommandNo = 1140;
  explicit TTpHuigouManageForm(QWidget* owner = nullptr);

  TbsSkinComboBox* Huigou_ComboBox;
  TbsSkinEdit* edtHuigou_term;
  TComboBox* BONDID;
  TbsSkinEdit *edtBondName, *Huigou_Rate, *Huigou_Ratio, *edtQTY;
  TbsSkinCurrencyEdit *Huigou_Capital, *edtFirstAmount;
  TbsSkinDateEdit *edtHgEndDate, *edtFIRST_DATE, *edtEndDate, *DEAL_DATE;
  TbsSkinEdit *edtTRADERID, *edtUserName, *edtSuppName;
  TbsSkinMemo* memo;
  TbsSkinEdit *edtTAKE_DATE, *edtInterest, *Huigou_Chengjiao;

  void FormShow(QObject* Sender) override;
  void BONDIDChange(QObject* Sender);
  void CalcFaceTotal();     // C1
  void CalcFirstAmount();   // C2
  void CalcInterest();      // C3
  void CalcRatio();         // C4
  void CalcActualDays();    // C5
  void CalcTermDays();      // C6
  void CalcMaturityDate();  // C7
  // The declaration rules in order; false after the refusal's box.
  bool CheckDeclaration();
  // The 1140 text of the fields (15 fields, each closed by "~", then one more "~").
  AnsiString DeclarationText();
  void SendDeclaration(const AnsiString& text);
  void btn_commitClick(QObject* Sender) override;
  // The pick list: code, two blanks, short name.
  const std::vector<AnsiString>& PickList() const { return pickList_; }

 private:
  void CreationSteps();
  // The pick-list entry the box's text names (a typed text equal to an entry selects it); empty
  // for the empty item or a text that is no entry.
  AnsiString PickedEntry();
  THttpClient* HttpQuery;
  std::vector<AnsiString> pickList_;
  AnsiString today_;
};
