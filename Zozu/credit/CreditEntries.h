// The lifecycle declarations on one open CDS contract (early termination, close-out): the two
// parties and the own settlement data filled from the handed-over contract by its DIR, the
// contract terms read-only with the pay-mode switch, and the hidden carriers of the contract's
// date and number. A window on it adds its declaration rows, its checks and its message.
#pragma once

#include <QDate>

#include <tuple>

#include "CreditTerms.h"
#include "RecordEntryForm.h"

class QGridLayout;
class TComboBox;
class TXMLGrid;

class TCDSContractEntry : public TRecordEntryForm, public TCreditTerms {
  Q_OBJECT
 public:
  // The CDS contract terms: their pay modes and dates.
  static CreditTermsSpec CdsTerms();
  TCDSContractEntry(const EntrySpec& spec, QWidget* owner = nullptr, const CreditTermsSpec& terms = CdsTerms());

  TbsSkinEdit *edtCompany, *COMPANY, *edtTRADERID, *TRADERID, *edtUserName, *edtOppUserName;
  TbsSkinEdit *ACCOUNTID, *FIRMID, *edtAccount, *bBANK, *bBANKNAME, *edtLarge, *bBANKACCOUNT;
  TbsSkinGroupBox* bsSkinGroupBox4;
  TbsSkinDateEdit* oldDate;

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
  // The settlement rows of a declaration on the contract: the pay date (disabled), the settlement
  // amount (16 characters at most) and the payment route, the route first where asked; then the
  // hidden original deal number and direction. Gives pay date, amount, route, number, direction.
  std::tuple<TbsSkinDateEdit*, TbsSkinEdit*, TbsSkinStdComboBox*, TbsSkinEdit*, TbsSkinEdit*> AddSettlementRows(
      const AnsiString& dateCaption, const AnsiString& amountCaption, bool routeFirst);
};

// The counterparty's answer to a lifecycle declaration of its inbox (early termination, credit
// event, close-out): the declaration's parties and contract terms read-only, confirmed with the
// own account and unit of the row or rejected by its request number. The inbox hands over the
// mode and the row; the mode and captions are set first, the row is filled wholly or not at all,
// and nothing can be sent for a row that did not load.
struct CdsAnswerTexts {
  AnsiString okCaption, rejectCaption;  // the window's caption in either mode
  int rejectNo;
  AnsiString noUnit;                  // the message of an empty trading unit
  bool frontDateRequired = true;      // an empty FRONTDATE fails the load
  bool modeOnCommitCaption = true;    // the commit button reads "确认"/"拒绝"
  // The rate's caption before the first pay mode and the initial amount's date caption.
  AnsiString rateCaption = "年化保护费率(bps)", amountDateCaption = "期初交付金额支付日";
};

class TCDSLifecycleConfirm : public TCDSContractEntry {
  Q_OBJECT
 public:
  TCDSLifecycleConfirm(const EntrySpec& spec, const CdsAnswerTexts& texts, QWidget* owner = nullptr);

  AnsiString FMode;  // "OK" confirms, any other mode rejects
  const AnsiString& RequestNo() const { return FRequestNo; }
  TbsSkinEdit *oldNO, *hgDir;

  void Answer(const AnsiString& mode, const AnsiString& record);
  void btn_commitClick(QObject* Sender) override;
  void SendConfirm();
  void SendReject();
  // The own account and unit of the row; raises.
  void Check() override;

 protected:
  // Fills the parties and terms of an inbox row; what can fail is read before anything is written.
  void FillRow();
  // The 22 "~"-closed fields of the confirmation.
  AnsiString Message() override;
  void Succeeded(const AnsiString& reply) override;
  // The panels whose direct edits the reserved-character check looks at.
  virtual std::vector<QWidget*> CheckedPanels() { return {ImagePanel1}; }
  AnsiString FRequestNo;

 private:
  CdsAnswerTexts texts_;
};

// The credit-event settlement terms of a contract: the agreed recovery rate and supplementary
// terms of a cash settlement, or the deliverable obligations with the bonds to deliver of a
// physical one, one set shown at a time. The entry offers the bond-row inputs; the answering
// form shows the terms read-only.
// What differs between the panel's windows; the default is the CDS one.
struct EventPanelSpec {
  int rateLength = 5, memoLength = 500;
  // The settlement reference entity beside the supplementary terms, both shown in every mode
  // below the other terms (so after the bond list of a physical settlement); else the terms
  // belong to the cash set.
  bool entity = false;
  int entityLength = 500;
  AnsiString bondsLabel = "结算债券";
};

class TCDSEventPanel : public TbsSkinGroupBox {
  Q_OBJECT
 public:
  TCDSEventPanel(QWidget* parent, bool entry, const EventPanelSpec& spec = {});

  TbsSkinEdit *edtBackRate, *anyDebt, *edtTotalValue;
  TbsSkinMemo* memo;
  TbsSkinGroupBox *GroupBox3, *GroupBox4;
  TbsSkinStdComboBox* edtDebtInterest;
  TXMLGrid* XMLGrid2;  // BOND, NAME, AMOUNT and the hidden key BONDNO
  // Entry only (null otherwise).
  TComboBox* BONDID = nullptr;
  TbsSkinEdit *edtQTY = nullptr, *edtBondName = nullptr;
  TbsSkinButton *AddButton2 = nullptr, *CancelButton2 = nullptr;
  TbsSkinMemo* settleReferenceEntity = nullptr;  // with EventPanelSpec::entity

  // Shows the physical set (true) or the cash set.
  void ApplySettleMode(bool physical);
  // The bond rows of a list of "code`name`amount" items closed by "*" (text after the last "*"
  // is no item); counter numbers the rows and is never reset.
  void LoadBonds(const AnsiString& reference, int& counter);
  static constexpr size_t kEventBondWidth = 3;  // the values of an item
  // "code`amount`*" per row, in the order shown.
  AnsiString BondList() const;
  // The check boxes of the group from a run of flag characters: a box is checked by a "1" at
  // its place; characters past the last box are ignored.
  static void ShowFlags(QWidget* group, const AnsiString& flags);

  // Entry only. The codes that may be delivered: the listed or suspended securities of the
  // initial data without the CDS, voucher and repo products, in the list's order (also the
  // items of BONDID).
  void LoadBondCodes();
  const std::vector<AnsiString>& BondCodes() const { return bondCodes_; }
  // The short name of the code typed in BONDID into edtBondName; a short text opens the list.
  void BondCodeChanged();
  // The checks of a bond to add (mode 1 also the limit of ten bonds); raises.
  bool CheckBondEntry(int mode) const;
  // Checks and appends the bond of BONDID and edtQTY, numbered by counter (1 on an empty grid);
  // returns its record. Raises, adding nothing.
  AnsiString AddBond(int& counter);
  // Removes the selected row's record (matched by BONDNO); without one its message owned by
  // owner.
  void RemoveBond(QWidget* owner, const AnsiString& selected);

 private:
  std::vector<QWidget*> cash_, physical_;
  std::vector<AnsiString> bondCodes_;
};
