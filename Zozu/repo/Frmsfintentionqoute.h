// A new tri-party repo intention quote (command 1170), opened by the intention list under the
// key "新增三方回购意向报价": the direction, the account of that direction (the dedicated account
// for 正回购, a securities account otherwise), an optional rate, term and amount, and the
// baskets; afterwards the list is reloaded.
#pragma once

#include <map>
#include <memory>

#include "EntryForm.h"
#include "SFShapes.h"

class TbsSkinComboBox;
class TbsSkinCurrencyEdit;
class TbsSkinEdit;
class TLabel;

class TSFIntentionQuoteForm : public TEntryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "新增三方回购意向报价";
  explicit TSFIntentionQuoteForm(QWidget* owner = nullptr);

  TbsSkinComboBox *Huigou_ComboBox, *ACCOUNT, *ACCOUNTID;
  TbsSkinEdit *sfNAME, *sfFIRMID, *sfINVESTNAME, *ACCOUNTNAME, *FIRMID, *INVESTNAME;
  TbsSkinEdit *Huigou_Rate, *edtHuigou_term, *edtUserName, *edtSuppName, *edtTRADERID;
  TbsSkinCurrencyEdit* edtFirstAmount;
  std::unique_ptr<TSFBasketBoxes> Baskets;

  void FormShow(QObject* Sender) override;
  void Huigou_ComboBoxChange();
  void CheckTerm();
  // The checks 1 to 5; raises with the first failing one's message.
  void Check() override;
  // The 1170 text of the fields.
  AnsiString QuoteText();
  void btn_commitClick(QObject* Sender) override;

 protected:
  AnsiString Submit(const AnsiString& text) override;
  void Succeeded(const AnsiString& reply) override;

 private:
  bool Repo() const;
  void LoadAccounts();
  // At creation and at each show: the direction list, the baskets and the accounts afresh.
  void Initialise();
  bool initialising_ = false;
  std::map<AnsiString, SFOwnAccount> own_;
  std::map<AnsiString, SFDedicatedAccount> dedicated_;
  std::vector<TLabel*> sfLabels_, ownLabels_;
};
