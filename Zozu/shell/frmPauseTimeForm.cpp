/*
 * Turns a pushed text table into grid columns and rows, and brings the window up when a number
 * above 30 differs from the one remembered for its cell. TradeLogMsg drives each push: it splits
 * the text, sizes the memory, defines the columns and then has MakeMonitorRecord build each row.
 * That method works on shared state, reading currentRow and setting changed, so the order of these
 * steps matters.
 */
#include "frmPauseTimeForm.h"

#include <algorithm>
#include <string>

#include "Colors.h"
#include "TextFields.h"
#include "XmlGrid.h"
#include "RecordText.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {
// Leading blanks, an optional sign, then digits up to the first other character; 0 without
// digits ("45.5" reads 45, "" reads 0).
int ReadInteger(const AnsiString& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long v = 0;
  // Digits stop being added once v reaches 1000000000000, which keeps long long from overflowing;
  // the clamp below then fits the result into int. So "99999999999" reads 2147483647 and
  // "-3000000000" reads -2147483647.
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
    if (v < 1000000000000LL) v = v * 10 + (s[i] - '0');
  if (v > 2147483647LL) v = 2147483647LL;
  return static_cast<int>(negative ? -v : v);
}

AnsiString ColumnName(int k) { return "Column_" + std::to_string(k); }
}  // namespace

namespace {
// Resident; its columns come with every push.
const ListSpec kMonitor{.caption = "做市持续时间监控",
                        .width = 607,
                        .height = 300,
                        .grid = "xgrid_Pausetime",
                        .sort = false,
                        .resident = true,
                        .showOnLoad = false};
}  // namespace

TPauseTimeForm::TPauseTimeForm(QWidget* owner) : TListForm(kMonitor, owner), xgrid_Pausetime(Grid) {
  TOptionsSet& o = xgrid_Pausetime->OptionsSet();
  o.RowDataBack = clInfoBk;
  o.RowSelectedBack = 0xFCE0AD;  // red 173, green 224, blue 252
  o.RowSelectedFore = clBlue;
  o.SetTitleBack(clBtnFace);
  // The remembered values start at 0, so the first number above 30 in a tracked cell counts as a
  // change.
  valueTable.assign(static_cast<size_t>(kInitialRows) * kTableColumns, 0);
}

TPauseTimeForm::~TPauseTimeForm() { FormDestroy(this); }

int TPauseTimeForm::StoredValue(int row, int column) const {
  if (row < 0 || column < 0 || column >= kTableColumns || row >= TableRows()) return 0;
  return valueTable[static_cast<size_t>(row) * kTableColumns + column];
}

// Up to 100 rows and 1000 columns the table and its remembered values stay as they are; beyond
// either limit it is allotted anew, filled with 0.
void TPauseTimeForm::EnsureCapacity(int rows, int columns) {
  if (rows > kInitialRows || columns > kTableColumns)
    valueTable.assign(static_cast<size_t>(rows > 0 ? rows : 0) * kTableColumns, 0);
}

// Needs currentRow set and the grid's columns already defined for this push, since the width is
// taken from the grid.
AnsiString TPauseTimeForm::MakeMonitorRecord(const AnsiString& line) {
  const int columns = xgrid_Pausetime->Columns().Count() - 1;  // without the row indicator
  std::vector<size_t> cuts;
  rec::CutFields(line, cuts, static_cast<size_t>(std::max(columns, 0)));
  // Starts at 1 because the first field is not tracked.
  for (int k = 1; k < static_cast<int>(cuts.size()) && k < columns; ++k) {
    const int v = ReadInteger(AnsiString(rec::FieldAt(line, cuts, static_cast<size_t>(k))));
    // A value of 30 or less leaves the stored one alone: after 40, a push of 20 and then 40 again
    // is no change, while 41 is.
    if (v <= 30) continue;
    currentColumn = k;
    if (currentRow < TableRows() && k < kTableColumns) {
      int& stored = valueTable[static_cast<size_t>(currentRow) * kTableColumns + k];
      if (stored != v) {
        changed = true;
        stored = v;
      }
    }
  }
  std::vector<AnsiString> names;
  for (int k = 0; k < columns; ++k) names.push_back(ColumnName(k));
  AnsiString record;
  rec::AppendRecordText(record, line, names, cuts);  // nothing for a row of another width
  return record;
}

void TPauseTimeForm::TradeLogMsg(const AnsiString& text) {
  // A repeated push ends here, so it neither rebuilds the grid nor raises a window the user has
  // closed.
  if (text == lastText) return;
  lastText = text;
  changed = false;
  AnsiString rest = text;
  AnsiString header = CutFirstField(rest, "^");
  columnCount = CountFields(header, "~");
  // The rows after the names, each ended with the names' width: a row whose last value ends in
  // a lone lead byte keeps the "^" after it.
  std::vector<AnsiString> lines;
  if (text.size() > header.size())
    rec::ForEachLine(rest, static_cast<size_t>(std::max(columnCount, 0)),
                     [&](std::string_view line) { lines.emplace_back(line); });
  rowCount = static_cast<int>(lines.size());
  EnsureCapacity(rowCount, columnCount);
  metaLines.clear();
  metaLines.push_back("<Meta>");
  for (int k = 0; k < columnCount; ++k) {
    const AnsiString name = CutFirstField(header, "~");
    // Elements get the generated names Column_0, Column_1 and so on, and the pushed names serve
    // only as escaped captions, so characters in them cannot break the markup.
    AnsiString meta = "<" + ColumnName(k) + " Width =\"100\">";
    rec::AppendEscaped(meta, name);
    metaLines.push_back(meta + "</" + ColumnName(k) + ">");
  }
  metaLines.push_back("</Meta>");
  xgrid_Pausetime->SetMeta(metaLines);
  AnsiString records;
  for (int i = 0; i < rowCount; ++i) {
    currentRow = i;
    records += MakeMonitorRecord(lines[static_cast<size_t>(i)]);
  }
  xgrid_Pausetime->Clear();
  xgrid_Pausetime->AppendRecords("<Root>" + records + "</Root>", true);
  // The grid has been refreshed either way; without a change a hidden window stays hidden.
  if (changed) {
    show();
    raise();
  }
}

void TPauseTimeForm::FormDestroy(QObject*) {
  metaLines.clear();
  valueTable.clear();
}
