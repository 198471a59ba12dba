#include "SecurityInfo.h"

#include "HttpClient.h"
#include "ServletPaths.h"

namespace {
struct Registration {
  TWindowCreator creator;
  TSecurityInfoFill fill;
};
Registration& Registered() {
  static Registration r;
  return r;
}
}  // namespace

void RegisterSecurityInfoWindow(TWindowCreator creator, TSecurityInfoFill fill) {
  Registered() = {std::move(creator), std::move(fill)};
}

bool HasSecurityInfoWindow() { return static_cast<bool>(Registered().creator); }

bool ShowSecurityInfo(THttpClient* client, const AnsiString& code) {
  const Registration& r = Registered();
  if (!r.creator) return false;
  client->SetParameter("cmd", "3043" + code);
  client->SetAsync(false);
  client->Send(servlet::kQuery, "");
  const AnsiString reply = client->GetResult();
  QWidget* window = OpenOrActivateWindow(kSecurityInfoKey, r.creator, true, false);
  if (window && r.fill) r.fill(window, reply);
  return true;
}
