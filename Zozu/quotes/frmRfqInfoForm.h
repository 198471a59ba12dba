// The sent requests for quote ("询价"): the resident window of the RFQs the own participant has
// sent and of the answers to them, written by the shell from the pushed records; from it the
// trader accepts an answer (1012) or cancels an RFQ (1013).
#pragma once

#include <QWidget>

#include <functional>

#include "AnsiString.h"
#include "Controls.h"
#include "RfqWindows.h"

class TXMLGrid;

class TRfqInfoForm : public TRfqListForm {
  Q_OBJECT
 public:
  explicit TRfqInfoForm(QWidget* owner = nullptr);

  TbsSkinButton *TeSpeedButton2, *TeThemeButton2, *TeSpeedButton3;
  TbsSkinComboBox* TYPE;
  TXMLGrid* RfqGrid;

  // The request window's creator (key "Rfq"), set by its registration.
  static std::function<QWidget*()>& RfqWindowCreator();
  // What showing the window does beside: the registration stops the lamp.
  static std::function<void()>& OnShown();

  void TeSpeedButton2Click();
  void TeSpeedButton1Click();
  void TeSpeedButton3Click();
  void TYPEChange();
  void RfqGridFormat(const AnsiString& aFieldName, AnsiString& aVal);
  void RfqGridMouseMove(int x, int y);
  void PopupMenu1Popup();
  void BondInfoClick();
  void Timer1Timer();
  void FormShow() override;

 private:
  void Answer(const char* question, const char* cmd, bool accept, const char* done);
};
