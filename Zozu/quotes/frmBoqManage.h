// The quote entry window ("新增报价" / "修改报价"): a trader enters a new two-way quote on one
// bond, or changes an own quote loaded from the own-quote list. A quote has a firm side and a
// pending side (buy volume, buy price, sell price, sell volume each), its settlement terms, the
// account and trading unit, an optional iceberg size, the anonymity, all-or-none and
// market-maker flags and its publication object (the whole market or up to five named bond
// trading participants). OK checks the input and sends declaration 1000 (new) or 1002
// (modified).
#pragma once

#include <map>
#include <vector>

#include "Controls.h"
#include "FormBases.h"
#include "ParticipantNames.h"

class QListWidget;
class THttpClient;
class TSettlementBlock;

class TBoqManageForm : public TKitForm {
  Q_OBJECT
 public:
  explicit TBoqManageForm(QWidget* owner = nullptr);

  // Directly on the window, in request order.
  TbsSkinComboBox* BONDID;
  TbsSkinEdit *BOQ_BUY_VOL, *BOQ_BUY_PRICE, *BOQ_SELL_PRICE, *BOQ_SELL_VOL;
  TbsSkinEdit *IFQ_BUY_VOL, *IFQ_BUY_PRICE, *IFQ_SELL_PRICE, *IFQ_SELL_VOL;
  TbsSkinEdit* FIRMID;
  TbsSkinCheckRadioBox* IsNicked;
  TbsSkinEdit* ICE;
  TbsSkinComboBox* OBJECT;
  TbsSkinEdit* ACCOUNTID;
  TbsSkinComboBox* NICKED;
  TbsSkinEdit* ORDERNO;
  TbsSkinCheckRadioBox* IsMarket;
  TbsSkinComboBox* OBJECTNAME;
  TLabel *FIRMIDLabel, *ICELabel, *ICEUnitLabel;
  // On the panel.
  TbsSkinEdit* edtNBondName;
  TSettlementBlock* Settlement;
  TbsSkinComboBox* ABSTGPLACE;  // the block's
  TbsSkinComboBox* ABSSPEED;    // the block's
  TbsSkinCheckRadioBox* Isallin;
  TbsSkinComboBox* LabelOption1;
  TbsSkinButton *TeButton1, *TeButton2, *bsSkinButton1;
  QListWidget* TeSListBox1;
  TLabel *BoqBuyYield, *BoqSellYield, *IfqBuyYield, *IfqSellYield;
  TbsSkinEdit *selfBondid, *SELFACCOUNTID, *selfSpeed, *selfSpace;
  THttpClient *HttpQuery, *HttpYield;

  // The state of the quote.
  const AnsiString& PlaceCode() const;
  int CounterpartyCount = 0;
  std::vector<AnsiString> SecurityItems;
  AnsiString LoadedVolumes;
  int ModifyRow = 0;
  // Participant code -> name: the process-wide table, refilled when the window shows.
  static std::map<AnsiString, AnsiString>& ParticipantNames() { return ::ParticipantNames(); }

  // The modify hand-over of the own-quote list, in its order: PrepareModify, SetRecordXml,
  // SetModifyRow, the flags, LoadCounterparties, LockForModify.
  void PrepareModify();
  void SetModifyRow(int row) { ModifyRow = row; }
  void LoadCounterparties(const AnsiString& codes);
  void LockForModify();

  void FormCreate();
  void FormShow(QObject* Sender) override;
  bool ValidateInput();
  // The "~" text of 1000/1002 from the window as it stands (no checks).
  AnsiString QuoteRequest();
  void btn_commitClick(QObject* Sender) override;
  void IsallinClick();
  void TeButton1Click();
  void TeButton2Click();
  void OBJECTNAMEChange();
  void BONDIDChange();
  void ABSSPEEDChange();
  void bsSkinButton1Click();
  // The yields of the four prices, in the order given ("BB", "BS", "IB", "IS").
  void RecomputeYields(std::initializer_list<const char*> order);
  void PriceYield(TbsSkinEdit* price, TLabel* yield);
  void FormClose(QObject* Sender, TCloseAction& Action) override;

 private:
  void FillSecurities(bool bareCodes);
};

QWidget* CreateBoqManageForm();
