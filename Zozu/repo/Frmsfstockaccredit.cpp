#include "Frmsfstockaccredit.h"

#include "Frmsfaccreditgetmanage.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "XmlGrid.h"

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
  if (w == nullptr) return;
  // The applications asked on the entry's own client, every row of a repeated number kept.
  try {
    THttpClient query;
    query.SetParameter("cmd", "3150~");
    query.Send(servlet::kQuery, "");
    const AnsiString reply = query.GetResult();
    w->Grid->Clear();
    if (!Trim(reply).empty()) w->Grid->AppendFieldRecords(reply, true);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}
