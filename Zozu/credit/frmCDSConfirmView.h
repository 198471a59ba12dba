// The long-form trade confirmation of one concluded CDS contract: the buyer's and the seller's
// side and every term of a contract row of the contract queries (coded terms already captions),
// read-only on the six contract pages; its only action is 关闭(&C).
#pragma once

#include "CreditShapes.h"
#include "FormBases.h"

class TCDSConfirmViewForm : public TKitForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDSConfirmation";
  static inline const AnsiString OpenedCaption = "长格式交易确认书";
  explicit TCDSConfirmViewForm(QWidget* owner = nullptr);

  TCDSContractPages* PageControl2;
  // Fills every page from a contract row, wholly or not at all: a date or a holder count that
  // does not convert raises, and the window then shows no contract under its own caption.
  void LoadRecord(const AnsiString& record);
  void FormShow(QObject* Sender) override;

  void edtPayModeChange(QObject* Sender);
  void StdSettleModeChange(QObject* Sender);
  void Product_YNChange(QObject* Sender);
  void oppProduct_YNChange(QObject* Sender);

 private:
  struct Dates {
    QDate settle, start, end, front;
  };
  void Fill(const std::function<AnsiString(const char*)>& a, const Dates& dates);
};

QWidget* CreateCDSConfirmViewForm();
// Opens (or brings forward) the one long-form window, fills it with the record and captions it;
// what fails is shown in the warning box.
void ShowCDSConfirmation(QWidget* opener, const AnsiString& record);
