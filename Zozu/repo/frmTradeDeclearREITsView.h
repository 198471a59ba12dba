// One own REITs agreement repo trade declaration shown read-only with its pledged securities,
// totals and lock-up period: view mode ("OK", key "TTradeDeclearREITsForm") only shows it,
// cancel mode (key "TTradeDeclearREITsView") sends its cancellation (1247) and reloads the list.
#pragma once

#include "Controls.h"
#include "frmTradeDeclearView.h"

class TTradeDeclearREITsView : public TTradeDeclearView {
  Q_OBJECT
 public:
  static inline const AnsiString ViewKey = "TTradeDeclearREITsForm";
  static inline const AnsiString CancelKey = "TTradeDeclearREITsView";
  explicit TTradeDeclearREITsView(QWidget* owner = nullptr);

  TbsSkinComboBox* TIMELIMIT;

  // The declaration's fields, then its lock-up period ("6", "12" or "18"; another value keeps
  // the selection).
  void LoadRecord(const AnsiString& record) override;
  // Commit: a failed cancellation is shown and the window stays open.
  void btn_commitClick(QObject* Sender) override;

 protected:
  TListForm* OpenList() override;
};
