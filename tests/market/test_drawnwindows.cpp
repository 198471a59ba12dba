// Every window of a trader's menu as its grids paint it at the widths the window gives them: each
// column title whole (the sort column's beside its sort picture), the values of two neighbour
// cells apart, a day in the form of the windows' date fields, and a column the window hides
// taking no room. Each window is opened from the menu and asked with its own button.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include "Functions.h"
#include "Messages.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "gbk.h"
#include "menu_windows.h"
#include "terminal_fixture.h"

namespace {

// What one grid draws wrong; empty when nothing.
struct Drawn {
  std::string cutTitles, touching, days, hiddenShown, cutDays;
};

class DrawnWindows : public TerminalTest {
 protected:
  // Logs the trader in on the exchange's day (the queries' date conditions open on it).
  void LogInOnTheDay(const char* user) {
    const exsim::Trader* trader = nullptr;
    LogInAs(user, trader);
    ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());
  }
  // The window of a menu code, opened from the menu and asked with its query or refresh button.
  QWidget* OpenAndAsk(const AnsiString& code, const AnsiString& key) {
    QAction* item = form->GetMenuByKey(code);
    if (!item || !item->isVisible() || !item->isEnabled()) return nullptr;
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
    if (!Until([&] { return WindowManager && WindowManager->GetWindow(key); })) return nullptr;
    QWidget* w = WindowManager->GetWindow(key);
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
      const QString text = b->text();
      if (b->isVisible() && b->isEnabled() && (text.startsWith(u"查询") || text.startsWith(u"刷新"))) {
        QTest::mouseClick(b, Qt::LeftButton);
        break;
      }
    }
    // A list that loads itself when shown has its rows within a moment.
    const QList<TXMLGrid*> grids = w->findChildren<TXMLGrid*>();
    testwait::Until([&] { return std::any_of(grids.begin(), grids.end(), [](TXMLGrid* g) { return !g->IsEmpty(); }); },
                    300);
    return w;
  }
  // A grid as it paints its shown part.
  static Drawn Read(TXMLGrid* grid) {
    Drawn d;
    THackerGrid* g = grid->InnerGrid;
    g->viewport()->repaint();
    g->horizontalHeader()->viewport()->repaint();
    QApplication::processEvents();
    const QImage image = g->viewport()->grab().toImage();
    static const QRegularExpression day(QStringLiteral("^20[0-9]{2}(0[1-9]|1[0-2])(0[1-9]|[12][0-9]|3[01])$"));
    // A day, a time of day, or both.
    static const QRegularExpression moment(
        QStringLiteral("^([0-9]{4}-[0-9]{2}-[0-9]{2}( [0-9]{2}:[0-9]{2}:[0-9]{2})?|[0-9]{2}:[0-9]{2}:[0-9]{2})$"));
    const int rows = std::min(grid->RowCount(), grid->FirstDataRow + 30);
    for (int c = 1; c < grid->ColCount(); ++c) {
      if (g->isColumnHidden(c - 1) || g->columnWidth(c - 1) <= 0) continue;
      const AnsiString caption = grid->GetCell(c, grid->FirstDataRow - 1);
      if (grid->ShownTitle(c) != caption) d.cutTitles += " " + grid->ShownTitle(c) + " for " + caption;
      if (grid->IsEmpty()) continue;
      // The two last pixels of the cell (before its grid line, where it draws one) hold no ink in
      // any row it shows.
      const int line = g->columnViewportPosition(c - 1) + g->columnWidth(c - 1) - (grid->OptionsSet().VerticalLine ? 1 : 0);
      for (int r = grid->FirstDataRow; r < rows; ++r) {
        const AnsiString cell = grid->GetCell(c, r);
        if (day.match(FromGbk(Trim(grid->ShownText(c, r)))).hasMatch() && d.days.find(cell) == std::string::npos)
          d.days += " " + cell;
        if (moment.match(FromGbk(Trim(cell))).hasMatch() && grid->ShownText(c, r) != cell &&
            d.cutDays.find(cell) == std::string::npos)
          d.cutDays += " " + grid->ShownText(c, r) + " for " + cell;
        if (!d.cutDays.empty()) break;
        const int top = g->rowViewportPosition(r - grid->FirstDataRow), height = g->rowHeight(r - grid->FirstDataRow);
        if (top < 0 || top + height > image.height() || line - 2 < 0 || line >= image.width()) continue;
        const QRgb back = image.pixel(line - 2, top);
        bool clear = true;
        for (int y = top; y < top + height - 2 && clear; ++y)
          clear = image.pixel(line - 2, y) == back && image.pixel(line - 1, y) == back;
        if (!clear) {
          d.touching += " " + cell + "|" + grid->GetCell(c + 1, r);
          break;
        }
      }
    }
    // A column the window's definition hides takes no room.
    AnsiString meta;
    for (const AnsiString& line : grid->Meta()) meta += line;
    if (!Trim(meta).empty()) {
      ::XmlNode doc = CreateDOM(meta);
      for (pugi::xml_node f = doc.DocumentElement().PugiNode().first_child(); f; f = f.next_sibling()) {
        if (f.type() != pugi::node_element || std::string(f.attribute("Visible").value()) != "false") continue;
        const int col = GridColumnOfField(grid, f.name());
        if (col > 0 && !g->isColumnHidden(col - 1) && g->columnWidth(col - 1) > 0) d.hiddenShown += std::string(" ") + f.name();
      }
    }
    return d;
  }
  // Every window of the trader's menu: what its grids draw wrong, by window; the number of
  // windows whose grids held rows.
  int ReadEveryWindow(std::string& wrong) {
    int filled = 0;
    for (const auto& [code, entry] : FunctionTable().Entries()) {
      if (entry.kind != TFunctionTable::Entry::Window) continue;
      const AnsiString key = entry.key.empty() ? code : entry.key;
      QWidget* w = OpenAndAsk(code, key);
      if (!w) continue;
      bool rows = false;
      for (TXMLGrid* grid : w->findChildren<TXMLGrid*>()) {
        if (!grid->isVisible()) continue;
        rows = rows || !grid->IsEmpty();
        const Drawn d = Read(grid);
        const std::string where = "\n" + code + " " + grid->objectName().toStdString();
        if (!d.cutTitles.empty()) wrong += where + " cut titles:" + d.cutTitles;
        if (!d.touching.empty()) wrong += where + " values touching:" + d.touching;
        if (!d.hiddenShown.empty()) wrong += where + " hidden columns shown:" + d.hiddenShown;
        if (!d.days.empty()) wrong += where + " days as yyyymmdd:" + d.days;
        if (!d.cutDays.empty()) wrong += where + " days or times cut:" + d.cutDays;
      }
      filled += rows ? 1 : 0;
      w->close();
      QApplication::processEvents();
    }
    return filled;
  }
};

TEST_F(DrawnWindows, EveryWindowOfTheMenuDrawsItsTitlesWholeItsValuesApartAndItsDaysAlike) {
  ScopedMessageRecorder boxes;
  LogInOnTheDay("zuser");
  std::string wrong;
  EXPECT_GT(ReadEveryWindow(wrong), 100);
  EXPECT_EQ(wrong, "");
}

}  // namespace
