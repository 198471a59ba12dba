// The settlement terms shared by the quote trading windows (deal confirmations, quote entry,
// RFQ answers): the settlement place, the depository code and short name, the settlement speed
// and its date, the settlement mode and the price type, all following the chosen security and
// the chosen place; with them the security attributes of the initial data, the list of
// securities that may be quoted, the account and trading-unit checks and the reference full
// price and amount of a deal.
//
// Place codes (code table "ABS_PLACE"): "1" takes a typed trading unit and a settlement mode;
// "2" takes the depository fields, a speed with its date and the fixed trading unit "20002";
// a security of place "3" may settle at either. The code of a shown place is always the code
// that the table gives to the shown caption.
#pragma once

#include <QDate>
#include <QObject>

#include <functional>
#include <vector>

#include "AnsiString.h"
#include "Controls.h"

class QGridLayout;

// ---- The security attributes of the initial data's security list (part 10).

struct SecurityTerms {
  AnsiString code;            // field 1
  AnsiString shortName;       // field 2
  AnsiString product;         // field 3, the product type code
  AnsiString status;          // field 5, the status letter
  AnsiString depositoryCode;  // field 9
  AnsiString depositoryName;  // field 10
  AnsiString placeCode;       // field 11, "ABS_PLACE"
  AnsiString priceType;       // field 12, "ABS_PRICE_TYPE"
  AnsiString settlementType;  // field 17, "TRADE_SETTLEMENT_TYPE" ("Y" reads as "Y1")
};
// The trimmed attributes of code (compared exactly); a code not in the list reads as empty
// texts (with code kept).
SecurityTerms SecurityTermsOf(const AnsiString& code);
// The product type of code; empty when the code is not in the list.
AnsiString ProductCodeOf(const AnsiString& code);
// Product types traded in units instead of face value ("15", "24").
bool IsUnitProduct(const AnsiString& product);

// The securities that may be quoted: status "N" or "S" and a product type none of "05", "10",
// "11", "12", "23"; in the list's order, code and short name trimmed.
struct QuotableSecurity {
  AnsiString code, name;
};
std::vector<QuotableSecurity> QuotableSecurities();
bool IsQuotableSecurity(const AnsiString& status, const AnsiString& product);

// The caption of a security's settlement type in "TRADE_SETTLEMENT_TYPE": a type whose trimmed
// text is "Y" is looked up as the untrimmed type with "1" appended; empty when not in the table.
AnsiString SettlementTypeCaption(const AnsiString& settlementType);

// A settlement cell of a quote or RFQ list shown: the place ("ABSTGPLACE"), price type
// ("ABSPRICE") and settlement mode ("SETTLEMODE") by their code tables, the speed ("ABSSPEED")
// as "T+" and the speed; neither speed nor date ("ABSSETTLEDATE") at the exchange. placeCode
// is the place code of the row whose cell it is (its window reads it off the row's record, so
// that a cell reads alike in whatever order the grid asks for the cells); any other field is
// left as it is.
void ShowSettlementCell(const AnsiString& field, AnsiString& value, AnsiString& placeCode);

// The settlement date of speed "0" (field 1) or "1" (field 2) of the first record of part 14;
// an invalid date when the speed is neither, the field is empty or does not read as a date.
QDate SettleDateOfSpeed(const AnsiString& speed);
// A date or date-time text ("yyyy-mm-dd", "yyyy/mm/dd", "yyyymmdd", a time after a blank
// ignored); an invalid date otherwise.
QDate ReadDateText(const AnsiString& text);

// The trading unit of place "2".
inline const AnsiString kDepositoryUnit = "20002";

// ---- Checks (each raises AppException with its message).

// Whether text is not empty and holds only the digits 0 to 9.
bool AsciiDigits(const AnsiString& text);

// A securities account of one capital letter and nine ASCII digits (the text trimmed); an empty
// account fails with emptyMessage.
void CheckLetterAccount(const AnsiString& account, const AnsiString& emptyMessage);
// The account of a quote by place: "请输入证券账户！" when empty; place "2": 11 characters whose
// first nine are ASCII digits; other places: a capital letter and nine digits.
void CheckPlaceAccount(const AnsiString& account, const AnsiString& placeCode);
// A trading unit of five ASCII digits (the text trimmed): "请输入交易单元号！",
// "交易单元号长度必须为5位！", "交易单元号必须是数字！".
void CheckDealUnit(const AnsiString& unit);

// The question of the quote trading windows: an OK/Cancel box captioned "提示！" owned by owner;
// true for OK.
bool AskOk(QWidget* owner, const AnsiString& text);

// ---- Reference full price and amount of a deal.

// The full price text: the price text unchanged when interest is empty; else the price as a
// number when the price type caption is "全价", else price + interest (general format).
AnsiString ReferenceFullPrice(const AnsiString& price, const AnsiString& interest, const AnsiString& priceTypeCaption);
// full × quantity × 0.001 (ten-thousand yuan), × 0.0001 for a unit product.
AnsiString ReferenceAmount(const AnsiString& fullPrice, long double quantity, const AnsiString& product);

// ---- The block of controls.

class TSettlementBlock : public QObject {
  Q_OBJECT
 public:
  // Deal: the windows that take or answer a quote (settlement mode an edit showing the
  // security's settlement type; the price type hidden for unit products; place "3" only locks
  // the place). Entry: the quote entry window (settlement mode a sorted list of
  // "PAIR_SETTLEMODE"; the speed cleared and locked at place "1", "0" and free at place "2";
  // place "3" selects the first place, free for a new quote and locked when modifying).
  enum TStyle { Deal, Entry };
  struct TOptions {
    TStyle style = Deal;
    AnsiString speedName = "BOQ_ABSSPEED";  // the name of the speed list
    bool sortedPlaces = false;              // the place list keeps its entries sorted
  };

  // Creates the controls with their labels as children of parent; firmId with its label is the
  // window's trading-unit field that place "1" shows and place "2" hides and sets to "20002"
  // (either may be null).
  TSettlementBlock(QWidget* parent, TCustomEdit* firmId, QWidget* firmIdLabel, const TOptions& options);
  // The quote entry windows' block: Entry style, the speed list named "ABSSPEED" and the date
  // at 1900-01-01 until a speed sets it.
  static TSettlementBlock* NewEntryBlock(QWidget* parent, TCustomEdit* firmId, QWidget* firmIdLabel);

  // Controls (named as the protocol names them) and their labels.
  TbsSkinComboBox* ABSTGPLACE;
  TbsSkinComboBox* ABSSPEED;  // named options.speedName
  TbsSkinDateEdit* ABSSETTLEDATE;
  TbsSkinEdit* ABSBONDID;
  TbsSkinEdit* ABSBONDNAME;
  TbsSkinEdit* ABSPRICE;
  TbsSkinEdit* settleModeEdit = nullptr;      // Deal style
  TbsSkinComboBox* settleModeList = nullptr;  // Entry style
  QWidget* settleMode;                        // whichever of the two
  TLabel *placeLabel, *speedLabel, *tPlusLabel, *dateLabel, *bondIdLabel, *bondNameLabel, *priceLabel, *modeLabel;

  // The code of the shown place; empty until a place is shown.
  AnsiString PlaceCode;
  // Entry style: the window modifies a quote (place "3" stays locked).
  bool ModifyMode = false;

  // Runs inside the place step after the fields are switched, before the trading unit of
  // place "2" is written (the entry window reselects the modified quote's speed and place).
  std::function<void()> OnPlaceSwitched;
  // Runs after the speed step has set the date.
  std::function<void()> OnSpeedChanged;

  // Fills the place list from "ABS_PLACE", selects the table's default entry (running the
  // place step when that changes the shown place), then takes the first shown entry off.
  void FillPlaces();
  // Entry style: fills the mode list from "PAIR_SETTLEMODE" with no entry selected.
  void FillModes();

  // The security step for the key (as the window looks it up): depository code and name,
  // settlement mode, price type and place.
  void ApplySecurity(const AnsiString& key);
  // The place step and the speed step (bound to the lists' change; callable).
  void PlaceChanged();
  void SpeedChanged();

  // Selects the shown place of code's caption; with no such entry the selection is cleared
  // without a place step. False then.
  bool SelectPlaceCode(const AnsiString& code);
  bool SelectPlaceCaption(const AnsiString& caption);
  // Selects the speed entry equal to speed (nothing when none).
  bool SelectSpeed(const AnsiString& speed);

  // Whether a place / speed entry is chosen.
  bool PlaceChosen() const { return ABSTGPLACE->ItemIndex() >= 0; }
  bool SpeedChosen() const { return ABSSPEED->ItemIndex() >= 0; }
  // The speed field of a quote request: place "2": the chosen speed trimmed, "0" when none;
  // other places: empty.
  AnsiString RequestSpeed() const;
  // Entry style: the "PAIR_SETTLEMODE" code of the chosen mode; empty when none.
  AnsiString ModeCode() const;
  // The settlement mode text shown (Deal style: the edit; Entry style: the chosen entry).
  AnsiString ModeText() const;
  void SetModeText(const AnsiString& text);

  // Puts a label and its field into grid at (row, column pair); the speed's "T+" goes beside
  // its list.
  static void PutPair(QGridLayout* grid, int row, int column, QWidget* label, QWidget* field);
  // The speed with its "T+" in one cell.
  QWidget* SpeedCell();

 private:
  void ShowPlaceFields(bool placeOne);
  void SetPairVisible(QWidget* label, QWidget* field, bool visible);
  TOptions options_;
  TCustomEdit* firmId_;
  QWidget* firmIdLabel_;
  QWidget* speedCell_ = nullptr;
};
