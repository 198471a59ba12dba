// 中债成交明细打印: the bond trades with both sides' bond-custody data, page by page (query
// 3132), the export of every page, and the trade ticket of the selected trade printed through
// the spreadsheet template pattern/abscjd.xls.
#pragma once

#include "PagedQueryForm.h"

class TABSTradeQuery : public TPagedQueryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "TRADEMXPRINT";
  explicit TABSTradeQuery(QWidget* owner = nullptr);
  static QuerySpec Spec();

  TLabel* bsSkinStdLabel9;
  TbsSkinButton* PrintButton;
  // 打印成交单(&D): the 33 values of the selected trade into the template.
  void PrintButtonClick(QObject* Sender);
  // The ticket's values of a trade record, in the template's order.
  static std::vector<AnsiString> PrintValues(const AnsiString& record);
  // "2012-05-08" as "2012年05月08日"; the parts cut at "-", a missing one empty.
  static AnsiString ChineseDate(const AnsiString& date);

 private:
  AnsiString beforeSelection_;
};
