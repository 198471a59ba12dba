// The tri-party repo post-trade shapes on the open contracts of query 3147: the contract grid
// (37 fields and KEY; the rollover's 38 with OLDMEMO before OPERATE_TYPE), the managers of the
// four operations, and the entries' common part (the basket boxes of the contract and the
// side shown by its direction).
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "PostTradeManage.h"
#include "RecordEntryForm.h"
#include "SFShapes.h"

// The widths of the contract grid's columns in the termination, release and exchange managers.
std::vector<int> SFContractWidths();
// The contract grid: the fields hidden by name, OLDMEMO for the rollover, captions that differ
// from the termination manager's by field and the window's widths of the columns (one a column
// before the key; none: the termination manager's).
AnsiString SFContractMeta(const std::vector<AnsiString>& hidden, bool oldMemo,
                          const std::map<AnsiString, AnsiString>& captions = {}, const std::vector<int>& widths = {});
ReplyLayout SFContractLayout(bool oldMemo);

// A manager's spec: the contracts of 3147 shown with their codes' captions, the entry button
// opening the entry under its key.
ManageSpec SFPostTradeSpec(const AnsiString& caption, const AnsiString& contractLabel, const AnsiString& entryCaption,
                           const AnsiString& noSelection, const AnsiString& entryKey, TWindowCreator entryCreator);

// A manager of one operation on the contracts of the logged-in participant in one maturity
// state. The participant is item 1 of the participant information: either of its part
// before the first "^" as it stands, or trimmed.
class TSFPostTradeManage : public TContractManageForm {
  Q_OBJECT
 public:
  TSFPostTradeManage(const ManageSpec& spec, const AnsiString& operation, const AnsiString& state, bool trimmed,
                     QWidget* owner = nullptr);

 protected:
  AnsiString ContractRequest() override;

 private:
  AnsiString operation_, state_;
  bool trimmed_;
};

// The edit trims its text on every change and shows it as its tool tip.
void SFTrimHint(TCustomEdit* edit);
// The entries' business date: the server date set from the settlement dates of the initial
// data.
AnsiString SFEntryDate();

// The declarer's side of the contract (OwnSide) and the other's (OtherSide): the "B_" or "S_"
// attribute by the record's direction, so that every party of the form stands in its place
// whichever side declares; a record of another direction shows the repo party as its own and the
// reverse-repo party as the other.
AnsiString OwnSide(const TRecordEntryForm& entry, const AnsiString& field);
AnsiString OtherSide(const TRecordEntryForm& entry, const AnsiString& field);

// An entry on one contract: the eight basket boxes ticked from the contract's BASKET, the
// count of the ticked boxes and the codes as loaded.
class TSFPostTradeEntry : public TRecordEntryForm {
  Q_OBJECT
 public:
  TSFPostTradeEntry(const EntrySpec& spec, QWidget* owner = nullptr);

  std::unique_ptr<TSFBasketBoxes> Baskets;
  int BasketCount() const { return basketCount_; }
  const AnsiString& BasketCodes() const { return basketCodes_; }

 protected:
  // Ticks the boxes of the record's BASKET and keeps the codes and the count.
  void LoadBaskets();
  // The caption of the record's direction, empty for a direction other than "B" or "S".
  AnsiString DirCaption() const;
  // The rate checked by the entries: a number, not 0, at most 24, above 0, within 3+3 digits;
  // the messages begin with what.
  static void CheckRate(const AnsiString& rate, const AnsiString& what, const AnsiString& zero);
  // 0.01 x rate x amount x days x (1/365) in extended precision, kept as a double.
  static double RepoInterest(const AnsiString& rate, const AnsiString& amount, int days);

 private:
  int basketCount_ = 0;
  AnsiString basketCodes_;
};
