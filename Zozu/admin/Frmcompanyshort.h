// The participant short-selling quota query (债券交易参与人做空额度查询): the own participant's
// quota per security and its used part, fetched once at creation; 证券信息 over a quota cell.
#pragma once

#include "ListForm.h"

class QMenu;
class QAction;

class TfrmCompanyShorts : public TListForm {
  Q_OBJECT
 public:
  explicit TfrmCompanyShorts(QWidget* owner = nullptr);
  static constexpr const char* Key = "MZKEDCX";

  TLabel* RecordsCount;
  QMenu* PopupMenu1;
  QAction* I1;
  THttpClient* HttpStock;

  std::vector<AnsiString> QueryShorts();
  // Shows the records fetched at creation again, in their running order; sends nothing.
  void BtnQueryAllClick();
  // The pointer over the cell (col, row): the pop-up only over a filled quota cell.
  void XMLGrid1MouseMove(int col, int row);
  bool PopupAttached() const;
  void I1Click();

 private:
  std::vector<AnsiString> records_;
  AnsiString pointed_;  // the record under the pointer when the pop-up was asked for
};

QWidget* CreateCompanyShortsForm();
