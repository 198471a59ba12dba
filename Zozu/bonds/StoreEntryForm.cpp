/*
 * Holds what the storage declaration windows share: the controls, the order of the checks and the
 * text that is sent. A twin supplies the caption, command, fields and excluded products, and a
 * derived window adds its account and unit controls and their checks.
 */
#include "StoreEntryForm.h"

#include <QHBoxLayout>

#include "CustodyCommon.h"
#include "Exceptions.h"
#include "HttpClient.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "Submit.h"
#include "TextFields.h"
#include "XmlString.h"

namespace {

EntrySpec StoreSpec(const StoreTwin& twin) {
  EntrySpec s;
  s.caption = twin.caption;
  s.width = 420;
  s.height = 200;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = twin.command;
  s.fields = twin.fields;
  s.success = "录入成功！";
  return s;
}

}  // namespace

// The base is constructed before twin_, so its spec must be built from the parameter.
TStoreEntryForm::TStoreEntryForm(const StoreTwin& twin, QWidget* owner)
    : TEntryForm(StoreSpec(twin), owner), twin_(twin) {
  btn_commit->SetCaption("确定(&N)");
  BONDID = AddField("证券代码", new TbsSkinStdComboBox(ImagePanel1, "BONDID"));
  BONDID->SetSorted(true);
  BONDID->NeedConvert = false;
  auto* qty = new QWidget(ImagePanel1);
  auto* row = new QHBoxLayout(qty);
  row->setContentsMargins(0, 0, 0, 0);
  QTY = new TbsSkinEdit(qty, "QTY");
  QTY->SetMaxLength(10);
  QTY->SetCharCase(ecUpperCase);
  row->addWidget(QTY, 1);
  auto* unit = new TLabel(qty, "Label5");
  unit->SetCaption("手");
  row->addWidget(unit);
  AddField(twin.quantityLabel, qty);
  FillSecurities();
}

// The derived constructor has to call this: DIR is set nowhere else, and both Check and
// DeclarationText use it.
void TStoreEntryForm::AddDirection() {
  DIR = AddField("出入库", new TbsSkinComboBox(ImagePanel1, "DIR"));
  DIR->NeedConvert = false;
  // The order matters, since DeclarationText reads index 1 as 入库.
  DIR->Items.Add("出库");
  DIR->Items.Add("入库");
  DIR->SetItemIndex(-1);
}

void TStoreEntryForm::FillSecurities() {
  BONDID->Items.Clear();
  for (const CustodySecurity& s : CustodySecurities(twin_.excludedProducts)) BONDID->Items.Add(s.code);
  BONDID->SetItemIndex(-1);
}

void TStoreEntryForm::Check() {
  if (BONDID->ItemIndex() < 0) throw AppException("请选择证券代码！");
  const AnsiString qty = Trim(QTY->Text());
  if (qty.empty()) throw AppException("请输入成交数量！");
  CheckAccount();
  if (DIR->ItemIndex() < 0) throw AppException("请选择出入库！");
  CheckUnit();
  CheckCustodyQuantity(qty, "成交数量必须是在0-10亿之间");
}

bool TStoreEntryForm::CheckInputs() { return CheckShown(); }

AnsiString TStoreEntryForm::DeclarationText() const {
  mox::XmlString record(RequestRecord());
  // Every index but 1 gives "~B", even no choice at all, so Check must have passed first.
  return record.Select(twin_.fields).GetValuesText() + (DIR->ItemIndex() == 1 ? "~S" : "~B");
}

AnsiString TStoreEntryForm::Submit(const AnsiString&) {
  // The text comes from the controls again; the record passed in is not used.
  SubmitText(http, DeclarationText(), Spec().path, Spec().command);
  return http->GetResult();
}
