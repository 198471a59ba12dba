// The quote board's cells as it shows them, and trading from it: the buy and sell commands of
// the boards' menus and the double-clicks, each opening and filling the deal or response window
// of the quote side under the pointer, on the board of a logged-in terminal.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>

#include <climits>
#include <set>

#include "grid_input.h"
#include "BoardFill.h"
#include "Exceptions.h"
#include "SettlementBlock.h"
#include "TraderInfo.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmBoqBuyTradeForm.h"
#include "frmBoqSellTradeForm.h"
#include "frmFormTraderInfo.h"
#include "frmIfqBuyResponseForm.h"
#include "frmIfqSellResponseForm.h"
#include "frmQuoteSpace.h"
#include "frmZQXXForm.h"
#include "gbk.h"
#include "board_terminal.h"
#include "TextFields.h"

namespace {

// A pushed quote: both sides unless a price is empty.
struct BoardQuote {
  AnsiString prod = "01", code = "019001", order = "1";
  AnsiString buyPrice = "100.5", sellPrice = "100.9", buyer = "101", seller = "102";
  AnsiString face = "100", interest = "1.2", place, speed, mode = "2";
};

AnsiString Push(char kind, const BoardQuote& q) {
  const AnsiString f[27] = {q.code,      "24国债01", q.buyer,   q.buyPrice.empty() ? "" : "1000",
                            "2.1",       q.buyPrice, "09:00:00", "09:00:00",
                            q.sellPrice, "2.3",      q.sellPrice.empty() ? "" : "2000",
                            q.seller,    "100.3",    q.order + "1", q.order + "2", q.order,
                            q.interest,  q.face,     "T10101",  q.prod,
                            "A1",        "N1",       q.place,   q.speed,
                            "1",         "",         q.mode};
  AnsiString out{kind};
  out += "~A";
  for (const AnsiString& v : f) out += "~" + v;
  return out;
}

// The board of a logged-in terminal (zuser) opened from its menu on a quiet exchange: the
// boards show what the test pushes, in its order.
class BoardTrade : public BoardTerminal {
 protected:
  void SetUp() override {
    BoardTerminal::SetUp();
    SetType("Z");
  }
  void TearDown() override {
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->inherits("TKitForm") && w != board) windows.emplace_back(w);
    for (const QPointer<QWidget>& w : windows)
      if (WindowManager && w) delete w.data();
    BoardTerminal::TearDown();
  }
  static void SetType(const char* type) { InitData.TraderInfo() = AnsiString("zuser~张三~") + type + "~"; }
  // The quotes pushed to the trader's board by the exchange, once each stands on a board.
  void Apply(const AnsiString& push) {
    std::vector<AnsiString> orders;  // each quote's order number
    for (const AnsiString& record : Split(push, '^')) orders.push_back(GetNthField(record, "~", 18));
    sim->Push(2006, push, "zuser");
    ASSERT_TRUE(Until([&] {
      return std::all_of(orders.begin(), orders.end(), [&](const AnsiString& o) { return OnBoard(o); });
    })) << push;
  }
  // Whether a side of the quote (its order number and 1 or 2) stands on a board.
  bool OnBoard(const AnsiString& order) const {
    for (TXMLGrid* g : board->findChildren<TXMLGrid*>())
      for (const XmlNode& r : g->DataNode().ChildElements())
        for (const char* a : {"BOQ_BUY_ORDERNO", "IFQ_BUY_ORDERNO", "BOQ_SELL_ORDERNO", "IFQ_SELL_ORDERNO"})
          if (const AnsiString v = r.GetAttribute(a); v == order + "1" || v == order + "2") return true;
    return false;
  }
  static std::vector<AnsiString> Split(const AnsiString& text, char by) {
    std::vector<AnsiString> out;
    size_t from = 0;
    for (size_t at; (at = text.find(by, from)) != AnsiString::npos; from = at + 1) out.push_back(text.substr(from, at - from));
    out.push_back(text.substr(from));
    return out;
  }
  // Selects row of grid and moves the pointer onto (col, hoverRow), as the mouse does, on the
  // board's tab of grid clicked first; each move comes from the view's corner.
  void Point(TXMLGrid* g, int row, int col, int hoverRow) {
    ShowGrid(g);
    gridinput::ClickRow(g, row);
    gridinput::MoveTo(g->InnerGrid->viewport(), QPoint(0, 0));
    gridinput::PointAt(g, col, hoverRow);
  }
  // The deal command of the board's pop-up asked for where the pointer stands and chosen.
  void ChooseInMenu(TXMLGrid* g, QAction* item, int col, int row) {
    gridinput::ContextMenuAt(g, col, row);
    if (item->isVisible() && item->isEnabled())
      EXPECT_TRUE(traderinput::ChooseInPopup(item->text()));
    else if (QMenu* menu = traderinput::Popup())
      menu->close();
  }
  static QWidget* Window(const AnsiString& key) { return WindowManager->GetWindow(key); }
};

// What the cells show for codes, on the boards that convert them; the records keep the codes.
TEST_F(BoardTrade, CellsShowCodesInWordsBoardByBoard) {
  BoardQuote rtgs, other, abs;
  rtgs.place = "2";
  other.code = "019002", other.order = "2", other.mode = "7";  // not in the table: its default
  abs.prod = "09", abs.place = "3";
  Apply(Push('B', rtgs) + "^" + Push('B', other) + "^" + Push('B', abs) + "^" + Push('I', rtgs));
  board->UpdateCdxIntentBoard(
      "n~A~东方证券~T10101~1001~1~2~2024-01-02~2024-01-02~85.5~95.5~9~2024-01-02~09:30:00");
  board->UpdateHgIntentBoard("4~A~101~T10101~019001~24国债01~S~2.5~100~80~7~0~2024-01-02~4001");
  const struct {
    TXMLGrid* grid;
    int col, row;
    const char* shown;
  } cells[] = {
      {board->BOQGrid, 11, 1, "上海清算"},      {board->BOQGrid, 13, 1, "RTGS"},
      {board->BOQGrid, 14, 2, "净额结算"},      {board->ABSGrid, 12, 1, "均可"},
      {board->IFQGrid, 11, 1, "RTGS"},          {board->IFQGrid, 2, 1, "24国债01"},
      {board->CDXXMLGrid, 4, 1, "民营企业信用指数"},
      {board->CDXXMLGrid, 5, 1, "1Y"},          {board->CDXXMLGrid, 10, 1, "9"},
      {board->HGIntentXMLGrid, 5, 1, "逆回购"}, {board->HGIntentXMLGrid, 10, 1, ""},
  };
  for (const auto& c : cells)
    EXPECT_EQ(c.grid->GetCell(c.col, c.row), c.shown) << c.grid->objectName().toStdString() << " " << c.col;
  EXPECT_EQ(GetRootAttribute(board->BOQGrid->GetCurrentRecord(), "BOQ_BUYSETTLEMODE", ""), "2");

  // Every field the boards' rules name, hidden columns included.
  const struct {
    TXMLGrid* grid;
    const char *field, *value, *shown;
  } rules[] = {
      {board->BOQGrid, "BOQ_NEW_PRICE", " 0 ", ""},
      {board->BOQGrid, "BOQ_NEW_PRICE", "0.0", "0.0"},
      {board->BOQGrid, "BOQ_SELL_ABSPRICE", "2", "全价"},
      {board->BOQGrid, "BOQ_BUY_ABSSPEED", "1", "T+1"},
      {board->BOQGrid, "BOQ_BUY_ABSSPEED", " ", " "},
      {board->BOQGrid, "DIR", "S", "S"},
      {board->ABSGrid, "BOQ_BUYSETTLEMODE", "2", "2"},
      {board->ABSGrid, "BOQ_SELL_ABSTGPLACE", "1", "中央结算"},
      {board->IFQGrid, "IFQ_NEW_PRICE", "0", ""},
      {board->IFQGrid, "IFQ_SELLSETTLEMODE", "2", "RTGS"},
      {board->IFQGrid, "IFQ_BUY_ABSTGPLACE", "2", "2"},
      {board->IntentXMLGrid, "DIR", "S", "卖出"},
      {board->IntentXMLGrid, "ABSTGPLACE", "2", "上海清算"},
      {board->IntentXMLGrid, "ABSSPEED", "0", "T+0"},
      {board->HGIntentXMLGrid, "HGFX", "B", "正回购"},
      {board->HGIntentXMLGrid, "AMOUNT", " 0", " 0"},
      {board->SFXMLGrid, "HGFX", "S", "逆回购"},
      {board->SFXMLGrid, "AMOUNT", "0", ""},
      {board->CDXXMLGrid, "CDXNAME", "0", "大型发行人信用指数"},
      {board->CDXXMLGrid, "CDXNAME", " 1", " 1"},
      {board->CDXXMLGrid, "DEADLINE", "6", "5Y"},
      {board->CDXXMLGrid, "DEADLINE", "7", "7"},
      {board->CDXXMLGrid, "INVESTORTYPE", "8", "其他"},
      {board->CDXXMLGrid, "AMOUNT", "0", "0"},
  };
  for (const auto& r : rules) {
    AnsiString v = r.value;
    r.grid->OnFormat(r.grid, r.field, v);
    EXPECT_EQ(v, r.shown) << r.grid->objectName().toStdString() << " " << r.field << " [" << r.value << "]";
  }
}

TEST_F(BoardTrade, CdxProductNamesAreSettings) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile ini(dir.filePath(QStringLiteral("Config.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  const AnsiString text = "[SETTINGS]\r\nCdxName0=高等级指数\r\n";
  ini.write(text.data(), static_cast<qint64>(text.size()));
  ini.close();
  BaseFolder = ToGbk(dir.path());
  TfrmQuoteSpace other;
  for (const auto& [code, name] : {std::pair{"0", "高等级指数"}, std::pair{"1", "民营企业信用指数"}}) {
    AnsiString v = code;
    other.CDXXMLGrid->OnFormat(other.CDXXMLGrid, "CDXNAME", v);
    EXPECT_EQ(v, name);
  }
}

// The buy and sell commands of every board that trades from its menu: the side's window under
// the command's key, filled from the selected quote, for traders of type Z and X only.
TEST_F(BoardTrade, MenuCommandsOpenTheWindowOfTheSideUnderThePointer) {
  const struct {
    TXMLGrid* grid;
    const char* prod;
  } boards[] = {{board->BOQGrid, "01"}, {board->BOQGrid_Com, "03"}, {board->ABSGrid, "09"}, {board->PPNGrid, "06"},
                {board->TDXMLGrid, "21"}, {board->JJGrid, "15"},    {board->ETFGrid, "24"}};
  AnsiString push;
  for (const auto& b : boards) {
    BoardQuote q;
    q.prod = b.prod, q.order = b.prod;
    push += (push.empty() ? "" : "^") + Push('B', q);
  }
  Apply(push);
  for (const auto& b : boards) {
    for (const bool sell : {false, true}) {
      SCOPED_TRACE(testing::Message() << b.grid->objectName().toStdString() << (sell ? " sell" : " buy"));
      const int col = sell ? 8 : 5;
      const AnsiString key = sell ? "确定报价卖出" : "确定报价买入";
      TfrmQuoteSpace::BoardMenu& menu = board->Menus.at(b.grid);
      QAction* item = sell ? menu.sell : menu.buy;
      ASSERT_NE(item, nullptr);
      // The pointer on the other side's price, or a type that may not trade: nothing opens.
      Point(b.grid, 1, sell ? 5 : 8, 1);
      ChooseInMenu(b.grid, item, sell ? 5 : 8, 1);
      SetType("B");
      Point(b.grid, 1, col, 1);
      ChooseInMenu(b.grid, item, col, 1);
      EXPECT_EQ(Window(key), nullptr);
      SetType(sell ? "X" : "Z");
      Point(b.grid, 1, col, 1);
      gridinput::ContextMenuAt(b.grid, col, 1);
      EXPECT_TRUE(item->isVisible());
      ASSERT_TRUE(traderinput::ChooseInPopup(item->text()));
      auto* w = qobject_cast<TQuoteDealWindow*>(Window(key));
      ASSERT_NE(w, nullptr);
      EXPECT_TRUE(w->inherits(sell ? "TBoqSellTradeForm" : "TBoqBuyTradeForm"));
      EXPECT_EQ(w->Caption(), key);
      auto text = [w](const char* field) { return w->findChild<TbsSkinEdit*>(QString::fromLatin1(field))->Text(); };
      EXPECT_EQ(text("BOQ_DIR"), sell ? "买入" : "卖出");
      EXPECT_EQ(text(sell ? "BOQ_SELL_COMPANYID" : "BOQ_BUY_COMPANYID"), sell ? "102" : "101");
      EXPECT_EQ(text(sell ? "BOQ_SELL_ORDERNO" : "BOQ_BUY_ORDERNO"), AnsiString(b.prod) + (sell ? "2" : "1"));
      // The quote's mode, but on the ABS board, which keeps the security's.
      EXPECT_EQ(w->Settlement->ModeText() == "RTGS", b.grid != board->ABSGrid);
      delete w;
    }
  }
}

// The quantity box: unit × 199999 at most, clamped to the 32-bit range, stepping by the unit;
// the pointer's row and the selected row may differ, and the window shows the selected one.
TEST_F(BoardTrade, QuantityLimitsAndTheSelectedRowFillTheWindow) {
  BoardQuote small, large;
  small.face = "5000";
  large.code = "019002", large.order = "2", large.face = "20000", large.sellPrice = "";
  Apply(Push('B', small) + "^" + Push('B', large));
  TXMLGrid* g = board->BOQGrid;
  QAction* buy = board->Menus.at(g).buy;
  QAction* sell = board->Menus.at(g).sell;
  const struct {
    int selected, hovered;
    const char* code;
    int max, value;
  } cases[] = {{1, 1, "019001", 999995000, 5000}, {2, 2, "019002", INT_MAX, 20000}, {2, 1, "019002", INT_MAX, 20000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Point(g, c.selected, 5, c.hovered);
    ChooseInMenu(g, buy, 5, c.hovered);
    auto* w = qobject_cast<TBoqBuyTradeForm*>(Window("确定报价买入"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->BOQ_BONDID->Text(), c.code);
    EXPECT_EQ(w->FACE->MaxValue(), c.max);
    EXPECT_EQ(w->FACE->Value(), c.value);
    EXPECT_EQ(w->FACE->Increment(), c.value);
  }
  // An empty sell price under the pointer opens nothing.
  Point(g, 2, 8, 2);
  ChooseInMenu(g, sell, 8, 2);
  EXPECT_EQ(Window("确定报价卖出"), nullptr);
  // No row selected yet (the board never loaded): the command fails before opening anything.
  TfrmQuoteSpace fresh;
  gridinput::MoveTo(fresh.BOQGrid->InnerGrid->viewport(), QPoint(gridinput::CellPoint(fresh.BOQGrid, 8, 1).x(), 24));
  EXPECT_THROW(fresh.DealClick(fresh.BOQGrid, true), AppException);
  EXPECT_EQ(Window("确定报价卖出"), nullptr);
}

// The pending-quote commands and double-clicks: one response window per order number, each
// naming the units of what it shows.
TEST_F(BoardTrade, PendingQuoteWindowsByOrderNumber) {
  auto expectUnits = [](QWidget* w) {
    std::set<QString> labels;
    for (QLabel* l : w->findChildren<QLabel*>()) labels.insert(l->text());
    for (const char16_t* unit : {u"净价价格(元)", u"数量(千元面额)", u"参考全价价格(元)", u"参考到期收益率(%)", u"参考结算金额(万元)"})
      EXPECT_TRUE(labels.count(QString::fromUtf16(unit))) << QString::fromUtf16(unit).toStdString();
  };
  BoardQuote q;
  q.order = "12", q.seller = "C002", q.face = "5000";
  Apply(Push('I', q));
  TXMLGrid* g = board->IFQGrid;
  Point(g, 1, 8, 1);
  ChooseInMenu(g, board->Menus.at(g).sell, 8, 1);
  auto* sell = qobject_cast<TIfqSellResponseForm*>(Window("122"));
  ASSERT_NE(sell, nullptr);
  EXPECT_EQ(sell->Caption(), "待定报价(报价编号为122)");  // the command keeps the title
  EXPECT_EQ(sell->IFQ_DIR->Text(), "买入");
  EXPECT_EQ(sell->settleMode->Text(), "RTGS");
  EXPECT_EQ(sell->FACE->MaxValue(), 999995000);
  expectUnits(sell);
  // The double-click refills the same window and names the counterparty in its title.
  gridinput::DoubleClickCell(g, 8, 1);
  EXPECT_EQ(Window("122"), sell);
  EXPECT_EQ(sell->Caption(), "待定报价(报价编号-122 对手方-C002)");
  // The buy side has a window of its own; a trader of type N gets none.
  SetType("N");
  gridinput::DoubleClickCell(g, 5, 1);
  EXPECT_EQ(Window("121"), nullptr);
  SetType("X");
  gridinput::DoubleClickCell(g, 5, 1);
  auto* buy = qobject_cast<TIfqBuyResponseForm*>(Window("121"));
  ASSERT_NE(buy, nullptr);
  EXPECT_EQ(buy->IFQ_DIR->Text(), "卖出");
  expectUnits(buy);
}

// Double-clicks on the firm-quote boards, with the mouse on the board's cells (a plain click, then
// the double click): one deal window per side and counterparty, whichever board; the security
// information on the name; nothing for a trader of type N but on 特定债券; a type that may not
// deal is told so on a price.
TEST_F(BoardTrade, DoubleClicksByBoardColumnAndType) {
  ScopedMessageRecorder boxes;
  BoardQuote bond, ppn, td;
  ppn.prod = "06", ppn.order = "2", ppn.sellPrice = "101.1";
  td.prod = "21", td.order = "3";
  Apply(Push('B', bond) + "^" + Push('B', ppn) + "^" + Push('B', td));
  const AnsiString sellKey = "确定报价卖出-对手方[102]";
  auto click = [this](TXMLGrid* g, int col) {
    ShowGrid(g);
    gridinput::ClickRow(g, 1);
    gridinput::DoubleClickCell(g, col, 1);
  };
  click(board->BOQGrid, 8);
  auto* w = qobject_cast<TBoqSellTradeForm*>(Window(sellKey));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->BOQ_SELL_PRICE->Text(), "100.9");
  click(board->PPNGrid, 8);
  EXPECT_EQ(Window(sellKey), w);
  EXPECT_EQ(w->BOQ_SELL_PRICE->Text(), "101.1");
  EXPECT_EQ(w->BOQ_DIR->Text(), "买入");

  for (const char* type : {"B", "N"}) {
    SCOPED_TRACE(type);
    SetType(type);
    boxes->Clear();
    click(board->TDXMLGrid, 5);
    EXPECT_EQ(Window("确定报价买入-对手方[101]"), nullptr);
    ASSERT_EQ(boxes->Boxes().size(), 1u);
    EXPECT_EQ(boxes->Boxes()[0].text, kMayNotDealOnBoard);
  }
  boxes->Clear();
  click(board->BOQGrid, 2);
  EXPECT_EQ(Window("ZQXX"), nullptr);
  EXPECT_TRUE(boxes->Boxes().empty());
  click(board->TDXMLGrid, 2);
  auto* info = qobject_cast<TZQXXForm*>(Window("ZQXX"));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Field("BOQ_BONDID")->Text(), "019001");
  bool asked = false;
  for (const exsim::Request& r : sim->TradersRequests())
    if (const std::string* c = r.Field("cmd"); c && *c == "3043019001") asked = r.path.find("QueryServlet") != std::string::npos;
  EXPECT_TRUE(asked);
  // The intention boards take no double-click.
  EXPECT_FALSE(board->IntentXMLGrid->OnDblClick);
  EXPECT_FALSE(board->CDXXMLGrid->OnDblClick);
}

}  // namespace
