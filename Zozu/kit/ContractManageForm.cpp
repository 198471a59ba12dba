/*
 * Builds a window of contracts and, when the spec asks for it, the own declarations below them,
 * and runs the queries, the entry window and the cancel behind its buttons. RefreshData drives
 * both loads: each fetches first and clears its grid only once a reply is there. The upper grid's
 * selection comes from TListForm and is carried over a reload by comparing fields, while the lower
 * grid's is remembered in declaration_ by its row handler. Button actions run inside Guard, so
 * code below them may let an exception out.
 */
#include "ContractManageForm.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cstring>

#include "Controls.h"
#include "HttpClient.h"
#include "Messages.h"
#include "RecordEntryForm.h"
#include "RecordText.h"
#include "ServletPaths.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "gbk.h"

namespace {

// Runs before manage_ exists, since its result goes to the base constructor. The list's own grid
// placing, loading on show and buttons are switched off because this form places the grid between
// its bars, loads in FormShow and makes its own buttons.
ListSpec ContractList(const ManageSpec& m) {
  ListSpec s = m.list;
  s.placeGrid = false;
  s.showOnLoad = false;
  s.buttons.clear();
  s.query.request.number = m.contractQuery;
  s.query.request.wait = false;          // without the wait window
  s.query.request.showFailure = false;  // the load reports it and keeps its grid
  s.query.layout = m.contractLayout;
  s.query.paged = true;
  return s;
}

TbsSkinButton* BarButton(QWidget* parent, QHBoxLayout* bar, const AnsiString& name, const AnsiString& caption) {
  auto* b = new TbsSkinButton(parent, name);
  b->SetCaption(caption);
  bar->addWidget(b);
  return b;
}

QHBoxLayout* Bar(QWidget* parent, QVBoxLayout* body, const AnsiString& label) {
  auto* bar = new QHBoxLayout();
  if (!label.empty()) {
    auto* l = new TLabel(parent);
    l->setText(FromGbk(label));
    bar->addWidget(l);
  }
  // The stretch comes before any button, so the label stays left and buttons added later line up
  // at the right.
  bar->addStretch(1);
  body->addLayout(bar);
  return bar;
}

}  // namespace

std::vector<AnsiString> ContractRecords(const AnsiString& reply, const ReplyLayout& layout) {
  std::vector<AnsiString> out;
  // A reply of the 10-character header alone, even with blanks around it, holds no contracts. The
  // second test also keeps remove_prefix from cutting more than the text has.
  if (Trim(reply).size() == 10 || reply.size() <= 10) return out;
  std::string_view rest(reply);
  rest.remove_prefix(10);
  std::vector<size_t> cuts;
  int number = 0;
  rec::ForEachLine(rest, layout.Width(), [&](std::string_view line) {
    // Counted before the empty test, so a skipped piece still uses up its number: the pieces A,
    // empty, C are numbered 0 and 2.
    const int n = number++;
    if (line.empty()) return;  // the piece after a trailing "^"
    AnsiString r;
    if (layout.AppendRecord(r, line, n, cuts)) out.push_back(std::move(r));
  });
  return out;
}

TContractManageForm::TContractManageForm(const ManageSpec& spec, QWidget* owner)
    : TListForm(ContractList(spec), owner), manage_(spec) {
  QHBoxLayout* top = Bar(ImagePanel1, Body, manage_.contractLabel);
  BarButton(ImagePanel1, top, manage_.entryButton, manage_.entryCaption)->OnClick = [this](QObject*) {
    Guard(this, [this] { OpenEntry(); });
  };
  BarButton(ImagePanel1, top, manage_.refreshButton, "刷新(&R)")->OnClick = [this](QObject*) {
    Guard(this, [this] { RefreshData(); });
  };
  // With declarations the upper grid has a fixed height and the lower one takes the spare room;
  // alone, the upper grid stretches.
  Body->addWidget(Grid, manage_.declarations ? 0 : 1);
  if (!manage_.declarations) return;
  Grid->setFixedHeight(280);
  const DeclarationSpec& own = manage_.own;
  QHBoxLayout* lower = Bar(ImagePanel1, Body, own.label);
  BarButton(ImagePanel1, lower, own.cancelButton, "撤销(&D)")->OnClick = [this](QObject*) {
    Guard(this, [this] { CancelDeclaration(); });
  };
  TbsSkinButton* query = BarButton(ImagePanel1, lower, own.queryButton, "刷新(&R)");
  query->setVisible(false);  // run from code only
  query->OnClick = [this](QObject*) { Guard(this, [this] { LoadDeclarations(); }); };
  Grid2 = new TXMLGrid(ImagePanel1);
  Grid2->setObjectName(FromGbk(own.grid));
  Grid2->SetSort(true);
  Grid2->SetFixedRows(1);
  Grid2->SetSelectsOnAnyButton(true);  // chosen with either button, as the lists' grids
  Grid2->LoadDefinition(own.meta);
  // A declaration's day and time of day show whole.
  WidenToValues(Grid2, {{"SB_DATE", kLongestMoment}});
  Body->addWidget(Grid2, 1);
  ShowCodeCaptions(Grid2, own.captions);
  Grid2->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& record) { declaration_ = record; };
  if (own.dblClickCancels)
    Grid2->OnDblClick = [this](TXMLGrid*, int, int, const AnsiString&) {
      Guard(this, [this] { CancelDeclaration(); });
    };
}

void TContractManageForm::FormShow(QObject* Sender) {
  TListForm::FormShow(Sender);
  if (loaded_) return;
  // Set before the load, so a first load that fails is not repeated at the next showing; the
  // refresh button does that.
  loaded_ = true;  // the first showing loads both grids, as creation does
  Guard(this, [this] { RefreshData(); });
}

void TContractManageForm::RefreshData() {
  LoadContracts();
  if (manage_.declarations) LoadDeclarations();
}

void TContractManageForm::LoadContracts() {
  AnsiString reply;
  try {
    reply = FetchText();
  } catch (const std::exception& e) {
    ShowException(e);
    return;
  }
  FillContracts(reply);
  Loaded();
}

// Equal counts without KEY, plus each field of a found in b with the same value, make the two sets
// equal. The count is needed because A=1 against A=1 B=2 would otherwise pass from one side. KEY=0
// A=1 and KEY=3 A=1 are the same contract. Text that is no record, or fails to parse, matches
// nothing.
bool SameContract(const AnsiString& a, const AnsiString& b) {
  if (!IsRecord(a) || !IsRecord(b)) return false;
  try {
    const XmlNode da = CreateDOM(a).DocumentElement(), db = CreateDOM(b).DocumentElement();  // kept while read
    const pugi::xml_node x = da.PugiNode(), y = db.PugiNode();
    auto count = [](pugi::xml_node n) {
      size_t k = 0;
      for (pugi::xml_attribute f = n.first_attribute(); f; f = f.next_attribute()) k += std::strcmp(f.name(), "KEY") != 0;
      return k;
    };
    if (count(x) != count(y)) return false;
    for (pugi::xml_attribute f = x.first_attribute(); f; f = f.next_attribute()) {
      if (std::strcmp(f.name(), "KEY") == 0) continue;
      const pugi::xml_attribute g = y.attribute(f.name());
      if (!g || std::strcmp(f.value(), g.value()) != 0) return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TContractManageForm::FillContracts(const AnsiString& reply) {
  const std::vector<AnsiString> records = ContractRecords(reply, manage_.contractLayout);
  AnsiString xml = "<Root>";
  for (const AnsiString& r : records) xml += r;
  xml += "</Root>";
  // A contract's key is its place in the reply: the selected contract is found again by its
  // fields, and nothing is selected when it is no longer listed.
  if (IsRecord(SelectedRecord())) {
    // Looked up while the old rows are still in the grid. If the selected contract had KEY 2 and
    // one above it has gone, it is found under KEY 1; of several equal contracts the first is
    // taken.
    AnsiString key;
    for (const AnsiString& r : records)
      if (SameContract(r, SelectedRecord())) {
        key = GetRootAttribute(r, "KEY", "");
        break;
      }
    Grid->ChooseKey(key);
  }
  Grid->Clear();
  Grid->AppendRecords(xml, true);
  WidenToShownValues(Grid);
}

void TContractManageForm::LoadDeclarations() {
  if (Grid2 == nullptr) return;
  AnsiString reply;
  try {
    QueryRequest q;
    q.number = manage_.own.query;
    q.wait = false;
    reply = QueryText(http, q);
  } catch (const std::exception& e) {
    ShowException(e);
    return;
  }
  // Reached only after a successful query, so an empty reply empties the grid while a failure
  // leaves the old rows.
  Grid2->Clear();
  if (!reply.empty()) Grid2->AppendFieldRecords(reply, false);
  WidenToShownValues(Grid2);
}

void TContractManageForm::RowDblClick(const AnsiString&) { OpenEntry(); }

void TContractManageForm::OpenEntry() {
  if (!HasSelection()) {
    ShowInfoOwned(this, manage_.noSelection);
    return;
  }
  // Copied before the window opens, so nothing that runs meanwhile can change what is handed over.
  // The cast gives null when no window of the expected type comes back, and then no record is
  // loaded.
  const AnsiString record = SelectedRecord();
  auto* entry = qobject_cast<TRecordEntryForm*>(OpenOrActivateWindow(manage_.entryKey, manage_.entryCreator, true, false));
  if (entry != nullptr) entry->LoadRecord(record);
}

bool TContractManageForm::SelectDeclaration(const AnsiString& sbNo) {
  return Grid2 != nullptr && SelectGridKey(Grid2, sbNo);
}

void TContractManageForm::CancelDeclaration() {
  if (Grid2 == nullptr) return;
  const AnsiString record = declaration_;
  // declaration_ is written only by the row handler, so the grid itself is also tested for having
  // rows.
  if (record.empty() || record == "<Record/>" || Grid2->IsEmpty()) {
    ShowInfoOwned(this, "请选择一条申报数据！");
    return;
  }
  AnsiString msg;
  for (size_t i = 0; i < manage_.own.cancelFields.size(); ++i) {
    if (i > 0) msg += "~";
    // An absent attribute leaves its place empty but keeps its "~", so later values do not shift:
    // values 12 and 5 with the end "~" give "12~5~".
    msg += GetRootAttribute(record, manage_.own.cancelFields[i], "");
  }
  msg += manage_.own.cancelEnd;
  if (CurrentMessageService().Show(this, manage_.own.cancelQuestion, "提示！", MessageKind::OkCancel) != MessageOk)
    return;
  http->SetParameter("msg", msg);
  http->SetParameter("cmd", std::to_string(manage_.own.cancelCommand));
  http->SendQuiet(servlet::kQuote, msg);
  // Reached only if the send did not throw. The row is taken out here, so it is gone even if the
  // reload below fails.
  Grid2->RemoveRecord(record);
  ShowInfoOwned(this, "撤销成功！");
  RefreshData();
}
