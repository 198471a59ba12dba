// The firm's accounts beside an owner's account / trading-unit pairs, as the trader account
// assignment and the overnight repo lending accounts show them: "添加>>" copies the chosen firm
// account into the owner's pairs (refused when the pair is there already), "<<删除" removes the
// chosen pair, and the whole list goes back as owner~unit~account groups. Both grids key their
// rows by account and trading unit together, so that pairs sharing an account stay apart.
#pragma once

#include <utility>
#include <vector>

#include "AnsiString.h"

class QWidget;
class THttpClient;
class TXMLGrid;
class TbsSkinGroupBox;

class TAccountPairs {
 public:
  // The two grids in group boxes on parent; unitCaption names the trading-unit column.
  TAccountPairs(QWidget* parent, const AnsiString& firmCaption, const AnsiString& pairsCaption,
                const AnsiString& unitCaption);

  TbsSkinGroupBox *FirmBox, *PairsBox;
  TXMLGrid* XWXMLGrid;  // the firm's accounts
  TXMLGrid* XMLGrid2;   // the owner's pairs
  bool Modified = false;

  using Pair = std::pair<AnsiString, AnsiString>;  // account, trading unit

  // Loads the firm's accounts with query 3011; a failure is shown and leaves the list empty.
  void LoadFirm(THttpClient* client, const AnsiString& participant);
  // Loads the owner's pairs with query command (its reply's fields in the order unitFirst
  // says); a failure is shown and leaves the list empty. Not a change.
  void LoadPairs(THttpClient* client, const AnsiString& command, bool unitFirst);
  void SetPairs(const std::vector<Pair>& pairs);
  const std::vector<Pair>& Pairs() const { return pairs_; }
  // The chosen firm account and the chosen pair; empty texts when none.
  const Pair& Candidate() const { return candidate_; }
  const Pair& Chosen() const { return chosen_; }

  // 添加>>: false (with the message shown on owner) when the pair is listed already.
  bool Add(QWidget* owner);
  // <<删除: removes the chosen pair; false when none is chosen.
  bool Remove();
  // owner~unit~account for every pair, joined with "~"; owner + emptyTail for none.
  AnsiString PairText(const AnsiString& owner, const AnsiString& emptyTail) const;

 private:
  static AnsiString KeyOf(const Pair& p) { return p.first + "|" + p.second; }
  static Pair PairOf(const AnsiString& record);
  void ShowPairs();
  std::vector<Pair> pairs_;
  Pair candidate_, chosen_;
};
