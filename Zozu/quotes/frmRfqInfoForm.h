// The sent requests for quote ("询价"): the resident window of the RFQs the own participant has
// sent and of the answers to them, written by the shell from the pushed records; from it the
// trader accepts an answer (1012) or cancels an RFQ (1013).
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

class TRfqInfoForm : public QWidget {
  Q_OBJECT
 public:
  explicit TRfqInfoForm(QWidget* owner = nullptr);

  TbsSkinButton *TeSpeedButton2, *TeThemeButton2, *TeSpeedButton3;
  TbsSkinComboBox* TYPE;
  TXMLGrid* RfqGrid;
  QMenu* PopupMenu1;
  QAction* BondInfo;
  QTimer* Timer1;
  THttpClient* http;

  AnsiString SelectedRecord;
  int HoverCol = 0;
  int HoverRow = 0;
  AnsiString LastPlaceCode;

  // The request window's creator (key "Rfq"), set by its registration.
  static std::function<QWidget*()>& RfqWindowCreator();
  // What showing the window does beside: the registration stops the lamp.
  static std::function<void()>& OnShown();

  // The cell display of the RFQ grids (sent and received): direction, time, status, place and,
  // after the place (kept in lastPlaceCode), speed and date, price type and settlement mode.
  static void FormatRfqCell(const AnsiString& aFieldName, AnsiString& aVal, AnsiString& lastPlaceCode);
  // Whether the cell (x, y) of grid is a filled security code in column codeColumn.
  static bool OverSecurityCode(TXMLGrid* grid, int codeColumn, int x, int y);

  void TeSpeedButton2Click();
  void TeSpeedButton1Click();
  void TeSpeedButton3Click();
  void TYPEChange();
  void RfqGridFormat(const AnsiString& aFieldName, AnsiString& aVal);
  void RfqGridMouseMove(int x, int y);
  void PopupMenu1Popup();
  void BondInfoClick();
  void Timer1Timer();
  void FormShow();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Answer(const char* question, const char* cmd, bool accept, const char* done);
};
