// A declaration of another trader sent to the simulator as his own terminal would send it.
#pragma once

#include <httplib.h>

#include "codec.h"
#include "exsim.h"

inline exsim::AnsiString SendAs(exsim::Server& sim, const char* user, const char* cmd, const exsim::AnsiString& text) {
  const std::string sid = sim.OpenSession(user);
  httplib::Client client("127.0.0.1", sim.Port());
  const std::string msg = exsim::EncodeMsg(text);
  exsim::Fields f = {{"cmd", cmd}, {"msg", msg}, {"sid", sid}, {"request_id", "1"}, {"_dessort", "0"},
                     {"_md5data", exsim::RequestDigest(msg)}, {"_uid", ""}};
  auto r = client.Post("/zori/logic/quote/QuoteServlet.zq", exsim::BuildForm(f), "application/x-www-form-urlencoded");
  if (!r) return "no reply";
  return exsim::DecodeReply(r->get_header_value("Content-Type"), r->body).value_or("bad reply");
}
