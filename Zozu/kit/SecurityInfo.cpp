/*
 * Opens information windows that another subsystem builds, through a creator and a fill registered
 * beforehand. Security and trader windows have separate registrations but share QueryAndShow,
 * which sends the query, opens the window under its key and passes the reply to the fill.
 */
#include "SecurityInfo.h"

#include "TraderInfo.h"

#include "HttpClient.h"
#include "ServletPaths.h"

namespace {
struct Registration {
  TWindowCreator creator;
  TSecurityInfoFill fill;
};
// The static is built on the first call, so registering works even during the start-up of other
// static objects. Registering again replaces the earlier pair.
Registration& Registered() {
  static Registration r;
  return r;
}
Registration& TraderRegistered() {
  static Registration r;
  return r;
}

// The calling contract both information windows share: the query of one code, then the
// window by its key, shown before it is filled.
bool QueryAndShow(const Registration& r, THttpClient* client, const AnsiString& command, const AnsiString& key) {
  if (!r.creator) return false;
  client->SetParameter("cmd", command);
  client->SendQuiet(servlet::kQuery, "");
  const AnsiString reply = client->GetResult();
  QWidget* window = OpenOrActivateWindow(key, r.creator, true, false);
  // A null window or an unset fill still ends in true: the result says that a query was sent, not
  // that the window was filled.
  if (window && r.fill) r.fill(window, reply);
  return true;
}
}  // namespace

void RegisterSecurityInfoWindow(TWindowCreator creator, TSecurityInfoFill fill) {
  Registered() = {std::move(creator), std::move(fill)};
}

bool HasSecurityInfoWindow() { return static_cast<bool>(Registered().creator); }

bool ShowSecurityInfo(THttpClient* client, const AnsiString& code) {
  // Number and code are joined without a separator: code "123" gives the command "3043123".
  return QueryAndShow(Registered(), client, "3043" + code, kSecurityInfoKey);
}

void RegisterTraderInfoWindow(TWindowCreator creator, TSecurityInfoFill fill) {
  TraderRegistered() = {std::move(creator), std::move(fill)};
}

bool HasTraderInfoWindow() { return static_cast<bool>(TraderRegistered().creator); }

bool ShowTraderInfo(THttpClient* client, const AnsiString& trader) {
  return QueryAndShow(TraderRegistered(), client, "3075" + trader, kTraderInfoKey);
}
