// TXMLGrid: cells and the data document.
#include "XmlGrid.h"

#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string_view>

#include "Exceptions.h"
#include "Messages.h"
#include "RecordText.h"
#include "SysServices.h"
#include "Validators.h"
#include "XmlGbk.h"
#include "XmlRecords.h"
#include "XslPatterns.h"

#include "XmlGridShared.h"

using namespace xmlgrid;

// ---------------------------------------------------------------------------------------------
// Cells and the document

AnsiString TXMLGrid::GetXml() {
  // The document is written out anew on each call while there is a root, so edits to its nodes
  // show up here. Without one, the text last stored in XmlText is returned.
  if (!root_.IsNull()) XmlText = RecordXml(root_.PugiNode());
  return XmlText;
}

AnsiString TXMLGrid::GetCell(int col, int row) const { return Utf8ToGbk(CellUtf8(col, row)); }

AnsiString TXMLGrid::GetGroupedCell(int col, int row) const {
  if (!Groups()) return GetCell(col, row);
  // A grouped view leaves group columns blank below the row that shows them, so the walk goes
  // upward to the nearest text that is neither empty nor "0".
  for (int r = row; r >= 0; --r) {
    std::string text = CellUtf8(col, r);
    if (!text.empty() && text != "0") return Utf8ToGbk(text);
  }
  return AnsiString();
}

void TXMLGrid::SetCellValue(int col, int row, const AnsiString& value) {
  if (col <= 0) return;
  TXMLGridColumn* column = columns_->GetItem(col);
  if (column) {
    const std::string field = GbkToUtf8(column->FieldName);
    // The key is read from the displayed cell before anything is written, as the write may hit the
    // key field itself.
    const std::string key = CellUtf8(KeyColumn, row);
    const std::string v = GbkToUtf8(value);
    const std::string keyField = GbkToUtf8(KeyField());
    EnsureIndex();
    // FindByKey yields a single record, so when keys repeat the records are scanned and each match
    // gets the value. The matches are gathered before the first write.
    if (indexDuplicates_) {
      std::vector<pugi::xml_node> matches;
      for (pugi::xml_node r = root_.PugiNode().child("Record"); r; r = r.next_sibling("Record"))
        if (key == Attr(r, keyField.c_str())) matches.push_back(r);
      for (pugi::xml_node r : matches) SetRecordField(r, field.c_str(), v.c_str());
    } else if (pugi::xml_node r = FindByKey(key)) {
      SetRecordField(r, field.c_str(), v.c_str());
    }
  }
  // The new value may change the order, so after this call the row number may stand for another
  // record.
  SortRecords(SortColumn);
  Empty = IsEmpty();
  ProcessAlert(GetCurrentRecord());
}

AnsiString TXMLGrid::GetFieldValue(const AnsiString& field) {
  EnsureOrder();
  if (!current_) return AnsiString();
  return Utf8ToGbk(Attr(current_, GbkToUtf8(field).c_str()));
}

void TXMLGrid::ResetXml() {
  root_ = CreateDOM("<Root/>").DocumentElement();
  // The index, shown_, rows_ and view_ refer to nodes of the document just replaced and must not
  // outlive it.
  InvalidateIndex();
  NoteStructureChanged();
  shown_.clear();
  rows_.clear();
  view_.clear();
}

void TXMLGrid::ClearRow(int row) {
  // Blanks the row on screen only: CellUtf8 and RecordAt give nothing for a marked row, while its
  // record stays in the document.
  clearedRows_.insert(row);
  RepaintRow(row);
}

void TXMLGrid::ClearRows() {
  for (int r = FirstDataRow; r < rowCount_; ++r) clearedRows_.insert(r);
  std::vector<pugi::xml_node_struct*> none;
  // One blank data row remains even with no records. The marks are lifted only after the commit.
  CommitRows(FirstDataRow + 1, nullptr, &none, {}, false);
  clearedRows_.clear();
}

void TXMLGrid::Clear() {
  ClearRows();
  ResetXml();
  Empty = true;
  ShownCount = 0;
  SumRow = -1;
  RepaintAll();
  if (OnDataChange) OnDataChange(this);
}

int TXMLGrid::GetTopRow() const {
  // The inner view numbers its rows from 0 at FirstDataRow. rowAt gives -1 when no row lies there,
  // which reads as the first data row.
  int row = InnerGrid->rowAt(0);
  return row < 0 ? FirstDataRow : row + FirstDataRow;
}

void TXMLGrid::SetTopRow(int row) {
  QModelIndex index = InnerGrid->model()->index(std::max(0, row - FirstDataRow), 0);
  InnerGrid->scrollTo(index, QAbstractItemView::PositionAtTop);
}
