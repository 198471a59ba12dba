// 合并申报管理-中间方: the intermediary's combined declarations (query 3198 + participant ID,
// rows as they came); 新增 opens the entry, 撤销 cancels the selected declaration (1251).
#pragma once

#include "ListForm.h"

class TPairManage : public TListForm {
  Q_OBJECT
 public:
  explicit TPairManage(QWidget* owner = nullptr);
  static constexpr const char* Key = "PAIR";

  Q_INVOKABLE void RefreshData() { btQueryClick(nullptr); }
  void btQueryClick(QObject*) { Refresh(); }
  void btnNewClick(QObject* Sender);
  void btDelClick(QObject* Sender);
  // Shows a list reply: an empty one empties the grid; records of another field count are left
  // out; with allowDuplicates a second record of a declaration number is shown too.
  void ShowReply(const AnsiString& reply, bool allowDuplicates);

 protected:
  AnsiString RequestText() override;
};
