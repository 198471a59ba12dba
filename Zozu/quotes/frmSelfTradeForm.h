// The own-trades window ("本方成交信息"): the resident window listing the deals of the user's own
// participant as the server pushes them, one row a deal, with the volumes bought and sold per
// security. The shell feeds it the own-deal pushes and takes force-cancelled deals out of its
// two grids itself.
#pragma once

#include <QWidget>

#include <functional>

#include "AnsiString.h"

class QMenu;
class QAction;
class QTabWidget;
class THttpClient;
class TXMLGrid;

class TSelfTradeForm : public QWidget {
  Q_OBJECT
 public:
  explicit TSelfTradeForm(QWidget* owner = nullptr);
  ~TSelfTradeForm() override;

  QTabWidget* tc_mymarket;
  TXMLGrid* GRDealXMLGrid;
  TXMLGrid* GRHQXMLGrid;
  QMenu* pmdeal;
  QAction* MenuItem_deal;
  QMenu* pmgedeal;
  QAction* BoqInfo;
  THttpClient* http;

  // Shared by both grids: whichever last had a mouse move or a row selection wrote them.
  int HoverCol = 0;
  int HoverRow = 0;
  AnsiString SelectedRecord;

  // The per-security counters the window adds to: bought, sold and their difference of a
  // security code, made zeroed for a security the login's list does not hold (the main
  // window's; set by the registration).
  std::function<long long*(const AnsiString& code)> Counters;

  // Kind 1003: own-deal records joined by "^".
  void PriDealMsg(QObject* Sender, int type, const AnsiString& xmlnode);

  void GRDealXMLGridFormat(const AnsiString& aFieldName, AnsiString& aVal);
  void GRDealXMLGridMouseMove(int x, int y);
  void GRHQXMLGridMouseMove(int x, int y);
  void pmdealPopup();
  void pmgedealPopup();
  void MenuItem_dealClick();
  void BoqInfoClick();

 private:
  void InfoClick(int column);
  void Popup(QAction* item, TXMLGrid* grid, int column);
  void MouseMove(TXMLGrid* grid, int column, int x, int y);
};
