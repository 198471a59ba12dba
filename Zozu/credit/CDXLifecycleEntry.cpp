/*
 * Puts a contract panel into a record entry window, fills it from the form's record, and on commit
 * checks the input before submitting it.
 */
#include "CDXLifecycleEntry.h"

#include <QVBoxLayout>

#include "CDXLifecycle.h"
#include "CreditShapes.h"
#include "Messages.h"

TCDXContractEntry::TCDXContractEntry(const EntrySpec& spec, const CDXPanelSpec& panel, QWidget* owner)
    : TRecordEntryForm(spec, owner) {
  Panel = new CDXContractPanel(ImagePanel1, panel);
  Body->insertWidget(0, Panel, 1);
  btn_commit->SetCaption("确定(&O)");
  btn_commit->setEnabled(false);  // until a contract is filled in
  CdxReadCurrentDate();
}

void TCDXContractEntry::FormShow(QObject* Sender) {
  TRecordEntryForm::FormShow(Sender);
  if (Panel->PanelSpec().ownTraderAtShow) Panel->ShowOwnTrader();
}

void TCDXContractEntry::Fill() { Panel->Fill(Record()); }

void TCDXContractEntry::btn_commitClick(QObject*) {
  // The checks stop at the first that fails, so the reserved-character message can appear only
  // once CheckShown has passed.
  if (!btn_commit->isEnabled() || !CheckShown() || !CdxTypedTextAllowed(this, Panel->TRADERID)) return;
  try {
    Succeeded(Submit(""));
  } catch (const std::exception& e) {
    ShowException(e);
  }
}
