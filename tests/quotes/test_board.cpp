// The quote board: pushed quotes onto its order maps, the rows built from them, the reload of
// the grids, the snapshot file, the boards that follow their pushes record by record, and the
// tabs.
#include <gtest/gtest.h>

#include "grid_input.h"

#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

#include "HttpParameter.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmQuoteSpace.h"
#include "gbk.h"
#include "board_terminal.h"

namespace {

// One quote record before it is joined to text. As it stands it has neither side: prices, times
// and volumes are empty, and Buy or Sell fills one of them. The volume is what makes a side count;
// a quote with a price and a time but an empty volume reaches no row. Buyer, seller, interest and
// face are set on both kinds, so a test that needs to tell the sides apart must change them.
struct Quote {
  AnsiString code = "019001", prod = "01", order;
  AnsiString buyPrice, buyTime, buyVol, sellPrice, sellTime, sellVol;
  AnsiString name = "24国债01", buyer = "101", seller = "102", interest = "1.5", face = "100";
  AnsiString buyOrder, sellOrder;
};

// Joins kind, action and the 27 quote fields with "~", 29 fields in all. The order is fixed by
// position, and the two sides mirror each other: volume, price, time for the buyer, then time,
// price, volume for the seller. The literals fill places the quotes do not vary.
AnsiString Record(char kind, char action, const Quote& q) {
  const AnsiString f[27] = {q.code,      q.name,     q.buyer,     q.buyVol,   "2.1",   q.buyPrice, q.buyTime,
                            q.sellTime,  q.sellPrice, "2.3",       q.sellVol,  q.seller, "100.3",    q.buyOrder,
                            q.sellOrder, q.order,    q.interest,  q.face,     "T1",    q.prod,     "A1",
                            "N1",        "1",        "0",         "1",        "",      "1"};
  AnsiString out{kind};
  out += "~";
  out += action;
  for (const AnsiString& v : f) out += "~" + v;
  return out;
}

// A buy-only quote. The side's own order number is the order with "B" appended, so order "1" is
// found in the rows as "1B". Removals use it with empty price and time, since only the order
// number has to match.
Quote Buy(const AnsiString& order, const AnsiString& price, const AnsiString& time, const AnsiString& code = "019001") {
  Quote q;
  q.code = code, q.order = order, q.buyPrice = price, q.buyTime = time, q.buyVol = "1000", q.buyOrder = order + "B";
  return q;
}
// The sell-only counterpart, with "S" appended to the order and a volume of 2000 instead of 1000.
Quote Sell(const AnsiString& order, const AnsiString& price, const AnsiString& time, const AnsiString& code = "019001") {
  Quote q;
  q.code = code, q.order = order, q.sellPrice = price, q.sellTime = time, q.sellVol = "2000", q.sellOrder = order + "S";
  return q;
}

// The records of a grid or of built rows, in document order.
std::vector<std::map<AnsiString, AnsiString>> Records(const AnsiString& xml) {
  // Built rows are sibling elements without a common parent, so they are wrapped in one root
  // before parsing. Only the attributes listed below are copied: operator[] of the map gives an
  // empty text for any other key, so an attribute must be added to the list before a test compares
  // it, or a comparison with "" passes whatever the row holds.
  std::vector<std::map<AnsiString, AnsiString>> out;
  XmlNode doc = CreateDOM("<Root>" + xml + "</Root>");
  for (const XmlNode& r : doc.SelectSingleNode("//Root").ChildElements()) {
    std::map<AnsiString, AnsiString> m;
    for (const char* a : {"BOQ_BONDID", "BOQ_BOND_NAME", "BOQ_BUY_PRICE", "BOQ_SELL_PRICE", "BOQ_ORDERNO",
                          "BOQ_BUY_ORDERNO", "BOQ_NEW_PRICE", "BOQ_INTEREST", "BOQ_FACE", "ORDERNO"})
      m[a] = r.GetAttribute(a);
    out.push_back(m);
  }
  return out;
}
// Counts the records in the grid's data, not the lines visible on screen.
size_t Count(TXMLGrid* g) { return g->DataNode().ChildElements().size(); }

// A board with no terminal and no exchange behind it: tests hand record texts straight to it, and
// the two callbacks take the depth and the rebuild request from the fixture's own members.
class Board : public ::testing::Test {
 protected:
  // The trader type, the third field of the trader information, must be in place before the board
  // is constructed, because the constructor picks the first tab by it.
  void SetUp() override {
    ResetClientSettings();
    InitData.TraderInfo() = "zuser~张三~Z~";
    board = std::make_unique<TfrmQuoteSpace>();
    board->BoardDepth = [this] { return depth; };
    // The exchange hands out the flag and clears it in one step, so setting rebuild to true asks
    // for a single rebuild.
    board->TakeRebuildRequest = [this] { return std::exchange(rebuild, false); };
  }
  void TearDown() override { ResetClientSettings(); }
  // Builds the rows of one product's board directly from its order map, without going through a
  // grid. The product must have a board, since the map pointer is dereferenced unchecked. Lines
  // collects the text lines, which are not cut by the depth; a caller that does not want them gets
  // a scratch vector.
  AnsiString Build(const AnsiString& product, std::vector<AnsiString>* lines = nullptr) {
    AnsiString rows;
    std::vector<AnsiString> scratch;
    board->BuildBoardRows("BOQ_", *board->BoardMap(product), rows, lines ? *lines : scratch);
    return rows;
  }
  // Rows shown for each security, not for the whole board.
  int depth = 5;
  bool rebuild = false;
  std::unique_ptr<TfrmQuoteSpace> board;
};

TEST_F(Board, BestBuyPairsWithBestSellThenOneSidedRows) {
  // Pushed out of order on purpose. Buys rank by higher price, then by earlier time: 1 (100.20 at
  // 09:00), 2 (100.20 at 09:05), 3 (100.10). The only sell joins the first of them, which leaves
  // rows 2 and 3 with a buy side alone.
  board->ApplyQuoteRecords(Record('B', 'A', Buy("3", "100.10", "09:10:00")) + "^" +
                           Record('B', 'A', Buy("1", "100.20", "09:00:00")) + "^" +
                           Record('B', 'A', Buy("2", "100.20", "09:05:00")) + "^" +
                           Record('B', 'A', Sell("4", "100.50", "09:01:00")));
  auto rows = Records(Build("01"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]["BOQ_BUY_ORDERNO"], "1B");
  EXPECT_EQ(rows[0]["BOQ_SELL_PRICE"], "100.50");
  EXPECT_EQ(rows[1]["BOQ_BUY_ORDERNO"], "2B");
  EXPECT_EQ(rows[1]["BOQ_SELL_PRICE"], "");
  EXPECT_EQ(rows[2]["BOQ_BUY_PRICE"], "100.10");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rows[static_cast<size_t>(i)]["BOQ_ORDERNO"], std::to_string(i + 1));
  // Applying the records has already loaded the grid; Build only repeats the row building for
  // inspection.
  EXPECT_EQ(Count(board->BOQGrid), 3u);
}

TEST_F(Board, SellOnlySecurityComesBeforeBuyOnlyOneAndSellSideGivesPriceInterestUnit) {
  Quote s = Sell("1", "99.00", "09:00:00", "010001");
  // Both values differ from the defaults 1.5 and 100, so the row can only have them from this sell
  // quote.
  s.interest = "0.7", s.face = "500";
  Quote both = Buy("3", "98.00", "09:00:00", "010003");
  // One record may carry both sides; it gives one row, not two.
  both.sellPrice = "98.50", both.sellVol = "10", both.sellTime = "09:00:00", both.interest = "0.9", both.face = "50";
  // The records arrive as 010002, 010001, 010003, so the expected row order is not the order of
  // arrival.
  board->ApplyQuoteRecords(Record('B', 'A', Buy("2", "98.00", "09:00:00", "010002")) + "^" + Record('B', 'A', s) +
                           "^" + Record('B', 'A', both));
  auto rows = Records(Build("01"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]["BOQ_BONDID"], "010001");
  EXPECT_EQ(rows[0]["BOQ_BUY_PRICE"], "");
  EXPECT_EQ(rows[0]["BOQ_INTEREST"], "0.7");
  EXPECT_EQ(rows[0]["BOQ_FACE"], "500");
  EXPECT_EQ(rows[1]["BOQ_BONDID"], "010002");
  EXPECT_EQ(rows[2]["BOQ_SELL_PRICE"], "98.50");
}

TEST_F(Board, DepthLimitsShownRowsNotLinesAndRowNumbersStayUsed) {
  AnsiString text;
  // Orders 10 to 16 at 100.00 to 100.06, seven buys of one security against a depth of five.
  for (int i = 0; i < 7; ++i) text += Record('B', 'A', Buy(std::to_string(10 + i), "100.0" + std::to_string(i), "09:00:00")) + "^";
  text += Record('B', 'A', Buy("30", "90.00", "09:00:00", "019002"));
  Quote none = Buy("40", "90.00", "09:00:00", "019003");
  none.buyVol = "";
  text += "^" + Record('B', 'A', none);  // no side: nowhere
  board->ApplyQuoteRecords(text);
  std::vector<AnsiString> lines;
  auto rows = Records(Build("01", &lines));
  // Seven lines for 019001 and one for 019002. With depth 5 the rows are 5 + 1 = 6, and the row of
  // 019002 keeps number 8.
  EXPECT_EQ(lines.size(), 8u);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[4]["BOQ_ORDERNO"], "5");
  EXPECT_EQ(rows[5]["BOQ_ORDERNO"], "8");  // 6 and 7 were the hidden rows
  // A new depth takes effect at the next rebuild. The empty text brings no quote, so the flag
  // alone causes it, and all 7 + 1 rows then fit.
  depth = 10;
  rebuild = true;
  board->ApplyQuoteRecords("");
  EXPECT_EQ(Count(board->BOQGrid), 8u);
}

TEST_F(Board, ProductCodePicksTheBoard) {
  // Pointers to members, so that one loop can push to each product and count in the grid that
  // belongs to it.
  const std::pair<const char*, TXMLGrid* TfrmQuoteSpace::*> boards[] = {
      {"01", &TfrmQuoteSpace::BOQGrid}, {"03", &TfrmQuoteSpace::BOQGrid_Com}, {"04", &TfrmQuoteSpace::BOQGrid_ETF},
      {"06", &TfrmQuoteSpace::PPNGrid}, {"09", &TfrmQuoteSpace::ABSGrid},     {"15", &TfrmQuoteSpace::JJGrid},
      {"21", &TfrmQuoteSpace::TDXMLGrid}, {"24", &TfrmQuoteSpace::ETFGrid}};
  for (const auto& [prod, grid] : boards) {
    // Order numbers 901, 903 and so on, distinct so that no quote replaces another.
    Quote q = Buy(AnsiString("9") + prod, "100", "09:00:00");
    q.prod = prod;
    board->ApplyQuoteRecords(Record('B', 'A', q));
    EXPECT_EQ(Count(board.get()->*grid), 1u) << prod;
  }
  Quote other = Buy("905", "100", "09:00:00");
  other.prod = "05";
  // Three records that must land nowhere: a product without a board, an unknown kind and a record
  // with too few fields. The total therefore stays at one row for each of the eight boards.
  board->ApplyQuoteRecords(Record('B', 'A', other) + "^X~A~1^B~A~short");
  size_t total = 0;
  for (const auto& [prod, grid] : boards) total += Count(board.get()->*grid);
  EXPECT_EQ(total, 8u);
  // A pending quote goes to the lower grid only.
  board->ApplyQuoteRecords(Record('I', 'A', Buy("77", "100", "09:00:00")));
  EXPECT_EQ(Count(board->IFQGrid), 1u);
  EXPECT_EQ(Count(board->BOQGrid), 1u);
}

TEST_F(Board, ReplaceAndRemoveByOrderNumber) {
  board->ApplyQuoteRecords(Record('B', 'A', Buy("1", "100.00", "09:00:00")));
  // The update carries the same order number with a new price; the old entry has to go, or the
  // order would stand in two rows.
  board->ApplyQuoteRecords(Record('B', 'U', Buy("1", "101.00", "09:00:00")));
  auto rows = Records(Build("01"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["BOQ_BUY_PRICE"], "101.00");
  // Removing the unknown order 2 does nothing and does not stop the removal of order 1 after it in
  // the same text.
  board->ApplyQuoteRecords(Record('B', 'D', Buy("2", "", "")) + "^" + Record('B', 'D', Buy("1", "", "")));
  EXPECT_EQ(Count(board->BOQGrid), 0u);
}

TEST_F(Board, EmptyTextRebuildsOnlyWhenAsked) {
  board->ApplyQuoteRecords(Record('B', 'A', Buy("1", "100.00", "09:00:00")));
  // Empties only the grid; the order map still holds the quote. The row can come back only through
  // a rebuild from the map, which tells the two empty pushes apart.
  board->BOQGrid->Clear();
  board->ApplyQuoteRecords("");
  EXPECT_EQ(Count(board->BOQGrid), 0u);
  rebuild = true;
  board->ApplyQuoteRecords("");
  EXPECT_EQ(Count(board->BOQGrid), 1u);
}

TEST_F(Board, MarkupInQuoteTextsIsShownAsTypedAndLaterBoardsStillLoad) {
  // Plain markup, and double-byte names with markup (the board's rows reach the grid in UTF-8).
  for (const char* name : {"A&B <\"x\">", "国债\"0301\"&<贴现>", "２４附息国债"}) {
    SCOPED_TRACE(name);
    Quote q = Buy("1", "100.00", "09:00:00");
    q.name = name;
    Quote later = Buy("2", "100.00", "09:00:00");
    later.prod = "09";
    // Both records travel in one push but belong to different boards, so the second shows that
    // loading goes on after the marked-up name. Each pass reuses orders 1 and 2, and an addition
    // under a known number replaces the entry, which keeps both counts at 1.
    board->ApplyQuoteRecords(Record('B', 'A', q) + "^" + Record('B', 'A', later));
    ASSERT_EQ(Count(board->BOQGrid), 1u);
    // The name is checked twice: as stored in the record, then as the cell shows it.
    EXPECT_EQ(board->BOQGrid->DataNode().ChildElements()[0].GetAttribute("BOQ_BOND_NAME"), name);
    EXPECT_EQ(Trim(board->BOQGrid->GetCell(board->BOQGrid->GridColumnOf(2), 1)), name);
    EXPECT_EQ(Count(board->ABSGrid), 1u);
  }
}

TEST_F(Board, PendingRemovalClosesOnlyResponseWindowsOfItsClass) {
  // No response window is registered: nothing is opened, the quote leaves the grid.
  board->ApplyQuoteRecords(Record('I', 'A', Buy("7", "100", "09:00:00")));
  Quote gone = Buy("7", "", "");
  board->ApplyQuoteRecords(Record('I', 'D', gone));
  EXPECT_EQ(Count(board->IFQGrid), 0u);
  // Another kind of window under the buy order number stays open.
  if (!WindowManager) WindowManager = new CWindowManager();
  auto* other = new QWidget;
  // "8B" is the buy order number that Buy("8", ...) produces, so the removal below does find a
  // window under its key and must leave it alone because of its class.
  WindowManager->AddWindow("8B", other);
  other->show();
  board->ApplyQuoteRecords(Record('I', 'A', Buy("8", "100", "09:00:00")));
  board->ApplyQuoteRecords(Record('I', 'D', Buy("8", "", "")));
  EXPECT_EQ(WindowManager->GetWindow("8B"), other);
  EXPECT_TRUE(other->isVisible());
  delete other;
}

TEST_F(Board, SnapshotFileForTypeIOnly) {
  QTemporaryDir dir;
  // Keeps the snapshot inside a temporary folder. The test does not create the "quot" folder, so
  // writing the file has to.
  DataFolder = ToGbk(dir.path());
  ServerDate = "2024-03-05";
  ServerDateTime = "2024-03-05 10:11:12";
  InitData.BondList() = "019001~24国债01~01^";
  Quote q = Buy("1", "100.25", "09:00:00");
  q.interest = "1.2345";
  board->ApplyQuoteRecords(Record('B', 'A', q));
  const QString path = dir.path() + "/quot/ZQ_QDBJ20240305.txt";
  EXPECT_FALSE(QFile::exists(path));  // type Z writes none

  // The type is read at each push, not kept from construction: the same board starts writing once
  // the type is I.
  InitData.TraderInfo() = "iuser~李四~I~";
  // The earlier buy is still in the order map, so this sell pairs with it and the file has a
  // single row with both sides.
  board->ApplyQuoteRecords(Record('B', 'A', Sell("2", "100.50", "09:30:00")));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray all = f.readAll();
  const AnsiString text(all.constData(), static_cast<size_t>(all.size()));
  std::vector<AnsiString> lines;
  SplitFields(text, "\r\n", lines);
  ASSERT_EQ(lines.size(), 3u);  // header, one row, and the empty text after the last line end
  EXPECT_EQ(lines[0], "2024-03-05 10:11:12|1");
  std::vector<AnsiString> fields;
  SplitFields(lines[1], "|", fields);
  ASSERT_EQ(fields.size(), 17u);
  EXPECT_EQ(fields[0], "019001");
  EXPECT_EQ(Trim(fields[1]), "24国债01");
  // 100.25 becomes 10025, five digits after five blanks, for a fixed width of ten.
  EXPECT_EQ(fields[5], "     10025");  // the point dropped, the width kept
  // The sum 101.4845 is 101484.5 thousandths, rounded up to 101485. The sell side below adds the
  // interest of its own quote, the default 1.5.
  EXPECT_EQ(Trim(fields[7]), "101485");  // 100.25 + 1.2345, in thousandths
  EXPECT_EQ(Trim(fields[11]), "102");
  EXPECT_EQ(Trim(fields[14]), "102000");  // 100.50 + 1.5
  EXPECT_EQ(fields[16].size(), 10u);

  // A server date that is not a date names no file.
  ServerDate = "../../x";
  EXPECT_EQ(TfrmQuoteSpace::SnapshotFileName(), "");
  // Has no expectation of its own: a push without a usable file name simply has to get through.
  board->ApplyQuoteRecords(Record('B', 'A', Sell("3", "100.50", "09:30:00")));
}

TEST_F(Board, IncrementalBoardsApplyInsertsBeforeRemovalsAndCheckKindAndFieldCount) {
  // Makes n filler fields with the order number at pos: fields(3, "11", 1) gives "v0~11~v2".
  auto fields = [](int n, const AnsiString& orderNo, size_t pos) {
    AnsiString out;
    for (int i = 0; i < n; ++i) out += (i ? "~" : "") + (static_cast<size_t>(i) == pos ? orderNo : "v" + std::to_string(i));
    return out;
  };
  // What differs between the five boards: the update method, the grid, the kind a record must
  // have, its exact field count and the position of the order number.
  struct Member {
    void (TfrmQuoteSpace::*update)(const AnsiString&);
    TXMLGrid* TfrmQuoteSpace::*grid;
    const char* kind;
    int count;
    size_t pos;
  };
  const Member members[] = {{&TfrmQuoteSpace::UpdateHgBoard, &TfrmQuoteSpace::BOQGrid_HG, "G", 11, 10},
                            {&TfrmQuoteSpace::UpdateIntentBoard, &TfrmQuoteSpace::IntentXMLGrid, "K", 14, 7},
                            {&TfrmQuoteSpace::UpdateHgIntentBoard, &TfrmQuoteSpace::HGIntentXMLGrid, "4", 12, 11},
                            {&TfrmQuoteSpace::UpdateSfIntentBoard, &TfrmQuoteSpace::SFXMLGrid, "b", 11, 10},
                            {&TfrmQuoteSpace::UpdateCdxIntentBoard, &TfrmQuoteSpace::CDXXMLGrid, "n", 12, 2}};
  for (const Member& m : members) {
    TfrmQuoteSpace& b = *board;
    TXMLGrid* grid = b.*m.grid;
    const AnsiString k = m.kind;
    (b.*m.update)("");
    (b.*m.update)(k + "~A~" + fields(m.count, "11", m.pos) + "^" + k + "~A~" + fields(m.count - 1, "13", m.pos) +
                  "^Z~A~" + fields(m.count, "14", m.pos));
    // Of the three records only order 11 is taken; 13 is one field short and 14 has a foreign
    // kind.
    EXPECT_EQ(Count(grid), 1u) << m.kind;
    // Removal first in the text, insertion after it: the insertion is applied first.
    (b.*m.update)(k + "~D~" + fields(m.count, " 12 ", m.pos) + "^" + k + "~A~" + fields(m.count, "12", m.pos));
    // Order 12 is inserted and then removed, leaving 11. Applied in text order, the removal would
    // find nothing and 12 would stay as a second record. The blanks in " 12 " show that the number
    // is matched trimmed.
    EXPECT_EQ(Count(grid), 1u) << m.kind;
    EXPECT_EQ(grid->DataNode().ChildElements()[0].GetAttribute("ORDERNO"), "11") << m.kind;
    (b.*m.update)(k + "~D~" + fields(m.count, "11", m.pos));
    EXPECT_EQ(Count(grid), 0u) << m.kind;
  }
}

// A pushed record with a double-byte security name and empty fields, which the boards' grids
// sort by several keys: every board takes it and shows it (the texts the sort converts live as
// long as the sort).
TEST_F(Board, APushedRecordWithADoubleByteNameIsSortedOnEveryBoard) {
  // The length is given by hand and counts the whole literal, trailing separators included; it
  // must follow any change to the text.
  const AnsiString text("B~\xba\xfa\xd5\x32~~2~~~01~~2~~~2~~~~~~~~1~01~~2~~~2~~", 42);
  board->ApplyQuoteRecords(text);
  for (auto update : {&TfrmQuoteSpace::UpdateHgBoard, &TfrmQuoteSpace::UpdateIntentBoard,
                      &TfrmQuoteSpace::UpdateHgIntentBoard, &TfrmQuoteSpace::UpdateSfIntentBoard,
                      &TfrmQuoteSpace::UpdateCdxIntentBoard})
    ((*board).*update)(text);
  board->ApplyQuoteRecords(Record('B', 'A', Buy("7", "99.10", "09:10:00")) + "^" + text);
  // A lower bound, because order 7 is the ordinary quote that must be shown whatever the other
  // record adds.
  EXPECT_GE(Count(board->BOQGrid), 1u);
}

// The agreement-repo board right-aligns its five number columns; the others stay centred.
TEST_F(Board, AgreementRepoBoardRightAlignsItsNumbers) {
  const TXMLGridColumns& columns = board->BOQGrid_HG->Columns();
  std::vector<std::string> right;
  for (int c = 0; c < columns.Count(); ++c) {
    const TXMLGridColumn* col = columns.GetItem(c);
    if (col->Alignment == taRightJustify) right.push_back(col->FieldName);
    else EXPECT_EQ(col->Alignment, taCenter) << col->FieldName;
  }
  // Names are gathered in column order, so this fixes their sequence as well as the set.
  EXPECT_EQ(right, (std::vector<std::string>{"HG_LMT", "HG_RATE", "HG_RATIO", "HG_CAP", "HG_SUM"}));
}

TEST_F(Board, FirstTabByTraderTypeHiddenTabsAndHints) {
  EXPECT_EQ(board->BOQ_AREA->currentIndex(), 0);
  for (int hidden : {3, 4, 6, 8}) EXPECT_FALSE(board->BOQ_AREA->isTabVisible(hidden));
  const QString upper = u"上方的列表是确定报价区；下方的为待定报价区"_qs;
  board->BOQ_AREA->setCurrentIndex(5);
  EXPECT_EQ(board->BOQ_AREA->toolTip(), u"意向申报行情区"_qs);
  // The intention tab disables the firm grid, and returning to tab 0 must enable it again.
  EXPECT_FALSE(board->BOQGrid->isEnabled());
  board->BOQ_AREA->setCurrentIndex(0);
  EXPECT_EQ(board->BOQ_AREA->toolTip(), upper);
  board->BOQ_AREA->setCurrentIndex(10);  // a later board changes neither hint nor state
  EXPECT_EQ(board->BOQ_AREA->toolTip(), upper);
  EXPECT_TRUE(board->BOQGrid->isEnabled());

  // The first tab is chosen during construction, so the new type needs a new board: type W starts
  // on tab 2, type Z on tab 0.
  InitData.TraderInfo() = "wuser~王五~W~";
  TfrmQuoteSpace abs;
  EXPECT_EQ(abs.BOQ_AREA->currentIndex(), 2);
}

}  // namespace

using namespace Qt::StringLiterals;

namespace {

// The board of a logged-in terminal (zuser), opened from its menu.
class TerminalBoard : public BoardTerminal {
 protected:
  // The records pushed to the trader's board; the row of each buy order, in turn.
  std::vector<int> PushBuys(const std::vector<Quote>& quotes) {
    AnsiString push;
    for (const Quote& q : quotes) push += (push.empty() ? "" : "^") + Record('B', 'A', q);
    // The push travels through the simulator to the terminal, so the rows appear some time later
    // and have to be waited for.
    sim->Push(2006, push, "zuser");
    std::vector<int> rows;
    EXPECT_TRUE(Until([&] {
      // Each poll starts afresh, otherwise rows found by an earlier, incomplete poll would be
      // counted twice. On a timeout the result is shorter than quotes, so callers check the size
      // before indexing.
      rows.clear();
      for (const Quote& q : quotes)
        if (const int r = gridinput::RowOfField(board->BOQGrid, "BOQ_BUY_ORDERNO", q.buyOrder); r > 0) rows.push_back(r);
      return rows.size() == quotes.size();
    }));
    return rows;
  }
};

TEST_F(TerminalBoard, CursorTellsWhatAClickOrTheMenuDoesAndTypeNKeepsOnlyTheHint) {
  Quote named = Buy("1", "100.10", "09:10:00");
  Quote anonymous = Buy("2", "100.00", "09:00:00", "019002");
  // The blanks are deliberate: the padded name must still count as anonymous and give the plain
  // arrow in column 3, where firm 101 gives the information cursor.
  anonymous.buyer = " 匿名 ";
  const std::vector<int> rows = PushBuys({named, anonymous});
  ASSERT_EQ(rows.size(), 2u);
  TXMLGrid* g = board->BOQGrid;
  const int namedRow = rows[0], anonymousRow = rows[1];
  const struct {
    const char* type;
    int col, row;
    Qt::CursorShape cursor;
  } cases[] = {
      {"Z", 5, namedRow, Qt::PointingHandCursor},  // a filled price trades
      {"X", 5, namedRow, Qt::PointingHandCursor},
      {"B", 5, namedRow, Qt::ArrowCursor},          // not for a type that may not trade
      {"B", 2, namedRow, Qt::PointingHandCursor},   // the bond name's information
      {"Z", 8, namedRow, Qt::ArrowCursor},          // an empty sell price
      {"Z", 3, namedRow, Qt::WhatsThisCursor},      // the trader information of a named firm
      {"Z", 3, anonymousRow, Qt::ArrowCursor},
      {"Z", 5, 0, Qt::ArrowCursor},                 // the title row
  };
  // Each move comes from the view's corner (a move to where the pointer already is makes no event).
  auto point = [](TXMLGrid* grid, int col, int row) {
    gridinput::MoveTo(grid->InnerGrid->viewport(), QPoint(0, 0));
    // The title row holds no record and has its own helper.
    if (row == 0) return gridinput::PointAtTitle(grid, col);
    gridinput::PointAt(grid, col, row);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.col << "," << c.row);
    // Changes the type under an open board, which works because the type is read at each move.
    InitData.TraderInfo() = AnsiString("zuser~张三~") + c.type + "~";
    // No case expects this shape, so a move that fails to set the cursor cannot pass, not even
    // where the arrow is expected.
    g->SetActCur(Qt::IBeamCursor);
    point(g, c.col, c.row);
    EXPECT_EQ(g->ActCur(), c.cursor);
    // The hover cell is recorded also where the cursor stays an arrow, the title row included.
    EXPECT_EQ(board->Selection[g].HoverCol, c.col);
    EXPECT_EQ(board->Selection[g].HoverRow, c.row);
    EXPECT_EQ(board->BOQ_AREA->toolTip(), u"上方的列表是确定报价区；下方的为待定报价区"_s);
  }
  // Type "N": a firm board keeps its hover cell and cursor and sets its hint; an intention board
  // changes nothing.
  InitData.TraderInfo() = "nuser~吴十~N~";
  // Clears the hint left by the last case, so that the text found below must have been set by this
  // move.
  board->BOQ_AREA->setToolTip(QString());
  point(g, 2, namedRow);
  EXPECT_EQ(g->ActCur(), Qt::ArrowCursor);
  // Still column 5 from the last case, although the pointer is now on column 2; there a trading
  // type would also have got the hand.
  EXPECT_EQ(board->Selection[g].HoverCol, 5);
  EXPECT_EQ(board->BOQ_AREA->toolTip(), u"上方的列表是确定报价区；下方的为待定报价区"_s);
  ShowGrid(board->IntentXMLGrid);
  // Must follow ShowGrid, since changing the tab sets a hint of its own.
  board->BOQ_AREA->setToolTip(QString());
  point(board->IntentXMLGrid, 4, 1);
  EXPECT_TRUE(board->BOQ_AREA->toolTip().isEmpty());
  EXPECT_EQ(board->Selection[board->IntentXMLGrid].HoverCol, 0);  // as the board started
}

}  // namespace
