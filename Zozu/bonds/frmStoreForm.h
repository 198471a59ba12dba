// 质押券出入库: a pledge-bond storage declaration (1018) for one of the own accounts, whose
// seat the window fills in.
#pragma once

#include <map>

#include "StoreEntryForm.h"

// The seat of every own account of the login's account list (an account not in it has none).
class TAccountSeats {
 public:
  void Clear() { seats_.clear(); }
  void Set(const AnsiString& account, const AnsiString& seat) { seats_[account] = seat; }
  AnsiString operator[](const AnsiString& account) const;

 private:
  std::map<AnsiString, AnsiString> seats_;
};

class TStoreForm : public TStoreEntryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CRK";
  explicit TStoreForm(QWidget* owner = nullptr);

  TbsSkinStdComboBox* ACCOUNTID;
  TbsSkinEdit* FIRMID;
  TAccountSeats AccountSeats;

  void ACCOUNTIDChange();

 protected:
  void CheckAccount() override;
};
