// 三方回购交收结果查询 (SFDUPLESETTLEQUERY): the tri-party repo settlement results of the
// conditions, page by page (query 3165), each shown "成功" or "失败"; a double click shows the
// result with its pledged bonds.
#pragma once

#include "SFQueries.h"

class TSFDupleSettleQueryForm : public TSFSidesQuery {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFDUPLESETTLEQUERY";
  explicit TSFDupleSettleQueryForm(QWidget* owner = nullptr);
  static QuerySpec Spec();
  // The settlement type code of a bsType caption: "0" for every type.
  static AnsiString TypeCode(const AnsiString& caption);
  void XMLGridBoqDblClick();

 protected:
  AnsiString RequestValue(const AnsiString& name) override;
  void AfterReset() override;
};
