/*
 * Takes pushed own deals into two grids, one row for each deal and one for each security's running
 * totals. PriDealMsg cuts a push into records, drops those already known or unreadable, adds the
 * volume to the counters supplied by Counters, and writes the grids once the whole push is read.
 * Counters has to be set before the first push. The mouse handlers store the hovered cell, the
 * popup methods use it to decide whether the menu item shows, and the click opens the security
 * information for the selected record.
 */
#include "frmSelfTradeForm.h"

#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <set>

#include "BaseData.h"
#include "HttpClient.h"
#include "Numbers.h"
#include "SecurityInfo.h"
#include "SysServices.h"
#include "TextFields.h"
#include "WindowFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "gbk.h"
#include "StockString.h"

using namespace Qt::StringLiterals;

namespace {
// The order is that of the pushed fields, and PriDealMsg reads them by position: 1 time, 2 code, 3
// direction, 5 volume. STOCK_NAME is column 6, the one that offers the security information.
// Moving a field means changing those numbers and kDealWidth.
const char* const kDealMeta =
    "<Meta>"
    "<TIME Width=\"80\" Color=\"clBlue\">成交时间</TIME>"
    "<STOCK_CODE Width=\"80\" Color=\"clBlue\">证券代码</STOCK_CODE>"
    "<QUOTEDIR Width=\"80\" Color=\"clBlue\">买卖方向</QUOTEDIR>"
    "<NET_PRICE Width=\"80\" Type=\"number\" Color=\"clBlue\">净价</NET_PRICE>"
    "<VOLUME Width=\"80\" Type=\"number\" Color=\"clBlue\">成交量</VOLUME>"
    "<STOCK_NAME Width=\"80\" Color=\"clBlue\">证券名称</STOCK_NAME>"
    "<COUNTER_PART Width=\"80\" Color=\"clBlue\">对手方</COUNTER_PART>"
    "<PRICE Width=\"80\" Type=\"number\" Color=\"clBlue\">全价</PRICE>"
    "<RATE Width=\"80\" Type=\"number\" Color=\"clBlue\">到期收益率</RATE>"
    "<INTEREST Width=\"80\" Type=\"number\" Color=\"clBlue\">应计利息</INTEREST>"
    "<TOTAL_MONEY Width=\"80\" Type=\"number\" Color=\"clBlue\">成交金额</TOTAL_MONEY>"
    "<TYPE Width=\"100\" Color=\"clBlue\">成交类型</TYPE>"
    "<TRADENO Width=\"80\" Type=\"number\" Color=\"clBlue\" PK=\"TRADENO\">成交编号</TRADENO>"
    "<BOQ_ABSTGPLACE Width=\"64\">结算场所</BOQ_ABSTGPLACE>"
    "</Meta>";
// The fields of a pushed own deal, those of kDealMeta.
constexpr size_t kDealWidth = 14;
const char* const kTotalsMeta =
    "<Meta>"
    "<STOCK_CODE Width=\"60\" PK=\"STOCK_CODE\">代码</STOCK_CODE>"
    "<BUY_VOLUME Width=\"60\" Type=\"number\">买入量</BUY_VOLUME>"
    "<SELL_VOLUME Width=\"60\" Type=\"number\">卖出量</SELL_VOLUME>"
    "<DIFF Width=\"60\" Type=\"number\">买卖差</DIFF>"
    "</Meta>";

// Gives both grids the same row height and colours, so that only the columns and the object name
// differ.
TXMLGrid* MakeGrid(QWidget* parent, const char* name, const char* meta) {
  auto* grid = new TXMLGrid(parent);
  grid->setObjectName(QString::fromLatin1(name));
  grid->SetDefaultRowHeight(16);
  grid->SetShowTitle(true);
  grid->SetMeta(AnsiString(meta));
  grid->Loaded();
  TOptionsSet& o = grid->OptionsSet();
  o.RowDataBack = 0xEBFFFB;
  o.SetBack(0xEBFFFB);
  o.RowSelectedBack = 0xFCE0AD;
  o.SetTitleBack(0xE2E0E0);
  o.RowStatBack = 0x838949;
  return grid;
}

// The deal time "hhnnss" of field 1 written "hh:nn:ss" at its first occurrence in the record;
// a time of another length is cut into the same three two-character pieces.
AnsiString WithShownTime(const AnsiString& record) {
  const AnsiString time = mox::StockString(record, kDealWidth).Item(1);
  AnsiString out = record;
  // The time opens the record, so the first match is the time itself and not equal digits in a
  // later field: 093005~... becomes 09:30:05~... An empty time is left alone, since searching for
  // an empty string matches at 0 and would insert text there.
  if (!time.empty()) out.replace(out.find(time), time.size(), ShownTime(time));
  return out;
}

}  // namespace

TSelfTradeForm::TSelfTradeForm(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName(u"SelfTradeForm"_s);
  setWindowTitle(u"本方成交信息"_s);
  // CustomizeWindowHint drops the default title bar buttons, and only minimize and maximize are
  // asked for again, so the window offers no close button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowMinMaxButtonsHint);
  resize(288, 123);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tc_mymarket = new QTabWidget(this);
  tc_mymarket->setObjectName(u"tc_mymarket"_s);
  layout->addWidget(tc_mymarket);
  GRDealXMLGrid = MakeGrid(tc_mymarket, "GRDealXMLGrid", kDealMeta);
  GRHQXMLGrid = MakeGrid(tc_mymarket, "GRHQXMLGrid", kTotalsMeta);
  tc_mymarket->addTab(GRDealXMLGrid, u"逐笔信息"_s);
  tc_mymarket->addTab(GRHQXMLGrid, u"累计信息"_s);

  pmdeal = new QMenu(this);
  pmdeal->setObjectName(u"pmdeal"_s);
  MenuItem_deal = pmdeal->addAction(u"证券信息"_s);
  MenuItem_deal->setObjectName(u"MenuItem_deal"_s);
  MenuItem_deal->setVisible(false);
  pmgedeal = new QMenu(this);
  pmgedeal->setObjectName(u"pmgedeal"_s);
  BoqInfo = pmgedeal->addAction(u"证券信息"_s);
  BoqInfo->setObjectName(u"BoqInfo"_s);
  BoqInfo->setVisible(false);
  connect(MenuItem_deal, &QAction::triggered, this, [this] { MenuItem_dealClick(); });
  connect(BoqInfo, &QAction::triggered, this, [this] { BoqInfoClick(); });

  // A menu opens only when its item is left showing.
  auto bindMenu = [this](QWidget* on, QMenu* menu, QAction* item, std::function<void()> popup) {
    on->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(on, &QWidget::customContextMenuRequested, this, [on, menu, item, popup](const QPoint& at) {
      popup();
      if (item->isVisible()) menu->popup(on->mapToGlobal(at));
    });
  };
  bindMenu(GRDealXMLGrid, pmdeal, MenuItem_deal, [this] { pmdealPopup(); });
  // The tab bar records no hover of its own, so the menu here depends on the cell the mouse last
  // crossed in a grid.
  bindMenu(tc_mymarket->tabBar(), pmdeal, MenuItem_deal, [this] { pmdealPopup(); });
  bindMenu(GRHQXMLGrid, pmgedeal, BoqInfo, [this] { pmgedealPopup(); });

  GRDealXMLGrid->OnFormat = [this](TXMLGrid*, const AnsiString& f, AnsiString& v) { GRDealXMLGridFormat(f, v); };
  GRDealXMLGrid->OnMouseMove = [this](TXMLGrid*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    GRDealXMLGridMouseMove(x, y);
  };
  GRHQXMLGrid->OnMouseMove = [this](TXMLGrid*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    GRHQXMLGridMouseMove(x, y);
  };
  // One SelectedRecord serves both grids. That works because both metas have STOCK_CODE, the only
  // field InfoClick reads from it.
  for (TXMLGrid* g : {GRDealXMLGrid, GRHQXMLGrid})
    g->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& record) { SelectedRecord = record; };
  http = new THttpClient(this);
  http->TimeoutSec = 90;
}

TSelfTradeForm::~TSelfTradeForm() = default;

void TSelfTradeForm::PriDealMsg(QObject*, int, const AnsiString& xmlnode) {
  // Deals already listed, and those earlier in this push: a redelivered deal is neither listed
  // nor counted again.
  std::set<AnsiString> listed;
  AnsiString deals, totals;
  // Rows are collected as text and added after the loop, so the grid does not yet hold the earlier
  // deals of this push; the set listed covers those. An empty push skips the loop and adds
  // nothing.
  if (!xmlnode.empty()) rec::ForEachLine(xmlnode, kDealWidth, [&](std::string_view line) {
    const AnsiString raw(line);
    const AnsiString record = WithShownTime(raw);
    const AnsiString dealRecord = GRDealXMLGrid->FieldsToRecord(record);
    mox::StockString fields(record, kDealWidth);
    int volume = 0;
    if (dealRecord.empty() || !TryStrToInt(Trim(fields.Item(5)), volume)) {
      // Counting a deal that is not listed would leave the totals and the list apart.
      WriteLogLine("own deal skipped: " + raw);
      return;
    }
    const AnsiString tradeNo = GetRootAttribute(dealRecord, "TRADENO", "");
    // A trade number is known if it came earlier in this push or is already in the grid. The check
    // stands before the counters are touched, so a repeated deal cannot add its volume twice.
    // Deals without a trade number cannot be compared and are all taken.
    if (!tradeNo.empty() && (listed.count(tradeNo) || !GetRootAttribute(GRDealXMLGrid->GetRecordsWhere("TRADENO", tradeNo),
                                                                        "TRADENO", "").empty()))
      return;
    listed.insert(tradeNo);
    const AnsiString code = fields.Item(2);
    // Points at three numbers kept outside this window: bought, sold, difference. Writing through
    // it changes the shared totals at once, before the grids are updated.
    long long* counter = Counters(code);
    // Only B counts as bought; every other direction is added to the sold side, matching
    // GRDealXMLGridFormat.
    if (Trim(fields.Item(3)) == "B")
      counter[0] += volume;
    else
      counter[1] += volume;
    counter[2] = counter[0] - counter[1];
    deals += dealRecord;
    // The fields follow kTotalsMeta: bought 500 and sold 200 give code~500~200~300. Several deals
    // of one security in a push yield several records, each with the totals reached so far, the
    // last one being current.
    totals += GRHQXMLGrid->FieldsToRecord(code + "~" + std::to_string(counter[0]) + "~" +
                                          std::to_string(counter[1]) + "~" + std::to_string(counter[2]));
  });
  if (!deals.empty()) GRDealXMLGrid->AppendRecords("<Root>" + deals + "</Root>", true);
  // Column 1 is the deal time. The sort runs on every call, even when the push added no deal.
  GRDealXMLGrid->SortByColumn(1, true);
  if (!totals.empty()) GRHQXMLGrid->UpdateRecords("<Root>" + totals + "</Root>", "*", "");
}

void TSelfTradeForm::GRDealXMLGridFormat(const AnsiString& aFieldName, AnsiString& aVal) {
  if (aFieldName == "QUOTEDIR")
    aVal = aVal == "B" ? "买入" : "卖出";
  else if (aFieldName == "TYPE")
    aVal = BaseData().GetCaption("DEAL_TYPE", aVal, "");
  else if (aFieldName == "NET_PRICE" || aFieldName == "PRICE") {
    // Only the plain text 0 is blanked; a zero written with decimals stays as it is.
    if (Trim(aVal) == "0") aVal.clear();
  } else if (aFieldName == "BOQ_ABSTGPLACE")
    aVal = BaseData().GetCaption("ABS_PLACE", aVal, "");
}

// Stores the cell before testing it, as Popup and InfoClick later rely on HoverCol and HoverRow.
// The help cursor needs the given column, a row above 0 and a cell with text.
void TSelfTradeForm::MouseMove(TXMLGrid* grid, int column, int x, int y) {
  HoverCol = x;
  HoverRow = y;
  const bool help = x == column && y > 0 && !grid->IsEmpty() && !grid->GetCell(x, y).empty();
  grid->SetActCur(help ? Qt::WhatsThisCursor : Qt::ArrowCursor);
}
void TSelfTradeForm::GRDealXMLGridMouseMove(int x, int y) { MouseMove(GRDealXMLGrid, 6, x, y); }
void TSelfTradeForm::GRHQXMLGridMouseMove(int x, int y) { MouseMove(GRHQXMLGrid, 1, x, y); }

void TSelfTradeForm::Popup(QAction* item, TXMLGrid* grid, int column) {
  // The same test as for the help cursor, made again when the menu is asked for because the rows
  // may have changed since the mouse moved.
  item->setVisible(!grid->IsEmpty() && HoverCol == column && HoverRow > 0 &&
                   !grid->GetCell(HoverCol, HoverRow).empty());
}
void TSelfTradeForm::pmdealPopup() { Popup(MenuItem_deal, GRDealXMLGrid, 6); }
void TSelfTradeForm::pmgedealPopup() { Popup(BoqInfo, GRHQXMLGrid, 1); }

void TSelfTradeForm::InfoClick(int column) {
  // With nothing selected a bare Record element is read instead, which gives an empty code. The
  // code comes from the selected row, while the column test below uses the hovered cell.
  const AnsiString code = GetRootAttribute(SelectedRecord.empty() ? "<Record/>" : SelectedRecord, "STOCK_CODE", "");
  if (HoverCol != column) return;
  ShowSecurityInfo(http, code);
}
void TSelfTradeForm::MenuItem_dealClick() { InfoClick(6); }
void TSelfTradeForm::BoqInfoClick() { InfoClick(1); }
