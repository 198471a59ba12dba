// 证券详情: the read-only view of a bond, on three pages, with the rules that show or hide the
// coupon, short-selling and payment fields by the values shown. The product side's view
// (TBondAddFormCP) differs in size, a few labels, the put-back code and the conversion and
// exchange fields, and one more show rule.
#pragma once

#include <map>

#include "DetailViews.h"

class QTabWidget;
class TbsSkinComboBox;

class TBondAddForm : public TDetailView {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "BondMidif";
  explicit TBondAddForm(bool productSide = false);

  QTabWidget* PageControl;
  QWidget* TeTabSheet1;
  QWidget* TeTabSheet2;
  QWidget* TeTabSheet3;
  TbsSkinPanel* ImagePanel2;
  TbsSkinPanel* ImagePanel3;
  TbsSkinPanel* ImagePanel4;
  TLabel* NoteLabel;

  void FormShow(QObject* Sender) override;
  // The show rules, also run by the securities query when it refills an open view.
  void ShowRules();

  void PRODUCTNAMEChange();
  void PRODUCTIDChange();
  void BONDIDChange();
  void ISBASEChange();
  void ISEMPTYChange();
  void INTERESTTYPEChange();
  void ISSUINGTYPEChange();

  bool ProductSide() const { return productSide_; }
  // The product map of the class, code to name, kept for the whole run.
  std::map<AnsiString, AnsiString>& Products() const;

 private:
  TbsSkinComboBox* Combo(const AnsiString& name) const;
  // The code of the box's selected item, or false without a selection.
  bool CodeOf(const AnsiString& name, AnsiString& code) const;
  int Index(const AnsiString& name) const;
  void HideRateGroup();
  void ShowRateGroup();
  void SetRate(bool visible, const AnsiString& caption = "");
  void SetLimitsVisible(bool visible, bool empty);
  void LoadProducts();

  bool productSide_;
  bool following_ = false;
};

class TBondAddFormCP : public TBondAddForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "BondMidifCP";
  TBondAddFormCP() : TBondAddForm(true) {}
};
