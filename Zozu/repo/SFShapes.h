// What the tri-party repo windows share: the eight collateral basket boxes labelled from the
// basket list of the initial data, the own and the dedicated account pick lists, the captioned
// sections of their forms, and the guarantee value of a pledged bond.
#pragma once

#include <array>
#include <map>
#include <vector>

#include "AnsiString.h"
#include "InitLists.h"

class QBoxLayout;
class QGridLayout;
class QWidget;
class TbsSkinCheckRadioBox;
class TbsSkinGroupBox;
class TLabel;

// One basket of the initial data's basket list: name~code~haircut.
struct SFBasket {
  AnsiString name, code, haircut;
};
// The baskets of a list text ("^" records), each value trimmed.
std::vector<SFBasket> SFBasketsOf(const AnsiString& basketList);
// A contract's basket list as a declaration sends it back: the codes as loaded, each without
// the blanks around it ("01, 02," gives "01,02,").
AnsiString SFBasketList(const AnsiString& text);
// The baskets of the logged-in trader's initial data.
std::vector<SFBasket> SFBaskets();

// The group "质押券篮子" with CheckBox1 to CheckBox8: box n stands for basket n of the list,
// captioned code + "-" + name; a box without a basket is disabled and captioned "-".
class TSFBasketBoxes {
 public:
  TSFBasketBoxes(QWidget* parent, const std::vector<SFBasket>& baskets);
  TbsSkinGroupBox* Group;
  std::array<TbsSkinCheckRadioBox*, 8> Boxes;
  const std::vector<SFBasket>& Baskets() const { return baskets_; }
  // The basket code of box n (1 to 8); empty for a box without a basket.
  AnsiString CodeOf(int n) const;
  // Unchecks every box, then checks the box of every code closed by "," in the trimmed text;
  // text after the last "," is no code. A code is read without the blanks around it, so
  // "01, 02," ticks baskets 01 and 02. The ticked boxes are what the count and the basket test
  // of every window read (Ticked, TickedCodes).
  void Tick(const AnsiString& text);
  // The basket codes of the checked boxes by box number (1 to 8).
  std::map<int, AnsiString> TickedCodes() const;
  // The codes of the checked boxes, each closed by ",", and their count.
  AnsiString Ticked(int* count = nullptr) const;
  void SetEnabled(bool enabled);

 private:
  std::vector<SFBasket> baskets_;
};

// A section of a form: label and field columns in a group box captioned caption (a bare grid
// when caption is empty), added to the window's body before its closing stretch (or, without a
// body, left for the caller to place: a group inside another section). Fields go in row by
// row; a wide field takes a row of its own.
class TSFSection {
 public:
  TSFSection(QWidget* parent, QBoxLayout* body, const AnsiString& name, const AnsiString& caption, int columns);
  TbsSkinGroupBox* Group = nullptr;  // null for a bare section
  // Adds control with its label in the next cell; returns the control.
  template <class C>
  C* Add(const AnsiString& label, C* control, bool wide = false) {
    Place(label, control, wide);
    return control;
  }
  // Adds a widget (a group of its own) across a whole row; it leaves the layout it stood in.
  void AddRow(QWidget* widget);
  // Adds two sections built without a body side by side across a whole row.
  void AddColumns(TSFSection& left, TSFSection& right);
  QGridLayout* Grid() const { return grid_; }

 private:
  TLabel* Place(const AnsiString& label, QWidget* control, bool wide);
  QGridLayout* grid_;
  int columns_, cell_ = 0;
};

// The memo is as high as lines of its text in its font, whatever font it is given later.
class TCustomMemo;
void SFLinesHigh(TCustomMemo* memo, int lines);

// The own accounts of the confirming side (initial data part 16: account~trading unit~account
// name~investor name~pledgee name).
struct SFOwnAccount {
  AnsiString account, unit, name, investor, pledgee;
};
// The tri-party dedicated accounts (part 17: account~trading unit~account name~investor
// name~product entrustor~leverage limit~securities account~its trading unit~its name).
struct SFDedicatedAccount {
  AnsiString account, unit, name, investor, product, limit, securities, securitiesUnit, securitiesName;
};
// The fields of one record of each.
inline constexpr size_t kSFOwnAccountWidth = 5, kSFDedicatedAccountWidth = 9;
std::map<AnsiString, SFOwnAccount> SFOwnAccountsOf(const AnsiString& part16);
std::map<AnsiString, SFDedicatedAccount> SFDedicatedAccountsOf(const AnsiString& part17);
std::map<AnsiString, SFOwnAccount> SFOwnAccounts();
std::map<AnsiString, SFDedicatedAccount> SFDedicatedAccounts();

// The guarantee value (1 - haircut x 0.01) x (quantity x valuation x 10), "0.00". Empty
// valuation or quantity gives "0.00"; a haircut, quantity or valuation that is no number, a
// negative haircut or a negative value raises AppException with its message.
AnsiString GuaranteeValueText(const AnsiString& haircut, const AnsiString& valuation, const AnsiString& quantity);


// The pledged bonds of a declaration's COMBINATION (items closed by "*", values by separator, one
// character, "`" by default): per item its first `values` values (cut with that width) trimmed
// and the next value of counter, joined by "~". Text after the last "*" is no item. The counter
// is the caller's and never reset, so keys never repeat.
std::vector<AnsiString> SFCollateralLines(const AnsiString& combination, int& counter, int values = 5,
                                          const char* separator = "`");
// The sum of a grid column's cells of all data rows, "0.00"; empty for an empty grid. A cell
// that is no number raises.
class TXMLGrid;
AnsiString SFColumnTotal(TXMLGrid* grid, int column);
// Reloads a list window's grid as its own refresh asks (query number and request text), on a
// client of the caller's own, every record of the reply a row, also when its key repeats; a
// failure is shown and leaves the grid.
void SFReloadKeepingRepeats(TXMLGrid* grid, int query, const AnsiString& request);
// A grid of the window under its object name: one fixed row, the columns of meta, sorting
// by its column heads when sorted.
TXMLGrid* SFGrid(QWidget* parent, const char* name, const AnsiString& meta, bool sorted = false);
// A date text "yyyy-MM-dd" (or "yyyymmdd") as a date; raises when it is none.
class QDate;
QDate SFDate(const AnsiString& text);

// The disabled radio pair "正回购" (rbRight) and "逆回购" (rbLeft) of the direction.
void SFDirectionPair(QWidget* parent, TbsSkinCheckRadioBox*& right, TbsSkinCheckRadioBox*& left);
// Fills a collateral grid with its lines at once and shows the total guarantee value (column
// 5) in total; a value that is no number empties the total and is shown.
class TCustomEdit;
void SFShowCollateral(TXMLGrid* grid, const std::vector<AnsiString>& lines, TCustomEdit* total);
