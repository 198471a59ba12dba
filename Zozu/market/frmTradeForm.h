// The market window ("行情信息-价格"): the latest quote of every security, each deal, the
// agreement trades and the quotes and deals of agreement and tri-party repo, fed only by the
// pushes the shell routes to it. Resident from login to exit.
#pragma once

#include <QPointer>

#include <functional>
#include <map>
#include <vector>

#include "AnsiString.h"
#include "FormBases.h"
#include "MarketData.h"

class QMenu;
class QAction;
class QTabWidget;
class TXMLGrid;
class TbsSkinComboBox;
class TTrendChartForm;

// Security code -> two-digit product code, filled from the security list when the market
// window is made; a code looked up that is not there is inserted with an empty product code.
std::map<AnsiString, AnsiString>& ProductCodes();

class TTradeForm : public TKitForm {
  Q_OBJECT
 public:
  explicit TTradeForm(QWidget* owner = nullptr);
  ~TTradeForm() override;

  // The deal numbers reported as force-cancelled (number -> the pushed item); the shell sets
  // where the market window reads them.
  static std::function<const std::map<long long, AnsiString>*()>& CancelledTrades();

  QTabWidget* tc_market;
  TbsSkinComboBox* BONDID;
  TXMLGrid* HQXMLGrid;
  TXMLGrid* DealXMLGrid;
  TXMLGrid* CurbXMLGrid;
  TXMLGrid* HQHGXMLGrid;
  TXMLGrid* SFHGXMLGrid;
  TXMLGrid* SFDealXMLGrid;
  QMenu *pm_dealinfo, *pm_eachdeal, *pm_curbdeal, *pm_hghq, *pm_sfhg;
  QAction *BoqInfo, *ShowType, *BoqInfo_eachdeal, *BoqInfo_curbdeal, *menustockinfo, *Menusfstock;

  // ---- The model.
  std::map<std::string, TStockQuote> QuoteMap;
  std::map<std::string, std::vector<TStockDeal>> DealMap;
  std::map<AnsiString, AnsiString> QuoteRecords;
  std::map<AnsiString, AnsiString> DefaultCodes;
  std::vector<AnsiString> AllDeals, CurbDeals, FileDeals, SFDeals;
  bool ShowYield = false;
  bool FirstBatch = true;
  AnsiString SelectedCode;
  AnsiString HQRecord, DealRecord, HGRecord, SFRecord;
  int MouseCol = -1, MouseRow = -1;
  // Records of a batch that could not be read (short, or a time or number that does not
  // convert): skipped and logged, the rest of the batch goes on.
  int SkippedRecords = 0;

  // ---- The pushes.
  void MarkInfoMsg(const AnsiString& text);
  void MarkDealMsg(const AnsiString& text);
  void SFDealMsg(const AnsiString& text);
  bool UpdateQuote(const AnsiString& record);
  bool AddDeal(const AnsiString& record);

  // ---- Controls and commands.
  void FormCreate();
  void BONDIDChange();
  void ShowTypeClick();
  void QuoteGridRowSelect(TXMLGrid* grid, AnsiString& remembered, const AnsiString& record);
  void QuoteGridFormat(const AnsiString& field, AnsiString& value);
  void DealXMLGridFormat(const AnsiString& field, AnsiString& value);
  void SFDealXMLGridFormat(const AnsiString& field, AnsiString& value);
  void GridMouseMove(TXMLGrid* grid, int col, int row);
  // Whether the "证券信息" item of grid's menu is offered at the pointer cell.
  bool SecurityInfoOffered(TXMLGrid* grid) const;
  // The item's click: the security of the remembered record, when the pointer is still on the
  // short-name column.
  void SecurityInfoClick(TXMLGrid* grid, const AnsiString& record);
  void FormShortCut(QKeyEvent* Msg, bool& Handled) override;

  // ---- The chart link.
  void FeedTrendChart(const AnsiString& code, int target);

  // The rows of the quote grids for a record, as the grids take them (yields in the price
  // columns when ShowYield is set).
  AnsiString QuoteRow(const AnsiString& record) const;
  // The server date as yyyymmdd (0 before the first clock push).
  static int32_t ServerDay();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  AnsiString Filter() const;
  int ShortNameColumn(TXMLGrid* grid) const;
};

// The one market window (null while there is none).
extern QPointer<TTradeForm> TradeForm;
