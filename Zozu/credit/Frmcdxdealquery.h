// The concluded CDX contracts page by page (3218 with the counterparty twice, "0" and the scope
// letter): the day's contracts under CDXTODAYDEALQUERY with the deal slip's print, the history
// under CDXNOTSETTLEQUERY. A double-click shows the selected contract in the long form; the
// pop-up opens the lifecycle managers by their keys.
#pragma once

#include <functional>

#include "PagedQueryForm.h"

class TCDXDealQueryForm : public TPagedQueryForm {
  Q_OBJECT
 public:
  // scope "W" the day's contracts, "A" the history.
  TCDXDealQueryForm(const AnsiString& scope, QWidget* owner = nullptr);
  static QuerySpec Spec(const AnsiString& scope);

  QMenu* pmBoqPMenu_Com;
  QAction *popTerminal, *popEvent, *popSettle;
  // Before the menu pops up: its items are shown exactly when the grid holds data.
  void pmBoqPMenu_ComPopup();
  // The long form of the selected contract.
  void XMLGridCurbDblClick();

 protected:
  AnsiString RequestValue(const AnsiString& name) override;
  void AfterReset() override;

 private:
  AnsiString scope_;
};

class TCDXDealQuery : public TCDXDealQueryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDXTODAYDEALQUERY";
  explicit TCDXDealQuery(QWidget* owner = nullptr);

  TbsSkinButton* PrintButton;
  // 打印(&D): the deal slip of the selected contract into the template pattern/cdx.xls.
  void PrintButtonClick(QObject* Sender);
  // The slip's 74 values of a contract row.
  static std::vector<AnsiString> SlipValues(const AnsiString& record);
};

QWidget* CreateCDXDealQuery();

// How the pop-up opens a lifecycle manager by its function code ("CDXTERMINAL", "CDXEVENT",
// "CDXSETTLE"); the folder's registration sets it. Returns the previous one.
using TCDXManagerOpener = std::function<void(const AnsiString& code)>;
TCDXManagerOpener SetCDXManagerOpener(TCDXManagerOpener opener);
