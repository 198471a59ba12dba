// The own password change (口令修改): the old and the new password, the new one twice; the
// request carries their MD5 digests only.
#pragma once

#include "FormBases.h"

class TbsSkinEdit;

class TDBPassModifyForm : public TKitForm {
  Q_OBJECT
 public:
  explicit TDBPassModifyForm(QWidget* owner = nullptr);
  static constexpr const char* Key = "KLXG";

  TbsSkinEdit* edt_originalPW;
  TbsSkinEdit* edt_newPW;
  TbsSkinEdit* edt_newPWConfirm;
  TbsSkinButton* btn_confirm;
  TbsSkinButton* btn_cancel;

  void FormShow(QObject* Sender) override;
  void btn_confirmClick();
  void btn_cancelClick();

 private:
  void ClearEntries();
};
