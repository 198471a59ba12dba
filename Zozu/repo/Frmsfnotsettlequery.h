// 未结算三方回购查询: the firm's open tri-party contracts page by page (3147 with the operation
// "0" and the settlement type, every argument closed by "~"), a double-click showing one in
// TSFNotSettleView, and a pop-up opening the six declaration windows of a contract by key.
// Function code and key SFNOSETTLEQUERY.
#pragma once

#include <functional>

#include "PagedQueryForm.h"

class TSFNotSettleQuery : public TPagedQueryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFNOSETTLEQUERY";
  explicit TSFNotSettleQuery(QWidget* owner = nullptr);
  static QuerySpec Spec();

  QMenu* pmBoqPMenu_Com;
  QAction *mniSettle, *popContinue, *popRele, *popExchange, *popPatch, *popTermiate;
  // Before the menu pops up: the five declaration items are shown exactly when the grid holds
  // data; "补券申报" always.
  void pmBoqPMenu_ComPopup();
  void XMLGridCurbDblClick();
  // Opens the window of a function code as the menu does (set by the shell's registration):
  // the tri-party post-trade declarations of another folder.
  static std::function<void(const AnsiString& code)>& OpenFunction();

 protected:
  AnsiString RequestValue(const AnsiString& name) override;
};
