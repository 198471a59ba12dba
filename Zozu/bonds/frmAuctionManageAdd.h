// 竞买应价申报-单主体: a bid on one single-winner auction (declaration 1258), filled from the
// auction's record, its live state (bid count, best price, best bid) polled every 5 seconds
// (query 3203). An empty reply refreshes the bid desk.
#pragma once

#include "EntryForm.h"

class QTimer;
class THttpClient;
class TXMLGrid;

class TAuctionManageAddForm : public TEntryForm {
  Q_OBJECT
 public:
  explicit TAuctionManageAddForm(QWidget* owner = nullptr);
  static constexpr const char* Key = "竞买应价申报";
  static int IntervalMs;  // the poll's period (tests shorten it)
  // The fields of the live state (3203): bid count, bidder, best net price, time.
  static constexpr size_t kLiveStateWidth = 4;

  TbsSkinEdit* BONDID;
  TbsSkinEdit* edtNBondName;
  TbsSkinEdit* ACCOUNT;
  TbsSkinEdit* FIRMID;
  TbsSkinEdit* PRICE;
  TbsSkinEdit* QTY;
  TbsSkinEdit* TYPE;
  TbsSkinCheckRadioBox* IsNicked;
  TbsSkinEdit* settleMode;
  TbsSkinEdit* ORDERNO;
  TbsSkinButton* bsSkinButton1;
  TbsSkinMemo* NAME;
  TbsSkinEdit* num;
  TbsSkinEdit* endPrice;
  TbsSkinEdit* BESTPRICE;
  TXMLGrid* XMLGrid2;
  TbsSkinDateEdit* DATE;
  QTimer* time;
  THttpClient* accountHttp;
  THttpClient* numsHttp;

  // Fills the window from an auction record wholly or not at all, then polls once and checks
  // the price.
  void LoadRecord(const AnsiString& recordXml);
  // One poll of the live state; a tick while a poll or its failure box is open is skipped.
  void timeTimer();
  void PRICEExit(QObject* Sender);
  void BONDIDChange(QObject* Sender);
  void bsSkinButton1Click(QObject* Sender);
  void ValidateInput();
  void Check() override { ValidateInput(); }
  AnsiString DeclarationText() const;
  AnsiString PollCmd() const;

 protected:
  AnsiString Submit(const AnsiString& record) override;
  void Succeeded(const AnsiString& reply) override;

 private:
  bool polling_ = false;
};
