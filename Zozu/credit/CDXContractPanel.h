// The contract block of the six CDX lifecycle declaration windows (entry and confirmation of
// early termination, credit-event settlement and close-out): both parties with the own side's
// account, unit and bank, the contract terms in the layout of the premium pay mode, the process
// date and the hidden carriers of the opening deal (its direction, date and number). An entry
// fills it from an open contract (the own side by DIR), a confirmation from an inbox record
// (the own side already the confirmer's). A window's differences are its CDXPanelSpec.
#pragma once

#include <QDate>
#include <QWidget>

#include <functional>
#include <vector>

#include "AnsiString.h"
#include "Controls.h"
#include "CreditTerms.h"

class QGridLayout;

struct CDXPanelSpec {
  bool entry = true;               // filled from an open contract; else from a declaration
  bool ownTraderAtShow = true;     // the logged-in trader shown at the first showing
  bool contractOwnSide = false;    // the own participant and trader from the contract's own side
  bool ownNameFollows = false;     // a change of edtTRADERID shows its name
  bool keepsDir = true;            // hgDir carries DIR
  bool payDateFromRecord = false;  // TERDATE; else the current date
  bool payDateEditable = false;
  bool contractNo = false;         // edtContract carries EXEC_NO
  bool numericOldNo = false;       // oldNO a numeric edit: EXEC_NO as a number
  bool debtNote = true;            // the fixed note on the protected debt in the terms box
  int companyLimit = 6;
  AnsiString payDateCaption;
  AnsiString rateDesign = "年化保护费率(bps)";  // the rate's label before any pay mode
  AnsiString rateYearly = "年化保护费率(bps)";  // combined and quarterly layouts
  AnsiString amountDateCaption = "期初交付金额支付日";
};

// The six windows' descriptors.
CDXPanelSpec CDXTerminalInputPanel();
CDXPanelSpec CDXTerminalConfirmPanel();
CDXPanelSpec CDXEventAddPanel();
CDXPanelSpec CDXEventConfirmPanel();
CDXPanelSpec CDXSettleAddPanel();
CDXPanelSpec CDXSettleConfirmPanel();

class CDXContractPanel : public QWidget, public TCreditTerms {
  Q_OBJECT
 public:
  CDXContractPanel(QWidget* parent, const CDXPanelSpec& spec);
  const CDXPanelSpec& PanelSpec() const { return spec_; }

  TbsSkinEdit *edtCompany, *edtTRADERID, *edtUserName, *COMPANY, *TRADERID, *edtOppUserName;
  TbsSkinEdit *ACCOUNTID, *FIRMID, *edtAccount, *bBANK, *bBANKNAME, *edtLarge, *bBANKACCOUNT;
  TbsSkinGroupBox* bsSkinGroupBox4;
  TLabel* PayDateLabel;
  TbsSkinDateEdit* edtPayDate;
  // The hidden carriers; oldNO is a TbsSkinCurrencyEdit in the close-out entry.
  TbsSkinEdit* hgDir;
  TbsSkinDateEdit* oldDate;
  TCustomEdit* oldNO;

  // The window's own rows below the terms (edtPayDate is the first), two pairs a row.
  QGridLayout* Own;
  int OwnCell = 0;
  TLabel* AddOwn(const AnsiString& label, QWidget* field);

  // Fills from the record text: everything that can fail is read first, so a failure raises
  // before any control changes.
  void Fill(const AnsiString& record);
  // The reads of a fill that can fail; raises at the first.
  void Check(const AnsiString& record) const;
  // The logged-in trader, his name and the own participant's name.
  void ShowOwnTrader();
  // The deal number as the requests carry it.
  AnsiString OldNo() const;
  // The pay mode's rows shown or hidden with their labels.
  bool Shown(QWidget* field) const;

 private:
  CDXPanelSpec spec_;
};
