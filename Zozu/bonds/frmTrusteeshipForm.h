// 转托管录入: one custody-transfer declaration (1078) of a listed security into the own
// participant's custody; afterwards the list under "ZTG" is shown and reloaded.
#pragma once

#include <vector>

#include "EntryForm.h"

class TTrusteeshipForm : public TEntryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "trusteeship";
  explicit TTrusteeshipForm(QWidget* owner = nullptr);

  TbsSkinComboBox* BONDID;
  TbsSkinEdit* QTY;
  TbsSkinEdit* ACCOUNTID;
  TbsSkinEdit* Dsc;
  TbsSkinEdit* FIRMID;
  TbsSkinComboBox* DIR;

  // The pick list: "code  name" of every security that may be transferred.
  const std::vector<AnsiString>& PickList() const { return pickList_; }

  void FormCreate();
  void FormShow(QObject* Sender) override;
  void BONDIDChange();
  // The checks in their order; false after the first failure's message.
  bool ValidateInput();
  void Check() override;
  static bool IsAlphaNumeric(const AnsiString& text);
  // The declaration text: code~quantity~account~unit~S~interbank account.
  AnsiString DeclarationText() const;

 protected:
  AnsiString Submit(const AnsiString& record) override;
  void Succeeded(const AnsiString& reply) override;

 private:
  std::vector<AnsiString> pickList_;
};
