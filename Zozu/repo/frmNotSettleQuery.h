// The open agreement repo contracts page by page (3121 with the operation "0" and the settle
// type), with a pop-up that opens the post-trade managers by their keys. Function code and key
// NOSETTLEQUERY.
#pragma once

#include "PagedQueryForm.h"

class TNotSettleQuery : public TPagedQueryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "NOSETTLEQUERY";
  explicit TNotSettleQuery(QWidget* owner = nullptr);
  static QuerySpec Spec();

  QMenu* pmBoqPMenu_Com;
  QAction *mniSettle, *popContinue, *popRele, *popExchange, *popTermiate;
  // Before the menu pops up: its items are shown exactly when the grid holds data.
  void pmBoqPMenu_ComPopup();

 protected:
  AnsiString RequestValue(const AnsiString& name) override;
};
