// The read-only views of the securities that have no bond view: public REITs (the bond and the
// product side), the product side's bond ETF, warrants, and the repo and contract securities.
// They carry no rules; the securities query fills, locks and shows them.
#pragma once

#include "DetailViews.h"

// 公募REITs; the product side's view and the bond ETF view swap the two product rows.
class TReitsForm : public TDetailView {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "ReitsModif";
  TReitsForm() : TReitsForm(Kind::Reits) {}

 protected:
  enum class Kind { Reits, ReitsCP, Etf };
  explicit TReitsForm(Kind kind);
};

class TReitsFormCP : public TReitsForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "ReitsModifCP";
  TReitsFormCP() : TReitsForm(Kind::ReitsCP) {}
};

class TETFFormCP : public TReitsForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "ETFModifCP";
  TETFFormCP();
  TbsSkinPanel* bsSkinPanel1;
  TbsSkinButton* bsSkinButton1;
  TbsSkinButton* bsSkinButton2;
};

// 权证添加: the warrant view.
class TEtfAddForm : public TDetailView {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "EtfAdd";
  TEtfAddForm();
  TbsSkinPanel* ImagePanel2;
  TLabel* Label14;
  void btn_commitClick(QObject*) override {}
};

// 协议回购添加: the repo and contract view.
class TBuyBackModifForm : public TDetailView {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "BackModif";
  TBuyBackModifForm();
  void btn_commitClick(QObject*) override {}
};
