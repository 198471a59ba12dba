// One own agreement repo trade declaration shown read-only with its pledged bonds and totals:
// view mode ("OK", key "TTradeDeclearForm") only shows it, cancel mode (key
// "TTradeDeclearView") sends its cancellation (1143) and reloads the list.
#pragma once

#include "EntryForm.h"

class TListForm;
class TXMLGrid;

class TTradeDeclearView : public TEntryForm {
  Q_OBJECT
 public:
  static inline const AnsiString ViewKey = "TTradeDeclearForm";
  static inline const AnsiString CancelKey = "TTradeDeclearView";
  static constexpr int CancelNo = 1143;
  explicit TTradeDeclearView(QWidget* owner = nullptr);

  TbsSkinCheckRadioBox *rbRight, *rbLeft;
  TbsSkinEdit* edtDATE_LIMIT;
  TbsSkinDateEdit *DEAL_DATE, *FIRST_DATE, *LIMIT_DATE, *edtHgEndDate;
  TbsSkinEdit* edtTAKE_DATE;
  TComboBox* ACCOUNTID;
  TbsSkinEdit *edtFIRMID, *edtTRADERID, *edtUserName, *edtOppSuppName, *edtRATIO;
  TbsSkinCurrencyEdit *edtQmAmount, *edtDEAL_SUM, *edtInterestHJ, *edtHG_SUM;
  TbsSkinEdit *edtZhgTrader, *edtZHGUserName, *edtSuppName;
  TbsSkinMemo* memo;
  TXMLGrid* XMLGrid1;

  // "OK" views, "REJECT" cancels; any other mode sends nothing. Set before the record is loaded.
  AnsiString FMode;
  const AnsiString& OrderNo() const { return FOrderNo; }
  // Fills the window from a list record, wholly or not at all: after a failed fill the
  // commit stays disabled.
  virtual void LoadRecord(const AnsiString& record);
  void SendCancel();
  void btn_commitClick(QObject* Sender) override;
  void FormShow(QObject* Sender) override;

 protected:
  // The view of another declaration of the same form: its spec (command: the cancellation),
  // the caption of the pledged quantity.
  TTradeDeclearView(const EntrySpec& spec, const AnsiString& quantityCaption, QWidget* owner);
  // Opens or activates the own-declaration list that a cancellation reloads.
  virtual TListForm* OpenList();

 private:
  AnsiString FOrderNo;
};
