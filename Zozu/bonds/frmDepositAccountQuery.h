// 中债托管账户查询: the bond-custody accounts, page by page (query 3131), for one typed or
// chosen account of 11 bytes or for all, and for one participant or all.
#pragma once

#include "PagedQueryForm.h"

class TDepositAccountQuery : public TPagedQueryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "DEPOSITQUERY";
  explicit TDepositAccountQuery(QWidget* owner = nullptr);
  static QuerySpec Spec();

  TLabel* bsSkinStdLabel2;
  TbsSkinComboBox* ACCOUNTID = nullptr;
  // The placeholder and the bond-custody accounts of the initial data, sorted; the default
  // account chosen when it is listed, else the first item.
  void FormCreate();

 protected:
  void CheckWindow(const AnsiString& sender) override;
  AnsiString RequestValue(const AnsiString& name) override;
  void AfterReset() override;
};
