// The CDS contracts page by page (3171 with the counterparty participant, "0" and "W"), under
// the function code CDSTODAYDEALQUERY: the coded terms shown as captions, the export of every
// page, a pop-up that opens the lifecycle managers by their keys, and the long-form confirmation
// of the selected contract printed through the spreadsheet template pattern/cds.xls.
#pragma once

#include "PagedQueryForm.h"

class TCDSDealQuery : public TPagedQueryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDSTODAYDEALQUERY";
  explicit TCDSDealQuery(QWidget* owner = nullptr);
  static QuerySpec Spec();

  TbsSkinButton* PrintButton;
  QMenu* pmBoqPMenu_Com;
  QAction *popTerminal, *popSettle;
  // Before the menu pops up: its items are shown exactly when the grid holds data.
  void pmBoqPMenu_ComPopup();
  // 打印(&D): the 74 values of the selected contract into the template.
  void PrintButtonClick(QObject* Sender);
  // The values of a contract record in the template's order.
  static std::vector<AnsiString> PrintValues(const AnsiString& record);

 protected:
  AnsiString RequestValue(const AnsiString& name) override;
};
