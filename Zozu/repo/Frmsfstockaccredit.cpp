#include "Frmsfstockaccredit.h"

#include "Frmsfaccreditgetmanage.h"
#include "HttpParameter.h"
#include "OpenWindow.h"
#include "SFShapes.h"

namespace {
std::map<AnsiString, AnsiString> ParticipantNames;  // kept for every window of the class
}

TStockAccredit::TStockAccredit(QWidget* owner)
    : TSFCreditEntryForm({"三方回购申请授信", 438, 257, "QTY", "授信债券交易参与人代码", "授信债券交易参与人名称", 1202, "A~"},
                         ParticipantNames, owner) {
  QTY = Code;
  ShowDate(ServerDate);
}

void TStockAccredit::RefreshApplications() {
  auto* w = qobject_cast<TSFAccreditGetManage*>(OpenOrActivateWindow(
      TSFAccreditGetManage::Key, [] { return static_cast<QWidget*>(new TSFAccreditGetManage()); }));
  // The applications asked on the entry's own client, every row of a repeated number kept.
  if (w) SFReloadKeepingRepeats(w->Grid, 3150, "~");
}
