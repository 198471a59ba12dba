// The three lifecycle managers of the own open CDS contracts (early termination, credit-event
// settlement, close-out) are one window: the contracts (3171) above, the own declarations of
// the operation below with their cancel, and the operation's entry opened on a contract. A
// manager is its family row.
#pragma once

#include "ContractManageForm.h"

struct CdsLifecycleFamily {
  char family;          // 'T' early termination, 'E' credit event, 'S' close-out
  AnsiString caption;   // the window's caption
  AnsiString label;     // the declaration grid's label
  int query, cancel;    // the own-declaration query and its cancel
  AnsiString entryKey;  // the entry window's key and its creator
  TWindowCreator entryCreator;
};

class TCDSLifecycleManage : public TContractManageForm {
  Q_OBJECT
 public:
  TCDSLifecycleManage(const CdsLifecycleFamily& family, QWidget* owner = nullptr);

 protected:
  AnsiString ContractRequest() override;
};
