// 转托管: the own participant's custody-transfer declarations (query 3079 + participant), the
// cancellation of the selected one (1080), the entry window under "trusteeship" and the
// security information over a security name.
#pragma once

#include "ListForm.h"

class QMenu;
class QAction;

class TTrusteeshipManageForm : public TListForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "ZTG";
  explicit TTrusteeshipManageForm(QWidget* owner = nullptr);

  QMenu* PopupMenu1;
  QAction* BondInfo;

  void btQueryClick();
  void btDelClick();
  void btnNewClick();
  // The pointer over inner-grid cell (col, row): the help cursor and the pop-up item only over
  // a filled security-name cell of a data row.
  void XMLGrid1MouseMove(int col, int row);
  bool BondInfoOffered() const { return offered_; }
  void BondInfoClick();

 protected:
  AnsiString RequestText() override;

 private:
  int mouseCol_ = -1;
  bool offered_ = false;
  AnsiString pointed_;  // the record under the pointer when the pop-up was asked for
};
