// The REITs agreement repo trade declaration (1246): the form of the negotiated declaration with
// public REITs securities as the pledge (up to ten) and an optional lock-up period; opened by
// the own REITs declaration list under "新增REITs协议回购成交申报", which it reloads afterwards.
#pragma once

#include "Controls.h"
#include "frmTradeDeclearForm.h"

class TTradeDeclearREITsForm : public TTradeDeclearForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "新增REITs协议回购成交申报";
  explicit TTradeDeclearREITsForm(QWidget* owner = nullptr);

  TbsSkinCheckRadioBox *IsSale, *NoSale;
  TbsSkinComboBox* TIMELIMIT;

  void FormShow(QObject* Sender) override;
  // Commit: every failure is shown in the warning box.
  void btn_commitClick(QObject* Sender) override;

 protected:
  bool Pledgeable(const AnsiString& product) const override { return product == "15"; }
  std::vector<AnsiString> DeclarationFields() override;
  void CheckBeforeQuestion() override;
  TListForm* OpenList() override;
};
