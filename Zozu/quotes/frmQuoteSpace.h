// The quote board ("报价信息"): the resident window in which a trader watches the live firm
// quotes, pending quotes and intentions, one board a tab. The firm-quote boards and the pending
// quotes are built from order maps: a quote push builds again the rows of the securities it
// touched and reloads the boards that hold them; the intention boards follow their pushes record
// by record.
#pragma once

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "AnsiString.h"
#include "QuoteMaps.h"

class QAction;
class QMenu;
class QTabWidget;
class XmlBuffer;
class QSplitter;
class THttpClient;
class TXMLGrid;

// Per board grid: the cell under the mouse at the last move and the record of the last
// selected row.
struct BoardSelection {
  int HoverCol = 0;
  int HoverRow = 0;
  AnsiString SelectedRecord;
};

// The answer to a double click on a quote's price by a trader whose type may not deal there.
inline const AnsiString kMayNotDealOnBoard = "该类型交易员不能成交！";

class TfrmQuoteSpace : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmQuoteSpace(QWidget* owner = nullptr);
  ~TfrmQuoteSpace() override;

  QTabWidget* BOQ_AREA;
  QTabWidget* IFQ_AREA;
  QSplitter* TeSplitter1;
  // The boards in the page order of BOQ_AREA.
  TXMLGrid* BOQGrid;
  TXMLGrid* BOQGrid_Com;
  TXMLGrid* ABSGrid;
  TXMLGrid* OTO_XMLGrid;
  TXMLGrid* BOQGrid_ETF;
  TXMLGrid* IntentXMLGrid;
  TXMLGrid* BOQGrid_HG;
  TXMLGrid* HGIntentXMLGrid;
  TXMLGrid* XMLGridDQ;
  TXMLGrid* SFXMLGrid;
  TXMLGrid* TDXMLGrid;
  TXMLGrid* JJGrid;
  TXMLGrid* PPNGrid;
  TXMLGrid* CDXXMLGrid;
  TXMLGrid* ETFGrid;
  TXMLGrid* IFQGrid;
  // Never shown: their columns are the fields of a pushed quote, their key the order number.
  TXMLGrid* IniBoqGrid;
  TXMLGrid* IniIfqGrid;

  THttpClient* client;
  AnsiString LastReply;
  std::map<TXMLGrid*, BoardSelection> Selection;

  // What the board asks of the main window: the rows shown per security (5, 10 or 30), and
  // whether a rebuild was asked for (the request is taken, so cleared, by the call).
  std::function<int()> BoardDepth;
  std::function<bool()> TakeRebuildRequest;
  // Rows per security: BoardDepth(), 5 without one.
  int Depth() const;

  // A board's context menu: at most one item shows, the one that fits the cell under the
  // pointer (and 洽谈 beside 交易员信息). kind: the board family the rules of the items go by.
  enum MenuKind { FirmMenu, PendingMenu, RepoIntentMenu, TriPartyMenu, CdxMenu };
  struct BoardMenu {
    QMenu* menu = nullptr;
    MenuKind kind = FirmMenu;
    QAction* info = nullptr;
    QAction* buy = nullptr;
    QAction* sell = nullptr;
    QAction* trader = nullptr;
    // 洽谈: the one-to-one talk with the quote's trader, beside 交易员信息 on the firm-quote
    // and pending-quote boards while a chat runs (not for type B).
    QAction* talk = nullptr;
  };
  std::map<TXMLGrid*, BoardMenu> Menus;
  // The menu's opening: shows the one item that fits, hides the others.
  void MenuPopup(TXMLGrid* grid);
  // 证券信息 and 交易员信息 of a board (queries 3043 and 3075 on the board's client).
  void SecurityInfoClick(TXMLGrid* grid);
  void TraderInfoClick(TXMLGrid* grid);
  void TalkClick(TXMLGrid* grid);
  // The buy and sell commands of the boards that trade from their menu (成交确认, 确认成交,
  // 待定回复): the price cell under the pointer, the trader type, then the window of the side
  // filled from the board's selected record.
  void DealClick(TXMLGrid* grid, bool sell);
  // A double-click on a board: column 2 the security information, 5 and 8 the windows of the
  // quote's buy and sell side.
  void GridDblClick(TXMLGrid* grid, int aCol, int aRow, const AnsiString& aRecordXML);
  // The text a board shows for a field: codes in words, placeholder values blank. The records
  // keep their values.
  void BoardFormat(TXMLGrid* grid, const AnsiString& field, AnsiString& value) const;
  // The names the CDX board shows for the index products "0" and "1" (Config.ini [SETTINGS]
  // CdxName0 and CdxName1).
  AnsiString CdxNames[2] = {"大型发行人信用指数", "民营企业信用指数"};
  // The mouse over a board: the hovered cell, the cursor telling what a click (hand) or the
  // context menu (help) does there, and the board's hint on the page control.
  void BoardMouseMove(TXMLGrid* grid, int x, int y);

  void FormCreate();
  void BOQ_AREAChange();

  // Kind 1005: firm quotes ("B") and pending quotes ("I"), records joined by "^".
  void ApplyQuoteRecords(const AnsiString& text);
  // The rows of one board from its order map: the record texts the board shows are appended to
  // rows, lines gets (when withLines) one snapshot line for every row built, hidden rows
  // included.
  void BuildBoardRows(const AnsiString& prefix, XMLRecordMap& map, AnsiString& rows, std::vector<AnsiString>& lines,
                      bool withLines = true) const;
  // The order map of a firm-quote product code ("01", ...), or null.
  XMLRecordMap* BoardMap(const AnsiString& product);
  XMLRecordMap& PendingMap() { return pending_; }
  // The snapshot file of a trader of type "I"; empty when the server date is not yet a date.
  static AnsiString SnapshotFileName();

  // Kinds 2018, 2019, 2020, 2021, 2024: one board each, record by record.
  void UpdateHgBoard(const AnsiString& text);
  void UpdateIntentBoard(const AnsiString& text);
  void UpdateHgIntentBoard(const AnsiString& text);
  void UpdateSfIntentBoard(const AnsiString& text);
  void UpdateCdxIntentBoard(const AnsiString& text);

 protected:
  // The board has no close: its frame offers minimise and maximise only, and a close that the
  // window manager's frame or keys still ask for leaves it shown. The main window frees it.
  void closeEvent(QCloseEvent* e) override;

 private:
  void MakeMenu(TXMLGrid* grid, MenuKind kind, const char* name, std::vector<const char*> items);
  bool UsableCell(TXMLGrid* grid) const;
  void UpdateBoard(TXMLGrid* grid, char kind, size_t orderNoPos, const AnsiString& text);
  void ReloadBoard(TXMLGrid* grid, XmlBuffer&& document, bool pending);
  void WriteSnapshot(const std::vector<AnsiString>& lines) const;
  void ClosePendingResponse(const AnsiString& orderNo, const char* windowClass);
  std::map<AnsiString, XMLRecordMap> boards_;  // by product code
  XMLRecordMap pending_;
  // The boards' rows kept between pushes, by security.
  struct BoardBooks;
  std::unique_ptr<BoardBooks> books_;
};

// Frees what the maps no longer hold: XMLRecordMap leaves a replaced or removed record alive.
void PutQuote(XMLRecordMap& map, const AnsiString& key, Newsortxml* record);
void RemoveQuote(XMLRecordMap& map, const AnsiString& key);
