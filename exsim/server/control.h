// Faults set from outside the process: a fault spec on the command line (--fault) or posted to
// the control path of the HTTP listener, so that a running terminal can be played against them.
//
//   kind:path:times[:arg]     path: part of the servlet path (empty: every path);
//                             times: how often (-1: until cleared; empty: once)
//   delay:...:MS  drop  status:...:CODE[,TEXT]  garbage  truncated  apperror:...:TEXT
//   invalidsession:...:TEXT  oversize:...:BYTES  raw:...:CODE,CONTENT-TYPE,TEXT  cutbody
//   proxyauth:...:USER:PASSWORD
//
// A spec's texts are GBK, as sent; the command line's are read as UTF-8. Control path (loopback
// peers only, else 403):
//   POST /exsim/fault   body: one spec per line, GBK (UTF-8 with "charset=UTF-8" in its
//                       content type); 400 with the reason when one does not parse
//   POST /exsim/clear   every fault removed
#pragma once

#include <optional>
#include <string>

#include "exsim.h"

namespace httplib {
class Server;
}

namespace exsim {

// The fault of a spec; nullopt with the reason in *error when it does not parse.
std::optional<Fault> ParseFaultSpec(const std::string& spec, std::string* error);

// Routes the control path of listener to server's faults; ahead of every other route.
void InstallControlRoutes(Server& server, httplib::Server& listener);

}  // namespace exsim
