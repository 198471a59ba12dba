// TXMLGrid: the data grid of the component library. Its records live in one XML document (a
// Root element with Record children, one attribute per field); the inner grid is a view over a
// model of ours bound to that document: no item per cell, cell texts are read from the records
// when drawn. Columns come from the Meta definition or from a window's stored column list.
// Main thread only.
#pragma once

#include <QFont>
#include <QPixmap>
#include <QTableView>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "AnsiString.h"
#include "CellTexts.h"
#include "Colors.h"
#include "RecordSet.h"
#include "XmlDom.h"

class QLineEdit;
class XmlBuffer;
class QPushButton;
class QDialog;
class TXMLGrid;
namespace xmlgrid {
class UpdateBatch;
}
class TXMLGridModel;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum EValueType : unsigned char { vtAlpha, vtNumeric, vtDate, vtMemo, vtCalculate, vtInteger, vtDouble };
enum EMemoShowType { mstNone, mstAbbrev, mstEntire };
enum ESumLocation { slNone, slHead, slTail };

// The title of one column.
class TXMLGridColumnTitle {
 public:
  explicit TXMLGridColumnTitle(class TXMLGridColumn* column) : column_(column) {}
  void Assign(const TXMLGridColumnTitle& source);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value) { alignment_ = value; }
  // Written into and read from the column's title cell while the column is shown in a grid.
  AnsiString Caption() const;
  void SetCaption(const AnsiString& value);
  TColor Color() const { return color_; }
  void SetColor(TColor value) { color_ = value; }

 private:
  TXMLGridColumn* column_;
  TAlignment alignment_ = taLeftJustify;
  AnsiString caption_;
  TColor color_ = 0;
};

class TXMLGridColumns;

// One column: a field of the records. A hidden column owns no inner-grid column and reads width
// -1; a visible column of width -1 keeps its inner-grid column and its cells but takes no room.
class TXMLGridColumn {
 public:
  explicit TXMLGridColumn(TXMLGridColumns* owner, bool withTitle);
  ~TXMLGridColumn();
  TXMLGridColumn(const TXMLGridColumn&) = delete;
  TXMLGridColumn& operator=(const TXMLGridColumn&) = delete;
  // Copies FieldName, width, Alignment, ModalResult, title, visible and sum flags as stored values.
  void Assign(const TXMLGridColumn& source);

  int Index() const;
  TAlignment Alignment = taLeftJustify;
  int ModalResult = 0;
  TColor Color = clBlack;
  TColor BackColor = clWhite;
  AnsiString FieldName;
  bool IsMasterCol = false;
  bool SortOnRaw = false;
  EValueType ValueType() const { return valueType_; }
  void SetValueType(EValueType value);
  EMemoShowType MemoShowType() const { return memoShowType_; }
  void SetMemoShowType(EMemoShowType value);
  bool Sum() const { return sum_ && valueType_ == vtNumeric; }
  void SetSum(bool value) { sum_ = value; }
  TXMLGridColumnTitle* Title() const { return title_.get(); }
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  int Width() const;
  void SetWidth(int value);
  bool ReadOnly = false;
  int EditType = 0;
  bool Group = false;
  bool Read = false;

  double RunningSum = 0;
  bool SortDescending = false;

 private:
  friend class TXMLGridColumns;
  friend class TXMLGrid;
  friend class TXMLGridColumnTitle;
  TXMLGrid* Grid() const;
  // FieldName in UTF-8.
  const std::string& FieldUtf8();
  TXMLGridColumns* owner_;
  EValueType valueType_ = vtAlpha;
  EMemoShowType memoShowType_ = mstNone;
  bool sum_ = false;
  bool visible_ = true;
  int width_ = 64;  // kept while the column is in no grid
  int titleAdvance_ = -1;  // the caption's width in the grid's font; -1 until measured
  int grown_ = 0;          // pixels the column took from the grid's free room
  int wanted_ = 0;         // pixels a text drawn cut asked for since the columns last grew
  bool userSized_ = false; // its width was dragged by the user
  // FieldName in UTF-8 (for the FieldName it was made of) and where the records hold it.
  AnsiString fieldOf_;
  std::string fieldUtf8_;
  int fieldFromStart_ = -1, fieldFromEnd_ = -1;
  std::unique_ptr<TXMLGridColumnTitle> title_;
};

class TXMLGridColumns {
 public:
  explicit TXMLGridColumns(TXMLGrid* grid) : grid_(grid) {}
  ~TXMLGridColumns();
  TXMLGrid* Owner() const { return grid_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TXMLGridColumn* GetItem(int index) const;
  TXMLGridColumn* operator[](int index) const { return GetItem(index); }
  // A new visible column at the end; its inner-grid column comes with it.
  TXMLGridColumn* Add();
  void Clear();
  // The platform's collection copy: the items of source, each through Assign.
  void Assign(const TXMLGridColumns& source);
  int VisibleCount = 1;

 private:
  friend class TXMLGridColumn;
  TXMLGrid* grid_;
  std::vector<std::unique_ptr<TXMLGridColumn>> items_;
};

// Span titles over a two-row title: built and drawn in the first title row while FixedRows is 2.
struct TSpanColumn {
  AnsiString Title;
  int StartCol = 0;
  int EndCol = 0;
  TAlignment Alignment = taLeftJustify;
};
using TSpanColumns = std::vector<TSpanColumn>;

// The grid's colours and line options.
class TOptionsSet {
 public:
  explicit TOptionsSet(TXMLGrid* grid) : grid_(grid) {}
  void Assign(const TOptionsSet& source);
  TColor RowDataBack = clInfoBk;
  TColor RowDataFore = clBtnText;
  TColor RowStatBack = 0x838949;
  TColor RowStatFore = clYellow;
  TColor RowSelectedBack = 0xFCE0AD;
  TColor RowSelectedFore = clBlue;
  TColor TitleBack() const;
  void SetTitleBack(TColor value);
  TColor Back() const;
  void SetBack(TColor value);
  bool HorizontalLine = false;
  bool VerticalLine = false;

 private:
  TXMLGrid* grid_;
};

// The font of a data cell as OnDrawData may change it.
struct TFont {
  QFont Font;
  TColor Color = clBlack;
};

// The inner grid: a table view over the grid's model; every cell is drawn by the grid.
class THackerGrid : public QTableView {
  Q_OBJECT
 public:
  explicit THackerGrid(TXMLGrid* grid);
  TXMLGrid* Grid() const { return grid_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  // The rows' area is laid in the data rows' colour, the rest in the view's own background, and
  // the cells the event's region meets are drawn by the grid, each once: a data cell of the rows'
  // colour draws only its text.
  void paintEvent(QPaintEvent* event) override;

 private:
  TXMLGrid* grid_;
};

class TXMLGrid : public QWidget {
  Q_OBJECT
 public:
  explicit TXMLGrid(QWidget* owner = nullptr);
  ~TXMLGrid() override;

  // ---- Events: methods of the window, Sender first.
  std::function<void(TXMLGrid* Sender, const AnsiString& aFieldName, AnsiString& aVal)> OnFormat;
  std::function<void(TXMLGrid* Sender, const AnsiString& aCondition, const AnsiString& aRecordXML)> OnAlarm;
  std::function<void(TXMLGrid* Sender, const AnsiString& aRecordXML, bool& aIsAttachToSum)> OnSum;
  std::function<void(TXMLGrid* Sender, int aCol, int aRow, const AnsiString& aRecordXML)> OnDblClick;
  std::function<void(TXMLGrid* Sender, int aCol, int aRow, const AnsiString& aRecordXML)> OnRowSelect;
  std::function<void(TXMLGrid* Sender, const AnsiString& aColName, int aCol)> OnHeadClick;
  std::function<void(TXMLGrid* Sender, int ACol, int ARow, TFont& AFont, bool& aUseDefault)> OnDrawData;
  std::function<void(TXMLGrid* Sender)> OnDataChange;
  std::function<void(TXMLGrid* Sender, bool& Accept)> OnFilter;
  std::function<void(TXMLGrid* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)> OnMouseUp;
  std::function<void(TXMLGrid* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)> OnMouseMove;
  // Key: the key code (the system's virtual-key numbers: 13 Enter, 33-36 Page Up/Down, End,
  // Home, 38 Up, 40 Down; letters and digits as their upper-case characters).
  std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)> OnKeyDown;

  // ---- Members.
  THackerGrid* InnerGrid = nullptr;
  AnsiString XmlText;
  std::vector<QPixmap> SortImages;  // 0 "sort_desc", 1 "sort_asc", 2 "indicator"
  int SequenceWidth = 16;
  int SortColumn = 0;
  int KeyColumn = 0;
  int SelectedRow = 1;
  int PreviousRow = 0;
  bool IndicatorPressed = false;
  int FirstDataRow = 1;
  int ShownCount = 0;
  int SumRow = -1;
  bool Empty = true;
  std::vector<AnsiString> GroupFieldList;
  std::map<int, int> GroupRows;
  std::map<AnsiString, int> GroupStates;
  std::map<int, int> CaptionRowsBefore;
  bool TitleClicked = false;
  QLineEdit* Editor;        // the in-place editor, on the cells' surface; hidden until placed
  QPoint EditCell{-1, -1};  // (column, row); none until an editable cell is drawn
  QPushButton* MemoButton;
  QDialog* MemoDialog = nullptr;
  TXMLGridColumn* IndicatorColumn = nullptr;

  // The data document's Root element.
  const ::XmlNode& DataNode() const { return root_; }

  // ---- Properties.
  TOptionsSet& OptionsSet() { return *options_; }
  const TOptionsSet& OptionsSet() const { return *options_; }
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int value);
  int DefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(int value);
  const QFont& TitleFont() const { return titleFont_; }
  void SetTitleFont(const QFont& font) { titleFont_ = font; }
  bool Expand() const { return expand_; }
  void SetExpand(bool value) { expand_ = value; }
  bool ShowGroups() const { return showGroups_; }
  void SetShowGroups(bool value) { showGroups_ = value; }
  bool Sort() const { return sort_; }
  void SetSort(bool value) { sort_ = value; }
  // Whether a press of another button than the left one on a data row selects that row (by
  // default it does, so that a pop-up reading the selection reads the row it was opened over).
  // Off, only the left button and the keys choose a record; the other buttons leave the
  // selection and the current cell as they were.
  bool SelectsOnAnyButton() const { return selectsOnAnyButton_; }
  void SetSelectsOnAnyButton(bool value) { selectsOnAnyButton_ = value; }
  const AnsiString& GroupField() const { return groupField_; }
  void SetGroupField(const AnsiString& value);
  const std::vector<QPixmap>* Images() const { return images_; }
  void SetImages(const std::vector<QPixmap>* images) { images_ = images; }
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int value);
  Qt::CursorShape ActCur() const { return actCur_; }
  void SetActCur(Qt::CursorShape value);
  // The column definition, one line a string; assigning rebuilds the columns.
  const std::vector<AnsiString>& Meta() const { return meta_; }
  void SetMeta(const std::vector<AnsiString>& lines);
  void SetMeta(const AnsiString& text);
  const std::vector<AnsiString>& NewMeta() const { return newMeta_; }
  void SetNewMeta(const std::vector<AnsiString>& lines);
  const std::vector<AnsiString>& AlarmTriggers() const { return alarmTriggers_; }
  void SetAlarmTriggers(const std::vector<AnsiString>& lines) { alarmTriggers_ = lines; }
  const AnsiString& Filter() const { return filter_; }
  void SetFilter(const AnsiString& value);
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool value);
  bool ShowSequence() const { return showSequence_; }
  void SetShowSequence(bool value) { showSequence_ = value; }
  bool ShowTitle() const { return showTitle_; }
  void SetShowTitle(bool value);
  ESumLocation SumLocation() const { return sumLocation_; }
  void SetSumLocation(ESumLocation value) { sumLocation_ = value; }
  TXMLGridColumns& Columns() { return *columns_; }
  const TXMLGridColumns& Columns() const { return *columns_; }
  void SetColumns(const TXMLGridColumns& columns) { columns_->Assign(columns); }
  TSpanColumns& NewColumns() { return newColumns_; }
  void SetNewColumns(const TSpanColumns& columns) { newColumns_ = columns; }

  // ---- Loading from a window definition: the Meta lines are kept without being applied and
  // the stored column list replaces the columns: what CreateColumns makes of the Meta text,
  // except that every column the Meta text hides, and every field named in zeroWidthFields, is
  // a visible column of width -1. Then Loaded.
  void LoadDefinition(const AnsiString& metaText, const std::vector<AnsiString>& zeroWidthFields = {});
  // The end of loading: the key column and the sort column become the first column marked as
  // key (from 1 on), else 1.
  void Loaded();

  // ---- Cells and the document.
  AnsiString GetXml();
  AnsiString GetCell(int col, int row) const;
  AnsiString GetGroupedCell(int col, int row) const;
  AnsiString GetCellValue(int col, int row) const { return GetCell(col, row); }
  AnsiString GetGroupedCellValue(int col, int row) const { return GetGroupedCell(col, row); }
  void SetCellValue(int col, int row, const AnsiString& value);
  virtual AnsiString GetFieldValue(const AnsiString& field);
  void ResetXml();
  void ClearRow(int row);
  void ClearRows();
  void Clear();
  int GetTopRow() const;
  void SetTopRow(int row);
  int RowCount() const { return rowCount_; }
  int ColCount() const { return colCount_; }
  // The inner-grid column of data column c; -1 for a hidden column.
  int GridColumnOf(int c) const;

  // ---- Text import and CSV export.
  AnsiString FieldsToRecord(const AnsiString& line);
  // The records of a query reply (lines joined by "^", fields by "~" in the order of the Meta
  // fields) appended as AppendRecords appends "<Root>" + the lines' FieldsToRecord + "</Root>",
  // without that text being built twice or copied: a line FieldsToRecord makes no record of is
  // left out. A "^" or "~" inside a double-byte character separates nothing.
  void AppendFieldRecords(const AnsiString& reply, bool allowDuplicates);
  void ExportToFile(const AnsiString& fileName, bool replace);

  // ---- Columns.
  void ApplyMeta();
  void ApplyNewMeta();
  virtual void CreateColumns(const ::XmlNode& meta);
  virtual void CreateSpanColumns(const ::XmlNode& meta);

  // ---- Display.
  virtual void ShowRecords(const std::vector<pugi::xml_node>* list);
  virtual void ShowGroupedRecords(const std::vector<pugi::xml_node>* list);
  void MarkGroups(const std::vector<pugi::xml_node>& list);
  void ShowGroup(const AnsiString& recordXml);
  void FireFormat(TXMLGrid* sender, const AnsiString& field, AnsiString& value);
  bool IsEmpty() const;
  bool HasSumColumn() const;
  bool IsSumRowFirst() const { return SumRow == FirstDataRow; }

  // ---- Sorting.
  virtual void SortRecords(int column);
  virtual void Regroup();
  virtual void SortGrouped(int column);
  void SortByColumn(int column, bool descending);
  void SetSortColumn(int column, bool descending);
  void Refresh();
  AnsiString GetKeyCell() const;
  // The selection is the record chosen, held by its key: after every rebuild (sort, reload,
  // insert, remove, a push's batch) the record is found again and SelectedRow follows it; when
  // it has left the grid nothing is selected (SelectedRow -1) and OnRowSelect says so with
  // "<Record/>". Until a record is chosen the selection is the row the grid starts on. With a
  // key, the record of that key becomes the selection; a row put into SelectedRow from outside
  // is taken as the choice of that row's record.
  void RestoreSelection(const AnsiString& keyCell);

  // ---- Record updates and alarms.
  void AppendRecords(const AnsiString& text, bool allowDuplicates);
  // AppendRecords of a parsed document; into an empty grid the document itself is taken.
  void AppendDocument(const ::XmlNode& doc, bool allowDuplicates);
  void AppendRecordsTo(const ::XmlNode& root, bool allowDuplicates);
  void LoadXml(const AnsiString& text);
  // LoadXml of a UTF-8 text handed over, which the records' document takes as its buffer and
  // parses where it stands (no copy, no conversion). A text that is no XML leaves the grid as it
  // was.
  void LoadXml(XmlBuffer&& utf8Text);
  // The records of text, in their order, put before the grid's first record, duplicates kept as
  // LoadXml keeps them; the grid re-sorts. Into an empty grid it is LoadXml.
  void PrependRecords(const AnsiString& text);
  void RemoveRecords(const AnsiString& text);
  void RemoveRecordsFrom(const ::XmlNode& root);
  void RemoveRecord(const AnsiString& text);
  void RemoveCurrentRecord();
  void UpdateRecords(const AnsiString& text, const AnsiString& fields, const AnsiString& exceptFields);
  void UpdateRecordsFrom(const ::XmlNode& root, const AnsiString& fields, const AnsiString& exceptFields);
  void SetFieldValue(const AnsiString& condition, const AnsiString& field, const AnsiString& value);
  void SetFieldValueQuiet(const AnsiString& condition, const AnsiString& field, const AnsiString& value);
  void TickCountdown(const AnsiString& field, bool asElements);
  AnsiString GetRecordsWhere(const AnsiString& field, const AnsiString& value);
  int GetFieldNames(std::vector<AnsiString>& names, int& keyIndex);
  void ProcessAlert(const AnsiString& text);
  void CheckAlarms(const ::XmlNode& node);

  // ---- Selection and input.
  // A record is selected; the key of the selected record (its key field, as stored).
  bool HasSelectedRecord() const { return chosen_ == Chosen::Key && SelectedRow >= FirstDataRow; }
  AnsiString SelectedKey() const;
  // Selects the record of key and raises OnRowSelect; false, with nothing selected, when no
  // record has it.
  bool SelectKey(const AnsiString& key);
  // The record of key is the selection from the next rebuild on (nothing is raised now); an
  // empty key leaves nothing selected.
  void ChooseKey(const AnsiString& key);
  // The record a data row shows, "<Record/>" for any other row.
  AnsiString RowRecord(int row);
  // The record under a point of the grid widget (where a mouse or context-menu event happened),
  // "<Record/>" where no record is shown there; cell receives the inner-grid cell.
  AnsiString RecordAtPoint(const QPoint& at, QPoint* cell = nullptr);
  virtual AnsiString GetCurrentRecord();
  virtual AnsiString GetCurrentRecordInGroup();
  void MoveSelection(bool down);
  virtual void ShowMemoDialog();

  // The rows repainted since the counter was last reset (for the repaint of changed rows only).
  int RepaintedRows() const { return repaintedRows_; }
  void ResetRepaintedRows() { repaintedRows_ = 0; }

  // Input handlers of the inner grid; x, y in inner-grid viewport pixels, title row as row 0.
  void GridMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void GridMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void GridMouseMove(Qt::KeyboardModifiers shift, int x, int y);
  void GridMouseWheelDown();
  void GridMouseWheelUp();
  void GridDblClick();
  void GridKeyDown(int& key, Qt::KeyboardModifiers shift);
  void MemoButtonClick();
  // The inner-grid cell at a point of the grid widget (title row included); (-1, -1) outside.
  QPoint CellAt(int x, int y) const;
  QRect CellRect(int col, int row) const;
  // How many cell texts the grid keeps shaped for drawing them again.
  size_t ShapedTextsKept() const { return shapedTexts_.Size(); }
  // Makes the glyphs of the characters of text (GBK) ready for the grids, while the program is
  // idle, in the desk font at the device pixel ratio of every screen (or at ratio alone), so that
  // the first page showing names of the day's lists waits on none of their glyphs.
  static void PrepareTexts(const AnsiString& text, qreal ratio = 0);
  // Whether characters asked for still wait to be made ready.
  static bool PreparingTexts();

  // Drawing (called by the inner grid's delegate and headers).
  void DrawCell(class QPainter& painter, const QRect& rect, int col, int row);
  // The text a data cell shows in its column's present width and the grid's font: the cell's
  // text when it fits, else what of it fits before "...".
  AnsiString ShownText(int col, int row);
  // The caption the title cell of inner-grid column col shows, fitted as it is drawn.
  AnsiString ShownTitle(int col);
  // The width the grid gives a column of the given width: widths are made for the desk font of
  // the platform the windows were designed on (12 pixels high, digits 6 and CJK characters 12
  // pixels wide, a point half a digit), scaled to the font the grid draws with so that a value
  // that fitted there fits here; never narrower than the column's caption. -1 for a hidden
  // column; 0 stays 0.
  int DrawnWidth(const TXMLGridColumn& column);

 private:
  // The records under root become the grid's, shown again.
  void LoadRecordsOf(const ::XmlNode& root);
  friend class TXMLGridModel;
  friend class TXMLGridColumn;
  friend class TXMLGridColumns;
  friend class TXMLGridColumnTitle;
  friend class TOptionsSet;
  friend class TGridHeader;
  friend class THackerGrid;

  // The sum columns of a display and their running totals.
  struct SumState {
    std::vector<TXMLGridColumn*> columns;
    std::vector<std::string> fields;  // UTF-8 attribute names
    std::vector<double> totals;
  };
  SumState CollectSums() const;
  // Makes record current, asks the filter, and adds it to the totals when counted and the sum
  // event lets it; false when the filter refuses it.
  bool TakeRecord(pugi::xml_node record, bool count, SumState& sums);
  bool PlaceSumRow(int& rows, bool sumWanted, bool head);
  // Stores the totals as the columns' running sums (when counted) and, when the sum row is
  // shown, gives its cell texts indexed by inner column.
  std::vector<std::string> TotalTexts(const SumState& sums, bool count, bool shown);

  struct DisplayRow {
    pugi::xml_node_struct* node;  // the record; null for a caption row
    bool groupCols;               // group columns show their values (grouped display)
  };
  struct SortKey {
    bool Enabled = false;
    unsigned char Order = 0;
    EValueType ValueType = vtAlpha;
    AnsiString FieldName;
  };

  bool Groups() const { return !groupField_.empty() && groupField_ != "0"; }
  AnsiString KeyField() const;
  SortKey KeyFor(int column) const;
  // The records of the document that pass Filter, in document order; ok false when the filter is
  // no valid pattern (then nothing is shown).
  std::vector<pugi::xml_node> FilterRecords(bool& ok);
  // Orders records (nodes or node pointers) by the keys, stably.
  template <class Node>
  void OrderRecords(std::vector<Node>& records, const std::vector<SortKey>& keys) const;
  // FilterRecords ordered by the keys.
  std::vector<pugi::xml_node> FilterAndSort(const std::vector<SortKey>& keys, bool& ok);
  // Puts the plain display in the order left to be made (see SortRecords).
  void EnsureOrder();
  // The record shown in an inner-grid row, or null; kind of row.
  pugi::xml_node RecordAt(int row) const;
  bool IsCaptionRow(int row) const;
  // The cell text (UTF-8) as the inner grid holds it.
  std::string CellUtf8(int col, int row) const;
  std::string FormatUtf8(const TXMLGridColumn& column, const char* value) const;
  void SetInnerGridColumns(int count);
  void SyncColumnWidths();
  // Columns built in a batch set the inner grid's column count and widths once, at its end.
  class ColumnBatch;
  int columnBatch_ = 0;
  bool columnsPending_ = false;
  void changeEvent(QEvent* event) override;
  // What the grid's font gives column widths: the scale from the desk font and what a point
  // takes beyond its part of a digit.
  struct WidthScale {
    bool valid = false;
    double scale = 1;
    int pointExtra = 0;
  };
  WidthScale widthScale_;
  const WidthScale& Scale();
  // The inner-grid columns' columns (0: the indicator column), rebuilt when the columns change.
  mutable std::vector<TXMLGridColumn*> innerColumns_;
  mutable bool innerValid_ = false;
  void ColumnsChanged() { innerValid_ = false; }
  // The widest ASCII character of a font (for telling which texts surely fit), for the font last asked.
  QFont asciiFont_;
  int asciiWidest_ = -1;
  int AsciiWidest(const QFont& font, const QFontMetrics& fm);
  // Draws text fitted to room (see FitCell) in rect with the alignment flags, font and colour,
  // over a rect of the colour back; a text cut for want of room asks its column for the width it
  // lacks.
  void DrawCellText(QPainter& painter, const QRect& rect, int flags, const QString& text, const QFont& font,
                    const QColor& colour, const QColor& back, int room, TXMLGridColumn* column);
  // The text fitted to room as a cell draws it ("..." when it is cut), measuring only a text that
  // may be too long; wanted (when given) receives the pixels a cut text lacks, 0 for a whole one.
  QString FitCell(const QFont& font, const QFontMetrics& fm, const QString& text, int room, int* wanted = nullptr);
  // A column that cut a text asks for the pixels it lacks: once the paint is over, the columns
  // that asked grow into the room the grid leaves free right of its last column, in their order
  // (a column the user sized keeps its width).
  void WantWidth(TXMLGridColumn* column, int pixels);
  void GrowColumns();
  bool growPending_ = false, sizingColumns_ = false;
  // The room the sort picture takes at the right of the sort column's title; the sort column the
  // widths were last set for (its width holds the picture's room beside its caption).
  static constexpr int SortPictureRoom = 18;
  int sizedSort_ = -1;
  bool fitSortPending_ = false;
  void FitSortColumn();
  // The font cell texts were last drawn in, and its record; the texts the cells drew, shaped.
  QFont textFont_;
  const celltext::TextFont* textFontRecord_ = nullptr;
  celltext::ShapedTexts shapedTexts_;
  void CommitRows(int newRowCount, std::vector<DisplayRow>* rows, std::vector<pugi::xml_node_struct*>* shown,
                  std::vector<std::string>&& sumTexts, bool countTotals);
  void RepaintRow(int row);
  // ShowRecords of the rows as they stand when only values of their records changed: the rows
  // of changed records on screen are repainted, then what ShowRecords reports.
  void ShowChangedRecords();
  void RepaintAll();
  int LastDataRow() const;
  int FirstSelectableRow() const;
  void RaiseRowSelect(int col, int row);
  // The selection by its record (see RestoreSelection). Row: nothing chosen yet, the row stands;
  // Key: the record of chosenKey_ (its node, only compared, tells duplicates apart); None: the
  // chosen record has left the grid.
  enum class Chosen : unsigned char { Row, Key, None };
  // The record shown in row becomes the chosen one; SelectedRow is row.
  void ChooseRow(int row);
  // After a rebuild: SelectedRow becomes the row of the chosen record, or -1 when it is gone.
  void PlaceChosen();
  // The row of the chosen record; -1 when none shows it.
  int ChosenRowNow();
  // The record of a row as the selection reads it (grouped rows through their group's cell).
  pugi::xml_node SelectableRecord(int row);
  void StoreEditedCell();
  // Key index over the document: the first record (document order) of each key value.
  pugi::xml_node FindByKey(const std::string& keyUtf8);
  void IndexInsert(pugi::xml_node record);
  void IndexErase(pugi::xml_node record);
  void InvalidateIndex() { indexValid_ = false; }
  void EnsureIndex();
  // An empty valid index with room for records.
  void ResetIndex(size_t records);
  // The names an update reads: the key's field, then the fields to write (UTF-8, each once).
  std::vector<std::string> UpdateFieldNames(const AnsiString& fields, const AnsiString& exceptFields) const;
  // Writes the fields of the batch's records into the stored records of their keys; a record
  // whose key is stored by none is copied in (recordOf: its node).
  void ApplyUpdates(const xmlgrid::UpdateBatch& batch, const std::function<pugi::xml_node(size_t)>& recordOf);
  class RecordPrefetch;
  // A record of the key index with the hash of its key.
  struct IndexEntry {
    pugi::xml_node_struct* node = nullptr;
    size_t hash = 0;
  };
  // The slot of key (UTF-8): the record indexed under it, or the empty slot it would take.
  IndexEntry& IndexSlot(const char* key);
  IndexEntry& IndexSlot(const char* key, size_t hash);  // hash: HashText(key)
  // The key field of a record (UTF-8), read where the key was last found first.
  const char* IndexKey(pugi::xml_node record);
  // Sets an existing attribute of a stored record and notes what the change touches.
  bool SetRecordField(pugi::xml_node record, const char* fieldUtf8, const char* valueUtf8);
  bool SetRecordField(pugi::xml_node record, pugi::xml_attribute attribute, const char* fieldUtf8, const char* valueUtf8);
  // What a change of a field touches besides its record: the key index, the order of the rows.
  // It stays the same while records are updated (neither the key nor the view changes then).
  struct FieldRole {
    bool key = false, ordersView = false;
    // The inner-grid column that shows the field: kAllColumns when it is not known (the whole
    // row is drawn again), kNoColumn when no column shows it.
    int column = kAllColumns;
  };
  static constexpr int kAllColumns = -1, kNoColumn = -2;
  // The one inner-grid column that shows a field (UTF-8), kNoColumn or kAllColumns (several).
  int ColumnShowing(const char* fieldUtf8) const;
  void RepaintCell(int row, int col);  // col as the cells count them: 0 is the sequence column
  FieldRole RoleOf(const char* fieldUtf8) const;
  bool SetRecordField(pugi::xml_node record, pugi::xml_attribute attribute, FieldRole role, const char* valueUtf8);
  void NoteStructureChanged();
  void CheckAlarmsOf(const std::vector<pugi::xml_node>& records);
  bool MetaFields(std::vector<std::string>& names);
  // The column shown in inner-grid column col (0: the indicator column); null past the last.
  TXMLGridColumn* ColumnAtInner(int col) const;
  // The caption of column fitted to a title cell of width (the sort column's beside its picture).
  QString TitleText(const TXMLGridColumn& column, int width, bool sorted, int* wanted = nullptr);
  void DrawTitleCaption(QPainter& painter, const QRect& rect, int col, bool sortTitle, int shift = 0);
  void DrawSpanTitle(QPainter& painter, const QRect& rect, int col);
  void RepaintTitles();
  void DrawIndicatorCell(QPainter& painter, const QRect& rect, int row);
  void DrawDataCell(QPainter& painter, const QRect& rect, int col, int row);
  void SetFieldWhere(const AnsiString& condition, const AnsiString& field, const AnsiString& value);
  void SetCellColors(int col, int row, QColor& brush, TFont& font);
  QRect CellInnerRect(const QRect& r) const;
  // The rectangle a cell's text is drawn in, inside the cell's inner rectangle, and the room it
  // is fitted to in a cell of innerWidth (less the memo button's place).
  static QRect TextRect(const QRect& inner);
  static int TextRoom(int innerWidth, bool memoButton);

  ::XmlNode root_;                  // the Root element of the data document
  TXMLGridModel* model_ = nullptr;
  std::unique_ptr<TOptionsSet> options_;
  // While the view paints: the rows' area is laid in this colour (the data rows' own), invalid
  // when not laid.
  QColor rowsLaid_;
  std::unique_ptr<TXMLGridColumns> columns_;
  TSpanColumns newColumns_;
  std::vector<AnsiString> meta_, newMeta_, alarmTriggers_;
  AnsiString groupField_, filter_;
  QFont titleFont_;
  const std::vector<QPixmap>* images_ = nullptr;
  int defaultRowHeight_ = 16, defaultColWidth_ = 64, fixedRows_ = 1;
  int rowCount_ = 2, colCount_ = 2;
  bool expand_ = true, showGroups_ = false, sort_ = false, filtered_ = false, showSequence_ = false,
       showTitle_ = true, selectsOnAnyButton_ = true;
  ESumLocation sumLocation_ = slNone;
  Qt::CursorShape actCur_ = Qt::ArrowCursor;
  TColor fixedColor_ = clBtnFace, backColor_ = clWindow;

  // The display: plain rows are shown_[row - first record row]; the grouped display keeps rows_.
  bool grouped_ = false;
  int recordRow0_ = 1;  // inner-grid row of shown_[0]
  std::vector<pugi::xml_node_struct*> shown_;
  std::vector<DisplayRow> rows_;
  std::vector<pugi::xml_node> view_;          // the grouped view (sorted, filtered copy)
  std::vector<signed char> viewShow_, viewGroup_;
  std::vector<std::string> sumTexts_;         // inner-grid column -> sum row text (UTF-8)
  std::set<int> clearedRows_;
  pugi::xml_node current_;                    // CurrentRecordNode
  QPoint pressedTitle_{-1, -1};               // the title cell held down by the mouse
  int currentCol_ = -1;                       // the current cell's column; its row is SelectedRow
  Chosen chosen_ = Chosen::Row;
  std::string chosenKey_;                     // UTF-8
  pugi::xml_node_struct* chosenNode_ = nullptr;
  int chosenRow_ = 1;                         // where the grid put SelectedRow last
  std::string editKey_;                       // key (UTF-8) of the record the editor was opened on
  int repaintedRows_ = 0;

  // An order left to be made: shown_ holds the plain display's records in document order until
  // a row is read; pendingCurrent_ is the record the display left current.
  bool orderPending_ = false, deferOrder_ = false;
  std::vector<SortKey> pendingKeys_;
  pugi::xml_node_struct* pendingCurrent_ = nullptr;
  // The chosen record's row in the order still to be made, found without making it (-1: none).
  int placedRow_ = -1;
  pugi::xml_node_struct* placedNode_ = nullptr;
  std::vector<SortKey> placedKeys_;  // the order it was placed in
  // Where the order still to be made puts the record at place at of shown_.
  size_t PlaceInPendingOrder(size_t at) const;
  // The row that order gives the record of the chosen key, when the key stands once among the
  // records shown (which placedRow_ then holds); false otherwise.
  bool PendingChosenRow(int& row);

  // What the last sort was, so that an update that moves nothing keeps the order.
  bool viewValid_ = false, orderDirty_ = true;
  std::vector<SortKey> viewKeys_;
  std::vector<std::string> viewKeyFields_;  // their field names in UTF-8
  AnsiString viewFilter_;
  // Records changed since their rows were last drawn.
  xmlgrid::RecordSet dirty_;
  // The columns the changes of dirty_ show in; all of them when dirtyAllColumns_.
  std::vector<int> dirtyColumns_;
  bool dirtyAllColumns_ = false;

  // Key index: open addressing over record nodes, linear probing.
  std::vector<IndexEntry> index_;
  size_t indexCount_ = 0;
  bool indexValid_ = false, indexDuplicates_ = false;
  std::string indexField_;
  int keyFromStart_ = -1, keyFromEnd_ = -1;

  // Parsed Meta field names for FieldsToRecord, for the Meta text they came from.
  std::vector<std::string> metaFields_;
  bool metaFieldsValid_ = false;
};
