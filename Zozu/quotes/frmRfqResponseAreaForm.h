// The received requests for quote ("被询价"): the resident window of the RFQs other participants
// have addressed to the own participant, written by the shell from the pushed records; from it
// the trader opens the answer window prefilled from the RFQ, or cancels with 1011.
#pragma once

#include <QWidget>

#include <functional>

#include "AnsiString.h"
#include "Controls.h"

class QAction;
class QMenu;
class QTimer;
class THttpClient;
class TXMLGrid;

class TRfqResponseAreaForm : public QWidget {
  Q_OBJECT
 public:
  explicit TRfqResponseAreaForm(QWidget* owner = nullptr);

  TbsSkinButton *TeButton1, *TeButton2, *TeThemeButton2, *TeSpeedButton3;
  TXMLGrid* RfqResponseGrid;
  QMenu* PopupMenu1;
  QAction* BondInfo;
  QTimer* Timer1;
  THttpClient* http;

  AnsiString SelectedRecord;
  int HoverCol = 0;
  int HoverRow = 0;
  AnsiString LastPlaceCode;

  // What showing the window does beside: the registration stops the lamp.
  static std::function<void()>& OnShown();

  void TeSpeedButton2Click();
  void TeSpeedButton1Click();
  void TeSpeedButton4Click() {}
  void RfqResponseGridFormat(const AnsiString& aFieldName, AnsiString& aVal);
  void RfqResponseGridMouseMove(int x, int y);
  void PopupMenu1Popup();
  void BondInfoClick();
  void Timer1Timer();
  void FormShow();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool HasSelection();
};
