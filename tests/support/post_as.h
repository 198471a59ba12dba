// A request of another trader's session posted to the quote servlet as that trader's terminal
// posts it; the reply text ("no reply", "bad reply" when none came or it could not be read).
#pragma once

#include <httplib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codec.h"
#include "exsim.h"

inline exsim::AnsiString PostAs(int port, const std::string& sid, const char* command, const std::string& text,
                                const char* path = "/zori/logic/quote/QuoteServlet.zq") {
  httplib::Client http("127.0.0.1", port);
  const std::string msg = exsim::EncodeMsg(text);
  exsim::Fields f = {{"cmd", command}, {"msg", msg}, {"sid", sid}, {"request_id", "1"}, {"_dessort", "0"},
                     {"_md5data", exsim::RequestDigest(msg)}, {"_uid", ""}};
  auto r = http.Post(path, exsim::BuildForm(f), "application/x-www-form-urlencoded");
  if (!r) return "no reply";
  return exsim::DecodeReply(r->get_header_value("Content-Type"), r->body).value_or("bad reply");
}

inline exsim::AnsiString PostAs(exsim::Server& sim, const std::string& sid, const char* command, const std::string& text,
                                const char* path = "/zori/logic/quote/QuoteServlet.zq") {
  return PostAs(sim.Port(), sid, command, text, path);
}

// A query (cmd the command number and its conditions) of another trader's session.
inline exsim::AnsiString QueryAs(int port, const std::string& sid, const std::string& cmd) {
  return PostAs(port, sid, cmd.c_str(), "0", "/zori/logic/query/QueryServlet.zq");
}
inline exsim::AnsiString QueryAs(exsim::Server& sim, const std::string& sid, const std::string& cmd) {
  return QueryAs(sim.Port(), sid, cmd);
}

// One poll of a trader's session as its pull thread sends it: the channels' items of the reply
// ("" where a channel has nothing). With last, the channels' last numbers are sent and then
// advanced to those of the reply, as the terminal keeps them; without, every channel asks from 0.
inline std::vector<std::string> PollAs(int port, const std::string& sid, std::vector<long long>* last = nullptr) {
  std::string text;
  for (int i = 0; i < 25; ++i) {
    const std::string n = std::to_string(last && last->size() == 25 ? (*last)[static_cast<size_t>(i)] : 0);
    text += std::to_string(2000 + i) + std::string(10 - std::min<size_t>(10, n.size()), '0') + n;
  }
  httplib::Client http("127.0.0.1", port);
  const std::string msg = exsim::EncodeMsg(text);
  exsim::Fields f = {{"msg", msg}, {"sid", sid}, {"request_id", "1"}, {"_dessort", "0"},
                     {"_md5data", exsim::RequestDigest(msg)}, {"_uid", ""}, {"pp", "0"}, {"rp", "-1"}, {"cm", "-1"}};
  auto r = http.Post("/zori/common/InfoRequest.zq", exsim::BuildForm(f), "application/x-www-form-urlencoded");
  std::vector<std::string> items(25);
  if (!r) return items;
  const std::string reply = exsim::DecodeReply(r->get_header_value("Content-Type"), r->body).value_or("");
  const std::vector<std::string> got = exsim::Split(reply.substr(0, reply.find('#')), '|');
  for (size_t i = 0; i < got.size() && i < items.size(); ++i) items[i] = got[i];
  if (last) {
    last->resize(25);
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].size() >= 14) (*last)[i] = std::stoll(items[i].substr(4, 10));
  }
  return items;
}
inline std::vector<std::string> PollAs(exsim::Server& sim, const std::string& sid, std::vector<long long>* last = nullptr) {
  return PollAs(sim.Port(), sid, last);
}
