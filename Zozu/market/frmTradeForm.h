// The market window ("行情信息-价格"): the latest quote of every security, each deal, the
// agreement trades and the quotes and deals of agreement and tri-party repo, fed only by the
// pushes the shell routes to it. Resident from login to exit.
#pragma once

#include <QPointer>

#include <functional>
#include <map>
#include <unordered_map>
#include <set>
#include <vector>

#include "AnsiString.h"
#include "FormBases.h"
#include "MarketData.h"

class QMenu;
class QAction;
class QTabWidget;
class TXMLGrid;
class TbsSkinComboBox;
class TThreadRecvData;
class TTrendChartForm;

// Security code -> two-digit product code, filled from the security list when the market
// window is made; a code looked up that is not there is inserted with an empty product code.
// Its entries are erased only when it is filled again, which ProductCodesMade counts.
std::map<AnsiString, AnsiString>& ProductCodes();
size_t& ProductCodesMade();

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
  std::map<AnsiString, AnsiString> BondNames;  // code -> short name, from the security list
  std::vector<AnsiString> AllDeals, SFDeals;
  // The agreement trades (TYPE "4") and the deals of the day file (product code not "06"), as
  // their places in AllDeals, in arrival order.
  std::vector<uint32_t> CurbDeals, FileDeals;
  // The numbers (TRADENO) of the deals received: a deal pushed again under its number is one
  // deal, kept once in the lists, the charts and the day file.
  std::set<AnsiString> DealNumbers;
  bool ShowYield = false;
  bool FirstBatch = true;
  AnsiString SelectedCode;
  // The K-line days downloaded per security in this session.
  std::map<std::string, std::vector<TStockHistory>> KLineDays;
  AnsiString HQRecord, DealRecord, HGRecord, SFRecord, SFDealRecord;
  int MouseCol = -1, MouseRow = -1;
  // Records of a batch that could not be read (short, or a time or number that does not
  // convert): skipped and logged, the rest of the batch goes on.
  int SkippedRecords = 0;

  // ---- The pushes.
  void MarkInfoMsg(const AnsiString& text);
  void MarkDealMsg(const AnsiString& text);
  void SFDealMsg(const AnsiString& text);
  bool UpdateQuote(const AnsiString& record);
  // Keeps a parsed quote in QuoteMap (at its place there, when known) and hands it to the
  // K-line chart link.
  void KeepQuote(const TStockQuote& quote, TStockQuote* at = nullptr);
  bool AddDeal(const AnsiString& record);

  // ---- The day files (trader type "I" only): the quote day file after every market batch
  // (an empty batch restamps its header), the deal day file after every deal batch.
  static bool WritesDayFiles();
  void WriteQuoteDayFile(bool emptyBatch);
  void WriteDealDayFile();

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
  // The item's click: the security of the grid's remembered record, when the pointer is still
  // on the short-name column.
  void SecurityInfoClick(TXMLGrid* grid);
  // The record last selected in grid (the each-deal and agreement grids share one).
  const AnsiString& RememberedRecord(TXMLGrid* grid) const;
  void FormShortCut(QKeyEvent* Msg, bool& Handled) override;

  // ---- The chart link.
  void FeedTrendChart(const AnsiString& code, int target);
  // Shows the multi-day chart for a security of QuoteMap (made on first use).
  void OpenDealChart(const AnsiString& code, bool restore);
  // The menu's 即时行情 (the multi-day chart) or K线图: of the security selected in 成交行情, else
  // of the first one it shows; without any quote the trader is told so.
  void OpenMenuChart(bool kline);
  void StepDealChartSecurity(bool next);
  // Shows the K-line chart for a security of QuoteMap (made on first use) and downloads its days;
  // today's candle is shown when the quote has deals, or always when forceToday (a step).
  void OpenKLineChart(const AnsiString& code, bool forceToday = false);
  // A finished download: its days are kept for its security, and shown (with today's candle
  // when the current quote has deals) while the chart shows that security.
  void KLineDownloadDone(TThreadRecvData* t);
  void StepKLineSecurity(bool next);
  // The security after (before) code in QuoteMap, the last following the first; end() when
  // code is not there.
  std::map<std::string, TStockQuote>::iterator StepQuote(const AnsiString& code, bool next);
  // The chart windows' requests: 1124 step (wParam 0 the multi-day chart), 1125 switch, 1126
  // refresh (lParam 2 the multi-day chart). Posted: they run after the event that asks.
  static void PostChartMessage(int message, int wParam, int lParam);
  void ChartMessage(int message, int wParam, int lParam);

  // The rows of the quote grids for a record, as the grids take them (yields in the price
  // columns when ShowYield is set).
  AnsiString QuoteRow(const AnsiString& record) const;
  // The same row of a record's fields (count of them), appended to out.
  void AppendQuoteRow(AnsiString& out, const std::string_view* fields, size_t count) const;
  // The server date as yyyymmdd (0 before the first clock push).
  static int32_t ServerDay();

 protected:
  void closeEvent(QCloseEvent* e) override;
  // A key sent to the window itself (the menu's 即时行情 sends F5) while a control has the focus.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  AnsiString Filter() const;
  int ShortNameColumn(TXMLGrid* grid) const;
  // Where a security's quote, record and product code stand in QuoteMap, QuoteRecords and
  // ProductCodes, by the code its records carry, and whether DefaultCodes holds it (as of the
  // size DefaultCodes had, which only grows): a batch finds them all in one look-up, or none
  // where the last batch had the same security at the same place. Forgotten when those maps
  // lose entries.
  struct QuoteSlot {
    TStockQuote* quote = nullptr;
    AnsiString* record = nullptr;
    const AnsiString* product = nullptr;
    size_t defaultsSeen = size_t(-1);
    bool shown = false;
  };
  QuoteSlot& SlotOf(const AnsiString& code, const char* quoteCode, size_t place);
  bool ShownByDefault(const AnsiString& code, QuoteSlot& slot);
  std::unordered_map<AnsiString, QuoteSlot> quoteSlots_;
  std::vector<std::pair<AnsiString, QuoteSlot*>> batchOrder_;  // the last batch's codes in order
  size_t slotsProducts_ = 0;  // ProductCodesMade when the slots were found
};

// The one market window (null while there is none).
extern QPointer<TTradeForm> TradeForm;
