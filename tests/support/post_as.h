// A request of another trader's session posted to the quote servlet as that trader's terminal
// posts it; the reply text ("no reply", "bad reply" when none came or it could not be read).
#pragma once

#include <httplib.h>

#include <string>
#include <vector>

#include "codec.h"
#include "exsim.h"

inline exsim::AnsiString PostAs(exsim::Server& sim, const std::string& sid, const char* command, const std::string& text,
                                const char* path = "/zori/logic/quote/QuoteServlet.zq") {
  httplib::Client http("127.0.0.1", sim.Port());
  const std::string msg = exsim::EncodeMsg(text);
  exsim::Fields f = {{"cmd", command}, {"msg", msg}, {"sid", sid}, {"request_id", "1"}, {"_dessort", "0"},
                     {"_md5data", exsim::RequestDigest(msg)}, {"_uid", ""}};
  auto r = http.Post(path, exsim::BuildForm(f), "application/x-www-form-urlencoded");
  if (!r) return "no reply";
  return exsim::DecodeReply(r->get_header_value("Content-Type"), r->body).value_or("bad reply");
}

// A query (cmd the command number and its conditions) of another trader's session.
inline exsim::AnsiString QueryAs(exsim::Server& sim, const std::string& sid, const std::string& cmd) {
  return PostAs(sim, sid, cmd.c_str(), "0", "/zori/logic/query/QueryServlet.zq");
}

// One poll of a trader's session as its pull thread sends it, every channel's last number 0:
// the channels' items of the reply ("" where a channel has nothing).
inline std::vector<std::string> PollAs(exsim::Server& sim, const std::string& sid) {
  std::string text;
  for (int i = 0; i < 25; ++i) text += std::to_string(2000 + i) + "0000000000";
  httplib::Client http("127.0.0.1", sim.Port());
  const std::string msg = exsim::EncodeMsg(text);
  exsim::Fields f = {{"msg", msg}, {"sid", sid}, {"request_id", "1"}, {"_dessort", "0"},
                     {"_md5data", exsim::RequestDigest(msg)}, {"_uid", ""}, {"pp", "0"}, {"rp", "-1"}, {"cm", "-1"}};
  auto r = http.Post("/zori/common/InfoRequest.zq", exsim::BuildForm(f), "application/x-www-form-urlencoded");
  std::vector<std::string> items(25);
  if (!r) return items;
  const std::string reply = exsim::DecodeReply(r->get_header_value("Content-Type"), r->body).value_or("");
  const std::vector<std::string> got = exsim::Split(reply.substr(0, reply.find('#')), '|');
  for (size_t i = 0; i < got.size() && i < items.size(); ++i) items[i] = got[i];
  return items;
}
