/*
 * Runs a query window that is described by a QuerySpec. The query, page, go-to and export buttons
 * share QueryClick, which runs the spec's steps in order, builds the request from the sender's
 * name, and then either exports or loads one page into the grid; ShowPaging afterwards renews the
 * page count and the buttons. CurrentPage, PageCount and TotalRecords carry the paging state from
 * one click to the next. Mouse moves over the grid decide whether the context menu is offered, and
 * the selected record or the row under the mouse supplies its security code.
 */
#include "PagedQueryForm.h"

#include "ListForm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include "Conditions.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "KitCommon.h"
#include "Messages.h"
#include "Numbers.h"
#include "SecurityInfo.h"
#include "WaitExport.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

QDate ServerDay() {
  // The first ten characters have to read as yyyy-MM-dd; anything else, an empty text included,
  // falls back to the local date.
  QDate d = QDate::fromString(FromGbk(ServerDateTime.substr(0, 10)), u"yyyy-MM-dd"_s);
  return d.isValid() ? d : QDate::currentDate();
}

TPagedQueryForm::TPagedQueryForm(QuerySpec spec, QWidget* owner) : TbaseForm(owner), spec_(std::move(spec)) {
  SetCaption(spec_.caption);
  btn_commit->hide();
  btn_close->hide();
  HttpStock = new THttpClient(this);
  HttpCompanyQuery = new THttpClient(this);
  SaveDialog1 = std::make_unique<TSaveDialog>();

  // The box keeps a pointer to Participants, which is still unloaded here. It is declared before
  // Conditions in the class, so it is destroyed after the box.
  Conditions = std::make_unique<TConditionBox>(ImagePanel1, "TeGroupBox1", spec_.conditions, &Participants);
  TeGroupBox1 = Conditions->GroupBox();
  Paging = new TPagingBar(ImagePanel1);
  Paging->EditRcdsPerPage->SetText(std::to_string(spec_.rowsPerPage));
  Grid = new TXMLGrid(ImagePanel1);
  Grid->setObjectName(FromGbk(spec_.gridName));
  Grid->LoadDefinition(spec_.meta);
  QueryButton = new TbsSkinButton(ImagePanel1, spec_.queryButton.name);
  QueryButton->SetCaption(spec_.queryButton.caption);
  BtnExport = new TbsSkinButton(ImagePanel1, "BtnExport");
  BtnExport->SetCaption("导  出(&X)");
  ResetButton = new TbsSkinButton(ImagePanel1, spec_.resetButton.name);
  ResetButton->SetCaption(spec_.resetButton.caption);
  TeEffectButton1 = new TbsSkinButton(ImagePanel1, "TeEffectButton1");
  TeEffectButton1->SetCaption("关  闭(&C)");

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (TbsSkinButton* b : {QueryButton, BtnExport, ResetButton, TeEffectButton1}) buttons->addWidget(b);
  auto* column = new QVBoxLayout(ImagePanel1);
  column->addWidget(TeGroupBox1);
  column->addLayout(buttons);
  column->addWidget(Paging);
  column->addWidget(Grid, 1);
  resize(spec_.clientSize);
  if (!spec_.exportButton) BtnExport->hide();

  // BuildQueryRequest tells these buttons apart by object name. A name it does not know means a
  // new query from page 1, so the spec may name the query button freely, but the other names must
  // stay.
  for (TbsSkinButton* b : {QueryButton, Paging->BtnLastPage, Paging->BtnNextPage, Paging->BtnGoto, BtnExport})
    b->OnClick = [this](QObject* Sender) { QueryClick(Sender); };
  ResetButton->OnClick = [this](QObject*) { ResetClick(); };
  TeEffectButton1->OnClick = [this](QObject* Sender) { btn_closeClick(Sender); };

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(u"PopupMenu1"_s);
  I1 = PopupMenu1->addAction(u"证券信息(&I)"_s);
  I1->setObjectName(u"I1"_s);
  connect(I1, &QAction::triggered, this, [this] { Guard(this, [this] { I1Click(); }); });
  Grid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (popupOffered_) PopupMenu1->popup(Grid->mapToGlobal(at));
  });
  Grid->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& record) { SelectedRecord = record; };
  Grid->OnMouseMove = [this](TXMLGrid*, Qt::MouseButton, Qt::KeyboardModifiers, int col, int row) {
    GridMouseMove(col, row);
  };

  // Hiding alone does not restrict the query; RequestValue puts in the user's own values under the
  // same test.
  if (spec_.ownParticipantOutsideMSJ && IsNotUserRoleMSJ()) Conditions->HideParticipantChoice();
  if (Conditions->Find("NAME_COMPANY") || Conditions->Find("TYPE_COMPANY")) {
    HttpCompanyQuery->Server = http->Server;
    HttpCompanyQuery->Port = http->Port;
    Participants.LoadParticipants(HttpCompanyQuery);
  }
  // Comes last because the reset fills the participant list from the table loaded just above.
  // During construction AfterReset resolves to this class's empty version, so a derived override
  // does not run here.
  ResetClick();
}

TPagedQueryForm::~TPagedQueryForm() = default;

// Stops at the first step that refuses, so the order in the spec decides which message the user
// sees. A step refuses either by returning false after its own message or by an exception, whose
// text is shown here.
bool TPagedQueryForm::RunSteps(const AnsiString& sender) {
  for (const AnsiString& step : spec_.steps) {
    if (step == kThrottleStep) {
      if (Throttle.Tick()) {
        ShowErrorOwned(this, kQueryTooFast);
        return false;
      }
      continue;
    }
    if (step == kWindowStep) {
      if (!WindowStep(sender)) return false;
      continue;
    }
    try {
      if (step == kPageCheck) {
        // Only validates: the returned page is dropped and BuildQueryRequest reads the edit again.
        // PageCount goes by reference and is raised to 1 when it was lower.
        if (sender == "BtnGoto") Paging->GotoPage(PageCount);
      } else if (step == kWindowChecks) {
        CheckWindow(sender);
      } else if (!Conditions->Check(step, this)) {
        return false;
      }
    } catch (const std::exception& e) {
      const AnsiString message = ExceptionMessage(e);
      ShowInfoOwned(this, message);
      if (Paging->IsPageMessage(message)) Paging->FocusPageNumber();
      return false;
    }
  }
  return true;
}

void TPagedQueryForm::QueryClick(QObject* Sender) {
  const AnsiString sender = ControlName(Sender);
  if (!RunSteps(sender)) return;
  const AnsiString record = GroupBoxToRecord(TeGroupBox1);
  SetGridFilter(Grid, record, spec_.filterFields);
  // Has to be taken before BuildQueryRequest, which moves CurrentPage.
  const int pageBefore = CurrentPage;
  const AnsiString request = BuildQueryRequest(sender);
  if (IsExportRequest(request)) {
    ExportAllPagesToCsv(this, SaveDialog1.get(), Grid, Caption(), PageCount,
                        StrToIntDef(Paging->EditRcdsPerPage->Text(), 30), spec_.reply, request, spec_.path,
                        spec_.command, [this](std::vector<AnsiString>& records) { AdjustRecords(records); });
  } else {
    QueryResult page = QueryPage(http, {spec_.command, request, spec_.path, spec_.waitWindow}, spec_.reply);
    TotalRecords = page.total;
    // Pressing next on page 3 has already made CurrentPage 4; a failed request sets it back to 3,
    // so the next press asks for page 4 again.
    if (page.failed && spec_.keepPageOnFailure) CurrentPage = pageBefore;
    AdjustRecords(page.records);
    if (spec_.sortFirstColumn) {
      FillGrid(Grid, page.records);
    } else {
      // Keeps the order of the reply: the records are joined under one root, and the grid is
      // cleared first so that the previous page does not remain above them.
      AnsiString text = "<Root>";
      for (const AnsiString& r : page.records) text += Trim(r);
      Grid->Clear();
      Grid->AppendRecords(text + "</Root>", true);
    }
    WidenToShownValues(Grid);
  }
  ShowPaging();
  if (!spec_.emptyMessage.empty() && !IsExportRequest(request) && Grid->IsEmpty())
    ShowInfoOwned(this, spec_.emptyMessage);
}

AnsiString TPagedQueryForm::RequestValue(const AnsiString& name) {
  // For users outside these roles the hidden controls are not read: the type is sent as "0" and
  // the participant as the user's own ID.
  if (spec_.ownParticipantOutsideMSJ && IsNotUserRoleMSJ()) {
    if (const QueryCondition* c = Conditions->Find(name)) {
      if (c->kind == QueryCondition::ParticipantType) return "0";
      if (c->kind == QueryCondition::Participant) return Trim(GetParticipantIdOfUser());
    }
  }
  return Trim(Conditions->RequestValue(name));
}

AnsiString TPagedQueryForm::BuildQueryRequest(const AnsiString& sender) {
  AnsiString page = "1";
  AnsiString rows = Paging->EditRcdsPerPage->Text();
  if (sender == "BtnLastPage") {
    page = std::to_string(--CurrentPage);
  } else if (sender == "BtnNextPage") {
    page = std::to_string(++CurrentPage);
  } else if (sender == "BtnGoto") {
    CurrentPage = StrToInt(Paging->EdPageNumber->Text());
    page = std::to_string(CurrentPage);
  }
  if (sender == "BtnExport") {
    // An export asks for page 1 with a large row count and leaves CurrentPage alone, so the window
    // stays on the page it shows.
    page = "1";
    rows = "100000";
  } else if (page == "1") {
    CurrentPage = 1;
  }
  // Every field ends with "~", empty ones too, so positions stay fixed: page 2, 30 rows and the
  // values "A" and "" give "2~30~A~~".
  AnsiString text = page + "~" + rows + "~";
  for (const AnsiString& name : spec_.requestOrder) text += RequestValue(name) + "~";
  return text;
}

void TPagedQueryForm::ShowPaging() {
  Paging->ShowTotal(TotalRecords);
  // The scope operator is needed because the member PageCount hides the function of that name.
  PageCount = ::PageCount(TotalRecords, spec_.rowsPerPage);
  Paging->ShowPage(CurrentPage, PageCount);
}

// Only the conditions return to their start; the grid, the current page and the totals stay as the
// last query left them.
void TPagedQueryForm::ResetClick() {
  Conditions->Reset(ServerDay());
  AfterReset();
  Paging->EnableButtons(CurrentPage, PageCount);
}

AnsiString FieldOfGridColumn(const TXMLGrid* grid, int col) {
  const TXMLGridColumns& columns = grid->Columns();
  for (int c = 0; c < columns.Count(); ++c)
    if (grid->GridColumnOf(c) == col) return columns.GetItem(c)->FieldName;
  return {};
}

AnsiString TPagedQueryForm::FieldOfGridColumn(int col) const { return ::FieldOfGridColumn(Grid, col); }

void TPagedQueryForm::GridMouseMove(int col, int row) {
  mouseRow_ = row;
  // Row 0 is the header. The result is kept because the context-menu handler reads it later,
  // without a cell position of its own.
  popupOffered_ = row > 0 && ContainsText(spec_.infoColumns, FieldOfGridColumn(col)) &&
                  !Grid->GetCell(col, row).empty();
  Grid->SetActCur(popupOffered_ ? Qt::WhatsThisCursor : Qt::ArrowCursor);
}

void TPagedQueryForm::I1Click() {
  AnsiString code = GetRootAttribute(SelectedRecord, spec_.infoCodeField, "");
  if (spec_.infoFromMouseRow) {
    // The selected record's code is dropped first, so with no data row under the mouse the code
    // stays empty instead of naming another security.
    code.clear();
    const TXMLGridColumns& columns = Grid->Columns();
    for (int c = 0; c < columns.Count(); ++c)
      if (columns.GetItem(c)->FieldName == spec_.infoCodeField && mouseRow_ > 0)
        code = Trim(Grid->GetCell(Grid->GridColumnOf(c), mouseRow_));
  }
  // Copied at each click, so the call uses the address that http has at that moment.
  HttpStock->Server = http->Server;
  HttpStock->Port = http->Port;
  ShowSecurityInfo(HttpStock, code);
}
