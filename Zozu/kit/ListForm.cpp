#include "ListForm.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "HttpParameter.h"
#include "Messages.h"
#include "TextFields.h"
#include "BaseData.h"
#include "XmlDom.h"
#include "XmlGbk.h"
#include "XmlGrid.h"
#include "gbk.h"

AnsiString LoggedTraderType() { return Trim(InitData.TraderItem(3)); }

TListForm::TListForm(const ListSpec& spec, QWidget* owner)
    : TKitForm(owner, spec.caption, spec.width, spec.height), spec_(spec) {
  btn_commit->hide();
  btn_close->hide();
  Grid = new TXMLGrid(ImagePanel1);
  Grid->setObjectName(FromGbk(spec_.grid));
  Grid->SetSort(spec_.sort);
  Grid->SetFixedRows(1);
  // A press of either button chooses the row under it, so the pop-up of a right click and the
  // buttons act on that row.
  Grid->SetSelectsOnAnyButton(true);
  if (!spec_.meta.empty()) Grid->LoadDefinition(spec_.meta);
  if (spec_.placeGrid) Body->addWidget(Grid, 1);
  Grid->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& record) {
    Guard(this, [&] {
      if (IsRecord(record)) {
        selected_ = record;
        selectedKey_ = Grid->SelectedKey();
      } else if (spec_.keepsLeftRecord) {
        return;  // the record that left stays the selection
      } else {
        ForgetSelection();
      }
      EnableRecordButtons();
      RowSelected(record);
    });
  };
  Grid->OnDblClick = [this](TXMLGrid*, int, int, const AnsiString& record) {
    Guard(this, [&] { RowDblClick(record); });
  };
  ShowCodeCaptions(Grid, spec_.captions);
  if (spec_.buttonsOnTop) ButtonsOnTop();
  if (spec_.buttonsOnRight) ButtonsOnRight();
  for (const ListButton& b : spec_.buttons) {
    if (b.inButtonRow) {
      AddButton(b.name, b.caption, [this, &b] { Click(b); });
    } else {
      auto* button = new TbsSkinButton(ImagePanel1, b.name);
      button->SetCaption(b.caption);
      button->OnClick = [this, &b](QObject*) { Guard(this, [&] { Click(b); }); };
    }
  }
}

TbsSkinButton* TListForm::Button(const AnsiString& name) const {
  return ImagePanel1->findChild<TbsSkinButton*>(FromGbk(name));
}

int CaptionWidth(const AnsiString& caption) { return std::max(60, static_cast<int>(Trim(caption).size()) * 6 + 14); }

AnsiString WidenToCaptions(const AnsiString& meta) {
  XmlNode doc = CreateDOM(meta);
  pugi::xml_node root = doc.DocumentElement().PugiNode();
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    const int wanted = CaptionWidth(Utf8ToGbk(c.child_value()));
    pugi::xml_attribute w = c.attribute("Width");
    if (!w) continue;  // the grid's own width
    if (w.as_int() > 0 && w.as_int() < wanted) w.set_value(wanted);
  }
  return GetNodeXml(doc.DocumentElement());
}

int CellWidthFor(const TXMLGrid* grid, const AnsiString& text) {
  return QFontMetrics(grid->font()).horizontalAdvance(FromGbk(text)) + 8;
}

void WidenToValues(TXMLGrid* grid, const std::vector<std::pair<AnsiString, AnsiString>>& longest) {
  const TXMLGridColumns& columns = grid->Columns();
  for (const auto& [field, value] : longest)
    for (int c = 0; c < columns.Count(); ++c)
      // A hidden column (one of width -1, as the definitions store them) stays hidden.
      if (TXMLGridColumn* column = columns.GetItem(c); column->FieldName == field && column->Visible() && column->Width() >= 0)
        column->SetWidth(std::max(column->Width(), CellWidthFor(grid, value)));
}

void WidenToShownValues(TXMLGrid* grid, int widest) {
  // A grid out of sight is widened as it shows: its view has no width of its own till then.
  if (grid == nullptr || grid->IsEmpty() || !grid->InnerGrid->isVisible()) return;
  QTableView* view = grid->InnerGrid;
  // Whether the grid scrolls sideways or has room, a value cut is widened.
  constexpr int kRowsRead = 300;  // as far as a trader reads a list before scrolling it down
  const int last = std::min(grid->RowCount(), grid->FirstDataRow + kRowsRead);
  const QFontMetrics fm(grid->font());
  const TXMLGridColumns& columns = grid->Columns();
  for (int c = 1; c < columns.Count(); ++c) {
    TXMLGridColumn* column = columns.GetItem(c);
    const int at = grid->GridColumnOf(c);
    if (!column->Visible() || column->Width() <= 0 || at <= 0) continue;
    int longestRow = -1, longest = 0;
    for (int r = grid->FirstDataRow; r < last; ++r)
      if (const int advance = fm.horizontalAdvance(FromGbk(grid->GetCell(at, r))); advance > longest) {
        longest = advance;
        longestRow = r;
      }
    if (longestRow < 0) continue;
    const AnsiString value = grid->GetCell(at, longestRow);
    // The widths are the desk font's (see DrawnWidth): the column grows by what the value lacks
    // in the grid's pixels, turned into the desk font's, until the grid draws the value whole.
    for (int tries = 0; tries < 4 && grid->ShownText(at, longestRow) != value && column->Width() < widest; ++tries) {
      const int drawn = grid->DrawnWidth(*column);
      const double perUnit = std::max(1.0, static_cast<double>(drawn - 1) / column->Width());
      const int lacking = CellWidthFor(grid, value) - view->columnWidth(at - 1);
      const int grow = std::max(1, static_cast<int>(std::ceil(lacking / perUnit)));
      column->SetWidth(std::min(widest, column->Width() + grow));
    }
  }
}

bool IsRecord(const AnsiString& record) { return !record.empty() && record != "<Record/>"; }

bool TListForm::HasSelection() const { return IsRecord(selected_) && !Grid->IsEmpty(); }

void TListForm::Click(const ListButton& b) {
  if (b.needsSelection && !HasSelection()) {
    if (!b.noSelection.empty()) ShowInfoOwned(this, b.noSelection);
    return;
  }
  if (b.click) b.click(*this, selected_);
}

bool TListForm::SelectKey(const AnsiString& key) { return SelectGridKey(Grid, key); }

bool SelectGridKey(TXMLGrid* grid, const AnsiString& key) { return grid->SelectKey(key); }

void ShowCodeCaptions(TXMLGrid* grid, const std::vector<CodeCaption>& captions) {
  if (captions.empty()) return;
  grid->OnFormat = [captions](TXMLGrid*, const AnsiString& field, AnsiString& value) {
    const AnsiString name = Trim(field);
    for (const CodeCaption& c : captions)
      if (c.field == name) {
        value = BaseData().GetCaption(c.table, Trim(value), "");
        return;
      }
  };
}

std::vector<AnsiString> TListForm::Fetch() {
  const ListQuery& q = spec_.query;
  if (q.request.number == 0) return {};
  QueryRequest request = q.request;
  request.request = RequestText();
  QueryResult result = q.paged ? QueryPage(http, request, q.layout) : QueryList(http, request, q.layout);
  total_ = result.total;
  return std::move(result.records);
}

void TListForm::ShowRecords(const std::vector<AnsiString>& records) {
  AnsiString text = "<Root>";
  for (const AnsiString& r : records) text += r;
  text += "</Root>";
  // The grid finds the selected record again by its key.
  Grid->Clear();
  Grid->AppendRecords(text, !spec_.query.keysOnce);
  WidenToShownValues(Grid);
}

void TListForm::EnableRecordButtons() {
  for (const ListButton& b : spec_.buttons)
    if (b.withRecordsOnly)
      if (TbsSkinButton* button = Button(b.name)) button->setEnabled(!Grid->IsEmpty());
}

AnsiString TListForm::FetchText() {
  QueryRequest request = spec_.query.request;
  request.request = RequestText();
  return QueryText(http, request);
}

void TListForm::RefreshFieldRows() {
  AnsiString reply;
  try {
    reply = FetchText();
  } catch (const std::exception& e) {
    ShowException(e);
    return;
  }
  // The load selects no record when none was selected before it.
  const bool chosen = IsRecord(selected_);
  Grid->Clear();
  if (!chosen) Grid->ChooseKey("");
  if (!Trim(reply).empty()) Grid->AppendFieldRecords(reply, spec_.query.duplicates);
  WidenToShownValues(Grid);
  total_ = Grid->IsEmpty() ? 0 : Grid->ShownCount;
}

void TListForm::Refresh() {
  if (spec_.query.fieldRows)
    RefreshFieldRows();
  else
    ShowRecords(Fetch());
  EnableRecordButtons();
  Loaded();
}

bool TListForm::ButtonWanted(const ListButton& b) {
  return b.roles.empty() || (!LoggedTraderType().empty() && b.roles.find(LoggedTraderType()) != AnsiString::npos);
}

void TListForm::FormShow(QObject* Sender) {
  TbaseForm::FormShow(Sender);
  for (const ListButton& b : spec_.buttons)
    if (TbsSkinButton* button = Button(b.name)) button->setVisible(ButtonWanted(b));
  if (spec_.showOnLoad)
    Guard(this, [this] { Refresh(); });
  else
    WidenToShownValues(Grid);  // rows that came while it was out of sight
}

void TListForm::FormClose(QObject* Sender, TCloseAction& Action) {
  TbaseForm::FormClose(Sender, Action);
  if (spec_.resident) Action = caHide;
}
