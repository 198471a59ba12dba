// The inner grid: the model over the grid's rows, the drawing of every cell, and the mouse,
// wheel and key input.
#include <QAbstractTableModel>
#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "DeskFont.h"
#include "XmlGbk.h"
#include "XmlGrid.h"
#include "gbk.h"

// Rows of the model are the inner grid's rows from FirstDataRow on, columns its columns from 1
// on; the title row is the horizontal header and the indicator column the vertical header.
class TXMLGridModel : public QAbstractTableModel {
 public:
  explicit TXMLGridModel(TXMLGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : rows_;
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : columns_;
  }
  // The grid draws its titles itself: the header has nothing of the model's to measure.
  QVariant headerData(int, Qt::Orientation, int) const override { return QVariant(); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return QVariant();
    return QString::fromUtf8(grid_->CellUtf8(index.column() + 1, index.row() + grid_->FirstDataRow));
  }
  void SetRows(int rows) {
    if (rows == rows_) return;
    if (rows > rows_) {
      beginInsertRows(QModelIndex(), rows_, rows - 1);
      rows_ = rows;
      endInsertRows();
    } else {
      beginRemoveRows(QModelIndex(), rows, rows_ - 1);
      rows_ = rows;
      endRemoveRows();
    }
  }
  void SetColumns(int columns) {
    if (columns == columns_) return;
    if (columns > columns_) {
      beginInsertColumns(QModelIndex(), columns_, columns - 1);
      columns_ = columns;
      endInsertColumns();
    } else {
      beginRemoveColumns(QModelIndex(), columns, columns_ - 1);
      columns_ = columns;
      endRemoveColumns();
    }
  }

 private:
  TXMLGrid* grid_;
  int rows_ = 0, columns_ = 0;
};

namespace {

class CellDelegate : public QStyledItemDelegate {
 public:
  explicit CellDelegate(TXMLGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    grid_->DrawCell(*painter, option.rect, index.column() + 1, index.row() + grid_->FirstDataRow);
  }

 private:
  TXMLGrid* grid_;
};

QColor C(TColor color) { return ColorFromTColor(color); }

int Flags(TAlignment a) {
  return Qt::AlignTop | (a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft);
}

// The text when it fits, else as many whole characters as fit before "...". No character is
// narrower than a pixel, so only as much of a long text as the room can show is measured, and
// the font's own elision makes the cut in one pass: its ellipsis, appended so that the part
// always ends in one, gives way to the dots.
QString Fit(const QFontMetrics& fm, const QString& text, int room) {
  const qsizetype most = std::max(room, 0) + 1;
  const bool longer = text.size() > most;
  if (!longer && fm.horizontalAdvance(text) <= room - 2) return text;
  static const QString dots = QStringLiteral("...");
  static const QChar ellipsis(0x2026);
  const int width = room - 2 - fm.horizontalAdvance(dots) + fm.horizontalAdvance(ellipsis);
  QString cut = fm.elidedText((longer ? text.left(most) : text) + ellipsis, Qt::ElideRight, width);
  if (cut.endsWith(ellipsis)) cut.chop(1);
  return cut + dots;
}

// Virtual-key numbers of the keys the grid and the windows look at.
int KeyCode(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Space: return 32;
    default:
      if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) return qtKey;
      if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return 112 + (qtKey - Qt::Key_F1);
      return qtKey & 0xFFFF;
  }
}

}  // namespace

// The title row and the indicator column, drawn by the grid.
class TGridHeader : public QHeaderView {
 public:
  TGridHeader(Qt::Orientation orientation, TXMLGrid* grid) : QHeaderView(orientation), grid_(grid) {}

 protected:
  // The sections are as wide and high as the grid makes them: nothing is measured from their texts.
  QSize sectionSizeFromContents(int logicalIndex) const override {
    return orientation() == Qt::Horizontal ? QSize(sectionSize(logicalIndex), height())
                                           : QSize(width(), sectionSize(logicalIndex));
  }
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
    if (orientation() == Qt::Horizontal) {
      // One band of DefaultRowHeight per title row; the last band takes what is left.
      const int titleRows = std::max(1, grid_->FirstDataRow);
      const int h = grid_->DefaultRowHeight();
      for (int r = 0; r < titleRows; ++r) {
        const int top = rect.top() + r * h;
        const int bottom = r == titleRows - 1 ? rect.bottom() : top + h - 1;
        grid_->DrawCell(*painter, QRect(QPoint(rect.left(), top), QPoint(rect.right(), bottom)), logicalIndex + 1,
                        grid_->FirstDataRow > 0 ? r : 0);
      }
    } else
      grid_->DrawCell(*painter, rect, 0, logicalIndex + grid_->FirstDataRow);
  }
  void mousePressEvent(QMouseEvent* e) override { Forward(e, 0); }
  void mouseReleaseEvent(QMouseEvent* e) override { Forward(e, 1); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { Forward(e, 2); }
  void mouseMoveEvent(QMouseEvent* e) override {
    QHeaderView::mouseMoveEvent(e);
    Forward(e, 3);
  }

 private:
  void Forward(QMouseEvent* e, int kind) {
    const QPoint p = mapTo(grid_, e->position().toPoint());
    if (kind == 0) {
      if (orientation() == Qt::Horizontal) QHeaderView::mousePressEvent(e);
      grid_->GridMouseDown(e->button(), e->modifiers(), p.x(), p.y());
    } else if (kind == 1) {
      if (orientation() == Qt::Horizontal) QHeaderView::mouseReleaseEvent(e);
      grid_->GridMouseUp(e->button(), e->modifiers(), p.x(), p.y());
    } else if (kind == 2) {
      grid_->GridDblClick();
    } else {
      grid_->GridMouseMove(e->modifiers(), p.x(), p.y());
    }
  }
  TXMLGrid* grid_;
};

// ---------------------------------------------------------------------------------------------
// THackerGrid

THackerGrid::THackerGrid(TXMLGrid* grid) : QTableView(grid), grid_(grid) {
  setHorizontalHeader(new TGridHeader(Qt::Horizontal, grid));
  setVerticalHeader(new TGridHeader(Qt::Vertical, grid));
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setMinimumSectionSize(0);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultSectionSize(64);
  horizontalHeader()->setFixedHeight(16);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(16);
  verticalHeader()->setFixedWidth(16);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFocusPolicy(Qt::StrongFocus);
  setItemDelegate(new CellDelegate(grid));
  setShowGrid(false);
  setMouseTracking(true);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  // The background is laid by paintEvent, whole: nothing need be drawn beneath the view.
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void THackerGrid::keyPressEvent(QKeyEvent* event) {
  int key = KeyCode(event->key());
  grid_->GridKeyDown(key, event->modifiers());
  QTableView::keyPressEvent(event);
  // Left and Right move the current cell along the selected row.
  if ((key == 37 || key == 39) && currentIndex().isValid()) {
    grid_->currentCol_ = currentIndex().column() + 1;
    viewport()->update();
  }
}

void THackerGrid::mousePressEvent(QMouseEvent* event) {
  const QPoint p = viewport()->mapTo(grid_, event->position().toPoint());
  grid_->GridMouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void THackerGrid::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = viewport()->mapTo(grid_, event->position().toPoint());
  grid_->GridMouseUp(event->button(), event->modifiers(), p.x(), p.y());
}

void THackerGrid::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = viewport()->mapTo(grid_, event->position().toPoint());
  grid_->GridMouseMove(event->modifiers(), p.x(), p.y());
}

void THackerGrid::mouseDoubleClickEvent(QMouseEvent*) { grid_->GridDblClick(); }

void THackerGrid::wheelEvent(QWheelEvent* event) {
  if (event->angleDelta().y() < 0) grid_->GridMouseWheelDown();
  else if (event->angleDelta().y() > 0) grid_->GridMouseWheelUp();
  QTableView::wheelEvent(event);
}

void THackerGrid::paintEvent(QPaintEvent* event) {
  QWidget* view = viewport();
  const QRegion& region = event->region();
  QPainter painter(view);
  const QHeaderView *across = horizontalHeader(), *down = verticalHeader();
  const QRect rows(0, 0, std::max(0, across->length() - across->offset()), std::max(0, down->length() - down->offset()));
  const QColor back = ColorFromTColor(grid_->options_->RowDataBack);
  const QBrush rest = view->palette().brush(view->backgroundRole());
  for (const QRect& r : region) {
    const QRect laid = r & rows;
    if (!laid.isEmpty()) painter.fillRect(laid, back);
    for (const QRect& other : QRegion(r).subtracted(QRegion(laid))) painter.fillRect(other, rest);
  }
  // Each cell the region meets, once, row by row: the grid draws the whole of it.
  const QRect area = region.boundingRect() & rows;
  if (area.isEmpty() || !model()) return;
  grid_->rowsLaid_ = back;
  // A paint of every cell on screen sets how many shaped texts the grid keeps.
  celltext::ShapedTexts& shaped = grid_->shapedTexts_;
  shaped.BeginPaint();
  const bool everyCell = QRegion(view->rect() & rows).subtracted(region).isEmpty();
  if (isRightToLeft()) {
    painter.end();
    QTableView::paintEvent(event);
    grid_->rowsLaid_ = QColor();
    shaped.EndPaint(everyCell);
    return;
  }
  const int top = std::max(0, down->visualIndexAt(area.top())), left = std::max(0, across->visualIndexAt(area.left()));
  int bottom = down->visualIndexAt(area.bottom()), right = across->visualIndexAt(area.right());
  if (bottom < 0) bottom = down->count() - 1;
  if (right < 0) right = across->count() - 1;
  const bool whole = region.rectCount() == 1;
  for (int v = top; v <= bottom; ++v) {
    const int row = down->logicalIndex(v);
    if (row < 0 || down->isSectionHidden(row)) continue;
    const int y = down->sectionViewportPosition(row), height = down->sectionSize(row);
    for (int h = left; h <= right; ++h) {
      const int col = across->logicalIndex(h);
      if (col < 0 || across->isSectionHidden(col)) continue;
      const QRect cell(across->sectionViewportPosition(col), y, across->sectionSize(col), height);
      if (whole || region.intersects(cell)) grid_->DrawCell(painter, cell, col + 1, row + grid_->FirstDataRow);
    }
  }
  grid_->rowsLaid_ = QColor();
  shaped.EndPaint(everyCell);
}

// ---------------------------------------------------------------------------------------------
// The rows and columns of the inner grid

void TXMLGrid::SetInnerGridColumns(int count) {
  colCount_ = std::max(count, 1);
  if (!InnerGrid) return;
  if (columnBatch_ > 0) {
    columnsPending_ = true;
    return;
  }
  if (!model_) {
    model_ = new TXMLGridModel(this);
    model_->SetRows(rowCount_ - FirstDataRow);
    InnerGrid->setModel(model_);
  }
  model_->SetColumns(std::max(colCount_ - 1, 0));
  SyncColumnWidths();
}

const TXMLGrid::WidthScale& TXMLGrid::Scale() {
  if (!widthScale_.valid) {
    const QFontMetricsF fm(font());
    // The desk font's advances: a digit 6, a CJK character 12, a point 3 pixels.
    const double digit = fm.horizontalAdvance(QChar(u'0')), cjk = fm.horizontalAdvance(QChar(0x4E2D));
    widthScale_.scale = std::max(digit / 6, cjk / 12);
    if (!(widthScale_.scale > 0)) widthScale_.scale = 1;
    widthScale_.pointExtra = std::max(0, static_cast<int>(std::ceil(fm.horizontalAdvance(QChar(u'.')) - 3 * widthScale_.scale - 0.01)));
    widthScale_.valid = true;
  }
  return widthScale_;
}

int TXMLGrid::DrawnWidth(const TXMLGridColumn& column) {
  const int width = column.Width();
  if (width <= 0) return width;
  const WidthScale& s = Scale();
  // A text keeps a pixel more from its right edge than it did where the widths were made (see
  // TextRect): what fitted there fits beside it.
  int drawn = static_cast<int>(std::ceil(width * s.scale - 0.01)) + 1;
  if (column.ValueType() == vtNumeric) drawn += s.pointExtra;
  if (column.Title() && &column != columns_->GetItem(0)) {
    if (column.titleAdvance_ < 0)
      const_cast<TXMLGridColumn&>(column).titleAdvance_ =
          QFontMetrics(font()).horizontalAdvance(FromGbk(column.Title()->Caption()));
    // The caption is drawn one pixel in and fitted with two to spare; the sort column's keeps
    // the room of its sort picture beside it.
    const bool sortColumn = &column == columns_->GetItem(SortColumn);
    drawn = std::max(drawn, column.titleAdvance_ + 4 + (sortColumn ? SortPictureRoom : 0));
  }
  return drawn;
}

void TXMLGrid::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange && columns_) {
    widthScale_.valid = false;
    asciiWidest_ = -1;
    for (int i = 0; i < columns_->Count(); ++i) {
      columns_->GetItem(i)->titleAdvance_ = -1;
      columns_->GetItem(i)->grown_ = 0;
    }
    SyncColumnWidths();
  }
  QWidget::changeEvent(event);
}

void TXMLGrid::SyncColumnWidths() {
  if (!InnerGrid || !model_) return;
  if (columnBatch_ > 0) {
    columnsPending_ = true;
    return;
  }
  // One pass: the inner-grid columns take the visible columns in order, the rest the default.
  QHeaderView* header = InnerGrid->horizontalHeader();
  const int sections = std::min(colCount_ - 1, header->count());
  sizingColumns_ = true;
  auto place = [header](int section, int width) {
    if (header->isSectionHidden(section) != (width < 0)) header->setSectionHidden(section, width < 0);
    if (width >= 0 && header->sectionSize(section) != width) header->resizeSection(section, width);
  };
  sizedSort_ = SortColumn;
  int section = 0;
  for (int i = 1; i < columns_->Count() && section < sections; ++i) {
    const TXMLGridColumn* column = columns_->GetItem(i);
    if (column->Visible()) place(section++, column->Width() > 0 ? DrawnWidth(*column) + column->grown_ : DrawnWidth(*column));
  }
  for (; section < sections; ++section) place(section, defaultColWidth_);
  sizingColumns_ = false;
  InnerGrid->verticalHeader()->setFixedWidth(SequenceWidth);
}

void TXMLGrid::CommitRows(int newRowCount, std::vector<DisplayRow>* rows, std::vector<pugi::xml_node_struct*>* shown,
                          std::vector<std::string>&& sumTexts, bool countTotals) {
  const int oldRowCount = rowCount_;
  // Which rows show something else than before: another record, a changed record, a row that
  // was cleared, or the sum row. An order still to be made, before or after, repaints them all.
  std::vector<int> changed;
  const bool sameShape = newRowCount == oldRowCount && !orderPending_ && !deferOrder_;
  auto nodeAt = [this](int row) -> pugi::xml_node_struct* { return RecordAt(row).internal_object(); };
  std::vector<pugi::xml_node_struct*> before;
  if (sameShape) {
    before.reserve(static_cast<size_t>(newRowCount));
    for (int r = FirstDataRow; r < newRowCount; ++r) before.push_back(nodeAt(r));
  }
  const std::vector<std::string> oldSums = sumTexts_;
  const int oldSumRow = SumRow;
  (void)oldSumRow;
  if (rows) rows_ = std::move(*rows);
  else rows_.clear();
  // The chosen record's place in an order still to be made holds while the same records wait
  // for it.
  if (!(deferOrder_ && shown && orderPending_ && *shown == shown_)) placedRow_ = -1;
  if (shown) shown_ = std::move(*shown);
  else shown_.clear();
  orderPending_ = deferOrder_ && shown;
  pendingCurrent_ = current_.internal_object();
  sumTexts_ = std::move(sumTexts);
  const bool hadCleared = !clearedRows_.empty();
  clearedRows_.clear();
  rowCount_ = newRowCount;
  if (model_) model_->SetRows(newRowCount - FirstDataRow);
  if (!sameShape || hadCleared) {
    RepaintAll();
  } else {
    for (int r = FirstDataRow; r < newRowCount; ++r) {
      pugi::xml_node_struct* now = nodeAt(r);
      if (now != before[static_cast<size_t>(r - FirstDataRow)] || (now && dirty_.count(now)))
        changed.push_back(r);
    }
    for (int r : changed) RepaintRow(r);
    if (SumRow >= 0 && (countTotals || oldSums != sumTexts_) && (!changed.empty() || oldSums != sumTexts_))
      RepaintRow(SumRow);
  }
  dirty_.clear();
  dirtyColumns_.clear();
  dirtyAllColumns_ = false;
}

void TXMLGrid::ShowChangedRecords() {
  try {
    if (!dirty_.empty()) {
      // Every changed record has a row; those off screen are drawn when they are scrolled to.
      int first = InnerGrid->rowAt(0), last = InnerGrid->rowAt(InnerGrid->viewport()->height());
      if (last < 0) last = rowCount_ - FirstDataRow - 1;
      // Only the changed fields' cells are drawn again, unless what a cell shows may come from
      // other fields: a window's formatting or colouring, or the groups.
      const bool cells = !dirtyAllColumns_ && !OnFormat && !OnDrawData && !grouped_;
      int onScreen = 0;
      for (int r = std::max(first, 0) + FirstDataRow; first >= 0 && r <= last + FirstDataRow; ++r) {
        pugi::xml_node_struct* node = RecordAt(r).internal_object();
        if (node && dirty_.count(node)) {
          if (!cells) {
            RepaintRow(r);
          } else {
            ++repaintedRows_;
            for (int c : dirtyColumns_) RepaintCell(r, c);
          }
          ++onScreen;
        }
      }
      repaintedRows_ += static_cast<int>(dirty_.size()) - onScreen;
      dirty_.clear();
      dirtyColumns_.clear();
      dirtyAllColumns_ = false;
    }
    if (!shown_.empty()) current_ = pugi::xml_node(shown_.back());
    Empty = IsEmpty();
    if (OnDataChange) OnDataChange(this);
  } catch (...) {
  }
}

void TXMLGrid::RepaintRow(int row) {
  ++repaintedRows_;
  if (!InnerGrid || !model_ || row < FirstDataRow) return;
  const int y = InnerGrid->rowViewportPosition(row - FirstDataRow);
  const int h = InnerGrid->rowHeight(row - FirstDataRow);
  if (y + h < 0 || y > InnerGrid->viewport()->height()) return;
  InnerGrid->viewport()->update(QRect(0, y, InnerGrid->viewport()->width(), h));
  InnerGrid->verticalHeader()->viewport()->update(QRect(0, y, SequenceWidth, h));
}

void TXMLGrid::RepaintCell(int row, int col) {
  if (!InnerGrid || !model_ || row < FirstDataRow || col < 1) return;
  const int y = InnerGrid->rowViewportPosition(row - FirstDataRow);
  const int h = InnerGrid->rowHeight(row - FirstDataRow);
  const int x = InnerGrid->columnViewportPosition(col - 1);  // column 0 is the sequence
  const int w = InnerGrid->columnWidth(col - 1);
  if (y + h < 0 || y > InnerGrid->viewport()->height() || x + w < 0 || x > InnerGrid->viewport()->width()) return;
  InnerGrid->viewport()->update(QRect(x, y, w, h));
}

void TXMLGrid::RepaintAll() {
  if (!InnerGrid) return;
  FitSortColumn();
  InnerGrid->viewport()->update();
  InnerGrid->horizontalHeader()->viewport()->update();
  InnerGrid->verticalHeader()->viewport()->update();
}

int TXMLGrid::FirstSelectableRow() const { return SumRow == FirstDataRow ? FirstDataRow + 1 : FirstDataRow; }

int TXMLGrid::LastDataRow() const { return SumRow == rowCount_ - 1 && SumRow >= 0 ? rowCount_ - 2 : rowCount_ - 1; }

QPoint TXMLGrid::CellAt(int x, int y) const {
  const QPoint inView = InnerGrid->viewport()->mapFrom(this, QPoint(x, y));
  const QPoint inHeader = InnerGrid->horizontalHeader()->mapFrom(this, QPoint(x, y));
  int col;
  if (inView.x() < 0) col = 0;
  else {
    int logical = InnerGrid->columnAt(inView.x());
    col = logical < 0 ? -1 : logical + 1;
  }
  int row;
  if (showTitle_ && inHeader.y() >= 0 && inHeader.y() < InnerGrid->horizontalHeader()->height())
    row = std::min(FirstDataRow - 1, inHeader.y() / std::max(1, defaultRowHeight_));
  else {
    int logical = InnerGrid->rowAt(inView.y());
    row = logical < 0 ? -1 : logical + FirstDataRow;
  }
  return QPoint(col, row);
}

QRect TXMLGrid::CellRect(int col, int row) const {
  int x = col == 0 ? -SequenceWidth : InnerGrid->columnViewportPosition(col - 1);
  int w = col == 0 ? SequenceWidth : InnerGrid->columnWidth(col - 1);
  int y, h;
  if (row >= FirstDataRow) {
    y = InnerGrid->rowViewportPosition(row - FirstDataRow);
    h = InnerGrid->rowHeight(row - FirstDataRow);
  } else {
    // Title rows are bands of the header, the last one down to the header's bottom.
    const int header = InnerGrid->horizontalHeader()->height();
    y = -header + row * defaultRowHeight_;
    h = row == FirstDataRow - 1 ? header - row * defaultRowHeight_ : defaultRowHeight_;
  }
  QPoint topLeft = InnerGrid->viewport()->mapTo(this, QPoint(x, y));
  return QRect(topLeft, QSize(w, h));
}

// ---------------------------------------------------------------------------------------------
// Drawing

QRect TXMLGrid::CellInnerRect(const QRect& r) const {
  QRect inner = r;
  if (options_->HorizontalLine) inner.setBottom(inner.bottom() - 1);
  if (options_->VerticalLine) inner.setRight(inner.right() - 1);
  return inner;
}

void TXMLGrid::SetCellColors(int col, int row, QColor& brush, TFont& font) {
  TXMLGridColumn* column = ColumnAtInner(col);
  font.Color = column ? column->Color : clBlack;
  const TColor back = column ? column->BackColor : clWhite;
  if (row == SelectedRow) {
    brush = C(options_->RowSelectedBack);
    return;
  }
  auto group = GroupRows.find(row);
  if (grouped_ && group != GroupRows.end() && group->second == row) {
    brush = C(back != clWhite ? back : options_->RowStatBack);
    return;
  }
  if (row == SumRow) {
    brush = C(options_->RowDataBack);
    return;
  }
  brush = C(options_->RowDataBack);
  bool useDefault = true;
  if (OnDrawData) OnDrawData(this, col, row, font, useDefault);
  // The default text colour stands for black column text; a column's own background shows
  // whatever colour its text has.
  if (useDefault && font.Color == clBlack) font.Color = options_->RowDataFore;
  if (back != clWhite) brush = C(back);
}

TXMLGridColumn* TXMLGrid::ColumnAtInner(int col) const {
  if (!innerValid_) {
    innerColumns_.clear();
    for (int i = 0; i < columns_->Count(); ++i)
      if (columns_->GetItem(i)->Visible()) innerColumns_.push_back(columns_->GetItem(i));
    innerValid_ = true;
  }
  return col >= 0 && static_cast<size_t>(col) < innerColumns_.size() ? innerColumns_[static_cast<size_t>(col)] : nullptr;
}

void TXMLGrid::FitSortColumn() {
  // The column that was sorted gives the sort picture's room back, the one now sorted takes it.
  if (sizedSort_ != SortColumn && model_ && columnBatch_ == 0) SyncColumnWidths();
}

void TXMLGrid::RepaintTitles() {
  if (InnerGrid) InnerGrid->horizontalHeader()->viewport()->update();
}

void TXMLGrid::DrawSpanTitle(QPainter& painter, const QRect& rect, int col) {
  const TSpanColumn* span = nullptr;
  for (const TSpanColumn& s : newColumns_)
    if (s.StartCol <= col && s.EndCol >= col) {
      span = &s;
      break;
    }
  if (!span) return;
  // The whole span from every cell under it, so that a partial repaint draws the same.
  auto width = [this](int k) {
    if (k == 0) return SequenceWidth;
    if (k < 1 || k - 1 >= InnerGrid->horizontalHeader()->count()) return 0;
    return InnerGrid->columnWidth(k - 1);
  };
  int left = rect.left(), right = rect.right();
  for (int k = span->StartCol; k < col; ++k) left -= width(k);
  for (int k = col + 1; k <= span->EndCol; ++k) right += width(k);
  const QRect area(QPoint(left, rect.top()), QPoint(right, rect.top() + defaultRowHeight_ - 1));
  painter.fillRect(area, C(fixedColor_));
  painter.setPen(C(clBtnText));
  painter.drawText(area.adjusted(1, 1, 0, 0), Flags(span->Alignment), FromGbk(span->Title));
}

void TXMLGrid::DrawTitleCaption(QPainter& painter, const QRect& rect, int col, bool sortTitle, int shift) {
  painter.fillRect(rect, C(fixedColor_));
  TXMLGridColumn* column = col > 0 ? ColumnAtInner(col) : nullptr;
  if (!column || !column->Title()) return;
  QRect text(rect.left() + 1 + shift, rect.top() + 1 + shift, rect.width() - 2, defaultRowHeight_);
  painter.setPen(C(clBtnText));
  const bool sorted = sortTitle && column == columns_->GetItem(SortColumn) && !Empty;
  if (sorted && sizedSort_ != SortColumn && !fitSortPending_) {
    // A sort column set from outside: its width takes the picture's room once the paint is over.
    fitSortPending_ = true;
    QMetaObject::invokeMethod(this, [this] {
      fitSortPending_ = false;
      FitSortColumn();
    }, Qt::QueuedConnection);
  }
  int wanted = 0;
  const QString caption = TitleText(*column, rect.width(), sorted, &wanted);
  if (wanted > 0) WantWidth(column, wanted);
  if (sorted) {
    painter.drawText(text, Flags(taLeftJustify), caption);
    const int picture = column->SortDescending ? 0 : 1;
    if (static_cast<size_t>(picture) < SortImages.size())
      painter.drawPixmap(rect.right() - SortPictureRoom + shift, rect.bottom() - defaultRowHeight_ + 1 + shift,
                         SortImages[picture]);
  } else {
    painter.drawText(text, Flags(column->Title()->Alignment()), caption);
  }
}

QString TXMLGrid::TitleText(const TXMLGridColumn& column, int width, bool sorted, int* wanted) {
  const QFont f = font();
  const QFontMetrics fm(f);
  // The sort picture keeps its room beside the caption of the sort column.
  return FitCell(f, fm, FromGbk(column.Title()->Caption()), sorted ? width - SortPictureRoom : width, wanted);
}

AnsiString TXMLGrid::ShownTitle(int col) {
  TXMLGridColumn* column = col > 0 ? ColumnAtInner(col) : nullptr;
  if (!column || !column->Title() || !InnerGrid || col - 1 >= InnerGrid->horizontalHeader()->count()) return AnsiString();
  const bool sorted = column == columns_->GetItem(SortColumn) && !Empty;
  return ToGbk(TitleText(*column, InnerGrid->columnWidth(col - 1), sorted));
}

void TXMLGrid::DrawIndicatorCell(QPainter& painter, const QRect& rect, int row) {
  QColor brush;
  TFont font;
  font.Font = this->font();
  SetCellColors(0, row, brush, font);
  painter.fillRect(CellInnerRect(rect), brush);
  if (row == SumRow || Empty) return;
  if (showSequence_) {
    painter.setPen(C(font.Color));
    painter.drawText(rect.adjusted(0, 1, -3, 0), Qt::AlignRight | Qt::AlignTop,
                     QString::number(row - FirstSelectableRow() + 1));
  }
  if (row == SelectedRow && SortImages.size() > 2) painter.drawPixmap(rect.left(), rect.top() + 1, SortImages[2]);
}

void TXMLGrid::DrawDataCell(QPainter& painter, const QRect& rect, int col, int row) {
  QColor brush;
  TFont font;
  font.Font = this->font();
  SetCellColors(col, row, brush, font);
  const QRect inner = CellInnerRect(rect);
  if (Empty) {
    if (rowsLaid_ != C(options_->RowDataBack)) painter.fillRect(inner, C(options_->RowDataBack));
    MemoButton->hide();
    return;
  }
  TXMLGridColumn* column = ColumnAtInner(col);
  const QString text = QString::fromUtf8(CellUtf8(col, row));
  painter.setPen(C(font.Color));
  const TAlignment align = column ? column->Alignment : taLeftJustify;
  const bool editable = column && !column->ReadOnly && column->EditType == 1;
  if (editable) brush = Qt::white;
  if (brush != rowsLaid_) painter.fillRect(inner, brush);
  if (editable && EditCell.x() < 0) {
    // The first editable cell drawn takes the editor, which covers it from then on.
    EditCell = QPoint(col, row);
    editKey_ = CellUtf8(KeyColumn, row);
    Editor->setText(text);
    Editor->setModified(false);
    Editor->setGeometry(inner);
    Editor->show();
    return;
  }
  const bool abbrevMemo = column && column->ValueType() == vtMemo && column->MemoShowType() == mstAbbrev;
  if (abbrevMemo && row != SelectedRow && MemoButton->property("row").toInt() == row &&
      MemoButton->property("column").toInt() == col)
    MemoButton->hide();
  if (column && column->EditType == 2) {
    painter.setFont(font.Font);
    painter.drawText(inner.adjusted(2, 2, 0, 0), Flags(align), text);
    painter.setPen(C(clBlue));
    painter.drawLine(inner.left() + 5, inner.bottom(), inner.right() - 5, inner.bottom());
    return;
  }
  if (column && column->Read && images_) {
    bool ok = false;
    const int picture = text.trimmed().toInt(&ok);
    if (ok && text.trimmed().size() == 1 && picture >= 0 && picture <= 5 && static_cast<size_t>(picture) < images_->size())
      painter.drawPixmap(inner.left(), inner.top() + 1, (*images_)[static_cast<size_t>(picture)]);
    return;
  }
  if (column && column->ValueType() == vtMemo && column->MemoShowType() == mstEntire && column->Width() > 0) {
    // The whole text, wrapped to the column's width; the row grows to hold it.
    painter.setFont(font.Font);
    const QFontMetrics fm(font.Font);
    const int width = InnerGrid->columnWidth(col - 1);
    QStringList lines;
    QString rest = text;
    while (!rest.isEmpty()) {
      int n = 1;
      while (n < rest.size() && fm.horizontalAdvance(rest.left(n + 1)) < width) ++n;
      lines << rest.left(n);
      rest = rest.mid(n);
    }
    const int height = lines.size() < 2 ? defaultRowHeight_ : defaultRowHeight_ * static_cast<int>(lines.size()) + 2;
    if (InnerGrid->rowHeight(row - FirstDataRow) != height) InnerGrid->verticalHeader()->resizeSection(row - FirstDataRow, height);
    for (int i = 0; i < lines.size(); ++i)
      painter.drawText(QRect(inner.left() + 1, inner.top() + 1 + i * defaultRowHeight_, inner.width() - 1, defaultRowHeight_),
                       Flags(align), lines[i]);
    return;
  }
  const bool memoButton = abbrevMemo && row == SelectedRow;
  DrawCellText(painter, TextRect(inner), Flags(align), text, font.Font, C(font.Color), brush,
               TextRoom(inner.width(), memoButton), column);
  if (memoButton) {
    MemoButton->setGeometry(inner.right() - 13, inner.top() + 3, 15, 15);
    MemoButton->setProperty("column", col);
    MemoButton->setProperty("row", row);
    MemoButton->show();
  }
  if (editable) {
    painter.setPen(Qt::black);
    painter.drawLine(inner.left(), inner.bottom(), inner.right(), inner.bottom());
  }
}

int TXMLGrid::AsciiWidest(const QFont& font, const QFontMetrics& fm) {
  if (asciiWidest_ < 0 || !(font == asciiFont_)) {
    int widest = 0;
    for (char16_t c = 0x20; c < 0x7F; ++c) widest = std::max(widest, fm.horizontalAdvance(QChar(c)));
    asciiFont_ = font;
    asciiWidest_ = widest;
  }
  return asciiWidest_;
}

QString TXMLGrid::FitCell(const QFont& font, const QFontMetrics& fm, const QString& text, int room, int* wanted) {
  if (wanted) *wanted = 0;
  // A text that fits even were each of its characters the widest of its kind is drawn as it is,
  // unmeasured: only a text that may be too long is shaped before the drawing shapes it.
  const int ascii = AsciiWidest(font, fm), other = std::max(fm.maxWidth(), 2 * ascii);
  long long bound = 0;
  for (QChar c : text) bound += c.unicode() < 0x80 ? ascii : c.isLowSurrogate() ? 0 : other;
  if (bound <= room - 2) return text;
  QString fitted = Fit(fm, text, room);
  // What a cut text lacks; a text longer than any room a grid gives is measured no further.
  if (wanted && fitted != text)
    *wanted = text.size() > 256 ? room : std::max(1, fm.horizontalAdvance(text) + 2 - room);
  return fitted;
}

void TXMLGrid::DrawCellText(QPainter& painter, const QRect& rect, int flags, const QString& text, const QFont& font,
                            const QColor& colour, const QColor& back, int room, TXMLGridColumn* column) {
  if (rect.width() <= 0 || rect.height() <= 0 || text.isEmpty()) return;
  if (!(font == textFont_) || !textFontRecord_) {
    textFont_ = font;
    textFontRecord_ = celltext::FontOf(font);
  }
  const celltext::TextFont* f = textFontRecord_;
  const celltext::ShapedText* shaped = nullptr;
  if (f) {
    celltext::ShapedTexts::Key key{text, f, room};
    shaped = shapedTexts_.Find(key);
    if (!shaped) {
      celltext::ShapedText made = celltext::Shape(text, *f);
      // A text whose advance fits is whole (see FitCell); any other is fitted and, when cut,
      // shaped as it is drawn.
      if (qRound(made.width) > room - 2) {
        int wanted = 0;
        const QString fitted = FitCell(font, QFontMetrics(font), text, room, &wanted);
        if (fitted != text) made = celltext::Shape(fitted, *f);
        made.wanted = wanted;
      }
      shaped = &shapedTexts_.Add(std::move(key), std::move(made));
    }
  }
  if (!shaped || !celltext::Draw(painter, rect, flags, *shaped, colour, back)) {
    // A device the glyph pictures do not suit (a printer, a turned view): the painter draws it.
    int wanted = 0;
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(rect, flags, shaped ? shaped->text : FitCell(font, QFontMetrics(font), text, room, &wanted));
    if (shaped) wanted = shaped->wanted;
    if (wanted > 0) WantWidth(column, wanted);
    return;
  }
  if (shaped->wanted > 0) WantWidth(column, shaped->wanted);
}

void TXMLGrid::PrepareTexts(const AnsiString& text, qreal ratio) {
  if (text.empty() || !qApp) return;
  std::vector<qreal> ratios;
  if (ratio > 0) ratios.push_back(ratio);
  else
    for (const QScreen* screen : QGuiApplication::screens())
      if (std::find(ratios.begin(), ratios.end(), screen->devicePixelRatio()) == ratios.end())
        ratios.push_back(screen->devicePixelRatio());
  const QString texts = FromGbk(text);
  for (qreal r : ratios) celltext::Prepare(DeskFont(), texts, r);
}

bool TXMLGrid::PreparingTexts() { return celltext::Preparing(); }

void TXMLGrid::WantWidth(TXMLGridColumn* column, int pixels) {
  if (!column || column->userSized_ || pixels <= column->wanted_) return;
  column->wanted_ = pixels;
  if (growPending_) return;
  growPending_ = true;
  QMetaObject::invokeMethod(this, [this] { GrowColumns(); }, Qt::QueuedConnection);
}

void TXMLGrid::GrowColumns() {
  growPending_ = false;
  if (!InnerGrid || !model_) return;
  QHeaderView* header = InnerGrid->horizontalHeader();
  int free = InnerGrid->viewport()->width() - header->length();
  sizingColumns_ = true;
  for (int c = 1; c < colCount_; ++c) {
    TXMLGridColumn* column = ColumnAtInner(c);
    if (!column || column->wanted_ <= 0) continue;
    const int add = std::min(column->wanted_, free);
    column->wanted_ = 0;
    if (add <= 0 || c - 1 >= header->count() || header->isSectionHidden(c - 1)) continue;
    column->grown_ += add;
    free -= add;
    header->resizeSection(c - 1, header->sectionSize(c - 1) + add);
  }
  sizingColumns_ = false;
}

// A text stands one pixel in from its cell's left edge and ends two pixels before its right one,
// so that the values of two neighbour cells never run together, whatever their alignments.
QRect TXMLGrid::TextRect(const QRect& inner) { return inner.adjusted(1, 1, -2, 0); }

// The room of FitCell, which draws a text whole when it is two pixels narrower than its room:
// the width of the text's rectangle.
int TXMLGrid::TextRoom(int innerWidth, bool memoButton) { return innerWidth - 1 - (memoButton ? 25 : 0); }

AnsiString TXMLGrid::ShownText(int col, int row) {
  const QString text = QString::fromUtf8(CellUtf8(col, row));
  if (col <= 0 || col >= colCount_ || !InnerGrid) return ToGbk(text);
  const QRect inner = CellInnerRect(QRect(0, 0, InnerGrid->columnWidth(col - 1), defaultRowHeight_));
  TXMLGridColumn* column = ColumnAtInner(col);
  const bool abbrevMemo = column && column->ValueType() == vtMemo && column->MemoShowType() == mstAbbrev;
  if (column && column->ValueType() == vtMemo && column->MemoShowType() == mstEntire) return ToGbk(text);
  const QFont f = font();
  return ToGbk(FitCell(f, QFontMetrics(f), text, TextRoom(inner.width(), abbrevMemo && row == SelectedRow)));
}

void TXMLGrid::DrawCell(QPainter& painter, const QRect& rect, int col, int row) {
  try {
    painter.save();
    painter.setFont(font());
    if (row < FirstDataRow) {
      if (col == 0) {
        painter.fillRect(rect, C(fixedColor_));
      } else if (fixedRows_ == 2 && row == 0) {
        DrawSpanTitle(painter, rect, col);
      } else if (row == FirstDataRow - 1) {
        const bool pressed = pressedTitle_ == QPoint(col, row);
        DrawTitleCaption(painter, rect, col, true, pressed ? 1 : 0);
        if (pressed) {
          painter.setPen(QPen(C(clBtnShadow), 1));
          painter.setBrush(Qt::NoBrush);
          painter.drawRect(rect.adjusted(0, 0, -1, -1));
        }
      } else {
        painter.fillRect(rect, C(fixedColor_));
      }
    } else if (grouped_ && showGroups_ && GroupRows.count(row) && IsCaptionRow(row)) {
      if (col == 0) painter.fillRect(rect, C(fixedColor_));
      else DrawTitleCaption(painter, rect, col, false);
    } else if (col == 0) {
      DrawIndicatorCell(painter, rect, row);
    } else {
      DrawDataCell(painter, rect, col, row);
      if (col == currentCol_ && row == SelectedRow && !Empty) {
        // The current cell carries a dotted frame.
        painter.setPen(QPen(C(clBtnText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
      }
    }
    if (options_->HorizontalLine && row >= FirstDataRow) {
      painter.setPen(C(clBtnFace));
      painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    }
    if (options_->VerticalLine && row >= FirstDataRow) {
      painter.setPen(C(clBtnFace));
      painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    }
    painter.restore();
  } catch (...) {
    painter.restore();
  }
}

// ---------------------------------------------------------------------------------------------
// Mouse, wheel and keys

void TXMLGrid::RaiseRowSelect(int col, int row) {
  if (!OnRowSelect) return;
  OnRowSelect(this, col, row, Groups() ? GetCurrentRecordInGroup() : GetCurrentRecord());
}

void TXMLGrid::GridMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  (void)shift;
  const QPoint cell = CellAt(x, y);
  const int c = cell.x(), r = cell.y();
  IndicatorPressed = c == 0;
  if (showTitle_ && button == Qt::LeftButton && c > 0 && r >= 0 && r < FirstDataRow) {
    // The caption cell looks pressed while the button is held, unless the press is on the
    // edge where the column width is dragged.
    const QRect rect = CellRect(c, r);
    if (r == FirstDataRow - 1 && x - rect.left() > 4 && rect.right() - x > 4) {
      pressedTitle_ = QPoint(c, r);
      RepaintTitles();
    }
    return;
  }
  if (c < 0 || r < FirstDataRow || r == SumRow) return;
  if (button != Qt::LeftButton && !selectsOnAnyButton_) return;
  PreviousRow = SelectedRow;
  ChooseRow(r);
  // The pressed cell becomes the current cell (the one a double click and the keys act on).
  if (c > 0) {
    currentCol_ = c;
    if (model_) InnerGrid->selectionModel()->setCurrentIndex(model_->index(r - FirstDataRow, c - 1),
                                                              QItemSelectionModel::NoUpdate);
  }
  RepaintAll();
  RaiseRowSelect(c, r);
  TXMLGridColumn* column = c > 0 ? ColumnAtInner(c) : nullptr;
  if (column && !column->ReadOnly && column->EditType == 1) {
    StoreEditedCell();
    Editor->setText(QString::fromUtf8(CellUtf8(c, r)));
    Editor->setModified(false);
    Editor->setGeometry(InnerGrid->columnViewportPosition(c - 1), InnerGrid->rowViewportPosition(r - FirstDataRow),
                        InnerGrid->columnWidth(c - 1), defaultRowHeight_);
    Editor->show();
    EditCell = QPoint(c, r);
    editKey_ = CellUtf8(KeyColumn, r);
  }
}

void TXMLGrid::StoreEditedCell() {
  // Only what the user typed goes back, into the record the editor was opened on (the row may
  // show another record since); an untouched editor would write the shown, formatted text.
  if (EditCell.x() <= 0 || !Editor->isModified()) return;
  Editor->setModified(false);
  TXMLGridColumn* column = ColumnAtInner(EditCell.x());
  if (!column || column->FieldName.empty()) return;
  if (pugi::xml_node record = FindByKey(editKey_)) {
    SetRecordField(record, GbkToUtf8(column->FieldName).c_str(), GbkToUtf8(ToGbk(Editor->text())).c_str());
    RepaintAll();
  }
}

void TXMLGrid::GridMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  if (pressedTitle_.x() >= 0) {
    pressedTitle_ = QPoint(-1, -1);
    RepaintTitles();
  }
  const QPoint cell = CellAt(x, y);
  const int c = cell.x(), r = cell.y();
  if (showTitle_ && button == Qt::LeftButton && c > 0 && r == FirstDataRow - 1) {
    TitleClicked = true;
    const QRect rect = CellRect(c, r);
    if (!sort_ || x - rect.left() <= 4 || rect.right() - x <= 4) return;
    RepaintAll();
    if (!IsEmpty()) {
      int column = -1;
      for (int i = 1, visible = 0; i < columns_->Count(); ++i) {
        if (!columns_->GetItem(i)->Visible()) continue;
        if (++visible == c) {
          column = i;
          break;
        }
      }
      if (column > 0) {
        TXMLGridColumn* target = columns_->GetItem(column);
        const bool descending = column == SortColumn && !target->SortDescending;
        target->SortDescending = descending;
        SortColumn = column;
        if (Groups()) SortGrouped(column);
        else SortRecords(column);
        Empty = IsEmpty();
        if (OnHeadClick) OnHeadClick(this, target->Title() ? target->Title()->Caption() : AnsiString(), c);
      }
    }
  } else {
    TitleClicked = false;
  }
  RepaintAll();
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TXMLGrid::GridMouseMove(Qt::KeyboardModifiers shift, int x, int y) {
  if (!OnMouseMove) return;
  const QPoint cell = CellAt(x, y);
  OnMouseMove(this, Qt::LeftButton, shift, cell.x(), cell.y());
  QString hint;
  if (cell.x() >= 1 && cell.y() >= 1) {
    const QString text = QString::fromUtf8(CellUtf8(cell.x(), cell.y()));
    if (InnerGrid->fontMetrics().horizontalAdvance(text) > CellRect(cell.x(), cell.y()).width()) hint = text;
  }
  setToolTip(hint);
}

void TXMLGrid::GridMouseWheelDown() { MoveSelection(true); }
void TXMLGrid::GridMouseWheelUp() { MoveSelection(false); }

void TXMLGrid::MoveSelection(bool down) {
  int target = SelectedRow;
  if (SelectedRow < 0) {
    // Nothing selected: the move starts at the first row.
    if (!IsEmpty()) target = FirstSelectableRow();
  } else if (down ? SelectedRow < LastDataRow() : SelectedRow > FirstSelectableRow()) {
    target += down ? 1 : -1;
  }
  if (target != SelectedRow) {
    PreviousRow = SelectedRow;
    ChooseRow(target);
    RepaintAll();
    if (model_) InnerGrid->scrollTo(model_->index(SelectedRow - FirstDataRow, 0));
  }
  if (OnRowSelect) OnRowSelect(this, -1, SelectedRow, GetCurrentRecord());
}

void TXMLGrid::GridKeyDown(int& key, Qt::KeyboardModifiers shift) {
  const AnsiString record = GetCurrentRecord();
  const int visibleRows = std::max(1, InnerGrid->viewport()->height() / std::max(1, defaultRowHeight_));
  const bool ctrlOnly = (shift & Qt::ControlModifier) && !(shift & (Qt::AltModifier | Qt::ShiftModifier));
  switch (key) {
    case 38: MoveSelection(false); break;
    case 40: MoveSelection(true); break;
    case 33:
      if (SelectedRow > FirstSelectableRow()) {
        PreviousRow = SelectedRow;
        ChooseRow(std::max(FirstSelectableRow(), SelectedRow - (visibleRows - 1)));
        RepaintAll();
      }
      break;
    case 36:
      if (ctrlOnly) {
        PreviousRow = SelectedRow;
        ChooseRow(FirstSelectableRow());
        RepaintAll();
      }
      break;
    case 35:
      if (ctrlOnly) {
        PreviousRow = SelectedRow;
        ChooseRow(LastDataRow());
        RepaintAll();
      }
      break;
    case 34:
      if (SelectedRow < LastDataRow()) {
        PreviousRow = SelectedRow;
        ChooseRow(std::max(FirstSelectableRow(), std::min(LastDataRow(), SelectedRow + (visibleRows - 1))));
        RepaintAll();
      }
      return;
    default: break;
  }
  if (OnKeyDown) {
    OnKeyDown(InnerGrid, key, shift);
    if (key == 13 && !TitleClicked) ShowGroup(record);
  }
}

void TXMLGrid::GridDblClick() {
  if (Empty || !OnDblClick) return;
  const AnsiString record = GetCurrentRecord();
  if (TitleClicked) return;
  if (IndicatorPressed) {
    ShowGroup(record);
    return;
  }
  // The current cell: the column last pressed or moved to with the keys, in the selected row.
  OnDblClick(this, std::max(currentCol_, 0), SelectedRow, record);
}

void TXMLGrid::MemoButtonClick() {
  if (!MemoDialog) ShowMemoDialog();
  if (MemoDialog) MemoDialog->exec();
}

void TXMLGrid::ShowMemoDialog() {
  // A fixed dialog without caption: the whole memo text read-only above, OK on a panel below.
  MemoDialog = new QDialog(this, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  MemoDialog->setWindowTitle(QString());
  MemoDialog->setFixedSize(270, 180);
  auto* panel = new QFrame(MemoDialog);
  panel->setFrameShape(QFrame::NoFrame);
  panel->setGeometry(0, 180 - 34, 270, 34);
  auto* memo = new QPlainTextEdit(MemoDialog);
  memo->setGeometry(0, 0, 270, 180 - 34);
  memo->setReadOnly(true);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setPlainText(QString::fromUtf8(CellUtf8(MemoButton->property("column").toInt(), SelectedRow)));
  auto* ok = new QPushButton(QStringLiteral("OK"), panel);
  ok->setGeometry(100, 6, 65, 23);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, MemoDialog, &QDialog::accept);
  if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
    MemoDialog->move(screen->availableGeometry().center() - QPoint(135, 90));
  // Closing frees the dialog, so that the next click shows the text as it is then.
  QDialog* dialog = MemoDialog;
  connect(dialog, &QDialog::finished, this, [this, dialog] {
    dialog->deleteLater();
    if (MemoDialog == dialog) MemoDialog = nullptr;
  });
}
