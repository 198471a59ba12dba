// The RFQ entry as a trader opens it: 询价 from the menu, 新增 in the sent-RFQ window, the bond
// chosen by its code, and the trader's account, unit and amount typed.
#pragma once

#include <QAction>

#include "WindowManager.h"
#include "frmMain.h"
#include "frmRfqForm.h"
#include "frmRfqInfoForm.h"
#include "terminal_fixture.h"
#include "trader_input.h"

struct RfqEntry {
  TRfqInfoForm* sent = nullptr;  // the sent-RFQ window it was opened from
  TRfqForm* rfq = nullptr;       // the entry; null when either window did not open
};

// until runs the terminal until its condition holds (the fixture's Until).
template <class Until>
RfqEntry OpenRfqEntry(TMainForm& form, Until until, const char* bond) {
  RfqEntry e;
  if (!ClickMenuItem(form.menuBar(), form.GetMenuByKey("XJ"))) return e;
  e.sent = qobject_cast<TRfqInfoForm*>(form.ResidentWindow("TRfqInfoForm"));
  if (!e.sent || !until([&] { return e.sent->isVisible(); })) return e;
  EXPECT_TRUE(traderinput::Click(e.sent->TeSpeedButton2));
  e.rfq = qobject_cast<TRfqForm*>(WindowManager->GetWindow("Rfq"));
  if (!e.rfq) return e;
  for (int i = 0; i < e.rfq->BONDID->count(); ++i)
    if (e.rfq->BONDID->Items[i].rfind(bond, 0) == 0) e.rfq->BONDID->SetItemIndex(i);
  e.rfq->ACCOUNTID->SetText("A101000001");
  e.rfq->FIRMID->SetText("11001");
  e.rfq->NUMBER->SetText("1000");
  return e;
}
