#include "BondLists.h"

#include <string>

#include "HttpClient.h"
#include "ListForm.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "XmlGrid.h"

bool WithdrawSelected(TListForm& list, int command, const AnsiString& msg) {
  const AnsiString record = list.SelectedRecord();
  if (CurrentMessageService().Show(&list, "是否要撤销该条数据？", "提示！", MessageKind::OkCancel) != MessageOk)
    return false;
  list.http->SetAsync(false);  // a plain synchronous send, also after a send behind the wait window
  list.http->SetParameter("msg", msg);
  list.http->SetParameter("cmd", std::to_string(command));
  list.http->Send(servlet::kQuote, msg);
  list.Grid->RemoveRecord(record);
  ShowInfoOwned(&list, "撤销成功！");
  return true;
}
