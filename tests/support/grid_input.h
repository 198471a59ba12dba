// A grid driven as a trader drives it: the left button pressed and released (or double-clicked)
// on the cells' surface over a data row, a pointer moved over a cell, the context menu asked
// for there. A hidden grid takes the clicks as well (its rows keep their places).
#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <utility>

#include "XmlDom.h"
#include "XmlGrid.h"
#include "wait.h"

namespace gridinput {

// The middle of inner-grid cell (col, row) on the grid's viewport, scrolled into view (of its
// shown part, when it is wider than the view). Rows just added are laid out later: a shown grid
// scrolls again, once its events are served, until the cell lies on its viewport and not under
// a scroll bar.
inline QPoint CellPoint(TXMLGrid* grid, int col, int row) {
  THackerGrid* g = grid->InnerGrid;
  const int r = row - grid->FirstDataRow, c = std::max(col, 1) - 1;
  auto cell = [&] {
    g->scrollTo(g->model()->index(r, c));
    return QRect(g->columnViewportPosition(c), g->rowViewportPosition(r), std::max(g->columnWidth(c), 2),
                 g->rowHeight(r));
  };
  if (!g->isVisible()) return cell().center();
  testwait::Until([&] { return !cell().intersected(g->viewport()->rect()).isEmpty(); });
  const QRect shown = cell().intersected(g->viewport()->rect());
  return shown.isEmpty() ? cell().center() : shown.center();
}

// The first visible data column (a click on a hidden, zero-width column would miss).
inline int FirstShownColumn(TXMLGrid* grid) {
  for (int c = 1; c < grid->ColCount(); ++c)
    if (grid->InnerGrid->columnWidth(c - 1) > 2) return c;
  return 1;
}

inline void ClickCell(TXMLGrid* grid, int col, int row) {
  QTest::mouseClick(grid->InnerGrid->viewport(), Qt::LeftButton, {}, CellPoint(grid, col, row));
}
inline void ClickRow(TXMLGrid* grid, int row) { ClickCell(grid, FirstShownColumn(grid), row); }
// A plain click, then the double click, as a trader's double click on a cell comes.
inline void DoubleClickCell(TXMLGrid* grid, int col, int row) {
  const QPoint at = CellPoint(grid, col, row);
  QTest::mouseClick(grid->InnerGrid->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(grid->InnerGrid->viewport(), Qt::LeftButton, {}, at);
}

// The row whose record holds value in field; -1 when none.
inline int RowOfField(TXMLGrid* grid, const AnsiString& field, const AnsiString& value) {
  for (int r = grid->FirstDataRow; r < grid->RowCount(); ++r) {
    const AnsiString record = grid->RowRecord(r);
    if (record != "<Record/>" && GetRootAttribute(record, field, "") == value) return r;
  }
  return -1;
}
// The row whose record has key in the grid's key field; -1 when none.
inline int RowOfKey(TXMLGrid* grid, const AnsiString& key) {
  const TXMLGridColumn* column = grid->Columns().GetItem(grid->KeyColumn);
  return column ? RowOfField(grid, column->FieldName, key) : -1;
}
// Clicks the row of key; false when no row has it.
inline bool ClickKey(TXMLGrid* grid, const AnsiString& key) {
  const int row = RowOfKey(grid, key);
  if (row < 0) return false;
  ClickRow(grid, row);
  return true;
}

// The pointer moved to a point of a widget (the event itself: a hidden window has no pointer of
// its own to move).
inline void MoveTo(QWidget* view, const QPoint& at) {
  QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(view, &event);
}
inline void AskMenuAt(QWidget* view, const QPoint& at) {
  MoveTo(view, at);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
  QApplication::sendEvent(view, &event);
}

// The pointer moved over a cell, then the context menu asked for where it stands.
inline void PointAt(TXMLGrid* grid, int col, int row) { MoveTo(grid->InnerGrid->viewport(), CellPoint(grid, col, row)); }
// The pointer in column col below the last row (on the grid's empty surface).
inline void PointBelowRows(TXMLGrid* grid, int col) {
  QWidget* view = grid->InnerGrid->viewport();
  const int last = grid->RowCount() - 1;
  const QPoint cell = CellPoint(grid, col, last);
  MoveTo(view, QPoint(cell.x(), std::min(view->height() - 1, cell.y() + grid->InnerGrid->rowHeight(last - grid->FirstDataRow))));
}
inline void ContextMenuAt(TXMLGrid* grid, int col, int row) {
  AskMenuAt(grid->InnerGrid->viewport(), CellPoint(grid, col, row));
}

// The pointer over the title of inner-grid column col, then the context menu asked for there.
inline QPoint TitlePoint(TXMLGrid* grid, int col) {
  QHeaderView* header = grid->InnerGrid->horizontalHeader();
  const int c = std::max(col, 1) - 1;
  return QPoint(header->sectionViewportPosition(c) + std::max(header->sectionSize(c), 2) / 2, 5);
}
inline void PointAtTitle(TXMLGrid* grid, int col) {
  MoveTo(grid->InnerGrid->horizontalHeader()->viewport(), TitlePoint(grid, col));
}
inline void ContextMenuAtTitle(TXMLGrid* grid, int col) {
  AskMenuAt(grid->InnerGrid->horizontalHeader()->viewport(), TitlePoint(grid, col));
}

// The blank room the drawn text leaves in a data cell, left and right, read off the grid's
// image (the first and the last column of ink); {-1, -1} when the cell holds no ink.
inline std::pair<int, int> InkMargins(TXMLGrid* grid, int col, int row) {
  PointAt(grid, col, row);  // scrolled into view
  const QImage shot = grid->grab().toImage();
  const QRect cell = grid->CellRect(col, row);
  int first = -1, last = -1;
  for (int x = cell.left() + 1; x < cell.right(); ++x)
    for (int y = cell.top() + 1; y < cell.bottom(); ++y)
      if (qGray(shot.pixel(x, y)) < 96) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  if (first < 0) return {-1, -1};
  return {first - cell.left(), cell.right() - last};
}

}  // namespace gridinput
