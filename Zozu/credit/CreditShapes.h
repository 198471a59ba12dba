// What the CDS windows share: the six pages of the CDS contract (parties, basic terms, credit
// events, settlement, the fixed texts) as one widget with its switches, the counterparty lookup,
// the reference-obligation grid, the flag strings of the check-box groups and the look-ups of
// the initial data the contract windows read.
#pragma once

class QComboBox;

#include <QDate>
#include <QTabWidget>

#include <functional>
#include <vector>

#include "AnsiString.h"
#include "Controls.h"
#include "ListForm.h"
#include "QueryKit.h"
#include "InitLists.h"

class QGridLayout;
class TXMLGrid;
class QueryTable;

// The pay mode of a caption: 1 "季度标准保护费率和部分前端费用结合", 2 "按季支付", 3 any other.
int CdsPayModeOf(const AnsiString& caption);
// Physical settlement: the trimmed caption is "实物结算".
bool CdsIsPhysical(const AnsiString& caption);
// The participant part of a trader ID: its characters 2 to 4 (fewer when shorter).
AnsiString CdsTraderFirm(const AnsiString& traderId);
// The short name of a security of the initial data's security list; "" when unknown.
AnsiString CdsSecurityName(const AnsiString& code);
// The current trading day (field 1 of the first record of the trading dates), kept as the
// server date; raises when it is no date.
QDate CdsTradingDay();
// A "yyyy-MM-dd" date (a time of day may follow); raises when it does not convert.
QDate CdsDate(const AnsiString& text);
// "yyyymmdd".
AnsiString CdsDay(const QDate& date);
// The date edits' blank date.
inline const QDate kCdsNoDate{1900, 1, 1};
// CdsDate, but an empty text is the blank date.
QDate CdsDateOrBlank(const AnsiString& text);

// The check boxes of a group box, in their order in the group.
std::vector<TbsSkinCheckRadioBox*> GroupBoxes(QWidget* group);
// "1" for each checked box, "0" for each other, in the group's order.
AnsiString FlagString(QWidget* group);
bool AnyBoxChecked(QWidget* group);
// Keeps the box at least as wide as its longest item, in its font and style.
void KeepWideEnough(QComboBox* box);
// Brings the tab that holds field forward (through every tab control above it) and puts the
// focus into the field; nothing for none.
void BringFieldForward(QWidget* field);

// The reference-obligation grid: BOND, NAME and the hidden key BONDNO.
TXMLGrid* NewDebtGrid(QWidget* parent, const AnsiString& name = "XMLGrid2");
// The grid's rows from a list of items closed by "*", each "code`name" (the text after the
// last "*" is no item); counter numbers the rows and is never reset.
void LoadDebtRows(TXMLGrid* grid, const AnsiString& reference, int& counter);
// The rows' codes as a list: "code`*" per row, in the order shown; and their count.
AnsiString DebtList(TXMLGrid* grid);
int DebtCount(TXMLGrid* grid);

// A declaration's text: each field closed by "~", one more "~" when asked, every CR LF and
// then every line feed removed.
AnsiString CdsRequestText(const std::vector<AnsiString>& fields, bool closingTilde);

// The code of a code-table combo's selected caption; raises the list's index error when no
// item is selected. A caption the table lacks gives "".
AnsiString SelectedCode(const TCustomComboBox* box, const AnsiString& table);

// Fills a list with the captions of a code table sorted by caption, choosing the table's default
// item by its caption (the first item when the table marks none). A missing table leaves it empty.
void FillByCaption(TbsSkinStdComboBox* box, const AnsiString& table);
// Fills a list with the captions of a code table in the table's order and chooses its default
// item (the first when the table marks none). A missing table leaves it empty.
void FillInTableOrder(TbsSkinStdComboBox* box, const AnsiString& table);

// The participants of the table as counterparty firms "[ID]name", sorted by ID, "ALL" left out;
// the participant ID kept as each item's data. No item is chosen.
void FillCounterpartyFirms(TComboBox* box, const QueryTable& participants);
// Chooses the firm of the trader ID's participant part; none when no item is that participant.
void ChooseCounterpartyFirm(TComboBox* box, const QueryTable& participants, const AnsiString& traderId);

// The open contracts' grid of a lifecycle manager ("T" early termination, "E" credit event, "S"
// close-out: the family's widths and shown columns; key KEY) or of a contract query ("Q" the
// day's, "H" the open contracts', numbered deals: key NUME), and the layout of the 3171 reply.
// cdx: the CDX managers' titles and widths, the rating hidden and numbered deals.
AnsiString CdsContractMeta(char family, bool cdx = false);
ReplyLayout CdsContractLayout();
// The own lifecycle declarations' grid ("T" early termination, "S" close-out, "E" credit event);
// cdx: the CDX managers' titles.
AnsiString CdsDeclarationMeta(char family, bool cdx = false);
// The 86 fields of a contract record, in reply order.
const std::vector<AnsiString>& CdsContractFields();
// The own participant's open contracts as the lifecycle managers ask for them (3171):
// page 1 of 200, the own participant ID twice, "1", "W".
AnsiString CdsContractRequest();
inline const std::vector<CodeCaption> kCdsContractCaptions = {
    {"SETTLE_MODE", "CDS_SETTLEWAY"}, {"INTERESTLEVEL", "CDS_INTEREST"}, {"FRONTWAY", "CDS_FRONTPAY"},
    {"STDRATE", "CDS_STDRATE"},       {"STATUS", "CDS_STATUS"},         {"MARK", "CDS_MARK"},
    {"PAYWAY", "CDS_PAYMODE"},        {"ADJUST", "CDS_ADJUST"},         {"REFERENCELEVEL", "CDS_RANK"},
    {"BPRODUCT_YN", "IS_BASE_STOCK"}, {"SPRODUCT_YN", "IS_BASE_STOCK"}};
inline const std::vector<CodeCaption> kCdsDeclarationCaptions = {{"SETTLE_MODE", "CDS_SETTLEWAY"},
                                                                 {"INTERESTLEVEL", "CDS_INTEREST"},
                                                                 {"FRONTWAY", "CDS_FRONTPAY"},
                                                                 {"STDRATE", "CDS_STDRATE"},
                                                                 {"PAYWAY", "CDS_PAYMODE"}};

// The six pages of a CDS contract. Entry mode offers every term for input; read-only mode
// shows a stored contract: every field disabled, memos read-only, code-table fields showing
// captions as text, no reference-obligation entry. Confirm mode is read-only mode with the
// initiator's side beside the own side, whose inputs the answering form enables. Long-form
// mode is read-only mode with the buyer's side and the seller's side, each product switch
// ruling its own party's product block, and both parties named under the declaration.
class TCDSContractPages : public QTabWidget {
  Q_OBJECT
 public:
  enum Mode { Entry, ReadOnly, Confirm, LongForm };
  explicit TCDSContractPages(QWidget* parent, Mode mode = Entry);
  Mode ContractMode() const { return mode_; }

  // The tab panels.
  TbsSkinPanel *bsSkinPanel2, *bsSkinPanel1, *SkinPanel1, *bsSkinPanel3, *SkinPanel2, *bsSkinPanel4;
  // 申明
  TbsSkinMemo* edtCaution;
  // Long-form mode: the seller (甲方) and the buyer (乙方) under the declaration.
  TbsSkinEdit *bsSkinEdit1 = nullptr, *bsSkinEdit2 = nullptr;
  // 交易方基本信息
  TbsSkinEdit *edtSelf, *edtPhone, *edtFax, *edtRecipients;
  TbsSkinMemo* edtAddress;
  TbsSkinStdComboBox* Product_YN;
  TbsSkinMemo* bsSkinMemo1;
  TbsSkinEdit *edtProduct, *edtManager, *edtTouch, *edtOrgan;
  TLabel *bsSkinStdLabel28, *bsSkinStdLabel31, *bsSkinStdLabel29, *bsSkinStdLabel30;
  // 基本条款
  TbsSkinCheckRadioBox *rbRight, *rbLeft;
  TbsSkinEdit *edtCompany, *edtTRADERID, *edtUserName;
  TComboBox* COMPANY;
  TbsSkinEdit *TRADERID, *edtOppUserName, *ACCOUNTID, *edtAccount, *FIRMID, *bBANK, *bBANKNAME, *edtLarge,
      *bBANKACCOUNT;
  TbsSkinGroupBox* bsSkinGroupBox4;
  TbsSkinDateEdit *StartDate, *edtEndDate;
  TbsSkinEdit *edtDateLimit, *edtCapital;
  TbsSkinStdComboBox *edtPayMode, *edtFrontPayWay, *edtRateNorm, *edtAdjust, *edtStdRate;
  TbsSkinEdit *edtRate, *edtProtectFee, *edtBackAmount, *edtSettleAmount, *edtFrontRate, *edtFrontFee;
  TbsSkinDateEdit *edtFrontPayDate, *amountDate;
  TLabel *bsSkinStdLabel3, *bsSkinStdLabel13, *bsSkinStdLabel26, *bsSkinStdLabel34, *bsSkinStdLabel21, *StdRatelabel,
      *bsSkinStdLabel15, *bsSkinStdLabel23, *bsSkinStdLabel22, *bsSkinStdLabel33, *bsSkinStdLabel8;
  // The payment schedule: kept hidden.
  TXMLGrid* XMLGrid1;
  TbsSkinButton *AddButton1, *CancelButton1;
  TbsSkinDateEdit* PAY_DATE;
  TbsSkinEdit* edtFirstAmount;
  // 信用事件
  TbsSkinEdit* edtReferenceBody;
  TbsSkinStdComboBox* edtReferenceRank;
  TbsSkinGroupBox *GroupBox1, *GroupBox2, *GroupBox5;
  TComboBox* BONDID;
  TLabel* BONDIDLabel;
  TbsSkinButton *AddButton2, *CancelButton2;
  TXMLGrid* XMLGrid2;
  TbsSkinEdit* edtDebtelse;
  TbsSkinCheckRadioBox *kindBox1, *kindBox2, *kindBox3, *RadioButton2;
  TbsSkinEdit *edtPenalty, *edtLimit, *edtRecom;
  TbsSkinCurrencyEdit* edtCount;
  // 结算信息
  TbsSkinStdComboBox *edtEventInform, *edtPublicInform, *StdSettleMode, *edtOrganization, *edtDebtInterest;
  TbsSkinCheckRadioBox* bsSkinCheckRadioBox5;
  TbsSkinEdit *edtCede, *anyDebt, *edtBackRate, *edtBondName;
  TLabel *bsSkinStdLabel24, *StdLabel47, *StdLabel49, *StdLabel48, *StdLabel50, *bsSkinStdLabel52;
  TbsSkinGroupBox *GroupBox3, *GroupBox4;
  TbsSkinMemo* memo;
  // 申明承诺定义文件
  TbsSkinMemo* edtConfirmation;
  // Confirm mode: the initiator's side, the own financial product and the underlying trade.
  TbsSkinEdit *edtOppo = nullptr, *oppPhone = nullptr, *oppFax = nullptr, *oppRecipients = nullptr;
  TbsSkinMemo* oppAddress = nullptr;
  TbsSkinStdComboBox* oppProduct_YN = nullptr;
  TbsSkinEdit *oppProduct = nullptr, *oppManager = nullptr, *oppTouch = nullptr, *oppTrust = nullptr;
  TLabel *oppProductLabel = nullptr, *oppManagerLabel = nullptr, *oppTouchLabel = nullptr, *oppTrustLabel = nullptr;
  TbsSkinEdit *oppACCOUNTID = nullptr, *oppFIRMID = nullptr, *oppAccount = nullptr, *sBANKNAME = nullptr,
              *sBANKACCOUNT = nullptr, *sBANK = nullptr, *oppLarge = nullptr, *OldNo = nullptr;
  TbsSkinDateEdit* edtOldDate = nullptr;
  // The own side's inputs of confirm mode.
  std::vector<QWidget*> OwnInputs() const;
  void SetOwnInputsEnabled(bool enabled);

  // The switches: each shows, hides, enables or disables the fields of its rule.
  int ApplyPayMode();        // by edtPayMode; the mode
  bool ApplySettleMode();    // by StdSettleMode; physical settlement
  void ApplyProduct();       // by Product_YN (confirm mode: the own product block)
  void ApplyOppProduct();    // the other product block by oppProduct_YN (confirm, long form)
  void ApplyFailureToPay();  // by kindBox2
  void ApplyRestructuring(); // by kindBox3
  void ApplyPublicInform();  // by bsSkinCheckRadioBox5
  // The combos bound to code tables, in the order they are filled, with their tables.
  std::vector<std::pair<TbsSkinStdComboBox*, AnsiString>> CodeCombos() const;
  // Fills those combos from the code tables, each on its table's default item.
  void FillCodeCombos();
  // The tab panels whose direct edits the reserved-character check looks at, in its order.
  std::vector<QWidget*> CheckedPanels() const;
  // The own side's bank, account name and contact data as the declaration and the confirmation
  // send them, each trimmed: bank account name, bank account, bank, large-payment number,
  // account name, own name, address, phone, fax, recipients.
  std::vector<AnsiString> OwnBankAndContact() const;
  // The own trader, its name and the own participant's name from the initial data.
  void ShowOwnTrader();
  // The coded terms of a record (value: an attribute by name) shown as their captions, with the
  // public-information box; and the five check-box groups set exactly from their flag strings
  // (a "1" ticks, anything else and the boxes past the string clear).
  void ShowCodedTerms(const std::function<AnsiString(const char*)>& value);
  void ShowFlags(const std::function<AnsiString(const char*)>& value);
  // The field a code-table caption is shown in (read-only mode): the combo's text.
  static void ShowCaption(TbsSkinStdComboBox* box, const AnsiString& table, const AnsiString& code);

 private:
  // The product rows of the counterparty block (opposite) or the own block.
  void ShowProductRows(bool opposite, bool product);
  bool TwoSided() const { return mode_ == Confirm || mode_ == LongForm; }
  Mode mode_;
};
