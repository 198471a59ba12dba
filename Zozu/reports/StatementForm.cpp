#include "StatementForm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include "BaseData.h"
#include "Conditions.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "KitCommon.h"
#include "Messages.h"
#include "PagedQueryForm.h"
#include "SecurityInfo.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "XmlString.h"
#include "gbk.h"

AnsiString CaptionOfCode(const AnsiString& table, const AnsiString& code) {
  return BaseData().GetCaption(table, Trim(code), "");
}

TStatementForm::TStatementForm(StatementSpec spec, QWidget* owner) : TbaseForm(owner), spec_(std::move(spec)) {
  SetCaption(spec_.caption);
  btn_commit->hide();
  btn_close->hide();
  HttpStock = new THttpClient(this);
  SaveDialog1 = std::make_unique<TSaveDialog>();

  std::vector<QueryCondition> conditions = {
      SecurityCategoryCondition(), SecurityCodeCondition({"10", "04", "05"}),
      DateToCondition("TeDateTimePicker1", spec_.dateLabel), CodeComboCondition("DIRECTION", "买卖方向：", "REPORT_DIRECTION")};
  if (spec_.directionAndAccount) conditions.push_back(TextCondition("ACCOUNT", "成交账户："));
  Conditions = new TConditionBox(ImagePanel1, "TeGroupBox1", conditions, nullptr);
  if (!spec_.directionAndAccount) Conditions->HideCondition("DIRECTION");

  XMLGridReport = new TXMLGrid(ImagePanel1);
  XMLGridReport->setObjectName(QStringLiteral("XMLGridReport"));
  XMLGridReport->LoadDefinition(spec_.meta);
  RecordsCount = new TLabel(ImagePanel1, "RecordsCount");
  RecordsCount->SetCaption("共查询到0条记录。");
  auto button = [this](const char* name, const char* caption) {
    auto* b = new TbsSkinButton(ImagePanel1, name);
    b->SetCaption(caption);
    return b;
  };
  BtnQuery = button("BtnQuery", "查询(&Q)");
  BtnReset = button("BtnReset", "重置(&R)");
  btnPrintPreview = button("btnPrintPreview", "打印预览(&V)");
  btnPrint = button("btnPrint", "打印(&P)");
  bsSkinButton1 = button("bsSkinButton1", "导出(&X)");
  TeEffectButton3 = button("TeEffectButton3", "关闭(&C)");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (TbsSkinButton* b : {BtnQuery, BtnReset, btnPrintPreview, btnPrint, bsSkinButton1, TeEffectButton3})
    buttons->addWidget(b);
  auto* column = new QVBoxLayout(ImagePanel1);
  column->addWidget(Conditions->GroupBox());
  column->addLayout(buttons);
  column->addWidget(XMLGridReport, 1);
  column->addWidget(RecordsCount);
  resize(980, 560);

  BtnQuery->OnClick = [this](QObject*) { BtnQueryClick(); };
  BtnReset->OnClick = [this](QObject*) { BtnResetClick(); };
  btnPrintPreview->OnClick = [this](QObject*) { btnPrintPreviewClick(); };
  btnPrint->OnClick = [this](QObject*) { btnPrintClick(); };
  bsSkinButton1->OnClick = [this](QObject*) { bsSkinButton1Click(); };
  TeEffectButton3->OnClick = [this](QObject* Sender) { btn_closeClick(Sender); };

  PopupMenu1 = new QMenu(this);
  InfoItem = PopupMenu1->addAction(FromGbk(spec_.infoCaption));
  InfoItem->setObjectName(FromGbk(spec_.infoName));
  connect(InfoItem, &QAction::triggered, this, [this] { Guard(this, [this] { InfoClick(); }); });
  XMLGridReport->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(XMLGridReport, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (popupOffered_) PopupMenu1->popup(XMLGridReport->mapToGlobal(at));
  });
  XMLGridReport->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& record) { SelectedRecord = record; };
  XMLGridReport->OnMouseMove = [this](TXMLGrid*, Qt::MouseButton, Qt::KeyboardModifiers, int col, int row) {
    GridMouseMove(col, row);
  };
  BtnResetClick();
  PrintDateText = FormatDateCn(QDate::currentDate());
}

TStatementForm::~TStatementForm() = default;

void TStatementForm::BtnResetClick() {
  Conditions->Reset(ServerDay());
  if (TbsSkinEdit* account = Conditions->Edit("ACCOUNT")) account->SetText(kAccountPrompt);
}

AnsiString TStatementForm::RequestText() {
  return Trim(GetParticipantIdOfUser()) +
         ToGbk(Conditions->Date("TeDateTimePicker1")->Date().toString(QStringLiteral("yyyyMMdd")));
}

void TStatementForm::BtnQueryClick() {
  if (Throttle.Tick()) {
    ShowErrorOwned(this, kQueryTooFast);
    return;
  }
  if (TbsSkinEdit* account = Conditions->Edit("ACCOUNT")) {
    const AnsiString text = account->Text();
    if (!Trim(text).empty() && Trim(text) != kAccountPrompt && text.size() != 10) {
      ShowErrorOwned(this, kBadAccount);
      account->setFocus();
      return;
    }
  }
  if (spec_.guarded)
    Guard(this, [this] { RunQuery(); });
  else
    RunQuery();
}

void TStatementForm::RunQuery() {
  StoredRecords = QueryList(http, {spec_.command, RequestText()}, ReplyLayout::Of(spec_.fields)).records;
  const TbsSkinEdit* account = Conditions->Edit("ACCOUNT");
  ShownRecords = FilterRecords(Trim(Conditions->Combo("BOND_TYPE")->Text()), account ? Trim(account->Text()) : AnsiString(),
                               Trim(Conditions->Combo("DIRECTION")->Text()), Trim(Conditions->Combo("BOND_ID")->Text()));
  NumberRecords(ShownRecords, "SEQUENCENO");
  FillGrid(XMLGridReport, ShownRecords);
  RecordsCount->SetCaption("查询到" + std::to_string(XMLGridReport->IsEmpty() ? 0 : XMLGridReport->ShownCount) +
                           "条记录");
}

AnsiString TStatementForm::DirectionCaptionOfRecord(const AnsiString& record) const {
  const bool buy = !Trim(GetRootAttribute(record, "PRICE_BUY", "")).empty();
  const bool sell = !Trim(GetRootAttribute(record, "PRICE_SELL", "")).empty();
  switch (spec_.direction) {
    case StatementSpec::DirectionCode:
      return CaptionOfCode("REPORT_DIRECTION", GetRootAttribute(record, "DIRECTION", ""));
    case StatementSpec::BuySideSet:
      return CaptionOfCode("REPORT_DIRECTION", buy ? "B" : "S");
    case StatementSpec::OneSideOnly:
      if (buy != sell) return CaptionOfCode("REPORT_DIRECTION", buy ? "B" : "S");
      return kDoubleDirection;
    case StatementSpec::NoDirection:
      break;
  }
  return {};
}

std::vector<AnsiString> TStatementForm::FilterRecords(const AnsiString& kind, const AnsiString& account,
                                                      const AnsiString& direction, const AnsiString& code) const {
  const AnsiString allDirections = Trim(CaptionOfCode("REPORT_DIRECTION", "0"));
  const AnsiString allKinds = Trim(CaptionOfCode("REPORT_BOND_TYPE", "0"));
  std::vector<AnsiString> kept;
  for (const AnsiString& record : StoredRecords) {
    if (code != kAllSecurities && Trim(GetRootAttribute(record, "BOND_ID", "")) != code) continue;
    if (spec_.direction != StatementSpec::NoDirection && direction != allDirections &&
        Trim(DirectionCaptionOfRecord(record)) != direction &&
        !(spec_.direction == StatementSpec::OneSideOnly && direction == kDoubleDirection))
      continue;
    if (kind != allKinds && Trim(CaptionOfCode("REPORT_BOND_TYPE", GetRootAttribute(record, "BOND_TYPE", ""))) != kind)
      continue;
    if (spec_.directionAndAccount && !account.empty() && account != kAccountPrompt &&
        Trim(GetRootAttribute(record, "ACCOUNT", "")) != account)
      continue;
    mox::XmlString r(record);
    if (spec_.convertDirection) {
      const AnsiString caption = CaptionOfCode("REPORT_DIRECTION", r.GetAttribute("DIRECTION"));
      r.RemoveAttribute("DIRECTION");
      r.AddAttribute("DIRECTION", caption);
    }
    if (spec_.convertSettlement) {
      const AnsiString place = Trim(r.GetAttribute("ABSTGPLACE"));
      const AnsiString speed = Trim(r.GetAttribute("ABSSPEED"));
      const AnsiString date = Trim(r.GetAttribute("ABSSETTLEDATE"));
      for (const auto& [field, table] : {std::pair<AnsiString, AnsiString>{"ABSTGPLACE", "ABS_PLACE"}, {"ABSPRICE", "ABS_PRICE_TYPE"}}) {
        const AnsiString caption = CaptionOfCode(table, r.GetAttribute(field));
        r.RemoveAttribute(field);
        r.AddAttribute(field, caption);
      }
      r.RemoveAttribute("ABSSPEED");
      r.RemoveAttribute("ABSSETTLEDATE");
      r.AddAttribute("ABSSPEED", place == "1" || speed.empty() ? AnsiString() : "T+" + speed);
      r.AddAttribute("ABSSETTLEDATE", place == "1" ? AnsiString() : date);
    }
    kept.push_back(r.GetRecord());
  }
  return kept;
}

TReportPrintForm* TStatementForm::Form() {
  PrintDateText = FormatDateCn(Conditions->Date("TeDateTimePicker1")->Date());
  return PrintFormOf(spec_.print, PrintDateText);
}

TReportPrintForm* TStatementForm::BuildPrintRows() {
  TReportPrintForm* form = PrintFormOf(spec_.print, PrintDateText);
  form->DateText = PrintDateText;
  const int rows = XMLGridReport->IsEmpty() ? 0 : XMLGridReport->ShownCount;
  TVectorPrintData data;
  for (int r = 0; r < rows; ++r) {
    TPrintData row;
    for (int i = 0; i < form->FieldCount(); ++i)
      row[i] = Trim(XMLGridReport->GetCell(XMLGridReport->GridColumnOf(i + 1), r + 1));
    data.push_back(row);
  }
  form->LoadPrintData(data);
  return form;
}

void TStatementForm::btnPrintPreviewClick() {
  TReportPrintForm* form = Form();
  if (form->Previewing) {
    form->RaisePreview();
    return;
  }
  BuildPrintRows()->PreviewReport();
}

void TStatementForm::btnPrintClick() {
  TReportPrintForm* form = Form();
  if (form->Previewing) return;
  BuildPrintRows()->PrintReport();
}

void TStatementForm::bsSkinButton1Click() { ExportGridToCsv(this, XMLGridReport, SaveDialog1.get(), Caption()); }

void TStatementForm::GridMouseMove(int col, int row) {
  popupOffered_ = row > 0 && ContainsText(spec_.infoColumns, FieldOfGridColumn(XMLGridReport, col)) &&
                  !XMLGridReport->GetCell(col, row).empty();
  XMLGridReport->SetActCur(popupOffered_ ? Qt::WhatsThisCursor : Qt::ArrowCursor);
}

void TStatementForm::InfoClick() {
  HttpStock->Server = http->Server;
  HttpStock->Port = http->Port;
  ShowSecurityInfo(HttpStock, GetRootAttribute(SelectedRecord, "BOND_ID", ""));
}
