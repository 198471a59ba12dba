#include "ListForm.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "HttpParameter.h"
#include "Messages.h"
#include "TextFields.h"
#include "BaseData.h"
#include "XmlGrid.h"
#include "gbk.h"

AnsiString LoggedTraderType() { return Trim(GetNthField(InitData.TraderInfo(), "~", 3)); }

TListForm::TListForm(const ListSpec& spec, QWidget* owner)
    : TKitForm(owner, spec.caption, spec.width, spec.height), spec_(spec) {
  btn_commit->hide();
  btn_close->hide();
  Grid = new TXMLGrid(ImagePanel1);
  Grid->setObjectName(FromGbk(spec_.grid));
  Grid->SetSort(spec_.sort);
  Grid->SetFixedRows(1);
  if (!spec_.meta.empty()) Grid->LoadDefinition(spec_.meta);
  if (spec_.placeGrid) Body->addWidget(Grid, 1);
  Grid->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& record) {
    Guard(this, [&] {
      selected_ = record;
      selectedKey_ = Grid->GetKeyCell();
      RowSelected(record);
    });
  };
  Grid->OnDblClick = [this](TXMLGrid*, int, int, const AnsiString& record) {
    Guard(this, [&] { RowDblClick(record); });
  };
  ShowCodeCaptions(Grid, spec_.captions);
  if (spec_.buttonsOnTop) ButtonsOnTop();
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

bool TListForm::HasSelection() const { return !selected_.empty() && selected_ != "<Record/>" && !Grid->IsEmpty(); }

void TListForm::Click(const ListButton& b) {
  if (b.needsSelection && !HasSelection()) {
    if (!b.noSelection.empty()) ShowInfoOwned(this, b.noSelection);
    return;
  }
  if (b.click) b.click(*this, selected_);
}

bool TListForm::SelectKey(const AnsiString& key) { return SelectGridKey(Grid, key); }

bool SelectGridKey(TXMLGrid* grid, const AnsiString& key) {
  for (int r = grid->FirstDataRow; r < grid->RowCount(); ++r)
    if (grid->GetCell(grid->KeyColumn, r) == key) {
      grid->SelectedRow = r;
      grid->RestoreSelection(key);  // raises the row selection
      return true;
    }
  return false;
}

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
  // The selection stays on its key; a record that left the list stays selected.
  const AnsiString record = selected_, key = selectedKey_;
  Grid->Clear();
  Grid->AppendRecords(text, true);
  if (key.empty() || SelectKey(key)) return;
  selected_ = record;
  selectedKey_ = key;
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
  const AnsiString record = selected_, key = selectedKey_;
  Grid->Clear();
  if (!Trim(reply).empty()) Grid->AppendFieldRecords(reply, spec_.query.duplicates);
  total_ = Grid->IsEmpty() ? 0 : Grid->ShownCount;
  if (!key.empty() && SelectKey(key)) return;
  selected_ = record;
  selectedKey_ = key;
}

void TListForm::Refresh() {
  if (spec_.query.fieldRows)
    RefreshFieldRows();
  else
    ShowRecords(Fetch());
  Loaded();
}

bool TListForm::ButtonWanted(const ListButton& b) {
  return b.roles.empty() || (!LoggedTraderType().empty() && b.roles.find(LoggedTraderType()) != AnsiString::npos);
}

void TListForm::FormShow(QObject* Sender) {
  TbaseForm::FormShow(Sender);
  for (const ListButton& b : spec_.buttons)
    if (TbsSkinButton* button = Button(b.name)) button->setVisible(ButtonWanted(b));
  if (spec_.showOnLoad) Guard(this, [this] { Refresh(); });
}

void TListForm::FormClose(QObject* Sender, TCloseAction& Action) {
  TbaseForm::FormClose(Sender, Action);
  if (spec_.resident) Action = caHide;
}
