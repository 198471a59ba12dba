// 指定交易录入: declares an appointed trade of a securities account to a trading unit
// (declaration 1263), then reloads the list of appointed trades.
#pragma once

#include "EntryForm.h"

class TAppointForm : public TEntryForm {
  Q_OBJECT
 public:
  explicit TAppointForm(QWidget* owner = nullptr);
  static constexpr const char* Key = "appoint";

  TbsSkinEdit* ACCOUNT;
  TbsSkinEdit* FIRMID;

  // The checks in their order; raises AppException with the first failure's message.
  void ValidateInput();
  void Check() override { ValidateInput(); }
  static bool IsAlphaNumeric(const AnsiString& text);
  static bool IsDigits(const AnsiString& text);

 protected:
  void Succeeded(const AnsiString& reply) override;
};
