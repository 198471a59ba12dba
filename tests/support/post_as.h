// A request of another trader's session posted to the quote servlet as that trader's terminal
// posts it; the reply text ("no reply", "bad reply" when none came or it could not be read).
#pragma once

#include <httplib.h>

#include <string>

#include "codec.h"
#include "exsim.h"

inline exsim::AnsiString PostAs(exsim::Server& sim, const std::string& sid, const char* command, const std::string& text) {
  httplib::Client http("127.0.0.1", sim.Port());
  const std::string msg = exsim::EncodeMsg(text);
  exsim::Fields f = {{"cmd", command}, {"msg", msg}, {"sid", sid}, {"request_id", "1"}, {"_dessort", "0"},
                     {"_md5data", exsim::RequestDigest(msg)}, {"_uid", ""}};
  auto r = http.Post("/zori/logic/quote/QuoteServlet.zq", exsim::BuildForm(f), "application/x-www-form-urlencoded");
  if (!r) return "no reply";
  return exsim::DecodeReply(r->get_header_value("Content-Type"), r->body).value_or("bad reply");
}
