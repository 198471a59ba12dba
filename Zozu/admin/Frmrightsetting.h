// The rights editor (权限管理) of the trader modification: a trader's trading rights and
// product rights as check boxes, two a row, each box carrying the bit it stands for.
//
// Encoding: N trading rights (the items of RIGHT_CODE); RIGHTS holds right i in bit i-1.
// PCRIGHTS holds the firm's listed products (its product set, shown captions only) with the
// third and fourth list entries exchanged: bit 2 is the fourth product, bit 3 the third.
// Loading and committing work on the combined value PCRIGHTS << N | RIGHTS, bits 0 to 18.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "FormBases.h"

class QGridLayout;
class TbsSkinCheckRadioBox;
class TbsSkinComboBox;

class TRightSettingForm : public TKitForm {
  Q_OBJECT
 public:
  explicit TRightSettingForm(QWidget* owner = nullptr);

  // The inputs, set by the opener before showing.
  long long Rights = 0;
  long long PcRights = 0;

  TbsSkinComboBox* Rightrcount;  // hidden; counts the items of RIGHT_CODE

  int RightCount() const { return n_; }
  int ListedProducts() const { return listed_; }
  // The boxes in creation order (rights first, then products).
  const std::vector<TbsSkinCheckRadioBox*>& Boxes() const { return boxes_; }
  // The bit of the combined value a box stands for.
  static int BitOf(const TbsSkinCheckRadioBox* box);
  // The grid row and column a laid-out box sits in; -1, -1 for a box not laid out.
  std::pair<int, int> CellOf(const TbsSkinCheckRadioBox* box) const;

  void FormShow(QObject* Sender) override;
  // Writes the ticked rights into the modification window's RIGHTS and PCRIGHTS and closes.
  void btn_commitClick(QObject* Sender) override;
  // The combined value of the ticked boxes; the bits of rights without a box as loaded.
  long long Combined() const;
  // Closing hides the dialog; its opener frees it.
  void FormClose(QObject* Sender, TCloseAction& Action) override;

  // Shows the dialog modally; tests replace it to drive the dialog.
  static std::function<void(TRightSettingForm&)> RunModal;

 private:
  TbsSkinCheckRadioBox* AddBox(const AnsiString& name, const AnsiString& caption, int bit);
  void LayOut(TbsSkinCheckRadioBox* box);

  int n_ = 0;
  int listed_ = 0;
  int laidOut_ = 0;
  bool built_ = false;
  long long keptRights_ = 0;  // loaded bits of rights that got no box
  QGridLayout* grid_ = nullptr;
  std::vector<TbsSkinCheckRadioBox*> boxes_;
};
