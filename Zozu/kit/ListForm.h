// The list window: a grid of records, loaded by a query (or handed its records by the window),
// buttons declared with their name, caption, the trader types that get them and their handler,
// the selection held by its record and key, a refresh that keeps the selection by key, and the
// hand-over of the selected record to a window found or created under a key. A window on it is
// its ListSpec and the hooks where it differs.
#pragma once

#include <functional>
#include <vector>

#include "AnsiString.h"
#include "FormBases.h"
#include "OpenWindow.h"
#include "QueryKit.h"

class TXMLGrid;

class TListForm;

struct ListButton {
  AnsiString name, caption;
  AnsiString roles;            // the trader types that get the button; empty: every type
  bool needsSelection = true;  // acts on the selected record
  AnsiString noSelection;      // shown when it needs one and there is none; empty: nothing happens
  std::function<void(TListForm& form, const AnsiString& record)> click;
  bool inButtonRow = true;  // false: the window places it itself (Button(name))
  // Enabled while the list shows records (after each load and each row selection), disabled on
  // an empty list.
  bool withRecordsOnly = false;
};

// The list's query: the request (number 0: the list has none; the request text comes from
// the RequestText hook) and the layout of its reply's records.
struct ListQuery {
  QueryRequest request;
  ReplyLayout layout;
  bool paged = false;  // the reply begins with the 10-character total
  // The reply's rows go to the grid as they came (TXMLGrid::FieldsToRecord: the fields in the
  // grid's Meta order, values escaped, a row of another field count dropped); the layout is
  // not used. An empty reply empties the grid; a failure is shown and keeps the rows shown.
  bool fieldRows = false;
  // A fieldRows list keeps rows of a repeated key (a list without a key column of its own).
  bool duplicates = false;
  // The records of ShowRecords are shown once per key (ShowRecords keeps repeated keys else).
  bool keysOnce = false;
};

// A column shown through a code table: the record keeps the code, the grid shows its caption.
struct CodeCaption {
  AnsiString field, table;
};

struct ListSpec {
  AnsiString caption{};
  int width = 449, height = 276;  // the client area
  AnsiString grid = "XMLGrid1";   // the grid's name
  AnsiString meta{};              // the grid's column definition
  bool sort = true;               // sorting by column title
  ListQuery query{};
  std::vector<ListButton> buttons{};
  bool resident = false;   // closing (and Esc) only hides the window
  bool placeGrid = true;   // false: the window puts Grid into its own layout
  bool showOnLoad = true;  // FormShow refreshes the list
  bool buttonsOnTop = false;
  bool buttonsOnRight = false;  // in a panel on the right, top to bottom
  std::vector<CodeCaption> captions{};  // columns shown through code tables (OnFormat)
  // A record that leaves the grid (a push, a reload, a withdrawal) stays the selection until
  // another row is chosen, for the windows that act on it then; in every other list a record
  // that has left leaves nothing selected.
  bool keepsLeftRecord = false;
};

class TListForm : public TKitForm {
  Q_OBJECT
 public:
  TListForm(const ListSpec& spec, QWidget* owner = nullptr);

  TXMLGrid* Grid;
  const ListSpec& Spec() const { return spec_; }
  TbsSkinButton* Button(const AnsiString& name) const;

  // The selected record and its key: the record chosen, found again by its key after every
  // rebuild; empty when it has left the grid (unless the list keeps it, keepsLeftRecord).
  const AnsiString& SelectedRecord() const { return selected_; }
  const AnsiString& SelectedKey() const { return selectedKey_; }
  // Selects the row whose key is key; false when no row has it.
  bool SelectKey(const AnsiString& key);
  // A record is selected and the grid shows records.
  bool HasSelection() const;
  // Forgets the selection (its record has left the list for good).
  void ForgetSelection() {
    selected_.clear();
    selectedKey_.clear();
  }

  // Loads the records again; the selection stays on its record.
  void Refresh();
  // Shows records (each a Record element); the selection stays on its record.
  void ShowRecords(const std::vector<AnsiString>& records);
  // The total of the last query (the records' count for a list without a count header).
  int Total() const { return total_; }

  void FormShow(QObject* Sender) override;
  void FormClose(QObject* Sender, TCloseAction& Action) override;

  // Hands the selected record over to the window of type W under key: found or created
  // unshown, filled, then shown modeless. Returns the window.
  template <class W>
  W* HandOver(const AnsiString& key, const std::function<void(W&)>& fill) {
    const TWindowCreator creator = [] { return static_cast<QWidget*>(new W()); };
    W* w = qobject_cast<W*>(OpenOrActivateWindow(key, creator, false, false));
    if (w == nullptr) return nullptr;
    if (fill) fill(*w);
    OpenOrActivateWindow(key, creator, true, false);
    return w;
  }

 protected:
  // The request text after the command number; empty by default.
  virtual AnsiString RequestText() { return ""; }
  // The records to show: the query's by default.
  virtual std::vector<AnsiString> Fetch();
  // A fieldRows list: the query's reply text (raises on failure).
  virtual AnsiString FetchText();
  // After the records are shown.
  virtual void Loaded() {}
  // After a row was selected (record: its record text).
  virtual void RowSelected(const AnsiString& record) { (void)record; }
  // Whether the button is shown; by default by its trader types.
  virtual bool ButtonWanted(const ListButton& button);
  // Double click on a row.
  virtual void RowDblClick(const AnsiString& record) { (void)record; }

 private:
  void Click(const ListButton& button);
  // The buttons that act on records follow whether the list shows any.
  void EnableRecordButtons();
  void RefreshFieldRows();
  ListSpec spec_;
  AnsiString selected_, selectedKey_;
  int total_ = 0;
};

// The logged-in trader's type letter (item 3 of the trader text).
AnsiString LoggedTraderType();

// Selects the grid's record of key (raising its row selection); false, nothing selected, when none.
bool SelectGridKey(TXMLGrid* grid, const AnsiString& key);
// The width of a grid column that shows its whole caption (12-pixel 宋体: 6 pixels a GBK byte,
// and the room around it), for the column definitions whose windows give no width.
int CaptionWidth(const AnsiString& caption);
// The column definition with every column at least as wide as its caption.
AnsiString WidenToCaptions(const AnsiString& meta);
// Widens each named column of the grid (field, the longest value it shows) to hold that value
// in the grid's font; a column already wide enough keeps its width.
void WidenToValues(TXMLGrid* grid, const std::vector<std::pair<AnsiString, AnsiString>>& longest);
// A grid in sight widens each shown column whose longest value among its first rows it draws
// cut, till the value reads whole or the column is widest wide (in the desk font's pixels, as the
// column widths are), whether it scrolls sideways already or its columns stand in view with too
// little free room for the value (the grid itself lends what free room it has first): no value
// ends in "...".
void WidenToShownValues(TXMLGrid* grid, int widest = 260);
// The longest day and time of day a declaration list shows in one column.
inline const AnsiString kLongestMoment = "2026-12-18 09:00:00";
// The room a cell needs for text in the grid's font (the text and the cell's margins).
int CellWidthFor(const TXMLGrid* grid, const AnsiString& text);

// A record text that names a record: neither empty nor "<Record/>".
bool IsRecord(const AnsiString& record);
// Shows the listed columns of the grid through their code tables (the records keep the codes).
void ShowCodeCaptions(TXMLGrid* grid, const std::vector<CodeCaption>& captions);
