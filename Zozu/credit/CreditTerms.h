// The read-only contract terms of the CDS and CDX lifecycle windows (dates, amount, pay mode and
// its rate, reference entity, the combined pay mode's fees and dates), three pairs a row in a
// group box, with the pay-mode switch that shows the rows of the contract's pay mode. What
// differs between the products and windows is a CreditTermsSpec.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QDate>

#include "AnsiString.h"
#include "Controls.h"

class QWidget;

struct CreditTermsSpec {
  int (*payModeOf)(const AnsiString& caption) = nullptr;  // 1 combined, 3 plain, else periodic
  bool upperCase = false;      // the code fields typed in upper case
  bool wideBody = false;       // the reference entity spans the row
  bool rankAfterBody = true;   // the rating beside the entity; else after the initial amount, hidden
  bool debtNote = false;       // the fixed note on the protected debt after the standard rate
  bool contractNo = false;     // an edtContract row (hidden)
  AnsiString capitalFormat = ",0", frontFeeFormat = ",0.00";
  AnsiString rateCaption = "年化保护费率(bps)";  // before any pay mode
  AnsiString rateYearly = "年化保护费率(bps)";   // the non-plain pay modes
  AnsiString amountDateCaption = "期初交付金额支付日";
  // The premium date's caption: firstDate in the pay mode firstDateMode (0: every mode but
  // the plain one), else "保护费支付日".
  AnsiString firstDate = "首次保护费支付日";
  int firstDateMode = 2;
  AnsiString stdRateCaption;  // given at a pay-mode change; empty keeps "标准保护费率"
  // The record's dates and code tables (the prefix of PAYMODE, SETTLEWAY, ...); zeroAmounts
  // shows an absent amount or front fee as "0".
  QDate (*dateOf)(const AnsiString& text) = nullptr;
  const char* codeTables = "CDS_";
  bool zeroAmounts = false;
};

class TCreditTerms {
 public:
  TbsSkinDateEdit *StartDate = nullptr, *edtEndDate = nullptr, *amountDate = nullptr, *edtFrontPayDate = nullptr;
  TbsSkinEdit *edtDateLimit = nullptr, *edtPayMode = nullptr, *StdSettleMode = nullptr, *edtRate = nullptr,
              *edtRateNorm = nullptr, *edtAdjust = nullptr, *edtBody = nullptr, *edtRank = nullptr,
              *edtStdRate = nullptr, *edtProtectFee = nullptr, *edtBackAmount = nullptr, *edtInitAmount = nullptr,
              *edtFrontRate = nullptr, *edtContract = nullptr;
  TbsSkinCurrencyEdit *edtCapital = nullptr, *edtFrontFee = nullptr;
  TLabel *RateLabel = nullptr, *StdRatelabel = nullptr, *FrontPayDateLabel = nullptr, *AmountDateLabel = nullptr;

  // Shows the rows of the pay mode of the caption in edtPayMode.
  void ApplyPayMode();

 protected:
  // Builds the terms into the group box g.
  void BuildTerms(QWidget* g, const CreditTermsSpec& spec);
  // Fills the terms from a record: attr its attribute trimmed, adjust ADJUST as stored. The
  // caller has read the dates that can fail.
  void FillTerms(const std::function<AnsiString(const char*)>& attr, const AnsiString& adjust);
  // Shows or hides a term with its label.
  void Show(QWidget* field, bool shown);
  CreditTermsSpec termsSpec_;

 private:
  std::vector<std::pair<TLabel*, QWidget*>> terms_;
};
