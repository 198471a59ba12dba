/*
 * Keeps the day's quotes and deals as the server pushes them, shows them in six grids and feeds
 * the chart windows. Quote batches enter through MarkInfoMsg, which stores each parsed quote in
 * QuoteMap and its text in QuoteRecords before building rows; deals enter through MarkDealMsg and
 * SFDealMsg. CurbDeals and FileDeals are positions in AllDeals, so that list may only grow at its
 * end, while DealMap holds parsed deals by security for the charts. The charts send their requests
 * through PostChartMessage, and ChartMessage answers them on a later turn of the event loop.
 * FormCreate fills ProductCodes, which decides the grid a quote goes to, so it has to run before
 * the first batch.
 */
#include "frmTradeForm.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "BaseData.h"
#include "DayFiles.h"
#include "ListForm.h"
#include "Colors.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "StockString.h"
#include "Messages.h"
#include "Numbers.h"
#include "RecordText.h"
#include "SecurityInfo.h"
#include "SysServices.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmDealChartForm.h"
#include "frmKLineChartForm.h"
#include "ThreadRecvData.h"
#include "frmMiniChartForm.h"
#include "frmTrendChartForm.h"
#include "KLineMath.h"

using namespace Qt::StringLiterals;

QPointer<TTradeForm> TradeForm;

// SlotOf keeps pointers to entries of this map. Whoever clears it must also raise
// ProductCodesMade, or those pointers would be used after their entries are gone.
std::map<AnsiString, AnsiString>& ProductCodes() {
  static std::map<AnsiString, AnsiString> codes;
  return codes;
}

namespace {
const char* const kShow30 = "显示30条";

// The field name serves both as the XML element of a row and as the column's name. A column with
// shown false still carries its data and is only hidden.
struct Col {
  const char* field;
  const char* title;
  int width;
  bool number;
  bool shown;
};

// The 26 fields of a market-information record, in the order of the quote grids.
const Col kQuoteCols[] = {
    {"STOCK_CODE", "代码", 50, false, true},          {"STOCK_NAME", "简称", 60, false, true},
    {"BEST_BUY", "最优买", 47, true, true},           {"BEST_SELL", "最优卖", 47, true, true},
    {"LAST_AVG", "上日均价", 50, true, true},         {"OPEN_PRICE", "开盘价", 47, true, true},
    {"HIGH_PRICE", "最高价", 47, true, true},         {"LOW_PRICE", "最低价", 47, true, true},
    {"CURRENT_PRICE", "最新价", 47, true, true},      {"AVERAGE_PRICE", "均价", 47, true, true},
    {"DEAL_VOLUME", "成交量", 60, true, true},        {"DEAL_VOLUME_TOTAL", "成交金额", 60, true, true},
    {"TOTAL_DEAL", "成交笔数", 55, true, true},       {"OPEN_PRICE_PROFIT", "开盘价收益率", 64, true, false},
    {"LAST_AVG_RATE", "上日均价收益率", 64, true, false}, {"HIGH_PRICE_RATE", "最高价收益率", 105, true, false},
    {"LOW_PRICE_RATE", "最低价收益率", 105, true, false}, {"CURRENT_PRICE_RATE", "最新价收益率", 105, true, false},
    {"AVERAGE_PRICE_RATE", "均价收益率", 105, true, false}, {"GEN_TIME", "生成时间", 64, false, false},
    {"LAST_CLOSE", "昨收价", 64, true, false},        {"LAST_CLOSE_RATE", "昨收价收益率", 64, true, false},
    {"OPEN_TIME", "开盘时间", 64, false, false},      {"BREAK_TIME", "休盘时间", 64, false, false},
    {"RESTORE_TIME", "复盘时间", 64, false, false},   {"CLOSE_TIME", "收盘时间", 64, false, false},
};

// The 14 fields of a deal record, in the order of the each-deal grid.
const Col kDealCols[] = {
    {"TIME", "成交时间", 80, false, true},         {"STOCK_CODE", "证券代码", 80, false, true},
    {"STOCK_NAME", "证券简称", 80, false, true},   {"NET_PRICE", "净价", 80, true, true},
    {"PRICE", "全价", 80, true, true},             {"RATE", "到期收益率", 80, true, true},
    {"VOLUME", "成交量", 80, true, true},          {"TOTAL_MONEY", "成交金额", 80, true, true},
    {"TRADENO", "成交编号", 80, false, false},     {"LAST_CLOSED", "昨收价", 64, true, false},
    {"LAST_CLOSE_PROFIT", "收盘价收益率", 64, true, false}, {"INTEREST", "利率", 64, true, false},
    {"TYPE", "成交方式", 110, false, true},        {"ABSTGPLACE", "结算场所", 80, false, true},
};

// The 8 fields of a tri-party repo deal record.
const Col kSFDealCols[] = {
    {"TIME", "成交时间", 80, false, true},       {"BONDID", "证券代码", 80, false, true},
    {"STOCK_NAME", "证券简称", 80, false, true}, {"INTEREST", "回购利率", 64, true, true},
    {"DATE", "回购期限", 64, true, true},        {"TOTAL_MONEY", "结算金额", 80, true, true},
    {"TRADENO", "订单号", 64, false, false},     {"TYPE", "成交类型", 110, false, true},
};

// Record fields are matched to these names by position, so the order of a column table is the
// order of the record and must not be changed for looks.
template <size_t N>
std::vector<AnsiString> Names(const Col (&cols)[N]) {
  std::vector<AnsiString> names;
  for (const Col& c : cols) names.push_back(c.field);
  return names;
}
const std::vector<AnsiString>& QuoteNames() {
  static const std::vector<AnsiString> n = Names(kQuoteCols);
  return n;
}
const std::vector<AnsiString>& DealNames() {
  static const std::vector<AnsiString> n = Names(kDealCols);
  return n;
}
const std::vector<AnsiString>& SFDealNames() {
  static const std::vector<AnsiString> n = Names(kSFDealCols);
  return n;
}

// A column definition; key names the key column, every column centred.
AnsiString Meta(const Col* cols, size_t count, const char* key, const std::function<void(Col&, AnsiString&)>& adjust) {
  AnsiString meta = "<Meta>";
  for (size_t i = 0; i < count; ++i) {
    // A copy, so that adjust can change widths and visibility for one grid; the quote table serves
    // three grids.
    Col c = cols[i];
    AnsiString extra;
    if (adjust) adjust(c, extra);
    meta += AnsiString("<") + c.field + " Align=\"center\" Width=\"" + std::to_string(c.width) + "\"";
    if (c.number) meta += " Type=\"number\"";
    if (!c.shown) meta += " Visible=\"false\"";
    // Compared as text; two plain character pointers would compare their addresses.
    if (key && std::string_view(key) == c.field) meta += AnsiString(" PK=\"") + key + "\"";
    meta += extra + ">" + c.title + "</" + c.field + ">";
  }
  return meta + "</Meta>";
}

const char* const kSpanTitles =
    "<Meta><A StartCol=\"1\" EndCol=\"1\">证券代码</A><B StartCol=\"2\" EndCol=\"2\">证券名称</B>"
    "<C StartCol=\"3\" EndCol=\"3\">买卖方向</C><D StartCol=\"4\" EndCol=\"4\">价格</D></Meta>";

// A row of the grid with names, the fields of line taken by position, trimmed, escaped.
void AppendRow(AnsiString& out, const AnsiString& line, const std::vector<AnsiString>& names) {
  // Surplus fields are dropped, and a record with fewer fields than names yields a shorter row.
  const std::vector<AnsiString> f = rec::Fields(line, names.size());
  out += " ";
  rec::RecordWriter w(out);
  for (size_t i = 0; i < f.size() && i < names.size(); ++i) w.Field(names[i], Trim(f[i]));
  w.Close();
  out += " ";
}

// The deal record with its time "hhnnss" rewritten to "hh:nn:ss" at its first occurrence.
AnsiString RewriteTime(const AnsiString& record, size_t width) {
  // Turns "093005" into "09:30:05". A shorter time keeps its colons, "0930" becoming "09:30:", and
  // a record without a time is returned unchanged.
  const AnsiString t = mox::StockString(record, width).Item(1);
  if (t.empty()) return record;
  AnsiString r = record;
  const AnsiString shown = t.substr(0, 2) + ":" + (t.size() > 2 ? t.substr(2, 2) : "") + ":" +
                           (t.size() > 4 ? t.substr(4, 2) : "");
  r.replace(r.find(t), t.size(), shown);
  return r;
}

void StyleGrid(TXMLGrid* grid, bool quoteGrid) {
  grid->SetDefaultRowHeight(16);
  grid->SetSort(true);
  TOptionsSet& o = grid->OptionsSet();
  o.RowDataBack = 0xEBFFFB;  // red 251, green 255, blue 235
  o.SetBack(0xEBFFFB);
  o.RowSelectedBack = 0xFCE0AD;  // 173, 224, 252
  o.RowSelectedFore = clBlue;
  o.SetTitleBack(0xE2E0E0);  // 224, 224, 226
  o.RowStatFore = clYellow;
  o.RowStatBack = quoteGrid ? 0x838949 : clInfoBk;  // 73, 137, 131
}
}  // namespace

// A source that is plugged in from outside. Both the function and the map it returns may be
// absent, and MarkDealMsg tests for each.
std::function<const std::map<long long, AnsiString>*()>& TTradeForm::CancelledTrades() {
  static std::function<const std::map<long long, AnsiString>*()> source;
  return source;
}

TTradeForm::TTradeForm(QWidget* owner) : TKitForm(owner, "行情信息-价格", 1049, 405) {
  setObjectName(u"TradeForm"_s);
  btn_commit->hide();
  btn_close->hide();
  Body->setContentsMargins(0, 0, 0, 0);

  tc_market = new QTabWidget(ImagePanel1);
  tc_market->setObjectName(u"tc_market"_s);
  Body->addWidget(tc_market, 1);
  auto page = [this](const char* name, const QString& caption) {
    auto* w = new QWidget(tc_market);
    w->setObjectName(QString::fromLatin1(name));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    tc_market->addTab(w, caption);
    return l;
  };
  auto grid = [this](QVBoxLayout* into, const char* name) {
    auto* g = new TXMLGrid(into->parentWidget());
    g->setObjectName(QString::fromLatin1(name));
    into->addWidget(g, 1);
    return g;
  };
  QVBoxLayout* p1 = page("TeCustomTabSheet1", u"成交行情"_s);
  auto* TeGroupBox1 = new TbsSkinGroupBox(p1->parentWidget(), "TeGroupBox1");
  TeGroupBox1->setFixedHeight(50);
  auto* g1 = new QHBoxLayout(TeGroupBox1);
  auto* TeScrollingLabel1 = new TLabel(TeGroupBox1, "TeScrollingLabel1");
  TeScrollingLabel1->SetCaption("证券代码：");
  BONDID = new TbsSkinComboBox(TeGroupBox1, "BONDID");
  BONDID->setMinimumWidth(200);
  g1->addWidget(TeScrollingLabel1);
  g1->addWidget(BONDID);
  g1->addStretch(1);
  p1->addWidget(TeGroupBox1);
  HQXMLGrid = grid(p1, "HQXMLGrid");
  DealXMLGrid = grid(page("TeCustomTabSheet2", u"逐笔成交"_s), "DealXMLGrid");
  CurbXMLGrid = grid(page("bsSkinTabSheet1", u"协议交易"_s), "CurbXMLGrid");
  HQHGXMLGrid = grid(page("bskntbsht1", u"协议回购行情"_s), "HQHGXMLGrid");
  SFHGXMLGrid = grid(page("bsSkinTabSheet2", u"三方回购行情"_s), "SFHGXMLGrid");
  SFDealXMLGrid = grid(page("bsSkinTabSheet3", u"三方回购逐笔"_s), "SFDealXMLGrid");

  // Column definitions.
  const size_t nq = std::size(kQuoteCols);
  auto blue = [](Col&, AnsiString& extra) { extra = " Color=\"clBlue\""; };
  HQXMLGrid->SetMeta(Meta(kQuoteCols, nq, "STOCK_CODE", blue));
  auto repo = [](Col& c, AnsiString& extra) {
    const AnsiString f = c.field;
    if (f == "BEST_BUY" || f == "BEST_SELL" || f == "DEAL_VOLUME") c.shown = false;
    if (c.shown && f != "STOCK_CODE" && f != "STOCK_NAME") c.width = 60;
    extra = " Color=\"clBlue\"";
  };
  HQHGXMLGrid->SetMeta(Meta(kQuoteCols, nq, "STOCK_CODE", repo));
  SFHGXMLGrid->SetMeta(Meta(kQuoteCols, nq, "STOCK_CODE", repo));
  DealXMLGrid->SetMeta(Meta(kDealCols, std::size(kDealCols), "TRADENO", {}));
  auto curb = [](Col& c, AnsiString&) {
    if (AnsiString(c.field) == "TYPE") c.shown = false;
  };
  // Thirteen of the fourteen deal columns: ABSTGPLACE, the last one, is left out, so it has to
  // stay last in the table.
  CurbXMLGrid->SetMeta(Meta(kDealCols, 13, "TRADENO", curb));
  auto sfBlue = [](Col& c, AnsiString& extra) {
    const AnsiString f = c.field;
    if (f == "INTEREST" || f == "DATE") extra = " Color=\"clBlue\"";
  };
  SFDealXMLGrid->SetMeta(Meta(kSFDealCols, std::size(kSFDealCols), "TRADENO", sfBlue));
  // The key and the sort column come from the definitions.
  for (TXMLGrid* g : {HQXMLGrid, HQHGXMLGrid, SFHGXMLGrid, DealXMLGrid, CurbXMLGrid, SFDealXMLGrid}) g->Loaded();
  for (TXMLGrid* g : {HQXMLGrid, HQHGXMLGrid, SFHGXMLGrid}) StyleGrid(g, true);
  for (TXMLGrid* g : {DealXMLGrid, CurbXMLGrid, SFDealXMLGrid}) {
    StyleGrid(g, false);
    g->SetNewMeta(std::vector<AnsiString>{kSpanTitles});
  }

  // Formats, selection and the pointer.
  auto quoteFormat = [this](TXMLGrid*, const AnsiString& f, AnsiString& v) { QuoteGridFormat(f, v); };
  for (TXMLGrid* g : {HQXMLGrid, HQHGXMLGrid, SFHGXMLGrid}) g->OnFormat = quoteFormat;
  DealXMLGrid->OnFormat = [this](TXMLGrid*, const AnsiString& f, AnsiString& v) { DealXMLGridFormat(f, v); };
  SFDealXMLGrid->OnFormat = [this](TXMLGrid*, const AnsiString& f, AnsiString& v) { SFDealXMLGridFormat(f, v); };
  HQXMLGrid->OnRowSelect = [this](TXMLGrid* g, int, int, const AnsiString& r) { QuoteGridRowSelect(g, HQRecord, r); };
  HQHGXMLGrid->OnRowSelect = [this](TXMLGrid* g, int, int, const AnsiString& r) { QuoteGridRowSelect(g, HGRecord, r); };
  SFHGXMLGrid->OnRowSelect = [this](TXMLGrid* g, int, int, const AnsiString& r) { QuoteGridRowSelect(g, SFRecord, r); };
  DealXMLGrid->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& r) { DealRecord = r; };
  CurbXMLGrid->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& r) { DealRecord = r; };
  SFDealXMLGrid->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& r) { SFDealRecord = r; };
  for (TXMLGrid* g : {HQXMLGrid, DealXMLGrid, CurbXMLGrid, HQHGXMLGrid, SFHGXMLGrid, SFDealXMLGrid})
    g->OnMouseMove = [this](TXMLGrid* s, Qt::MouseButton, Qt::KeyboardModifiers, int col, int row) {
      GridMouseMove(s, col, row);
    };
  // Sends a made-up F5 through FormShortCut, so the double click and the key share one path.
  HQXMLGrid->OnDblClick = [this](TXMLGrid*, int, int, const AnsiString&) {
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    bool handled = false;
    FormShortCut(&f5, handled);
  };

  // The pop-up menus and their "证券信息" items.
  auto menu = [this](const char* name) {
    auto* m = new QMenu(this);
    m->setObjectName(QString::fromLatin1(name));
    return m;
  };
  auto item = [](QMenu* m, const char* name, const QString& caption) {
    QAction* a = m->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };
  pm_dealinfo = menu("pm_dealinfo");
  BoqInfo = item(pm_dealinfo, "BoqInfo", u"证券信息"_s);
  ShowType = item(pm_dealinfo, "ShowType", u"按收益率显示"_s);
  pm_eachdeal = menu("pm_eachdeal");
  BoqInfo_eachdeal = item(pm_eachdeal, "BoqInfo_eachdeal", u"证券信息"_s);
  pm_curbdeal = menu("pm_curbdeal");
  BoqInfo_curbdeal = item(pm_curbdeal, "BoqInfo_curbdeal", u"证券信息"_s);
  pm_hghq = menu("pm_hghq");
  menustockinfo = item(pm_hghq, "menustockinfo", u"证券信息"_s);
  pm_sfhg = menu("pm_sfhg");
  Menusfstock = item(pm_sfhg, "Menusfstock", u"证券信息"_s);
  // Hidden at first; the handler that opens a menu decides anew each time whether the cell under
  // the pointer offers the item.
  for (QAction* a : {BoqInfo, BoqInfo_eachdeal, BoqInfo_curbdeal, menustockinfo, Menusfstock}) a->setVisible(false);
  connect(ShowType, &QAction::triggered, this, [this] { Guard(this, [this] { ShowTypeClick(); }); });
  struct Pop {
    TXMLGrid* grid;
    QMenu* menu;
    QAction* item;
  };
  // The tri-party deal grid carries the each-deal grid's menu, whose item then follows the
  // tri-party grid's own pointer and selection: the menu remembers the grid it opened over.
  const Pop pops[] = {{HQXMLGrid, pm_dealinfo, BoqInfo},     {DealXMLGrid, pm_eachdeal, BoqInfo_eachdeal},
                      {CurbXMLGrid, pm_curbdeal, BoqInfo_curbdeal}, {HQHGXMLGrid, pm_hghq, menustockinfo},
                      {SFHGXMLGrid, pm_sfhg, Menusfstock},   {SFDealXMLGrid, pm_eachdeal, BoqInfo_eachdeal}};
  for (const Pop& p : pops) {
    p.grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The entry is captured by value because the pops array ends with the constructor while the
    // handler lives on.
    connect(p.grid, &QWidget::customContextMenuRequested, this, [this, p](const QPoint& at) {
      Guard(this, [&] {
        // The pointer stands where the button was pressed: that cell is the one under it, also
        // when no move reached this grid before (a tab changed under a still pointer, rows
        // scrolled or reloaded beneath it).
        const QPoint cell = p.grid->CellAt(at.x(), at.y());
        GridMouseMove(p.grid, cell.x(), cell.y());
        p.item->setVisible(SecurityInfoOffered(p.grid));
        p.menu->setProperty("grid", QVariant::fromValue<QObject*>(p.grid));
        // A menu without a visible item is not shown: it would be an empty pop-up that takes
        // the next click.
        bool anyShown = false;
        for (QAction* a : p.menu->actions()) anyShown = anyShown || a->isVisible();
        if (anyShown) p.menu->popup(p.grid->mapToGlobal(at));
      });
    });
  }
  for (QAction* a : {BoqInfo, BoqInfo_eachdeal, BoqInfo_curbdeal, menustockinfo, Menusfstock}) {
    // QMenu::addAction makes the menu the action's parent, which is how the click finds the menu
    // and, through its "grid" property, the grid it was opened over.
    QMenu* m = qobject_cast<QMenu*>(a->parent());
    connect(a, &QAction::triggered, this, [this, m] {
      Guard(this, [&] {
        if (auto* g = qobject_cast<TXMLGrid*>(m->property("grid").value<QObject*>())) SecurityInfoClick(g);
      });
    });
  }
  BONDID->OnChange = [this](QObject*) { Guard(this, [this] { BONDIDChange(); }); };

  TradeForm = this;
  FormCreate();
  tc_market->setCurrentIndex(0);
}

TTradeForm::~TTradeForm() {
  DealMap.clear();
  QuoteMap.clear();
}

void TTradeForm::closeEvent(QCloseEvent* e) {
  // Resident: closing only hides it.
  e->ignore();
  hide();
}

void TTradeForm::FormCreate() {
  ProductCodes().clear();
  // Clearing the map has just invalidated the product pointers held in the slots; the raised count
  // tells SlotOf to rebuild them.
  ++ProductCodesMade();
  BondNames.clear();
  BONDID->Items.Clear();
  BONDID->Items.Add(kShow30);
  mox::ForEachRecord(InitData.BondList(), TInitData::kBondListWidth, [&](mox::StockString& r) {
    const AnsiString code = Trim(r.Item(1)), name = Trim(r.Item(2));
    const AnsiString product = Trim(r.Item(3)), status = Trim(r.Item(5));
    ProductCodes()[code] = product;
    // Keyed by the field as it stands in the record, while ProductCodes uses the trimmed code. A
    // look-up has to use the matching form.
    BondNames[r.Item(1)] = name;
    // Securities with status "D" and six product codes are kept out of the selection list, but
    // their product and name are already stored above, so their quotes are still sorted into the
    // right grid.
    if (status != "D" && product != "05" && product != "10" && product != "11" && product != "12" &&
        product != "23" && product != "24")
      BONDID->Items.Add(code + "  " + name);
  });
  // Signals are held back so that choosing the first entry during set-up does not pass for a
  // choice by the user.
  BONDID->blockSignals(true);
  BONDID->SetItemIndex(0);
  BONDID->blockSignals(false);
  // The day's securities, participants and traders: the names the windows' lists show, their
  // glyphs made ready while the terminal is idle after the login.
  TXMLGrid::PrepareTexts(InitData.BondList() + "^" + InitData.DealerList() + "^" + InitData.TraderList());
}

int32_t TTradeForm::ServerDay() { return market::DateToYyyymmdd(ServerDate); }

// An empty result stands for the default set, both for no selection and for the first entry. The
// other entries are written as code, two blanks and name, so their first six characters are the
// code.
AnsiString TTradeForm::Filter() const {
  if (BONDID->ItemIndex() < 0) return "";
  const AnsiString text = BONDID->Text();
  if (text == kShow30) return "";
  return text.substr(0, 6);
}

// For rows rebuilt from stored text. MarkInfoMsg already holds the cut fields and calls
// AppendQuoteRow directly, which saves cutting them twice.
AnsiString TTradeForm::QuoteRow(const AnsiString& record) const {
  std::vector<size_t> cuts;
  std::vector<std::string_view> fields;
  market::CutQuote(record, cuts, fields);
  AnsiString row;
  AppendQuoteRow(row, fields.data(), fields.size());
  return row;
}

void TTradeForm::AppendQuoteRow(AnsiString& out, const std::string_view* f, size_t count) const {
  const std::vector<AnsiString>& names = QuoteNames();
  out += ' ';
  rec::RecordWriter w(out);
  for (size_t i = 0; i < count && i < names.size(); ++i) {
    // In the yield view the price columns keep their names and take their values from the yield
    // fields: LAST_AVG (4) reads field 14, OPEN_PRICE (5) reads 13, and 6 to 9 read 15 to 18, so
    // CURRENT_PRICE (8) shows CURRENT_PRICE_RATE (17).
    size_t j = i;
    if (ShowYield) {
      if (i == 4) j = 14;
      else if (i == 5) j = 13;
      else if (i >= 6 && i <= 9) j = i + 9;
    }
    // A record too short to hold the field gives an empty cell instead of a read past its end.
    w.Field(names[i], j < count ? rec::TrimBlanks(f[j]) : std::string_view());
  }
  w.Close();
  out += ' ';
}

// Stores the parsed quote and informs the K-line chart, but leaves QuoteRecords and the grids
// alone; a record that cannot be parsed changes nothing.
bool TTradeForm::UpdateQuote(const AnsiString& record) {
  TStockQuote q;
  if (!market::ParseQuote(record, q)) return false;
  KeepQuote(q);
  return true;
}

// Counts how often ProductCodes has been refilled. SlotOf compares it with the count it last saw
// to find out whether its pointers are still good.
size_t& ProductCodesMade() {
  static size_t made = 0;
  return made;
}

// Gathers the map look-ups for one security into a slot of pointers, so that a repeated batch
// costs hardly any searching. This relies on map entries staying in place while others are added.
TTradeForm::QuoteSlot& TTradeForm::SlotOf(const AnsiString& code, const char* quoteCode, size_t place) {
  // More slots than entries means that one of the maps was emptied meanwhile, and a new product
  // count means that ProductCodes was refilled. In both cases the slots and the order that points
  // to them go together.
  if (quoteSlots_.size() > QuoteMap.size() || quoteSlots_.size() > QuoteRecords.size() ||
      slotsProducts_ != ProductCodesMade()) {
    quoteSlots_.clear();
    batchOrder_.clear();
    slotsProducts_ = ProductCodesMade();
  }
  // A batch names its securities in the order the last one did: the slot at the same place is
  // the one, found without a look-up.
  if (place < batchOrder_.size() && batchOrder_[place].first == code) return *batchOrder_[place].second;
  auto [at, made] = quoteSlots_.try_emplace(code);
  QuoteSlot& slot = at->second;
  // A code longer than the one kept in the quote gets no quote pointer, and KeepQuote then looks
  // the entry up by the shorter code. An unknown security gets an empty product code, which sends
  // it to the general grid.
  if (made) {
    // The quote is kept under its code's first 6 bytes, the record under the whole code.
    slot.quote = code == quoteCode ? &QuoteMap[code] : nullptr;
    slot.record = &QuoteRecords[code];
    slot.product = &ProductCodes()[code];
  }
  // Learns the order for the next batch: a place that held another security is overwritten, and
  // the place right after the end is appended.
  if (place < batchOrder_.size()) batchOrder_[place] = {code, &slot};
  else if (place == batchOrder_.size()) batchOrder_.emplace_back(code, &slot);
  return slot;
}

// The remembered answer stands as long as DefaultCodes keeps its size, which is enough only
// because codes are added and not exchanged. When the first batch adds one, slots asked afterwards
// look again.
bool TTradeForm::ShownByDefault(const AnsiString& code, QuoteSlot& slot) {
  if (slot.defaultsSeen != DefaultCodes.size()) {
    slot.shown = DefaultCodes.count(code) != 0;
    slot.defaultsSeen = DefaultCodes.size();
  }
  return slot.shown;
}

// A null at means that the entry is found by the quote's own code. The K-line chart is told about
// each quote, whatever the security, and sorts out by itself those it does not show.
void TTradeForm::KeepQuote(const TStockQuote& q, TStockQuote* at) {
  (at ? *at : QuoteMap[std::string(q.Code)]) = q;
  if (KLineChartForm) Guard(KLineChartForm, [&] { KLineChartForm->UpdateToday(q); });
}

void TTradeForm::MarkInfoMsg(const AnsiString& text) {
  // An empty batch brings no quotes and at most refreshes the day file.
  if (text.empty()) {
    if (WritesDayFiles()) WriteQuoteDayFile(true);
    return;
  }
  const AnsiString filter = Filter();
  AnsiString general, repo, triParty;
  int taken = 0;
  // Each record is cut once, in place; its quote, its code and its row are read from the pieces.
  std::vector<size_t> cuts;
  std::vector<std::string_view> fields;
  market::QuoteTimes times;
  AnsiString code;
  size_t place = 0;
  rec::ForEachLine(text, market::kQuoteWidth, [&](std::string_view record) {
    // A record that cannot be read is left out; the rest of the batch is shown. An empty
    // piece (a trailing "^") is nothing.
    if (record.empty()) return;
    market::CutQuote(record, cuts, fields);
    TStockQuote q;
    // The record is dropped before SlotOf is called, so it takes no place in the batch order and
    // the records after it keep theirs.
    if (!market::ParseQuote(fields.data(), fields.size(), q, &times)) {
      ++SkippedRecords;
      WriteLogLine("行情记录无法解析，已跳过：" + AnsiString(record.substr(0, 200)));
      return;
    }
    code.assign(fields[0]);
    QuoteSlot& slot = SlotOf(code, q.Code, place++);
    KeepQuote(q, slot.quote);
    slot.record->assign(record);
    const AnsiString& product = *slot.product;
    AnsiString* rows = nullptr;
    // Products "05" and "10" go to their own grids whatever is selected in BONDID; the filter
    // applies only to the general grid.
    if (product == "05") {
      rows = &repo;
    } else if (product == "10") {
      rows = &triParty;
    } else if (filter.empty()) {
      // Without a filter the first batch chooses the default set itself: its first thirty
      // securities outside the two repo products enter DefaultCodes. Later batches show only
      // those, so the grid does not grow with the market.
      if (FirstBatch) {
        // A security the batch names again (a later record of the same one) is the row taken
        // already: it takes no second place among the thirty.
        if (ShownByDefault(code, slot)) {
          rows = &general;
        } else if (taken < 30) {
          rows = &general;
          DefaultCodes[code] = code;
          ++taken;
        }
      } else if (ShownByDefault(code, slot)) {
        rows = &general;
      }
    } else if (code == filter) {
      rows = &general;
    }
    if (rows) AppendQuoteRow(*rows, fields.data(), fields.size());
  });
  HQXMLGrid->UpdateRecords("<Root>" + general + "</Root>", "*", "");
  FirstBatch = false;
  SFHGXMLGrid->UpdateRecords("<Root>" + triParty + "</Root>", "*", "");
  HQHGXMLGrid->UpdateRecords("<Root>" + repo + "</Root>", "*", "");
  if (WritesDayFiles()) WriteQuoteDayFile(false);
}

bool TTradeForm::WritesDayFiles() { return LoggedTraderType() == "I"; }

void TTradeForm::WriteQuoteDayFile(bool emptyBatch) {
  const AnsiString path = dayfile::FilePath(DataFolder, "ZQ_CJHQ", ServerDate);
  if (path.empty()) return;  // no server date yet
  std::vector<AnsiString> lines;
  // If the file cannot be read, an empty batch goes on to the other branch and writes the file
  // whole from QuoteRecords.
  if (emptyBatch && dayfile::ReadLines(path, lines)) {
    // Only the header's clock changes; a file without lines stays as it is.
    if (lines.empty()) return;
    lines[0] = ServerDateTime + "|" + std::to_string(dayfile::HeaderCount(lines[0]));
  } else {
    const int count = dayfile::BuildQuoteFileLines(QuoteRecords, BondNames, lines);
    lines.insert(lines.begin(), ServerDateTime + "|" + std::to_string(count));
  }
  dayfile::WriteLines(path, lines);
}

void TTradeForm::WriteDealDayFile() {
  const AnsiString path = dayfile::FilePath(DataFolder, "ZQ_CJMX", ServerDate);
  if (path.empty()) return;
  std::vector<AnsiString> lines;
  int written = 0;
  if (dayfile::ReadLines(path, lines) && !lines.empty()) {
    // The header carries the number of deal lines after its "|". It is taken off here and written
    // again with the new count, so that lines holds deals only.
    written = dayfile::HeaderCount(lines[0]);
    lines.erase(lines.begin());
  }
  // The file holds the first `written` deals that make a line; the others follow them.
  const AnsiString date = std::to_string(market::DateToYyyymmdd(ServerDate));
  int lineMaking = 0;
  bool added = false;
  for (const uint32_t at : FileDeals) {
    const AnsiString& record = AllDeals[at];
    const AnsiString code = mox::StockString(record, market::kDealWidth).Item(2);
    const AnsiString product = ProductCodes()[dayfile::Pad(Trim(code), 6)];
    if (!dayfile::DealMakesLine(record, product)) continue;
    // With 3 deals written, the counter skips numbers 0, 1 and 2 and the fourth line-making deal
    // is the first one appended. This depends on FileDeals keeping its order between calls.
    if (lineMaking++ < written) continue;
    lines.push_back(dayfile::DealLine(record, date, product, BondNames));
    added = true;
  }
  // Without a new line the file, its clock included, stays untouched.
  if (!added) return;
  // The size is taken before the header goes in, so it counts the deals alone.
  lines.insert(lines.begin(), ServerDateTime + "|" + std::to_string(lines.size()));
  dayfile::WriteLines(path, lines);
}

// Deals are appended in order of arrival under the code exactly as the record spells it; the
// charts find them by that same spelling.
bool TTradeForm::AddDeal(const AnsiString& record) {
  TStockDeal d;
  if (!market::ParseDeal(record, ServerDay(), d)) return false;
  DealMap[std::string(mox::StockString(record, market::kDealWidth).Item(2))].push_back(d);
  return true;
}

void TTradeForm::MarkDealMsg(const AnsiString& text) {
  if (text.empty()) return;
  const size_t curbBefore = CurbDeals.size();
  rec::ForEachLine(text, market::kDealWidth, [&](std::string_view line) {
    const AnsiString pushed(line);
    if (pushed.empty()) return;
    const AnsiString record = RewriteTime(pushed, market::kDealWidth);
    TStockDeal check;
    // Parsed with day 0 only to see whether the record is readable. AddDeal parses it again with
    // the server's day when the charts need it.
    if (!market::ParseDeal(record, 0, check)) {
      ++SkippedRecords;
      WriteLogLine("成交记录无法解析，已跳过：" + pushed.substr(0, 200));
      return;
    }
    mox::StockString fields(record, market::kDealWidth);
    const AnsiString number = Trim(fields.Item(9));
    // A trade number seen before marks a repeated push, which is dropped before it reaches any
    // list. Deals without a number cannot be told apart and are all taken.
    if (!number.empty() && !DealNumbers.insert(number).second) return;
    const AnsiString type = fields.Item(13);
    const uint32_t at = static_cast<uint32_t>(AllDeals.size());
    // Positions and not pointers, since AllDeals may move its records when it grows. The position
    // is the size before the record is appended.
    if (type == "4") CurbDeals.push_back(at);
    if (ProductCodes()[fields.Item(2)] != "06") FileDeals.push_back(at);
    AllDeals.push_back(record);
    // Type "4", the agreement trade, is missing here, so it appears in the grids but does not
    // enter the charts' prices and volumes.
    if (type == "1" || type == "2" || type == "3" || type == "5" || type == "6") AddDeal(record);
  });
  const std::vector<AnsiString>& names = DealNames();
  // The agreement-trade grid holds every agreement trade, newest first before the sort by time:
  // the new ones go before those it holds, so that it shows what a reload of the whole list
  // would, from its top.
  AnsiString curb = "<Root>";
  // Runs backwards over the new ones only: with 5 before and 8 now, entries 7, 6 and 5 are
  // written, newest first.
  for (size_t i = CurbDeals.size(); i > curbBefore; --i) AppendRow(curb, AllDeals[CurbDeals[i - 1]], names);
  CurbXMLGrid->PrependRecords(curb + "</Root>");
  CurbXMLGrid->SortByColumn(1, true);
  CurbXMLGrid->SetTopRow(CurbXMLGrid->FirstDataRow);

  const std::map<long long, AnsiString>* cancelled = CancelledTrades() ? CancelledTrades()() : nullptr;
  AnsiString each = "<Root>";
  int rows = 0;
  for (auto it = AllDeals.rbegin(); it != AllDeals.rend() && rows < 100; ++it) {
    if (cancelled) {
      const long long no = StrToIntDef(Trim(mox::StockString(*it, market::kDealWidth).Item(9)), 0);
      auto c = cancelled->find(no);
      // Skipped before rows is counted, so cancelled trades do not use up the hundred places and
      // older deals move up instead.
      if (c != cancelled->end() && !c->second.empty() && c->second != "0") continue;
    }
    AppendRow(each, *it, names);
    ++rows;
  }
  // The open charts follow the new deals.
  if (TrendChartForm) FeedTrendChart(TrendChartForm->Code, 1);
  // Only when the pop-up shows today; otherwise a new deal would replace the earlier day the user
  // is looking at.
  if (MiniChartForm && MiniChartForm->DayText() == ServerDate) FeedTrendChart(MiniChartForm->Code, 0);
  // Called without restore, so a minimised chart gets the new deals but stays minimised.
  if (DealChartForm && DealChartForm->isVisible()) OpenDealChart(DealChartForm->Code, false);
  DealXMLGrid->Clear();
  DealXMLGrid->LoadXml(each + "</Root>");
  DealXMLGrid->SortByColumn(1, true);
  if (WritesDayFiles()) WriteDealDayFile();
}

void TTradeForm::SFDealMsg(const AnsiString& text) {
  if (text.empty()) return;
  // An empty or "0" record keeps its text, so that it is passed over below.
  rec::ForEachLine(text, market::kSFDealWidth, [&](std::string_view line) {
    const AnsiString r(line);
    SFDeals.push_back(r.empty() || r == "0" ? r : RewriteTime(r, market::kSFDealWidth));
  });
  AnsiString rowsText = "<Root>";
  int rows = 0;
  for (auto it = SFDeals.rbegin(); it != SFDeals.rend() && rows < 100; ++it) {
    // Passed over without being counted, so up to a hundred real deals are shown.
    if (it->empty() || *it == "0") continue;
    AppendRow(rowsText, *it, SFDealNames());
    ++rows;
  }
  SFDealXMLGrid->Clear();
  SFDealXMLGrid->LoadXml(rowsText + "</Root>");
  SFDealXMLGrid->SortByColumn(1, true);
}

void TTradeForm::BONDIDChange() {
  const AnsiString filter = Filter();
  AnsiString rows = "<Root>";
  // Rebuilds the grid from the stored records, so a new selection shows at once without waiting
  // for a batch. Products "05" and "10" do not turn up here: BONDID does not list them, and
  // DefaultCodes is filled only in the general branch.
  for (const auto& [code, record] : QuoteRecords) {
    if ((filter.empty() && DefaultCodes.count(code)) || (!filter.empty() && code == filter)) rows += QuoteRow(record);
  }
  HQXMLGrid->Clear();
  HQXMLGrid->AppendRecords(rows + "</Root>", true);
  HQXMLGrid->SortByColumn(1, false);
}

void TTradeForm::ShowTypeClick() {
  // The menu text names the view a click would switch to, so it also tells which view is on now.
  if (ShowType->text() == u"按收益率显示"_s) {
    ShowType->setText(u"按价格显示"_s);
    SetCaption("行情信息-收益率");
    ShowYield = true;
  } else {
    ShowType->setText(u"按收益率显示"_s);
    SetCaption("行情信息-价格");
    ShowYield = false;
  }
  AnsiString all;
  // Replays the stored records as one batch, which redraws all three quote grids in the new view.
  // They are gathered into a text of their own first, because MarkInfoMsg writes to the same
  // records.
  for (const auto& [code, record] : QuoteRecords) all += record + "^";
  if (!all.empty()) {
    all.pop_back();
    MarkInfoMsg(all);
  }
}

void TTradeForm::QuoteGridRowSelect(TXMLGrid*, AnsiString& remembered, const AnsiString& record) {
  remembered = record;
  const AnsiString code = GetRootAttribute(record, "STOCK_CODE", "");
  // The security that F5 and F6 open. The last selection in any of the three quote grids wins,
  // while each grid's record is also remembered separately for the security information.
  SelectedCode = code;
  if (TrendChartForm && !code.empty()) {
    TrendChartForm->Code = code;
    TrendChartForm->StockName = GetRootAttribute(record, "STOCK_NAME", "");
    FeedTrendChart(code, 1);
  }
}

void TTradeForm::QuoteGridFormat(const AnsiString& field, AnsiString& value) {
  if (field == "STOCK_CODE" || field == "STOCK_NAME" || field == "GEN_TIME" || field == "OPEN_TIME" ||
      field == "BREAK_TIME" || field == "RESTORE_TIME" || field == "CLOSE_TIME")
    return;
  AnsiString v;
  for (char c : value)
    if (c != ' ') v += c;
  // A zero counts as no value: "0.000" shows as "-", while " 12.50" loses its blank and stays
  // "12.50".
  if (v.empty() || market::DecimalPrefix(v) == 0) {
    value = "-";
    return;
  }
  // A text that is no number at all shows "-" as well.
  const char* p = v.data();
  if (*p == '+' || *p == '-') ++p;
  if (!(*p >= '0' && *p <= '9') && *p != '.') {
    value = "-";
    return;
  }
  value = v;
}

void TTradeForm::DealXMLGridFormat(const AnsiString& field, AnsiString& value) {
  if (field == "TYPE") value = BaseData().GetCaption("ZBCJ_TYPE", value, "");
  else if (field == "ABSTGPLACE") value = BaseData().GetCaption("ABS_PLACE", value, "");
}

void TTradeForm::SFDealXMLGridFormat(const AnsiString& field, AnsiString& value) {
  if (field == "TYPE") value = BaseData().GetCaption("SFHG_TRADE_TYPE", value, "");
}

int TTradeForm::ShortNameColumn(TXMLGrid* grid) const {
  // Columns are counted from 1 here. Deal rows begin with time and code, so the name is third;
  // quote rows begin with the code, so it is second.
  return grid == DealXMLGrid || grid == CurbXMLGrid || grid == SFDealXMLGrid ? 3 : 2;
}

void TTradeForm::GridMouseMove(TXMLGrid* grid, int col, int row) {
  // One pair of fields for all grids, which is why the menu handler sets it again for its own grid
  // before asking whether the item is offered.
  MouseCol = col;
  MouseRow = row;
  const bool help = col == ShortNameColumn(grid) && row > 0 && !grid->GetCell(col, row).empty();
  grid->setCursor(help ? Qt::WhatsThisCursor : Qt::ArrowCursor);
}

bool TTradeForm::SecurityInfoOffered(TXMLGrid* grid) const {
  if (grid->IsEmpty()) return false;
  return MouseCol == ShortNameColumn(grid) && MouseRow > 0 && !grid->GetCell(MouseCol, MouseRow).empty();
}

const AnsiString& TTradeForm::RememberedRecord(TXMLGrid* grid) const {
  if (grid == HQXMLGrid) return HQRecord;
  if (grid == HQHGXMLGrid) return HGRecord;
  if (grid == SFHGXMLGrid) return SFRecord;
  if (grid == SFDealXMLGrid) return SFDealRecord;
  // The each-deal and agreement-trade grids share one record, the last one selected in either of
  // them.
  return DealRecord;
}

void TTradeForm::SecurityInfoClick(TXMLGrid* grid) {
  // The tri-party deals name their security in BONDID.
  const AnsiString code = GetRootAttribute(RememberedRecord(grid), grid == SFDealXMLGrid ? "BONDID" : "STOCK_CODE", "");
  // Asked again at the click, because the pointer may have moved to another column since the menu
  // opened.
  if (MouseCol != ShortNameColumn(grid)) return;
  ShowSecurityInfo(http, code);
}

void TTradeForm::FormShortCut(QKeyEvent* Msg, bool& Handled) {
  if (Msg->key() == Qt::Key_F5 && !(Msg->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier))) {
    Handled = true;
    OpenDealChart(SelectedCode, true);
    return;
  }
  // F6: the K-line chart of the selected security.
  if (Msg->key() == Qt::Key_F6 && !(Msg->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier))) {
    Handled = true;
    Guard(this, [this] { OpenKLineChart(SelectedCode); });
    return;
  }
  TKitForm::FormShortCut(Msg, Handled);
}

void TTradeForm::keyPressEvent(QKeyEvent* e) {
  bool handled = false;
  // Only these two keys are offered to FormShortCut from here; the others go to the base class.
  if (e->key() == Qt::Key_F5 || e->key() == Qt::Key_F6) FormShortCut(e, handled);
  if (!handled) TKitForm::keyPressEvent(e);
}

void TTradeForm::OpenMenuChart(bool kline) {
  // Tries the selected security, then the first row of the quote grid, then the first code in
  // QuoteMap. The message appears only when no quote has arrived at all.
  AnsiString code = SelectedCode;
  if (!QuoteMap.count(code) && !HQXMLGrid->IsEmpty())
    code = Trim(HQXMLGrid->GetCell(HQXMLGrid->GridColumnOf(1), HQXMLGrid->FirstDataRow));  // STOCK_CODE
  if (!QuoteMap.count(code) && !QuoteMap.empty()) code = QuoteMap.begin()->first;
  if (!QuoteMap.count(code)) return ShowInfoOwned(this, "暂无证券行情，无法显示图表。");
  if (kline)
    OpenKLineChart(code);
  else
    OpenDealChart(code, true);
}

void TTradeForm::OpenDealChart(const AnsiString& code, bool restore) {
  auto q = QuoteMap.find(code);
  // Without a quote there is nothing to show, so no window is created and an open one stays as it
  // is.
  if (q == QuoteMap.end()) return;
  if (!DealChartForm) new TDealChartForm(this);
  DealChartForm->show();
  if (restore && DealChartForm->isMinimized()) DealChartForm->showNormal();
  // An empty list that outlives the call, passed for a security that has not dealt today.
  static const std::vector<TStockDeal> kNone;
  auto d = DealMap.find(code);
  DealChartForm->ShowSecurity(q->second, d == DealMap.end() ? kNone : d->second, false);
}

std::map<std::string, TStockQuote>::iterator TTradeForm::StepQuote(const AnsiString& code, bool next) {
  auto at = QuoteMap.find(code);
  if (at == QuoteMap.end()) return at;
  // Steps in code order and wraps round: with codes A, B and C, next from C is A and previous from
  // A is C. A code without a quote returns end(), which the callers test.
  if (next) {
    if (++at == QuoteMap.end()) at = QuoteMap.begin();
  } else {
    if (at == QuoteMap.begin()) at = QuoteMap.end();
    --at;
  }
  return at;
}

void TTradeForm::StepDealChartSecurity(bool next) {
  if (!DealChartForm) return;
  auto at = StepQuote(DealChartForm->Code, next);
  if (at == QuoteMap.end()) return;
  static const std::vector<TStockDeal> kNone;
  auto d = DealMap.find(at->first);
  // A step to another security passes true, so the older days are loaded again; a mere refresh in
  // OpenDealChart passes false.
  DealChartForm->ShowSecurity(at->second, d == DealMap.end() ? kNone : d->second, true);
}

void TTradeForm::OpenKLineChart(const AnsiString& code, bool forceToday) {
  auto q = QuoteMap.find(code);
  if (q == QuoteMap.end()) return;
  if (!KLineChartForm) new TKLineChartForm(this);
  KLineChartForm->show();
  KLineChartForm->raise();
  // The days downloaded for it before, then today when it dealt today (or when stepped to); the
  // fresh download follows.
  std::vector<TStockHistory> days;
  if (auto k = KLineDays.find(std::string(code)); k != KLineDays.end()) days = k->second;
  // A download that already ends on today has today's candle replaced, not a second one added.
  if (forceToday || q->second.DealCount > 0) kline::ApplyToday(days, market::TodayRecord(q->second, ServerDay()));
  KLineChartForm->ShowHistory(q->second, days);
  // Started on each opening, even when kept days are already on view; KLineDownloadDone then
  // replaces them with the fresh ones.
  auto* thread = new TThreadRecvData(q->second);
  thread->SetOnTerminate(KLineChartForm, [this](TThreadRecvData* t) { KLineDownloadDone(t); });
  thread->Resume();
}

void TTradeForm::KLineDownloadDone(TThreadRecvData* t) {
  if (!KLineChartForm || !t->Finished || t->Intraday) return;
  // Kept for its security: the chart shows it when it comes back to it.
  const std::string code(t->Quote.Code);
  KLineDays[code] = t->Days;
  // The user may have stepped on or hidden the chart while the download ran. The days are kept for
  // later, but the picture is not replaced with another security's.
  if (!KLineChartForm->isVisible() || KLineChartForm->Code != AnsiString(code)) return;
  // A copy, so that today's candle, which changes with each quote, does not end up in the kept
  // download.
  std::vector<TStockHistory> days = t->Days;
  // The quote is looked up again because newer ones may have arrived since the thread was started
  // with its own copy.
  auto latest = QuoteMap.find(code);
  if (latest != QuoteMap.end() && latest->second.DealCount > 0)
    kline::ApplyToday(days, market::TodayRecord(latest->second, ServerDay()));
  if (KLineChartForm->isMinimized()) KLineChartForm->showNormal();
  Guard(KLineChartForm, [&] { KLineChartForm->ShowHistory(latest != QuoteMap.end() ? latest->second : t->Quote, days); });
}

void TTradeForm::StepKLineSecurity(bool next) {
  if (!KLineChartForm) return;
  auto at = StepQuote(KLineChartForm->Code, next);
  // Forces today's candle, so a security that has not dealt today still ends on today after a
  // step.
  if (at != QuoteMap.end()) OpenKLineChart(at->first, true);
}

// Delivers the request on the next turn of the event loop, after the chart's key or mouse handler
// has returned, so the chart is not changed in the middle of its own event. With the market window
// gone, the request is dropped.
void TTradeForm::PostChartMessage(int message, int wParam, int lParam) {
  if (!TradeForm) return;
  QPointer<TTradeForm> market = TradeForm;
  QTimer::singleShot(0, market, [market, message, wParam, lParam] {
    if (market) market->ChartMessage(message, wParam, lParam);
  });
}

void TTradeForm::ChartMessage(int message, int wParam, int lParam) {
  // 1124 steps the security, wParam choosing the multi-day chart (0) or the K-line chart (1) and a
  // nonzero lParam meaning the next one. 1126 asks for live data, lParam choosing the pop-up (0),
  // the trend chart (1) or the multi-day chart (2).
  if (message == 1124 && wParam == 0) {
    StepDealChartSecurity(lParam != 0);
  } else if (message == 1124 && wParam == 1) {
    StepKLineSecurity(lParam != 0);
  } else if (message == 1125 && wParam == 0) {
    // 1: the multi-day chart switches to the K-line chart of its security; 0: back.
    if (lParam == 1 && DealChartForm) Guard(this, [this] { OpenKLineChart(DealChartForm->Code); });
    if (lParam == 0 && KLineChartForm) OpenDealChart(KLineChartForm->Code, true);
  } else if (message == 1126 && wParam == 0) {
    if (lParam == 0 && MiniChartForm) FeedTrendChart(MiniChartForm->Code, 0);
    if (lParam == 1 && TrendChartForm) FeedTrendChart(TrendChartForm->Code, 1);
    if (lParam == 2 && DealChartForm && DealChartForm->isVisible()) OpenDealChart(DealChartForm->Code, false);
  }
}

void TTradeForm::FeedTrendChart(const AnsiString& code, int target) {
  auto q = QuoteMap.find(code);
  if (q == QuoteMap.end()) return;
  std::vector<TStockDeal> deals;
  // Searched with find, so asking for a security without deals does not leave an empty entry in
  // DealMap; the chart then gets an empty list.
  if (auto d = DealMap.find(code); d != DealMap.end()) deals = d->second;
  const TStockHistory today = market::TodayRecord(q->second, ServerDay());
  if (target == 0 && MiniChartForm) MiniChartForm->ShowTrend(today, deals);
  if (target == 1 && TrendChartForm) TrendChartForm->ShowTrend(today, deals);
}
