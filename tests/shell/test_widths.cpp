// Room for what windows show: the column titles of 交易员管理 and 交易商账户管理 whole, and the
// conditions of 本方成交明细表 and 协议回购成交申报查询 each wide enough for their entries, a
// period's start and end on one row.
#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>

#include "Controls.h"
#include "Messages.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "terminal_fixture.h"

namespace {

class Widths : public TerminalTest {
 protected:
  QWidget* Open(const char* code) {
    form->DispatchFunctionCode(code);
    EXPECT_TRUE(Until([code] { return WindowManager && WindowManager->GetWindow(code); })) << code;
    QWidget* w = WindowManager ? WindowManager->GetWindow(code) : nullptr;
    if (w) w->show();
    QCoreApplication::processEvents();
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
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
