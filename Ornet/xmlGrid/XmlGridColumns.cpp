/*
 * Keeps the grid's list of columns with their titles, widths and visibility, and the grid's colour
 * and line settings. The list owns its columns and a column owns its title; both reach the grid
 * through their owner, and do without it when there is none. Setters that alter the layout pass
 * the change on to the grid. VisibleCount has to follow the columns' visible_ flags, because the
 * inner grid's column count is taken from it.
 */
#include "XmlGrid.h"
#include "XmlGridShared.h"

// ---- TXMLGridColumnTitle

void TXMLGridColumnTitle::Assign(const TXMLGridColumnTitle& source) {
  SetAlignment(source.Alignment());
  SetColor(source.Color());
  SetCaption(source.Caption());
}

AnsiString TXMLGridColumnTitle::Caption() const { return caption_; }

void TXMLGridColumnTitle::SetCaption(const AnsiString& value) {
  if (value == caption_) return;
  caption_ = value;
  // Reset before SyncColumnWidths runs, so that the figure for the old caption is gone by then.
  if (column_) column_->titleAdvance_ = -1;
  if (TXMLGrid* grid = column_ ? column_->Grid() : nullptr) {
    grid->SyncColumnWidths();  // the caption may ask for more room
    grid->update();
  }
}

// ---- TXMLGridColumn

TXMLGridColumn::TXMLGridColumn(TXMLGridColumns* owner, bool withTitle) : owner_(owner) {
  // Without a title title_ stays null, so code that uses it has to check first.
  if (withTitle) title_ = std::make_unique<TXMLGridColumnTitle>(this);
}

TXMLGridColumn::~TXMLGridColumn() = default;

TXMLGrid* TXMLGridColumn::Grid() const { return owner_ ? owner_->Owner() : nullptr; }

const std::string& TXMLGridColumn::FieldUtf8() {
  // FieldName is a plain member that can change without a setter, so the cached UTF-8 form is
  // checked against the name it was made from.
  if (fieldOf_ != FieldName) {
    fieldOf_ = FieldName;
    fieldUtf8_ = GbkToUtf8(FieldName);
  }
  return fieldUtf8_;
}

int TXMLGridColumn::Index() const {
  if (!owner_) return -1;
  for (int i = 0; i < owner_->Count(); ++i)
    if (owner_->GetItem(i) == this) return i;
  return -1;
}

// Writes width_ and visible_ directly, so neither the grid nor VisibleCount hears of it; the
// caller has to settle both, as TXMLGridColumns::Assign does.
void TXMLGridColumn::Assign(const TXMLGridColumn& source) {
  FieldName = source.FieldName;
  width_ = source.width_;
  Alignment = source.Alignment;
  ModalResult = source.ModalResult;
  if (title_ && source.title_) title_->Assign(*source.title_);
  visible_ = source.visible_;
  sum_ = source.sum_;
}

void TXMLGridColumn::SetValueType(EValueType value) {
  valueType_ = value;
  // Only a memo column keeps a show type. SetMemoShowType ignores other columns, so the value type
  // must be set first.
  if (value != vtMemo) memoShowType_ = mstNone;
}

void TXMLGridColumn::SetMemoShowType(EMemoShowType value) {
  if (valueType_ == vtMemo) memoShowType_ = value;
}

void TXMLGridColumn::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  TXMLGrid* grid = Grid();
  // The count changes before the grid is told, as it is passed on below. A grid implies an owner,
  // hence no second check.
  if (owner_) owner_->VisibleCount += value ? 1 : -1;
  if (grid) {
    grid->ColumnsChanged();
    grid->SetInnerGridColumns(owner_->VisibleCount);
  }
}

int TXMLGridColumn::Width() const { return visible_ ? width_ : -1; }

void TXMLGridColumn::SetWidth(int value) {
  // A hidden column ignores a new width and reports -1, but width_ is kept and applies again once
  // it is shown.
  if (!visible_) return;
  width_ = value;
  if (TXMLGrid* grid = Grid()) grid->SyncColumnWidths();
}

// ---- TXMLGridColumns

TXMLGridColumns::~TXMLGridColumns() = default;

TXMLGridColumn* TXMLGridColumns::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

TXMLGridColumn* TXMLGridColumns::Add() {
  items_.push_back(std::make_unique<TXMLGridColumn>(this, grid_ ? grid_->ShowTitle() : true));
  TXMLGridColumn* column = items_.back().get();
  if (grid_) column->width_ = grid_->DefaultColWidth();
  if (grid_) grid_->ColumnsChanged();
  // The new column is counted as visible; VisibleCount itself goes up only on the next line, hence
  // the + 1.
  if (grid_) grid_->SetInnerGridColumns(VisibleCount + 1);
  ++VisibleCount;
  return column;
}

void TXMLGridColumns::Clear() {
  items_.clear();
  VisibleCount = 0;
  if (grid_) grid_->ColumnsChanged();
  if (grid_) grid_->SetInnerGridColumns(1);
}

void TXMLGridColumns::Assign(const TXMLGridColumns& source) {
  // Clear would empty the source too if a list were assigned to itself.
  if (&source == this) return;
  TXMLGrid::ColumnBatch batch(grid_);
  Clear();
  for (int i = 0; i < source.Count(); ++i) {
    TXMLGridColumn* column = Add();
    column->Assign(*source.GetItem(i));
    // Add counted the copy as visible. With five columns, two of them hidden, the count ends at 3.
    if (!column->visible_) --VisibleCount;
  }
  if (grid_) {
    grid_->SetInnerGridColumns(VisibleCount);
    // Clear destroyed the former columns, so the pointer is set anew; it becomes null when the
    // source has no columns.
    grid_->IndicatorColumn = GetItem(0);
  }
}

// ---- TOptionsSet

void TOptionsSet::Assign(const TOptionsSet& source) {
  RowDataBack = source.RowDataBack;
  RowDataFore = source.RowDataFore;
  RowStatBack = source.RowStatBack;
  RowStatFore = source.RowStatFore;
  RowSelectedBack = source.RowSelectedBack;
  RowSelectedFore = source.RowSelectedFore;
  // The two background colours live in the grid, not here, so they go through the setters, which
  // also repaint.
  SetTitleBack(source.TitleBack());
  SetBack(source.Back());
  HorizontalLine = source.HorizontalLine;
  VerticalLine = source.VerticalLine;
}

TColor TOptionsSet::TitleBack() const { return grid_->fixedColor_; }
void TOptionsSet::SetTitleBack(TColor value) {
  grid_->fixedColor_ = value;
  grid_->update();
}
TColor TOptionsSet::Back() const { return grid_->backColor_; }
void TOptionsSet::SetBack(TColor value) {
  grid_->backColor_ = value;
  grid_->RepaintAll();
}
