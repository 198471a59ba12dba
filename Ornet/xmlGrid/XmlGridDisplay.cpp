// TXMLGrid: the displayed rows, sums and groups.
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
// The displayed rows

pugi::xml_node TXMLGrid::RecordAt(int row) const {
  // Rows above recordRow0_ are the title and a sum row at the head, which have no record.
  if (row < recordRow0_ || clearedRows_.count(row)) return pugi::xml_node();
  // While the sort is still due, only placedRow_ is known, with its node, and can be answered at
  // once. A question about another row forces the sort, and the const_cast lets this const method
  // do that.
  if (orderPending_) {
    if (row == placedRow_) return pugi::xml_node(placedNode_);
    const_cast<TXMLGrid*>(this)->EnsureOrder();
  }
  size_t k = static_cast<size_t>(row - recordRow0_);
  // A grouped view reads rows_, a plain one shown_. Caption rows carry a null node and so give an
  // empty record, as do rows past the end, such as a sum row at the tail.
  if (grouped_) return k < rows_.size() ? pugi::xml_node(rows_[k].node) : pugi::xml_node();
  return k < shown_.size() ? pugi::xml_node(shown_[k]) : pugi::xml_node();
}

bool TXMLGrid::IsCaptionRow(int row) const {
  if (!grouped_ || row < recordRow0_) return false;
  size_t k = static_cast<size_t>(row - recordRow0_);
  return k < rows_.size() && rows_[k].node == nullptr;
}

namespace {
// A date column shows a day given as "yyyymmdd" as "yyyy-mm-dd", the form of the windows' date
// fields; any other text as it is.
std::string ShownDate(const char* value) {
  const size_t n = std::strlen(value);
  // "20240315" becomes "2024-03-15", while "2024" or "2024/3/15" comes back unchanged. Only the
  // length and the digits are tested, not whether such a day exists.
  if (n != 8 || !std::all_of(value, value + n, [](char c) { return c >= '0' && c <= '9'; })) return value;
  return std::string(value, 4) + "-" + std::string(value + 4, 2) + "-" + std::string(value + 6, 2);
}
}  // namespace

std::string TXMLGrid::FormatUtf8(const TXMLGridColumn& column, const char* value) const {
  // Dates are put into their dashed form first, so an OnFormat handler receives "2024-03-15" and
  // has the last word on the text.
  if (column.ValueType() == vtDate) {
    const std::string date = ShownDate(value);
    if (!OnFormat) return date;
    AnsiString text = date;  // digits and dashes: the same bytes in GBK
    OnFormat(const_cast<TXMLGrid*>(this), column.FieldName, text);
    return GbkToUtf8(text);
  }
  if (!OnFormat) return value;
  AnsiString text = Utf8ToGbk(value);
  OnFormat(const_cast<TXMLGrid*>(this), column.FieldName, text);
  return GbkToUtf8(text);
}

std::string TXMLGrid::CellUtf8(int col, int row) const {
  if (col <= 0 || row < 0 || row >= rowCount_ || col >= colCount_) return std::string();
  TXMLGridColumn* column = ColumnAtInner(col);
  if (row < FirstDataRow) {
    if (row == FirstDataRow - 1 && column && column->Title()) return GbkToUtf8(column->Title()->Caption());
    return std::string();
  }
  // Tested before the sum row and the captions, so a cleared row reads blank whatever its kind.
  // The sum row in turn comes before the record lookup, as it has no record.
  if (clearedRows_.count(row)) return std::string();
  if (row == SumRow) return static_cast<size_t>(col) < sumTexts_.size() ? sumTexts_[col] : std::string();
  if (!column) return std::string();
  if (IsCaptionRow(row)) return column->Title() ? GbkToUtf8(column->Title()->Caption()) : std::string();
  pugi::xml_node record = RecordAt(row);
  if (!record) return std::string();
  // Group columns show their value only on rows flagged groupCols, so a value is not repeated down
  // its group. GetGroupedCell finds it again from the rows below.
  if (grouped_ && column->Group && !rows_[static_cast<size_t>(row - recordRow0_)].groupCols) return std::string();
  pugi::xml_node saved = current_;
  // An OnFormat handler may call GetFieldValue, which reads current_; for the length of the call
  // that has to be the record of this cell, not the selected one. The old value is put back
  // afterwards.
  const_cast<TXMLGrid*>(this)->current_ = record;
  // The field read where the column found it in the record before.
  std::string text = FormatUtf8(*column, ReadField(record, column->FieldUtf8().c_str(), column->fieldFromStart_, column->fieldFromEnd_));
  const_cast<TXMLGrid*>(this)->current_ = saved;
  return text;
}

bool TXMLGrid::IsEmpty() const {
  // One data row is kept even without records, so the row count alone cannot tell an empty grid
  // from one with a single row. In that case the cells decide, from column 1 on.
  if (rowCount_ > FirstDataRow + 1) return false;
  for (int c = 1; c < colCount_; ++c)
    if (!CellUtf8(c, FirstDataRow).empty()) return false;
  return true;
}

bool TXMLGrid::HasSumColumn() const {
  // Hidden columns do not call for a sum row, yet CollectSums takes them in, so that their
  // RunningSum is still kept. Both start at 1 and leave out the column at index 0.
  for (int i = 1; i < columns_->Count(); ++i) {
    TXMLGridColumn* column = columns_->GetItem(i);
    if (column->Visible() && column->Sum()) return true;
  }
  return false;
}

void TXMLGrid::FireFormat(TXMLGrid* sender, const AnsiString& field, AnsiString& value) {
  if (OnFormat) OnFormat(sender, field, value);
}

TXMLGrid::SumState TXMLGrid::CollectSums() const {
  SumState sums;
  for (int i = 1; i < columns_->Count(); ++i) {
    TXMLGridColumn* column = columns_->GetItem(i);
    if (column->Sum()) {
      sums.columns.push_back(column);
      sums.fields.push_back(GbkToUtf8(column->FieldName));
    }
  }
  sums.totals.assign(sums.columns.size(), 0.0);
  return sums;
}

bool TXMLGrid::TakeRecord(pugi::xml_node record, bool count, SumState& sums) {
  // Set before the handlers run, so that they can read the record's fields through GetFieldValue.
  // It stays on the record last taken.
  current_ = record;
  if (OnFilter) {
    bool accept = true;
    OnFilter(this, accept);
    if (!accept) return false;
  }
  bool attach = count;
  // The handler can switch attach off, which keeps the record out of the totals but still shows
  // it. A record the filter turned down never gets here.
  if (count && OnSum) OnSum(this, RecordXml(record), attach);
  if (attach) {
    for (size_t i = 0; i < sums.columns.size(); ++i) {
      double v;
      // A field that SumNumber does not accept as a number adds nothing to its total.
      if (SumNumber(Attr(record, sums.fields[i].c_str()), v)) sums.totals[i] += v;
    }
  }
  return true;
}

std::vector<std::string> TXMLGrid::TotalTexts(const SumState& sums, bool count, bool shown) {
  // RunningSum is stored even when no sum row is shown. With sums switched off it keeps its
  // earlier value.
  if (count)
    for (size_t i = 0; i < sums.columns.size(); ++i) sums.columns[i]->RunningSum = sums.totals[i];
  if (!shown) return {};
  std::vector<std::string> texts(static_cast<size_t>(std::max(0, colCount_)));
  for (TXMLGridColumn* column : sums.columns) {
    int inner = GridColumnOf(column->Index());
    // A column with no place in the inner grid has no cell for its total. The texts are indexed by
    // inner column, the way CellUtf8 reads sumTexts_.
    if (inner < 0) continue;
    AnsiString text = FormatTotal(column->RunningSum);
    FireFormat(this, column->FieldName, text);
    texts[static_cast<size_t>(inner)] = GbkToUtf8(text);
  }
  return texts;
}

void TXMLGrid::ShowRecords(const std::vector<pugi::xml_node>* list) {
  if (!list) return;
  try {
    const int n = static_cast<int>(list->size());
    const bool sumWanted = n > 0 && HasSumColumn();
    const bool count = sumLocation_ != slNone;
    const bool head = sumWanted && sumLocation_ == slHead;
    SumState sums = CollectSums();
    std::vector<pugi::xml_node_struct*> shown;
    shown.reserve(list->size());
    for (pugi::xml_node record : *list) {
      if (!TakeRecord(record, count, sums)) continue;
      shown.push_back(record.internal_object());
    }
    const int k = static_cast<int>(shown.size());
    int rows = FirstDataRow + k;
    // PlaceSumRow must stand first in the condition: it also sets SumRow and raises rows, which
    // has to happen even when the filter left no record.
    const bool sumRow = PlaceSumRow(rows, sumWanted, head) && k > 0;
    std::vector<std::string> sumTexts = TotalTexts(sums, count, sumRow);
    // The label takes inner column 1 and replaces a total that column may have.
    if (sumRow && colCount_ > 1) sumTexts[1] = GbkToUtf8("合计");
    if (rows < FirstDataRow + 1) rows = FirstDataRow + 1;
    // Set before CommitRows, so that the new row numbers already lead to the right records.
    recordRow0_ = FirstDataRow + (head ? 1 : 0);
    grouped_ = false;
    CommitRows(rows, nullptr, &shown, std::move(sumTexts), count);
    ShownCount = k;
    // Room for the longest sequence number, measured in eights: 120 records need three digits, so
    // three times the width of "8" plus 16.
    if (showSequence_) {
      const int digits = static_cast<int>(std::to_string(std::max(ShownCount, 0)).size());
      SequenceWidth = digits * InnerGrid->fontMetrics().horizontalAdvance(QLatin1Char('8')) + 16;
      SyncColumnWidths();
    }
    // Only after the commit, because IsEmpty looks at the row count and cells now in place. An
    // exception from here or from the OnDataChange handler ends in the catch below.
    Empty = IsEmpty();
    if (OnDataChange) OnDataChange(this);
  } catch (...) {
  }
}

// Adds the sum row at the head or the tail of rows when the sums are shown in a row of their own
// (SumRow its number); true when it does.
bool TXMLGrid::PlaceSumRow(int& rows, bool sumWanted, bool head) {
  if (!sumWanted) {
    SumRow = -1;
    return false;
  }
  if (sumLocation_ != slHead && sumLocation_ != slTail) return false;
  ++rows;
  // With three records, rows comes in as FirstDataRow + 3 and becomes FirstDataRow + 4. At the
  // tail the sum row is FirstDataRow + 3, below the records; at the head it is FirstDataRow, and
  // the caller moves the records down by one.
  SumRow = head ? FirstDataRow : rows - 1;
  return true;
}

void TXMLGrid::ShowGroupedRecords(const std::vector<pugi::xml_node>* list) {
  if (!list) return;
  try {
    const int n = static_cast<int>(list->size());
    const bool sumWanted = n > 0 && HasSumColumn();
    const bool count = sumLocation_ != slNone;
    const bool head = sumWanted && sumLocation_ == slHead;
    // k counts from 1, so without a sum row at the head the -1 puts the first record on
    // FirstDataRow; with one it lands a row lower.
    const int d = head ? 0 : -1;
    SumState sums = CollectSums();
    std::map<int, int> groupRows;
    std::vector<DisplayRow> rows;
    rows.reserve(list->size());
    int s = 0, k = 0;
    for (size_t p = 0; p < list->size(); ++p) {
      pugi::xml_node record = (*list)[p];
      // The marks in viewShow_ and viewGroup_ go by position in the list; a position beyond them
      // falls back on the mark in the record. Only 1 shows the row, so both 0 and -1 hide it.
      const signed char show = p < viewShow_.size() ? viewShow_[p] : ReadMark(record, "SHOW_ROW");
      if (show != 1) continue;
      if (!TakeRecord(record, count, sums)) continue;
      ++k;
      const int r = FirstDataRow + d + k;
      const bool groupRow = (p < viewGroup_.size() ? viewGroup_[p] : ReadMark(record, "GROUP_ROW")) == 1;
      if (groupRow) groupRows[r] = r;
      auto caption = CaptionRowsBefore.find(static_cast<int>(p));
      if (showGroups_ && caption != CaptionRowsBefore.end()) {
        rows.push_back(DisplayRow{nullptr, false});
        groupRows[r + s] = r + s;
        // s is the caption's running number from MarkGroups, by which the rows after it shift
        // down. For keys A, A, B without a sum row at the head, the third record has r =
        // FirstDataRow + 2; the caption takes that row and the record goes to FirstDataRow + 3.
        s = caption->second;
      }
      const bool aboveIsCaption = groupRows.count(r + s - 1) && !rows.empty() && rows.back().node == nullptr;
      // With captions, the first shown record and one right below a caption show the group
      // columns. Without captions, only a group's own head row does.
      const bool groupCols = showGroups_ ? (aboveIsCaption || k == 1) : groupRow;
      rows.push_back(DisplayRow{record.internal_object(), groupCols});
    }
    int total = FirstDataRow + static_cast<int>(rows.size());
    const bool sumRow = PlaceSumRow(total, sumWanted, head) && k > 0;
    std::vector<std::string> sumTexts = TotalTexts(sums, count, sumRow);
    if (total < FirstDataRow + 1) total = FirstDataRow + 1;
    recordRow0_ = FirstDataRow + (head ? 1 : 0);
    // Switches RecordAt and IsCaptionRow over to rows_, so it must be set before the commit.
    grouped_ = true;
    GroupRows = std::move(groupRows);
    CommitRows(total, &rows, nullptr, std::move(sumTexts), count);
    ShownCount = k;
    if (showSequence_) {
      const int digits = static_cast<int>(std::to_string(std::max(ShownCount, 0)).size());
      SequenceWidth = digits * InnerGrid->fontMetrics().horizontalAdvance(QLatin1Char('8')) + 16;
      SyncColumnWidths();
    }
    Empty = IsEmpty();
    if (OnDataChange) OnDataChange(this);
  } catch (...) {
  }
}

// Joins the group fields' values in the order of the list. ShowGroup builds its key in the same
// way, and the two must stay alike for GroupStates to be found again.
static AnsiString GroupKeyOf(pugi::xml_node record, const std::vector<std::string>& fields) {
  std::string key;
  for (const std::string& f : fields) key += Attr(record, f.c_str());
  return Utf8ToGbk(key);
}

void TXMLGrid::MarkGroups(const std::vector<pugi::xml_node>& list) {
  if (groupField_.empty()) return;
  std::vector<std::string> fields;
  for (const AnsiString& f : GroupFieldList) fields.push_back(GbkToUtf8(f));
  // Entries already there keep their marks; only added ones start at -1, which the lambda below
  // leaves alone.
  viewShow_.resize(list.size(), -1);
  viewGroup_.resize(list.size(), -1);
  auto set = [](signed char& mark, bool value) {
    if (mark != -1) mark = value ? 1 : 0;  // only marks a record carries
  };
  AnsiString previous;
  if (showGroups_) {
    CaptionRowsBefore.clear();
    int c = 1;
    for (size_t p = 0; p < list.size(); ++p) {
      AnsiString key = GroupKeyOf(list[p], fields);
      set(viewShow_[p], true);
      // A group is a run of equal keys, so the list has to arrive sorted by group; a key that
      // comes back later starts a new run.
      if (key != previous) {
        previous = key;
        // Keyed by list position, numbered from 1: keys A, A, B, C give 2 -> 1 and 3 -> 2. The
        // first record gets no caption of its own.
        if (p != 0) CaptionRowsBefore[static_cast<int>(p)] = c++;
      }
    }
    return;
  }
  for (size_t p = 0; p < list.size(); ++p) {
    AnsiString key = GroupKeyOf(list[p], fields);
    // The head of a group is shown whether the group is open or closed, so a closed group keeps
    // one row on screen. The rows below follow the group's state.
    if (key != previous) {
      set(viewShow_[p], true);
      set(viewGroup_[p], true);
      previous = key;
    } else {
      auto state = GroupStates.find(key);
      // State 2 means closed. A group without an entry counts as open.
      const bool closed = state != GroupStates.end() && state->second == 2;
      set(viewShow_[p], !closed);
      set(viewGroup_[p], false);
    }
  }
}

void TXMLGrid::ShowGroup(const AnsiString& recordXml) {
  if (root_.IsNull() || !Groups() || recordXml.empty()) return;
  ::XmlNode root = SingleToMulti(recordXml);
  ThrowIfFalse(!root.IsNull(), "ShowGroup: root is null!");
  pugi::xml_node record = root.PugiNode().child("Record");
  std::vector<std::string> fields, values;
  std::string key;
  for (const AnsiString& f : GroupFieldList) {
    fields.push_back(GbkToUtf8(f));
    values.push_back(Attr(record, fields.back().c_str()));
    key += values.back();
  }
  if (fields.empty()) return;
  const AnsiString groupKey = Utf8ToGbk(key);
  auto state = GroupStates.find(groupKey);
  // With no entry the group was open, so the first call closes it; later calls swap 1 and 2.
  // MarkGroups reads this state, so the choice lasts when the marks are made again.
  if (state == GroupStates.end()) GroupStates[groupKey] = 2;
  else state->second = state->second == 1 ? 2 : 1;
  // The marks are read by the same index as view_, so both lists must be at least as long as it.
  for (size_t p = 0; p < view_.size(); ++p) {
    bool match = true;
    for (size_t i = 0; i < fields.size() && match; ++i) {
      pugi::xml_attribute a = view_[p].attribute(fields[i].c_str());
      // A record that lacks the field does not match, even where the wanted value is empty.
      match = a && values[i] == a.value();
    }
    // The head row is passed over so that it stays on screen; the others flip between 0 and 1, and
    // a mark of -1 stays as it is.
    if (!match || viewGroup_[p] == 1) continue;
    if (viewShow_[p] == 1) viewShow_[p] = 0;
    else if (viewShow_[p] == 0) viewShow_[p] = 1;
  }
  ShowGroupedRecords(&view_);
  PlaceChosen();  // the selection stays on its record, which may now stand in another row
}
