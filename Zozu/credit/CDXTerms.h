// The terms of one CDX contract as the trade confirmation lays them out: six pages of named
// controls (each carries the contract field of its name), the fixed legal texts, and the rules
// by which the fee, settlement and product fields appear, disappear and enable themselves when
// another field changes. The entry window edits them; the view and confirmation windows show
// the declared terms read-only (choice fields hold their caption) and fill them from a record;
// the long form shows a concluded contract with both sides, buyer and seller, side by side.
#pragma once

#include <QTabWidget>

#include <map>
#include <vector>

#include "AnsiString.h"
#include "Controls.h"

class TLabel;
class TXMLGrid;
class QGridLayout;

enum class CDXTermsKind { Entry, View, Confirm, LongForm };

// The three pay-mode captions and the settlement caption the rules rely on.
inline const AnsiString kCDXPayModeCombined = "季度标准保护费率和部分前端费用结合";
inline const AnsiString kCDXPayModeQuarterly = "按季支付";
inline const AnsiString kCDXPhysical = "实物结算";

// The pay-mode kind of a caption: 1 combined, 2 quarterly, 3 any other (trimmed).
int CDXPayModeKind(const AnsiString& caption);
// The name of a trader of the initial data's trader list; empty when unknown.
AnsiString CDXTraderName(const AnsiString& traderId);
// "1"/"0" per check box of the group, in creation order.
AnsiString CDXFlags(const QWidget* group);
// Checks the boxes whose character is "1"; never unchecks; characters past the last box are
// ignored.
void CDXSetFlags(QWidget* group, const AnsiString& flags);
bool CDXAnyBoxChecked(const QWidget* group);
// Every character an ASCII digit or letter (true for the empty text).
bool CDXIsAlphanumeric(const AnsiString& text);
// The trading day: the server date, else the first field of the initial data's part 14.
QDate CDXTradingDay();
// The fields each closed by "~", then every CR LF pair and every remaining LF removed.
AnsiString CDXClosedFields(const std::vector<AnsiString>& fields);
// A record date "yyyy-MM-dd" (trimmed): raises AppException when it does not convert.
QDate CDXRecordDate(const AnsiString& text);

class TCDXTerms : public QTabWidget {
  Q_OBJECT
 public:
  TCDXTerms(QWidget* parent, CDXTermsKind kind);

  CDXTermsKind Kind() const { return kind_; }
  bool ReadOnlyTerms() const { return kind_ != CDXTermsKind::Entry; }

  // The panels of the pages, in page order, and the outer panel around the pages.
  TbsSkinPanel *bsSkinPanel2, *bsSkinPanel3, *SkinPanel1, *bsSkinPanel4, *SkinPanel2, *bsSkinPanel5;
  TbsSkinGroupBox* bsSkinGroupBox1;  // the terms group of page 基本条款

  // 申明
  TbsSkinMemo* edtCaution;
  // The long form: the seller (甲方) and the buyer (乙方) named under the declaration.
  TbsSkinEdit *bsSkinEdit1 = nullptr, *bsSkinEdit2 = nullptr;
  // 交易方基本信息
  TbsSkinEdit *edtSelf, *edtPhone, *edtFax, *edtRecipients;
  TbsSkinMemo* edtAddress;
  TbsSkinComboBox* Product_YN;
  TbsSkinEdit *edtProduct, *edtManager, *edtTouch, *edtOrgan;
  TbsSkinMemo* bsSkinMemo1;
  // The confirmation's declaring side and the confirming side's product fields; in the long
  // form the seller's side.
  TbsSkinEdit *edtOppo = nullptr, *oppPhone = nullptr, *oppFax = nullptr, *oppRecipients = nullptr;
  TbsSkinMemo* oppAddress = nullptr;
  TbsSkinComboBox* oppProduct_YN = nullptr;
  TbsSkinEdit *oppProduct = nullptr, *oppManager = nullptr, *oppTouch = nullptr, *oppTrust = nullptr;

  // 基本条款: parties and accounts
  TbsSkinCheckRadioBox *rbRight, *rbLeft;
  TbsSkinEdit *edtCompany, *edtTRADERID, *edtUserName;
  TbsSkinEdit *ACCOUNTID, *edtAccount, *FIRMID, *bBANKNAME, *bBANKACCOUNT, *bBANK, *edtLarge;
  TbsSkinComboBox* COMPANY;
  TbsSkinEdit *TRADERID, *edtOppUserName;
  TbsSkinEdit *oppACCOUNTID = nullptr, *oppFIRMID = nullptr, *oppAccount = nullptr, *sBANKNAME = nullptr,
              *sBANKACCOUNT = nullptr, *sBANK = nullptr, *oppLarge = nullptr;
  // 基本条款: terms
  TbsSkinDateEdit *StartDate, *edtEndDate;
  TbsSkinEdit *edtDateLimit, *edtCapital;
  TbsSkinComboBox *edtPayMode, *edtFrontPayWay;
  TbsSkinEdit* edtRate;
  TbsSkinComboBox *edtRateNorm, *edtAdjust;
  TbsSkinEdit* edtProtectFee;
  TbsSkinComboBox* edtStdRate;
  TbsSkinEdit* edtBackAmount;
  TbsSkinDateEdit* edtFrontPayDate;
  TbsSkinEdit* edtSettleAmount;
  TbsSkinDateEdit* amountDate;
  TbsSkinEdit *edtFrontRate, *edtFrontFee;
  // The payment schedule (DATE, SUM, key NO) with its date, amount and buttons: hidden, never
  // sent; the view and confirmation fill it from a record's INFO.
  TXMLGrid* XMLGrid1;
  TbsSkinDateEdit* PAY_DATE;
  TbsSkinEdit* edtFirstAmount;
  TbsSkinButton *AddButton1, *CancelButton1;

  // 信用事件
  TbsSkinComboBox* referenceEntity;      // entry
  TbsSkinEdit *versionSEdit, *versionVEdit;  // entry
  TbsSkinEdit* edtReferenceBody;         // read-only kinds: index, series and version in one text
  TbsSkinGroupBox* GroupBox5;            // 信用事件类型
  TbsSkinCheckRadioBox *kindBox1, *kindBox2, *kindBox3;
  TbsSkinEdit *edtPenalty, *edtLimit;
  TbsSkinCheckRadioBox* RadioButton2;
  TLabel *labelShow1, *labelShow2;
  // Carried, never shown.
  TbsSkinEdit *edtRecom, *edtCount, *edtDebtelse;
  TbsSkinComboBox* edtReferenceRank;
  TbsSkinGroupBox *GroupBox1, *GroupBox2;
  // The reference obligations (BOND, NAME, key BONDNO): hidden; filled from a record's REFERENCE.
  TXMLGrid* XMLGrid2;

  // 结算信息
  TbsSkinComboBox* edtEventInform;
  TbsSkinCheckRadioBox* bsSkinCheckRadioBox5;
  TbsSkinComboBox *edtPublicInform, *StdSettleMode;
  TbsSkinEdit* edtCede;
  TbsSkinComboBox* edtOrganization;
  TLabel* physicalLabel;  // "实物结算："
  TbsSkinGroupBox *GroupBox3, *GroupBox4;
  TbsSkinCheckRadioBox* bsSkinCheckRadioBox35;  // 其他
  TbsSkinEdit* anyDebt;
  TbsSkinComboBox* edtDebtInterest;
  TbsSkinEdit* edtBackRate;
  TbsSkinMemo* memo;

  // 申明承诺定义文件
  TbsSkinMemo* edtConfirmation;

  // The rules' state: 0 before the first pay-mode change.
  int payModeKind = 0;
  bool physicalSettlement = false;

  // The label beside a field (null when it has none).
  TLabel* LabelOf(const QWidget* field) const;
  // Shows or hides a field with its label.
  void ShowField(QWidget* field, bool shown);
  // Whether the rules show the field (its own visibility flag, whichever page is in front).
  bool Shown(const QWidget* field) const;

  // The rules.
  void edtPayModeChange();
  void StdSettleModeChange();
  void ProductRule(TbsSkinComboBox* flag, const std::vector<TbsSkinEdit*>& fields);

  // Every combo filled from its code table with the default item selected (the rules run).
  void InitCombos();
  // Fills the declared terms from a declaration record (the own declaration in the view, the
  // inbox record in the confirmation), after a return to the design state, the two hidden lists
  // numbered by one running count per window kind. A date that does not convert raises; an
  // empty date leaves its field blank.
  // The two hidden lists emptied (as a view or confirmation window shows).
  void ClearLists();
  void LoadDeclaration(const AnsiString& record);
  // False, after the base form's reserved-character message and the focus put into the field,
  // when an input the trader can type into inside the panels holds a reserved character; the
  // texts the window fills itself from the server are not the trader's input.
  // The long form: fills both sides and the terms from a contract row (coded fields already
  // captions), after a return to the design state. Every date is converted first: one that
  // does not convert (an empty one included) raises and leaves the design state shown.
  void LoadContract(const AnsiString& record);
  bool CheckTypedChars(QWidget* owner, const std::vector<QWidget*>& panels) const;
  // The direction "B", "S" of the radio pair.
  AnsiString Direction() const;

  // The code of a combo's caption in its table; empty when the caption is no item.
  static AnsiString CodeOf(const TbsSkinComboBox* box, const AnsiString& table);

 private:
  QGridLayout* Page(TbsSkinPanel*& panel, const char* name, const AnsiString& caption);
  template <class C>
  C* Add(QGridLayout* grid, int& cell, const AnsiString& label, C* field, bool wide = false);
  TbsSkinEdit* Edit(QWidget* parent, const char* name, int max, bool upper = false);
  TbsSkinComboBox* Combo(QWidget* parent, const char* name);
  TbsSkinDateEdit* Date(QWidget* parent, const char* name);
  TbsSkinGroupBox* Checks(QWidget* parent, const char* name, const AnsiString& caption,
                          const std::vector<const char*>& captions, int columns);
  void MakeReadOnly();
  void ResetDeclared();
  // The long form's own layout before any fill: the fee and settlement fields of no rule.
  void LongFormDesign();

  CDXTermsKind kind_;
  std::map<const QWidget*, TLabel*> labels_;
  std::vector<QWidget*> declared_;  // the declared terms (read-only outside the entry)
};
