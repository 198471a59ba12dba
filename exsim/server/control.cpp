/*
 * Turns one-line text specs into faults and lets a local client install or clear them over HTTP
 * while the server runs. A POST body is split into lines, each line is parsed into a Fault, and
 * the faults are handed to the server only once the whole body has parsed. The routes hold the
 * server by reference, so it must outlive the listener's handling of requests. Requests from other
 * than loopback addresses get 403 and change nothing.
 */
#include "control.h"

#include <httplib.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace exsim {

namespace {

// Accepts a whole decimal number within low to high, both included; *out is written only on
// success. Empty text is refused first because strtoll would return 0 for it with end at the
// terminator, which looks like a valid zero.
bool ToLong(const std::string& text, long long low, long long high, long long* out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  // errno catches overflow, where strtoll returns a clamped value that could still lie within the
  // range; *end catches trailing characters, as in "12x".
  if (errno != 0 || *end != '\0' || v < low || v > high) return false;
  *out = v;
  return true;
}

bool IsLoopback(const std::string& address) {
  // The last form is an IPv4 loopback address as a dual-stack IPv6 socket reports it.
  return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

}  // namespace

// Parses kind:path:times:argument, where everything after the kind may be left out. On failure the
// reason, followed by the spec as given, goes to error unless that is null.
std::optional<Fault> ParseFaultSpec(const std::string& specText, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Fault> {
    if (error) *error = why + ": " + specText;
    return std::nullopt;
  };
  std::string spec = Trim(specText);
  // kind, path and times; the argument is the rest and may hold colons itself.
  std::vector<std::string> head;
  size_t from = 0;
  // "raw:/a:2:200,text/plain,x:y" gives the head raw, /a, 2 and leaves from at
  // "200,text/plain,x:y". A spec that ends sooner, such as "drop", sets from to npos, which ends
  // the loop and means no argument.
  for (int i = 0; i < 3 && from != std::string::npos; ++i) {
    size_t colon = spec.find(':', from);
    head.push_back(spec.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
    from = colon == std::string::npos ? colon : colon + 1;
  }
  const std::string arg = from == std::string::npos ? std::string() : spec.substr(from);
  const bool hasArg = from != std::string::npos;
  const std::string kind = head[0];

  Fault f;
  if (head.size() > 1) f.path = head[1];
  long long n = 1;
  if (head.size() > 2 && !head[2].empty()) {
    // The range has to span 0 to reach from -1 to the positive numbers, so 0 is refused
    // separately. An empty field, as in "drop:/a:", keeps the default of 1.
    if (!ToLong(head[2], -1, INT_MAX, &n) || n == 0) return fail("times is not -1 or a positive number");
  }
  f.times = static_cast<int>(n);

  struct Named {
    const char* name;
    Fault::Kind kind;
  };
  static const Named kinds[] = {{"delay", Fault::Delay},       {"drop", Fault::Drop},
                                {"status", Fault::Status},     {"garbage", Fault::Garbage},
                                {"truncated", Fault::Truncated}, {"apperror", Fault::AppError},
                                {"invalidsession", Fault::InvalidSession}, {"oversize", Fault::Oversize},
                                {"raw", Fault::Raw},           {"cutbody", Fault::CutBody},
                                {"proxyauth", Fault::ProxyAuth}};
  bool known = false;
  for (const Named& k : kinds)
    if (kind == k.name) f.kind = k.kind, known = true;
  if (!known) return fail("unknown fault kind");

  // CODE,REST: a status code and the text after the first comma.
  auto statusAndRest = [&](std::string* rest) {
    // Without a comma, substr(0, npos) takes the whole argument as the code: "503" gives status
    // 503 and an empty rest, "503,busy" gives the rest "busy".
    size_t comma = arg.find(',');
    long long code = 0;
    if (!ToLong(arg.substr(0, comma), 100, 999, &code)) return false;
    f.status = static_cast<int>(code);
    *rest = comma == std::string::npos ? std::string() : arg.substr(comma + 1);
    return true;
  };
  switch (f.kind) {
    case Fault::Delay: {
      long long ms = 0;
      if (!ToLong(arg, 0, 600000, &ms)) return fail("delay needs milliseconds");
      f.delayMs = static_cast<int>(ms);
      break;
    }
    case Fault::Status: {
      std::string text;
      if (!statusAndRest(&text)) return fail("status needs a code");
      f.text = text;
      break;
    }
    case Fault::AppError:
    case Fault::InvalidSession:
      f.text = arg;
      break;
    case Fault::Oversize: {
      long long size = 0;
      if (!ToLong(arg, 0, 64LL << 20, &size)) return fail("oversize needs a size up to 64 MB");
      f.size = static_cast<size_t>(size);
      break;
    }
    case Fault::Raw: {
      std::string rest;
      if (!statusAndRest(&rest)) return fail("raw needs a code, a content type and a text");
      // Only the first comma of the rest separates, so the text may hold commas itself.
      size_t comma = rest.find(',');
      f.contentType = rest.substr(0, comma);
      f.text = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
      break;
    }
    case Fault::ProxyAuth:
      if (arg.find(':') == std::string::npos) return fail("proxyauth needs user:password");
      f.text = arg;
      break;
    // The remaining kinds take no argument; a bare trailing colon, as in "drop:/a:1:", still
    // passes.
    default:
      if (hasArg && !arg.empty()) return fail("this fault takes no argument");
      break;
  }
  return f;
}

void InstallControlRoutes(Server& server, httplib::Server& listener) {
  // Read through a content reader, as the listener's other POST routes are: those are matched
  // first otherwise.
  auto guarded = [](auto action) {
    return [action](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
      // The request is const and a content-reader route gets it without its body, so the body is
      // gathered into a copy for the action.
      httplib::Request whole = req;
      reader([&whole](const char* data, size_t length) {
        whole.body.append(data, length);
        return whole.body.size() <= 65536;
      });
      if (!IsLoopback(req.remote_addr)) {
        res.status = 403;
        res.set_content("loopback only\n", "text/plain");
        return;
      }
      action(whole, res);
    };
  };
  listener.Post("/exsim/fault", guarded([&server](const httplib::Request& req, httplib::Response& res) {
    std::vector<Fault> faults;
    std::string type = req.get_header_value("Content-Type");
    for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool utf8 = type.find("charset=utf-8") != std::string::npos;
    // Converting before the split is harmless to the syntax: GBK trail bytes start at 0x40, above
    // newline, comma and colon.
    for (const std::string& line : Split(utf8 ? Utf8ToGbk(req.body) : req.body, '\n')) {
      if (Trim(line).empty()) continue;
      std::string error;
      std::optional<Fault> f = ParseFaultSpec(line, &error);
      if (!f) {
        res.status = 400;
        res.set_content(error + "\n", "text/plain");
        return;
      }
      faults.push_back(*f);
    }
    // Added only after every line has parsed, so an error in the third line leaves the first two
    // uninstalled as well.
    for (const Fault& f : faults) server.AddFault(f);
    res.set_content("ok\n", "text/plain");
  }));
  listener.Post("/exsim/clear", guarded([&server](const httplib::Request&, httplib::Response& res) {
    server.ClearFaults();
    res.set_content("ok\n", "text/plain");
  }));
}

}  // namespace exsim
