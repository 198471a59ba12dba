// A reply of the exchange's own shape for one of its commands, while a test looks at what the
// terminal makes of it: an empty list, the count header alone, the exchange's own reply with a
// record of another length. The command is answered as before once it goes.
#pragma once

#include <functional>
#include <string>

#include "exsim.h"

class ScopedReply {
 public:
  ScopedReply(exsim::Server& sim, std::string command, const AnsiString& reply, std::string path = "QueryServlet")
      : sim_(sim), command_(std::move(command)), path_(std::move(path)), before_(sim.Handler(command_, path_)) {
    sim_.RegisterCommand(command_, [reply](exsim::Call&) { return exsim::Reply::Text(reply); }, path_);
  }
  // The exchange's own reply of the command, as edit changes its text.
  ScopedReply(exsim::Server& sim, std::string command, std::function<AnsiString(const AnsiString&)> edit,
              std::string path = "QueryServlet")
      : sim_(sim), command_(std::move(command)), path_(std::move(path)), before_(sim.Handler(command_, path_)) {
    sim_.RegisterCommand(command_, [before = before_, edit = std::move(edit)](exsim::Call& c) {
      exsim::Reply r = before(c);
      r.text = edit(r.text);
      return r;
    }, path_);
  }
  ~ScopedReply() { sim_.RegisterCommand(command_, before_, path_); }
  ScopedReply(const ScopedReply&) = delete;
  ScopedReply& operator=(const ScopedReply&) = delete;

 private:
  exsim::Server& sim_;
  std::string command_, path_;
  exsim::CommandHandler before_;
};
