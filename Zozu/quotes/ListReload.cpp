/*
 * Refills a list window from a fresh query on the caller's HTTP client. The window is opened
 * first, the query follows, and the grid is touched only once the reply is there. The creators
 * live in function-local statics, so they can be registered during start-up in whatever order.
 */
#include "ListReload.h"

#include <QWidget>

#include "HttpClient.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "XmlGrid.h"

using namespace Qt::StringLiterals;

TWindowCreator& SelfBoqQueryWindowCreator() {
  static TWindowCreator creator;
  return creator;
}

TWindowCreator& CurbManageWindowCreator() {
  static TWindowCreator creator;
  return creator;
}

void ReloadListWindow(const AnsiString& key, const TWindowCreator& creator, THttpClient* client, const AnsiString& cmd) {
  QWidget* list = creator ? OpenOrActivateWindow(key, creator, true, false) : nullptr;
  client->SetParameter("cmd", cmd);
  client->SendQuiet(servlet::kQuery, "");
  const AnsiString rows = client->GetResult();
  TXMLGrid* grid = list ? list->findChild<TXMLGrid*>(u"XMLGrid1"_s) : nullptr;
  if (!grid) return;
  // Cleared only after the reply has arrived: a query that raises leaves the old rows standing. A
  // reply of "0" counts as no records.
  grid->Clear();
  if (rows.empty() || rows == "0") return;
  // The grid's record writer escapes the values and cuts each line with the grid's width.
  grid->AppendFieldRecords(rows, true);
}
