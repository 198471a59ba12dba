// 新增/修改债市互联意向申报: a bond-market-connect intention declared (1125) or an own one
// modified (1127): security, direction and optionally quantity, price, speed and method. Success
// with an empty reply brings up the intention list, loaded again.
#pragma once

#include "EntryForm.h"

class THttpClient;

class TOneToOneManageForm : public TEntryForm {
  Q_OBJECT
 public:
  explicit TOneToOneManageForm(QWidget* owner = nullptr);
  static inline const AnsiString NewKey = "新增债市互联意向报价";
  static inline const AnsiString ModifyKey = "修改债市互联意向报价";

  TbsSkinComboBox* BONDID;
  TbsSkinComboBox* OneToOne_ComboBox;
  TbsSkinEdit* OneToOne_Num;
  TbsSkinEdit* OneToOne_Price;
  TbsSkinEdit* Qingsuan_EDIT;
  TbsSkinComboBox* JSFSComboBox;
  TbsSkinEdit* ORDERNO;
  TbsSkinComboBox* New_Order_Silder;
  THttpClient* HttpQuery;

  void SetModifyMode(int mode) { FModify = mode; }
  bool Modifying() const { return FModify != 0; }
  // The list's hand-over of an intention for modification (scope: the list's). An intention
  // of a security that is not offered is a failed fill: nothing can be sent.
  void LoadIntention(const AnsiString& record, const AnsiString& scope);
  void ValidateInput();
  void Check() override { ValidateInput(); }
  // The declaration's fields, each followed by "~".
  AnsiString DeclarationText() const;

 protected:
  AnsiString Submit(const AnsiString& record) override;
  void Succeeded(const AnsiString& reply) override;

 private:
  int FModify = 0;
};
