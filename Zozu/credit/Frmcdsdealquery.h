// The CDS contracts page by page (3171 with the counterparty participant twice, "0" and the
// scope letter): the coded terms shown as captions, the export of every page, a pop-up that
// opens the lifecycle managers by their keys and, on a double-click, the long form of the
// selected contract. The day's contracts (scope "W") under CDSTODAYDEALQUERY also print the
// long-form confirmation through the spreadsheet template pattern/cds.xls.
#pragma once

#include "PagedQueryForm.h"

class TCDSDealQueryForm : public TPagedQueryForm {
  Q_OBJECT
 public:
  // spec: Spec() with the window's own buttons and caption; scope "W" or "A".
  TCDSDealQueryForm(QuerySpec spec, const AnsiString& scope, QWidget* owner = nullptr);
  static QuerySpec Spec();

  QMenu* pmBoqPMenu_Com;
  QAction *popTerminal, *popEvent, *popSettle;
  // Before the menu pops up: its items are shown exactly when the grid holds data.
  void pmBoqPMenu_ComPopup();
  // The long form of the selected contract; without one, the warning.
  void XMLGridCurbDblClick();

 protected:
  AnsiString RequestValue(const AnsiString& name) override;

 private:
  AnsiString scope_;
};

class TCDSDealQuery : public TCDSDealQueryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDSTODAYDEALQUERY";
  explicit TCDSDealQuery(QWidget* owner = nullptr);

  TbsSkinButton* PrintButton;
  // 打印(&D): the 74 values of the selected contract into the template.
  void PrintButtonClick(QObject* Sender);
  // The values of a contract record in the template's order.
  static std::vector<AnsiString> PrintValues(const AnsiString& record);
};
