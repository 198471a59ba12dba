// The lifecycle declarations on one open CDS contract (early termination, close-out): the two
// parties and the own settlement data filled from the handed-over contract by its DIR, the
// contract terms read-only with the pay-mode switch, and the hidden carriers of the contract's
// date and number. A window on it adds its declaration rows, its checks and its message.
#pragma once

#include <QDate>

#include "RecordEntryForm.h"

class QGridLayout;

class TCDSContractEntry : public TRecordEntryForm {
  Q_OBJECT
 public:
  TCDSContractEntry(const EntrySpec& spec, QWidget* owner = nullptr);

  TbsSkinEdit *edtCompany, *COMPANY, *edtTRADERID, *TRADERID, *edtUserName, *edtOppUserName;
  TbsSkinEdit *ACCOUNTID, *FIRMID, *edtAccount, *bBANK, *bBANKNAME, *edtLarge, *bBANKACCOUNT;
  TbsSkinGroupBox* bsSkinGroupBox4;
  TbsSkinDateEdit *StartDate, *edtEndDate;
  TbsSkinEdit *edtDateLimit, *edtPayMode, *StdSettleMode, *edtRate, *edtRateNorm, *edtAdjust, *edtBody, *edtRank,
      *edtStdRate, *edtProtectFee, *edtBackAmount, *edtInitAmount, *edtFrontRate;
  TbsSkinCurrencyEdit *edtCapital, *edtFrontFee;
  TbsSkinDateEdit *amountDate, *edtFrontPayDate, *oldDate;
  TLabel *RateLabel, *PayDateLabel;

  void FormShow(QObject* Sender) override;
  void TRADERIDChange(QObject* Sender);
  void edtPayModeChange(QObject* Sender);

 protected:
  // The declaration rows below the terms.
  QGridLayout* declaration_;
  int declarationCell_ = 0;
  // Fills the parties by the record's DIR ("B": the B columns are the own side) and the terms;
  // ownTrader also takes the own participant and trader from the record. Everything that can
  // fail is read before anything is written.
  void FillContract(bool ownTrader);

 private:
  std::vector<std::pair<TLabel*, QWidget*>> terms_;
  void Show(QWidget* field, bool shown);
};
