// The received requests for quote ("被询价"): the resident window of the RFQs other participants
// have addressed to the own participant, written by the shell from the pushed records; from it
// the trader opens the answer window prefilled from the RFQ, or cancels with 1011.
#pragma once

#include <QWidget>

#include <functional>

#include "AnsiString.h"
#include "Controls.h"
#include "RfqWindows.h"

class TXMLGrid;

class TRfqResponseAreaForm : public TRfqListForm {
  Q_OBJECT
 public:
  explicit TRfqResponseAreaForm(QWidget* owner = nullptr);

  TbsSkinButton *TeButton1, *TeButton2, *TeThemeButton2, *TeSpeedButton3;
  TXMLGrid* RfqResponseGrid;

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
  void FormShow() override;

 private:
  bool HasSelection();
};
