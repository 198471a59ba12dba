// The declaration entry on one open CDX contract, opened by its lifecycle manager with the
// selected contract: the contract panel filled from it (wholly, or the commit stays disabled),
// the window's own rows below it, the typed counterparty code checked for the reserved
// characters, the declaration behind the wait window and, on an empty reply, the manager
// refreshed and the success box.
#pragma once

#include "CDXContractPanel.h"
#include "RecordEntryForm.h"

class TCDXContractEntry : public TRecordEntryForm {
  Q_OBJECT
 public:
  TCDXContractEntry(const EntrySpec& spec, const CDXPanelSpec& panel, QWidget* owner = nullptr);

  CDXContractPanel* Panel;

  void FormShow(QObject* Sender) override;
  void btn_commitClick(QObject* Sender) override;

 protected:
  void Fill() override;
  // The panel's own rows, two pairs a row.
  template <class C>
  C* AddRow(const AnsiString& label, C* control) {
    Panel->AddOwn(label, control);
    return control;
  }
};
