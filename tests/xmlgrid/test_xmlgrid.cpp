// Widget tests of TXMLGrid, offscreen, driven through the grid's own operations and input.
#include <QApplication>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "Exceptions.h"
#include "HttpParameter.h"
#include "XmlBuffer.h"
#include "XmlGbk.h"
#include "XmlGrid.h"

namespace {

// Bond code, name, price, a summed volume and a hidden numeric key placed last.
const char* kMeta =
    "<Meta><BOND Width=\"65\" Align=\"center\">代码</BOND><NAME>名称</NAME>"
    "<PRICE Type=\"number\" Align=\"right\">价格</PRICE><VOL Sum=\"true\">数量</VOL>"
    "<NO PK=\"NO\" Visible=\"false\" Type=\"number\">序号</NO></Meta>";

AnsiString Rec(const char* no, const char* bond, const char* price, const char* vol = "1") {
  return AnsiString("<Record BOND=\"") + bond + "\" NAME=\"n" + bond + "\" PRICE=\"" + price + "\" VOL=\"" + vol +
         "\" NO=\"" + no + "\"/>";
}

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid = std::make_unique<TXMLGrid>();
    grid->LoadDefinition(kMeta);
    grid->resize(600, 300);
    grid->show();
  }
  // The texts of one column from the first data row down.
  std::vector<AnsiString> Column(int col) {
    std::vector<AnsiString> out;
    for (int r = grid->FirstDataRow; r < grid->RowCount(); ++r) out.push_back(grid->GetCell(col, r));
    return out;
  }
  void Load(std::initializer_list<AnsiString> records) {
    AnsiString text = "<Root>";
    for (const AnsiString& r : records) text += r;
    grid->AppendRecords(text + "</Root>", false);
  }
  std::unique_ptr<TXMLGrid> grid;
};

TEST(GridColumns, MetaGivesColumnsWidthsTitlesAndClasses) {
  TXMLGrid grid;
  grid.SetMeta(
      "<Meta><BOND Width=\"65\" Align=\"center\">代码</BOND><NAME Align=\"Center\"/>"
      "<BONDNO PK=\"BONDNO\" Visible=\"false\" Type=\"number\">号</BONDNO>"
      "<AMT Sum=\"true\" Type=\"date\" Color=\"clRed\" BackColor=\"0x00B3FFFF\">额</AMT>"
      "<ORDERNO PK=\"NO\">单</ORDERNO></Meta>");
  ASSERT_EQ(grid.Columns().Count(), 6);
  TXMLGridColumn* bond = grid.Columns()[1];
  EXPECT_EQ(bond->FieldName, "BOND");
  EXPECT_EQ(bond->Width(), 65);
  EXPECT_EQ(bond->Alignment, taCenter);
  EXPECT_EQ(bond->Title()->Caption(), "代码");
  EXPECT_EQ(grid.Columns()[2]->Alignment, taLeftJustify);  // "Center" is no alignment
  EXPECT_EQ(grid.Columns()[2]->Title()->Caption(), "");
  TXMLGridColumn* key = grid.Columns()[3];
  EXPECT_TRUE(key->IsMasterCol);
  EXPECT_FALSE(key->Visible());
  EXPECT_EQ(key->ValueType(), vtNumeric);
  EXPECT_EQ(key->Width(), -1);
  key->SetWidth(80);
  EXPECT_EQ(key->Width(), -1);
  TXMLGridColumn* amount = grid.Columns()[4];
  EXPECT_EQ(amount->ValueType(), vtNumeric);
  EXPECT_TRUE(amount->Sum());
  EXPECT_EQ(amount->Color, clRed);
  EXPECT_EQ(amount->BackColor, 0x00B3FFFF);
  EXPECT_FALSE(grid.Columns()[5]->IsMasterCol);
  EXPECT_EQ(grid.ColCount(), 5);  // indicator, BOND, NAME, AMT, ORDERNO
  EXPECT_EQ(grid.GridColumnOf(4), 3);
  EXPECT_EQ(grid.GetXml(), "<Root/>");
  EXPECT_TRUE(grid.Empty);
}

TEST(GridColumns, StoredColumnListKeepsHiddenColumnsAtWidthMinusOne) {
  TXMLGrid grid;
  grid.LoadDefinition(kMeta, {"NAME"});
  EXPECT_EQ(grid.KeyColumn, 5);
  EXPECT_EQ(grid.SortColumn, 5);
  EXPECT_TRUE(grid.Columns()[5]->Visible());
  EXPECT_EQ(grid.Columns()[5]->Width(), -1);
  EXPECT_EQ(grid.Columns()[2]->Width(), -1);
  EXPECT_EQ(grid.GridColumnOf(5), 5);
  EXPECT_EQ(grid.ColCount(), 6);
  EXPECT_TRUE(grid.InnerGrid->horizontalHeader()->isSectionHidden(4));
  // The Meta text stays the field list.
  std::vector<AnsiString> names;
  int keyIndex = -1;
  EXPECT_EQ(grid.GetFieldNames(names, keyIndex), 5);
  EXPECT_EQ(keyIndex, 4);
}

TEST_F(GridTest, RecordsShownPlainWithSums) {
  grid->SetSumLocation(slTail);
  Load({Rec("1", "A", "10", "1"), Rec("2", "B", "9", " "), Rec("3", "C", "100", "2.5"), Rec("4", "D", "5", "abc")});
  grid->SortByColumn(3, false);
  EXPECT_EQ(Column(1), (std::vector<AnsiString>{"D", "B", "A", "C", "合计"}));
  EXPECT_EQ(grid->GetCell(4, grid->SumRow), "3.5");
  EXPECT_EQ(grid->SumRow, grid->RowCount() - 1);
  EXPECT_EQ(grid->ShownCount, 4);
  EXPECT_FALSE(grid->Empty);
  grid->SortByColumn(3, true);
  EXPECT_EQ(Column(1)[0], "C");
  // Text order for the same values in a text column.
  grid->Columns()[3]->SetValueType(vtAlpha);
  grid->SortByColumn(3, false);
  EXPECT_EQ(Column(3), (std::vector<AnsiString>{"10", "100", "5", "9", ""}));
}

TEST_F(GridTest, SumRowAtHeadAndFilter) {
  grid->SetSumLocation(slHead);
  Load({Rec("1", "A", "70", "2"), Rec("2", "B", "50", "3")});
  EXPECT_TRUE(grid->IsSumRowFirst());
  EXPECT_EQ(grid->GetCell(1, grid->FirstDataRow), "合计");
  EXPECT_EQ(grid->GetCell(4, grid->FirstDataRow), "5");
  grid->SetFilter("PRICE>60");
  EXPECT_EQ(grid->ShownCount, 2);  // assigning alone changes nothing on screen
  grid->Refresh();
  EXPECT_EQ(grid->ShownCount, 1);
  EXPECT_EQ(grid->GetCell(1, grid->FirstDataRow + 1), "A");
  grid->SetFilter("NO=*");
  grid->Refresh();
  EXPECT_EQ(grid->ShownCount, 2);
}

TEST_F(GridTest, GroupedDisplay) {
  grid->Columns()[1]->Group = true;
  grid->SetGroupField("BOND");
  Load({Rec("1", "A", "1"), Rec("3", "B", "3"), Rec("2", "A", "2")});
  grid->SortByColumn(5, false);
  // A1 is the group row with all values, A2 keeps its group column empty, B1 starts a group.
  EXPECT_EQ(Column(1), (std::vector<AnsiString>{"A", "", "B"}));
  EXPECT_EQ(Column(3), (std::vector<AnsiString>{"1", "2", "3"}));
  EXPECT_EQ(grid->GroupRows.size(), 2u);
  EXPECT_EQ(grid->GetGroupedCell(1, grid->FirstDataRow + 1), "A");
  // Closing group A hides its members, also across the next sort; a second toggle opens it.
  const AnsiString a = grid->GetRecordsWhere("NO", "1");
  grid->ShowGroup(a);
  EXPECT_EQ(Column(1), (std::vector<AnsiString>{"A", "B"}));
  grid->Refresh();
  EXPECT_EQ(Column(1), (std::vector<AnsiString>{"A", "B"}));
  grid->ShowGroup(a);
  EXPECT_EQ(Column(3), (std::vector<AnsiString>{"1", "2", "3"}));
}

TEST_F(GridTest, GroupedDisplayWithCaptionRows) {
  grid->Columns()[1]->Group = true;
  grid->SetShowGroups(true);
  grid->SetGroupField("BOND");
  Load({Rec("1", "A", "1"), Rec("2", "A", "2"), Rec("3", "B", "3")});
  grid->SortByColumn(5, false);
  EXPECT_EQ(Column(1), (std::vector<AnsiString>{"A", "", "代码", "B"}));
  EXPECT_EQ(grid->GetCell(2, grid->FirstDataRow + 2), "名称");
}

TEST_F(GridTest, HeaderClickSortsAndReportsTheSelectedRow) {
  grid->SetSort(true);
  Load({Rec("1", "B", "10"), Rec("2", "C", "9"), Rec("3", "A", "100")});
  std::vector<AnsiString> selected;
  grid->OnRowSelect = [&](TXMLGrid*, int, int row, const AnsiString& xml) {
    EXPECT_EQ(row, grid->SelectedRow);
    selected.push_back(xml);
  };
  std::vector<AnsiString> heads;
  grid->OnHeadClick = [&](TXMLGrid*, const AnsiString& name, int) { heads.push_back(name); };
  QHeaderView* header = grid->InnerGrid->horizontalHeader();
  auto clickTitle = [&](int col) {
    const int x = header->sectionViewportPosition(col - 1) + header->sectionSize(col - 1) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
  };
  clickTitle(1);  // BOND ascending
  EXPECT_EQ(Column(1), (std::vector<AnsiString>{"A", "B", "C"}));
  clickTitle(1);  // then descending
  EXPECT_EQ(Column(1), (std::vector<AnsiString>{"C", "B", "A"}));
  EXPECT_TRUE(grid->Columns()[1]->SortDescending);
  clickTitle(3);  // another column starts ascending
  EXPECT_EQ(Column(3), (std::vector<AnsiString>{"9", "10", "100"}));
  EXPECT_TRUE(grid->Columns()[1]->SortDescending);
  EXPECT_EQ(heads, (std::vector<AnsiString>{"代码", "代码", "价格"}));
  // The record reported is the one the selected row shows: the first row as the first sort
  // left it, A, kept by its key through the later sorts.
  ASSERT_FALSE(selected.empty());
  EXPECT_EQ(selected.back(), grid->GetCurrentRecord());
  EXPECT_EQ(grid->GetCurrentRecord(), Rec("3", "A", "100"));
  EXPECT_EQ(grid->GetCell(1, grid->SelectedRow), "A");
}

// A point on the cells' surface (the viewport) in the middle of a data cell.
QPoint GridCellPoint(TXMLGrid* grid, int col, int row) {
  THackerGrid* g = grid->InnerGrid;
  return QPoint(g->columnViewportPosition(col - 1) + g->columnWidth(col - 1) / 2,
                g->rowViewportPosition(row - grid->FirstDataRow) + g->rowHeight(row - grid->FirstDataRow) / 2);
}

// The selection is the record clicked: every rebuild (a sort, an insert before it, the removal
// of another row, a reload) finds it by its key and its row follows; when it leaves the grid
// nothing is selected and the row selection says so.
TEST_F(GridTest, TheSelectionFollowsTheClickedRecordUntilItLeaves) {
  grid->SetSort(true);
  Load({Rec("2", "B", "10"), Rec("3", "C", "9"), Rec("4", "D", "100")});
  std::vector<std::pair<int, AnsiString>> reports;
  grid->OnRowSelect = [&](TXMLGrid*, int, int row, const AnsiString& xml) { reports.emplace_back(row, xml); };
  grid->SortByColumn(5, false);
  QTest::mouseClick(grid->InnerGrid->viewport(), Qt::LeftButton, {}, GridCellPoint(grid.get(), 1, grid->FirstDataRow + 1));
  ASSERT_EQ(grid->GetCell(1, grid->SelectedRow), "C");
  EXPECT_EQ(grid->SelectedKey(), "3");
  auto expectC = [&](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_TRUE(grid->HasSelectedRecord());
    EXPECT_EQ(grid->GetCell(1, grid->SelectedRow), "C");
    EXPECT_EQ(grid->GetCurrentRecord(), Rec("3", "C", "9"));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().second, Rec("3", "C", "9"));
    EXPECT_EQ(reports.back().first, grid->SelectedRow);
  };
  grid->SortByColumn(3, true);  // 100, 10, 9: C moves to the last row
  expectC("sorted");
  grid->SortByColumn(5, false);
  grid->AppendRecords("<Root>" + Rec("1", "A", "1") + "</Root>", false);  // before it
  expectC("inserted before");
  EXPECT_EQ(grid->SelectedRow, grid->FirstDataRow + 2);
  grid->RemoveRecord(Rec("2", "", ""));  // another row
  expectC("another removed");
  EXPECT_EQ(grid->SelectedRow, grid->FirstDataRow + 1);
  grid->Clear();
  Load({Rec("9", "Z", "1"), Rec("3", "C", "9")});  // a reload
  expectC("reloaded");
  // Gone: nothing is selected, the row selection reports no record, and keys start afresh.
  grid->RemoveRecord(Rec("3", "", ""));
  EXPECT_FALSE(grid->HasSelectedRecord());
  EXPECT_EQ(grid->SelectedRow, -1);
  EXPECT_EQ(reports.back(), std::make_pair(-1, AnsiString("<Record/>")));
  EXPECT_EQ(grid->GetCurrentRecord(), "<Record/>");
  grid->AppendRecords("<Root>" + Rec("3", "C", "9") + "</Root>", false);  // it does not come back selected
  EXPECT_EQ(reports.back().second, "<Record/>");
  QTest::keyClick(grid->InnerGrid, Qt::Key_Down);
  EXPECT_EQ(grid->SelectedRow, grid->FirstDataRow);
  EXPECT_TRUE(grid->HasSelectedRecord());
  // A key chosen from outside, and a row put into SelectedRow from outside.
  EXPECT_TRUE(grid->SelectKey("3"));
  EXPECT_EQ(reports.back().second, Rec("3", "C", "9"));
  EXPECT_FALSE(grid->SelectKey("77"));
  EXPECT_EQ(grid->SelectedRow, -1);
  grid->SelectedRow = grid->FirstDataRow + 1;
  grid->RestoreSelection("");
  EXPECT_EQ(grid->SelectedKey(), "9");
}

// A reload sorted next keeps the record selected before it selected, at the row its new order
// gives it (records of equal values in the order they came), whichever way a text or a number
// column sorts: the row reported is the one that shows it.
TEST(GridSelection, AReloadSortedNextKeepsTheSelectedRecordAtItsRowInTheNewOrder) {
  struct Row {
    const char* no;
    const char* bond;
    int price;
  };
  const std::vector<Row> first = {{"2", "B", 10}, {"7", "A", 20}, {"4", "D", 5}};
  const std::vector<Row> reload = {{"5", "B", 20}, {"3", "C", 10}, {"7", "A", 20}, {"2", "B", 10}, {"8", "C", 20}};
  auto text = [](const std::vector<Row>& rows) {
    AnsiString xml = "<Root>";
    for (const Row& r : rows)
      xml += AnsiString("<Record BOND=\"") + r.bond + "\" PRICE=\"" + std::to_string(r.price) + "\" NO=\"" + r.no + "\"/>";
    return xml + "</Root>";
  };
  struct Case {
    int column;  // 1 the text, 2 the number
    bool descending;
    const char* clicked;  // the key of the record of the first load clicked
  } cases[] = {{1, false, "2"}, {1, true, "2"}, {2, false, "7"}, {2, true, "2"}, {2, true, "7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.column) + (c.descending ? " down" : " up") + ", key " + c.clicked);
    TXMLGrid grid;
    grid.LoadDefinition("<Meta><BOND>b</BOND><PRICE Type=\"number\">p</PRICE><NO PK=\"NO\" Visible=\"false\">n</NO></Meta>");
    grid.resize(400, 300);
    grid.show();
    std::vector<std::pair<int, AnsiString>> reports;
    grid.OnRowSelect = [&](TXMLGrid*, int, int row, const AnsiString& xml) { reports.emplace_back(row, xml); };
    grid.AppendRecords(text(first), false);
    const char* bond = std::find_if(first.begin(), first.end(), [&](const Row& r) { return std::strcmp(r.no, c.clicked) == 0; })->bond;
    int row = grid.FirstDataRow;
    while (row < grid.RowCount() && grid.GetCell(1, row) != bond) ++row;
    QTest::mouseClick(grid.InnerGrid->viewport(), Qt::LeftButton, {}, GridCellPoint(&grid, 1, row));
    const AnsiString key = grid.SelectedKey();
    ASSERT_EQ(key, c.clicked);
    grid.Clear();
    grid.AppendRecords(text(reload), false);
    grid.SortByColumn(c.column, c.descending);
    // Where a stable sort of the reload puts the record.
    std::vector<Row> sorted = reload;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Row& a, const Row& b) {
      const int cmp = c.column == 1 ? std::strcmp(a.bond, b.bond) : a.price - b.price;
      return c.descending ? cmp > 0 : cmp < 0;
    });
    const int at = static_cast<int>(std::find_if(sorted.begin(), sorted.end(), [&](const Row& r) { return key == r.no; }) - sorted.begin());
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().first, grid.FirstDataRow + at);
    EXPECT_EQ(grid.SelectedRow, grid.FirstDataRow + at);
    EXPECT_EQ(grid.SelectedKey(), key);
    EXPECT_EQ(grid.GetCell(1, grid.SelectedRow), sorted[static_cast<size_t>(at)].bond);
    EXPECT_EQ(grid.GetCell(2, grid.SelectedRow), std::to_string(sorted[static_cast<size_t>(at)].price));
  }
}

// Records of one key: the one clicked stays selected, not the first of its key.
TEST_F(GridTest, OfRecordsOfOneKeyTheClickedOneStaysSelected) {
  grid->AppendRecords("<Root>" + Rec("1", "A", "1") + Rec("1", "B", "2") + Rec("1", "C", "3") + "</Root>", true);
  grid->OnRowSelect = [](TXMLGrid*, int, int, const AnsiString&) {};
  QTest::mouseClick(grid->InnerGrid->viewport(), Qt::LeftButton, {}, GridCellPoint(grid.get(), 1, grid->FirstDataRow + 1));
  grid->SortByColumn(1, true);
  EXPECT_EQ(grid->GetCell(1, grid->SelectedRow), "B");
  EXPECT_EQ(grid->SelectedRow, grid->FirstDataRow + 1);
}

// A click makes its cell the current one, which the grid frames and a double click reports.
TEST_F(GridTest, AClickMakesTheCurrentCellThatADoubleClickReports) {
  Load({Rec("1", "A", "1"), Rec("2", "B", "2")});
  grid->SortByColumn(5, false);
  int dblCol = -1, dblRow = -1;
  AnsiString dblRecord;
  grid->OnDblClick = [&](TXMLGrid*, int col, int row, const AnsiString& xml) {
    dblCol = col, dblRow = row, dblRecord = xml;
  };
  QWidget* view = grid->InnerGrid->viewport();
  const QPoint price = GridCellPoint(grid.get(), 3, grid->FirstDataRow + 1);
  const QImage before = view->grab().toImage();
  QTest::mouseClick(view, Qt::LeftButton, {}, price);
  QCoreApplication::processEvents();
  const QImage after = view->grab().toImage();
  // The frame: the cell's top edge changes, the same edge of another column does not.
  const QRect cell(grid->InnerGrid->columnViewportPosition(2), grid->InnerGrid->rowViewportPosition(1),
                   grid->InnerGrid->columnWidth(2), grid->InnerGrid->rowHeight(1));
  auto edgeDiffers = [&](int left, int width) {
    for (int x = left + 2; x < left + width - 2; ++x)
      if (before.pixel(x, cell.top()) != after.pixel(x, cell.top()) && after.pixelColor(x, cell.top()) == Qt::black)
        return true;
    return false;
  };
  EXPECT_TRUE(edgeDiffers(cell.left(), cell.width()));
  EXPECT_FALSE(edgeDiffers(grid->InnerGrid->columnViewportPosition(0), grid->InnerGrid->columnWidth(0)));
  QTest::mouseDClick(view, Qt::LeftButton, {}, price);
  EXPECT_EQ(dblCol, 3);
  EXPECT_EQ(dblRow, grid->FirstDataRow + 1);
  EXPECT_EQ(dblRecord, Rec("2", "B", "2"));
  // A plain click on another cell, then the double click there.
  const QPoint code = GridCellPoint(grid.get(), 1, grid->FirstDataRow);
  QTest::mouseClick(view, Qt::LeftButton, {}, code);
  QTest::mouseDClick(view, Qt::LeftButton, {}, code);
  EXPECT_EQ(dblCol, 1);
  EXPECT_EQ(dblRecord, Rec("1", "A", "1"));
}

// The record under a point of the grid, as mouse and context-menu events give it.
TEST_F(GridTest, TheRecordUnderAPoint) {
  Load({Rec("1", "A", "1"), Rec("2", "B", "2")});
  grid->SortByColumn(5, false);
  QWidget* view = grid->InnerGrid->viewport();
  QPoint cell;
  EXPECT_EQ(grid->RecordAtPoint(view->mapTo(grid.get(), GridCellPoint(grid.get(), 2, grid->FirstDataRow + 1)), &cell),
            Rec("2", "B", "2"));
  EXPECT_EQ(cell, QPoint(2, grid->FirstDataRow + 1));
  EXPECT_EQ(grid->RecordAtPoint(QPoint(30, 5)), "<Record/>");  // the title row
  EXPECT_EQ(grid->RecordAtPoint(view->mapTo(grid.get(), QPoint(5, view->height() - 3))), "<Record/>");
}

// A sort by several keys whose texts are converted: the converted texts live as long as the
// sort that compares them (grouped rows, GBK group and column values).
TEST_F(GridTest, AGroupedSortOfConvertedTextsOrdersEveryRecord) {
  grid->SetGroupField("NAME");
  AnsiString text = "<Root>";
  const char* names[] = {"乙", "甲", "丙"};
  for (int i = 0; i < 60; ++i)
    text += "<Record BOND=\"债" + std::to_string(59 - i) + "\" NAME=\"n" + AnsiString(names[i % 3]) + "\" PRICE=\"1\" VOL=\"1\" NO=\"" +
            std::to_string(i) + "\"/>";
  grid->AppendRecords(text + "</Root>", false);
  grid->SortByColumn(1, false);
  // Groups in GBK order of their names (丙, 甲, 乙), the codes ascending inside each.
  std::vector<std::pair<AnsiString, AnsiString>> rows;
  for (int r = grid->FirstDataRow; r < grid->RowCount(); ++r) rows.emplace_back(grid->GetCell(2, r), grid->GetCell(1, r));
  ASSERT_EQ(rows.size(), 60u);
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
  EXPECT_EQ(rows.front().first, "n丙");
  EXPECT_EQ(rows.back().first, "n乙");
}

TEST_F(GridTest, ClickOnRowRaisesRowSelectOnce) {
  Load({Rec("1", "A", "1"), Rec("2", "B", "2"), Rec("3", "C", "3")});
  grid->SortByColumn(5, false);
  int calls = 0;
  AnsiString got;
  int gotRow = -1, gotCol = -1;
  grid->OnRowSelect = [&](TXMLGrid*, int col, int row, const AnsiString& xml) {
    ++calls;
    got = xml;
    gotRow = row;
    gotCol = col;
  };
  QWidget* view = grid->InnerGrid->viewport();
  const int y = grid->InnerGrid->rowViewportPosition(1) + 4;
  const int x = grid->InnerGrid->columnViewportPosition(1) + 4;
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(x, y));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(gotRow, grid->FirstDataRow + 1);
  EXPECT_EQ(gotCol, 2);
  EXPECT_EQ(got, Rec("2", "B", "2"));
  // Keys: Down moves and reports with column -1; Down on the last row still reports.
  QTest::keyClick(grid->InnerGrid, Qt::Key_Down);
  EXPECT_EQ(gotCol, -1);
  EXPECT_EQ(got, Rec("3", "C", "3"));
  QTest::keyClick(grid->InnerGrid, Qt::Key_Down);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(grid->SelectedRow, grid->FirstDataRow + 2);
}

TEST_F(GridTest, UpdateByKeyChangesFieldsAndRepaintsOnlyChangedRows) {
  Load({Rec("1", "A", "1"), Rec("2", "B", "2"), Rec("3", "C", "3")});
  grid->SortByColumn(5, false);
  grid->ResetRepaintedRows();
  grid->UpdateRecords("<Root><Record NO=\"2\" PRICE=\"7\" NAME=\"x\" BOND=\"B\"/></Root>", "PRICE,VOL", "");
  EXPECT_EQ(Column(3), (std::vector<AnsiString>{"1", "7", "3"}));
  EXPECT_EQ(Column(2)[1], "nB");     // not in the field list
  EXPECT_EQ(Column(4)[1], "");       // in the list, missing in the new record
  EXPECT_EQ(grid->RepaintedRows(), 1);
  // Fields listed in another order than the records hold them.
  grid->UpdateRecords("<Root><Record VOL=\"6\" PRICE=\"4\" NO=\"1\"/></Root>", "VOL,PRICE", "");
  EXPECT_EQ(Column(3)[0], "4");
  EXPECT_EQ(Column(4)[0], "6");
  // "*" with an exception; a new key is appended.
  grid->UpdateRecords("<Root><Record NO=\"3\" BOND=\"Z\" NAME=\"z\" PRICE=\"8\" VOL=\"4\"/>" + Rec("9", "N", "5") + "</Root>",
                      "*", "bond");
  EXPECT_EQ(Column(1), (std::vector<AnsiString>{"A", "B", "C", "N"}));
  EXPECT_EQ(Column(3)[2], "8");
  // SetFieldValue on a condition; SetCellValue of a row.
  grid->SetFieldValue("NO=1", "NAME", "one");
  EXPECT_EQ(Column(2)[0], "one");
  grid->SetCellValue(3, grid->FirstDataRow + 3, "55");
  EXPECT_EQ(Column(3)[3], "55");
  grid->RemoveRecord(Rec("1", "", ""));
  EXPECT_EQ(Column(1), (std::vector<AnsiString>{"B", "C", "N"}));
}

// Updates of many records in one text, in another order than the stored one: every record
// finds its own, a record named twice keeps its last values, and each changed record is
// repainted once.
TEST_F(GridTest, LongUpdateChangesEachRecordByItsKey) {
  AnsiString text = "<Root>";
  for (int no = 0; no < 60; ++no) text += Rec(std::to_string(no).c_str(), "B", std::to_string(no).c_str());
  grid->AppendRecords(text + "</Root>", false);
  grid->SortByColumn(5, false);
  std::vector<AnsiString> expected;
  for (int no = 0; no < 60; ++no) expected.push_back(std::to_string(no));
  text = "<Root>";
  for (int no = 58; no >= 0; no -= 2) {
    text += "<Record NO=\"" + std::to_string(no) + "\" PRICE=\"" + std::to_string(1000 + no) + "\"/>";
    expected[static_cast<size_t>(no)] = std::to_string(1000 + no);
  }
  text += "<Record NO=\"7\" PRICE=\"5007\"/><Record NO=\"1\" PRICE=\"1\"/><Record NO=\"7\" PRICE=\"6007\"/>";
  expected[7] = "6007";
  grid->ResetRepaintedRows();
  grid->UpdateRecords(text + "</Root>", "PRICE", "");
  EXPECT_EQ(Column(3), expected);
  EXPECT_EQ(grid->RepaintedRows(), 31);
  // New keys among stored ones are appended in their order.
  text = "<Root>";
  for (int no = 0; no < 40; ++no) {
    const int key = no % 2 ? 100 + no : no;
    text += Rec(std::to_string(key).c_str(), "N", "9");
    if (key < 60) expected[static_cast<size_t>(key)] = "9";
    else expected.push_back("9");
  }
  grid->UpdateRecords(text + "</Root>", "PRICE", "");
  EXPECT_EQ(Column(3), expected);
  EXPECT_EQ(grid->ShownCount, 80);
}

// An update's text of plain records and every other form of it: each writes what its document
// holds (references read, blanks within values as blanks, the first of a field named twice, ""
// for a field it lacks), a record whose key is not stored is added once, and a text that is no
// XML changes nothing.
TEST_F(GridTest, AnUpdateWritesWhatItsDocumentHolds) {
  const AnsiString leadAtEnd = "<Record NO=\"1\" PRICE=\"4\" NAME=\"a\xB0\"/>";
  const struct {
    const char* what;
    AnsiString text;
    AnsiString price, name;  // record 1's
    int records;
  } cases[] = {
      {"plain", "<Root><Record NO=\"1\" PRICE=\"5\" NAME=\"x\"/></Root>", "5", "x", 2},
      {"blanks and quotes", "\r\n<Root >\n <Record  NO = '1'\tPRICE='6' NAME=\"'y'\" />\r\n</Root>\n", "6", "'y'", 2},
      {"GBK", "<Root><Record NO=\"1\" PRICE=\"5\" NAME=\"债券 A\"/></Root>", "5", "债券 A", 2},
      {"references", "<Root><Record NO=\"1\" PRICE=\"5\" NAME=\"a&amp;b&#20538;&lt;\"/></Root>", "5", "a&b债<", 2},
      {"control bytes", "<Root><Record NO=\"1\" PRICE=\"5\" NAME=\"a\tb\nc\"/></Root>", "5", "a b c", 2},
      {"a field twice, one missing, another field", "<Root><Record X=\"0\" NO=\"1\" PRICE=\"7\" PRICE=\"8\"/></Root>", "7",
       "", 2},
      {"a comment and a declaration",
       "<?xml version=\"1.0\"?><Root><!-- c --><Record NO=\"1\" PRICE=\"9\" NAME=\"z\"/></Root>", "9", "z", 2},
      {"content", "<Root><Record NO=\"1\" PRICE=\"3\" NAME=\"z\"><X/></Record></Root>", "3", "z", 2},
      {"a lead byte ending a value", "<Root>" + leadAtEnd + "</Root>", "4", GetRootAttribute(leadAtEnd, "NAME", "?"), 2},
      {"no XML", "<Root><Record NO=\"1\" PRICE=\"3/></Root>", "1", "nA", 2},
      {"new keys",
       "<Root><Record NO=\"4\" PRICE=\"1\"/><Record NO=\"1\" PRICE=\"2\" NAME=\"w\"/><Record NO=\"4\" PRICE=\"3\"/></Root>",
       "2", "w", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grid->Clear();
    Load({Rec("1", "A", "1"), Rec("2", "B", "2")});
    grid->UpdateRecords(c.text, "PRICE,NAME", "");
    ASSERT_EQ(grid->ShownCount, c.records);
    EXPECT_EQ(Column(3)[0], c.price);
    EXPECT_EQ(Column(2)[0], c.name);
    EXPECT_EQ(Column(3)[1], "2");
    if (c.records == 3) {
      EXPECT_EQ(grid->GetRecordsWhere("NO", "4"), "<Record NO=\"4\" PRICE=\"3\"/>");
    }
  }
}

TEST_F(GridTest, AppendSkipsStoredKeysUnlessDuplicatesAllowed) {
  Load({Rec("5", "A", "1")});
  grid->AppendRecords("<Root>" + Rec("5", "B", "1") + Rec("5", "C", "1") + "</Root>", false);
  EXPECT_EQ(grid->ShownCount, 1);
  grid->AppendRecords("<Root>" + Rec("5", "B", "1") + Rec("5", "C", "1") + "</Root>", true);
  EXPECT_EQ(grid->ShownCount, 3);
  grid->RemoveRecord(Rec("5", "", ""));
  EXPECT_EQ(grid->GetRecordsWhere("NO", "5"), Rec("5", "B", "1") + Rec("5", "C", "1"));
  grid->RemoveRecords("<Root>" + Rec("5", "", "") + Rec("5", "", "") + "</Root>");
  EXPECT_TRUE(grid->Empty);
  EXPECT_EQ(grid->RowCount(), grid->FirstDataRow + 1);
  EXPECT_EQ(grid->GetRecordsWhere("NO", "5"), "<Record/>");
}

TEST_F(GridTest, CountDown) {
  struct Case {
    const char* before;
    const char* after;
  };
  const Case cases[] = {{"5:00", "4:59"}, {"1:10", "1:09"}, {"1:01", "1:00"}, {"0:01", "0:00"},
                        {"0:00", "0:00"}, {"", ""},         {"12:30", "12:29"}};
  AnsiString text = "<Root>";
  int n = 0;
  for (const Case& c : cases) text += "<Record NO=\"" + std::to_string(++n) + "\" NAME=\"" + c.before + "\"/>";
  grid->AppendRecords(text + "</Root>", false);
  grid->TickCountdown("NAME", false);
  n = 0;
  for (const Case& c : cases) {
    AnsiString xml = grid->GetRecordsWhere("NO", std::to_string(++n));
    EXPECT_NE(xml.find(AnsiString("NAME=\"") + c.after + "\""), AnsiString::npos) << c.before;
  }
  // A value that is no m:ss stops the tick at that record.
  grid->AppendRecords("<Root><Record NO=\"20\" NAME=\"abc\"/><Record NO=\"21\" NAME=\"3:00\"/></Root>", false);
  grid->TickCountdown("NAME", false);
  EXPECT_NE(grid->GetRecordsWhere("NO", "1").find("4:58"), AnsiString::npos);
  EXPECT_NE(grid->GetRecordsWhere("NO", "21").find("3:00"), AnsiString::npos);
}

TEST_F(GridTest, AlarmTriggers) {
  grid->SetAlarmTriggers({"PRICE>60", "BOND='A'&PRICE<60"});
  std::vector<std::pair<AnsiString, AnsiString>> alarms;
  grid->OnAlarm = [&](TXMLGrid*, const AnsiString& condition, const AnsiString& xml) {
    alarms.emplace_back(condition, xml);
  };
  Load({Rec("1", "A", "50"), Rec("2", "B", "70")});
  ASSERT_EQ(alarms.size(), 2u);
  EXPECT_EQ(alarms[0], std::make_pair(AnsiString("BOND='A'&PRICE<60"), Rec("1", "A", "50")));
  EXPECT_EQ(alarms[1], std::make_pair(AnsiString("PRICE>60"), Rec("2", "B", "70")));
  alarms.clear();
  grid->RemoveRecord(Rec("1", "", ""));  // the check runs over what remains
  ASSERT_EQ(alarms.size(), 1u);
  EXPECT_EQ(alarms[0].second, Rec("2", "B", "70"));
  alarms.clear();
  grid->UpdateRecords("<Root><Record NO=\"2\" PRICE=\"65\"/></Root>", "PRICE", "");
  EXPECT_EQ(alarms.size(), 1u);
}

// A load then a sort: what the grid shows, the current record and a quiet change of the sort
// field are those of the records ordered at the sort, whenever the rows are first read.
TEST_F(GridTest, OrderAsSortedWhateverWhenTheRowsAreRead) {
  Load({Rec("1", "C", "30"), Rec("2", "A", "10"), Rec("3", "B", "20")});
  grid->SortByColumn(1, false);
  EXPECT_EQ(grid->ShownCount, 3);
  EXPECT_EQ(grid->GetFieldValue("BOND"), "C");  // the last record shown
  grid->SortByColumn(3, true);
  grid->SetFieldValueQuiet("NO = \"1\"", "PRICE", "5");  // not re-sorted: C stays first
  EXPECT_EQ(Column(1), (std::vector<AnsiString>{"C", "B", "A"}));
  EXPECT_EQ(Column(3)[0], "5");
  grid->UpdateRecords("<Root><Record NO=\"2\" PRICE=\"99\"/></Root>", "PRICE", "");
  EXPECT_EQ(Column(1), (std::vector<AnsiString>{"A", "B", "C"}));
}

TEST_F(GridTest, WholeReplyLoadsAsItsRecordsWould) {
  // A reply of "^" records loads to the same document as its lines' records appended.
  const AnsiString reply = "B1~a&b~1~2~k1^B2~\x96\x7E~3~4~k2^bad line^B3~<c>~5~6~k3";
  AnsiString text = "<Root>";
  for (AnsiString rest = reply; !rest.empty();) {
    size_t cut = rest.find('^');
    AnsiString line = rest.substr(0, cut);
    rest = cut == AnsiString::npos ? AnsiString() : rest.substr(cut + 1);
    AnsiString record = grid->FieldsToRecord(line);
    if (record.size() > 1) text += record;
  }
  grid->AppendRecords(text + "</Root>", false);
  const AnsiString expected = grid->GetXml();
  grid->Clear();
  grid->AppendFieldRecords(reply, false);
  EXPECT_EQ(grid->GetXml(), expected);
  EXPECT_EQ(grid->ShownCount, 3);
}

TEST_F(GridTest, AUtf8TextHandedOverLoadsAsItsGbkTextDoes) {
  const AnsiString gbk = "<Root><Record BOND=\"A\" NAME=\"国债&amp;&lt;贴现&gt;&quot;\" PRICE=\"2\" VOL=\"1\" NO=\"1\"/>" +
                         Rec("2", "B", "3") + "</Root>";
  grid->LoadXml(gbk);
  const AnsiString expected = grid->GetXml();
  ASSERT_EQ(Column(2), (std::vector<AnsiString>{"国债&<贴现>\"", "nB"}));
  grid->Clear();
  XmlBuffer text;
  text.Append(GbkToUtf8(gbk));
  grid->LoadXml(std::move(text));
  EXPECT_EQ(grid->GetXml(), expected);
  EXPECT_EQ(Column(2), (std::vector<AnsiString>{"国债&<贴现>\"", "nB"}));
  EXPECT_EQ(grid->ShownCount, 2);
  // A text that is no XML leaves the records as they were.
  XmlBuffer broken;
  broken.Append("<Root><Record BOND=\"C\"");
  grid->LoadXml(std::move(broken));
  EXPECT_EQ(grid->GetXml(), expected);
  EXPECT_EQ(grid->ShownCount, 2);
}

TEST_F(GridTest, HostileValuesSurviveImportAndLookup) {
  // The last one holds a double-byte character whose second byte is "~" (0x96 0x7E).
  const AnsiString hostile[] = {"a\"b", "x&y", "<tag>", "q\" NAME=\"evil", "\x96\x7E"};
  AnsiString text = "<Root>";
  int n = 0;
  for (const AnsiString& v : hostile) {
    AnsiString line = "B" + std::to_string(n) + "~" + v + "~1~2~k" + std::to_string(n) + "\"" + v;
    AnsiString record = grid->FieldsToRecord(line);
    ASSERT_FALSE(record.empty()) << line;
    text += record;
    ++n;
  }
  grid->AppendRecords(text + "</Root>", false);
  ASSERT_EQ(grid->ShownCount, 5);
  grid->SortByColumn(1, false);
  EXPECT_EQ(Column(2), (std::vector<AnsiString>{"a\"b", "x&y", "<tag>", "q\" NAME=\"evil", "\x96\x7E"}));
  // Keys with quotes: lookups, appends, updates and removal by key.
  const AnsiString key = "k0\"a\"b";
  EXPECT_NE(grid->GetRecordsWhere("NO", key), "<Record/>");
  grid->AppendRecords("<Root><Record BOND=\"dup\" NO=\"k0&quot;a&quot;b\"/><Record BOND=\"new\" NO=\"n&quot;1\"/></Root>",
                      false);
  EXPECT_EQ(grid->ShownCount, 6);
  grid->UpdateRecords("<Root><Record NO=\"n&quot;1\" BOND=\"upd\"/></Root>", "BOND", "");
  EXPECT_EQ(grid->GetRecordsWhere("NO", "n\"1"), "<Record BOND=\"upd\" NO=\"n&quot;1\"/>");
  grid->SelectedRow = grid->FirstDataRow;  // B0, key k0"a"b
  grid->SetCellValue(3, grid->SelectedRow, "42");
  EXPECT_NE(grid->GetRecordsWhere("NO", key).find("PRICE=\"42\""), AnsiString::npos);
  grid->RemoveRecord(grid->GetRecordsWhere("NO", key));
  EXPECT_EQ(grid->GetRecordsWhere("NO", key), "<Record/>");
  EXPECT_EQ(grid->ShownCount, 5);
}

TEST(GridImport, FieldsToRecord) {
  TXMLGrid grid;
  EXPECT_EQ(grid.FieldsToRecord("a~b"), "0");
  grid.SetMeta("<Meta><A/><B/><C Visible=\"false\"/></Meta>");
  EXPECT_EQ(grid.FieldsToRecord(" 1 ~~3"), " <Record A=\"1\" B=\"\" C=\"3\" /> ");
  EXPECT_EQ(grid.FieldsToRecord("1~2"), "");
  EXPECT_EQ(grid.FieldsToRecord("1~2~3~4"), "");
  EXPECT_EQ(grid.FieldsToRecord("&~<>~\""), " <Record A=\"&amp;\" B=\"&lt;&gt;\" C=\"&quot;\" /> ");
}

TEST_F(GridTest, CsvExportWritesEveryShownColumnQuotingWhereNeeded) {
  TXMLGrid g;
  g.LoadDefinition("<Meta><A>名</A><H Visible=\"false\">h</H><B Type=\"number\">b,n</B><K PK=\"K\">k</K></Meta>");
  g.AppendRecords("<Root><Record A=\"x,y\" H=\"hid\" B=\"12\" K=\"1\"/><Record A=\"say &quot;hi&quot;\" H=\"\" B=\"3\" K=\"2\"/></Root>",
                  false);
  g.SortByColumn(4, false);
  QTemporaryDir dir;
  const AnsiString file = dir.filePath("out.csv").toStdString();
  g.ExportToFile(file, true);
  std::ifstream in(file, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(),
            "名,\"b,n\",k\r\n"
            "\"x,y\t\",12,1\t\r\n"
            "\"say \"\"hi\"\"\t\",3,2\t\r\n");
  // Appending keeps the lines already there.
  g.ExportToFile(file, false);
  std::ifstream again(file, std::ios::binary);
  std::stringstream twice;
  twice << again.rdbuf();
  EXPECT_EQ(twice.str(), content.str() + content.str());
}

TEST(GridBasics, NewGridAndClear) {
  TXMLGrid grid;
  EXPECT_EQ(grid.Columns().Count(), 1);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_TRUE(grid.Empty);
  EXPECT_EQ(grid.GetXml(), "<Root/>");
  EXPECT_EQ(grid.SortImages.size(), 3u);
  grid.LoadDefinition(kMeta);
  grid.AppendRecords("<Root>" + Rec("1", "A", "1") + "</Root>", false);
  EXPECT_FALSE(grid.Empty);
  int changes = 0;
  grid.OnDataChange = [&](TXMLGrid*) { ++changes; };
  grid.Clear();
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(grid.Empty);
  EXPECT_EQ(grid.ShownCount, 0);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.GetXml(), "<Root/>");
  grid.SetShowTitle(false);
  EXPECT_EQ(grid.FirstDataRow, 0);
  grid.SetShowTitle(true);
  EXPECT_EQ(grid.FirstDataRow, 1);
}

TEST(GridColors, NamesNumbersAndSystemColours) {
  struct Case {
    const char* text;
    TColor color;
  };
  const Case cases[] = {{"clRed", 0x0000FF}, {"clBlue", 0xFF0000}, {"0x00B3FFFF", 0x00B3FFFF},
                        {"15466491", 0xEBFFFB}, {"$FF", 0xFF}, {"clBtnFace", clBtnFace}};
  for (const Case& c : cases) EXPECT_EQ(StringToColor(c.text), c.color) << c.text;
  EXPECT_THROW(StringToColor("red"), AppException);
  EXPECT_EQ(ColorFromTColor(0x0000FF), QColor(255, 0, 0));
  EXPECT_EQ(ColorFromTColor(clBtnFace), QApplication::palette().color(QPalette::Button));
  EXPECT_EQ(ColorToString(clYellow), "clYellow");
}

// A load or a removal whose text is no XML because of one record refuses that record alone, and
// says so in the log; the other records are loaded or removed.
TEST_F(GridTest, ARecordThatIsNoXmlIsRefusedAloneAndLogged) {
  QTemporaryDir dir;
  const AnsiString folder = BaseFolder;
  BaseFolder = dir.path().toStdString();
  const AnsiString withNul = AnsiString("<Record BOND=\"X") + '\0' + "Y\" NO=\"9\"/>";
  grid->LoadXml("<Root>" + Rec("1", "A", "1") + withNul + Rec("2", "B", "2") + "<Record BOND=\"&#x110000;\" NO=\"8\"/>" +
                Rec("3", "C", "3") + "</Root>");
  EXPECT_EQ(Column(1), (std::vector<AnsiString>{"A", "B", "C"}));
  grid->RemoveRecords("<Root><Record NO=\"2\"/><Record NO=\"1\" BOND=\"&#0;\"/><Record NO=\"3\"/></Root>");
  EXPECT_EQ(Column(1), (std::vector<AnsiString>{"A"}));
  std::ifstream log(BaseFolder + "/log.txt");
  std::stringstream lines;
  lines << log.rdbuf();
  BaseFolder = folder;
  const std::string text = lines.str();
  EXPECT_NE(text.find("LoadXml: record refused, it is no XML: <Record BOND=\"X"), std::string::npos) << text;
  EXPECT_NE(text.find("LoadXml: record refused, it is no XML: <Record BOND=\"&#x110000;"), std::string::npos);
  EXPECT_NE(text.find("RemoveRecords: record refused, it is no XML: <Record NO=\"1\" BOND=\"&#0;\"/>"), std::string::npos);
}

}  // namespace

