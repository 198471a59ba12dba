// The trader modification (交易员修改): one trader of the own firm, filled from the trader
// list's row; name, contact data, status and optionally a new password go back as request
// 1043 with the record's other fields, and the trader list is loaded again.
#pragma once

#include <map>

#include "FormBases.h"

class TbsSkinComboBox;
class TbsSkinEdit;

class TTraderRegistForm : public TKitForm {
  Q_OBJECT
 public:
  explicit TTraderRegistForm(QWidget* owner = nullptr);
  static constexpr const char* Key = "TraderRegist";

  TbsSkinEdit *TRADERID, *QLROLE, *MEMBER, *NAME, *TEditPwd, *TEditPwdRepeat;
  TbsSkinEdit *TELEPHONE, *FAX, *EMAIL, *ADDRESS;
  TbsSkinComboBox* LBCBTRADERSTATUS;
  TLabel* TeLabel1;
  TbsSkinButton *bsSkinButton1, *BtPwd, *BtCancelPwd, *TeButton1, *Tbtn_close;

  // Fills the window wholly from a trader record (the list's row); false, with 确定 disabled,
  // when the record is not a whole trader record. The password entries stay as they are.
  bool FillFrom(const AnsiString& record);
  // A field carried from the record to the request unchanged (CODE, CERTID, RIGHTS, ...).
  AnsiString Carried(const AnsiString& field) const;
  void SetCarried(const AnsiString& field, const AnsiString& value) { carried_[field] = value; }

  // The code of caption in the code table of field; the default item's code when no item has
  // it; empty when there is neither.
  static AnsiString CodeOfCaption(const AnsiString& field, const AnsiString& caption);
  // The 1043 text of the window's entries (digest: the trader's, or the new password's).
  AnsiString RequestText(const AnsiString& digest, const AnsiString& today) const;

  void bsSkinButton1Click();
  void BtPwdClick();
  void BtCancelPwdClick();
  void TeButton1Click();

 private:
  bool PasswordShown() const;
  void ShowPassword(bool on);
  void ReloadTraderList();
  std::map<AnsiString, AnsiString> carried_;
};

QWidget* CreateTraderRegistForm();
