// Room for what windows show: the column titles of 交易员管理 and 交易商账户管理 whole, and the
// conditions of 本方成交明细表 and 协议回购成交申报查询 each wide enough for their entries, a
// period's start and end on one row.
#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>

#include <algorithm>
#include <map>

#include "Controls.h"
#include "Messages.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "grid_input.h"
#include "terminal_fixture.h"
#include "trader_input.h"

namespace {

class Widths : public TerminalTest {
 protected:
  QWidget* Open(const char* code) {
    QWidget* w = OpenFromMenu<QWidget>(code);
    EXPECT_TRUE(w && Until([w] { return w->isVisible(); })) << code;
    return w;
  }
};

TEST_F(Widths, ColumnTitlesAreWhole) {
  ScopedMessageRecorder boxes;
  LogIn("xuser", "xpass");
  for (const char* code : {"JYYGL", "ZHXWGL"}) {
    SCOPED_TRACE(code);
    QWidget* w = Open(code);
    ASSERT_NE(w, nullptr);
    TXMLGrid* grid = w->findChild<TXMLGrid*>();
    ASSERT_NE(grid, nullptr);
    const QFontMetrics fm(grid->font());
    const TXMLGridColumns& columns = grid->Columns();
    for (int i = 1; i < columns.Count(); ++i) {
      const TXMLGridColumn* c = columns[i];
      if (!c->Visible() || c->Width() <= 0 || c->Title() == nullptr) continue;  // hidden: no width
      // The sorted column keeps room for its arrow.
      const int room = c->Width() - 2 - (c->Index() == grid->SortColumn ? 18 : 0);
      EXPECT_LE(fm.horizontalAdvance(FromGbk(c->Title()->Caption())), room) << c->FieldName;
    }
  }
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

TEST_F(Widths, ConditionsShareTheRowAndAPeriodStaysOnOne) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  // 本方成交明细表: the lists beside the wide account edit show their entries.
  QWidget* deals = Open("CJMXB");
  ASSERT_NE(deals, nullptr);
  deals->resize(980, 560);
  QCoreApplication::processEvents();
  for (const char* name : {"BOND_ID", "DIRECTION"}) {
    auto* list = deals->findChild<QComboBox*>(QString::fromLatin1(name));
    ASSERT_NE(list, nullptr) << name;
    const QFontMetrics fm(list->font());
    EXPECT_GE(list->width(), fm.horizontalAdvance(list->currentText()) + 24) << name << " cuts \""
                                                                               << list->currentText().toStdString() << "\"";
  }
  // 协议回购成交申报查询: 开始日期 and 结束日期 on one row.
  QWidget* repo = Open("FIRSTQUERY");
  ASSERT_NE(repo, nullptr);
  QWidget* from = repo->findChild<QWidget*>(QStringLiteral("DATE_START"));
  QWidget* to = repo->findChild<QWidget*>(QStringLiteral("DATE_END"));
  ASSERT_TRUE(from && to);
  auto* grid = qobject_cast<QGridLayout*>(from->parentWidget()->layout());
  ASSERT_NE(grid, nullptr);
  int fromRow = 0, toRow = 0, span = 0;
  grid->getItemPosition(grid->indexOf(from), &fromRow, &span, &span, &span);
  grid->getItemPosition(grid->indexOf(to), &toRow, &span, &span, &span);
  EXPECT_EQ(fromRow, toRow);
  // The conditions the window hides leave no gap: each row's fields stand side by side from the
  // left (质押券代码 first, then 对手方, 状态), the period on a row of its own.
  std::map<int, std::vector<int>> shownColumns;
  for (int i = 0; i < grid->count(); ++i) {
    QWidget* w = grid->itemAt(i)->widget();
    int row = 0, column = 0;
    grid->getItemPosition(i, &row, &column, &span, &span);
    if (w && !w->isHidden() && column % 2 == 1) shownColumns[row].push_back(column);
  }
  for (auto& [row, columns] : shownColumns) {
    std::sort(columns.begin(), columns.end());
    for (size_t k = 0; k < columns.size(); ++k) EXPECT_EQ(columns[k], static_cast<int>(2 * k + 1)) << "row " << row;
  }
  int bondRow = -1, bondColumn = -1;
  grid->getItemPosition(grid->indexOf(repo->findChild<QWidget*>(QStringLiteral("BOND_ID"))), &bondRow, &bondColumn, &span, &span);
  EXPECT_EQ(bondRow, 0);
  EXPECT_EQ(bondColumn, 1);
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

// A value of the longest length its field takes fits the column its window gives it, in the
// font the widths were made for: the cells the review saw cut ("A10100...", "507500....") and
// one grid of each family, over the windows of every range. The value goes into the window's
// own grid; what the cell shows is what the grid draws there.
TEST_F(Widths, TheLongestValueOfAFieldFitsItsColumn) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  struct Case {
    const char* code;      // the function code that opens the window
    const char* key;       // its registry key (nullptr: the code), or the name of a resident window ("T...")
    const char* field;
    const char* stored;    // the value as the exchange sends it
    const char* shown;     // as the cell reads
    const char* grid = nullptr;
  } cases[] = {
      {"INTENTQUOTE", "INTENT", "ACCOUNT", "A101000001", "A101000001"},        // bonds: 意向申报
      {"PPBOND", "PPB", "ACCOUNTID", "A101000001", "A101000001"},              // bonds: 定向发行
      {"QZCJMXCX", nullptr, "DEAL_SUM", "5075000.00", "5075000.00"},           // quotes: 成交金额 at 64
      {"CDSVOUCHER", nullptr, "AMOUNT", "5075000.00", "5075000.00"},           // credit: 结算金额 at 64
      {"CJMXB", nullptr, "DATE", "20261216", "2026-12-16"},                    // reports: 成交日期 at 64
      {"CJMXB", nullptr, "BOND_NAME", "24国债01", "24国债01"},                 // reports: 证券简称 at 64
      {"FIRSTQUERY", nullptr, "BOND_NAME", "24附息国债01", "24附息国债01"},    // repo: 质押券简称 at 90
      {"FIRSTQUERY", nullptr, "ZHGACCOUNT", "A101000001", "A101000001"},       // repo: 正回购证券账户
      {"GGXX", "TBulletinForm", "TIME", "2026-12-16 09:30:00", "2026-12-16 09:30:00"},  // bulletins: 时间 at 120
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.field);
    ASSERT_TRUE(traderinput::Choose(form->GetMenuByKey(c.code)));
    const bool resident = c.key && c.key[0] == 'T';
    QWidget* w = nullptr;
    ASSERT_TRUE(Until([&] {
      w = resident ? form->ResidentWindow(c.key) : WindowManager ? WindowManager->GetWindow(c.key ? c.key : c.code) : nullptr;
      return w != nullptr && w->isVisible();
    }));
    TXMLGrid* grid = c.grid ? w->findChild<TXMLGrid*>(QString::fromLatin1(c.grid)) : w->findChild<TXMLGrid*>();
    ASSERT_NE(grid, nullptr);
    const TXMLGridColumns& columns = grid->Columns();
    const TXMLGridColumn* column = nullptr;
    for (int i = 1; i < columns.Count(); ++i)
      if (columns[i]->FieldName == c.field) column = columns[i];
    ASSERT_NE(column, nullptr);
    AnsiString record = AnsiString("<Record ") + c.field + "=\"" + c.stored + "\"";
    if (const TXMLGridColumn* key = columns.GetItem(grid->KeyColumn); key && key->FieldName != c.field)
      record += " " + key->FieldName + "=\"990001\"";
    grid->AppendRecords("<Root>" + record + "/></Root>", true);
    const int row = gridinput::RowOfField(grid, c.field, c.stored);
    ASSERT_GE(row, grid->FirstDataRow);
    const int col = grid->GridColumnOf(column->Index());
    EXPECT_EQ(grid->GetCell(col, row), c.shown);
    EXPECT_EQ(grid->ShownText(col, row), c.shown) << "in " << column->Width() << " pixels";
    w->hide();
  }
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
