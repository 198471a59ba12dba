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

#include <map>

AnsiString CaptionOfCode(const AnsiString& table, const AnsiString& code) {
  return BaseData().GetCaption(table, Trim(code), "");
}

TStatementForm::TStatementForm(StatementSpec spec, QWidget* owner) : TbaseForm(owner), spec_(std::move(spec)) {
  SetCaption(spec_.caption);
  btn_commit->hide();
  btn_close->hide();
  HttpStock = new THttpClient(this);
  SaveDialog1 = std::make_unique<TSaveDialog>();

  std::vector<QueryCondition> conditions = spec_.conditions;
  if (conditions.empty()) {
    conditions = {SecurityCategoryCondition(), SecurityCodeCondition(spec_.leftOutProducts),
                  DateToCondition("TeDateTimePicker1", spec_.dateLabel),
                  CodeComboCondition("DIRECTION", "买卖方向：", "REPORT_DIRECTION")};
    if (spec_.directionAndAccount || spec_.accountOnly)
      conditions.push_back(TextCondition("ACCOUNT", spec_.accountLabel));
  }
  Conditions = new TConditionBox(ImagePanel1, "TeGroupBox1", conditions, nullptr);
  if (!spec_.directionAndAccount && Conditions->Find("DIRECTION")) Conditions->HideCondition("DIRECTION");
  if (spec_.accountOnly) spec_.direction = StatementSpec::NoDirection;
  if (spec_.typedCode) Conditions->Combo(spec_.codeCondition)->SetStyle(csDropDown);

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
  if (TbsSkinEdit* account = Conditions->Edit("ACCOUNT")) account->SetText(kQueryPrompt);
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
    if (!Trim(text).empty() && Trim(text) != kQueryPrompt && text.size() != 10) {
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
  queryDate_ = Conditions->Date("TeDateTimePicker1")->Date();
  StoredRecords = QueryList(http, {spec_.command, RequestText()}, ReplyLayout::Of(spec_.fields)).records;
  ShowStoredRecords();
}

void TStatementForm::ShowStoredRecords() {
  // A condition the window lacks filters nothing.
  auto chosen = [this](const char* name, const char* table) {
    const TbsSkinComboBox* box = Conditions->Combo(name);
    return Trim(box ? box->Text() : CaptionOfCode(table, "0"));
  };
  const TbsSkinEdit* account = Conditions->Edit("ACCOUNT");
  const TbsSkinComboBox* code = Conditions->Combo(spec_.codeCondition);
  const XmlNode kept =
      KeptRecords(chosen("BOND_TYPE", "REPORT_BOND_TYPE"), account ? Trim(account->Text()) : AnsiString(),
                  chosen("DIRECTION", "REPORT_DIRECTION"), code ? Trim(code->Text()) : AnsiString(), true);
  // The grid takes the kept records' document itself.
  XMLGridReport->Clear();
  XMLGridReport->AppendDocument(kept, true);
  XMLGridReport->SortByColumn(1, false);
  RecordsCount->SetCaption(spec_.countPrefix +
                           std::to_string(XMLGridReport->IsEmpty() ? 0 : XMLGridReport->ShownCount) + "条记录");
}

AnsiString TStatementForm::DirectionCaptionOfRecord(const AnsiString& record) const {
  return DirectionCaption(GetRootAttribute(record, "DIRECTION", ""), GetRootAttribute(record, "PRICE_BUY", ""),
                          GetRootAttribute(record, "PRICE_SELL", ""), [](const AnsiString& code) {
                            return CaptionOfCode("REPORT_DIRECTION", code);
                          });
}

AnsiString TStatementForm::DirectionCaption(const AnsiString& code, const AnsiString& priceBuy,
                                            const AnsiString& priceSell,
                                            const std::function<AnsiString(const AnsiString&)>& caption) const {
  const bool buy = !Trim(priceBuy).empty();
  const bool sell = !Trim(priceSell).empty();
  switch (spec_.direction) {
    case StatementSpec::DirectionCode:
      return caption(code);
    case StatementSpec::BuySideSet:
      return caption(buy ? "B" : "S");
    case StatementSpec::OneSideOnly:
      if (buy != sell) return caption(buy ? "B" : "S");
      return kDoubleDirection;
    case StatementSpec::NoDirection:
      break;
  }
  return {};
}

std::vector<AnsiString> TStatementForm::FilterRecords(const AnsiString& kind, const AnsiString& account,
                                                      const AnsiString& direction, const AnsiString& code) const {
  std::vector<AnsiString> kept;
  XmlNode doc = KeptRecords(kind, account, direction, code, false);
  for (const XmlNode& r : doc.DocumentElement().ChildElements("Record")) kept.push_back(GetNodeXml(r));
  return kept;
}

XmlNode TStatementForm::KeptRecords(const AnsiString& kind, const AnsiString& account, const AnsiString& direction,
                                    const AnsiString& code, bool numbered) const {
  // The day's records are read as one document, and each code's caption once.
  std::map<std::pair<AnsiString, AnsiString>, AnsiString> captions;
  const Captions caption = [&captions](const AnsiString& table, const AnsiString& value) {
    auto key = std::make_pair(table, Trim(value));
    auto it = captions.find(key);
    if (it == captions.end()) it = captions.emplace(key, CaptionOfCode(table, key.second)).first;
    return it->second;
  };
  size_t size = 16;
  for (const AnsiString& record : StoredRecords) size += record.size();
  AnsiString text;
  text.reserve(size);
  text += "<Root>";
  for (const AnsiString& record : StoredRecords) text += record;
  text += "</Root>";
  XmlNode doc = CreateDOM(text);
  XmlNode root = doc.DocumentElement();
  int number = 0;
  for (const XmlNode& r : root.ChildElements("Record")) {
    if (!Kept(r, kind, account, direction, code, caption)) {
      root.RemoveChild(r);
      continue;
    }
    if (spec_.convertDirection) r.SetAttribute("DIRECTION", caption("REPORT_DIRECTION", r.GetAttribute("DIRECTION")));
    if (spec_.convertSettlement) {
      const AnsiString place = Trim(r.GetAttribute("ABSTGPLACE"));
      const AnsiString speed = Trim(r.GetAttribute("ABSSPEED"));
      const AnsiString date = Trim(r.GetAttribute("ABSSETTLEDATE"));
      r.SetAttribute("ABSTGPLACE", caption("ABS_PLACE", place));
      r.SetAttribute("ABSPRICE", caption("ABS_PRICE_TYPE", r.GetAttribute("ABSPRICE")));
      r.SetAttribute("ABSSPEED", place == "1" || speed.empty() ? AnsiString() : "T+" + speed);
      r.SetAttribute("ABSSETTLEDATE", place == "1" ? AnsiString() : date);
    }
    if (spec_.adjust) spec_.adjust(r);
    if (numbered) r.SetAttribute("SEQUENCENO", std::to_string(number++));
  }
  return doc;
}

bool TStatementForm::Kept(const XmlNode& r, const AnsiString& kind, const AnsiString& account,
                          const AnsiString& direction, const AnsiString& code, const Captions& caption) const {
  if (!(spec_.typedCode && code.empty()) && code != kAllSecurities && Trim(r.GetAttribute(spec_.codeField)) != code)
    return false;
  if (spec_.direction != StatementSpec::NoDirection && direction != Trim(caption("REPORT_DIRECTION", "0")) &&
      !(spec_.direction == StatementSpec::OneSideOnly && direction == kDoubleDirection)) {
    const AnsiString shown =
        DirectionCaption(r.GetAttribute("DIRECTION"), r.GetAttribute("PRICE_BUY"), r.GetAttribute("PRICE_SELL"),
                         [&caption](const AnsiString& c) { return caption("REPORT_DIRECTION", c); });
    if (Trim(shown) != direction) return false;
  }
  if (kind != Trim(caption("REPORT_BOND_TYPE", "0")) && Trim(caption("REPORT_BOND_TYPE", r.GetAttribute("BOND_TYPE"))) != kind)
    return false;
  return !((spec_.directionAndAccount || spec_.accountOnly) && !account.empty() && account != kQueryPrompt &&
           Trim(r.GetAttribute("ACCOUNT")) != account);
}

TReportPrintForm* TStatementForm::Form() {
  const QDate shown = Conditions->Date("TeDateTimePicker1")->Date();
  PrintDateText = FormatDateCn(spec_.printDateOfQuery && queryDate_.isValid() ? queryDate_ : shown);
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
  // Before any row was selected the request goes without a code.
  ShowSecurityInfo(HttpStock, SelectedRecord.empty() ? AnsiString() : GetRootAttribute(SelectedRecord, spec_.codeField, ""));
}
